/*
 * Turns already sorted fee sum rows into two-level trees by grouping consecutive rows that share a
 * key. A group starts wherever the key differs from the previous row's, so unsorted input gives
 * repeated groups for the same key.
 */
#include "queries/FeeTreeRules.h"

#include "queries/QueryScreenKit.h"

namespace ward {

namespace {

QString withAmount(const QString &text, qint64 amount)
{
    return text + QLatin1Char('(') + ScaledText(amount) + QStringLiteral("元)");
}

} // namespace

QList<FeeTreeNode> BuildItemDayTree(const QList<FeeSumRow> &rows)
{
    QList<FeeTreeNode> items;
    qint64 running = 0;
    QString previous;
    bool first = true;
    for (const FeeSumRow &r : rows) {
        // Opens a new item node each time FPXMID changes from the previous row, and the running
        // sum restarts with it. The node keeps the FPXMID and CZRQ00 of the row that opened it.
        if (first || r.FPXMID != previous) {
            items.append(FeeTreeNode{QString(), TFPTree{r.FPXMID, r.CZRQ00}, {}});
            running = 0;
        }
        first = false;
        previous = r.FPXMID;
        FeeTreeNode &item = items.last();
        item.children.append(FeeTreeNode{withAmount(r.CZRQ00, r.HJJE00), TFPTree{r.FPXMID, r.CZRQ00}, {}});
        running += r.HJJE00;
        // Rewritten on each row, so it ends with the group's total: children of 125000 and 250000
        // give the item 375000.
        item.text = withAmount(r.XMMC00, running);
    }
    return items;
}

QList<FeeTreeNode> BuildDayItemTree(const QList<FeeSumRow> &rows)
{
    QList<FeeTreeNode> days;
    qint64 running = 0;
    QString previous;
    bool first = true;
    for (const FeeSumRow &r : rows) {
        // The same grouping, keyed by day. The day node's data comes from the item of the day's
        // first row.
        if (first || r.CZRQ00 != previous) {
            days.append(FeeTreeNode{QString(), TFPTree{r.FPXMID, r.CZRQ00}, {}});
            running = 0;
        }
        first = false;
        previous = r.CZRQ00;
        FeeTreeNode &day = days.last();
        day.children.append(FeeTreeNode{withAmount(r.XMMC00, r.HJJE00), TFPTree{r.FPXMID, r.CZRQ00}, {}});
        running += r.HJJE00;
        day.text = withAmount(r.CZRQ00, running);
    }
    return days;
}

} // namespace ward
