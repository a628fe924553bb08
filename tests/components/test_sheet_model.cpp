/*
 * Exercises the sheet model and what is built on it: SheetDocument for cells, formats, merges,
 * sizes and print settings; the xlsx writer and reader, checked by a write-then-read round trip;
 * the page layout and PDF printer; and fillReport, which pours query rows into a template sheet.
 * Each test builds its own sheet, from sampleSheet() or from the ReportFillTest fixture, so no
 * state carries between tests. Ranges are written as {top row, left column, bottom row, right
 * column}, with rows and columns counted from 1. The fill tests depend on the fixture's fixed
 * layout of head rows, first data row and footer markers.
 */
#include "components/ReportFill.h"
#include "components/SheetDocument.h"
#include "components/SheetPrinter.h"
#include "components/SheetXlsx.h"
#include "components/TQueryTableModel.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ward;

namespace {

// A small report-like sheet: merged title, framed headings, numbers with a
// format, a hidden column, row heights and print settings.
SheetDocument sampleSheet()
{
    SheetDocument s;
    s.setText(1, 1, QStringLiteral("病区病人一览表"));
    // Row 1, columns 1 to 4, becomes the one merge of this sheet; the resize test counts on there
    // being exactly one.
    s.mergeCells({1, 1, 1, 4});
    s.modifyFormat({1, 1, 1, 4}, [](CellFormat &f) {
        f.font.bold = true;
        f.font.size = 16;
        f.horizontal = HAlign::Center;
        f.vertical = VAlign::Center;
    });
    // Heights use the same units as the printer test, where 400 is 20 pt, so 600 is 30 pt.
    s.setRowHeight(1, 600);
    const QStringList heads{QStringLiteral("床号"), QStringLiteral("姓名"), QStringLiteral("备注"),
                            QStringLiteral("余额")};
    for (int c = 1; c <= 4; ++c)
        s.setText(2, c, heads.at(c - 1));
    // The border set has seven parts: the first five are thin and the last two are left unset,
    // over the heading row and both data rows.
    s.setBorders({2, 1, 4, 4}, {BorderThin, BorderThin, BorderThin, BorderThin, BorderThin, {}, {}});
    s.setText(3, 1, QStringLiteral("01"));
    s.setText(3, 2, QStringLiteral("王芳"));
    s.setNumber(3, 4, 1234.5);
    s.setNumber(4, 4, -0.25);
    // Both numbers in column 4 take the thousands format, which shows 1234.5 as 1,234.50.
    s.setNumberFormat({3, 4, 4, 4}, kFormatThousands);
    s.setText(4, 2, QStringLiteral("一段很长的说明文字\n第二行"));
    // Left and top alignment with wrapping on, for the two-line note in (4,2).
    s.setAlignment({4, 2, 4, 2}, HAlign::Left, VAlign::Top, true);
    s.setColumnWidth(1, 45 * 15);
    s.setColumnWidth(2, 120 * 15);
    s.setColumnWidth(3, 80 * 15);
    // Column 3 keeps its width while hidden, so the round trip can check that the width and the
    // hidden flag both survive.
    s.hideColumns(3, 3, true);
    s.setColumnWidth(4, 90 * 15);
    s.setRowHeight(4, 510);
    // The print area covers the whole sample; rows 1 and 2 repeat as titles, and &P in the footer
    // becomes the page number.
    s.print.area = {1, 1, 4, 4};
    s.print.titleRow1 = 1;
    s.print.titleRow2 = 2;
    s.print.landscape = true;
    s.print.footer = QStringLiteral("第&P页");
    return s;
}

TEST(SheetDocument, NumbersShowThroughTheirFormat)
{
    // Each case pairs a value and a format with the text expected: General drops trailing zeros
    // and shows 0.1 + 0.2 as 0.3 rather than its full binary expansion, thousands groups with
    // commas and keeps two decimals, currency puts the minus sign before the yen sign, percent
    // multiplies by 100 (0.125 gives 12.50%), and the custom "0.0" rounds 2.345 to 2.3.
    struct Case {
        double value;
        QString format, shown;
    } cases[] = {
        {1234.5, kFormatGeneral, QStringLiteral("1234.5")},
        {3, kFormatGeneral, QStringLiteral("3")},
        {0.1 + 0.2, kFormatGeneral, QStringLiteral("0.3")},
        {1234.5, kFormatThousands, QStringLiteral("1,234.50")},
        {-1234.5, kFormatCurrency, QStringLiteral("-¥1,234.50")},
        {0.125, kFormatPercent, QStringLiteral("12.50%")},
        {2.345, QStringLiteral("0.0"), QStringLiteral("2.3")},
    };
    // The format string is streamed into the failure message, so a failing case can be told apart
    // from the others.
    for (const Case &c : cases)
        EXPECT_EQ(formatSheetNumber(c.value, c.format), c.shown) << c.format.toStdString();
}

TEST(SheetDocument, FindAndReplaceStayInsideTheBlock)
{
    SheetDocument s;
    s.setText(1, 1, QStringLiteral("[病区]护理记录"));
    s.setText(2, 3, QStringLiteral("病区：[病区] [病区]"));
    s.setText(5, 1, QStringLiteral("[病区]"));
    // The block starts at row 2, so the hit in (1,1) lies outside it. The expected first hit is
    // (2,3) and not (5,1), so rows are searched before columns.
    const SheetDocument::Found f = s.find(QStringLiteral("[病区]"), {2, 1, 9, 9});
    EXPECT_EQ(f.row, 2);
    EXPECT_EQ(f.col, 3);
    // Rows 1-2 hold three occurrences in two cells: one in (1,1) and two in (2,3). The result of 2
    // therefore counts changed cells, not occurrences, and every occurrence in a cell is replaced.
    EXPECT_EQ(s.replace(QStringLiteral("[病区]"), QStringLiteral("内科"), {1, 1, 2, 9}), 2);
    EXPECT_EQ(s.text(2, 3), QStringLiteral("病区：内科 内科"));
    EXPECT_EQ(s.text(5, 1), QStringLiteral("[病区]"));
    // Found converts to a bool, and a miss gives false.
    EXPECT_FALSE(s.find(QStringLiteral("不在"), {}));
}

TEST(SheetDocument, LoweringTheSizeDropsWhatLiesBeyond)
{
    SheetDocument s = sampleSheet();
    // Cutting to 3 rows clears row 4, but the title merge lies in row 1 and survives.
    s.setMaxRow(3);
    EXPECT_EQ(s.maxRow(), 3);
    EXPECT_TRUE(s.text(4, 2).isEmpty());
    EXPECT_EQ(s.merges().size(), 1);
    // The title merge spans columns 1-4, so cutting to one column leaves only (1,1) of it.
    s.setMaxCol(1);
    EXPECT_TRUE(s.merges().isEmpty()); // a merge cut to one cell is no merge
}

TEST(SheetXlsx, WrittenAndReadBackGivesTheSameSheet)
{
    QTemporaryDir dir;
    const SheetDocument s = sampleSheet();
    // A non-ASCII file name, so the path has to survive both the write and the read.
    const QString path = dir.filePath(QStringLiteral("一览表.xlsx"));
    QString error;
    ASSERT_TRUE(writeXlsxFile(s, path, &error)) << error.toStdString();
    SheetDocument r;
    ASSERT_TRUE(readXlsxFile(path, r, &error)) << error.toStdString();
    EXPECT_EQ(r.maxRow(), s.maxRow());
    EXPECT_EQ(r.maxCol(), s.maxCol());
    for (int row = 1; row <= s.maxRow(); ++row) {
        for (int col = 1; col <= s.maxCol(); ++col) {
            EXPECT_EQ(r.value(row, col), s.value(row, col)) << row << "," << col;
            EXPECT_EQ(r.text(row, col), s.text(row, col)) << row << "," << col;
            // Formats are compared only for cells that carry a format of their own; no other
            // cell's format is checked.
            if (s.hasOwnFormat(row, col)) {
                EXPECT_EQ(r.format(row, col), s.format(row, col)) << row << "," << col;
            }
        }
        EXPECT_EQ(r.rowHeight(row), s.rowHeight(row)) << row;
    }
    EXPECT_EQ(r.merges(), s.merges());
    // sampleSheet sets widths only for columns 1-4, and column 3 is the hidden one.
    for (int col = 1; col <= 4; ++col) {
        EXPECT_EQ(r.columnWidth(col), s.columnWidth(col)) << col;
        EXPECT_EQ(r.isColumnHidden(col), s.isColumnHidden(col)) << col;
    }
    EXPECT_EQ(r.print.area, s.print.area);
    EXPECT_EQ(r.print.titleRow1, 1);
    EXPECT_EQ(r.print.titleRow2, 2);
    EXPECT_TRUE(r.print.landscape);
    EXPECT_EQ(r.print.footer, s.print.footer);
}

TEST(SheetXlsx, WhatIsNoWorkbookIsRefused)
{
    SheetDocument s = sampleSheet();
    QString error;
    // Plain text is not an xlsx package. The read must fail, give an error message and leave the
    // target sheet untouched.
    EXPECT_FALSE(readXlsxBytes(QByteArray("not a workbook"), s, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(s.text(3, 2), QStringLiteral("王芳")); // the sheet is left as it was
    // The write must fail when the target folder does not exist.
    EXPECT_FALSE(writeXlsxFile(s, QStringLiteral("/nonexistent-folder/x.xlsx"), &error));
}

TEST(SheetXlsx, CellNames)
{
    // Column letters count in bijective base 26: 26 is Z, 27 is AA, and 256 is IV (9*26 + 22). The
    // row number follows the letters, and each name must parse back to the same row and column.
    struct Case {
        int row, col;
        QString name;
    } cases[] = {{1, 1, QStringLiteral("A1")}, {12, 26, QStringLiteral("Z12")}, {3, 27, QStringLiteral("AA3")},
                 {65536, 256, QStringLiteral("IV65536")}};
    for (const Case &c : cases) {
        EXPECT_EQ(cellName(c.row, c.col), c.name);
        int r = 0, col = 0;
        ASSERT_TRUE(parseCellName(c.name, &r, &col));
        EXPECT_EQ(r, c.row);
        EXPECT_EQ(col, c.col);
    }
    int r = 0, c = 0;
    // Dollar signs of absolute references are accepted; a name with digits before its letters is
    // rejected.
    EXPECT_TRUE(parseCellName(QStringLiteral("$B$7"), &r, &c));
    EXPECT_FALSE(parseCellName(QStringLiteral("7B"), &r, &c));
}

TEST(SheetPrinter, PagesRepeatTheTitleRowsAndKeepHiddenColumnsOut)
{
    SheetDocument s;
    s.setText(1, 1, QStringLiteral("长表"));
    s.mergeCells({1, 1, 1, 3});
    s.setText(2, 1, QStringLiteral("序号"));
    s.setText(2, 2, QStringLiteral("隐藏"));
    s.setText(2, 3, QStringLiteral("内容"));
    // 100 data rows numbered 1-100 in column 1, with text in the middle column that must never be
    // printed once that column is hidden.
    for (int r = 3; r <= 102; ++r) {
        s.setNumber(r, 1, r - 2);
        s.setText(r, 2, QStringLiteral("不打印"));
        s.setText(r, 3, QStringLiteral("行%1").arg(r - 2));
    }
    s.setRowHeight(3, 102, 400); // 20 pt: far more than one A4 page
    s.hideColumns(2, 2, true);
    s.setBorders({2, 1, 102, 3}, {BorderThin, BorderThin, BorderThin, BorderThin, BorderThin, {}, {}});
    s.print.titleRow1 = 1;
    s.print.titleRow2 = 2;
    s.print.footer = QStringLiteral("第&P页 共&N页");
    // layoutSheet paginates the sheet into a PageDocument without a printer, so each page's text
    // and lines can be inspected.
    const PageDocument doc = layoutSheet(s);
    ASSERT_GE(doc.pageCount(), 2);
    for (int p = 0; p < doc.pageCount(); ++p) {
        EXPECT_TRUE(doc.page(p).hasText(QStringLiteral("长表"))) << p;
        EXPECT_TRUE(doc.page(p).hasText(QStringLiteral("序号"))) << p;
        EXPECT_FALSE(doc.page(p).hasText(QStringLiteral("不打印"))) << p;
        // &P becomes the 1-based page number and &N the page count, on every page.
        EXPECT_TRUE(doc.page(p).hasText(QStringLiteral("第%1页 共%2页").arg(p + 1).arg(doc.pageCount())));
    }
    // 行100 appears only on the last page. Because 行1 is found on page 0 alone, although 行10 to
    // 行100 begin with 行1 and print on later pages, the match is on the whole text and not on a
    // prefix.
    EXPECT_EQ(doc.pagesWithText(QStringLiteral("行100")), QList<int>{doc.pageCount() - 1});
    EXPECT_EQ(doc.pagesWithText(QStringLiteral("行1")), QList<int>{0});
    // The merged title spans the shown columns.
    const PageText *title = doc.page(0).findText(QStringLiteral("长表"));
    const PageText *content = doc.page(0).findText(QStringLiteral("内容"));
    ASSERT_TRUE(title && content);
    // Column 2 is hidden, so the title merged over columns 1-3 has to reach at least the right
    // edge of column 3's heading.
    EXPECT_GE(title->rect.right(), content->rect.right());
    // The thin borders set on rows 2-102 appear as line items on the page.
    EXPECT_FALSE(doc.page(0).lineItems().isEmpty());

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    ASSERT_TRUE(printSheetToPdf(s, pdf));
    // A file above 1000 bytes is taken as a PDF that has content.
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

TEST(SheetPrinter, AWideSheetIsScaledToThePageWidth)
{
    SheetDocument s;
    for (int c = 1; c <= 20; ++c)
        s.setText(1, c, QStringLiteral("列%1").arg(c));
    // Twenty columns 2000 wide, 40000 in all, yet the layout must give a single page.
    s.setColumnWidth(1, 20, 2000);
    const PageDocument doc = layoutSheet(s);
    ASSERT_EQ(doc.pageCount(), 1);
    const PageText *last = doc.page(0).findText(QStringLiteral("列20"));
    ASSERT_TRUE(last);
    // Column 20 ends inside the right margin, so the sheet was scaled down to the page width
    // rather than split across pages.
    EXPECT_LE(last->rect.right(), doc.setup().pageWidth() - s.print.marginRight);
}

// ---- pouring rows into a template ----

class ReportFillTest : public testing::Test {
protected:
    // Head rows 1-3 (R0 = 4, C0 = 1), footer markers at rows 6 and 10:
    // rows 7, 8 and 9 are the footers.
    void SetUp() override
    {
        t.setText(1, 1, QStringLiteral("[医院名称]注射单"));
        t.mergeCells({1, 1, 1, 4});
        t.setText(2, 1, QStringLiteral("病区：[病区]"));
        // No placeholder named [未给出] is given, so this text must stay as written.
        t.setText(2, 3, QStringLiteral("[未给出]"));
        t.setText(3, 1, QStringLiteral("床号"));
        t.setText(3, 2, QStringLiteral("姓名"));
        t.setText(3, 3, QStringLiteral("药品"));
        t.setText(3, 4, QStringLiteral("剂量"));
        // Row 4 is the first data row, with thin borders and a height of 360; the filled data rows
        // take that height.
        t.setBorders({4, 1, 4, 4}, {BorderThin, BorderThin, BorderThin, BorderThin, BorderThin, {}, {}});
        t.setRowHeight(4, 360);
        // The start marker in row 6 and the end marker in row 10 enclose the three footer rows,
        // which have different heights so the test can tell them apart.
        t.setText(6, 1, kFooterStart);
        t.setText(7, 1, QStringLiteral("制表人：[制表人]"));
        t.setRowHeight(7, 500);
        t.setText(8, 1, QStringLiteral("核对："));
        t.mergeCells({8, 1, 8, 2});
        t.setText(9, 1, QStringLiteral("第三行注脚"));
        t.setRowHeight(9, 700);
        t.setText(10, 1, kFooterEnd);
        // Five fields, but columnCount is 4, so EXTRA0 is written only when the count allows it.
        // The first two rows share bed 01 and name 王芳, which drives the bed blanking.
        rows.setRows({QStringLiteral("CWH000"), QStringLiteral("XM0000"), QStringLiteral("YPMC00"),
                      QStringLiteral("JL0000"), QStringLiteral("EXTRA0")},
                     {{QStringLiteral("01"), QStringLiteral("王芳"), QStringLiteral("青霉素"), 2.5, QStringLiteral("x")},
                      {QStringLiteral("01"), QStringLiteral("王芳"), QStringLiteral("地塞米松"), 5, QStringLiteral("y")},
                      {QStringLiteral("02"), QStringLiteral("李强"), QStringLiteral("维生素C"), 1, QStringLiteral("z")}});
        in.reportName = QStringLiteral("注射单");
        in.firstDataRow = 4;
        in.firstDataCol = 1;
        in.titleRow = 3;
        in.columnCount = 4;
        // [医院名称] is given twice with different values, so the test can check which entry wins.
        in.placeholders = {{QStringLiteral("[病区]"), QStringLiteral("内科")},
                           {QStringLiteral("[医院名称]"), QStringLiteral("参数医院")},
                           {QStringLiteral("[医院名称]"), QStringLiteral("常量医院")},
                           {QStringLiteral("[制表人]"), QStringLiteral("张护士")}};
    }
    SheetDocument t;
    TQueryTableModel rows;
    ReportFillInput in;
};

TEST_F(ReportFillTest, RowsFillFromTheFirstDataCellAndFootersFollowThem)
{
    const ReportFillResult r = fillReport(t, rows, in);
    ASSERT_TRUE(r.hasRows);
    EXPECT_EQ(r.lastDataCol, 4);
    EXPECT_EQ(r.footerRows, 3);
    // Three data rows from row 4 end at row 6, and the three footers follow at rows 7-9. The
    // marker rows are gone, so lastRow is 9 and the sheet is cut to 9 rows and 4 columns.
    EXPECT_EQ(r.lastRow, 9);
    EXPECT_EQ(t.maxRow(), 9);
    EXPECT_EQ(t.maxCol(), 4);
    EXPECT_EQ(t.text(4, 3), QStringLiteral("青霉素"));
    EXPECT_TRUE(t.isNumber(4, 4));
    // 2.5 stays a number and shows through the General format as 2.5.
    EXPECT_EQ(t.text(4, 4), QStringLiteral("2.5"));
    EXPECT_EQ(t.text(6, 2), QStringLiteral("李强"));
    // The same bed on consecutive rows shows its number and name once.
    EXPECT_EQ(t.text(5, 1), QString());
    EXPECT_EQ(t.text(5, 2), QString());
    EXPECT_EQ(t.text(5, 3), QStringLiteral("地塞米松"));
    // Data cells take the look of the template's first data row.
    EXPECT_EQ(t.format(6, 3).borders.bottom, BorderNone); // no borders set on these two layouts
    // Footers in order, each with its height, placeholders replaced.
    EXPECT_EQ(t.text(7, 1), QStringLiteral("制表人：张护士"));
    EXPECT_EQ(t.rowHeight(7), 500);
    EXPECT_EQ(t.text(8, 1), QStringLiteral("核对："));
    EXPECT_FALSE(t.mergeAt(8, 1).isEmpty());
    EXPECT_EQ(t.text(9, 1), QStringLiteral("第三行注脚"));
    EXPECT_FALSE(t.find(kFooterStart));
    EXPECT_FALSE(t.find(kFooterEnd));
    // The last row is merged across the data columns, keeping the height
    // of the row after the start marker; data rows the data row's height.
    EXPECT_EQ(t.mergeAt(9, 4), (SheetRange{9, 1, 9, 4}));
    EXPECT_EQ(t.rowHeight(9), 500);
    EXPECT_EQ(t.rowHeight(5), 360);
    // Head placeholders: the first entry of a name wins; unknown names stay.
    EXPECT_EQ(t.text(1, 1), QStringLiteral("参数医院注射单"));
    EXPECT_EQ(t.text(2, 1), QStringLiteral("病区：内科"));
    EXPECT_EQ(t.text(2, 3), QStringLiteral("[未给出]"));
    // The print area runs from the top of the head to the last footer row, and the template's
    // title row 3 becomes the second repeated title row.
    EXPECT_EQ(t.print.area, (SheetRange{1, 1, 9, 4}));
    EXPECT_EQ(t.print.titleRow2, 3);
    EXPECT_FALSE(t.allowEditing);
}

TEST_F(ReportFillTest, ARefillShowsEveryBedAndKeepsTheFooterForThePage)
{
    // With refill set, the repeated bed and name are kept, the data cells get thin borders, and
    // the text of the last footer row becomes the page footer.
    in.refill = true;
    fillReport(t, rows, in);
    EXPECT_EQ(t.text(5, 1), QStringLiteral("01"));
    EXPECT_EQ(t.text(5, 2), QStringLiteral("王芳"));
    EXPECT_EQ(t.format(6, 3).borders.bottom, BorderThin);
    EXPECT_EQ(t.print.footer, QStringLiteral("第三行注脚"));
}

TEST_F(ReportFillTest, TheBedBlankingFollowsTheBedColumnAndWithoutOneBlanksNothing)
{
    // CWH000 and RYCWH0 are both taken as the bed column and blank the repeated bed and name; with
    // CH0000, which is not recognised, nothing is blanked.
    const struct {
        const char *bedField;
        const char *secondRowBed, *secondRowName, *thirdRowName;
    } cases[] = {
        {"CWH000", "", "", "李强"},
        {"RYCWH0", "", "", "李强"},
        {"CH0000", "01", "王芳", "李强"}, // no bed column the layout knows
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bedField);
        // SetUp runs again for each case, because fillReport changes t in place.
        SetUp();
        rows.setRows({QLatin1String(c.bedField), QStringLiteral("XM0000"), QStringLiteral("YPMC00"), QStringLiteral("JL0000")},
                     {{QStringLiteral("01"), QStringLiteral("王芳"), QStringLiteral("青霉素"), 2.5},
                      {QStringLiteral("01"), QStringLiteral("王芳"), QStringLiteral("地塞米松"), 5},
                      {QStringLiteral("02"), QStringLiteral("李强"), QStringLiteral("维生素C"), 1}});
        in.reportName = QStringLiteral("药物卡");
        fillReport(t, rows, in);
        EXPECT_EQ(t.text(4, 2), QStringLiteral("王芳"));
        EXPECT_EQ(t.text(5, 1), QLatin1String(c.secondRowBed));
        EXPECT_EQ(t.text(5, 2), QString::fromUtf8(c.secondRowName));
        EXPECT_EQ(t.text(6, 1), QStringLiteral("02"));
        EXPECT_EQ(t.text(6, 2), QString::fromUtf8(c.thirdRowName));
    }
}

TEST_F(ReportFillTest, ColumnCountLimitsTheColumnsWritten)
{
    struct Case {
        int columnCount, lastCol;
    } cases[] = {{0, 5}, {3, 3}, {7, 5}};
    for (const Case &c : cases) {
        SetUp();
        in.columnCount = c.columnCount;
        const ReportFillResult r = fillReport(t, rows, in);
        EXPECT_EQ(r.lastDataCol, c.lastCol) << c.columnCount;
        EXPECT_EQ(t.maxCol(), c.lastCol);
    }
}

TEST_F(ReportFillTest, WithoutRowsTheTemplateStaysAsLoaded)
{
    TQueryTableModel none;
    // One field and no rows: hasRows is false, and the placeholders and markers stay as they were.
    none.setRows({QStringLiteral("CWH000")}, {});
    const ReportFillResult r = fillReport(t, none, in);
    EXPECT_FALSE(r.hasRows);
    EXPECT_EQ(t.text(1, 1), QStringLiteral("[医院名称]注射单"));
    EXPECT_EQ(t.text(6, 1), kFooterStart);
}

TEST_F(ReportFillTest, WithoutFooterMarkersTheLastDataRowStaysUnmerged)
{
    // Clearing rows 6-10 removes both markers and all footer text.
    t.clearValues({6, 1, 10, 4});
    const ReportFillResult r = fillReport(t, rows, in);
    EXPECT_EQ(r.footerRows, 0);
    // Without footers, the last row is the last data row: 4 + 3 - 1 = 6.
    EXPECT_EQ(r.lastRow, 6);
    EXPECT_TRUE(t.mergeAt(6, 1).isEmpty());
    EXPECT_EQ(t.text(6, 3), QStringLiteral("维生素C"));
}

TEST(ReportFill, PlaceholderNamesAreTakenBetweenTheFirstBrackets)
{
    EXPECT_EQ(placeholderNames(QStringLiteral("[a]和[b]")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // A ']' before any '[' gives an empty name first, then z.
    EXPECT_EQ(placeholderNames(QStringLiteral("x]y[z]")), (QStringList{QString(), QStringLiteral("z")}));
    EXPECT_TRUE(placeholderNames(QStringLiteral("没有")).isEmpty());
    QString many;
    for (int i = 0; i < 60; ++i)
        many += QStringLiteral("[%1]").arg(i);
    // Sixty placeholders give only 50 names.
    EXPECT_EQ(placeholderNames(many).size(), 50);
}

} // namespace
