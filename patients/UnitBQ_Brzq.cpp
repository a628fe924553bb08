/*
 * Runs a patient's transfer to another ward from the pending-items screen, listing only patients
 * whose state is '20'. The toolbar holds the transfer button, the page buttons and a navigator
 * that moves whichever grid was last used. TransferRun gives RunUpToDate three steps: a check that
 * a patient is chosen, that no fee bill is unsettled when the hospital requires it, and that the
 * user confirms; a question text; and RegisterTransfer, which asks for the target through
 * TfrmBQ_zqys and calls SP_BQ_BRZKDJ. The cut-offs are counted back from today by the screen's day
 * count.
 */
#include "patients/UnitBQ_Brzq.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "app/WardParameters.h"
#include "components/TGridNavigator.h"
#include "components/TWardGrid.h"
#include "components/WardPatientChooser.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "patients/PendingItemsPages.h"
#include "patients/UnitBQ_zqys.h"

#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kBrzqCaption = QStringLiteral("病人转区登记");
const QString kBrzqAction = QStringLiteral("BQ_L_BRZQ");

} // namespace

// Only patients present on the ward: not those in surgery or on leave.
TfrmBQ_Brzq::TfrmBQ_Brzq(QWidget *parent) : TPendingItemsScreen(kBrzqCaption, kBrzqAction, QStringLiteral("b.BRZT00 = '20'"), parent)
{
    setObjectName(QStringLiteral("frmBQ_BRZQ"));
    setWindowTitle(kBrzqCaption);
    setProperty("helpTopic", QStringLiteral("病人转区治疗"));
    buildForm();
}

TfrmBQ_Brzq::~TfrmBQ_Brzq() = default;

void TfrmBQ_Brzq::buildForm()
{
    auto *root = new QVBoxLayout(this);
    QToolBar *bar = newToolBar(root);
    TBtnZq = addToolBarButton(bar, "TBtnZq", QStringLiteral("转区(&O)"));
    addPageButtons(bar);
    DBN1 = new TGridNavigator(bar);
    DBN1->setObjectName(QStringLiteral("DBN1"));
    bar->addWidget(DBN1);

    // The target lambda and the moved handler below use EdtCh, GridBr and Pages, so they are
    // connected only after this call has laid out the patient list and the pages.
    addPatientsAndPages(root, false, QStringLiteral("天数"));

    // The navigator follows the list that has the focus: the patients from
    // the bed field or their grid, else the page grid; otherwise the list
    // it moved last.
    m_navigated = GridBr;
    DBN1->setTarget([this]() -> TWardGrid * {
        QWidget *f = focusWidget();
        if (f == EdtCh || f == GridBr)
            m_navigated = GridBr;
        else if (auto *g = qobject_cast<TWardGrid *>(f); g && Pages->isAncestorOf(g))
            m_navigated = g;
        // m_navigated is a QPointer, so a page grid destroyed since it was last used gives the
        // navigator a null target instead of a dangling one.
        return m_navigated;
    });
    // Only moves in the patient grid change the patient, so only they refresh the header; moving
    // in a page grid leaves it as it is.
    connect(DBN1, &TGridNavigator::moved, this, [this](TWardGrid *grid) {
        if (grid == GridBr)
            ShowPatient();
    });

    guarded(TBtnZq, [this] { TransferRun(); });
}

void TfrmBQ_Brzq::ShowCutoffs(const QDate &today)
{
    // The pages and procedures take the cut-offs' dates, so the extraction
    // context always receives a whole date.
    Pages->setDischargeDate(QDate());
    Pages->setCutoffs(cutoffsFor(today, m_days));
}

void TfrmBQ_Brzq::TransferRun()
{
    RunUpToDate(
        [this] {
            // Without a stay number or an admission number there is nothing to transfer; returning
            // false stops the run before any question.
            if (EdtZyh->text().trimmed().isEmpty() || m_stay == 0)
                return false;
            // The parameter must be exactly "Y" after trimming; any other value, blank included,
            // skips the fee check.
            if (ParamBQ_ZQSFBXJS.trimmed() == QLatin1String("Y")) {
                qint64 con = 0;
                try {
                    // Counts the stay's fee rows whose JZDH00 is 0; the message below treats these
                    // as unsettled.
                    con = db::selectValue(frmDB()->DBHis(),
                                          QStringLiteral("SELECT COUNT(*) FROM ZY_BRFY00 WHERE ZYID00 = :z AND JZDH00 = 0"),
                                          {{QStringLiteral("z"), qint64(m_stay)}})
                              .toLongLong();
                } catch (const db::DbError &e) {
                    // A failed count is reported and stops the run, as a failed check would.
                    DBErrorResult = HandleDBError(kBrzqCaption, e.text());
                    return false;
                }
                // Even one unsettled row blocks the transfer.
                if (con >= 1) {
                    ShowMsg(QStringLiteral("该病人还有未结算的费用，请结算完在办理转区！"), 3);
                    return false;
                }
            }
            // The user's answer is the check's result: "No" stops the run.
            return AskYesNo(
                QStringLiteral("您确定要对\"%1床病人 %2\"进行转区治疗！").arg(EdtCh->text().trimmed(), EdtXm->text().trimmed()),
                QStringLiteral("转区确认"));
        },
        [] { return QStringLiteral("病人有未收费的医技单，是否作废？"); }, [this] { return RegisterTransfer(); });
}

bool TfrmBQ_Brzq::RegisterTransfer()
{
    // The attending doctor is offered; closing the dialog in any way but
    // 确定 transfers nothing.
    const std::optional<TfrmBQ_zqys::Target> target =
        TfrmBQ_zqys::Ask(m_patients->value(QStringLiteral("ZZYS00")).toLongLong(),
                         m_patients->value(QStringLiteral("ZZYSXM")).toString().trimmed(), this);
    if (!target)
        return false;
    try {
        // The procedure gets the operator, the current ward as the ward left, the stay, and the
        // chosen ward, department and doctor.
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_BQ_BRZKDJ"));
        p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
        p.setParam(QStringLiteral("PZCBQ00"), CurrentWardNumber());
        p.setParam(QStringLiteral("PZYID00"), m_stay);
        p.setParam(QStringLiteral("PZRBQ00"), target->ward);
        p.setParam(QStringLiteral("PKSH000"), target->department);
        p.setParam(QStringLiteral("PZKYS00"), target->doctor);
        p.execProc();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kBrzqCaption, e.text());
        // A server error leaves the patient where he was, and false tells the caller nothing was
        // transferred.
        return false;
    }
    ShowInfo(QStringLiteral("病人转区成功！"));
    // Only after a successful call does the screen move on, and only then is true returned.
    ShowStep();
    return true;
}

} // namespace ward
