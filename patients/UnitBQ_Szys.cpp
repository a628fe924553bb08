/*
 * Dialog that collects the admission details: bed and three doctors through look-ups, department
 * and nursing level through combos, and a diagnosis through a look-up swapped in over a plain
 * edit. Results leave through globals. keepInStep mirrors each look-up as it changes, BtnOkClick
 * checks the fields and writes every Admit* value, and BtnCancelClick blanks the bed and sets the
 * doctor ids to -1. FormShow reads AdmitStayId and the rule BQ_SZYS_RYZD, and the OK check reads
 * AdmitPatientFeeClass, so the caller must set both globals first.
 */
#include "patients/UnitBQ_Szys.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "database/Query.h"
#include "patients/PatientLookups.h"
#include "components/WidgetHelpers.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// An index past the end yields an empty string, and that converts to id 0.
QString trimmedAt(const QStringList &values, int i) { return i < values.size() ? values.at(i).trimmed() : QString(); }

} // namespace

TfrmBQ_Szys::TfrmBQ_Szys(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_Szys"));
    setWindowTitle(QStringLiteral("填写病人入住病区信息"));
    // A close box but no maximize or context-help button.
    setWindowFlags((windowFlags() | Qt::WindowCloseButtonHint) & ~Qt::WindowMaximizeButtonHint
                   & ~Qt::WindowContextHelpButtonHint);
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout();
    InpEdtCh = MakeBedLookup(this, "InpEdtCh");
    InpEdtZyys = MakeDoctorLookup(this, "InpEdtZyys", QStringLiteral("VW_BQ_ZYYS00"));
    InpEdtZzys = MakeDoctorLookup(this, "InpEdtZzys", QStringLiteral("VW_BQ_CFYS00"));
    InpEdtZrys = MakeDoctorLookup(this, "InpEdtZrys", QStringLiteral("VW_BQ_CFYS00"));
    ECmbSzks = new TExpandComboBox(this);
    ECmbSzks->setObjectName(QStringLiteral("ECmbSzks"));
    ECmbHljb = new TExpandComboBox(this);
    ECmbHljb->setObjectName(QStringLiteral("ECmbHljb"));
    auto *diagnosis = new QWidget(this);
    auto *dl = new QHBoxLayout(diagnosis);
    dl->setContentsMargins(0, 0, 0, 0);
    EdtRyzd = new QLineEdit(diagnosis);
    EdtRyzd->setObjectName(QStringLiteral("EdtRyzd"));
    dl->addWidget(EdtRyzd);
    // The diagnosis look-up shares the edit's row and starts hidden. showDiagnosisLookup swaps it
    // in over EdtRyzd.
    InpEdtRyzd = MakeDiseaseLookup(diagnosis, "InpEdtRyzd");
    InpEdtRyzd->hide();
    form->addRow(QStringLiteral("拟用床号："), InpEdtCh);
    form->addRow(QStringLiteral("住院医生："), InpEdtZyys);
    form->addRow(QStringLiteral("主治医生："), InpEdtZzys);
    form->addRow(QStringLiteral("正付主任医生："), InpEdtZrys);
    form->addRow(QStringLiteral("所在科室："), ECmbSzks);
    form->addRow(QStringLiteral("护理级别："), ECmbHljb);
    form->addRow(QStringLiteral("入院诊断："), diagnosis);
    root->addLayout(form);
    addDialogButtons(this, root, &BtnOk, QStringLiteral("确定(&Q)"), &BtnCancel, QStringLiteral("取消(&C)"));
    // At least 48 digit widths wide.
    setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 48);

    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
    for (TInputEditBDE *box : {InpEdtCh, InpEdtZyys, InpEdtZzys, InpEdtZrys}) {
        // Every text change of the bed or a doctor box updates its global at once, not only on 确定.
        connect(box, &QLineEdit::textChanged, this, [this, box] { keepInStep(box); });
        box->installEventFilter(this);
    }
    ECmbSzks->installEventFilter(this);
    ECmbHljb->installEventFilter(this);
    EdtRyzd->installEventFilter(this);
    InpEdtRyzd->installEventFilter(this);
    // Leaving the look-up swaps the plain edit back.
    connect(InpEdtRyzd, &TInputEditBDE::exited, this, [this] { hideDiagnosisLookup(); });
}

void TfrmBQ_Szys::NarrowBedsToWard(const QString &wardId)
{
    TQueryOption &o = InpEdtCh->QueryOption();
    // Only beds of the given ward with CWZT00 = '0'. A ward id that is not a number filters by 0.
    o.FilterStr = QStringLiteral("BQH000 = :SZYSBQH AND CWZT00 = '0'");
    o.FilterParams = {{QStringLiteral("SZYSBQH"), wardId.toLongLong()}};
}

void TfrmBQ_Szys::PresetDoctor(TInputEditBDE *box, qint64 employeeId, const QString &name)
{
    if (employeeId <= 0 || name.trimmed().isEmpty())
        return;
    // Same layout a doctor pick leaves: the name at index 0 and the employee id at index 4. The
    // results are set before setText, so the textChanged it emits makes keepInStep copy this id.
    // Example: id 57 sets AdmitResidentId to 57 for InpEdtZyys.
    box->ResultValues = {name.trimmed(), QString(), QString(), QString(), QString::number(employeeId)};
    box->setText(name.trimmed());
}

void TfrmBQ_Szys::PresetBed(const QString &bed)
{
    if (bed.trimmed().isEmpty())
        return;
    // A bed pick is read at index 0 only.
    InpEdtCh->ResultValues = {bed.trimmed(), QString(), QString(), QString()};
    InpEdtCh->setText(bed.trimmed());
}

void TfrmBQ_Szys::keepInStep(TInputEditBDE *box)
{
    const bool blank = box->text().trimmed().isEmpty();
    // Blanking a box drops its pick and zeroes its global. Text typed while no pick is held
    // changes no global.
    if (blank)
        box->ResultValues.clear();
    else if (box->ResultValues.isEmpty())
        return;
    if (box == InpEdtCh) {
        // Applies to the bed box only; the doctor boxes carry their id at index 4.
        AdmitBed = blank ? QString() : trimmedAt(box->ResultValues, 0);
        return;
    }
    const qint64 id = blank ? 0 : trimmedAt(box->ResultValues, 4).toLongLong();
    if (box == InpEdtZyys)
        AdmitResidentId = id;
    else if (box == InpEdtZzys)
        AdmitAttendingId = id;
    else if (box == InpEdtZrys)
        AdmitDirectorId = id;
}

// Fills both combos and leaves each with no item chosen. The department must then be picked or
// preset by FormShow before 确定 passes.
void TfrmBQ_Szys::fillLists()
{
    // The ward's departments by name, and the nursing levels.
    db::Connection &c = frmDB()->DBHis();
    QStringList items, values;
    db::Query q(c, QStringLiteral("SELECT b.BMMC00, k.KSH000 FROM BM_BQKS00 k JOIN BM_BMBM00 b ON b.BMBH00 = k.KSH000 "
                                  "WHERE k.BQH000 = :w"));
    // Only departments attached to the current ward, showing names and holding KSH000 as the
    // value.
    q.bind(QStringLiteral("w"), CurrentWardNumber()).exec();
    while (q.next()) {
        items << q.value(0).toString().trimmed();
        values << q.value(1).toString().trimmed();
    }
    ECmbSzks->setItemsAndValues(items, values);
    ECmbSzks->setCurrentIndex(-1);
    items.clear();
    values.clear();
    db::Query h(c, QStringLiteral("SELECT ZLXMJC, ZLXMID FROM VW_BQ_HLYZXM ORDER BY ZLXMBH"));
    h.exec();
    while (h.next()) {
        items << h.value(0).toString().trimmed();
        values << h.value(1).toString().trimmed();
    }
    ECmbHljb->clear();
    ECmbHljb->setItemsAndValues(items, values);
    ECmbHljb->setCurrentIndex(-1);
}

void TfrmBQ_Szys::FormShow()
{
    TfrmRootModel::FormShow();
    db::Connection &c = frmDB()->DBHis();
    try {
        // The rule decides later whether a diagnosis is required: Y for everyone, M for fee class
        // 3 only.
        m_rule = selectValue(c, QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = 'BQ_SZYS_RYZD'"))
                     .toString()
                     .trimmed();
        fillLists();
        const QVariant department =
            selectValue(c, QStringLiteral("SELECT DQKS00 FROM ZY_BRXXB0 WHERE ZYID00 = :z"),
                        {{QStringLiteral("z"), AdmitStayId}});
        // The department is preset only when the stay has a non-null current department.
        if (department.isValid() && !department.isNull())
            ECmbSzks->setCurrentValue(department.toString().trimmed());
    } catch (const db::DbError &e) {
        // A failure skips the remaining loads, and focus still goes to the resident box.
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
    InpEdtZyys->setFocus();
}

bool TfrmBQ_Szys::chosen(const TInputEditBDE *box) const
{
    // A box counts only with both text and a pick, so typed text that was never looked up is
    // refused.
    return !box->text().trimmed().isEmpty() && !box->ResultValues.isEmpty();
}

bool TfrmBQ_Szys::diagnosisPicked() const
{
    // The text is checked in EdtRyzd, but the pick comes from the look-up.
    return !EdtRyzd->text().trimmed().isEmpty() && !InpEdtRyzd->ResultValues.isEmpty();
}

void TfrmBQ_Szys::BtnOkClick()
{
    // Swapping back first copies the look-up's text into EdtRyzd, which the checks and
    // AdmitDiagnosis read.
    if (InpEdtRyzd->isVisible())
        hideDiagnosisLookup();
    if (!chosen(InpEdtCh)) {
        ShowWarning(QStringLiteral("病人的床号不能为空"));
        return;
    }
    if (!chosen(InpEdtZyys)) {
        ShowWarning(QStringLiteral("住院医生不能为空"));
        return;
    }
    if (ECmbSzks->currentText().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("所在科室不能为空!"));
        ECmbSzks->setFocus();
        return;
    }
    // Under M the diagnosis is required only when the fee class is "3".
    if (m_rule == QLatin1String("Y") && !diagnosisPicked()) {
        ShowWarning(QStringLiteral("入院诊断不能为空!"));
        EdtRyzd->setFocus();
        return;
    }
    if (m_rule == QLatin1String("M") && !diagnosisPicked() && AdmitPatientFeeClass.trimmed() == QLatin1String("3")) {
        ShowWarning(QStringLiteral("医保病人入院诊断不能为空!"));
        EdtRyzd->setFocus();
        return;
    }
    AdmitDepartmentId = ECmbSzks->currentValue().toLongLong();
    // The nursing level is optional; no choice is sent as 0.
    AdmitNursingLevelId = ECmbHljb->currentIndex() >= 0 ? ECmbHljb->currentValue().toLongLong() : 0;
    // The resident passed the check above, so his id is read without a further test.
    AdmitResidentId = trimmedAt(InpEdtZyys->ResultValues, 4).toLongLong();
    AdmitDirectorId = chosen(InpEdtZrys) ? trimmedAt(InpEdtZrys->ResultValues, 4).toLongLong() : 0;
    AdmitAttendingId = chosen(InpEdtZzys) ? trimmedAt(InpEdtZzys->ResultValues, 4).toLongLong() : 0;
    AdmitBed = trimmedAt(InpEdtCh->ResultValues, 0);
    // The plain text is stored, not a code from the look-up's pick.
    AdmitDiagnosis = EdtRyzd->text().trimmed();
    accept();
}

void TfrmBQ_Szys::BtnCancelClick()
{
    for (TInputEditBDE *box : {InpEdtZzys, InpEdtZrys, InpEdtZyys, InpEdtCh})
        box->ResultValues.clear();
    // -1 is not a pick; it differs from the 0 an unchosen optional doctor gets on 确定.
    AdmitResidentId = AdmitAttendingId = AdmitDirectorId = -1;
    AdmitBed.clear();
    reject();
}

void TfrmBQ_Szys::showDiagnosisLookup(QKeyEvent *typed)
{
    // Guards hideDiagnosisLookup while the widgets are swapped here.
    m_swapping = true;
    InpEdtRyzd->setGeometry(EdtRyzd->geometry());
    InpEdtRyzd->setText(EdtRyzd->text().isEmpty() ? QStringLiteral(" ") : EdtRyzd->text());
    // A pick from an earlier look-up is dropped, so diagnosisPicked needs a fresh pick.
    InpEdtRyzd->ResultValues.clear();
    EdtRyzd->hide();
    InpEdtRyzd->show();
    InpEdtRyzd->raise();
    InpEdtRyzd->setFocus();
    InpEdtRyzd->deselect();
    // The caret goes to the end, so the forwarded key is added after the existing text.
    InpEdtRyzd->setCursorPosition(InpEdtRyzd->text().size());
    m_swapping = false;
    // The key that was typed goes on to the look-up, which searches with it.
    if (typed && !typed->text().isEmpty() && typed->text().at(0).isPrint()) {
        QKeyEvent press(QEvent::KeyPress, typed->key(), typed->modifiers(), typed->text());
        QApplication::sendEvent(InpEdtRyzd, &press);
        QKeyEvent release(QEvent::KeyRelease, typed->key(), typed->modifiers(), typed->text());
        QApplication::sendEvent(InpEdtRyzd, &release);
    }
}

void TfrmBQ_Szys::hideDiagnosisLookup()
{
    // Does nothing during a swap or when already hidden, so the exited signal and BtnOkClick can
    // both call it.
    if (m_swapping || !InpEdtRyzd->isVisible())
        return;
    m_swapping = true;
    InpEdtRyzd->hide();
    EdtRyzd->setText(InpEdtRyzd->text());
    EdtRyzd->show();
    m_swapping = false;
}

bool TfrmBQ_Szys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TfrmRootModel::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == EdtRyzd) {
        // Any key in the plain edit is consumed and opens the look-up instead.
        showDiagnosisLookup(key);
        return true;
    }
    if (watched == InpEdtRyzd)
        return isEnterKey(key->key()); // Enter there neither moves on nor confirms
    if ((watched == ECmbSzks || watched == ECmbHljb) && key->key() == Qt::Key_Space) {
        auto *combo = static_cast<TExpandComboBox *>(watched);
        combo->showPopup();
        return true;
    }
    if (!isEnterKey(key->key()))
        return TfrmRootModel::eventFilter(watched, event);
    const QList<QWidget *> chain{InpEdtCh, InpEdtZyys, InpEdtZzys, InpEdtZrys, ECmbSzks, ECmbHljb, BtnOk};
    const int at = chain.indexOf(static_cast<QWidget *>(watched));
    // Example: Enter in InpEdtZrys moves focus to ECmbSzks. On BtnOk, or on a widget outside the
    // chain, Enter goes to the base class.
    if (at < 0 || at + 1 >= chain.size())
        return TfrmRootModel::eventFilter(watched, event);
    chain.at(at + 1)->setFocus();
    return true;
}

} // namespace ward
