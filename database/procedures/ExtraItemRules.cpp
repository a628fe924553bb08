#include "database/procedures/ExtraItemRules.h"

#include "database/Query.h"
#include "database/procedures/ExtractionRules.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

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

// The orders' open extra fees of `causes` into `orders` (each order already
// there); in parts, so that no statement binds too many ids.
constexpr qsizetype kIdsPerStatement = 400;

QList<qint64> distinctIds(const QList<qint64> &ids)
{
    QList<qint64> out;
    QSet<qint64> seen;
    for (qint64 id : ids)
        if (!seen.contains(id)) {
            seen.insert(id);
            out << id;
        }
    return out;
}

void readFees(Connection &c, const QString &causes, ExtraFeeOrders &orders)
{
    const QList<qint64> all = orders.keys();
    for (qsizetype from = 0; from < all.size(); from += kIdsPerStatement) {
        const QList<qint64> ids = all.mid(from, kIdsPerStatement);
        Query fees(c, QStringLiteral("SELECT f.YZID00, f.CSLY00, f.SFXMID, f.SFJE00, f.CS0000, f.ZCS000, s.XMMC00, "
                                     "s.DW0000 FROM BQ_FJZXXM f LEFT JOIN BM_YYSFXM s ON s.SFXMID = f.SFXMID "
                                     "WHERE f.YZID00 IN (%1) AND f.TZRQ00 IS NULL AND f.CSLY00 IN %2 ORDER BY f.ID0000")
                          .arg(idListPlaceholders(QStringLiteral("G"), int(ids.size())), causes));
        bindIdList(fees, QStringLiteral("G"), ids);
        fees.exec();
        while (fees.next()) {
            ExtraFeeOrder::Fee f;
            f.item = fees.integer(QStringLiteral("SFXMID"));
            f.name = fees.text(QStringLiteral("XMMC00"));
            f.unit = fees.text(QStringLiteral("DW0000"));
            f.price = scaled(fees.number(QStringLiteral("SFJE00")));
            f.cause = fees.text(QStringLiteral("CSLY00"));
            f.perTime = scaled(fees.number(QStringLiteral("CS0000")));
            f.perCycle = scaled(fees.number(QStringLiteral("ZCS000")));
            orders[fees.integer(QStringLiteral("YZID00"))].fees.append(f);
        }
    }
}

// The order `group` as the charging reads it when no run has read it.
std::optional<ExtraFeeOrder> readDrugOrder(Connection &c, qint64 group)
{
    ExtraFeeOrders one = readDrugExtraFeeOrders(c, {group});
    if (!one.contains(group))
        return std::nullopt;
    return one.value(group);
}

// Whether a fee charged once per order stands is read at the charge, after
// the run has locked the order, so that two runs never both charge it.
void addCharges(Connection &c, qint64 stay, qint64 group, const ExtraFeeOrder &order,
                const QList<ExecutedRecord> &records, QList<ExtraFeeCharge> &charges)
{
    ExecutedOrderTerms terms = order.terms;
    for (const ExtraFeeOrder::Fee &fee : order.fees) {
        ExtraFeeCharge charge;
        charge.group = group;
        charge.item = fee.item;
        charge.name = fee.name;
        charge.unit = fee.unit;
        charge.price = fee.price;
        for (const ExecutedRecord &r : records) {
            terms.administrations = r.administrations;
            const ExecutedFeeCount n = executedFeeCount(fee.cause, fee.perTime, fee.perCycle, terms);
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

ExtraFeeOrders readDrugExtraFeeOrders(Connection &c, const QList<qint64> &groups)
{
    ExtraFeeOrders orders;
    const QList<qint64> all = distinctIds(groups);
    for (qsizetype from = 0; from < all.size(); from += kIdsPerStatement) {
        const QList<qint64> ids = all.mid(from, kIdsPerStatement);
        Query o(c, QStringLiteral("SELECT z.YZID00, z.CLBZ00, z.YPLBBH, z.ZQCYTS, z.JYCS00, z.PCID00, p.ZQCS00 "
                                  "FROM BQ_YPYZ00 z LEFT JOIN BM_PC0000 p ON p.PCID00 = z.PCID00 WHERE z.YZID00 IN (%1)")
                       .arg(idListPlaceholders(QStringLiteral("G"), int(ids.size()))));
        bindIdList(o, QStringLiteral("G"), ids);
        o.exec();
        while (o.next()) {
            ExtraFeeOrder order;
            ExecutedOrderTerms &terms = order.terms;
            terms.longTerm = o.text(QStringLiteral("CLBZ00")).trimmed() != QLatin1String("1");
            terms.herbal = o.text(QStringLiteral("YPLBBH")).trimmed() == QLatin1String("2");
            terms.doses = o.integer(QStringLiteral("ZQCYTS"));
            terms.decocted = o.integer(QStringLiteral("JYCS00"));
            const QVariant times = o.value(QStringLiteral("ZQCS00"));
            if (o.integer(QStringLiteral("PCID00")) != 0 && !times.isNull() && times.toDouble() > 0)
                terms.timesPerCycle = scaled(times.toDouble());
            orders.insert(o.integer(QStringLiteral("YZID00")), order);
        }
    }
    readFees(c, QStringLiteral("('0', '1')"), orders);
    return orders;
}

ExtraFeeOrders readNonDrugExtraFeeOrders(Connection &c, const QList<qint64> &lines)
{
    ExtraFeeOrders orders;
    const QList<qint64> all = distinctIds(lines);
    for (qsizetype from = 0; from < all.size(); from += kIdsPerStatement) {
        const QList<qint64> ids = all.mid(from, kIdsPerStatement);
        Query o(c, QStringLiteral("SELECT YZMXID, CLBZ00 FROM BQ_YJYZ00 WHERE YZMXID IN (%1)")
                       .arg(idListPlaceholders(QStringLiteral("L"), int(ids.size()))));
        bindIdList(o, QStringLiteral("L"), ids);
        o.exec();
        while (o.next()) {
            ExtraFeeOrder order;
            order.terms.longTerm = o.text(QStringLiteral("CLBZ00")).trimmed() != QLatin1String("1");
            orders.insert(o.integer(QStringLiteral("YZMXID")), order);
        }
    }
    readFees(c, QStringLiteral("('2')"), orders);
    return orders;
}

void addExtraFeeCharges(Connection &c, qint64 stay, qint64 group, const QList<ExecutedRecord> &records,
                        QList<ExtraFeeCharge> &charges, const ExtraFeeOrders *orders)
{
    if (orders) {
        const auto it = orders->constFind(group);
        if (it != orders->cend())
            addCharges(c, stay, group, *it, records, charges);
        return;
    }
    if (const std::optional<ExtraFeeOrder> order = readDrugOrder(c, group))
        addCharges(c, stay, group, *order, records, charges);
}

void addNonDrugExtraFeeCharges(Connection &c, qint64 stay, qint64 line, qint64 days, qint64 batch,
                               QList<ExtraFeeCharge> &charges, const ExtraFeeOrders *orders)
{
    ExtraFeeOrders own;
    if (!orders) {
        own = readNonDrugExtraFeeOrders(c, {line});
        orders = &own;
    }
    const auto it = orders->constFind(line);
    if (it != orders->cend())
        addCharges(c, stay, line, *it, {{batch, days}}, charges);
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
    QList<qint64> groups;
    for (const auto &w : std::as_const(waiting))
        groups << w.first;
    const ExtraFeeOrders orders = readDrugExtraFeeOrders(c, groups);
    qint64 cents = 0;
    for (qsizetype i = 0; i < waiting.size();) {
        const qint64 group = waiting.at(i).first;
        QList<ExecutedRecord> records;
        for (; i < waiting.size() && waiting.at(i).first == group; ++i)
            records.append(waiting.at(i).second);
        QList<ExtraFeeCharge> charges;
        addExtraFeeCharges(c, stay, group, records, charges, &orders);
        for (const ExtraFeeCharge &ch : std::as_const(charges))
            cents += amountCents(ch.count, ch.price);
    }
    return cents;
}

} // namespace db
