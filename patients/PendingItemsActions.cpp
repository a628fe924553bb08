// The actions of the pending-items pages (提取, 执行, 过账, 废弃, 停止) and
// the cost estimate of what is still open.
#include "patients/PendingItemsPages.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "app/TfrmWait.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/ExtraItemRules.h"
#include "patients/DischargeStops.h"

#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace ward {

namespace {

// Formats the cut-off for the extraction question as year, month and day joined by dashes.
QString longDate(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Turns the stay id, held as a double, into the integer id that the abandon and stop helpers take,
// dropping any fraction.
qint64 stayOf(double stay) { return qint64(stay); }

// Counts whole days from a 'YYYYMMDD…' text to a date. Only the first eight characters after
// trimming are read. An unparsable start or an invalid end gives 0 rather than an error. A start
// three days before the end gives 3, and a start after it gives a negative count, which the
// callers clamp to zero.
double days(const QString &fromYmd, const QDate &to)
{
    const QDate from = QDate::fromString(fromYmd.trimmed().left(8), QStringLiteral("yyyyMMdd"));
    if (!from.isValid() || !to.isValid())
        return 0;
    return double(from.daysTo(to));
}

} // namespace

// ---- 提取(&T) ---------------------------------------------------------------

void TPendingItemsPages::Extract()
{
    // Extraction exists only for the drug-order list; on any other page the button does nothing.
    if (currentPage() != PendingPage::DrugOrders)
        return;
    // This is the page's own picker, the same date that EstimateDrugOrders prices the dry run
    // with.
    const QDate cutoff = DtpYpyz->date();
    if (!AskYesNo(QStringLiteral("是否提取所有药品医嘱到%1？").arg(longDate(cutoff)), QStringLiteral("医嘱提取确认")))
        return;
    // The batch goes to confirmation only when StageDrugBatch reports it staged. The list below is
    // reread either way.
    if (StageDrugBatch(m_stay, CurrentWardNumber(), cutoff, m_caption))
        OpenBatchConfirmation(this);
    ReopenPage(PendingPage::DrugOrders);
}

// ---- 执行(&E) ---------------------------------------------------------------

void TPendingItemsPages::Execute()
{
    db::Connection &c = frmDB()->DBHis();
    Q_UNUSED(c);
    // On this page every waiting drug execution of the stay runs in one procedure call, not only
    // the selected rows.
    if (currentPage() == PendingPage::Unexecuted) {
        if (!AskYesNo(QStringLiteral("是否执行所有药品医嘱？"), QStringLiteral("医嘱执行确认")))
            return;
        // Everything waiting, however far ahead: 30 days past the discharge
        // date (past now on the transfer screen).
        const QDateTime to = m_withDischargeDate && m_dischargeDate.isValid()
                                 ? QDateTime(m_dischargeDate.addDays(30), QTime(0, 0))
                                 : serverNowFromOffset().addDays(30);
        {
            // The wait window lives only inside this block, so it is gone before the list is
            // reread.
            WaitWindowScope wait(QStringLiteral("正在执行药品医嘱..."));
            // callProc returns false when the procedure fails, so the completion text appears only
            // after a successful run.
            if (callProc(QStringLiteral("SP_BQ_YPYZZX"), [&](db::StoredProc &p) {
                    p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
                    p.setParam(QStringLiteral("PZYID00"), m_stay);
                    p.setParam(QStringLiteral("PBQH000"), CurrentWardNumber());
                    p.setParam(QStringLiteral("PCLBZ00"), QVariant());
                    p.setParam(QStringLiteral("PYFLBID"), QVariant());
                    p.setParam(QStringLiteral("PYPLBBH"), QVariant());
                    p.setParam(QStringLiteral("PZXRQ00"), to);
                }))
                wait.setText(QStringLiteral("药品医嘱执行完毕！"));
        }
        // The list is reread after a failed call as well, so it shows what the database now holds.
        ReopenPage(PendingPage::Unexecuted);
        return;
    }
    // Non-drug execution runs only up to the date in the page's picker, unlike the 30-day reach of
    // drug execution.
    if (currentPage() != PendingPage::NonDrugOrders)
        return;
    if (!AskYesNo(QStringLiteral("是否执行非药医嘱？"), QStringLiteral("医嘱执行确认")))
        return;
    {
        WaitWindowScope wait(QStringLiteral("正在执行非药医嘱..."));
        if (callProc(QStringLiteral("SP_BQ_YJYZZX"), [&](db::StoredProc &p) {
                p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
                p.setParam(QStringLiteral("PZYID00"), m_stay);
                p.setParam(QStringLiteral("PBQH000"), CurrentWardNumber());
                p.setParam(QStringLiteral("PCLBZ00"), QVariant());
                p.setParam(QStringLiteral("PLBBH00"), QVariant());
                // A QDate is passed here, while the drug call passes a QDateTime at midnight.
                p.setParam(QStringLiteral("PZXRQ00"), DtpFyyz->date());
            }))
            wait.setText(QStringLiteral("非药医嘱执行完毕！"));
    }
    ReopenPage(PendingPage::NonDrugOrders);
}

// ---- 过账(&G) ---------------------------------------------------------------

void TPendingItemsPages::Post()
{
    // On the charge-item page, posting calls the posting procedure once for each item class.
    if (currentPage() == PendingPage::ChargeItems) {
        if (!AskYesNo(QStringLiteral("是否所有收费项目按指定日期进行过账？"), QStringLiteral("过账确认")))
            return;
        // Each pair holds an item class code and its posting date. Class "1" uses the bed cut-off,
        // and classes "0" and "2" use the other cut-off. These are the same dates
        // EstimateChargeItems prices with.
        const std::pair<const char *, QDate> kinds[] = {
            {"0", DtpQtgz->date()}, {"1", DtpCwgz->date()}, {"2", DtpQtgz->date()}};
        // A failing kind is shown and the next still posts.
        for (const auto &k : kinds)
            callProc(QStringLiteral("SP_BQ_JZXMGZ_BR"), [&](db::StoredProc &p) {
                p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
                p.setParam(QStringLiteral("PZYID00"), m_stay);
                p.setParam(QStringLiteral("PBQH000"), CurrentWardNumber());
                p.setParam(QStringLiteral("PCLBZ00"), QVariant());
                p.setParam(QStringLiteral("PGZRQ00"), k.second);
                // The class code is passed as text, not as a number.
                p.setParam(QStringLiteral("PXMLB00"), QLatin1String(k.first));
            });
        ReopenPage(PendingPage::ChargeItems);
        return;
    }
    // On the uncollected page, posting means charging the stay's uncollected prescriptions. Other
    // pages ignore the button.
    if (currentPage() != PendingPage::Uncollected)
        return;
    if (!AskYesNo(QStringLiteral("是否要对未收费的处方进行收费？"), QStringLiteral("处方收费确认")))
        return;
    // This call carries no date; it takes only the stay, the user and the ward.
    callProc(QStringLiteral("SP_BQ_CYCFSF"), [&](db::StoredProc &p) {
        p.setParam(QStringLiteral("PZYID00"), m_stay);
        p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
        p.setParam(QStringLiteral("PBQH000"), CurrentWardNumber());
    });
    ReopenPage(PendingPage::Uncollected);
}

// ---- 废弃(&C) ---------------------------------------------------------------

void TPendingItemsPages::Discard()
{
    db::Connection &c = frmDB()->DBHis();
    const qint64 stay = stayOf(m_stay);
    switch (currentPage()) {
    case PendingPage::Unexecuted: {
        // selectedRows returns source-model rows, so they index the model directly even while the
        // grid is sorted.
        const QList<int> rows = selectedRows(GridWzx);
        if (rows.isEmpty()) {
            ShowInfo(QStringLiteral("没有选定要作废的处方！"));
            return;
        }
        if (!AskYesNo(QStringLiteral("是否要放弃药品医嘱的执行？"), QStringLiteral("放弃执行确认")))
            return;
        // Rows are read by field name, so the grid's column order and hidden columns do not
        // matter. Each row passes the two hidden keys of the unexecuted list, the order id and the
        // record's end day.
        TQueryTableModel *m = model(GridWzx);
        // One transaction for the rows: all abandoned or, on an error, none.
        RunAndCommit([&] {
            for (const int r : rows)
                AbandonExecution(c, stay, m->value(r, QStringLiteral("YZID00")).toLongLong(),
                                 m->value(r, QStringLiteral("JSRQ00")).toString().trimmed());
        });
        ReopenPage(PendingPage::Unexecuted);
        return;
    }
    case PendingPage::Uncollected: {
        // The list acted on is the loose one when its selection changed last (tracked in
        // makeGrids) or when it has focus. Otherwise the order requisitions are voided.
        const bool loose = m_uncollectedGrid == GridLscf || (GridLscf && GridLscf->hasFocus());
        TWardGrid *grid = loose ? GridLscf : GridYzcf;
        const QList<int> rows = selectedRows(grid);
        if (rows.isEmpty()) {
            ShowInfo(loose ? QStringLiteral("没有选定要作废的零散处方！") : QStringLiteral("没有选定要作废的医嘱处方！"));
            return;
        }
        if (!AskYesNo(loose ? QStringLiteral("是否要作废选定的零散处方？") : QStringLiteral("是否要作废选定的医嘱处方？"),
                      QStringLiteral("处方作废确认")))
            return;
        TQueryTableModel *m = model(grid);
        QStringList done; // a prescription has a row per line: void it once
        for (const int r : rows) {
            // Only loose prescriptions carry a number. For requisitions it stays empty, so the
            // duplicate check is skipped and every selected requisition row gets its own call.
            const QString number = loose ? m->value(r, QStringLiteral("CFLSH0")).toString().trimmed() : QString();
            if (loose && done.contains(number))
                continue;
            done << number;
            const bool ok = callProc(QStringLiteral("SP_BQ_CFZF00"), [&](db::StoredProc &p) {
                // "L" voids a loose prescription by its number and "Z" voids a requisition by its
                // YPQLPC batch. Whichever key does not apply is passed as null.
                p.setParam(QStringLiteral("PCFLB00"), loose ? QStringLiteral("L") : QStringLiteral("Z"));
                p.setParam(QStringLiteral("PYPQLPC"),
                           loose ? QVariant() : QVariant(m->value(r, QStringLiteral("YPQLPC")).toLongLong()));
                p.setParam(QStringLiteral("PBQH000"), CurrentWardNumber());
                p.setParam(QStringLiteral("PCFLSH0"), loose ? QVariant(number) : QVariant());
                p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
            });
            // The first failing call ends the loop, and the selected rows after it are not tried.
            if (!ok)
                break;
        }
        ReopenPage(PendingPage::Uncollected);
        return;
    }
    case PendingPage::MedTech: {
        const QList<int> rows = selectedRows(GridYjd);
        if (rows.isEmpty()) {
            ShowInfo(QStringLiteral("没有选定要作废的医技单！"));
            return;
        }
        if (!AskYesNo(QStringLiteral("是否要作废未收费的医技单？"), QStringLiteral("医技单作废确认")))
            return;
        TQueryTableModel *m = model(GridYjd);
        // Through the procedure, which checks each document's state; the
        // rows go in one transaction, all or none.
        RunAndCommit([&] {
            for (const int r : rows) {
                // A fresh procedure object is made for each row, keyed by the row's
                // medical-technology document number.
                db::StoredProc p(c, QStringLiteral("SP_BQ_CYYJZF"));
                p.setParam(QStringLiteral("PZYID00"), m_stay);
                p.setParam(QStringLiteral("PBQH000"), CurrentWardNumber());
                p.setParam(QStringLiteral("PYJDJH0"), m->value(r, QStringLiteral("YJDJH0")).toLongLong());
                p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
                c.begin();
                p.execProc();
            }
        });
        ReopenPage(PendingPage::MedTech);
        return;
    }
    default:
        return;
    }
}

// ---- 停止(&S) ---------------------------------------------------------------

void TPendingItemsPages::Stop()
{
    db::Connection &c = frmDB()->DBHis();
    // The stay id is truncated to an integer once here, for every stop helper.
    const qint64 stay = stayOf(m_stay);
    // The pages whose rows can be stopped, with their words and the key of a row.
    const struct {
        PendingPage page;
        TWardGrid *grid;
        const char *none;
        const char *question;
        const char *key;
        int (*stop)(db::Connection &, qint64, qint64, const QString &);
    } kinds[] = {
        {PendingPage::DrugOrders, GridYpyz, "没有选定要停止的药品医嘱！", "是否要停止药品医嘱？", "YZID00", &StopDrugOrder},
        {PendingPage::NonDrugOrders, GridFyyz, "没有选定要停止的非药医嘱！", "是否要停止非药医嘱？", "YZMXID",
         &StopNonDrugOrder},
        {PendingPage::ChargeItems, GridJzxm, "没有选定要停止的收费项目！", "是否要停止收费项目？", "ID0000",
         &StopChargeItem}};
    // Picks the table entry for the current page. Pages without an entry, such as fees, unexecuted
    // or uncollected, leave the button without effect.
    const auto kind = std::find_if(std::begin(kinds), std::end(kinds),
                                   [this](const auto &k) { return k.page == currentPage(); });
    if (kind == std::end(kinds))
        return;
    TWardGrid *grid = kind->grid;
    // The message texts are UTF-8 literals and the key is a Latin-1 field name, so each is
    // converted differently.
    const QString none = QString::fromUtf8(kind->none), question = QString::fromUtf8(kind->question),
                  key = QLatin1String(kind->key);
    // Every stop helper takes the connection, the stay, the row's id and the user's name. The
    // procedures elsewhere are given the user's number instead.
    const auto stop = [&](qint64 id) { return kind->stop(c, stay, id, CurrentUserName); };
    const QList<int> rows = selectedRows(grid);
    if (rows.isEmpty()) {
        ShowInfo(none);
        return;
    }
    if (!AskYesNo(question, QStringLiteral("停止确认")))
        return;
    TQueryTableModel *m = model(grid);
    // All selected rows are stopped inside one RunAndCommit step, as in the discard branches.
    RunAndCommit([&] {
        for (const int r : rows)
            stop(m->value(r, key).toLongLong());
    });
    // This rereads the page whose rows were just stopped, since the current page has not changed.
    ReopenPage(currentPage());
}

// ---- The estimate -----------------------------------------------------------

void TPendingItemsPages::setLabel(QLabel *label, qint64 cents) { label->setText(estimateText(cents)); }

// Puts kNoEstimate in every estimate label, the total included. OpenPendingPages does this before
// each run.
void TPendingItemsPages::ResetEstimates()
{
    for (QLabel *l : {LblWsfy, LblYpyz, LblFyyz, LblJzxm, LblWzx, LblWlyp, LblYjd, LblQtyp, LblQtyjd})
        l->setText(kNoEstimate);
}

// A changed drug cut-off clears the drug estimate and the total summed from it. The two methods
// below do the same for their own pages.
void TPendingItemsPages::ResetDrugEstimate()
{
    LblYpyz->setText(kNoEstimate);
    LblWsfy->setText(kNoEstimate);
}

void TPendingItemsPages::ResetNonDrugEstimate()
{
    LblFyyz->setText(kNoEstimate);
    LblWsfy->setText(kNoEstimate);
}

void TPendingItemsPages::ResetChargeItemEstimate()
{
    LblJzxm->setText(kNoEstimate);
    LblWsfy->setText(kNoEstimate);
}

// Each page's estimate runs only while its tab is shown. The table lists eight pages, leaving out
// fees and diagnoses.
void TPendingItemsPages::Estimate()
{
    const std::pair<PendingPage, void (TPendingItemsPages::*)()> steps[] = {
        {PendingPage::DrugOrders, &TPendingItemsPages::EstimateDrugOrders},
        {PendingPage::NonDrugOrders, &TPendingItemsPages::EstimateNonDrugOrders},
        {PendingPage::ChargeItems, &TPendingItemsPages::EstimateChargeItems},
        {PendingPage::Unexecuted, &TPendingItemsPages::EstimateUnexecuted},
        {PendingPage::Uncollected, &TPendingItemsPages::EstimateUncollectedDrugs},
        {PendingPage::MedTech, &TPendingItemsPages::EstimateMedTechItems},
        {PendingPage::OtherDrugs, &TPendingItemsPages::EstimateOtherDrugs},
        {PendingPage::OtherMedTech, &TPendingItemsPages::EstimateOtherMedTech}};
    // A database error stops the remaining steps and is passed to HandleDBError, whose result is
    // kept in DBErrorResult. The total is still summed afterwards from whatever the labels then
    // hold.
    try {
        for (const auto &[p, step] : steps)
            if (IsPageShown(p))
                (this->*step)();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(m_caption, e.text());
    }
    SumEstimates();
}

// A dry run of the extraction: the batch is staged inside a transaction of
// its own, priced and rolled back, so that no batch row is left and no
// order moves. A failing extraction is ignored without a word.
void TPendingItemsPages::EstimateDrugOrders()
{
    db::Connection &c = frmDB()->DBHis();
    if (c.inTransaction())
        return; // never roll back someone else's pending work
    // The transaction is opened here, so the rollback below discards exactly the staged batch.
    c.begin();
    QVariant amount;
    try {
        db::StoredProc p(c, QStringLiteral("SP_BQ_YPYZTQ"));
        p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
        p.setParam(QStringLiteral("PZYID00"), m_stay);
        p.setParam(QStringLiteral("PBQH000"), CurrentWardNumber());
        p.setParam(QStringLiteral("PCLBZ00"), QVariant());
        p.setParam(QStringLiteral("PYFLBID"), QVariant());
        p.setParam(QStringLiteral("PYPLBBH"), QVariant());
        p.setParam(QStringLiteral("PTQRQ00"), DtpYpyz->date());
        p.execProc();
        // The procedure returns the staged batch id in this output parameter. A value of zero or
        // less means nothing was staged, and then no amount is read.
        const double batch = p.paramNumber(QStringLiteral("PBCTQID"));
        // The amount is price times quantity over the batch rows of the four handling kinds, with
        // an empty batch summing to 0.
        if (batch > 0)
            amount = db::selectValue(c,
                                     QStringLiteral("SELECT COALESCE(SUM(LSDJ00 * YPZSL0), 0) FROM BQ_YZYPSQ WHERE ID0000 = :b "
                                                    "AND YZCLLB IN ('正常', '基数药', '领药', '出院带药')"),
                                     {{QStringLiteral("b"), batch}});
    } catch (const db::DbError &) {
        amount = QVariant();
    }
    // The rollback runs after success and after an error alike, whenever the transaction is still
    // open.
    if (c.inTransaction())
        c.rollback();
    // amount stays invalid when no batch was staged or a database error occurred, and the label
    // then keeps its text. A staged batch worth nothing writes a zero estimate.
    if (amount.isValid())
        setLabel(LblYpyz, centsHalfEven(amount.toDouble()));
}

void TPendingItemsPages::EstimateNonDrugOrders()
{
    db::Query q(frmDB()->DBHis(),
                QStringLiteral("SELECT y.CLBZ00, y.TS0000, y.MCSL00, j.SFJE00, p.ZQDW00, p.ZQCD00, p.ZQCS00, "
                               "COALESCE(y.TQRQ00, y.QYRQ00) AS CSRQ00 FROM BQ_YJYZ00 y "
                               "JOIN VW_BQ_ZLJGXYB j ON j.ZLXMID = y.ZLXMID AND j.YBZXLB = '0' "
                               "LEFT JOIN VW_BQ_PC0000 p ON p.PCID00 = y.PCID00 "
                               "WHERE y.ZYID00 = :z AND y.YZZT00 IN ('1', '2')"));
    q.bind(QStringLiteral("z"), m_stay).exec();
    const QDate cutoff = DtpFyyz->date();
    double sum = 0;
    while (q.next()) {
        // This is the cost of one performance: the unit charge times the quantity per performance.
        const double each = q.number(QStringLiteral("SFJE00")) * q.number(QStringLiteral("MCSL00"));
        double times = 0;
        // Orders flagged "1" count their day count times the performances per period.
        if (q.text(QStringLiteral("CLBZ00")).trimmed() == QLatin1String("1")) {
            times = q.number(QStringLiteral("TS0000")) * q.number(QStringLiteral("ZQCS00"));
        } else {
            const QString unit = q.text(QStringLiteral("ZQDW00")).trimmed();
            // The other orders count performances from their start (the extraction date, or else
            // the start date) up to the cut-off. The hours per period are 168 for 周, 1 for 小时 and
            // 24 for anything else.
            const double hours = unit == QStringLiteral("周") ? 168 : unit == QStringLiteral("小时") ? 1 : 24;
            // A missing period length counts as 1.
            const double length = q.value(QStringLiteral("ZQCD00")).isNull() ? 1 : q.number(QStringLiteral("ZQCD00"));
            // For example, a 周 period of length 1 started 14 days before the cut-off gives 14 × 24
            // / 168 × 1 = 2 performances. A start after the cut-off gives 0.
            times = std::max(0.0, days(q.text(QStringLiteral("CSRQ00")), cutoff)) * 24 / hours * length;
        }
        sum += each * times;
    }
    // A sum of zero cents or less leaves the label as it was, which after a reset is kNoEstimate.
    const qint64 cents = centsHalfEven(sum);
    if (cents > 0)
        setLabel(LblFyyz, cents);
}

void TPendingItemsPages::EstimateChargeItems()
{
    db::Query q(frmDB()->DBHis(),
                QStringLiteral("SELECT ZFJE00, CS0000, CLBZ00, XMLB00, COALESCE(GZRQ00, QSRQ00) AS CSRQ00 FROM BQ_JZXM00 "
                               "WHERE ZYID00 = :z AND TZRQ00 IS NULL"));
    q.bind(QStringLiteral("z"), m_stay).exec();
    double sum = 0;
    while (q.next()) {
        // Items not flagged "0" count once.
        double times = 1;
        // Items flagged "0" count one charge per day, from their last posting date (or else their
        // start date) up to the cut-off of their class. Bed items ("1") use the bed picker and the
        // rest use the other picker.
        if (q.text(QStringLiteral("CLBZ00")).trimmed() == QLatin1String("0")) {
            const QDate cutoff = q.text(QStringLiteral("XMLB00")).trimmed() == QLatin1String("1") ? DtpCwgz->date()
                                                                                                 : DtpQtgz->date();
            times = std::max(0.0, days(q.text(QStringLiteral("CSRQ00")), cutoff));
        }
        // For example, an own-pay amount of 30 with count 1 over 10 days adds 300.
        sum += q.number(QStringLiteral("ZFJE00")) * q.number(QStringLiteral("CS0000")) * times;
    }
    const qint64 cents = centsHalfEven(sum);
    if (cents > 0)
        setLabel(LblJzxm, cents);
}

// What executing the waiting drug executions will charge of their orders'
// extra fees, counted as the execution counts them, so that the nurse sees
// the cost the execution will then charge.
void TPendingItemsPages::EstimateUnexecuted()
{
    // waitingExtraFeeCents does the counting; only a positive result is written.
    const qint64 cents = db::waitingExtraFeeCents(frmDB()->DBHis(), qint64(m_stay));
    if (cents > 0)
        setLabel(LblWzx, cents);
}

void TPendingItemsPages::EstimateUncollectedDrugs()
{
    db::Connection &c = frmDB()->DBHis();
    const qint64 ward = CurrentWardNumber();
    // These are the order requisitions of this ward and stay in states '0' or '1' with CXBZ00 'Z'.
    // The grid lists only state '0', so the estimate can cover more rows than it shows.
    const double requisitions =
        db::selectValue(c,
                        QStringLiteral("SELECT COALESCE(SUM(YPZSL0 * LSDJ00), 0) FROM YF_YZYPSQ WHERE BQBMBH = :w "
                                       "AND ZYID00 = :z AND QLZT00 IN ('0', '1') AND CXBZ00 = 'Z'"),
                        {{QStringLiteral("w"), ward}, {QStringLiteral("z"), m_stay}})
            .toDouble();
    // These are the loose prescriptions of a patient currently in this ward, with SFKSLY 'Y',
    // states '0' or '1' and source kinds 4 to 6.
    const double loose =
        db::selectValue(c,
                        QStringLiteral("SELECT COALESCE(SUM(m.YPZSL0 * m.LSDJ00), 0) FROM YF_ZYCF00 c "
                                       "JOIN YF_ZYCFMX m ON m.CFLSH0 = c.CFLSH0 JOIN ZY_BRXXB0 b ON b.ZYID00 = c.ZYID00 "
                                       "WHERE c.SFKSLY = 'Y' AND c.CFZT00 IN ('0', '1') AND c.CFSRBZ IN ('4', '5', '6') "
                                       "AND b.DQBQ00 = :w AND c.ZYID00 = :z"),
                        {{QStringLiteral("w"), ward}, {QStringLiteral("z"), m_stay}})
            .toDouble();
    // Unlike the order estimates, this label is written even when the sum is zero.
    setLabel(LblWlyp, centsHalfEven(requisitions + loose));
}

// The medical-technology items of the stay not yet charged: those entered
// by the medical-technology department (Y) or ordered in the ward (N).
static qint64 openMedTechCents(double stay, const char *enteredThere)
{
    // Null amounts count as zero and no rows sum to zero, so both medical-technology labels are
    // always written.
    return centsHalfEven(db::selectValue(frmDB()->DBHis(),
                                         QStringLiteral("SELECT COALESCE(SUM(COALESCE(ZJE000, 0)), 0) FROM "
                                                        "YJ_YW0000 WHERE MZZYBZ = '1' AND XMZT00 IN ('0', '1') "
                                                        "AND YJLRBZ = :lr AND KDBQ00 = :w AND ZYGHID = :z"),
                                         {{QStringLiteral("lr"), QLatin1String(enteredThere)},
                                          {QStringLiteral("w"), CurrentWardNumber()},
                                          {QStringLiteral("z"), stay}})
                             .toDouble());
}

// The ward-ordered documents ("N") belong to the medical-technology page. The department-entered
// ones ("Y") go to the other medical-technology page below.
void TPendingItemsPages::EstimateMedTechItems() { setLabel(LblYjd, openMedTechCents(m_stay, "N")); }

// These are the prescriptions outside source kinds 4 to 6, including a null kind through COALESCE.
// They are priced the same way as the loose ones.
void TPendingItemsPages::EstimateOtherDrugs()
{
    setLabel(LblQtyp,
             centsHalfEven(db::selectValue(frmDB()->DBHis(),
                                           QStringLiteral("SELECT COALESCE(SUM(m.YPZSL0 * m.LSDJ00), 0) FROM YF_ZYCF00 c "
                                                          "JOIN YF_ZYCFMX m ON m.CFLSH0 = c.CFLSH0 "
                                                          "JOIN ZY_BRXXB0 b ON b.ZYID00 = c.ZYID00 "
                                                          "WHERE c.CFZT00 IN ('0', '1') "
                                                          "AND COALESCE(c.CFSRBZ, ' ') NOT IN ('4', '5', '6') "
                                                          "AND b.DQBQ00 = :w AND c.ZYID00 = :z"),
                                           {{QStringLiteral("w"), CurrentWardNumber()}, {QStringLiteral("z"), m_stay}})
                               .toDouble()));
}

void TPendingItemsPages::EstimateOtherMedTech() { setLabel(LblQtyjd, openMedTechCents(m_stay, "Y")); }

void TPendingItemsPages::SumEstimates()
{
    // Every estimate label except the total itself.
    const std::pair<PendingPage, QLabel *> labels[] = {
        {PendingPage::DrugOrders, LblYpyz},   {PendingPage::NonDrugOrders, LblFyyz}, {PendingPage::ChargeItems, LblJzxm},
        {PendingPage::Uncollected, LblWlyp},  {PendingPage::MedTech, LblYjd},        {PendingPage::Unexecuted, LblWzx},
        {PendingPage::OtherDrugs, LblQtyp},   {PendingPage::OtherMedTech, LblQtyjd}};
    QStringList texts;
    // Only pages whose tab is shown contribute, so a hidden page's old text is not added in.
    for (const auto &[p, label] : labels)
        if (IsPageShown(p))
            texts << label->text();
    // The total is computed from the label texts, not from stored numbers, so it adds up exactly
    // what the labels show.
    setLabel(LblWsfy, sumEstimateTexts(texts));
}

} // namespace ward
