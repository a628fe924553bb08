// Filling the order grids for one patient with many order lines: the order
// screen refills its browse grid on every patient change, filter and save.
#include "components/OrderGrids.h"
#include "components/TWardGrid.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace ward;

namespace {

// `lines` order lines: drug groups of one to four drugs with long usages,
// and every fifth order a non-drug order.
QList<t_GroupXXRecord> patientOrders(int lines)
{
    // n counts order lines, not orders: each drug adds one line and each non-drug order adds one.
    // Ids 1 to 5 give 2+3+4+1+1 = 11 lines. The inner loop's n < lines check can cut the last drug
    // group short, so the total is exactly lines.
    QList<t_GroupXXRecord> out;
    int n = 0;
    for (int id = 1; n < lines; ++id) {
        t_GroupXXRecord r;
        r.YZID00 = id;
        // Order states cycle through 0 to 5 by id.
        r.YZZT00 = id % 6;
        r.CLBZ00 = id % 2 ? QStringLiteral("0") : QStringLiteral("1");
        r.QYSJ00 = QStringLiteral("240305 08:00");
        r.QYYSHS = QStringLiteral("王医生/李护士/赵护士");
        r.LRSJ00 = QStringLiteral("03-05 08:01");
        r.Advice = QStringLiteral("饭后服用");
        if (id % 5 == 0) {
            r.LB0000 = QStringLiteral("1");
            r.YZXX00 << QStringLiteral("血常规+C反应蛋白测定(急诊)");
            // LYLXX0 stays parallel to YZXX00, one entry per line, and is empty for the non-drug
            // order.
            r.LYLXX0 << QString();
            ++n;
        } else {
            r.LB0000 = QStringLiteral("0");
            r.YFNR00 = QStringLiteral("静脉滴注 每日两次 30滴/分 避光 注意观察有无过敏反应");
            const int drugs = 1 + id % 4;
            for (int d = 0; d < drugs && n < lines; ++d, ++n) {
                r.YZXX00 << QStringLiteral("注射用头孢曲松钠(罗氏芬) 1.0g×%1支").arg(d + 1);
                r.LYLXX0 << QStringLiteral("%1支").arg(d + 2);
            }
        }
        out << r;
    }
    return out;
}

void BM_FillOrderBrowseGrid(benchmark::State &state)
{
    TWardGrid grid;
    grid.resize(1200, 700);
    // Setup runs once, outside the timed loop, so only the fill is measured.
    SetupOrderBrowseGrid(grid);
    grid.show();
    const QList<t_GroupXXRecord> rows = patientOrders(int(state.range(0)));
    for (auto _ : state) {
        FillOrderBrowseGrid(rows, int(rows.size()) - 1, grid);
        // Events left pending by the fill are handled inside the timed iteration, so their cost is
        // counted too.
        QApplication::processEvents();
    }
    // This counts orders, not lines, so an argument of 300 reports fewer than 300.
    state.counters["orders"] = double(rows.size());
}
BENCHMARK(BM_FillOrderBrowseGrid)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_FillOrderStopGrid(benchmark::State &state)
{
    TWardGrid grid;
    grid.resize(1200, 700);
    SetupOrderStopGrid(0, grid);
    grid.show();
    const QList<t_GroupXXRecord> rows = patientOrders(int(state.range(0)));
    for (auto _ : state) {
        FillOrderStopGrid(rows, int(rows.size()) - 1, grid);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_FillOrderStopGrid)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_OrderContentTexts(benchmark::State &state)
{
    const QList<t_GroupXXRecord> rows = patientOrders(300);
    for (auto _ : state)
        for (const t_GroupXXRecord &r : rows)
            benchmark::DoNotOptimize(OrderContentText(r.YZXX00, r.YFNR00));
}
BENCHMARK(BM_OrderContentTexts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is chosen only when the caller has set none. It must be set before
    // QApplication is built, since the platform is picked at construction.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
