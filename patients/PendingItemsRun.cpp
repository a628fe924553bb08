/*
 * Carries out the discharge and transfer run against the hospital connection: reading the cut-off
 * day settings, committing one statement at a time, calling stored procedures, staging a drug
 * extraction batch with its confirmation, and the run itself. RunPendingSteps builds a PendingRun
 * on the start record. check must come first, because the drug, non-drug and charge-item steps
 * decide from the counts it reads. Cancelling a date question in those three steps ends the run
 * with false. The later steps only ask yes/no questions. After a step, pages are reopened through
 * the screen's callback, and the run's own copy of the shown pages follows the result.
 */
#include "patients/PendingItemsRun.h"

#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/ExtractionContext.h"
#include "app/Globals.h"
#include "app/KeptDialog.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/ScreenRegistry.h"
#include "app/TfrmDB.h"
#include "app/TfrmWait.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "patients/DischargeStops.h"
#include "patients/UnitBQ_Jzrq.h"

#include <QDialog>

#include <memory>

namespace ward {

// Reads the four settings by name into a name-to-value map and lets cutoffDaysFrom turn them into
// days. A database error is passed to HandleDBError, kept in DBErrorResult, and gives no value. A
// conversion failure is shown with its own text and also gives no value.
std::optional<CutoffDays> ReadCutoffDays(const QString &caption)
{
    QHash<QString, QString> values;
    try {
        db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT NAME00, VALUE0 FROM XT_XTCS00 WHERE NAME00 IN "
                                                     "('BQ_YZTZTS', 'BQ_CGGZTS', 'BQ_CWGZTS', 'BQ_DBGZTS')"));
        q.exec();
        // Names are trimmed so that padded values still match the keys; a name read twice keeps
        // its last value.
        while (q.next())
            values.insert(q.text(QStringLiteral("NAME00")).trimmed(), q.text(QStringLiteral("VALUE0")));
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(caption, e.text());
        return std::nullopt;
    }
    QString error;
    const std::optional<CutoffDays> days = cutoffDaysFrom(values, &error);
    if (!days)
        ShowError(error);
    return days;
}

// Runs the statement, then commits the hospital connection. On a database error it rolls back only
// if a transaction is open. With no failureText the error goes through HandleDBError; otherwise
// the text is shown with the database detail under the caption.
bool CommitPendingStep(const QString &caption, const std::function<void()> &statement, const QString &failureText)
{
    db::Connection &c = frmDB()->DBHis();
    try {
        statement();
        c.commit();
        return true;
    } catch (const db::DbError &e) {
        // An error during the rollback is swallowed so that the statement's own error is the one
        // reported.
        try {
            if (c.inTransaction())
                c.rollback();
        } catch (const db::DbError &) {
        }
        if (failureText.isEmpty())
            DBErrorResult = HandleDBError(caption, e.text());
        else
            ShowErrorDetail(caption, failureText, e.text());
        return false;
    }
}

// The caller's lambda sets the parameters before execution. This helper does not commit.
bool CallPendingProc(const QString &caption, const QString &name, const std::function<void(db::StoredProc &)> &params)
{
    try {
        db::StoredProc p(frmDB()->DBHis(), name);
        params(p);
        p.execProc();
        return true;
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(caption, e.text());
        return false;
    }
}

// Calls SP_BQ_YPYZTQ for the stay and ward up to the given date, with the three class filters left
// null. The batch id is read back from PBCTQID. The shared extraction globals are filled only
// after the call succeeds, and the new batch id is returned.
std::optional<double> StageDrugBatch(double stay, qint64 ward, const QDate &date, const QString &caption)
{
    try {
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_BQ_YPYZTQ"));
        p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
        p.setParam(QStringLiteral("PZYID00"), stay);
        p.setParam(QStringLiteral("PBQH000"), ward);
        p.setParam(QStringLiteral("PCLBZ00"), QVariant());
        p.setParam(QStringLiteral("PYFLBID"), QVariant());
        p.setParam(QStringLiteral("PYPLBBH"), QVariant());
        p.setParam(QStringLiteral("PTQRQ00"), date);
        p.execProc();
        ExtractBatchId = p.paramNumber(QStringLiteral("PBCTQID"));
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(caption, e.text());
        return std::nullopt;
    }
    ExtractCutoffDate = date;
    ExtractPatientZYID = stay;
    ExtractLongShort.clear();
    ExtractDrugClass.clear();
    ExtractKindId.clear();
    ExtractDepartmentId = 0;
    ExtractGroupIds = QStringLiteral("0");
    return ExtractBatchId;
}

// Gets the dialog kept under the screen name for this owner, building it on demand from the screen
// registry, and runs it modally. If no dialog comes back, nothing is shown.
void OpenBatchConfirmation(QObject *owner)
{
    // The confirmation belongs to order processing: reached by its name.
    std::unique_ptr<QDialog> once;
    QDialog *dialog = KeptDialog(
        owner, QStringLiteral("TfrmBQ_Yztqcf"),
        [] {
            std::unique_ptr<QWidget> screen(createRegisteredScreen(QStringLiteral("TfrmBQ_Yztqcf")));
            auto *d = qobject_cast<QDialog *>(screen.get());
            // Ownership passes out only when the registered screen is a QDialog; any other widget
            // is deleted when `screen` leaves scope, and the factory returns null.
            if (d)
                screen.release();
            return d;
        },
        once);
    if (dialog)
        execDialog(*dialog);
}

namespace {

// The run's steps, each on the start record; `shown` follows the pages as
// the steps show them again.
class PendingRun {
public:
    // The run keeps references to the start record and the reopen callback, so both must outlive
    // it, as they do inside RunPendingSteps. The shown pages are copied so that the steps can
    // update them.
    PendingRun(const PendingRunStart &start, const QString &caption, const ReopenPendingPage &reopen, QWidget *parent)
        : m_start(start), m_shown(start.shown), m_caption(caption), m_reopen(reopen), m_parent(parent)
    {
    }

    // SP_BQ_CYYZPD's counts of what is not up to date at the cut-offs.
    bool check();
    bool drugOrders();
    bool nonDrugOrders();
    bool chargeItems();
    void uncollected();
    void waitingExecutions();
    void medTech(const std::function<QString()> &question);

private:
    bool shown(PendingPage p) const { return m_shown[size_t(p)]; }
    // The callback reopens the page and reports whether it still has something to show.
    void reopen(PendingPage p) { m_shown[size_t(p)] = m_reopen(p); }
    // The date a step runs to, asked with its count; none when cancelled.
    std::optional<QDate> askDate(const QString &what, double count, const QString &action, const QDate &preset);
    bool callProc(const QString &name, const std::function<void(db::StoredProc &)> &params)
    {
        return CallPendingProc(m_caption, name, params);
    }

    const PendingRunStart &m_start;
    PageVisibility m_shown;
    const QString m_caption;
    const ReopenPendingPage &m_reopen;
    QWidget *m_parent;
    db::Connection &m_c = frmDB()->DBHis();
    qint64 stay() const { return qint64(m_start.stay); }
    // Filled by check in the order of its out parameters. drugOrders reads index 0, nonDrugOrders
    // index 2, and chargeItems indexes 3 to 5.
    double m_counts[6] = {};
};

std::optional<QDate> PendingRun::askDate(const QString &what, double count, const QString &action, const QDate &preset)
{
    // For example, a count of 3 gives the question text, then "3条，", a line break, and the action;
    // the preset is the page's cut-off.
    return TfrmBQ_Jzrq::Ask(what + QStringLiteral("%1").arg(count) + QStringLiteral("条，\r") + action, preset, QString(),
                            m_parent);
}

// The other-posting cut-off is passed both as PPTXMJZ and as PDBXMJZ. A failure here makes
// RunPendingSteps stop before any change is made.
bool PendingRun::check()
{
    const CutoffDates &cut = m_start.cutoffs;
    try {
        db::StoredProc p(m_c, QStringLiteral("SP_BQ_CYYZPD"));
        p.setParam(QStringLiteral("PZYID00"), m_start.stay);
        p.setParam(QStringLiteral("PBQH000"), m_start.ward);
        p.setParam(QStringLiteral("PYPYZJZ"), cut.drugs);
        p.setParam(QStringLiteral("PFYYZJZ"), cut.nonDrugs);
        p.setParam(QStringLiteral("PPTXMJZ"), cut.otherPosting);
        p.setParam(QStringLiteral("PCWXMJZ"), cut.bedPosting);
        p.setParam(QStringLiteral("PDBXMJZ"), cut.otherPosting);
        p.execProc();
        const char *outs[] = {"PWTQYPS", "PWZXYPS", "PWZXYJS", "PWGZCGS", "PWGZCWS", "PWGZDBS"};
        for (int i = 0; i < 6; ++i)
            m_counts[i] = p.paramNumber(QLatin1String(outs[i]));
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(m_caption, e.text());
        return false;
    }
    return true;
}

// Drug orders extracted up to the confirmed date, the batch confirmed, the
// orders then covered stopped; or, when none is behind, stopped after a
// question.
bool PendingRun::drugOrders()
{
    // A cancelled date question returns false, so the run ends here with nothing changed by this
    // step.
    if (m_counts[0] >= 1) {
        const auto date = askDate(QStringLiteral("有未按时提取的药品医嘱"), m_counts[0],
                                  QStringLiteral("是否要提取到指定日期并自动停止？"), m_start.cutoffs.drugs);
        if (!date)
            return false;
        // The confirmation opens only when staging produced a batch id; the stop below runs in
        // either case.
        if (StageDrugBatch(m_start.stay, m_start.ward, *date, m_caption))
            OpenBatchConfirmation(m_parent);
        // Only orders now covered up to the date are stopped: what the
        // nurse left unconfirmed keeps running and stays on its page.
        CommitPendingStep(m_caption, [&] { StopDrugOrdersToDate(m_c, stay(), *date, CurrentUserName); });
        // Both pages are reopened so that the later waiting-executions question sees the state
        // after extraction and stopping.
        reopen(PendingPage::Unexecuted);
        reopen(PendingPage::DrugOrders);
    } else if (shown(PendingPage::DrugOrders)
               && AskYesNo(QStringLiteral("有未停止的药品医嘱,是否自动停止？"), QStringLiteral("医嘱停止确认"))) {
        // This branch is taken only when no drug order is behind and the page still lists orders;
        // the stop runs to the picker's drug cut-off.
        CommitPendingStep(m_caption,
                          [&] { StopDrugOrdersToDate(m_c, stay(), m_start.cutoffs.drugs, CurrentUserName); });
    }
    return true;
}

bool PendingRun::nonDrugOrders()
{
    if (m_counts[2] > 0) {
        const auto date = askDate(QStringLiteral("有未按时执行的非药医嘱"), m_counts[2],
                                  QStringLiteral("是否要执行到指定日期并自动停止？"), m_start.cutoffs.nonDrugs);
        if (!date)
            return false;
        {
            // The wait window stays up only for this block, so it closes before the stop is
            // committed.
            WaitWindowScope wait(QStringLiteral("正在执行非药医嘱..."));
            callProc(QStringLiteral("SP_BQ_YJYZZX"), [&](db::StoredProc &p) {
                p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
                p.setParam(QStringLiteral("PZYID00"), m_start.stay);
                p.setParam(QStringLiteral("PBQH000"), m_start.ward);
                p.setParam(QStringLiteral("PCLBZ00"), QVariant());
                p.setParam(QStringLiteral("PLBBH00"), QVariant());
                p.setParam(QStringLiteral("PZXRQ00"), *date);
            });
        }
        CommitPendingStep(m_caption, [&] { StopNonDrugOrdersToDate(m_c, stay(), *date, CurrentUserName); });
    } else if (shown(PendingPage::NonDrugOrders)
               && AskYesNo(QStringLiteral("有未停止的非药医嘱,是否自动停止？"), QStringLiteral("医嘱停止确认"))) {
        CommitPendingStep(m_caption,
                          [&] { StopNonDrugOrdersToDate(m_c, stay(), m_start.cutoffs.nonDrugs, CurrentUserName); });
    }
    return true;
}

// Each kind behind posted up to its confirmed date and stopped there; when
// none is behind, every running item stopped after a question.
bool PendingRun::chargeItems()
{
    const CutoffDates &cut = m_start.cutoffs;
    // Kinds are taken in the order 常规 (0), 床位 (1), 代办 (2); bed items are preset to the bed cut-off
    // and the other two to the other-posting cut-off. Cancelling a later kind returns false after
    // earlier kinds were already posted and committed.
    if (m_counts[3] > 0 || m_counts[4] > 0 || m_counts[5] > 0) {
        const struct {
            double count;
            const char *name, *kind;
            QDate preset;
        } kinds[] = {{m_counts[3], "常规", "0", cut.otherPosting},
                     {m_counts[4], "床位", "1", cut.bedPosting},
                     {m_counts[5], "代办", "2", cut.otherPosting}};
        for (const auto &k : kinds) {
            if (k.count <= 0)
                continue;
            const auto date = askDate(QStringLiteral("有未按时过账的%1记账项目").arg(QString::fromUtf8(k.name)), k.count,
                                      QStringLiteral("是否要过账到指定日期并自动停止？"), k.preset);
            if (!date)
                return false;
            const QString kind = QLatin1String(k.kind);
            callProc(QStringLiteral("SP_BQ_JZXMGZ_BR"), [&](db::StoredProc &p) {
                p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
                p.setParam(QStringLiteral("PZYID00"), m_start.stay);
                p.setParam(QStringLiteral("PBQH000"), m_start.ward);
                p.setParam(QStringLiteral("PCLBZ00"), QVariant());
                p.setParam(QStringLiteral("PGZRQ00"), *date);
                p.setParam(QStringLiteral("PXMLB00"), kind);
            });
            CommitPendingStep(m_caption, [&] { StopChargeItemsToDate(m_c, stay(), kind, *date, CurrentUserName); });
        }
        return true;
    }
    // If the count query fails, the error is reported, running stays 0 and no question is asked;
    // the step still returns true.
    qint64 running = 0;
    try {
        running = db::selectValue(m_c, QStringLiteral("SELECT COUNT(*) FROM BQ_JZXM00 WHERE ZYID00 = :z AND TZRQ00 IS NULL"),
                                  {{QStringLiteral("z"), stay()}})
                      .toLongLong();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(m_caption, e.text());
    }
    if (running > 0 && AskYesNo(QStringLiteral("有未停止收费项目,是否自动停止？"), QStringLiteral("收费项目停止确认")))
        CommitPendingStep(m_caption, [&] { StopAllChargeItems(m_c, stay(), CurrentUserName); });
    return true;
}

// Each list is offered only when it held rows at the start. Kind "S" covers order requisitions and
// "R" covers loose prescriptions. Both questions default to No, and the stay is passed as PYPQLPC.
void PendingRun::uncollected()
{
    if (!shown(PendingPage::Uncollected))
        return;
    const struct {
        bool listed;
        const char *question, *kind;
    } voids[] = {{m_start.requisitionsUncollected, "病人有医嘱处方未领药，是否作废？", "S"},
                 {m_start.looseUncollected, "病人有零散处方未发药，是否作废？", "R"}};
    for (const auto &v : voids) {
        if (!v.listed || !AskYesNoDefaultNo(QString::fromUtf8(v.question), QStringLiteral("处方作废确认")))
            continue;
        callProc(QStringLiteral("SP_BQ_CFZF00"), [&](db::StoredProc &p) {
            p.setParam(QStringLiteral("PCFLB00"), QLatin1String(v.kind));
            p.setParam(QStringLiteral("PYPQLPC"), m_start.stay);
            p.setParam(QStringLiteral("PBQH000"), m_start.ward);
            p.setParam(QStringLiteral("PCFLSH0"), QVariant());
            p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
        });
    }
}

// The check reads the run's copy of the shown pages, so it reflects the reopening done by
// drugOrders. A failed abandon shows its own text.
void PendingRun::waitingExecutions()
{
    if (shown(PendingPage::Unexecuted)
        && AskYesNoDefaultNo(QStringLiteral("病人有未执行的药品医嘱，是否放弃执行？"), QStringLiteral("药品医嘱放弃执行确认")))
        CommitPendingStep(m_caption, [&] { AbandonExecutions(m_c, stay()); }, QStringLiteral("放弃执行药品医嘱发生错误！"));
}

// The ward's unpaid documents, through the procedure that checks their
// states.
void PendingRun::medTech(const std::function<QString()> &question)
{
    // The question is built only when the page is shown.
    if (!shown(PendingPage::MedTech) || !AskYesNoDefaultNo(question(), QStringLiteral("医技单作废确认")))
        return;
    CommitPendingStep(
        m_caption,
        [&] {
            db::StoredProc p(m_c, QStringLiteral("SP_BQ_CYYJZF"));
            p.setParam(QStringLiteral("PZYID00"), m_start.stay);
            p.setParam(QStringLiteral("PBQH000"), m_start.ward);
            p.setParam(QStringLiteral("PYJDJH0"), QVariant());
            p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
            // The transaction is opened explicitly so that a failure of the procedure leaves one
            // open for CommitPendingStep to roll back; on success the commit ends it.
            m_c.begin();
            p.execProc();
        },
        QStringLiteral("作废未收费的医技单发生错误！"));
}

} // namespace

bool RunPendingSteps(const PendingRunStart &start, const QString &caption,
                     const std::function<QString()> &medTechQuestion, const ReopenPendingPage &reopen, QWidget *parent)
{
    PendingRun run(start, caption, reopen, parent);
    // The three order steps return false only when a date question is cancelled. Every step after
    // them runs without being able to fail the run.
    if (!run.check() || !run.drugOrders() || !run.nonDrugOrders() || !run.chargeItems())
        return false;
    run.uncollected();
    run.waitingExecutions();
    run.medTech(medTechQuestion);
    return true;
}

} // namespace ward
