/*
 * Tests that turn a QTableView over a QStandardItemModel into paged print documents and report
 * bands, then check the texts and boxes laid out on each page. The fixture's fill rebuilds a
 * four-column model with the third column hidden and fixed pixel widths. build passes that grid to
 * buildGridListing with a fixed date. The two helpers read a Page back by geometry: the texts
 * under one title box, and the box holding a text's centre. Other tests drive PrintGridEh under a
 * DialogRecorder to see whether a message box or a preview dialog appears, and check the column
 * shares of PrintDBGridEhOnReport and PrintDBGridOnReport.
 */
#include "components/GridListing.h"
#include "components/TWardGrid.h"
#include "support/DialogRecorder.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

using namespace ward;

namespace {

// A fixed date keeps the printed date text predictable; kDateText is the exact line the last page
// must carry.
const QDate kDate(2024, 5, 6);
const QString kDateText = QStringLiteral("制表日期: 2024.05.06");
// Listings keep 10 mm clear round the page.
constexpr int kMargin = 100;

// A grid of patients: number, name, a hidden remark between, and an amount.
class ListingGrid : public testing::Test {
protected:
    // Clears the model first, so one fixture can be refilled in a loop or refilled after being
    // emptied. Row r holds the number r + 1 and the amount 12.5 + r as numeric display data, with
    // names and hidden remarks as strings. For r = 1 that is 2, 病人2, 隐藏2 and 13.5.
    void fill(int rows)
    {
        model.clear();
        model.setColumnCount(4);
        model.setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("备注"),
                                         QStringLiteral("金额")});
        for (int r = 0; r < rows; ++r) {
            QList<QStandardItem *> row;
            auto *id = new QStandardItem;
            // Stored as a number rather than text, so the listing treats the column as numeric and
            // right-aligns it.
            id->setData(r + 1, Qt::DisplayRole);
            row << id << new QStandardItem(QStringLiteral("病人%1").arg(r + 1))
                << new QStandardItem(QStringLiteral("隐藏%1").arg(r + 1));
            auto *amount = new QStandardItem;
            amount->setData(12.5 + r, Qt::DisplayRole);
            row << amount;
            model.appendRow(row);
        }
        // Widths and hiding are applied after the model is attached, because the header's sections
        // exist only for the model's columns.
        grid.setModel(&model);
        grid.setColumnWidth(0, 80);
        grid.setColumnWidth(1, 200);
        grid.setColumnWidth(2, 300);
        grid.setColumnWidth(3, 120);
        // The hidden column is the widest one (300), so tests can show that it is left out of all
        // widths: the visible total is 80 + 200 + 120 = 400.
        grid.setColumnHidden(2, true);
    }

    PageDocument build(const QString &footer = QStringLiteral("合计: 3 人"))
    {
        return buildGridListing(&grid, QStringLiteral("医院诊疗项目"), QStringLiteral("病区: 内科"), footer, kDate);
    }

    // The detail rows of a page: the texts of the first shown column, by
    // position from the top.
    static QStringList firstColumnTexts(const Page &page, const QRect &titleBox)
    {
        // Keeps only texts lying wholly below the title box and within its left and right edges,
        // so passing another column's title box yields that column instead. Sorting by top makes
        // the result independent of the order in which the page stores its items.
        QList<PageText> cells;
        for (const PageText &t : page.textItems()) {
            if (t.rect.top() > titleBox.bottom() && t.rect.left() >= titleBox.left()
                && t.rect.right() <= titleBox.right())
                cells.append(t);
        }
        std::sort(cells.begin(), cells.end(),
                  [](const PageText &a, const PageText &b) { return a.rect.top() < b.rect.top(); });
        QStringList out;
        for (const PageText &t : cells)
            out.append(t.text);
        return out;
    }

    // The box a text sits in; an invalid rect when none.
    static QRect boxAround(const Page &page, const PageText &t)
    {
        // Returns the first box, in page order, whose rect holds the text's centre point.
        for (const PageBox &b : page.boxItems())
            if (b.rect.contains(t.rect.center()))
                return b.rect;
        return QRect();
    }

    QStandardItemModel model;
    QTableView grid;
};

} // namespace

TEST_F(ListingGrid, SmallListingShowsTheVisibleColumnsOneFramedRowPerRecord)
{
    fill(3);
    const PageDocument doc = build();
    // Three records fit on one page.
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.setup().orientation, PageSetup::Portrait);
    // Page units are tenths of a millimetre (the 10 mm margin is 100), so 2100 is a 210 mm wide
    // sheet.
    EXPECT_EQ(doc.setup().paperWidth, 2100);
    const Page &page = doc.page(0);

    for (const QString &s : {QStringLiteral("医院诊疗项目"), QStringLiteral("病区: 内科"), QStringLiteral("第 1 页"),
                             QStringLiteral("合计: 3 人"), kDateText})
        EXPECT_TRUE(page.hasText(s)) << s.toStdString();
    // The hidden column: neither its title nor its values.
    EXPECT_FALSE(page.hasText(QStringLiteral("备注")));
    EXPECT_FALSE(page.hasText(QStringLiteral("隐藏1")));

    // Titles framed side by side in the shown order, the column after the
    // hidden one included.
    QList<QRect> titleBoxes;
    for (const QString &title : {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("金额")}) {
        const PageText *t = page.findText(title);
        ASSERT_NE(t, nullptr) << title.toStdString();
        const QRect box = boxAround(page, *t);
        ASSERT_TRUE(box.isValid()) << title.toStdString();
        titleBoxes.append(box);
    }
    // QRect::right() is left + width - 1, so right() + 1 equal to the next left means the frames
    // touch with no gap and no overlap.
    EXPECT_EQ(titleBoxes[1].left(), titleBoxes[0].right() + 1);
    EXPECT_EQ(titleBoxes[2].left(), titleBoxes[1].right() + 1);
    // Widths follow the grid's: 80, 200 and 120 pixels.
    EXPECT_NEAR(double(titleBoxes[1].width()) / titleBoxes[0].width(), 200.0 / 80, 0.05);
    EXPECT_NEAR(double(titleBoxes[2].width()) / titleBoxes[0].width(), 120.0 / 80, 0.05);

    // 3 title boxes and 3 framed cells per record.
    EXPECT_EQ(page.boxItems().size(), 3 + 3 * 3);
    // Numbers come out as "1", "2", "3", the display text of the integers set in fill.
    EXPECT_EQ(firstColumnTexts(page, titleBoxes[0]), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(firstColumnTexts(page, titleBoxes[1]),
              (QStringList{QStringLiteral("病人1"), QStringLiteral("病人2"), QStringLiteral("病人3")}));

    // Each cell in its own frame below the titles; numbers right, texts left.
    const PageText *amount = page.findText(QStringLiteral("12.5"));
    ASSERT_NE(amount, nullptr);
    EXPECT_TRUE(amount->alignment & Qt::AlignRight);
    // A cell frame starts at its title's left edge, so records line up under their titles.
    EXPECT_EQ(boxAround(page, *amount).left(), titleBoxes[2].left());
    const PageText *name = page.findText(QStringLiteral("病人2"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->alignment & Qt::AlignLeft);

    // The print date ends at the right edge of the last column.
    const PageText *date = page.findText(kDateText);
    ASSERT_NE(date, nullptr);
    EXPECT_TRUE(date->alignment & Qt::AlignRight);
    // The date is aligned to the listing's right edge, the last shown column, not to the page
    // margin.
    EXPECT_EQ(date->rect.right(), titleBoxes[2].right());
    // The date sits below the frame of the last record, whose number text is "3".
    EXPECT_GT(date->rect.top(), boxAround(page, *page.findText(QStringLiteral("3"))).bottom());
}

TEST_F(ListingGrid, LongListingsBreakIntoPagesWithHeadersOnEachAndTheFooterOnTheLast)
{
    fill(120);
    const PageDocument doc = build();
    ASSERT_GE(doc.pageCount(), 3);
    // Nothing framed may reach into the bottom 10 mm margin.
    const int bottom = doc.setup().pageHeight() - kMargin;
    QStringList numbers;
    for (int i = 0; i < doc.pageCount(); ++i) {
        const Page &page = doc.page(i);
        EXPECT_TRUE(page.hasText(QStringLiteral("第 %1 页").arg(i + 1)));
        EXPECT_TRUE(page.hasText(QStringLiteral("医院诊疗项目")));
        EXPECT_TRUE(page.hasText(QStringLiteral("编号")));
        EXPECT_TRUE(page.hasText(QStringLiteral("金额")));
        const bool last = i == doc.pageCount() - 1;
        // The date and the footer appear on the last page only; every page repeats the title line,
        // the column titles and its own page number.
        EXPECT_EQ(page.hasText(kDateText), last) << "page " << i + 1;
        EXPECT_EQ(page.hasText(QStringLiteral("合计: 3 人")), last) << "page " << i + 1;
        for (const PageBox &b : page.boxItems())
            EXPECT_LE(b.rect.bottom(), bottom) << "page " << i + 1;
        const PageText *title = page.findText(QStringLiteral("编号"));
        // The number column of each page is appended in page order, so a record lost or repeated
        // at a page break shows up in the comparison below.
        numbers += firstColumnTexts(page, boxAround(page, *title));
    }
    EXPECT_TRUE(doc.page(1).hasText(QStringLiteral("第 2 页")));
    // Every record once, in order.
    QStringList expected;
    for (int r = 1; r <= 120; ++r)
        expected.append(QString::number(r));
    EXPECT_EQ(numbers, expected);
}

TEST_F(ListingGrid, FooterNeverRunsOffThePage)
{
    // Around the number of rows that fills a page exactly, the footer either
    // fits under the rows or opens a page of its own.
    for (int rows = 35; rows <= 50; ++rows) {
        // fill clears the model, so each row count starts from a fresh grid.
        fill(rows);
        const PageDocument doc = build();
        const Page &last = doc.lastPage();
        const PageText *date = last.findText(kDateText);
        ASSERT_NE(date, nullptr) << rows;
        EXPECT_LE(date->rect.bottom(), doc.setup().pageHeight() - kMargin) << rows;
        // Exactly one page carries the date, so the footer is never split or repeated when it
        // moves to a page of its own.
        EXPECT_EQ(doc.pagesWithText(kDateText).size(), 1) << rows;
        int printed = 0;
        for (const Page &p : doc.pages())
            printed += int(p.boxItems().size()) / 3 - 1;
        EXPECT_EQ(printed, rows);
    }
}

TEST_F(ListingGrid, ColumnsFollowTheGridsShownOrderAndHiddenRowsAreSkipped)
{
    fill(3);
    // Only the visual order changes; the amount column keeps model column 3, so the listing must
    // follow the header's visual order.
    grid.horizontalHeader()->moveSection(3, 0); // 金额 first
    grid.setRowHidden(1, true);                 // filtered out
    const PageDocument doc = build();
    const Page &page = doc.page(0);
    const PageText *amount = page.findText(QStringLiteral("金额"));
    const PageText *number = page.findText(QStringLiteral("编号"));
    ASSERT_TRUE(amount && number);
    EXPECT_LT(amount->rect.left(), number->rect.left());
    EXPECT_FALSE(page.hasText(QStringLiteral("病人2")));
    EXPECT_TRUE(page.hasText(QStringLiteral("病人3")));
    // Two shown records: the hidden row adds no frames.
    EXPECT_EQ(page.boxItems().size(), 3 + 2 * 3);
}

TEST_F(ListingGrid, EmptyGridPrintsNothing)
{
    fill(0);
    // No records gives an empty document.
    EXPECT_TRUE(build().isEmpty());
    // The recorder captures any dialog or message box; an empty grid fails without showing either.
    testsupport::DialogRecorder rec;
    EXPECT_FALSE(PrintGridEh(&grid, QStringLiteral("医院诊疗项目"), QString(), QString()));
    EXPECT_TRUE(rec.dialogs.empty());
    EXPECT_TRUE(rec.boxes.empty());

    // A grid without a visible column prints nothing either.
    fill(3);
    // Every column hidden while rows remain also gives an empty document.
    for (int c = 0; c < 4; ++c)
        grid.setColumnHidden(c, true);
    EXPECT_TRUE(build().isEmpty());
}

TEST_F(ListingGrid, TooWideIsRefusedAt821PixelsAnd820ArePrinted)
{
    fill(3);
    // 80 + 200 + 120 visible; the hidden 300 do not count.
    grid.setColumnWidth(1, 200 + 421);
    // 80 + 621 + 120 = 821, with the hidden column's 300 left out.
    ASSERT_EQ(gridListingWidth(&grid), 821);
    {
        testsupport::DialogRecorder rec;
        // Too wide: PrintGridEh returns false after one message box and opens no preview.
        EXPECT_FALSE(PrintGridEh(&grid, QStringLiteral("医院诊疗项目"), QString(), QString()));
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].text, kGridListingTooWide);
        // Pins the wording of kGridListingTooWide itself.
        EXPECT_EQ(rec.boxes[0].text, QStringLiteral("您选择的字段太多,无法正常打印,请用[选项]按钮!"));
        EXPECT_TRUE(rec.dialogs.empty());
    }
    grid.setColumnWidth(1, 200 + 420);
    {
        testsupport::DialogRecorder rec;
        // At 820 the listing is accepted and a preview dialog named PageDocumentPreview opens,
        // with no message box.
        EXPECT_TRUE(PrintGridEh(&grid, QStringLiteral("医院诊疗项目"), QString(), QString()));
        EXPECT_TRUE(rec.boxes.empty());
        ASSERT_EQ(rec.dialogs.size(), 1u);
        EXPECT_EQ(rec.dialogs[0].objectName, QStringLiteral("PageDocumentPreview"));
    }
    // The widest listing still lies inside the paper.
    const PageDocument doc = build();
    // At the largest accepted width the frames still keep 100 units (10 mm) clear on the left and
    // right.
    for (const PageBox &b : doc.page(0).boxItems()) {
        EXPECT_GE(b.rect.left(), kMargin);
        EXPECT_LE(b.rect.right(), doc.setup().pageWidth() - kMargin);
    }
}

TEST_F(ListingGrid, ReportBandsScaleTheVisibleColumnsToTheBand)
{
    fill(2);
    // A band 1000 units wide for a 400-pixel grid: 80/400 × 1000 = 200, 200/400 × 1000 = 500 and
    // 120/400 × 1000 = 300, each plus one. The lefts 0, 200 and 700 add up the shares without the
    // extra one.
    const GridReportBands bands = PrintDBGridEhOnReport(&grid, 1000, QStringLiteral("住院医保病人结算统计表"));
    ASSERT_EQ(bands.columns.size(), 3);
    // Shares of 80/200/120 of 400 pixels, plus one; frames overlap by one.
    EXPECT_EQ(bands.columns[0].width, 201);
    EXPECT_EQ(bands.columns[1].width, 501);
    EXPECT_EQ(bands.columns[2].width, 301);
    EXPECT_EQ(bands.columns[0].left, 0);
    EXPECT_EQ(bands.columns[1].left, 200);
    EXPECT_EQ(bands.columns[2].left, 700);
    EXPECT_EQ(bands.columns[2].title, QStringLiteral("金额"));
    // rows() lists the model rows to print, here both.
    EXPECT_EQ(bands.rows(), (QList<int>{0, 1}));

    Page page;
    // The header goes at y 200 with height 60, and record 1 follows right under it at y 260.
    bands.addHeader(page, QPoint(100, 200), 60);
    bands.addRow(page, QPoint(100, 260), 50, 1);
    EXPECT_EQ(page.texts(), (QStringList{QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("金额"), "2",
                                         QStringLiteral("病人2"), "13.5"}));
    EXPECT_EQ(page.boxItems().size(), 6);
    // Boxes 0 to 2 are the header; box 4 is the record's second cell, at x 100 + 200 = 300 with
    // width 501 and the row height 50.
    EXPECT_EQ(page.boxItems()[4].rect, QRect(300, 260, 501, 50));
    EXPECT_TRUE(page.findText("13.5")->alignment & Qt::AlignRight);
    EXPECT_TRUE(page.findText(QStringLiteral("病人2"))->alignment & Qt::AlignLeft);

    // A null grid gives empty bands rather than a crash.
    EXPECT_TRUE(PrintDBGridEhOnReport(nullptr, 1000, QString()).isEmpty());

    // The report's title goes into its title label.
    Page titled;
    bands.addTitle(titled, QRect(0, 0, 1000, 80), PageFont());
    EXPECT_EQ(titled.texts(), QStringList{QStringLiteral("住院医保病人结算统计表")});
}

TEST(GridReportBands, APlainGridLaysOutEveryColumnAHiddenOneWithoutData)
{
    // One row whose cells read v0 to v3, so each column's value can be told apart in the output.
    QStandardItemModel model(1, 4);
    model.setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("备注"),
                                     QStringLiteral("金额")});
    for (int c = 0; c < 4; ++c)
        model.setData(model.index(0, c), QStringLiteral("v%1").arg(c));
    TWardGrid grid;
    grid.setSourceModel(&model);
    // Widths as the screens give them; the bands follow them on any machine.
    grid.setColumnWidths({80, 200, 300, 120});
    grid.setColumnHidden(2, true);

    // The plain grid keeps all four columns, the hidden one included. Its share is still based on
    // the 400 visible pixels: 300/400 × 1000 + 1 = 751, so column 3 starts at 200 + 500 + 750 =
    // 1450.
    const GridReportBands plain = PrintDBGridOnReport(&grid, 1000, QStringLiteral("病区日报"));
    EXPECT_EQ(plain.title, QStringLiteral("病区日报"));
    EXPECT_EQ(plain.fontSize, 8);
    ASSERT_EQ(plain.columns.size(), 4);
    // Shares of the 400 pixels of the visible columns, the hidden one too.
    const int widths[] = {201, 501, 751, 301};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(plain.columns[c].width, widths[c]) << c;
    EXPECT_EQ(plain.columns[3].left, 200 + 500 + 750);
    // The hidden column is flagged as carrying no data.
    EXPECT_FALSE(plain.columns[2].data);
    Page page;
    plain.addHeader(page, QPoint(0, 0), 60);
    plain.addRow(page, QPoint(0, 60), 50, 0);
    // The header prints the hidden column's title, but the record leaves out its value v2.
    EXPECT_EQ(page.texts(), (QStringList{QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("备注"),
                                         QStringLiteral("金额"), "v0", "v1", "v3"}));
    // 4 header frames plus 4 record frames.
    EXPECT_EQ(page.boxItems().size(), 8) << "the hidden column keeps its frames";

    // The Eh variant on the same grid drops the hidden column and uses font size 9; the amount
    // width 301 matches the QTableView case.
    const GridReportBands eh = PrintDBGridEhOnReport(&grid, 1000, QStringLiteral("病区日报"));
    EXPECT_EQ(eh.fontSize, 9);
    ASSERT_EQ(eh.columns.size(), 3);
    EXPECT_EQ(eh.columns[2].width, 301);
}
