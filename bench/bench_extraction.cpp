// Extraction, confirmation and execution over the large ward (60 in-ward
// patients, a year of orders each): extracting and confirming the whole
// ward's due drug lines, executing the ward's drug and non-drug orders, and
// opening each screen until its lists are filled.
//
// The procedures of one iteration run inside a transaction that is rolled
// back afterwards, untimed, so that every iteration finds the same ward.
//
//   bench_extraction [--benchmark_filter=SQLite]
#include "bench/BenchHospital.h"

#include "components/WardPatientPanel.h"
#include "database/StoredProc.h"
#include "orders/OrderScreens.h"
#include "processing/ProcessingScreens.h"
#include "processing/UnitBQ_Yztqcf.h"
#include "processing/UnitBQ_YztqcfLines.h"

#include <QDate>
#include <QElapsedTimer>

using namespace ward;
using namespace benchward;

namespace {

// The day after the current date from serverNowFromOffset. Extraction, confirmation and execution
// all take it as their cutoff, so each call within one iteration gets the same day unless the date
// changes between calls.
QDate cutoff() { return serverNowFromOffset().date().addDays(1); }

// A nurse of the first ward: the procedures take only active staff.
constexpr int kOperator = 1012;

// Runs the extraction procedure for kOperator on the ward parsed from kWard, up to cutoff(). It
// returns the new batch id from the PBCTQID output. Callers pass that id on to confirmBatch and to
// the count queries; it stays a double because paramNumber gives one.
double extractWard(db::Connection &c)
{
    db::StoredProc p(c, QStringLiteral("SP_BQ_YPYZTQ"));
    p.setParam(QStringLiteral("PCZY000"), kOperator)
        .setParam(QStringLiteral("PBQH000"), QString::fromLatin1(kWard).toLongLong())
        .setParam(QStringLiteral("PTQRQ00"), cutoff());
    p.execProc();
    return p.paramNumber(QStringLiteral("PBCTQID"));
}

// Confirms the batch that extractWard returned, passing the same operator, ward and cutoff that
// the extraction used.
void confirmBatch(db::Connection &c, double batch)
{
    db::StoredProc p(c, QStringLiteral("SP_BQ_YPYZTQQR"));
    p.setParam(QStringLiteral("PTQID00"), batch)
        .setParam(QStringLiteral("PCZY000"), kOperator)
        .setParam(QStringLiteral("PBQH000"), QString::fromLatin1(kWard).toLongLong())
        .setParam(QStringLiteral("PTQRQ00"), cutoff());
    p.execProc();
}

// Binds id to the :id placeholder of sql and returns the first column of the first row as an
// integer.
qint64 count(db::Connection &c, const QString &sql, double id)
{
    return db::selectValue(c, sql, {{QStringLiteral("id"), id}}).toLongLong();
}

// Also counted: the statements each procedure sends (every round trip the
// connection makes), and the confirmation's own time, for which it holds
// the locks of what it sends.
void ExtractAndConfirm(benchmark::State &state, Hospital *h)
{
    use(*h);
    db::Connection &c = frmDB()->DBHis();
    qint64 lines = 0, sent = 0, sentStatements = 0, extractStatements = 0, confirmStatements = 0;
    double confirmMs = 0;
    // The trace lambda holds sentStatements by reference. It is reset before each procedure, so
    // after the loop the two statement counters hold the last iteration's counts.
    c.setTrace([&sentStatements](const QString &) { ++sentStatements; });
    for (auto _ : state) {
        // Everything up to the rollback runs in this iteration's transaction. Extraction and
        // confirmation therefore start from the same unextracted ward each time.
        c.begin();
        sentStatements = 0;
        const double batch = extractWard(c);
        extractStatements = sentStatements;
        state.PauseTiming();
        // This count runs untimed and before the counter is reset below, so its own statement is
        // not added to confirm_statements.
        lines = count(c, QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ WHERE ID0000 = :id"), batch);
        state.ResumeTiming();
        sentStatements = 0;
        QElapsedTimer confirmation;
        confirmation.start();
        confirmBatch(c, batch);
        // The elapsed nanoseconds are summed as milliseconds over all iterations. The
        // kAvgIterations counter below divides the sum by the iteration count, so the counter
        // reports the time per iteration.
        confirmMs += double(confirmation.nsecsElapsed()) / 1e6;
        confirmStatements = sentStatements;
        state.PauseTiming();
        // This counts the rows the confirmation wrote for this batch. It runs after
        // confirmStatements was captured and before the rollback removes those rows.
        sent = count(c, QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE TQDJH0 = :id"), batch);
        c.rollback();
        state.ResumeTiming();
    }
    // Clearing the trace stops the connection from calling a lambda that refers to this function's
    // local after it returns.
    c.setTrace({});
    // The counters take the values from the last iteration.
    state.counters["lines"] = double(lines);
    state.counters["sent"] = double(sent);
    state.counters["extract_statements"] = double(extractStatements);
    state.counters["confirm_statements"] = double(confirmStatements);
    state.counters["confirm_ms"] = benchmark::Counter(confirmMs, benchmark::Counter::kAvgIterations);
}

void ExecuteWard(benchmark::State &state, Hospital *h)
{
    use(*h);
    db::Connection &c = frmDB()->DBHis();
    // The ward's drugs confirmed once, committed: their records wait.
    static QSet<Hospital *> prepared;
    // Extraction and confirmation run outside begin() and only on the first run for each hospital.
    // Later runs reuse the waiting records instead of adding a second batch.
    if (!prepared.contains(h)) {
        confirmBatch(c, extractWard(c));
        prepared.insert(h);
    }
    qint64 records = 0;
    for (auto _ : state) {
        // Drug execution runs first, then the non-drug orders. Both are undone by the rollback
        // below, so every iteration executes the same waiting records.
        c.begin();
        db::StoredProc drugs(c, QStringLiteral("SP_BQ_YPYZZX"));
        drugs.setParam(QStringLiteral("PCZY000"), kOperator)
            .setParam(QStringLiteral("PBQH000"), QString::fromLatin1(kWard).toLongLong())
            .setParam(QStringLiteral("PZXRQ00"), cutoff());
        drugs.execProc();
        db::StoredProc others(c, QStringLiteral("SP_BQ_YJYZZX_NOHL"));
        others.setParam(QStringLiteral("PCZY000"), kOperator)
            .setParam(QStringLiteral("PBQH000"), QString::fromLatin1(kWard).toLongLong())
            .setParam(QStringLiteral("PZXRQ00"), cutoff());
        others.execProc();
        state.PauseTiming();
        // This counts, before the rollback, the execution records with ZT0000 = '1' dated today on
        // the server in yyyyMMdd form. The date is today's, not the cutoff date passed to the
        // procedures.
        records = db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM BQ_YZZXJL WHERE ZT0000 = '1' AND ZXRQ00 = :d"),
                                  {{QStringLiteral("d"), serverNowFromOffset().toString(QStringLiteral("yyyyMMdd"))}})
                      .toLongLong();
        c.rollback();
        state.ResumeTiming();
    }
    state.counters["executed"] = double(records);
}

void OpenScreen(benchmark::State &state, Hospital *h, const char *formName)
{
    use(*h);
    // The nursing execution screen is given its due data by makeNursingDue before timing starts.
    if (qstrcmp(formName, "frmBQ_HLYZZX") == 0)
        makeNursingDue(*h);
    int patients = 0;
    Painting paint;
    for (auto _ : state) {
        // Only opening the form is timed. If the form fails to open, the benchmark is marked
        // skipped and the function returns at once.
        QWidget *w = h->main->OpenChildForm(QLatin1String(formName));
        if (!w) {
            state.SkipWithError("the screen did not open");
            return;
        }
        state.PauseTiming();
        paint.measure();
        // This reads the patient list's row count only if the screen holds a WardPatientPanel.
        // Otherwise the counter keeps its previous value, which starts at 0.
        if (auto *chooser = w->findChild<WardPatientPanel *>())
            patients = chooser->rowCount();
        // Closing every screen makes the next iteration open a new form instead of finding this
        // one.
        closeScreens(*h->main);
        state.ResumeTiming();
    }
    state.counters["patients"] = patients;
    paint.report(state);
}

// The confirmation screen over a staged batch of the whole ward.
void OpenConfirmation(benchmark::State &state, Hospital *h)
{
    use(*h);
    db::Connection &c = frmDB()->DBHis();
    // The batch is extracted once, outside the loop and outside any begin(). Its id and cutoff are
    // put in these two variables before any screen is created.
    ExtractBatchId = extractWard(c);
    ExtractCutoffDate = cutoff();
    int lines = 0;
    for (auto _ : state) {
        // The timed part covers building the screen, showing it and counting its lines.
        auto *screen = new TfrmBQ_Yztqcf(h->main.get());
        screen->FormShow();
        lines = screen->Lines()->rowCount();
        state.PauseTiming();
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        delete screen; // keeps the batch: it is not closed, only dropped
        state.ResumeTiming();
    }
    // Once the loop ends, this deletes the staged batch's rows from both tables by id and commits,
    // so later benchmarks do not find the batch.
    db::execSql(c, QStringLiteral("DELETE FROM BQ_YZYPSQ WHERE ID0000 = :id"), {{QStringLiteral("id"), ExtractBatchId}});
    db::execSql(c, QStringLiteral("DELETE FROM BQ_ZBTQYZ WHERE ID0000 = :id"), {{QStringLiteral("id"), ExtractBatchId}});
    c.commit();
    state.counters["lines"] = lines;
}

// The reads of opening a screen, recorded once and run bare.
void BareOpenScreen(benchmark::State &state, Hospital *h, const char *formName)
{
    use(*h);
    if (qstrcmp(formName, "frmBQ_HLYZZX") == 0)
        makeNursingDue(*h);
    // The reads made while opening the form are recorded once. The loop then replays only those
    // reads on the connection, which leaves the widget work out of the timing.
    RecordedReads recorded;
    recorded.record([&] { h->main->OpenChildForm(QLatin1String(formName)); });
    closeScreens(*h->main);
    db::Connection &c = frmDB()->DBHis();
    qint64 rows = 0;
    for (auto _ : state)
        rows = recorded.replay(c);
    // statements is the number of recorded reads. rows is what the last replay returned.
    state.counters["statements"] = double(recorded.reads.size());
    state.counters["rows"] = double(rows);
}

void BareOpenConfirmation(benchmark::State &state, Hospital *h)
{
    use(*h);
    db::Connection &c = frmDB()->DBHis();
    ExtractBatchId = extractWard(c);
    ExtractCutoffDate = cutoff();
    RecordedReads recorded;
    // This records the reads of building, showing and dropping one confirmation screen over the
    // staged batch. The cleanup after the loop matches OpenConfirmation.
    recorded.record([&] {
        auto *screen = new TfrmBQ_Yztqcf(h->main.get());
        screen->FormShow();
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        delete screen;
    });
    qint64 rows = 0;
    for (auto _ : state)
        rows = recorded.replay(c);
    db::execSql(c, QStringLiteral("DELETE FROM BQ_YZYPSQ WHERE ID0000 = :id"), {{QStringLiteral("id"), ExtractBatchId}});
    db::execSql(c, QStringLiteral("DELETE FROM BQ_ZBTQYZ WHERE ID0000 = :id"), {{QStringLiteral("id"), ExtractBatchId}});
    c.commit();
    state.counters["statements"] = double(recorded.reads.size());
    state.counters["rows"] = double(rows);
}

void registerFor(Hospital *h)
{
    const std::string b = h->label.toStdString();
    auto reg = [&](const std::string &name, auto fn) {
        // Each name gets the hospital label appended after a slash, so every hospital has its own
        // benchmarks and --benchmark_filter can pick them by label. The times are reported in
        // milliseconds.
        benchmark::RegisterBenchmark((name + "/" + b).c_str(), fn)->Unit(benchmark::kMillisecond);
    };
    reg("ExtractAndConfirmWard", [h](benchmark::State &s) { ExtractAndConfirm(s, h); });
    reg("ExecuteWard", [h](benchmark::State &s) { ExecuteWard(s, h); });
    reg("Open_Extraction", [h](benchmark::State &s) { OpenScreen(s, h, "frmBQ_YZTQ"); });
    reg("Open_Confirmation", [h](benchmark::State &s) { OpenConfirmation(s, h); });
    reg("Open_Execution", [h](benchmark::State &s) { OpenScreen(s, h, "frmBQ_YZZX"); });
    reg("Open_NursingExecution", [h](benchmark::State &s) { OpenScreen(s, h, "frmBQ_HLYZZX"); });
    reg("Bare_Open_Extraction", [h](benchmark::State &s) { BareOpenScreen(s, h, "frmBQ_YZTQ"); });
    reg("Bare_Open_Confirmation", [h](benchmark::State &s) { BareOpenConfirmation(s, h); });
    reg("Bare_Open_Execution", [h](benchmark::State &s) { BareOpenScreen(s, h, "frmBQ_YZZX"); });
    reg("Bare_Open_NursingExecution", [h](benchmark::State &s) { BareOpenScreen(s, h, "frmBQ_HLYZZX"); });
}

} // namespace

static void registerScreens()
{
    RegisterOrderScreens();
    RegisterProcessingScreens();
}

int main(int argc, char **argv)
{
    // runBenchmarks receives registerScreens and registerFor, the same two callbacks that the fee
    // statistics benchmark passes.
    return runBenchmarks(argc, argv, registerScreens, registerFor);
}
