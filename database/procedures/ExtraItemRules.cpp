#include "database/procedures/ExtraItemRules.h"

#include "database/Query.h"
#include "database/procedures/ExtractionRules.h"

#include <algorithm>
#include <cmath>

namespace db {

namespace {
double cents(double v) { return std::round(v * 100.0) / 100.0; }

// a / b rounded half away from zero to whole hundreds (two places of a
// count scaled by 10 000).
qint64 toHundredths(__int128 a, __int128 b)
{
    if (b <= 0)
        return 0;
    const bool negative = a < 0;
    if (negative)
        a = -a;
    const __int128 units = (a * 2 + b * 100) / (b * 200); // hundreds, half up
    return qint64(negative ? -units * 100 : units * 100);
}
} // namespace

ExtraItemCounts extraItemCounts(const QString &method, double multiplier, int drugsInGroup, double timesPerDay,
                                double days)
{
    const double n = std::max(drugsInGroup, 1);
    const double times = std::max(timesPerDay, 1.0);
    const double d = std::max(days, 1.0);
    const QString m = method.trimmed().toUpper();
    double perTime = 1, perDay = times;
    if (m == QLatin1String("1")) {
        perTime = n;
        perDay = n * times;
    } else if (m == QLatin1String("2") || m == QLatin1String("3") || m == QLatin1String("5")) {
        perTime = n - 1;
        perDay = (n - 1) * times;
    } else if (m == QLatin1String("A")) {
        perTime = 1;
        perDay = 1;
    } else if (m == QLatin1String("B")) {
        perTime = n;
        perDay = (n - 1) + n * (times - 1);
    } else if (m == QLatin1String("C")) {
        perTime = 1;
        perDay = times - 1;
    }
    return {cents(multiplier * perTime), cents(multiplier * perDay * d)};
}

ExecutedFeeCount executedFeeCount(const QString &cause, qint64 perTime, qint64 perCycle,
                                  const ExecutedOrderTerms &order)
{
    const QString c = cause.trimmed();
    if (c == QLatin1String("1"))
        return {toHundredths(perTime, 1), true};
    if (c != QLatin1String("0") && c != QLatin1String("2"))
        return {};
    if (!order.longTerm)
        return {toHundredths(perCycle, 1), true};
    const __int128 cycle = order.timesPerCycle > 0 ? order.timesPerCycle : 10000;
    __int128 numerator = __int128(order.administrations) * perCycle * 10000;
    __int128 denominator = cycle;
    if (order.herbal) {
        if (order.doses <= 0)
            return {};
        numerator *= order.decocted;
        denominator *= order.doses;
    }
    return {toHundredths(numerator, denominator), false};
}

// The extra fees of an order (BQ_FJZXXM) are charged when the order is
// executed: the drugs and their fees went with the requisition and a
// non-drug order's own items with its execution, what giving them costs
// besides comes with the giving, and an abandoned record charges nothing.
// What is executed charges once: only the statement that moves a record
// from waiting (or a non-drug line past its executed-to date) charges its
// fees, so a second run, or a second workstation, finds nothing left to
// charge. Counts follow executedFeeCount; a fee charged once per order is
// not charged again once the order has a charge of it, refunded or not (the
// skin test is not repeated when returned drugs are given again).
namespace {

void addCharges(Connection &c, qint64 stay, qint64 group, const QString &causes, ExecutedOrderTerms terms,
                const QList<ExecutedRecord> &records, QList<ExtraFeeCharge> &charges)
{
    Query fees(c, QStringLiteral("SELECT f.CSLY00, f.SFXMID, f.SFJE00, f.CS0000, f.ZCS000, s.XMMC00, s.DW0000 "
                                 "FROM BQ_FJZXXM f LEFT JOIN BM_YYSFXM s ON s.SFXMID = f.SFXMID "
                                 "WHERE f.YZID00 = :g AND f.TZRQ00 IS NULL AND f.CSLY00 IN %1 ORDER BY f.ID0000")
                      .arg(causes));
    fees.bind(QStringLiteral("g"), group).exec();
    while (fees.next()) {
        ExtraFeeCharge charge;
        charge.group = group;
        charge.item = fees.integer(QStringLiteral("SFXMID"));
        charge.name = fees.text(QStringLiteral("XMMC00"));
        charge.unit = fees.text(QStringLiteral("DW0000"));
        charge.price = scaled(fees.number(QStringLiteral("SFJE00")));
        const QString cause = fees.text(QStringLiteral("CSLY00"));
        const qint64 perTime = scaled(fees.number(QStringLiteral("CS0000")));
        const qint64 perCycle = scaled(fees.number(QStringLiteral("ZCS000")));
        for (const ExecutedRecord &r : records) {
            terms.administrations = r.administrations;
            const ExecutedFeeCount n = executedFeeCount(cause, perTime, perCycle, terms);
            if (n.oncePerOrder) {
                const qint64 standing =
                    selectValue(c, QStringLiteral("SELECT COUNT(*) FROM BQ_FJF000 WHERE ZYID00 = :z AND YZID00 = :g "
                                                  "AND SFXMID = :i AND CXBZ00 IN ('Z', '+')"),
                                {{QStringLiteral("z"), stay}, {QStringLiteral("g"), QString::number(group)},
                                 {QStringLiteral("i"), charge.item}})
                        .toLongLong();
                if (standing == 0 && n.count > 0) {
                    charge.batch = r.batch;
                    charge.count = n.count;
                    charges.append(charge);
                }
                break;
            }
            if (n.count <= 0)
                continue;
            charge.batch = r.batch;
            charge.count = n.count;
            charges.append(charge);
        }
    }
}

} // namespace

void addExtraFeeCharges(Connection &c, qint64 stay, qint64 group, const QList<ExecutedRecord> &records,
                        QList<ExtraFeeCharge> &charges)
{
    ExecutedOrderTerms terms;
    qint64 frequency = 0;
    {
        Query o(c, QStringLiteral("SELECT CLBZ00, YPLBBH, ZQCYTS, JYCS00, PCID00 FROM BQ_YPYZ00 WHERE YZID00 = :g"));
        o.bind(QStringLiteral("g"), group).exec();
        if (!o.next())
            return;
        terms.longTerm = o.text(QStringLiteral("CLBZ00")).trimmed() != QLatin1String("1");
        terms.herbal = o.text(QStringLiteral("YPLBBH")).trimmed() == QLatin1String("2");
        terms.doses = o.integer(QStringLiteral("ZQCYTS"));
        terms.decocted = o.integer(QStringLiteral("JYCS00"));
        frequency = o.integer(QStringLiteral("PCID00"));
    }
    if (frequency != 0) {
        const QVariant times = selectValue(c, QStringLiteral("SELECT ZQCS00 FROM BM_PC0000 WHERE PCID00 = :p"),
                                           {{QStringLiteral("p"), frequency}});
        if (!times.isNull() && times.toDouble() > 0)
            terms.timesPerCycle = scaled(times.toDouble());
    }
    addCharges(c, stay, group, QStringLiteral("('0', '1')"), terms, records, charges);
}

void addNonDrugExtraFeeCharges(Connection &c, qint64 stay, qint64 line, qint64 days, qint64 batch,
                               QList<ExtraFeeCharge> &charges)
{
    ExecutedOrderTerms terms;
    const QVariant term = selectValue(c, QStringLiteral("SELECT CLBZ00 FROM BQ_YJYZ00 WHERE YZMXID = :l"),
                                      {{QStringLiteral("l"), line}});
    if (!term.isValid())
        return;
    terms.longTerm = term.toString().trimmed() != QLatin1String("1");
    addCharges(c, stay, line, QStringLiteral("('2')"), terms, {{batch, days}}, charges);
}

qint64 waitingExtraFeeCents(Connection &c, qint64 stay)
{
    // Group by group, in the order the execution takes the records; the
    // handling kinds that are fetched, never executed, charge nothing.
    QList<std::pair<qint64, ExecutedRecord>> waiting;
    {
        BindList binds{{QStringLiteral("z"), stay}};
        const QString sql = QStringLiteral("SELECT r.YZID00, r.TQDJH0, r.CS0000 FROM BQ_YZZXJL r "
                                           "JOIN BQ_YPYZ00 z ON z.YZID00 = r.YZID00 "
                                           "WHERE r.ZYID00 = :z AND r.ZT0000 = '0' AND ")
                            + executedKindCondition(QStringLiteral("z.YZCLLB"), &binds)
                            + QStringLiteral(" ORDER BY r.YZID00, r.QSRQ00, r.ID0000");
        Query q(c, sql);
        bindAll(q, binds);
        q.exec();
        while (q.next())
            waiting.append({q.integer(QStringLiteral("YZID00")),
                            {q.integer(QStringLiteral("TQDJH0")), q.integer(QStringLiteral("CS0000"))}});
    }
    qint64 cents = 0;
    for (qsizetype i = 0; i < waiting.size();) {
        const qint64 group = waiting.at(i).first;
        QList<ExecutedRecord> records;
        for (; i < waiting.size() && waiting.at(i).first == group; ++i)
            records.append(waiting.at(i).second);
        QList<ExtraFeeCharge> charges;
        addExtraFeeCharges(c, stay, group, records, charges);
        for (const ExtraFeeCharge &ch : std::as_const(charges))
            cents += amountCents(ch.count, ch.price);
    }
    return cents;
}

} // namespace db
