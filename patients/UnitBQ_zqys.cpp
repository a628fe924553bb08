/*
 * Runs the transfer-target dialog. FormShow fills the ward list with every ward except the current
 * one. Each ward choice refills the department list through WardChanged, and the doctor comes from
 * a look-up whose picked row is kept in ResultValues. BtnOkClick accepts only when a department
 * and a picked doctor are present. Ask builds the dialog, presets the doctor, runs it modally and
 * turns both list values and the fifth ResultValues entry into a Target. reject clears the picked
 * row, so every kind of cancel makes Ask return nothing.
 */
#include "patients/UnitBQ_zqys.h"

#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "patients/PatientLookups.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// Column 0 gives the shown text and column 1 the stored value, both trimmed; the SQL must use a :w
// placeholder. The list is cleared, then filled, then set to its first item, or to -1 when no rows
// came back. A DbError from exec passes to the caller.
void fill(TExpandComboBox *box, const QString &sql, qint64 ward)
{
    QStringList items, values;
    db::Query q(frmDB()->DBHis(), sql);
    q.bind(QStringLiteral("w"), ward).exec();
    while (q.next()) {
        items << q.value(0).toString().trimmed();
        values << q.value(1).toString().trimmed();
    }
    box->clear();
    box->setItemsAndValues(items, values);
    box->setCurrentIndex(items.isEmpty() ? -1 : 0);
}

} // namespace

TfrmBQ_zqys::TfrmBQ_zqys(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_zqys"));
    setWindowTitle(QStringLiteral("填写转科信息"));
    setWindowFlags((windowFlags() | Qt::WindowCloseButtonHint) & ~Qt::WindowContextHelpButtonHint);
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout();
    ECmbBq = new TExpandComboBox(this);
    ECmbBq->setObjectName(QStringLiteral("ECmbBq"));
    ECmbKs = new TExpandComboBox(this);
    ECmbKs->setObjectName(QStringLiteral("ECmbKs"));
    InpEdtZkys = MakeDoctorLookup(this, "InpEdtZkys", QStringLiteral("VW_BQ_CFYS00"));
    form->addRow(QStringLiteral("病  区："), ECmbBq);
    form->addRow(QStringLiteral("科  室："), ECmbKs);
    form->addRow(QStringLiteral("医  生："), InpEdtZkys);
    root->addLayout(form);
    addDialogButtons(this, root, &BtnOk, QStringLiteral("确定(&Q)"), &BtnCancel, QStringLiteral("取消(&C)"));
    // With OK neither default nor auto-default, Enter in a field is left to eventFilter, which
    // moves focus, instead of accepting the dialog.
    BtnOk->setDefault(false);
    BtnOk->setAutoDefault(false);
    setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 40);
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { reject(); });
    // Every ward change refills the departments.
    connect(ECmbBq, &QComboBox::currentIndexChanged, this, [this] { WardChanged(); });
    for (QWidget *w : {static_cast<QWidget *>(ECmbBq), static_cast<QWidget *>(ECmbKs),
                       static_cast<QWidget *>(InpEdtZkys)})
        w->installEventFilter(this);
}

// A picked row is built only for a positive id together with a non-blank name; otherwise the row
// is cleared, so OK refuses until a doctor is picked. The employee number goes to index 4, which
// Ask reads back, e.g. id 1203 gives {name, "", "", "", "1203"}.
void TfrmBQ_zqys::PresetDoctor(qint64 employeeId, const QString &name)
{
    InpEdtZkys->setText(name.trimmed());
    if (employeeId > 0 && !name.trimmed().isEmpty())
        InpEdtZkys->ResultValues = {name.trimmed(), QString(), QString(), QString(), QString::number(employeeId)};
    else
        InpEdtZkys->ResultValues.clear();
}

void TfrmBQ_zqys::FormShow()
{
    TfrmRootModel::FormShow();
    try {
        // The current ward is excluded through BMBH00 <> :w.
        fill(ECmbBq,
             QStringLiteral("SELECT BMMC00, BMBH00 FROM VW_BQ_BQBM00 WHERE BMBH00 <> :w ORDER BY BH0000, BMBH00"),
             CurrentWardNumber());
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(windowTitle(), e.text());
        // After a failure the department list is left untouched.
        return;
    }
    // The list's own first selection came before its values were set.
    if (ECmbBq->count() == 0)
        ECmbKs->clear();
    else
        WardChanged();
}

void TfrmBQ_zqys::WardChanged()
{
    // Cleared first, so a failed or empty read leaves no department selected.
    ECmbKs->clear();
    if (ECmbBq->currentIndex() < 0)
        return;
    try {
        // The ward's stored value is trimmed and converted to an integer, e.g. " 12 " becomes 12;
        // a value that is not a number becomes 0.
        fill(ECmbKs,
             QStringLiteral("SELECT BMMC00, BMBH00 FROM BM_BMBM00 WHERE FLAG00 = 1 AND CZBZ00 IN ('1', '0') "
                            "AND BMXZ00 = '0' AND BMBH00 IN (SELECT KSH000 FROM BM_BQKS00 WHERE BQH000 = :w) "
                            "ORDER BY BMBH00"),
             ECmbBq->currentValue().trimmed().toLongLong());
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
}

void TfrmBQ_zqys::BtnOkClick()
{
    if (ECmbKs->currentIndex() < 0) {
        ShowWarning(QStringLiteral("科室不能为空！"));
        return;
    }
    // Typed text alone is not enough; ResultValues must also hold a picked row.
    if (InpEdtZkys->text().trimmed().isEmpty() || InpEdtZkys->ResultValues.isEmpty()) {
        ShowWarning(QStringLiteral("医生不能为空！"));
        return;
    }
    accept();
}

void TfrmBQ_zqys::reject()
{
    // Clearing the row before the base reject means 取消, Escape and the close box, which all end in
    // reject, leave Ask nothing to read.
    InpEdtZkys->ResultValues.clear();
    TfrmRootModel::reject();
}

std::optional<TfrmBQ_zqys::Target> TfrmBQ_zqys::Ask(qint64 presetId, const QString &presetName, QWidget *parent)
{
    TfrmBQ_zqys dialog(parent);
    dialog.PresetDoctor(presetId, presetName);
    // After an accepted run it checks the ward, the department and the picked row again. value(4)
    // gives an empty string when the row is shorter, which converts to 0.
    if (execDialog(dialog) != QDialog::Accepted || dialog.InpEdtZkys->ResultValues.isEmpty()
        || dialog.ECmbBq->currentIndex() < 0 || dialog.ECmbKs->currentIndex() < 0)
        return std::nullopt;
    Target t;
    t.ward = dialog.ECmbBq->currentValue().trimmed().toLongLong();
    t.department = dialog.ECmbKs->currentValue().trimmed().toLongLong();
    t.doctor = dialog.InpEdtZkys->ResultValues.value(4).trimmed().toLongLong();
    return t;
}

bool TfrmBQ_zqys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TfrmRootModel::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Space on either list opens its popup and is consumed.
    if ((watched == ECmbBq || watched == ECmbKs) && key->key() == Qt::Key_Space) {
        static_cast<TExpandComboBox *>(watched)->showPopup();
        return true;
    }
    if (!isEnterKey(key->key()))
        return TfrmRootModel::eventFilter(watched, event);
    if (watched == ECmbBq) {
        // A ward with exactly one department gets it selected on Enter, and focus skips straight
        // to the doctor.
        if (ECmbKs->count() == 1) {
            ECmbKs->setCurrentIndex(0);
            InpEdtZkys->setFocus();
        } else {
            ECmbKs->setFocus();
        }
        return true;
    }
    if (watched == ECmbKs) {
        InpEdtZkys->setFocus();
        return true;
    }
    // Enter moves focus ward, department, doctor, then the OK button; accepting still needs a
    // click or a key on the button.
    if (watched == InpEdtZkys) {
        BtnOk->setFocus();
        return true;
    }
    return TfrmRootModel::eventFilter(watched, event);
}

} // namespace ward
