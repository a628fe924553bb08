/*
 * Tests the banded report builder and the grid page printer. feeReport lays out a 1000 by 1000
 * page with no margins, in which every band is 100 high: a page header, a header and a footer for
 * each bed group, one detail band per fee row, a closing summary, and a 100 high page footer with
 * page counters. Each test calls build with a row count and compares each page's texts in order.
 * The grid test prints a 60-row table view that has a hidden column. It checks that every page
 * repeats the title, the visible header and the counters.
 */
#include "components/BandedReport.h"
#include "components/GridPagePrint.h"

#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

using namespace ward;

namespace {

// Seven fee rows of two beds: 01 has five, 02 has two.
const struct {
    const char *bed;
    // Bed 01 sums to 150 and bed 02 to 11, so the report total is 161.
    int amount;
} kRows[] = {{"01", 10}, {"01", 20}, {"01", 30}, {"01", 40}, {"01", 50}, {"02", 5}, {"02", 6}};

BandedReport feeReport()
{
    BandedReport r;
    r.setup = PageSetup{1000, 1000, PageSetup::Portrait};
    r.margins = QMargins(0, 0, 0, 0);
    r.pageHeader = {100, [](Page &p, const QRect &b) { p.addText(b, QStringLiteral("费用日清单")); }};
    // Each row index goes straight into kRows, so build must never get more than seven rows;
    // consecutive rows with equal keys form one group.
    r.groupKey = [](int row) { return QString::fromUtf8(kRows[row].bed); };
    r.groupHeader = {100, [](Page &p, const QRect &b, int row) {
                         p.addText(b, QStringLiteral("床号 ") + QString::fromUtf8(kRows[row].bed));
                     }};
    r.detail = {100, [](Page &p, const QRect &b, int row) { p.addText(b, QString::number(kRows[row].amount)); }};
    // first and last are inclusive row indexes of one group. For bed 01, rows 0 to 4 give
    // 10+20+30+40+50 = 150.
    r.groupFooter = {100, [](Page &p, const QRect &b, int first, int last) {
                         int sum = 0;
                         for (int i = first; i <= last; ++i)
                             sum += kRows[i].amount;
                         p.addText(b, QStringLiteral("小计 %1").arg(sum));
                     }};
    // With build(0) the loop never runs and the total prints as 0, which the empty-report check
    // relies on.
    r.summary = {100, [](Page &p, const QRect &b, int first, int last) {
                     int sum = 0;
                     for (int i = first; i <= last; ++i)
                         sum += kRows[i].amount;
                     p.addText(b, QStringLiteral("合计 %1").arg(sum));
                 }};
    r.pageFooterHeight = 100;
    // The &[Page] and &[Pages] markers are replaced on each page with its number and the page
    // count.
    r.pageFooterText = QStringLiteral("第&[Page]页 共&[Pages]页");
    return r;
}

} // namespace

TEST(BandedReport, GroupsRepeatTheirHeaderAndCloseWithTheirSums)
{
    // 1000 high, footer 100: 900 for the header (100) and 8 bands of 100.
    const PageDocument doc = feeReport().build(7);
    // Trace: 900 usable less the page header leaves 800. Bed 01 takes 700 (group header, five
    // details, footer), so 100 remains. Bed 02's header, two details and footer, plus the summary,
    // need 500, so it moves to page 2.
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.texts(0), QStringList({"费用日清单", "床号 01", "10", "20", "30", "40", "50", "小计 150",
                                         "第1页 共2页"}));
    // Bed 02 does not fit under bed 01's footer: it opens page 2 with the report totals.
    EXPECT_EQ(doc.texts(1), QStringList({"费用日清单", "床号 02", "5", "6", "小计 11", "合计 161", "第2页 共2页"}));
    // The page footer sits at 1000 minus its 100 height, not right after the last band.
    EXPECT_EQ(doc.page(0).findText(QStringLiteral("第1页 共2页"))->rect.top(), 900);
}

TEST(BandedReport, AGroupThatRunsOverRepeatsItsHeader)
{
    BandedReport r = feeReport();
    // 600 less footer and page header leaves 400: the group header plus three details, so 40
    // starts page 2 under a repeated group header.
    r.setup = PageSetup{1000, 600, PageSetup::Portrait}; // header + 4 bands per page
    const PageDocument doc = r.build(7);
    ASSERT_GE(doc.pageCount(), 2);
    EXPECT_EQ(doc.texts(0), QStringList({"费用日清单", "床号 01", "10", "20", "30", QStringLiteral("第1页 共%1页")
                                                                                  .arg(doc.pageCount())}));
    EXPECT_EQ(doc.texts(1).mid(0, 3), QStringList({"费用日清单", "床号 01", "40"}));
    // An empty report still prints its headers and totals.
    const PageDocument empty = feeReport().build(0);
    ASSERT_EQ(empty.pageCount(), 1);
    EXPECT_TRUE(empty.page(0).hasText(QStringLiteral("合计 0")));
    // The arguments are the page number and the page count, which replace the two markers.
    EXPECT_EQ(expandPageCounters(QStringLiteral("第&[Page]页/&[Pages]"), 3, 12), QStringLiteral("第3页/12"));
}

TEST(GridPagePrint, VisibleColumnsOnEveryPageWithTitleAndCounters)
{
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("床号"), QStringLiteral("备注"), QStringLiteral("姓名")});
    // Bed numbers are zero-padded to two digits; column 1 is hidden below and must never print.
    for (int r = 0; r < 60; ++r)
        model.appendRow({new QStandardItem(QStringLiteral("%1").arg(r + 1, 2, 10, QLatin1Char('0'))),
                         new QStandardItem(QStringLiteral("隐藏")), new QStandardItem(QStringLiteral("病人%1").arg(r))});
    QTableView grid;
    grid.setModel(&model);
    grid.setColumnHidden(1, true);
    GridPrintOptions o;
    o.title = QStringLiteral("病人一览");
    o.headerLines = {QStringLiteral("病区：内一")};
    const PageDocument doc = buildGridPrint(&grid, o);
    ASSERT_GE(doc.pageCount(), 2);
    for (int i = 0; i < doc.pageCount(); ++i) {
        const QStringList texts = doc.texts(i);
        EXPECT_TRUE(texts.contains(QStringLiteral("病人一览"))) << i;
        EXPECT_TRUE(texts.contains(QStringLiteral("床号"))) << i;
        EXPECT_FALSE(texts.contains(QStringLiteral("备注"))) << i;
        EXPECT_FALSE(texts.contains(QStringLiteral("隐藏"))) << i;
        EXPECT_TRUE(texts.contains(QStringLiteral("第%1页 共%2页").arg(i + 1).arg(doc.pageCount()))) << i;
    }
    int rows = 0;
    // Cells that start with the same prefix as the title are counted, but the title itself is not;
    // 60 means each row printed exactly once across pages.
    for (int i = 0; i < doc.pageCount(); ++i)
        for (const QString &t : doc.texts(i))
            rows += t.startsWith(QStringLiteral("病人")) && t != QStringLiteral("病人一览");
    EXPECT_EQ(rows, 60);
    QTableView empty;
    // A view with no model yields a document with no pages.
    EXPECT_TRUE(buildGridPrint(&empty, o).isEmpty());
}
