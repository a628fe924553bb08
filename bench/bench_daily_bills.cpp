// The ward's daily bills of one day of the large ward (60 patients, twelve
// fee lines each): read with their lines and footers and laid out on
// pages, as the daily bill screen's print does, against its statements
// bare. The footers show the deposits and balance, the costliest setting. Target: under 1 s on SQLite.
//
//   bench_daily_bills [--benchmark_filter=SQLite]
#include "bench/BenchHospital.h"

#include "app/WardParameters.h"
#include "charging/ChargingScreens.h"
#include "charging/DailyBillData.h"

namespace {

using namespace benchward;

// Yesterday's fees of every in-ward patient: twelve lines each, of the
// ward's usual items, written once per hospital, as posting leaves them.
QDate billDay(Hospital &h)
{
    static QHash<QString, QDate> made;
    if (made.contains(h.label))
        return made.value(h.label);
    db::Connection &c = frmDB()->DBHis();
    const QDate day = c.serverNow().date().addDays(-1);
    db::Query stays(c, QStringLiteral("SELECT ZYID00 FROM ZY_BRXXB0 WHERE DQBQ00 = :w AND SUBSTR(BRZT00, 1, 1) = '2' "
                                      "ORDER BY ZYID00"));
    stays.bind(QStringLiteral("w"), QString::fromLatin1(kWard).toLongLong()).exec();
    QList<qint64> ids;
    while (stays.next())
        ids << stays.integer(QStringLiteral("ZYID00"));
    const int items[] = {2001, 2017, 2011, 2015, 2016, 2010, 2014, 2012, 2007, 2008, 2009, 2004};
    db::Query ins(c, QStringLiteral("INSERT INTO ZY_FYMX00 (DJH000, ZYID00, XMBH00, XMMC00, XMDW00, XMDJ00, XMSL00, "
                                    "HJJE00, ZFJE00, CXBZ00, KDBQ00, CZRQ00, CZSJ00, CZY000) SELECT 1, :z, SFXMID, "
                                    "XMMC00, DW0000, SFJE00, :q, SFJE00 * :q, SFJE00 * :q, 'Z', :w, :d, '10:00:00', 0 "
                                    "FROM BM_YYSFXM WHERE SFXMID = :i"));
    for (qint64 stay : ids)
        for (int i : items)
            ins.bind(QStringLiteral("z"), stay)
                .bind(QStringLiteral("q"), 1 + int(stay % 3))
                .bind(QStringLiteral("w"), QString::fromLatin1(kWard).toLongLong())
                .bind(QStringLiteral("d"), day.toString(QStringLiteral("yyyyMMdd")))
                .bind(QStringLiteral("i"), i)
                .exec();
    c.commit();
    made.insert(h.label, day);
    return day;
}

DailyBillFilter wardFilter(const QDate &day)
{
    DailyBillCriteria c;
    c.ward = QString::fromLatin1(kWard);
    c.from = day;
    c.to = day;
    return BuildDailyBillFilter(c);
}

// The report's own statements bare: the bill list, the lines of all its
// bills, the footers' accounts and the server's clock, sent as the two-item
// report sends them (recorded once, untimed) with every value of every row
// read, and nothing made of them.
void BillsBare(benchmark::State &state, Hospital *h)
{
    use(*h);
    db::Connection &c = frmDB()->DBHis();
    const DailyBillFilter f = wardFilter(billDay(*h));
    ParamXT_QDXXZHYE = QStringLiteral("Y");
    RecordedReads reads;
    int bills = 0;
    reads.record([&] { bills = int(LoadDailyBillRun(c, DailyBillLayout::MX_MC, f, DailyBillSettings::current(c)).bills.size()); });
    qint64 rows = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.serverNow());
        rows = reads.replay(c);
    }
    state.counters["bills"] = bills;
    state.counters["rows"] = double(rows);
    state.counters["statements"] = double(reads.reads.size() + 1);
}

void BillsLaidOut(benchmark::State &state, Hospital *h, DailyBillLayout layout)
{
    use(*h);
    db::Connection &c = frmDB()->DBHis();
    const DailyBillFilter f = wardFilter(billDay(*h));
    ParamXT_QDXXZHYE = QStringLiteral("Y");
    int bills = 0, pages = 0;
    qint64 readNs = 0, layoutNs = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        const DailyBillRun run = LoadDailyBillRun(c, layout, f, DailyBillSettings::current(c));
        readNs += t.nsecsElapsed();
        t.start();
        const PageDocument doc = LayoutDailyBills(run);
        layoutNs += t.nsecsElapsed();
        bills = int(run.bills.size());
        pages = doc.pageCount();
    }
    state.counters["bills"] = bills;
    state.counters["pages"] = pages;
    // The step's two parts, wall milliseconds an iteration: the reading of
    // the bills, lines and footers, and the laying out of the pages.
    state.counters["read_ms"] = benchmark::Counter(double(readNs) / 1e6, benchmark::Counter::kAvgIterations);
    state.counters["layout_ms"] = benchmark::Counter(double(layoutNs) / 1e6, benchmark::Counter::kAvgIterations);
}

void registerScreens() { RegisterChargingScreens(); }

void registerFor(Hospital *h)
{
    const std::string b = h->label.toStdString();
    benchmark::RegisterBenchmark(("DailyBillsBare/" + b).c_str(), [h](benchmark::State &s) { BillsBare(s, h); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("DailyBillsTwoItems/" + b).c_str(),
                                 [h](benchmark::State &s) { BillsLaidOut(s, h, DailyBillLayout::MX_MC); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("DailyBillsOneItem/" + b).c_str(),
                                 [h](benchmark::State &s) { BillsLaidOut(s, h, DailyBillLayout::MX_SC); })
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, registerScreens, registerFor);
}
