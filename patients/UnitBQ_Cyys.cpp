/*
 * Runs a modal dialog that asks for the approving doctor through a single doctor look-up field
 * with 确定 and 取消 buttons. PresetDoctor puts a default row into the field's result values.
 * BtnOkClick accepts only when the field holds both text and a picked row. reject empties that
 * row, so DoctorId reads 0 after any cancel. Ask joins these steps in one call and gives back the
 * employee number only from an accepted dialog.
 */
#include "patients/UnitBQ_Cyys.h"

#include "app/DialogHook.h"
#include "app/KeptDialog.h"
#include "app/MessageBoxes.h"
#include "components/TInputEditBDE.h"
#include "patients/PatientLookups.h"
#include "components/WidgetHelpers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace ward {

namespace {
const QString kCyysCaption = QStringLiteral("请输入同意病人出院的医生");
} // namespace

TfrmBQ_Cyys::TfrmBQ_Cyys(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_Cyys"));
    setWindowTitle(kCyysCaption);
    auto *root = new QVBoxLayout(this);
    auto *row = new QHBoxLayout();
    row->addWidget(new QLabel(QStringLiteral("医  生："), this));
    InpEdtCyys = MakeDoctorLookup(this, "InpEdtCyys", QStringLiteral("VW_BQ_CFYS00"));
    row->addWidget(InpEdtCyys, 1);
    root->addLayout(row);
    addDialogButtons(this, root, &BtnOk, QStringLiteral("确定(&Q)"), &BtnCancel, QStringLiteral("取消(&C)"));
    BtnOk->setDefault(true);
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { reject(); });
    InpEdtCyys->installEventFilter(this);
}

void TfrmBQ_Cyys::PresetDoctor(qint64 employeeId, const QString &name)
{
    // Only the picked row is preset; the field's text is left empty.
    InpEdtCyys->clear();
    InpEdtCyys->ResultValues.clear();
    if (employeeId <= 0)
        return;
    // For id 1234 and name " Li ", the row becomes {"Li", "", "", "", "1234"}, so DoctorId finds
    // the number at index 4.
    InpEdtCyys->ResultValues = {name.trimmed(), QString(), QString(), QString(), QString::number(employeeId)};
}

const QStringList &TfrmBQ_Cyys::Doctor() const { return InpEdtCyys->ResultValues; }

qint64 TfrmBQ_Cyys::DoctorId() const
{
    // A row with fewer than five entries, such as the empty row after a cancel, gives 0, and so
    // does a fifth entry that is not a number.
    return Doctor().size() >= 5 ? Doctor().at(4).trimmed().toLongLong() : 0;
}

void TfrmBQ_Cyys::BtnOkClick()
{
    // Typed text without a picked row fails here too, and so does a preset row whose field text
    // was never filled.
    if (InpEdtCyys->text().trimmed().isEmpty() || InpEdtCyys->ResultValues.isEmpty()) {
        ShowWarning(QStringLiteral("医生不能为空！"));
        return;
    }
    accept();
}

void TfrmBQ_Cyys::reject()
{
    // Every way out but 确定 leaves no doctor: the caller does nothing.
    InpEdtCyys->ResultValues.clear();
    TfrmRootModel::reject();
}

bool TfrmBQ_Cyys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == InpEdtCyys && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The key is swallowed and only moves focus to 确定, so Enter in the field never accepts the
        // dialog by itself.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BtnOk->setFocus();
            return true;
        }
    }
    return TfrmRootModel::eventFilter(watched, event);
}

std::optional<qint64> TfrmBQ_Cyys::Ask(qint64 presetId, const QString &presetName, const QString &caption,
                                       QWidget *parent)
{
    // A screen asks for a doctor at every registration: it keeps one dialog.
    std::unique_ptr<QDialog> once;
    // once is a local owner handed to KeptDialogOf; whatever it holds is destroyed when Ask
    // returns.
    auto *dialog = KeptDialogOf<TfrmBQ_Cyys>(parent, QStringLiteral("frmBQ_Cyys"),
                                             [parent] { return new TfrmBQ_Cyys(parent); }, once);
    // The dialog may be reused, so each call sets the title again, for example back to the
    // discharge caption after a leave.
    dialog->setWindowTitle(caption.isEmpty() ? kCyysCaption : caption);
    dialog->PresetDoctor(presetId, presetName);
    // A cancel or a row without a positive employee number gives nullopt.
    if (execDialog(*dialog) != QDialog::Accepted || dialog->DoctorId() <= 0)
        return std::nullopt;
    return dialog->DoctorId();
}

} // namespace ward
