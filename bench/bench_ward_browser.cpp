// The ward patient browser on the large ward (60 beds): opened through the
// main window as the menu command does, and refreshed (day figures and
// every bed item) as its timer and the return to its window do, against
// its bare queries (the day figures and the bed list, every value read).
// Targets: open and refresh under 50 ms on SQLite, under 150 ms on
// PostgreSQL.
//
//   bench_ward_browser [--benchmark_filter=SQLite]
#include "bench/BenchHospital.h"

#include "patients/PatientScreens.h"
#include "patients/UnitBQ_Brll.h"

namespace {

using namespace benchward;

TfrmBQ_Brll *openBrowser(TfrmMain &main)
{
    return qobject_cast<TfrmBQ_Brll *>(main.OpenChildForm(QStringLiteral("frmBQ_BRLL")));
}

void Open(benchmark::State &state, Hospital *h)
{
    use(*h);
    int items = 0;
    for (auto _ : state) {
        TfrmBQ_Brll *b = openBrowser(*h->main);
        if (!b) {
            state.SkipWithError("the browser did not open");
            return;
        }
        state.PauseTiming();
        items = b->ItemCount();
        closeScreens(*h->main);
        state.ResumeTiming();
    }
    state.counters["items"] = items;
}

void Refresh(benchmark::State &state, Hospital *h)
{
    use(*h);
    TfrmBQ_Brll *b = openBrowser(*h->main);
    if (!b) {
        state.SkipWithError("the browser did not open");
        return;
    }
    for (auto _ : state)
        b->RefreshBrowser();
    state.counters["items"] = b->ItemCount();
    closeScreens(*h->main);
}

void Bare(benchmark::State &state, Hospital *h)
{
    use(*h);
    TfrmBQ_Brll *b = openBrowser(*h->main);
    if (!b) {
        state.SkipWithError("the browser did not open");
        return;
    }
    RecordedReads reads;
    reads.record([b] { b->RefreshBrowser(); });
    closeScreens(*h->main);
    db::Connection &c = frmDB()->DBHis();
    qint64 rows = 0;
    for (auto _ : state)
        rows = reads.replay(c);
    state.counters["rows"] = double(rows);
}

void registerScreens() { RegisterPatientScreens(); }

void registerFor(Hospital *h)
{
    const std::string b = h->label.toStdString();
    benchmark::RegisterBenchmark(("WardBrowserOpen/" + b).c_str(), [h](benchmark::State &s) { Open(s, h); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("WardBrowserRefresh/" + b).c_str(), [h](benchmark::State &s) { Refresh(s, h); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("WardBrowserBare/" + b).c_str(), [h](benchmark::State &s) { Bare(s, h); })
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, registerScreens, registerFor);
}
