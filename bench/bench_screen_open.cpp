// Opening every screen of a ward's day on the large ward, each until it
// shows what it shows at open (its lists filled), the repaint that follows
// measured apart: the order screen, extraction, the batch confirmation (over
// the whole ward's staged batch), execution, nursing execution (every
// patient's nursing order due), the ward browser, the charge items, the
// daily bill, the temperature chart (of the patient with the most signs)
// and the discharge. Aim: within one frame, 16 ms on SQLite and 32 ms on
// PostgreSQL. `statements` counts the reads an open sends.
//
//   bench_screen_open [--benchmark_filter=SQLite]
#include "bench/BenchHospital.h"

#include "app/ExtractionContext.h"
#include "app/ServerTime.h"
#include "charging/ChargingScreens.h"
#include "clinical/ClinicalScreens.h"
#include "clinical/UnitBq_Brtzxx.h"
#include "database/StoredProc.h"
#include "orders/OrderScreens.h"
#include "patients/PatientScreens.h"
#include "processing/ProcessingScreens.h"
#include "processing/UnitBQ_Yztqcf.h"

using namespace ward;
using namespace benchward;

namespace {

// With WARD_BENCH_LIST_READS set, each statement is listed as well.
int countReads(const std::function<void()> &step)
{
    RecordedReads r;
    r.record(step);
    if (!qEnvironmentVariableIsEmpty("WARD_BENCH_LIST_READS"))
        for (const RecordedReads::Statement &s : std::as_const(r.reads))
            std::fprintf(stderr, "  read: %s\n", qPrintable(s.sql.simplified().left(160)));
    return int(r.reads.size());
}

// A screen the main window opens by its form name, as the menu does.
void OpenByName(benchmark::State &state, Hospital *h, const char *formName)
{
    use(*h);
    if (qstrcmp(formName, "frmBQ_HLYZZX") == 0)
        makeNursingDue(*h);
    const int reads = countReads([&] { h->main->OpenChildForm(QLatin1String(formName)); });
    closeScreens(*h->main);
    Painting paint;
    for (auto _ : state) {
        if (!h->main->OpenChildForm(QLatin1String(formName))) {
            state.SkipWithError("the screen did not open");
            return;
        }
        state.PauseTiming();
        paint.measure();
        closeScreens(*h->main);
        state.ResumeTiming();
    }
    state.counters["statements"] = reads;
    paint.report(state);
}

// A window that its opener shows as a dialog: made and shown.
template <typename Screen, typename Prepare>
void OpenDialog(benchmark::State &state, Hospital *h, Prepare prepare)
{
    use(*h);
    if (!prepare(state))
        return;
    const int reads = countReads([&] {
        Screen s(h->main.get());
        s.show();
    });
    Painting paint;
    for (auto _ : state) {
        auto *s = new Screen(h->main.get());
        s->show();
        state.PauseTiming();
        paint.measure();
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        delete s; // dropped, not closed: the confirmation keeps its batch
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["statements"] = reads;
    paint.report(state);
}

double stagedBatch()
{
    db::Connection &c = frmDB()->DBHis();
    db::StoredProc p(c, QStringLiteral("SP_BQ_YPYZTQ"));
    p.setParam(QStringLiteral("PCZY000"), 1012)
        .setParam(QStringLiteral("PBQH000"), QString::fromLatin1(kWard).toLongLong())
        .setParam(QStringLiteral("PTQRQ00"), serverNowFromOffset().date().addDays(1));
    p.execProc();
    return p.paramNumber(QStringLiteral("PBCTQID"));
}

void dropBatch(double batch)
{
    db::Connection &c = frmDB()->DBHis();
    db::execSql(c, QStringLiteral("DELETE FROM BQ_YZYPSQ WHERE ID0000 = :id"), {{QStringLiteral("id"), batch}});
    db::execSql(c, QStringLiteral("DELETE FROM BQ_ZBTQYZ WHERE ID0000 = :id"), {{QStringLiteral("id"), batch}});
    c.commit();
}

void OpenConfirmation(benchmark::State &state, Hospital *h)
{
    use(*h);
    ExtractBatchId = stagedBatch();
    ExtractCutoffDate = serverNowFromOffset().date().addDays(1);
    OpenDialog<TfrmBQ_Yztqcf>(state, h, [](benchmark::State &) { return true; });
    dropBatch(ExtractBatchId);
}

void OpenTemperatureChart(benchmark::State &state, Hospital *h)
{
    OpenDialog<TfrmBq_Brtzxx>(state, h, [](benchmark::State &s) {
        // The patient with the most signs, on the login ward.
        db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT b.ZYH000, COUNT(*) AS N FROM BQ_BRTZXX t "
                                                     "JOIN ZY_BRXXB0 b ON b.ZYID00 = t.ZYID00 WHERE b.DQBQ00 = :w "
                                                     "GROUP BY b.ZYH000 ORDER BY N DESC, b.ZYH000"));
        q.bind(QStringLiteral("w"), QString::fromLatin1(kWard).toLongLong()).exec();
        if (!q.next()) {
            s.SkipWithError("no patient of the ward has signs");
            return false;
        }
        CurrentPatientZYH = q.text(QStringLiteral("ZYH000")).trimmed();
        return true;
    });
}

void registerScreens()
{
    RegisterOrderScreens();
    RegisterProcessingScreens();
    RegisterPatientScreens();
    RegisterChargingScreens();
    RegisterClinicalScreens();
}

void registerFor(Hospital *h)
{
    const std::string b = h->label.toStdString();
    auto reg = [&](const std::string &name, auto fn) {
        benchmark::RegisterBenchmark(("Open_" + name + "/" + b).c_str(), fn)->Unit(benchmark::kMillisecond);
    };
    const std::pair<const char *, const char *> byName[] = {
        {"Order", "frmBQ_YZLL"},         {"Extraction", "frmBQ_YZTQ"},     {"Execution", "frmBQ_YZZX"},
        {"NursingExecution", "frmBQ_HLYZZX"}, {"WardBrowser", "frmBQ_BRLL"}, {"ChargeItems", "frmBQ_JZXMWH"},
        {"DailyBill", "frmZYSF_ZYRiQingDanCir"}, {"Discharge", "frmBQ_BRCYDJ"}};
    for (const auto &[name, form] : byName)
        reg(name, [h, form = form](benchmark::State &s) { OpenByName(s, h, form); });
    reg("Confirmation", [h](benchmark::State &s) { OpenConfirmation(s, h); });
    reg("TemperatureChart", [h](benchmark::State &s) { OpenTemperatureChart(s, h); });
}

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, registerScreens, registerFor);
}
