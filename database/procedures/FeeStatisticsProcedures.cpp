// The report procedures of the fee statistics: the inpatients' fees per
// patient and fee column (by invoice item or by accounting item), the
// settlements of insured patients (per patient and per disease kind), the
// ward's income per ordering doctor, and the ward's income per month or day.
//
// Each computes its figures with grouped statements over the fee lines, in
// whole cents so that every total equals the sum of its rows to the cent,
// writes the rows of a new run (a run id from the table's sequence) into its
// report table and returns the run id. The screens issue no commit after
// them, so each commits its own work (only a transaction it opened itself).
// A run keeps the latest kRunsKept runs of its table; older ones go.
//
// How a report tells a failure: the four fee reports return a user message
// (AS_YHMSG0, not blank = the run failed, nothing written) and a system
// message; the ward income (SP_BQ_SRTJ00) has no message and raises
// "ORA-20001: <sentence>" instead.
//
//   procedure              rows of the run                    marked rows
//   SP_ZY_BQBRFY_TJ0000    BM_YYSFTJ, a stay per row,         total 9999999999,
//                          SFXMnn by invoice item code nn     average 9999999998
//   SP_ZY_ZYHSXM_SRTJ00    the same by accounting item        total 9999999999
//   SP_BQ_YSHSXMSR_BB      BM_YYSFTJ, an ordering doctor      total 999999999
//                          per row, columns numbered 1..n,
//                          BM_GHKSTJ_KSDY00 names their items
//   SP_ZY_YBBRJS_BB0000    BM_GHKSTJ, a settlement per row    average GHKS01 = 0
//   SP_ZY_YBBRJS_BQBZBB    the same with the disease kind     none
//   SP_BQ_SRTJ00           BQ_SRTJ00, a month or day per row  '合计'
//
// The fee lines record no ordering doctor: a line's ordering doctor is the
// stay's resident doctor (ZYYS00, else the doctor in charge).

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/ChargeRules.h"
#include "database/procedures/ExtractionRules.h"
#include "database/procedures/ProcedureHelpers.h"
#include "database/procedures/Procedures.h"
#include "platform/Utf8.h"

#include <QDate>
#include <QMap>
#include <QSet>
#include <QTime>

#include <array>
#include <cstdio>
#include <map>

namespace db {

namespace {

constexpr int kColumns = 80;
constexpr int kRunsKept = 200;
constexpr qint64 kPatientTotal = 9999999999LL, kPatientAverage = 9999999998LL, kDoctorTotal = 999999999LL;
const QString kAllWards = QStringLiteral("所有病区");

// A fee line's amount in whole cents, summed exactly on both back ends.
const QString kCents = QStringLiteral("CAST(ROUND(m.HJJE00 * 100) AS BIGINT)");

using platform::u;

// Cents as the decimal text that both back ends store exactly.
// A run writes tens of thousands of them, so they are formatted in one go.
QString moneyText(qint64 cents)
{
    const unsigned long long a = cents < 0 ? 0ULL - static_cast<unsigned long long>(cents)
                                           : static_cast<unsigned long long>(cents);
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%s%llu.%02llu", cents < 0 ? "-" : "", a / 100, a % 100);
    return QString::fromLatin1(text, n);
}

// Rounded half away from zero.
qint64 average(qint64 cents, qint64 count)
{
    if (count <= 0)
        return 0;
    const qint64 a = cents < 0 ? -cents : cents;
    const qint64 r = (2 * a + count) / (2 * count);
    return cents < 0 ? -r : r;
}

// The column of a two-digit code ("01".."80"); anything else counts as
// column 80, the others.
int columnOfCode(const QString &code)
{
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    return ok && code.trimmed().size() == 2 && n >= 1 && n <= kColumns ? n : kColumns;
}

// One row of a run: its column sums, total and drug part, in cents.
struct SumRow {
    std::array<qint64, kColumns + 1> col{}; // index 1..80
    qint64 total = 0;
    qint64 drug = 0;
    QVariant group; // SFXM99
    void add(const SumRow &o)
    {
        for (int i = 1; i <= kColumns; ++i)
            col[i] += o.col[i];
        total += o.total;
        drug += o.drug;
    }
};

qint64 newRun(Connection &c, const QString &sequence)
{
    return c.nextval(sequence);
}

void dropOldRuns(Connection &c, const QString &table, qint64 run)
{
    execSql(c, QStringLiteral("DELETE FROM %1 WHERE ID0000 <= :old").arg(table),
            {{QStringLiteral("old"), run - kRunsKept}});
}

// The 80 fee columns of a run table, "SFXM01".."SFXM80".
const QStringList &feeColumns()
{
    static const QStringList columns = [] {
        QStringList c;
        for (int i = 1; i <= kColumns; ++i)
            c << QStringLiteral("SFXM%1").arg(i, 2, 10, QLatin1Char('0'));
        return c;
    }();
    return columns;
}

// Writes the rows of a run into BM_YYSFTJ, several rows a statement (a
// year by day is hundreds of rows of 85 values).
void writeSumRows(Connection &c, qint64 run, const std::map<qint64, SumRow> &rows)
{
    std::vector<std::vector<QVariant>> values;
    values.reserve(rows.size());
    for (const auto &[key, row] : rows) {
        std::vector<QVariant> v{run, key, row.group, moneyText(row.total), moneyText(row.drug)};
        v.reserve(5 + kColumns);
        for (int i = 1; i <= kColumns; ++i)
            v.push_back(row.col[i] != 0 ? QVariant(moneyText(row.col[i])) : QVariant());
        values.push_back(std::move(v));
    }
    insertRows(c, QStringLiteral("BM_YYSFTJ"),
               QStringList{QStringLiteral("ID0000"), QStringLiteral("BMBH00"), QStringLiteral("SFXM99"),
                           QStringLiteral("XMHJ00"), QStringLiteral("YPHJ00")}
                   + feeColumns(),
               values);
}

// The join of a charge item s to the item that gives a fee its column:
// the invoice item p or the accounting item h, whichever `code` reads.
// Only that one is joined: SQLite looks up every joined row for each fee
// line, read or not.
QString itemJoin(const QString &code)
{
    return code.startsWith(QLatin1String("h."))
        ? QStringLiteral("LEFT JOIN BM_PARAMS h ON h.ID0000 = s.HSXMID")
        : QStringLiteral("LEFT JOIN BM_FPXM00 p ON p.FPXMID = s.ZYFPID");
}

// Fee lines (or settlements) of alias `a` within the period: the day
// column `day` between the days, and on the first and last day the time
// column `time` as well. Days are stored as eight digits, so this is the
// same test as comparing day and time joined into one text; but it lets
// the back end read the day's index and estimate the rows it keeps, and
// makes no text per line.
QString inPeriod(const QString &a, const QString &day, const QString &time)
{
    return QStringLiteral("%1.%2 BETWEEN :d1 AND :d2 AND (%1.%2 > :d1 OR COALESCE(%1.%3, '00:00:00') >= :s1) "
                          "AND (%1.%2 < :d2 OR COALESCE(%1.%3, '00:00:00') <= :s2)")
        .arg(a, day, time);
}

// The failure of a report with user and system messages: nothing written,
// and the transaction the call opened ended all the same.
void reportFailure(ProcCall &call, const QString &userMessage)
{
    call.out(QStringLiteral("AD_ID0000"), 0);
    call.out(QStringLiteral("AS_YHMSG0"), userMessage);
    call.out(QStringLiteral("AS_SYSMSG"), userMessage);
    call.commitOwnWork();
}

void reportSuccess(ProcCall &call, qint64 run)
{
    call.out(QStringLiteral("AD_ID0000"), run);
    call.out(QStringLiteral("AS_YHMSG0"), QString());
    call.out(QStringLiteral("AS_SYSMSG"), QString());
}

struct Period {
    QString fromDate, fromTime, toDate, toTime;
    QString from() const { return fromDate + fromTime; }
    QString to() const { return toDate + toTime; }
    // The values of inPeriod's condition.
    BindList binds() const
    {
        return {{QStringLiteral("d1"), fromDate}, {QStringLiteral("d2"), toDate},
                {QStringLiteral("s1"), fromTime}, {QStringLiteral("s2"), toTime}};
    }
};

// The period of a report call, or an empty text when it is well formed.
QString readPeriod(const ProcCall &call, Period &p)
{
    p.fromDate = call.text(QStringLiteral("AS_KSRQ00")).trimmed();
    p.fromTime = call.text(QStringLiteral("AS_KSSJ00")).trimmed();
    p.toDate = call.text(QStringLiteral("AS_JSRQ00")).trimmed();
    p.toTime = call.text(QStringLiteral("AS_JSSJ00")).trimmed();
    if (!isYmd(p.fromDate) || !isYmd(p.toDate))
        return u("统计日期不正确，应为YYYYMMDD！");
    if (!isHms(p.fromTime) || !isHms(p.toTime))
        return u("统计时间不正确，应为HH:MM:SS！");
    if (p.from() > p.to())
        return u("统计的开始时间晚于结束时间！");
    return QString();
}

// A ward named by its name ("所有病区" or empty: every ward): its number,
// 0 for all, -1 when no ward has that name.
qint64 wardByName(Connection &c, const QString &name)
{
    const QString n = name.trimmed();
    if (n.isEmpty() || n == kAllWards)
        return 0;
    const QVariant v = selectValue(
        c, QStringLiteral("SELECT MIN(BMBH00) FROM BM_BMBM00 WHERE BMMC00 = :n AND BMXZ00 = '9'"),
        {{QStringLiteral("n"), n}});
    return v.isNull() ? -1 : v.toLongLong();
}

// ---- Inpatient fees per patient and fee column ---------------------------------

enum class FeeColumns { Invoice, Accounting };

void patientFees(ProcCall &call, FeeColumns kind)
{
    Connection &c = call.conn;
    Period p;
    if (const QString bad = readPeriod(call, p); !bad.isEmpty())
        return reportFailure(call, bad);
    const qint64 ward = wardByName(c, call.text(QStringLiteral("AS_KSMC00")));
    if (ward < 0)
        return reportFailure(call, u("病区“%1”不存在！").arg(call.text(QStringLiteral("AS_KSMC00")).trimmed()));
    const QString zyh = call.text(QStringLiteral("AS_ZYH000")).trimmed();
    const QString patients = call.text(QStringLiteral("AS_SFCY00")).trimmed();
    const QString feeClass = call.text(QStringLiteral("AS_SFYB00")).trimmed();
    const bool byOrderingWard = call.text(QStringLiteral("AS_SFKDBQ")).trimmed() == QLatin1String("Y");
    const bool byPosting = call.text(QStringLiteral("AS_SFJZSJ")).trimmed() != QLatin1String("N");

    QString where;
    BindList binds;
    if (byPosting) {
        // Fee lines entered within the period.
        where += QStringLiteral(" AND ") + inPeriod(QStringLiteral("m"), QStringLiteral("CZRQ00"), QStringLiteral("CZSJ00"));
        binds << p.binds();
    } else {
        // Every fee of the stays in hospital at the moment given.
        where += QStringLiteral(" AND b.RYRQ00 || COALESCE(b.RYSJ00, '00:00:00') <= :t1 "
                                "AND (b.CYRQ00 IS NULL OR b.CYRQ00 >= :d1)");
        binds << std::pair{QStringLiteral("t1"), QVariant(p.from())} << std::pair{QStringLiteral("d1"), QVariant(p.fromDate)};
    }
    if (ward > 0) {
        where += byOrderingWard ? QStringLiteral(" AND m.KDBQ00 = :ward") : QStringLiteral(" AND b.DQBQ00 = :ward");
        binds << std::pair{QStringLiteral("ward"), QVariant(ward)};
    }
    if (!zyh.isEmpty() && zyh != QLatin1String("0")) {
        where += QStringLiteral(" AND b.ZYH000 = :zyh");
        binds << std::pair{QStringLiteral("zyh"), QVariant(zyh)};
    }
    if (patients == QLatin1String("1"))
        where += QStringLiteral(" AND b.CYRQ00 IS NULL");
    else if (patients == QLatin1String("2"))
        where += QStringLiteral(" AND b.CYRQ00 IS NOT NULL");
    if (!feeClass.isEmpty() && feeClass != QLatin1String("0")) {
        where += QStringLiteral(" AND b.FBBH00 = :fb");
        binds << std::pair{QStringLiteral("fb"), QVariant(feeClass)};
    }
    const QString code = kind == FeeColumns::Invoice ? QStringLiteral("p.BH0000") : QStringLiteral("h.XLH000");
    Query q(c, QStringLiteral("SELECT m.ZYID00, b.DQBQ00, %1 AS CODE, SUM(%2) AS CENTS "
                              "FROM ZY_FYMX00 m JOIN ZY_BRXXB0 b ON b.ZYID00 = m.ZYID00 "
                              "LEFT JOIN BM_YYSFXM s ON s.SFXMID = m.XMBH00 %3 WHERE 1 = 1%4 "
                              "GROUP BY m.ZYID00, b.DQBQ00, %1")
                   .arg(code, kCents, itemJoin(code), where));
    bindAll(q, binds);
    q.exec();
    std::map<qint64, SumRow> rows;
    while (q.next()) {
        SumRow &r = rows[q.integer(QStringLiteral("ZYID00"))];
        r.group = q.value(QStringLiteral("DQBQ00"));
        const qint64 cents = q.integer(QStringLiteral("CENTS"));
        r.col[columnOfCode(q.text(QStringLiteral("CODE")))] += cents;
        r.total += cents;
    }
    SumRow total;
    for (const auto &[stay, row] : rows)
        total.add(row);
    const qint64 patientsCounted = qint64(rows.size());
    rows[kPatientTotal] = total;
    if (kind == FeeColumns::Invoice) {
        SumRow avg;
        for (int i = 1; i <= kColumns; ++i)
            avg.col[i] = average(total.col[i], patientsCounted);
        avg.total = average(total.total, patientsCounted);
        rows[kPatientAverage] = avg;
    }
    const qint64 run = newRun(c, QStringLiteral("SQ_BM_YYSFTJ_ID0000"));
    dropOldRuns(c, QStringLiteral("BM_YYSFTJ"), run);
    writeSumRows(c, run, rows);
    reportSuccess(call, run);
    call.commitOwnWork();
}

void spPatientFeesByInvoiceItem(ProcCall &call) { patientFees(call, FeeColumns::Invoice); }
void spPatientFeesByAccountingItem(ProcCall &call) { patientFees(call, FeeColumns::Accounting); }

// ---- Income per ordering doctor --------------------------------------------------

void spDoctorIncome(ProcCall &call)
{
    Connection &c = call.conn;
    Period p;
    if (const QString bad = readPeriod(call, p); !bad.isEmpty())
        return reportFailure(call, bad);
    const qint64 level = call.integer(QStringLiteral("AS_TJLB00"));
    if (call.isNull(QStringLiteral("AS_TJLB00")) || level < 0 || level > 2)
        return reportFailure(call, u("统计项目级别不正确！"));
    const qint64 ward = call.integer(QStringLiteral("AS_TJBQ00"));
    if (ward <= 0)
        return reportFailure(call, u("没有指定统计的病区！"));
    const bool bySettlement = call.text(QStringLiteral("AS_JSJZ00")).trimmed() == QLatin1String("0");

    const QString code = level == 0 ? QStringLiteral("p.BH0000")
        : level == 1             ? QStringLiteral("h.YJHSBH")
                                 : QStringLiteral("h.XLH000");
    const QString period = bySettlement
        ? QStringLiteral("JOIN ZY_BRFY00 f ON f.DJH000 = m.DJH000 JOIN ZY_JZB000 j ON j.JZDH00 = f.JZDH00 WHERE ")
            + inPeriod(QStringLiteral("j"), QStringLiteral("JZRQ00"), QStringLiteral("JZSJ00"))
        : QStringLiteral("WHERE ") + inPeriod(QStringLiteral("m"), QStringLiteral("CZRQ00"), QStringLiteral("CZSJ00"));
    Query q(c, QStringLiteral("SELECT COALESCE(b.ZYYS00, b.ZZYS00, 0) AS DOCTOR, %1 AS CODE, "
                              "CASE WHEN l.SFDM00 IS NULL THEN 0 ELSE 1 END AS DRUG, SUM(%2) AS CENTS "
                              "FROM ZY_FYMX00 m JOIN ZY_BRXXB0 b ON b.ZYID00 = m.ZYID00 "
                              "LEFT JOIN BM_YYSFXM s ON s.SFXMID = m.XMBH00 %3 "
                              "LEFT JOIN (SELECT DISTINCT SFDM00 FROM BM_YPLB00 WHERE SFDM00 IS NOT NULL) l "
                              "ON l.SFDM00 = m.XMBH00 %4 AND m.KDBQ00 = :ward "
                              "GROUP BY COALESCE(b.ZYYS00, b.ZZYS00, 0), %1, CASE WHEN l.SFDM00 IS NULL THEN 0 ELSE 1 END")
                   .arg(code, kCents, itemJoin(code), period));
    bindAll(q, p.binds());
    q.bind(QStringLiteral("ward"), ward);
    q.exec();
    struct Part {
        qint64 doctor;
        QString code;
        bool drug;
        qint64 cents;
    };
    QList<Part> parts;
    QSet<QString> codes;
    while (q.next()) {
        Part part{q.integer(QStringLiteral("DOCTOR")), q.text(QStringLiteral("CODE")).trimmed(),
                  q.integer(QStringLiteral("DRUG")) == 1, q.integer(QStringLiteral("CENTS"))};
        if (!part.code.isEmpty())
            codes.insert(part.code);
        parts << part;
    }
    // Columns numbered in the order of their items' codes.
    QStringList ordered(codes.begin(), codes.end());
    ordered.sort();
    while (ordered.size() > kColumns)
        ordered.removeLast();
    QHash<QString, int> columnOf;
    for (int i = 0; i < ordered.size(); ++i)
        columnOf.insert(ordered.at(i), i + 1);

    std::map<qint64, SumRow> rows;
    for (const Part &part : parts) {
        SumRow &r = rows[part.doctor];
        if (const int col = columnOf.value(part.code); col > 0)
            r.col[col] += part.cents;
        r.total += part.cents;
        if (part.drug)
            r.drug += part.cents;
    }
    SumRow total;
    for (const auto &[doctor, row] : rows)
        total.add(row);
    rows[kDoctorTotal] = total;

    const qint64 run = newRun(c, QStringLiteral("SQ_BM_YYSFTJ_ID0000"));
    dropOldRuns(c, QStringLiteral("BM_YYSFTJ"), run);
    dropOldRuns(c, QStringLiteral("BM_GHKSTJ_KSDY00"), run);
    writeSumRows(c, run, rows);
    std::vector<std::vector<QVariant>> names;
    for (int i = 0; i < ordered.size(); ++i)
        names.push_back({run, QString::number(i + 1), ordered.at(i)});
    insertRows(c, QStringLiteral("BM_GHKSTJ_KSDY00"),
               {QStringLiteral("ID0000"), QStringLiteral("GHKSBH"), QStringLiteral("GHKSMC")}, names);
    reportSuccess(call, run);
    call.commitOwnWork();
}

// ---- Settlements of insured patients ---------------------------------------------

// Insurance payment ways (ZY_BRJFB0.ZFFS00) and the run column each fills.
const QHash<QString, QString> &insuranceWays()
{
    static const QHash<QString, QString> ways = {{QStringLiteral("3"), QStringLiteral("GHKS04")},
                                                 {QStringLiteral("4"), QStringLiteral("GHKS05")},
                                                 {QStringLiteral("5"), QStringLiteral("GHKS06")},
                                                 {QStringLiteral("6"), QStringLiteral("GHKS07")},
                                                 {QStringLiteral("7"), QStringLiteral("GHKS12")}};
    return ways;
}

struct Settlement {
    qint64 number = 0, patient = 0, stay = 0, op = 0, ward = 0, doctor = 0;
    QString centre;
    qint64 days = 0;
    qint64 fees = 0;
    QHash<QString, qint64> paid; // by run column
    QString disease;
};

void insuredSettlements(ProcCall &call, bool byDisease)
{
    Connection &c = call.conn;
    Period p;
    if (const QString bad = readPeriod(call, p); !bad.isEmpty())
        return reportFailure(call, bad);
    const QString op = call.text(QStringLiteral("AS_CZYXM0")).trimmed();
    const QString centre = call.text(QStringLiteral("AS_YBZXMC")).trimmed();
    const QString wardName = call.text(QStringLiteral("AS_BQMC00")).trimmed();
    const bool bySettlementDate = call.text(QStringLiteral("AS_TJFS00")).trimmed() != QLatin1String("1");

    // The settlements of the report, as one condition over the settlement j,
    // the stay b, the patient p, the insurance class cls, the operator e and
    // the ward k.
    QString from = QStringLiteral(
        "FROM ZY_JZB000 j JOIN ZY_BRXXB0 b ON b.ZYID00 = j.ZYID00 JOIN BM_BRXXB0 p ON p.BRID00 = b.BRID00 "
        "JOIN IC_YBBRLB cls ON cls.YBLB00 = p.YBLB00 LEFT JOIN BM_YGBM00 e ON e.YGBH00 = j.JZY000 "
        "LEFT JOIN BM_BMBM00 k ON k.BMBH00 = b.DQBQ00 "
        "WHERE j.YBDJH0 <> '0' AND cls.YBLB00 <> '0'");
    BindList binds;
    if (bySettlementDate) {
        from += QStringLiteral(" AND ") + inPeriod(QStringLiteral("j"), QStringLiteral("JZRQ00"), QStringLiteral("JZSJ00"));
        binds << p.binds();
    } else {
        from += QStringLiteral(" AND b.CYRQ00 BETWEEN :d1 AND :d2");
        binds << std::pair{QStringLiteral("d1"), QVariant(p.fromDate)} << std::pair{QStringLiteral("d2"), QVariant(p.toDate)};
    }
    if (!wardName.isEmpty() && wardName != kAllWards) {
        from += QStringLiteral(" AND k.BMMC00 = :ward");
        binds << std::pair{QStringLiteral("ward"), QVariant(wardName)};
    }
    if (!op.isEmpty() && op != QLatin1String("0")) {
        from += QStringLiteral(" AND e.ZWXM00 = :op");
        binds << std::pair{QStringLiteral("op"), QVariant(op)};
    }
    if (!centre.isEmpty() && centre != QLatin1String("0")) {
        from += QStringLiteral(" AND cls.YBMC00 = :centre");
        binds << std::pair{QStringLiteral("centre"), QVariant(centre)};
    }

    std::map<qint64, Settlement> list;
    {
        Query q(c, QStringLiteral("SELECT j.JZDH00, b.BRID00, b.ZYID00, j.JZY000, b.DQBQ00, "
                                  "COALESCE(b.ZZYS00, b.ZYYS00) AS DOCTOR, cls.YBMC00, b.RYRQ00, "
                                  "COALESCE(b.CYRQ00, j.JZRQ00) AS ENDDAY ")
                       + from);
        bindAll(q, binds);
        q.exec();
        while (q.next()) {
            Settlement s;
            s.number = q.integer(QStringLiteral("JZDH00"));
            s.patient = q.integer(QStringLiteral("BRID00"));
            s.stay = q.integer(QStringLiteral("ZYID00"));
            s.op = q.integer(QStringLiteral("JZY000"));
            s.ward = q.integer(QStringLiteral("DQBQ00"));
            s.doctor = q.integer(QStringLiteral("DOCTOR"));
            s.centre = q.text(QStringLiteral("YBMC00")).trimmed();
            const QDate in = QDate::fromString(q.text(QStringLiteral("RYRQ00")).left(8), QStringLiteral("yyyyMMdd"));
            const QDate out = QDate::fromString(q.text(QStringLiteral("ENDDAY")).left(8), QStringLiteral("yyyyMMdd"));
            s.days = in.isValid() && out.isValid() ? qMax<qint64>(1, in.daysTo(out)) : 0;
            list.emplace(s.number, s);
        }
    }
    {
        Query q(c, QStringLiteral("SELECT f.JZDH00, SUM(CAST(ROUND(f.HJJE00 * 100) AS BIGINT)) AS CENTS "
                                  "FROM ZY_BRFY00 f WHERE f.JZDH00 IN (SELECT j.JZDH00 %1) GROUP BY f.JZDH00")
                       .arg(from));
        bindAll(q, binds);
        q.exec();
        while (q.next())
            if (auto it = list.find(q.integer(QStringLiteral("JZDH00"))); it != list.end())
                it->second.fees = q.integer(QStringLiteral("CENTS"));
    }
    {
        Query q(c, QStringLiteral("SELECT a.JZDH00, a.ZFFS00, SUM(CAST(ROUND(a.JFJE00 * 100) AS BIGINT)) AS CENTS "
                                  "FROM ZY_BRJFB0 a WHERE a.ZFFS00 IN ('3', '4', '5', '6', '7') "
                                  "AND a.JZDH00 IN (SELECT j.JZDH00 %1) GROUP BY a.JZDH00, a.ZFFS00")
                       .arg(from));
        bindAll(q, binds);
        q.exec();
        while (q.next())
            if (auto it = list.find(q.integer(QStringLiteral("JZDH00"))); it != list.end())
                it->second.paid[insuranceWays().value(q.text(QStringLiteral("ZFFS00")).trimmed())] +=
                    q.integer(QStringLiteral("CENTS"));
    }
    if (byDisease) {
        // The disease kind of a stay: its first discharge diagnosis.
        Query q(c, QStringLiteral("SELECT d.ZYID00, d.ZDMC00 FROM BQ_BRZDXX d WHERE d.ZDLB00 = '3' "
                                  "AND d.ZDMC00 IS NOT NULL AND d.ZYID00 IN (SELECT j.ZYID00 %1) "
                                  "ORDER BY d.ZYID00, d.ID0000")
                       .arg(from));
        bindAll(q, binds);
        q.exec();
        QHash<qint64, QString> first;
        while (q.next()) {
            const qint64 stay = q.integer(QStringLiteral("ZYID00"));
            if (!first.contains(stay))
                first.insert(stay, q.text(QStringLiteral("ZDMC00")).trimmed());
        }
        for (auto &[number, s] : list)
            s.disease = first.value(s.stay, u("未分类"));
    }

    const qint64 run = newRun(c, QStringLiteral("SQ_BM_GHKSTJ_ID0000"));
    dropOldRuns(c, QStringLiteral("BM_GHKSTJ"), run);
    Query ins(c, QStringLiteral(
                     "INSERT INTO BM_GHKSTJ (ID0000, GHKS01, GHKS02, GHKS03, GHKS04, GHKS05, GHKS06, GHKS07, GHKS09, "
                     "GHKS10, GHKS11, GHKS12, GHKS15, GHKS50, DYID00, GHRQ00, XMHJ00, BEIZHU) VALUES (:id, :brid, :op, "
                     ":ghks03, :ghks04, :ghks05, :ghks06, :ghks07, :ghks09, :ward, :days, :ghks12, :doctor, :avg, :stay, "
                     ":centre, :total, :disease)"));
    qint64 sum = 0;
    for (const auto &[number, s] : list) {
        qint64 insured = 0;
        for (const qint64 v : s.paid)
            insured += v;
        const qint64 self = s.fees - insured;
        ins.bindAll({{QStringLiteral("id"), run},
                     {QStringLiteral("brid"), s.patient},
                     {QStringLiteral("op"), s.op > 0 ? QVariant(s.op) : QVariant()},
                     {QStringLiteral("ghks03"), moneyText(self)},
                     {QStringLiteral("ghks09"), moneyText(self)},
                     {QStringLiteral("ward"), s.ward > 0 ? QVariant(s.ward) : QVariant()},
                     {QStringLiteral("days"), s.days},
                     {QStringLiteral("doctor"), s.doctor > 0 ? QVariant(s.doctor) : QVariant()},
                     {QStringLiteral("avg"), QVariant()},
                     {QStringLiteral("stay"), s.stay},
                     {QStringLiteral("centre"), s.centre},
                     {QStringLiteral("total"), moneyText(s.fees)},
                     {QStringLiteral("disease"), byDisease ? QVariant(s.disease) : QVariant()}});
        for (const QString &col : {QStringLiteral("GHKS04"), QStringLiteral("GHKS05"), QStringLiteral("GHKS06"),
                                   QStringLiteral("GHKS07"), QStringLiteral("GHKS12")})
            ins.bind(col.toLower(), moneyText(s.paid.value(col)));
        ins.exec();
        sum += s.fees;
    }
    if (!byDisease && !list.empty()) {
        // The average row: no patient, the average total as text.
        ins.bindAll({{QStringLiteral("id"), run},       {QStringLiteral("brid"), 0},
                     {QStringLiteral("op"), QVariant()}, {QStringLiteral("ghks03"), QVariant()},
                     {QStringLiteral("ghks04"), QVariant()}, {QStringLiteral("ghks05"), QVariant()},
                     {QStringLiteral("ghks06"), QVariant()}, {QStringLiteral("ghks07"), QVariant()},
                     {QStringLiteral("ghks09"), QVariant()}, {QStringLiteral("ward"), QVariant()},
                     {QStringLiteral("days"), QVariant()},  {QStringLiteral("ghks12"), QVariant()},
                     {QStringLiteral("doctor"), QVariant()}, {QStringLiteral("avg"), moneyText(average(sum, qint64(list.size())))},
                     {QStringLiteral("stay"), QVariant()},  {QStringLiteral("centre"), QVariant()},
                     {QStringLiteral("total"), QVariant()}, {QStringLiteral("disease"), QVariant()}});
        ins.exec();
    }
    reportSuccess(call, run);
    call.commitOwnWork();
}

void spInsuredSettlements(ProcCall &call) { insuredSettlements(call, false); }
void spInsuredSettlementsByDisease(ProcCall &call) { insuredSettlements(call, true); }

// ---- The ward's income per month or day -------------------------------------------

QDate statisticsDate(const ProcCall &call, const QString &name)
{
    const QVariant d = call.in(name);
    if (d.typeId() == QMetaType::QDate || d.typeId() == QMetaType::QDateTime)
        return d.toDate();
    const QString t = d.toString().trimmed();
    const QDate ymd = QDate::fromString(t.left(8), QStringLiteral("yyyyMMdd"));
    return ymd.isValid() ? ymd : QDate::fromString(t.left(10), Qt::ISODate);
}

void spWardIncome(ProcCall &call)
{
    Connection &c = call.conn;
    const QDate from = statisticsDate(call, QStringLiteral("PQSRQ00"));
    const QDate to = statisticsDate(call, QStringLiteral("PJZRQ00"));
    if (!from.isValid() || !to.isValid())
        call.refuse(u("统计日期不正确！"));
    if (from > to)
        call.refuse(u("统计的开始日期晚于结束日期！"));
    const qint64 mode = call.integer(QStringLiteral("PCXTJ00"));
    if (call.isNull(QStringLiteral("PCXTJ00")) || !QList<qint64>{0, 1, 2, 3, 10, 11, 12, 13}.contains(mode))
        call.refuse(u("统计方式不正确！"));
    const qint64 lo = call.integer(QStringLiteral("PBQH000")), hi = call.integer(QStringLiteral("PBQH001"));
    const bool byMonth = mode % 10 < 2;
    const bool wardDoctors = mode % 10 == 0 || mode % 10 == 2;
    const bool executedByWard = mode >= 10;
    // The ordering wards are the range; "the ward's" doctors and execution
    // are the login ward's (PDLBQH0) whatever the range, so that every
    // ordering ward still counts only this ward's doctors and departments.
    // Without it they are the range's, for a caller that passes one ward.
    const bool ownWard = !call.isNull(QStringLiteral("PDLBQH0")) && call.integer(QStringLiteral("PDLBQH0")) > 0;
    const qint64 wardLo = ownWard ? call.integer(QStringLiteral("PDLBQH0")) : lo;
    const qint64 wardHi = ownWard ? wardLo : hi;

    QString where = QStringLiteral(" AND m.KDBQ00 BETWEEN :lo AND :hi");
    if (wardDoctors)
        where += QStringLiteral(" AND COALESCE(b.ZYYS00, b.ZZYS00) IN (SELECT y.YGBH00 FROM BM_YGBM00 y "
                                "JOIN BM_BQKS00 w ON w.KSH000 = y.BMBH00 WHERE w.BQH000 BETWEEN :wlo AND :whi)");
    if (executedByWard)
        where += QStringLiteral(" AND m.ZXKS00 IN (SELECT w.KSH000 FROM BM_BQKS00 w WHERE w.BQH000 BETWEEN :wlo2 AND :whi2)");
    const QString day = byMonth ? QStringLiteral("SUBSTR(f.CZRQ00, 1, 6)") : QStringLiteral("f.CZRQ00");
    Query q(c, QStringLiteral("SELECT %1 AS RQ, p.BH0000 AS CODE, SUM(%2) AS CENTS "
                              "FROM ZY_FYMX00 m JOIN ZY_BRFY00 f ON f.DJH000 = m.DJH000 "
                              "%3LEFT JOIN BM_YYSFXM s ON s.SFXMID = m.XMBH00 %4 "
                              "WHERE f.CZRQ00 BETWEEN :d1 AND :d2%5 GROUP BY %1, p.BH0000")
                   .arg(day, kCents,
                        // The stay is read only for its doctors.
                        wardDoctors ? QStringLiteral("JOIN ZY_BRXXB0 b ON b.ZYID00 = m.ZYID00 ") : QString(),
                        itemJoin(QStringLiteral("p.BH0000")), where));
    q.bindAll({{QStringLiteral("d1"), from.toString(QStringLiteral("yyyyMMdd"))},
               {QStringLiteral("d2"), to.toString(QStringLiteral("yyyyMMdd"))},
               {QStringLiteral("lo"), lo},
               {QStringLiteral("hi"), hi}});
    if (wardDoctors)
        q.bind(QStringLiteral("wlo"), wardLo).bind(QStringLiteral("whi"), wardHi);
    if (executedByWard)
        q.bind(QStringLiteral("wlo2"), wardLo).bind(QStringLiteral("whi2"), wardHi);
    q.exec();
    QMap<QString, SumRow> rows;
    while (q.next()) {
        SumRow &r = rows[q.text(QStringLiteral("RQ")).trimmed()];
        const qint64 cents = q.integer(QStringLiteral("CENTS"));
        r.col[columnOfCode(q.text(QStringLiteral("CODE")))] += cents;
        r.total += cents;
    }
    SumRow total;
    for (const SumRow &r : rows)
        total.add(r);

    const qint64 run = newRun(c, QStringLiteral("SQ_BQ_SRTJ00_ID0000"));
    dropOldRuns(c, QStringLiteral("BQ_SRTJ00"), run);
    std::vector<std::vector<QVariant>> values;
    values.reserve(size_t(rows.size()) + 1);
    auto add = [&](const QString &key, const SumRow &r) {
        std::vector<QVariant> v{run, key, moneyText(r.total)};
        v.reserve(3 + kColumns);
        for (int i = 1; i <= kColumns; ++i)
            v.push_back(moneyText(r.col[i]));
        values.push_back(std::move(v));
    };
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        add(it.key(), it.value());
    add(u("合计"), total);
    insertRows(c, QStringLiteral("BQ_SRTJ00"),
               QStringList{QStringLiteral("ID0000"), QStringLiteral("CZRQ00"), QStringLiteral("XMHJ00")} + feeColumns(),
               values);
    call.out(QStringLiteral("PID0000"), run);
    call.commitOwnWork();
}

ProcParam textIn(const char *name) { return {QLatin1String(name), ParamType::Text, ParamDir::In}; }
ProcParam numberIn(const char *name) { return {QLatin1String(name), ParamType::Number, ParamDir::In}; }
ProcParam numberOut(const char *name) { return {QLatin1String(name), ParamType::Number, ParamDir::Out}; }
ProcParam textOut(const char *name) { return {QLatin1String(name), ParamType::Text, ParamDir::Out}; }

// A report's statements are kept prepared like every other, and after a few
// runs PostgreSQL would plan them once for any period: a plan that does not
// know whether the period is a day or a year reads a year's fee lines ten
// times slower. Its statements are planned for the period of each run.
ProcBody plannedPerRun(void (*body)(ProcCall &))
{
    return [body](ProcCall &call) {
        if (call.conn.backend() == Backend::PostgreSQL) {
            call.conn.begin(); // the setting ends with the run's transaction
            call.conn.execRaw(QStringLiteral("SET LOCAL plan_cache_mode = force_custom_plan"));
        }
        body(call);
    };
}

} // namespace

void registerFeeStatisticsProcedures()
{
    const QList<ProcParam> period = {textIn("AS_KSRQ00"), textIn("AS_KSSJ00"), textIn("AS_JSRQ00"),
                                     textIn("AS_JSSJ00")};
    const QList<ProcParam> results = {numberOut("AD_ID0000"), textOut("AS_YHMSG0"), textOut("AS_SYSMSG")};
    const QList<ProcParam> patientFeeParams =
        period
        + QList<ProcParam>{textIn("AS_KSMC00"), textIn("AS_ZYH000"), textIn("AS_SFCY00"), textIn("AS_SFYB00"),
                           textIn("AS_SFKDBQ"), textIn("AS_SFJZSJ")}
        + results;
    ProcedureRegistry::add(QStringLiteral("SP_ZY_BQBRFY_TJ0000"), patientFeeParams, plannedPerRun(spPatientFeesByInvoiceItem));
    ProcedureRegistry::add(QStringLiteral("SP_ZY_ZYHSXM_SRTJ00"), patientFeeParams, plannedPerRun(spPatientFeesByAccountingItem));
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YSHSXMSR_BB"),
                           period + QList<ProcParam>{textIn("AS_JSJZ00"), numberIn("AS_TJLB00"), numberIn("AS_TJBQ00")}
                               + results,
                           plannedPerRun(spDoctorIncome));
    ProcedureRegistry::add(QStringLiteral("SP_ZY_YBBRJS_BB0000"),
                           period
                               + QList<ProcParam>{textIn("AS_CZYXM0"), textIn("AS_YBZXMC"), textIn("AS_TJLB00"),
                                                  textIn("AS_BQMC00"), textIn("AS_TJFS00"), textIn("AS_MXTJFS")}
                               + results,
                           plannedPerRun(spInsuredSettlements));
    ProcedureRegistry::add(QStringLiteral("SP_ZY_YBBRJS_BQBZBB"),
                           period
                               + QList<ProcParam>{textIn("AS_CZYXM0"), textIn("AS_YBZXMC"), textIn("AS_BQMC00"),
                                                  textIn("AS_TJFS00")}
                               + results,
                           plannedPerRun(spInsuredSettlementsByDisease));
    ProcedureRegistry::add(QStringLiteral("SP_BQ_SRTJ00"),
                           {{QStringLiteral("PQSRQ00"), ParamType::Date, ParamDir::In},
                            {QStringLiteral("PJZRQ00"), ParamType::Date, ParamDir::In},
                            numberIn("PBQH000"), numberIn("PBQH001"), numberIn("PCXTJ00"), numberOut("PID0000"),
                            numberIn("PDLBQH0")},
                           plannedPerRun(spWardIncome));
}

} // namespace db
