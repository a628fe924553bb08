/*
 * Builds the discharge-registration screen on the pending-items base: a toolbar, the patient list
 * with its pages, and a discharge-date row with an hour spinner. Each change of the date passes
 * the date, and the cut-offs derived from it with m_days, to the pages and resets their estimates.
 * 出院 and 取消住院 both end in register_. It asks for a doctor, runs SP_BQ_BRCYDJ with or without the
 * cancel flag, and on success clears the current stay and calls ShowStep.
 */
#include "patients/UnitBQ_Brcydj.h"

#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/DateEdits.h"
#include "components/WardPatientChooser.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/StoredProc.h"
#include "patients/PendingItemsPages.h"
#include "patients/UnitBQ_Cyys.h"
#include "patients/Unit_cyxj.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kBrcydjCaption = QStringLiteral("病人出院登记");
const QString kBrcydjAction = QStringLiteral("BQ_L_BRCYDJ");

} // namespace

TfrmBQ_Brcydj::TfrmBQ_Brcydj(QWidget *parent)
    : TPendingItemsScreen(kBrcydjCaption, kBrcydjAction, QStringLiteral("b.BRZT00 IN ('2', '20', '23')"), parent)
{
    setObjectName(QStringLiteral("frmBQ_BRCYDJ"));
    setWindowTitle(kBrcydjCaption);
    buildForm();
}

TfrmBQ_Brcydj::~TfrmBQ_Brcydj() = default;

void TfrmBQ_Brcydj::buildForm()
{
    auto *root = new QVBoxLayout(this);
    QToolBar *bar = newToolBar(root);
    TBtnCy = addToolBarButton(bar, "TBtnCy", QStringLiteral("出院(&O)"));
    TBtnQxzy = addToolBarButton(bar, "TBtnQxzy", QStringLiteral("取消住院(&Q)"));
    addPageButtons(bar);
    TBtnCyxj = addToolBarButton(bar, "TBtnCyxj", QStringLiteral("病人出院小结"));

    // The lambda adds the discharge-date row to the left column's layout, below what the base
    // screen puts there.
    addPatientsAndPages(root, true, QStringLiteral("住院天数"), [this](QWidget *left, QVBoxLayout *lv) {
        auto *dateRow = new QHBoxLayout();
        dateRow->addWidget(new QLabel(QStringLiteral("出院\n日期："), left));
        DtpCyrq = namedDateEdit(left, "DtpCyrq");
        dateRow->addWidget(DtpCyrq, 1);
        SpinHour = new QSpinBox(left);
        SpinHour->setObjectName(QStringLiteral("SpinHour"));
        // Whole hours 0-23; register_ joins the hour with the date through dischargeDateHourText.
        SpinHour->setRange(0, 23);
        SpinHour->setValue(0);
        dateRow->addWidget(SpinHour);
        dateRow->addWidget(new QLabel(QStringLiteral("点"), left));
        lv->addLayout(dateRow);
    });
    connect(EdtZyh, &QLineEdit::returnPressed, this, [this] { EdtChEnter(); });
    connect(DtpCyrq, &QDateEdit::dateChanged, this, [this] { DischargeDateChanged(); });

    guarded(TBtnCy, [this] { DischargeRun(); });
    guarded(TBtnQxzy, [this] { CancelAdmissionClick(); });
    guarded(TBtnCyxj, [this] {
        Tfrm_cyxj summary(this);
        execDialog(summary);
    });
}

void TfrmBQ_Brcydj::ShowCutoffs(const QDate &today)
{
    // setDate emits dateChanged only when the date really changes, and m_showing makes
    // DischargeDateChanged ignore that signal. The explicit call below then applies the date
    // exactly once, even when today was already shown.
    m_showing = true;
    DtpCyrq->setDate(today);
    m_showing = false;
    DischargeDateChanged();
}

void TfrmBQ_Brcydj::DischargeDateChanged()
{
    if (m_showing)
        return;
    // The pages get the date first, then the cut-offs computed from the same date, and only then
    // are their estimates reset, so the reset works on the new cut-offs.
    Pages->setDischargeDate(DtpCyrq->date());
    Pages->setCutoffs(cutoffsFor(DtpCyrq->date(), m_days));
    Pages->ResetEstimates();
}

void TfrmBQ_Brcydj::PatientChosen()
{
    // The chosen stay becomes the current patient, and the pages get the date now shown rather
    // than waiting for a date change.
    CurrentPatientZYID = QString::number(qint64(m_stay));
    Pages->setDischargeDate(DtpCyrq->date());
}

void TfrmBQ_Brcydj::DischargeRun()
{
    // RunUpToDate gets three steps: the confirmation, the text of the question about voiding
    // medical-technology slips, and the registration. With an empty 住院号 the first step returns
    // false without asking anything.
    RunUpToDate(
        [this] {
            return !EdtZyh->text().trimmed().isEmpty()
                   && AskYesNo(QStringLiteral("您确定要对\" %1床病人 %2 \"进行出院登记！")
                                   .arg(EdtCh->text().trimmed(), EdtXm->text().trimmed()),
                               QStringLiteral("出院登记确认"));
        },
        [this] { return QStringLiteral("病人有本病区开的未收费医技单:(") + Pages->MedTechNames() + QStringLiteral(")是否作废？"); },
        [this] { return RegisterDischarge(); });
}

void TfrmBQ_Brcydj::CancelAdmissionClick()
{
    if (EdtZyh->text().trimmed().isEmpty())
        return;
    if (!AskYesNo(QStringLiteral("您确定要对\" %1床病人 %2 \"进行取消住院！").arg(EdtCh->text().trimmed(), EdtXm->text().trimmed()),
                  QStringLiteral("取消住院确认")))
        return;
    // An empty refusal means the shown pages leave nothing in the way, and only then is the
    // cancellation registered.
    const QString refusal = cancelAdmissionRefusal(Pages->ShownPages());
    if (!refusal.isEmpty()) {
        ShowWarning(refusal);
        return;
    }
    CancelAdmission();
}

bool TfrmBQ_Brcydj::RegisterDischarge() { return register_(false); }

bool TfrmBQ_Brcydj::CancelAdmission() { return register_(true); }

bool TfrmBQ_Brcydj::register_(bool cancel)
{
    // The patient's attending doctor is offered; closing the dialog in any
    // way but 确定 registers nothing.
    const std::optional<qint64> doctor =
        TfrmBQ_Cyys::Ask(m_patients->value(QStringLiteral("ZZYS00")).toLongLong(),
                         m_patients->value(QStringLiteral("ZZYSXM")).toString().trimmed(), QString(), this);
    if (!doctor)
        return false;
    try {
        // register_ serves both buttons; only PQXZYBZ tells them apart, "Y" for a cancellation and
        // a null value for a discharge.
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_BQ_BRCYDJ"));
        p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
        p.setParam(QStringLiteral("PBQH000"), CurrentWardNumber());
        p.setParam(QStringLiteral("PZYID00"), m_stay);
        p.setParam(QStringLiteral("PCYRQSJ"), dischargeDateHourText(DtpCyrq->date(), SpinHour->value()));
        p.setParam(QStringLiteral("PQXZYBZ"), cancel ? QVariant(QStringLiteral("Y")) : QVariant());
        p.setParam(QStringLiteral("PCYYS00"), *doctor);
        p.execProc();
    } catch (const db::DbError &e) {
        // On a database error nothing is shown as a success and the current stay is kept, so the
        // user can try again on the same patient.
        DBErrorResult = HandleDBError(kBrcydjCaption, e.text());
        return false;
    }
    ShowInfo(cancel ? QStringLiteral("病人取消住院成功！") : QStringLiteral("病人出院登记成功！"));
    // The current stay is cleared before ShowStep, so whatever that step shows no longer refers to
    // the registered patient.
    CurrentPatientZYID.clear();
    ShowStep();
    return true;
}

} // namespace ward
