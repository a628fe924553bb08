/*
 * Tests the ward order grids through Qt's model/view interface. Each test calls a Setup* function
 * to lay out the columns, titles, font and selection of a TWardGrid, then puts rows in with a
 * Fill* function or with direct TOrderGridModel calls. It then checks what the view's model
 * reports for each role (display, foreground, check state, edit flags), or what the header and
 * viewport show. Builders make t_GroupXXRecord rows for a drug group or a non-drug order, and
 * small readers fetch a cell's displayed text, its foreground colour or every header title. A
 * Setup call comes before its Fill, because a fill keeps the columns, widths and hidden state that
 * setup made.
 */
#include "components/OrderGrids.h"
#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QStyle>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

using namespace ward;

namespace {

// Builds a drug order (category "0") whose YZXX00 holds one line per drug and whose LYLXX0 holds
// the quantity for the drug at the same index. The term defaults to "0", which the browse fill
// shows as 长, while "1" shows as 短. Start time, staff, advice and entry time get fixed values so
// that tests can compare those columns.
t_GroupXXRecord drugGroup(double id, int state, const QStringList &lines, const QStringList &qty,
                          const QString &usage, const QString &term = QStringLiteral("0"))
{
    t_GroupXXRecord r;
    r.LB0000 = QStringLiteral("0");
    r.CLBZ00 = term;
    r.YZZT00 = state;
    r.YZID00 = id;
    r.QYSJ00 = QStringLiteral("240305 08:00");
    r.QYYSHS = QStringLiteral("王/李/赵");
    r.YFNR00 = usage;
    r.YZXX00 = lines;
    r.LYLXX0 = qty;
    r.Advice = QStringLiteral("饭后");
    r.LRSJ00 = QStringLiteral("03-05 08:01");
    return r;
}

// Builds a non-drug order with one content line and one empty quantity, so the two lists keep the
// same length. No start time, staff or advice is set, so those cells stay empty unless a test
// assigns them.
t_GroupXXRecord nonDrug(double id, int state, const QString &content)
{
    t_GroupXXRecord r;
    r.LB0000 = QStringLiteral("1");
    r.CLBZ00 = QStringLiteral("1");
    r.YZZT00 = state;
    r.YZID00 = id;
    r.YZXX00 = QStringList{content};
    r.LYLXX0 = QStringList{QString()};
    return r;
}

// Reads DisplayRole, which is the text after the model cuts a line column into lines.
// TOrderGridModel::text, by contrast, returns the stored cell text unchanged.
QString shown(const TWardGrid &g, int row, int col)
{
    return g.model()->index(row, col).data(Qt::DisplayRole).toString();
}

// Column 1 is the default. An absent foreground converts to an invalid QColor, so tests that
// expect no state colour check isValid() instead.
QColor colourOf(const TWardGrid &g, int row, int col = 1)
{
    return g.model()->index(row, col).data(Qt::ForegroundRole).value<QColor>();
}

// Reads the DisplayRole title of every column, hidden ones included, in model order.
QStringList titles(const TWardGrid &g)
{
    QStringList out;
    for (int c = 0; c < g.model()->columnCount(); ++c)
        out << g.model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// Each test gets a fresh TWardGrid, resized to 1200x500 before any Setup call.
class OrderGrids : public testing::Test {
protected:
    void SetUp() override { grid.resize(1200, 500); }
    TWardGrid grid;
};

// The width a cell needs to show `text` whole in the grid's font.
int neededWidth(const TWardGrid &g, const QString &text)
{
    // The focus frame's horizontal margin plus one pixel, taken once for each side of the text.
    const int margin = g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1;
    // Rounds the fractional advance up before adding both margins, so a text measuring 77.3 px
    // with a 3 px margin needs 78 + 6 = 84 px.
    return int(std::ceil(QFontMetricsF(g.font()).horizontalAdvance(text))) + 2 * margin;
}

// What the browse grid's columns must hold (the longest texts of the
// views), with the widths laid out for the 9-point 宋体 (negative: a number
// of print columns).
const struct {
    int column;
    // A positive value is a design width in pixels, passed to DesignColumnWidth. A negative value
    // is a count of print columns, passed to PrintColumnsWidth; the test picks the helper by the
    // sign.
    int design;
    const char *sample;
} kBrowseSamples[] = {
    {OrderBrowseCol::Term, 18, "长"},
    {OrderBrowseCol::StartTime, 77, "261215 08:00"},
    {OrderBrowseCol::Staff, 125, "王医生/李护士/赵护士"},
    {OrderBrowseCol::Quantity, -kOrderQuantityWidth, "10盒    "}, // one quantity a line, in print columns
    {OrderBrowseCol::ExtractDate, 58, "20261215"},
    {OrderBrowseCol::ExecDate, 58, "20261215"},
    {OrderBrowseCol::StopTime, 80, "261215 08:00"},
    {OrderBrowseCol::StopStaff, 85, "王医生/李护士"},
    {OrderBrowseCol::Advice, 60, "饭后服用"},
    {OrderBrowseCol::EntryTime, 95, "261215 08:01:30"},
    {OrderBrowseCol::OrderId, 40, "12345"},
};

TEST_F(OrderGrids, BrowseGridColumns)
{
    // Every check below depends on this setup having built the browse layout.
    SetupOrderBrowseGrid(grid);
    // The accelerator of a title is reached by the screen's Alt+7; the header shows no "&".
    EXPECT_EQ(titles(grid), (QStringList{"", "起用时间", "医生/录入/核对", "医嘱内容(7)", "领药量", "提取日期", "执行日期",
                                         "停止时间", "医生/护士", "嘱咐", "录入时间", "嘱号", "新开", "是否药品", "数组"}));
    // EditRole returns the raw title with its "&", while DisplayRole shows it without the
    // ampersand.
    EXPECT_EQ(grid.model()->headerData(OrderBrowseCol::Content, Qt::Horizontal, Qt::EditRole).toString(),
              QStringLiteral("医嘱内容(&7)"));
    // Columns 0 to 11 are visible and the last three of the 15 are hidden.
    for (int c = 0; c < 12; ++c)
        EXPECT_FALSE(grid.isColumnHidden(c)) << c;
    for (int c : {OrderBrowseCol::IsNew, OrderBrowseCol::IsDrug, OrderBrowseCol::ListIndex})
        EXPECT_TRUE(grid.isColumnHidden(c)) << c;
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid.selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    // The header must be at least 20 px high and never shorter than one line of its own font.
    EXPECT_GE(grid.horizontalHeader()->height(), 20);
    EXPECT_GE(grid.horizontalHeader()->height(), grid.horizontalHeader()->fontMetrics().height());
    EXPECT_FALSE(grid.horizontalHeader()->sectionsMovable());
    // Column 0 has a fixed width, while other columns are not checked here.
    EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(grid.font().family(), QStringLiteral("宋体"));
    EXPECT_EQ(grid.font().pointSize(), 9);
    EXPECT_EQ(grid.palette().color(QPalette::Highlight), QColor(0xBF, 0xFF, 0xFF));
}

TEST_F(OrderGrids, ColumnWidthsScaleWithTheFontSoTheirTextsFit)
{
    SetupOrderBrowseGrid(grid);
    // 9 points as the grids set it, then a larger and a smaller font: the
    // widths follow, whatever the header's own minimum section.
    for (int points : {9, 14, 7}) {
        SCOPED_TRACE(points);
        QFont f = grid.font();
        f.setPointSize(points);
        grid.setFont(f);
        // Lets events posted by the font change run before the widths are read.
        QApplication::processEvents();
        for (const auto &c : kBrowseSamples) {
            SCOPED_TRACE(c.sample);
            EXPECT_EQ(grid.columnWidth(c.column),
                      c.design < 0 ? PrintColumnsWidth(grid, -c.design) : DesignColumnWidth(grid, c.design));
            // The width must also be wide enough to show the sample text whole in the current
            // font.
            EXPECT_GE(grid.columnWidth(c.column), neededWidth(grid, QString::fromUtf8(c.sample)));
        }
        // The content column holds a line of 49 print columns of Latin and of Chinese text.
        const int content = grid.columnWidth(OrderBrowseCol::Content);
        // Checks Latin text: kOrderLineWidth characters, one print column each.
        EXPECT_GE(content, neededWidth(grid, QString(kOrderLineWidth, u'0')));
        // Checks Chinese text: half as many characters, two print columns each. For a 49-column
        // line that is 24 characters, or 48 columns.
        EXPECT_GE(content, neededWidth(grid, QString(kOrderLineWidth / 2, QChar(0x4E2D))));
    }
}

// The cases show runs breaking wherever character width changes between one and two print columns.
// "NS 250ml" takes 8 columns, so the wide run "┓静脉滴注" starts at 8. That run takes 10 columns (five
// wide characters), so " " starts at 18. An empty line gives no runs.
TEST(OrderText, LineRunsPutEveryRunOnItsPrintColumn)
{
    const struct {
        QString line;
        QList<int> columns;
        QStringList texts;
    } cases[] = {
        {QStringLiteral("NS 250ml┓静脉滴注 "), {0, 8, 18}, {"NS 250ml", "┓静脉滴注", " "}},
        {QStringLiteral("头孢 1g  ┛"), {0, 4, 9}, {"头孢", " 1g  ", "┛"}},
        {QString(), {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        QList<int> columns;
        QStringList texts;
        for (const OrderTextRun &r : OrderLineRuns(c.line)) {
            columns << r.column;
            texts << r.text;
        }
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(texts, c.texts);
    }
}

TEST_F(OrderGrids, BrowseFillTextsColoursAndGroups)
{
    SetupOrderBrowseGrid(grid);
    const QList<t_GroupXXRecord> rows{
        drugGroup(10, 1, {QStringLiteral("阿莫西林 0.5g"), QStringLiteral("维生素C 0.1g")},
                  {QStringLiteral("2盒"), QStringLiteral("1瓶")}, QStringLiteral("口服 tid")),
        nonDrug(11, 0, QStringLiteral("血常规")),
        drugGroup(12, 3, {QStringLiteral("红霉素软膏")}, {QStringLiteral("1支")}, QStringLiteral("外用"),
                  QStringLiteral("1")),
        drugGroup(13, 9, {QStringLiteral("x")}, {QStringLiteral("1")}, QString()),
        drugGroup(14, 6, {QStringLiteral("y")}, {QStringLiteral("1")}, QString()),
    };
    // The high index is the last row, so all five records are filled.
    FillOrderBrowseGrid(rows, int(rows.size()) - 1, grid);
    TOrderGridModel *m = orderGridModel(grid);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(grid.model()->rowCount(), 5);

    // The group's two drugs are one row whose content shows two lines.
    const QStringList lines = shown(grid, 0, OrderBrowseCol::Content).split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("阿莫西林 0.5g┓口服 tid")));
    // The second line is padded so that ┛ stands under ┓. "阿莫西林 0.5g" takes 13 print columns and
    // "维生素C 0.1g" takes 12, so one space is added.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("维生素C 0.1g ┛")));
    // Display wrapping does not change the stored text, which stays the unwrapped group text.
    EXPECT_EQ(m->text(0, OrderBrowseCol::Content),
              FormatGroupOrderText(rows[0].YZXX00, rows[0].YFNR00)) << "the cell keeps the unwrapped text";
    // One quantity a line, beside its drug.
    EXPECT_EQ(shown(grid, 0, OrderBrowseCol::Quantity), QStringLiteral("2盒     \n1瓶     "));
    EXPECT_EQ(m->text(0, OrderBrowseCol::Quantity), QStringLiteral("2盒     1瓶     "));
    // Term "0" shows 长 and term "1" shows 短.
    EXPECT_EQ(shown(grid, 0, OrderBrowseCol::Term), QStringLiteral("长"));
    EXPECT_EQ(shown(grid, 2, OrderBrowseCol::Term), QStringLiteral("短"));
    EXPECT_EQ(shown(grid, 0, OrderBrowseCol::StartTime), QStringLiteral("240305 08:00"));
    EXPECT_EQ(shown(grid, 0, OrderBrowseCol::Staff), QStringLiteral("王/李/赵"));
    EXPECT_EQ(shown(grid, 0, OrderBrowseCol::Advice), QStringLiteral("饭后"));
    EXPECT_EQ(shown(grid, 0, OrderBrowseCol::EntryTime), QStringLiteral("03-05 08:01"));
    EXPECT_EQ(shown(grid, 0, OrderBrowseCol::OrderId), QStringLiteral("10"));
    // Only a new order is marked in the hidden columns.
    EXPECT_EQ(shown(grid, 0, OrderBrowseCol::IsNew), QString());
    EXPECT_EQ(shown(grid, 0, OrderBrowseCol::IsDrug), QString());
    EXPECT_EQ(shown(grid, 1, OrderBrowseCol::IsNew), QStringLiteral("0"));
    EXPECT_EQ(shown(grid, 1, OrderBrowseCol::IsDrug), QStringLiteral("1"));
    EXPECT_EQ(shown(grid, 1, OrderBrowseCol::Content).trimmed(), QStringLiteral("血常规"));

    // Colours by state, the whole row; an unknown state keeps the grid's.
    EXPECT_EQ(colourOf(grid, 0), OrderStateColor(1));
    EXPECT_EQ(colourOf(grid, 0, OrderBrowseCol::Content), OrderStateColor(1));
    EXPECT_EQ(colourOf(grid, 1), QColor(0, 0, 128));
    EXPECT_EQ(colourOf(grid, 2), QColor(255, 0, 0));
    EXPECT_EQ(colourOf(grid, 3), QColor(0, 0x6A, 0x6A));
    EXPECT_FALSE(grid.model()->index(4, 1).data(Qt::ForegroundRole).isValid());

    // Heights: two content lines against one.
    const int lh = m->lineHeight();
    EXPECT_EQ(m->rowHeight(0), 2 * lh + 3);
    EXPECT_EQ(m->rowHeight(1), lh + 3);
    EXPECT_EQ(grid.verticalHeader()->sectionSize(0), 2 * lh + 3) << "the view's row takes the height";
    EXPECT_EQ(grid.verticalHeader()->sectionSize(1), lh + 3);
}

TEST_F(OrderGrids, RefillKeepsTheColumnsAndLimitsToTheHighIndex)
{
    SetupOrderBrowseGrid(grid);
    QList<t_GroupXXRecord> rows;
    for (int i = 0; i < 6; ++i)
        rows << nonDrug(100 + i, i % 3, QStringLiteral("项目%1").arg(i));
    FillOrderBrowseGrid(rows, 5, grid);
    // A refill replaces the rows rather than appending. A high index of 2 keeps records 0 to 2,
    // which gives 3 rows.
    FillOrderBrowseGrid(rows, 2, grid);
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(shown(grid, 2, OrderBrowseCol::OrderId), QStringLiteral("102"));
    EXPECT_TRUE(grid.isColumnHidden(OrderBrowseCol::IsNew)) << "a fill must not unhide the hidden columns";
    EXPECT_EQ(grid.columnWidth(OrderBrowseCol::StartTime), DesignColumnWidth(grid, 77));
    // A negative high index gives no rows, and one past the end (99) is limited to the 6 records.
    FillOrderBrowseGrid(rows, -1, grid);
    EXPECT_EQ(grid.model()->rowCount(), 0);
    FillOrderBrowseGrid(rows, 99, grid);
    EXPECT_EQ(grid.model()->rowCount(), 6);
    // The caller's rows are untouched.
    EXPECT_EQ(rows.size(), 6);
    // Set up again: emptied.
    SetupOrderBrowseGrid(grid);
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_TRUE(grid.isColumnHidden(OrderBrowseCol::ListIndex));
}

// A line column's lines are made when a row is first shown: a text changed
// before, after or without that, and a row added among them, still shows
// as the cell's text cut into its print columns.
TEST_F(OrderGrids, LineColumnsShowTheCellsTextWhenFirstShownOrChanged)
{
    SetupOrderBrowseGrid(grid);
    // kOrderLineWidth wide characters take twice a line's print columns, so the text must wrap.
    const QString longText = QStringLiteral("甲").repeated(kOrderLineWidth); // more than a line
    const QString shortText = QStringLiteral("乙");
    QList<t_GroupXXRecord> rows;
    for (int i = 0; i < 3; ++i)
        rows << nonDrug(200 + i, 1, QStringLiteral("项目%1").arg(i));
    FillOrderBrowseGrid(rows, 2, grid);
    TOrderGridModel *m = orderGridModel(grid);
    ASSERT_NE(m, nullptr);
    // The expected display is the stored text split into print-column lines and joined with '\n'.
    auto lines = [](const QString &text) { return SplitOrderLines(text, kOrderLineWidth).join(u'\n'); };
    // Guards the precondition: without a wrap, the checks below could not tell split text from
    // unsplit text.
    ASSERT_TRUE(lines(longText).contains(u'\n'));

    // Row 0 is first shown here, before any change, and must show its stored text split into
    // lines.
    EXPECT_EQ(shown(grid, 0, OrderBrowseCol::Content), lines(m->text(0, OrderBrowseCol::Content)));
    const struct {
        int row;
        const QString &text;
    } changes[] = {{0, longText}, {1, longText}, {0, shortText}, {2, shortText}};
    for (const auto &c : changes) {
        // Each shown() call right after a change is what makes that row's lines.
        m->setText(c.row, OrderBrowseCol::Content, c.text);
        EXPECT_EQ(shown(grid, c.row, OrderBrowseCol::Content), lines(c.text)) << "row " << c.row;
    }

    // Gives only four cells, with the content at index 3. The new row goes above row 1.
    m->insertRowAt(1, {QString(), QString(), QString(), longText});
    EXPECT_EQ(shown(grid, 1, OrderBrowseCol::Content), lines(longText));
    // Former rows 1 and 2 are now rows 2 and 3 and must keep their own split lines.
    EXPECT_EQ(shown(grid, 2, OrderBrowseCol::Content), lines(longText)) << "the rows below move down whole";
    EXPECT_EQ(shown(grid, 3, OrderBrowseCol::Content), lines(shortText));
    // Removing rows 0 and 1 moves former rows 2 and 3 up to rows 0 and 1.
    m->removeRows(0, 2);
    EXPECT_EQ(shown(grid, 0, OrderBrowseCol::Content), lines(longText));
    EXPECT_EQ(shown(grid, 1, OrderBrowseCol::Content), lines(shortText));
}

TEST_F(OrderGrids, TitleClickDoesNotReorderTheRows)
{
    SetupOrderBrowseGrid(grid);
    // The IDs are filled in descending order, so any ascending sort would put "1" first.
    FillOrderBrowseGrid({nonDrug(2, 0, QStringLiteral("b")), nonDrug(1, 0, QStringLiteral("a"))}, 1, grid);
    // The grid is shown so that the header has geometry to click on.
    grid.show();
    QHeaderView *h = grid.horizontalHeader();
    // Clicks 4 px inside the OrderId section, near the header's top edge.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(OrderBrowseCol::OrderId) + 4, 4));
    EXPECT_EQ(shown(grid, 0, OrderBrowseCol::OrderId), QStringLiteral("2"));
}

TEST_F(OrderGrids, CheckGridGroupsFeeRowsUnderTheirOrder)
{
    // The check grid has ten columns, with group number, row kind and ID hidden.
    SetupOrderCheckGrid(grid);
    EXPECT_EQ(titles(grid), (QStringList{"核对", "", "起用时间", "医生/录入/核对", "医嘱内容(7)", "领药量", "嘱咐",
                                         "组号", "医嘱类别", "ID号"}));
    for (int c : {OrderCheckCol::GroupNo, OrderCheckCol::RowKind, OrderCheckCol::Id})
        EXPECT_TRUE(grid.isColumnHidden(c));
    EXPECT_EQ(grid.columnWidth(OrderCheckCol::Staff), DesignColumnWidth(grid, 85));

    t_GroupHDRecord drug;
    drug.LB0000 = QStringLiteral("0");
    drug.CLBZ00 = QStringLiteral("0");
    drug.YZID00 = 10;
    drug.YZZT00 = 0;
    drug.YZXX00 = {QStringLiteral("葡萄糖 250ml"), QStringLiteral("氯化钾 10ml")};
    drug.LYLXX0 = {QStringLiteral("1袋"), QStringLiteral("1支")};
    drug.YFNR00 = QStringLiteral("静滴");
    // Marks the drug order as having extra fees, each given as a text with a matching ID.
    drug.HasExtraFees = QStringLiteral("Y");
    drug.ExtraFeeTexts = {FormatExtraFeeText(QStringLiteral("静脉输液"), QStringLiteral("5"), QStringLiteral("1"),
                                             QStringLiteral("5")),
                          FormatExtraFeeText(QStringLiteral("输液器"), QStringLiteral("3"), QStringLiteral("1"),
                                             QStringLiteral("3"))};
    drug.ExtraFeeIds = {QStringLiteral("501"), QStringLiteral("502")};
    // HasExtraFees is not set here, yet the expected rows below still include this order's fee.
    t_GroupHDRecord item;
    item.LB0000 = QStringLiteral("1");
    item.CLBZ00 = QStringLiteral("1");
    item.YZID00 = 20;
    item.YZZT00 = 3;
    item.YZXX00 = {QStringLiteral("心电图")};
    item.LYLXX0 = {QString()};
    item.ExtraFeeTexts = {QStringLiteral("附加")};
    item.ExtraFeeIds = {QStringLiteral("601")};

    // The high index of 1 includes both orders. That gives the drug order plus two fee rows, then
    // the item plus one fee row: 5 rows.
    FillOrderCheckGrid({drug, item}, 1, grid);
    TOrderGridModel *m = orderGridModel(grid);
    ASSERT_EQ(m->rowCount(), 5);
    struct Expect {
        const char *group, *kind, *id;
    } expect[] = {{"0", "0", "10"}, {"0", "2", "501"}, {"0", "2", "502"}, {"1", "1", "20"}, {"1", "3", "601"}};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(m->text(r, OrderCheckCol::Check), QStringLiteral("Y")) << r;
        EXPECT_EQ(m->text(r, OrderCheckCol::GroupNo), QString::fromUtf8(expect[r].group)) << r;
        EXPECT_EQ(m->text(r, OrderCheckCol::RowKind), QString::fromUtf8(expect[r].kind)) << r;
        EXPECT_EQ(m->text(r, OrderCheckCol::Id), QString::fromUtf8(expect[r].id)) << r;
    }
    // A fee row labels its start time column and leaves the term empty.
    EXPECT_EQ(m->text(1, OrderCheckCol::StartTime), QStringLiteral("可选费用"));
    EXPECT_EQ(m->text(1, OrderCheckCol::Content), QStringLiteral("静脉输液 单价:5元 1次 金额:5元"));
    EXPECT_EQ(m->text(1, OrderCheckCol::Term), QString());
    EXPECT_EQ(shown(grid, 0, OrderCheckCol::Content).count(u'\n'), 1) << "the group shows as one row of two lines";
    // Order rows coloured by state and sized by content; fee rows keep the grid's.
    EXPECT_EQ(colourOf(grid, 0), QColor(0, 0, 128));
    EXPECT_EQ(colourOf(grid, 3), QColor(255, 0, 0));
    EXPECT_FALSE(grid.model()->index(1, 1).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(m->rowHeight(0), 2 * m->lineHeight() + 3);
    // A fee row uses the default height instead of one derived from its lines.
    EXPECT_EQ(m->rowHeight(1), m->defaultRowHeight());
    // The check box is the way to take a row out; the texts are not edited.
    EXPECT_EQ(grid.model()->index(0, OrderCheckCol::Check).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_TRUE(grid.model()->setData(grid.model()->index(1, OrderCheckCol::Check), Qt::Unchecked,
                                      Qt::CheckStateRole));
    EXPECT_EQ(m->text(1, OrderCheckCol::Check), QStringLiteral("N"));
    // Content is not editable, and setData on it is refused.
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, OrderCheckCol::Content)) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid.model()->setData(grid.model()->index(0, OrderCheckCol::Content), QStringLiteral("x")));
}

TEST_F(OrderGrids, StopGridOfANewOrderAndItsKinds)
{
    // Kind 0 titles column 0 停止 and kind 1 titles it 撤消. Both have 13 columns.
    SetupOrderStopGrid(0, grid);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("停止"));
    EXPECT_EQ(grid.model()->columnCount(), 13);
    EXPECT_EQ(grid.selectionMode(), QAbstractItemView::ContiguousSelection);
    // Calling setup again on the same grid replaces the title for the new kind.
    SetupOrderStopGrid(1, grid);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("撤消"));

    // A new order (state 0) with no extract, exec or stop data.
    t_GroupXXRecord r = nonDrug(30, 0, QStringLiteral("血常规"));
    r.QYSJ00 = QStringLiteral("240305 08:00");
    t_GroupXXRecord done = drugGroup(31, 2, {QStringLiteral("a")}, {QStringLiteral("1")}, QString());
    done.TQSJ00 = QStringLiteral("03-05");
    done.ZXRQ00 = QStringLiteral("03-05");
    done.TYSJ00 = QStringLiteral("03-06 10:00");
    done.TYYSHS = QStringLiteral("王/李");
    FillOrderStopGrid({r, done}, 1, grid);
    TOrderGridModel *m = orderGridModel(grid);
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->text(0, OrderStopCol::Check), QStringLiteral("Y"));
    EXPECT_EQ(m->text(0, OrderStopCol::StartTime), QStringLiteral("240305 08:00"));
    // These cells come out empty for the new order in row 0.
    for (int c : {OrderStopCol::ExtractDate, OrderStopCol::ExecDate, OrderStopCol::StopTime})
        EXPECT_EQ(m->text(0, c), QString()) << c;
    EXPECT_EQ(m->text(1, OrderStopCol::StopTime), QStringLiteral("03-06 10:00"));
    EXPECT_EQ(m->text(1, OrderStopCol::StopStaff), QStringLiteral("王/李"));
    EXPECT_EQ(m->text(1, OrderStopCol::OrderId), QStringLiteral("31"));
    // State 2 shows in black.
    EXPECT_EQ(colourOf(grid, 1), QColor(0, 0, 0));
}

TEST_F(OrderGrids, DrugEditGridPickListAndReadOnlyColumns)
{
    SetupDrugOrderEditGrid(grid);
    TOrderGridModel *m = orderGridModel(grid);
    EXPECT_EQ(titles(grid).join(u'|'),
              QStringLiteral("药品(7)|允许其它规格|剂量|单位|领药量|单位|细目用法|处理类别|备注|皮试"));
    EXPECT_TRUE(grid.isColumnHidden(DrugEditCol::OtherSpec));
    EXPECT_TRUE(grid.isColumnHidden(DrugEditCol::Remark));
    // The edit grid uses an 11-point font instead of the browse grid's 9.
    EXPECT_EQ(grid.font().pointSize(), 11);
    // Limits HandlingKind to exactly these values.
    m->setPickList(DrugEditCol::HandlingKind, {QStringLiteral("正常"), QStringLiteral("嘱托")});
    // Gives 8 of the 10 cells. The returned row index is used below, and the missing cells are
    // filled with empty text.
    const int row = m->appendRow({QStringLiteral("阿莫西林"), QStringLiteral("N"), QStringLiteral("0.5"),
                                  QStringLiteral("g"), QStringLiteral("2"), QStringLiteral("盒"), QString(),
                                  QStringLiteral("正常")});
    QAbstractItemModel *view = grid.model();
    // A listed value is accepted and an unlisted one is refused, leaving the earlier value in
    // place.
    EXPECT_TRUE(view->setData(view->index(row, DrugEditCol::HandlingKind), QStringLiteral("嘱托")));
    EXPECT_FALSE(view->setData(view->index(row, DrugEditCol::HandlingKind), QStringLiteral("随便")))
        << "a drop-down list only accepts its items";
    EXPECT_EQ(m->text(row, DrugEditCol::HandlingKind), QStringLiteral("嘱托"));
    // Both unit columns are read-only.
    EXPECT_FALSE(view->flags(view->index(row, DrugEditCol::DoseUnit)) & Qt::ItemIsEditable);
    EXPECT_FALSE(view->flags(view->index(row, DrugEditCol::QuantityUnit)) & Qt::ItemIsEditable);
    EXPECT_TRUE(view->setData(view->index(row, DrugEditCol::Dose), QStringLiteral("0.25")));
    EXPECT_EQ(m->text(row, DrugEditCol::Dose), QStringLiteral("0.25"));
    // OtherSpec is edited as a check box.
    EXPECT_TRUE(view->flags(view->index(row, DrugEditCol::OtherSpec)) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(m->text(row, DrugEditCol::Remark), QString()) << "short rows are filled up with empty cells";
}

TEST_F(OrderGrids, FeeAndPrescriptionGrids)
{
    SetupOrderFeeGrid(grid);
    // The fee grid has 12 columns, a header at least 30 px high and user-resizable sections.
    EXPECT_EQ(grid.model()->columnCount(), 12);
    EXPECT_GE(grid.horizontalHeader()->height(), 30);
    EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_TRUE(grid.isColumnHidden(OrderFeeCol::IsAdded));
    // The Cause column is of the pick-list kind.
    EXPECT_EQ(orderGridModel(grid)->column(OrderFeeCol::Cause).kind, TOrderGridModel::ColumnKind::PickList);

    // The same grid is set up again as a read-only prescription view with 17 columns.
    SetupPrescriptionViewGrid(grid);
    EXPECT_EQ(grid.model()->columnCount(), 17);
    EXPECT_EQ(grid.columnWidth(ScripCol::QuantityUnit), DesignColumnWidth(grid, 36));
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_GE(grid.horizontalHeader()->height(), 40);

    SetupPrescriptionEntryGrid(grid);
    TOrderGridModel *m = orderGridModel(grid);
    // The entry layout widens QuantityUnit from 36 to 60 design pixels.
    EXPECT_EQ(grid.columnWidth(ScripCol::QuantityUnit), DesignColumnWidth(grid, 60));
    // The provider gives each row its own list: row 0 gets 盒0 and row 1 gets 盒1. So "盒1" is
    // accepted only on row 1.
    m->setPickListProvider(ScripCol::QuantityUnit, [](int row) {
        return QStringList{QStringLiteral("盒%1").arg(row), QStringLiteral("片"), QStringLiteral("mg")};
    });
    m->appendRow({QStringLiteral("N"), QStringLiteral("阿莫西林")});
    m->appendRow({QStringLiteral("Y"), QStringLiteral("头孢")});
    QAbstractItemModel *view = grid.model();
    EXPECT_TRUE(view->setData(view->index(1, ScripCol::QuantityUnit), QStringLiteral("盒1")));
    EXPECT_FALSE(view->setData(view->index(0, ScripCol::QuantityUnit), QStringLiteral("盒1")))
        << "each line has its own unit choices";
    // Spec, DoseUnit and PeriodUnit are read-only, while Dose stays editable.
    for (int c : {ScripCol::Spec, ScripCol::DoseUnit, ScripCol::PeriodUnit})
        EXPECT_FALSE(view->flags(view->index(0, c)) & Qt::ItemIsEditable) << c;
    EXPECT_TRUE(view->flags(view->index(0, ScripCol::Dose)) & Qt::ItemIsEditable);
}

TEST_F(OrderGrids, APickListCellIsEditedWithAClosedListOfItsItems)
{
    SetupDrugOrderEditGrid(grid);
    TOrderGridModel *m = orderGridModel(grid);
    m->setPickList(DrugEditCol::HandlingKind,
                   {QStringLiteral("正常"), QStringLiteral("嘱托"), QStringLiteral("自备药")});
    m->appendRow({QStringLiteral("阿莫西林")});
    grid.show();
    const QModelIndex cell = grid.model()->index(0, DrugEditCol::HandlingKind);
    grid.setCurrentIndex(cell);
    // Opens the delegate's editor inside the viewport, where findChild locates it.
    grid.edit(cell);
    auto *combo = grid.viewport()->findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable()) << "nothing but the items can be chosen";
    EXPECT_EQ(combo->count(), 3);
    // Index 2 is the third item, 自备药. setModelData writes it through the delegate.
    combo->setCurrentIndex(2);
    grid.itemDelegate()->setModelData(combo, grid.model(), cell);
    EXPECT_EQ(m->text(0, DrugEditCol::HandlingKind), QStringLiteral("自备药"));
}

// Exposes the style option the delegate paints with.
class ProbeDelegate : public TOrderGridDelegate {
public:
    using TOrderGridDelegate::TOrderGridDelegate;
    using TOrderGridDelegate::initStyleOption;
};

TEST_F(OrderGrids, ASelectedRowKeepsItsStateColour)
{
    SetupOrderBrowseGrid(grid);
    FillOrderBrowseGrid({nonDrug(1, 3, QStringLiteral("a"))}, 0, grid);
    // initStyleOption is called directly, with Selected set in the option's state.
    ProbeDelegate probe(&grid);
    QStyleOptionViewItem opt;
    opt.initFrom(&grid);
    opt.state |= QStyle::State_Selected;
    probe.initStyleOption(&opt, grid.model()->index(0, OrderBrowseCol::Content));
    // State 3's red becomes the highlighted-text colour, so selected text keeps its state colour.
    EXPECT_EQ(opt.palette.color(QPalette::HighlightedText), QColor(255, 0, 0));
}

// What the grid paints: the texts of a selected row, one-line cells and
// the content's lines alike, stand in the row's state colour on the
// selection, painted again from the texts laid out before.
TEST_F(OrderGrids, ASelectedRowIsPaintedInItsStateColour)
{
    SetupOrderBrowseGrid(grid);
    FillOrderBrowseGrid({drugGroup(1, 3, {QStringLiteral("青霉素钠 80万U"), QStringLiteral("氯化钠 100ml")},
                                   {QStringLiteral("1支"), QStringLiteral("1袋")}, QStringLiteral("静滴 BID")),
                         nonDrug(2, 0, QStringLiteral("一级护理"))},
                        1, grid);
    grid.show();
    // Waits until the window is exposed, so that grab() returns a real paint.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QAbstractItemModel *model = grid.model();
    // Puts the current index on row 1 without selecting it, so row 0 is selected but not current.
    grid.selectionModel()->setCurrentIndex(model->index(1, OrderBrowseCol::Term), QItemSelectionModel::NoUpdate);
    grid.selectionModel()->select(model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Both passes must show red. The second pass grabs again after the first paint has laid out
    // the texts.
    for (int pass = 0; pass < 2; ++pass) {
        const QImage image = grid.viewport()->grab().toImage();
        for (int column : {int(OrderBrowseCol::StartTime), int(OrderBrowseCol::Staff), int(OrderBrowseCol::Content),
                           int(OrderBrowseCol::Quantity)}) {
            const QRect cell = grid.visualRect(model->index(0, column)) & image.rect();
            int red = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // Counts clearly red pixels, where red exceeds both green and blue by more
                    // than 80. Pure red (255,0,0) counts, while the highlight (0xBF,0xFF,0xFF) and
                    // navy do not.
                    red += c.red() - c.green() > 80 && c.red() - c.blue() > 80;
                }
            // Each checked cell of row 0 must have more than three such pixels.
            EXPECT_GT(red, 3) << "pass " << pass << ", column " << column;
        }
    }
}

TEST_F(OrderGrids, RowHeightsFollowTheRowsWhenAddedOrRemoved)
{
    SetupOrderBrowseGrid(grid);
    TOrderGridModel *m = orderGridModel(grid);
    FillOrderBrowseGrid({nonDrug(1, 0, QStringLiteral("a")), nonDrug(2, 0, QStringLiteral("b"))}, 1, grid);
    const t_GroupXXRecord big = drugGroup(3, 0, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                                          {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")},
                                          QStringLiteral("口服"));
    const QStringList cells = OrderBrowseCells(big);
    // Gives the height explicitly: three content lines yield 3 * lineHeight + 3.
    m->insertRowAt(0, cells, OrderStateColor(0), OrderRowHeight(cells.at(OrderBrowseCol::Content), m->lineHeight()));
    EXPECT_EQ(grid.verticalHeader()->sectionSize(0), 3 * m->lineHeight() + 3);
    EXPECT_EQ(grid.verticalHeader()->sectionSize(1), m->lineHeight() + 3);
    // After the removal, the remaining row moves up and keeps its own one-line height.
    m->removeRows(0, 1);
    EXPECT_EQ(grid.verticalHeader()->sectionSize(0), m->lineHeight() + 3);
    // An explicit height set on the model reaches the view's vertical header.
    m->setRowHeight(1, 50);
    EXPECT_EQ(grid.verticalHeader()->sectionSize(1), 50);
}

} // namespace
