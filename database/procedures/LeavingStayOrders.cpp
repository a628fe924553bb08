/*
 * Turns a stay's open drug or non-drug orders into one text per order, and refuses a leaving while
 * any remain. OpenOrdersOfStay reads one row per order line, sorted by order, and folds
 * consecutive rows of the same order into one text; RefuseWhileOrdersOpen checks drug orders
 * before non-drug ones and words the refusal with namesText.
 */
#include "database/procedures/LeavingStayOrders.h"

#include "database/Query.h"

namespace db {

namespace {

// At most this many orders are named; the rest are counted.
constexpr int kNamed = 5;

QString namesText(const QStringList &orders)
{
    QStringList shown = orders.mid(0, kNamed);
    QString text = shown.join(QStringLiteral("、"));
    // The count is of all orders, not of those left out: seven orders show the first five joined
    // by "、" followed by "等7条".
    if (orders.size() > kNamed)
        text += QStringLiteral("等%1条").arg(orders.size());
    return text;
}

} // namespace

QStringList OpenOrdersOfStay(Connection &c, qint64 stay, bool drugOrders)
{
    const QString open = QStringLiteral("(o.YZZT00 IN ('0', '1', '5') OR (o.YZZT00 = '2' AND o.CLBZ00 = '0'))");
    Query q(c, drugOrders ? QStringLiteral("SELECT o.YZID00 AS ID, m.YPMC00 AS MC FROM BQ_YPYZ00 o "
                                           "LEFT JOIN BQ_YPYZMX m ON m.YZID00 = o.YZID00 WHERE o.ZYID00 = :z AND ")
                                + open + QStringLiteral(" ORDER BY o.YZID00, m.YZMXID")
                          : QStringLiteral("SELECT o.YZMXID AS ID, o.ZLXMJC AS MC FROM BQ_YJYZ00 o "
                                           "WHERE o.ZYID00 = :z AND ")
                                + open + QStringLiteral(" ORDER BY o.YZMXID"));
    q.bind(QStringLiteral("z"), stay).exec();
    QList<std::pair<qint64, QStringList>> orders; // order, names of its lines
    while (q.next()) {
        const qint64 id = q.integer(QStringLiteral("ID"));
        const QString name = q.text(QStringLiteral("MC")).trimmed();
        // Relies on the ORDER BY keeping an order's rows together; a drug order without lines
        // still gets an entry, its name empty, and shows as "医嘱<id>".
        if (orders.isEmpty() || orders.last().first != id)
            orders.append(std::pair<qint64, QStringList>(id, QStringList()));
        if (!name.isEmpty())
            orders.last().second << name;
    }
    QStringList texts;
    for (const auto &[id, names] : std::as_const(orders))
        texts << (names.isEmpty() ? QStringLiteral("医嘱%1").arg(id) : names.join(QLatin1Char('+')));
    return texts;
}

void RefuseWhileOrdersOpen(const ProcCall &call, qint64 stay, const QString &what)
{
    // Drug orders come first, so when both kinds are open the refusal names the drug orders.
    for (const bool drugs : {true, false}) {
        const QStringList orders = OpenOrdersOfStay(call.conn, stay, drugs);
        if (orders.isEmpty())
            continue;
        call.refuse(QStringLiteral("病人还有未停止的%1（%2），不能%3！")
                        .arg(drugs ? QStringLiteral("药品医嘱") : QStringLiteral("非药医嘱"), namesText(orders), what));
    }
}

} // namespace db
