// The fee statistics over a year of the large ward's fee lines (60 in-ward
// patients, five lines a day each, about 110,000 lines with their daily
// bills): each report procedure run as the screens run it, against its bare
// grouped statement. Targets: under 1 s on SQLite, under 2 s on PostgreSQL.
//
//   bench_fee_statistics [--benchmark_filter=SQLite]
#include "bench/BenchHospital.h"

#include "charging/ChargingScreens.h"
#include "database/StoredProc.h"

namespace {

using namespace benchward;

// An inclusive range of days. The fee lines and the report calls use the same bounds.
struct Year {
    QDate from, to;
};

// A year of fees up to yesterday for every in-ward patient of the ward: a
// bill a day per patient with five lines of the ward's usual items, written
// once per hospital.
Year feeYear(Hospital &h)
{
    // The range is cached by hospital label. A second call returns the first call's range and
    // writes nothing.
    static QHash<QString, Year> made;
    if (made.contains(h.label))
        return made.value(h.label);
    db::Connection &c = frmDB()->DBHis();
    // The range ends yesterday on the server and starts 364 days earlier, so the loop below covers
    // 365 days. With 60 stays and five items that is 60 × 365 × 5 = 109,500 lines.
    const QDate to = c.serverNow().date().addDays(-1);
    const QDate from = to.addDays(-364);
    const qint64 ward = QString::fromLatin1(kWard).toLongLong();
    // The first bill gets number 900000001 because of the increment before use. Each stay takes
    // the next number every day, so 60 stays over 365 days end at 900021900.
    qint64 bill = 900000000;
    // This selects the stays whose current ward is the ward and whose BRZT00 starts with '2', in
    // ZYID00 order. That order fixes which stay gets which bill number each day.
    db::Query stays(c, QStringLiteral("SELECT ZYID00, BRID00, ZYH000, XM0000 FROM ZY_BRXXB0 WHERE DQBQ00 = :w "
                                      "AND SUBSTR(BRZT00, 1, 1) = '2' ORDER BY ZYID00"));
    stays.bind(QStringLiteral("w"), ward).exec();
    struct Stay {
        qint64 id, patient;
        QString number, name;
    };
    QList<Stay> list;
    while (stays.next())
        list.append({stays.integer(QStringLiteral("ZYID00")), stays.integer(QStringLiteral("BRID00")),
                     stays.text(QStringLiteral("ZYH000")), stays.text(QStringLiteral("XM0000"))});
    // Each bill is written with a total of 0 at 10:00:00 on its day.
    db::Query bills(c, QStringLiteral("INSERT INTO ZY_BRFY00 (DJH000, ZYID00, BRID00, ZYH000, XM0000, HJJE00, CZRQ00, "
                                      "CZSJ00, CZY000, JZDH00) VALUES (:b, :z, :p, :h, :x, 0, :d, '10:00:00', 0, 0)"));
    // The lines are copied from BM_YYSFXM for the five listed item ids, with quantity 1, the unit
    // price as total, flag 'Z' and the ward as ordering ward. A bill gets one line for each of
    // those ids that exists in the table.
    db::Query lines(c, QStringLiteral("INSERT INTO ZY_FYMX00 (DJH000, ZYID00, XMBH00, XMMC00, XMDW00, XMDJ00, XMSL00, "
                                      "HJJE00, CXBZ00, KDBQ00, ZXKS00, CZRQ00, CZSJ00, CZY000) SELECT :b, :z, SFXMID, "
                                      "XMMC00, DW0000, SFJE00, 1, SFJE00, 'Z', :w, 0, :d, '10:00:00', 0 "
                                      "FROM BM_YYSFXM WHERE SFXMID IN (2001, 2017, 2011, 2015, 2016)"));
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        const QString day = d.toString(QStringLiteral("yyyyMMdd"));
        for (const Stay &s : list) {
            ++bill;
            bills.bindAll({{QStringLiteral("b"), bill},
                           {QStringLiteral("z"), s.id},
                           {QStringLiteral("p"), s.patient},
                           {QStringLiteral("h"), s.number},
                           {QStringLiteral("x"), s.name},
                           {QStringLiteral("d"), day}})
                .exec();
            lines.bindAll({{QStringLiteral("b"), bill}, {QStringLiteral("z"), s.id}, {QStringLiteral("w"), ward},
                           {QStringLiteral("d"), day}})
                .exec();
        }
        // One commit per day, which means 365 commits of 60 bills each.
        c.commit();
    }
    // ANALYZE refreshes the planner statistics after the bulk insert, so the reports are timed
    // against plans that know the new rows.
    c.execRaw(QStringLiteral("ANALYZE"));
    c.commit();
    const Year y{from, to};
    made.insert(h.label, y);
    return y;
}

// Formats a date as fixed-width yyyyMMdd. Strings in this form compare in date order, which the
// BETWEEN filters on CZRQ00 rely on.
QString ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }

// What a run wrote, as counters beside the time: its rows, the sum of their
// totals and of every fee column, so that a change to a report that alters
// a figure shows in the benchmark's output.
void countRun(benchmark::State &state, const QString &table, qint64 run)
{
    QString cells;
    // This builds the terms from " + COALESCE(SFXM01, 0)" up to SFXM80; the arg pads i to two
    // digits, so 1 becomes "01". Each NULL cell counts as 0 instead of making that row's sum NULL.
    // The leading 0 in SUM(0%1) gives the chain its first operand.
    for (int i = 1; i <= 80; ++i)
        cells += QStringLiteral(" + COALESCE(SFXM%1, 0)").arg(i, 2, 10, QLatin1Char('0'));
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT COUNT(*), SUM(XMHJ00), SUM(0%1) FROM %2 WHERE ID0000 = :r")
                                      .arg(cells, table));
    q.bind(QStringLiteral("r"), run).exec();
    q.next();
    // All three counters describe the rows of the single run id passed in, which callers take from
    // their last iteration.
    state.counters["rows"] = q.value(0).toDouble();
    state.counters["total"] = q.value(1).toDouble();
    state.counters["cells"] = q.value(2).toDouble();
}

void PatientFees(benchmark::State &state, Hospital *h)
{
    use(*h);
    const Year y = feeYear(*h);
    db::Connection &c = frmDB()->DBHis();
    qint64 run = 0;
    for (auto _ : state) {
        // The date and time bounds cover whole days from y.from to y.to. The ward's department
        // name is looked up in BM_BMBM00 inside the loop, so that lookup is part of the timed
        // work.
        db::StoredProc p(c, QStringLiteral("SP_ZY_BQBRFY_TJ0000"));
        p.setParam(QStringLiteral("AS_KSRQ00"), ymd(y.from))
            .setParam(QStringLiteral("AS_KSSJ00"), QStringLiteral("00:00:00"))
            .setParam(QStringLiteral("AS_JSRQ00"), ymd(y.to))
            .setParam(QStringLiteral("AS_JSSJ00"), QStringLiteral("23:59:59"))
            .setParam(QStringLiteral("AS_KSMC00"),
                      db::selectValue(c, QStringLiteral("SELECT BMMC00 FROM BM_BMBM00 WHERE BMBH00 = :w"),
                                      {{QStringLiteral("w"), QString::fromLatin1(kWard).toLongLong()}}))
            .setParam(QStringLiteral("AS_ZYH000"), QStringLiteral("0"))
            .setParam(QStringLiteral("AS_SFCY00"), QStringLiteral("0"))
            .setParam(QStringLiteral("AS_SFYB00"), QStringLiteral("0"))
            .setParam(QStringLiteral("AS_SFKDBQ"), QStringLiteral("N"))
            .setParam(QStringLiteral("AS_SFJZSJ"), QStringLiteral("Y"));
        p.execProc();
        // A non-empty AS_YHMSG0 marks the benchmark as skipped with that message as its reason.
        if (!p.paramText(QStringLiteral("AS_YHMSG0")).isEmpty())
            state.SkipWithError(qPrintable(p.paramText(QStringLiteral("AS_YHMSG0"))));
        // AD_ID0000 identifies the rows this run wrote. countRun sums them in BM_YYSFTJ.
        run = qint64(p.paramNumber(QStringLiteral("AD_ID0000")));
    }
    countRun(state, QStringLiteral("BM_YYSFTJ"), run);
}

void PatientFeesBare(benchmark::State &state, Hospital *h)
{
    use(*h);
    const Year y = feeYear(*h);
    db::Connection &c = frmDB()->DBHis();
    int groups = 0;
    for (auto _ : state) {
        // The rows are grouped by stay and by invoice item code. The ward filter is the stay's
        // current ward DQBQ00, not the line's ordering ward.
        db::Query q(c, QStringLiteral(
                           "SELECT m.ZYID00, p.BH0000, SUM(m.HJJE00) FROM ZY_FYMX00 m JOIN ZY_BRXXB0 b "
                           "ON b.ZYID00 = m.ZYID00 LEFT JOIN BM_YYSFXM s ON s.SFXMID = m.XMBH00 "
                           "LEFT JOIN BM_FPXM00 p ON p.FPXMID = s.ZYFPID WHERE m.CZRQ00 BETWEEN :d1 AND :d2 "
                           "AND b.DQBQ00 = :w GROUP BY m.ZYID00, p.BH0000"));
        q.bindAll({{QStringLiteral("d1"), ymd(y.from)},
                   {QStringLiteral("d2"), ymd(y.to)},
                   {QStringLiteral("w"), QString::fromLatin1(kWard).toLongLong()}})
            .exec();
        // The result rows are counted by stepping through all of them, so fetching is timed. The
        // reset makes the counter hold the last iteration's count.
        groups = 0;
        while (q.next())
            ++groups;
    }
    state.counters["groups"] = groups;
}

void DoctorIncome(benchmark::State &state, Hospital *h)
{
    use(*h);
    const Year y = feeYear(*h);
    db::Connection &c = frmDB()->DBHis();
    qint64 run = 0;
    for (auto _ : state) {
        db::StoredProc p(c, QStringLiteral("SP_BQ_YSHSXMSR_BB"));
        // The same whole-day bounds as PatientFees, with the ward passed as a number in AS_TJBQ00.
        p.setParam(QStringLiteral("AS_KSRQ00"), ymd(y.from))
            .setParam(QStringLiteral("AS_KSSJ00"), QStringLiteral("00:00:00"))
            .setParam(QStringLiteral("AS_JSRQ00"), ymd(y.to))
            .setParam(QStringLiteral("AS_JSSJ00"), QStringLiteral("23:59:59"))
            .setParam(QStringLiteral("AS_JSJZ00"), QStringLiteral("1"))
            .setParam(QStringLiteral("AS_TJLB00"), 0)
            .setParam(QStringLiteral("AS_TJBQ00"), QString::fromLatin1(kWard).toLongLong());
        p.execProc();
        // This run's id, used to find its rows in BM_YYSFTJ.
        run = qint64(p.paramNumber(QStringLiteral("AD_ID0000")));
    }
    countRun(state, QStringLiteral("BM_YYSFTJ"), run);
}

void DoctorIncomeBare(benchmark::State &state, Hospital *h)
{
    use(*h);
    const Year y = feeYear(*h);
    db::Connection &c = frmDB()->DBHis();
    for (auto _ : state) {
        // The report writes each doctor's drug part as well, so the drug
        // lines are told apart here too.
        db::Query q(c, QStringLiteral("SELECT COALESCE(b.ZYYS00, b.ZZYS00, 0), p.BH0000, "
                                      "CASE WHEN m.XMBH00 IN (SELECT SFDM00 FROM BM_YPLB00) THEN 1 ELSE 0 END, "
                                      "SUM(m.HJJE00) "
                                      "FROM ZY_FYMX00 m JOIN ZY_BRXXB0 b ON b.ZYID00 = m.ZYID00 "
                                      "LEFT JOIN BM_YYSFXM s ON s.SFXMID = m.XMBH00 "
                                      "LEFT JOIN BM_FPXM00 p ON p.FPXMID = s.ZYFPID "
                                      "WHERE m.CZRQ00 BETWEEN :d1 AND :d2 AND m.KDBQ00 = :w "
                                      "GROUP BY COALESCE(b.ZYYS00, b.ZZYS00, 0), p.BH0000, "
                                      "CASE WHEN m.XMBH00 IN (SELECT SFDM00 FROM BM_YPLB00) THEN 1 ELSE 0 END"));
        q.bindAll({{QStringLiteral("d1"), ymd(y.from)},
                   {QStringLiteral("d2"), ymd(y.to)},
                   {QStringLiteral("w"), QString::fromLatin1(kWard).toLongLong()}})
            .exec();
        // Every row is fetched and discarded, so the time includes reading the whole result.
        while (q.next()) {
        }
    }
}

void WardIncome(benchmark::State &state, Hospital *h, int mode)
{
    use(*h);
    const Year y = feeYear(*h);
    db::Connection &c = frmDB()->DBHis();
    const qint64 ward = QString::fromLatin1(kWard).toLongLong();
    qint64 run = 0;
    for (auto _ : state) {
        db::StoredProc p(c, QStringLiteral("SP_BQ_SRTJ00"));
        // Unlike the other reports, the dates are passed as QDate values rather than yyyyMMdd
        // text. Both ward bounds are the same ward, which gives a range of one.
        p.setParam(QStringLiteral("PQSRQ00"), y.from)
            .setParam(QStringLiteral("PJZRQ00"), y.to)
            .setParam(QStringLiteral("PBQH000"), ward)
            .setParam(QStringLiteral("PBQH001"), ward)
            .setParam(QStringLiteral("PCXTJ00"), mode);
        p.execProc();
        // PID0000 identifies this run's rows in BQ_SRTJ00.
        run = qint64(p.paramNumber(QStringLiteral("PID0000")));
    }
    countRun(state, QStringLiteral("BQ_SRTJ00"), run);
}

// The bare read of the ward's income by month, or by day of the fees whose
// stay's doctor is one of the ward's (the report's mode 2 reads those rows,
// so its bare case reads the same ones).
void WardIncomeBare(benchmark::State &state, Hospital *h, bool byDayOfTheWardsDoctors)
{
    use(*h);
    const Year y = feeYear(*h);
    db::Connection &c = frmDB()->DBHis();
    // The whole bill date groups by day. Its first six characters, year and month, group by month.
    // The bill's date f.CZRQ00 is used here, not the line's.
    const QString day = byDayOfTheWardsDoctors ? QStringLiteral("f.CZRQ00") : QStringLiteral("SUBSTR(f.CZRQ00, 1, 6)");
    // This join keeps only fees whose stay's doctor works in a department that BM_BQKS00 maps to
    // the ward. It ends in a space because the next join follows it directly. The month case adds
    // no join.
    const QString doctors = byDayOfTheWardsDoctors
        ? QStringLiteral("JOIN ZY_BRXXB0 b ON b.ZYID00 = m.ZYID00 AND COALESCE(b.ZYYS00, b.ZZYS00) IN "
                         "(SELECT y.YGBH00 FROM BM_YGBM00 y JOIN BM_BQKS00 w ON w.KSH000 = y.BMBH00 "
                         "WHERE w.BQH000 = :w) ")
        : QString();
    for (auto _ : state) {
        // %1 appears twice and both copies get the same grouping expression. The :w placeholder is
        // used by the ward range and, in the doctors case, by the join's subquery; one bound value
        // serves both.
        db::Query q(c, QStringLiteral("SELECT %1, p.BH0000, SUM(m.HJJE00) FROM ZY_FYMX00 m "
                                      "JOIN ZY_BRFY00 f ON f.DJH000 = m.DJH000 %2"
                                      "LEFT JOIN BM_YYSFXM s ON s.SFXMID = m.XMBH00 "
                                      "LEFT JOIN BM_FPXM00 p ON p.FPXMID = s.ZYFPID "
                                      "WHERE f.CZRQ00 BETWEEN :d1 AND :d2 AND m.KDBQ00 BETWEEN :w AND :w "
                                      "GROUP BY %1, p.BH0000")
                           .arg(day, doctors));
        q.bindAll({{QStringLiteral("d1"), ymd(y.from)},
                   {QStringLiteral("d2"), ymd(y.to)},
                   {QStringLiteral("w"), QString::fromLatin1(kWard).toLongLong()}})
            .exec();
        while (q.next()) {
        }
    }
}

void registerScreens() { RegisterChargingScreens(); }

void registerFor(Hospital *h)
{
    const std::string b = h->label.toStdString();
    // Each benchmark is wrapped in a std::function and called through a lambda that copies it.
    // Times are reported in milliseconds, with the hospital label appended to the name.
    auto add = [&](const std::string &name, std::function<void(benchmark::State &)> f) {
        benchmark::RegisterBenchmark((name + "/" + b).c_str(), [f](benchmark::State &s) { f(s); })
            ->Unit(benchmark::kMillisecond);
    };
    add("PatientFees", [h](benchmark::State &s) { PatientFees(s, h); });
    add("PatientFeesBare", [h](benchmark::State &s) { PatientFeesBare(s, h); });
    add("DoctorIncome", [h](benchmark::State &s) { DoctorIncome(s, h); });
    add("DoctorIncomeBare", [h](benchmark::State &s) { DoctorIncomeBare(s, h); });
    // Mode 1 is the report by month. Mode 2 is the report by day over the ward doctors' fees,
    // which WardIncomeBare's second case reads the same way.
    add("WardIncomeByMonth", [h](benchmark::State &s) { WardIncome(s, h, 1); });
    add("WardIncomeByDayOfTheWardsDoctors", [h](benchmark::State &s) { WardIncome(s, h, 2); });
    add("WardIncomeBare", [h](benchmark::State &s) { WardIncomeBare(s, h, false); });
    add("WardIncomeByDayOfTheWardsDoctorsBare", [h](benchmark::State &s) { WardIncomeBare(s, h, true); });
}

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, registerScreens, registerFor);
}
