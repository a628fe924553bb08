/*
 * Parameterised UPDATE statements that stop the orders and charge items of one stay and abandon
 * its waiting executions. Two private builders carry the shared part. stopOrders sets state '3'
 * with the stop date, time and user on an order table, and stopItems sets the stop stamp on
 * BQ_JZXM00 rows that still have no stop date. Each public function adds only its WHERE condition
 * and binds. Every stop reads the server's clock for its own statement, and each function returns
 * the affected row count.
 */
#include "patients/DischargeStops.h"

#include "database/Query.h"

#include <QDateTime>

namespace ward {

namespace {

QString ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }

// Stop date, time and user of a statement, from the server's clock.
struct StopStamp {
    QString date, time;
};
// The server's clock is read once per statement, so the date and time written by one update agree.
StopStamp stamp(db::Connection &c)
{
    const QDateTime now = c.serverNow();
    return {now.toString(QStringLiteral("yyyyMMdd")), now.toString(QStringLiteral("HH:mm:ss"))};
}

int stopOrders(db::Connection &c, const char *table, const QString &condition, qint64 stay, const QVariant &key,
               const QDate &date, const QString &userName)
{
    const StopStamp s = stamp(c);
    // The caller's condition follows the fixed "AND"; TZYS00 takes the row's own KZYS00.
    db::Query q(c, QStringLiteral("UPDATE %1 SET YZZT00 = '3', TZYS00 = KZYS00, TZRQ00 = :d, TZSJ00 = :t, TZRXM0 = :n "
                                  "WHERE ZYID00 = :z AND ")
                           .arg(QLatin1String(table))
                       + condition);
    q.bind(QStringLiteral("d"), s.date).bind(QStringLiteral("t"), s.time).bind(QStringLiteral("n"), userName);
    q.bind(QStringLiteral("z"), stay);
    // :k and :c are bound only when given. The date stops pass an invalid QVariant and the single
    // stops pass an invalid QDate, which matches the conditions that use them.
    if (key.isValid())
        q.bind(QStringLiteral("k"), key);
    if (date.isValid())
        q.bind(QStringLiteral("c"), ymd(date));
    q.exec();
    return q.rowsAffected();
}

// A checked order is covered to the day before it starts, a running one to
// its extracted-to date: "covered to D or later". A new or a paused order
// covers nothing and would stay open on a stay that left the ward: it is
// stopped with them.
const QString kCoveredTo = QStringLiteral("((YZZT00 = '1' AND QYRQ00 > :c) OR (YZZT00 = '2' AND TQRQ00 >= :c) "
                                          "OR YZZT00 IN ('0', '5'))");
// One order the nurse chose on a page of checked and running orders.
const QString kOneOrder = QStringLiteral("YZZT00 IN ('2', '1') AND ");

int stopItems(db::Connection &c, const QString &condition, qint64 stay, const QList<std::pair<QString, QVariant>> &binds,
              const QString &userName)
{
    const StopStamp s = stamp(c);
    // The base text already ends in a condition, so every extra condition must start with " AND";
    // an empty one stops every running item of the stay.
    db::Query q(c, QStringLiteral("UPDATE BQ_JZXM00 SET TZRQ00 = :d, TZSJ00 = :t, TZRXM0 = :n "
                                  "WHERE ZYID00 = :z AND TZRQ00 IS NULL")
                       + condition);
    q.bind(QStringLiteral("d"), s.date).bind(QStringLiteral("t"), s.time).bind(QStringLiteral("n"), userName);
    q.bind(QStringLiteral("z"), stay);
    // Extra binds are applied by name after the fixed ones.
    for (const auto &[name, value] : binds)
        q.bind(name, value);
    q.exec();
    return q.rowsAffected();
}

} // namespace

int StopDrugOrdersToDate(db::Connection &c, qint64 stay, const QDate &date, const QString &userName)
{
    return stopOrders(c, "BQ_YPYZ00", kCoveredTo, stay, QVariant(), date, userName);
}

int StopNonDrugOrdersToDate(db::Connection &c, qint64 stay, const QDate &date, const QString &userName)
{
    return stopOrders(c, "BQ_YJYZ00", kCoveredTo, stay, QVariant(), date, userName);
}

int StopDrugOrder(db::Connection &c, qint64 stay, qint64 orderId, const QString &userName)
{
    // Only a checked or running order matches; a new or paused one leaves 0 rows changed.
    return stopOrders(c, "BQ_YPYZ00", kOneOrder + QStringLiteral("YZID00 = :k"), stay, orderId, QDate(), userName);
}

int StopNonDrugOrder(db::Connection &c, qint64 stay, qint64 lineId, const QString &userName)
{
    // Non-drug orders are stopped by their line id YZMXID, not by YZID00.
    return stopOrders(c, "BQ_YJYZ00", kOneOrder + QStringLiteral("YZMXID = :k"), stay, lineId, QDate(), userName);
}

int StopChargeItemsToDate(db::Connection &c, qint64 stay, const QString &kind, const QDate &date,
                          const QString &userName)
{
    // Posted items stop when they are posted to the cut-off or later; never-posted ones stop only
    // when they start strictly after it.
    return stopItems(c,
                     QStringLiteral(" AND XMLB00 = :k AND ((GZRQ00 IS NOT NULL AND GZRQ00 >= :c) "
                                    "OR (GZRQ00 IS NULL AND QSRQ00 > :c))"),
                     stay, {{QStringLiteral("k"), kind}, {QStringLiteral("c"), ymd(date)}}, userName);
}

int StopAllChargeItems(db::Connection &c, qint64 stay, const QString &userName)
{
    return stopItems(c, QString(), stay, {}, userName);
}

int StopChargeItem(db::Connection &c, qint64 stay, qint64 itemId, const QString &userName)
{
    return stopItems(c, QStringLiteral(" AND ID0000 = :k"), stay, {{QStringLiteral("k"), itemId}}, userName);
}

int AbandonExecutions(db::Connection &c, qint64 stay)
{
    // Only waiting rows ('0') are touched, so a repeated call changes 0 rows.
    return db::execSql(c, QStringLiteral("UPDATE BQ_YZZXJL SET ZT0000 = '2' WHERE ZYID00 = :z AND ZT0000 = '0'"),
                       {{QStringLiteral("z"), stay}});
}

int AbandonExecution(db::Connection &c, qint64 stay, qint64 orderId, const QString &endDate)
{
    // endDate is compared as given, so it must match the text stored in JSRQ00 exactly.
    return db::execSql(c,
                       QStringLiteral("UPDATE BQ_YZZXJL SET ZT0000 = '2' WHERE ZYID00 = :z AND ZT0000 = '0' "
                                      "AND YZID00 = :o AND JSRQ00 = :e"),
                       {{QStringLiteral("z"), stay}, {QStringLiteral("o"), orderId}, {QStringLiteral("e"), endDate}});
}

} // namespace ward
