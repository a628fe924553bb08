#pragma once
// The two fee trees of the patient fee detail query: by invoice item and
// then by day ("收费明细"), and by day and then by invoice item ("帐目信息").
// Each node below the root carries the invoice item and the day of the row
// that made it; a parent shows the running sum of its children.
#include <QList>
#include <QString>

namespace ward {

// What a tree node stands for: its invoice item and booking day.
struct TFPTree {
    QString FPXMID;
    QString CZRQ00;
};

// One row of the fee sums per invoice item and day, the amount in
// ten-thousandths (exact).
struct FeeSumRow {
    QString XMMC00; // invoice item name
    QString FPXMID;
    qint64 HJJE00 = 0;
    QString CZRQ00;
};

struct FeeTreeNode {
    QString text;
    TFPTree data;
    QList<FeeTreeNode> children;
};

// Rows ordered by invoice item: an item node per run of one FPXMID, a day
// node per row under it ("20261201(12.5元)"); the item node reads
// "西药费(37.5元)" with the sum of its days.
QList<FeeTreeNode> BuildItemDayTree(const QList<FeeSumRow> &rows);
// Rows ordered by day and item: a day node per run of one CZRQ00, an item
// node per row under it; the day node reads "20261201(37.5元)".
QList<FeeTreeNode> BuildDayItemTree(const QList<FeeSumRow> &rows);

} // namespace ward
