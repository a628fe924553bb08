#include "ComponentTestSupport.h"

#include "components/TQueryTableModel.h"
#include "components/GridSort.h"
#include "components/TWardGrid.h"

#include "components/WidgetHelpers.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>

#include <functional>

using namespace ward;

namespace {

// Rows with numbers that sort wrongly as texts ("10" < "9"), an empty value
// and Chinese names.
void fillPatients(TQueryTableModel &m)
{
    m.setRows({QStringLiteral("ZYH000"), QStringLiteral("XM0000"), QStringLiteral("YE0000")},
              {{qlonglong(10), QStringLiteral("王五"), 12.5},
               {qlonglong(9), QStringLiteral("张三"), QVariant()},
               {qlonglong(100), QStringLiteral("李四"), -3.0},
               {qlonglong(25), QStringLiteral("赵六"), 0.25}});
}

QList<QString> column(const TWardGrid &g, int col)
{
    QList<QString> out;
    for (int r = 0; r < g.model()->rowCount(); ++r)
        out << g.model()->index(r, col).data().toString();
    return out;
}

void clickTitle(TWardGrid &g, int section, Qt::KeyboardModifiers modifiers = {})
{
    QHeaderView *h = g.horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, modifiers, QPoint(h->sectionViewportPosition(section) + 4, 4));
}

class WardGrid : public testing::Test {
protected:
    void SetUp() override
    {
        fillPatients(model);
        grid.setSourceModel(&model);
        grid.resize(400, 200);
        ASSERT_TRUE(componenttest::showActive(grid));
    }
    TQueryTableModel model;
    TWardGrid grid;
};

TEST_F(WardGrid, ClickingATitleSortsByItsValuesAndAgainReverses)
{
    grid.setCurrentSourceRow(1); // 张三
    clickTitle(grid, 0);
    EXPECT_EQ(column(grid, 0), (QList<QString>{"9", "10", "25", "100"}));
    EXPECT_TRUE(grid.horizontalHeader()->isSortIndicatorShown());
    EXPECT_EQ(grid.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(grid.currentSourceRow(), 1) << "the current record stays current";
    clickTitle(grid, 0);
    EXPECT_EQ(column(grid, 0), (QList<QString>{"100", "25", "10", "9"}));
    EXPECT_EQ(grid.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // Empty values come first in ascending order.
    clickTitle(grid, 2);
    EXPECT_EQ(column(grid, 2), (QList<QString>{"", "-3", "0.25", "12.5"}));
    EXPECT_EQ(grid.horizontalHeader()->sortIndicatorSection(), 2);
}

TEST_F(WardGrid, ShiftClickAddsASecondSortKeyWithItsOwnMarker)
{
    // Two wards' patients: sorted by ward, then by name within each ward.
    model.setRows({QStringLiteral("BQ0000"), QStringLiteral("XM0000")},
                  {{QStringLiteral("内科"), QStringLiteral("b")},
                   {QStringLiteral("外科"), QStringLiteral("a")},
                   {QStringLiteral("内科"), QStringLiteral("c")},
                   {QStringLiteral("外科"), QStringLiteral("d")},
                   {QStringLiteral("内科"), QStringLiteral("a")}});
    grid.setSourceModel(&model);
    clickTitle(grid, 0);
    clickTitle(grid, 1, Qt::ShiftModifier);
    EXPECT_EQ(column(grid, 1), (QList<QString>{"a", "b", "c", "a", "d"}));
    // Shift+click on the second key again reverses it alone.
    clickTitle(grid, 1, Qt::ShiftModifier);
    EXPECT_EQ(column(grid, 0), (QList<QString>{"内科", "内科", "内科", "外科", "外科"}));
    EXPECT_EQ(column(grid, 1), (QList<QString>{"c", "b", "a", "d", "a"}));
    // Both titles carry a marker: the first key the header's, the second its own.
    EXPECT_EQ(grid.horizontalHeader()->sortIndicatorSection(), 0);
    EXPECT_EQ(grid.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_TRUE(grid.model()->headerData(1, Qt::Horizontal, Qt::DecorationRole).isValid());
    EXPECT_FALSE(grid.model()->headerData(0, Qt::Horizontal, Qt::DecorationRole).isValid());
    ASSERT_EQ(grid.sortKeys().size(), 2);
    EXPECT_EQ(grid.sortKeys().at(1).order, Qt::DescendingOrder);
    // A plain click starts over with that column alone.
    clickTitle(grid, 1);
    EXPECT_EQ(column(grid, 1), (QList<QString>{"a", "a", "b", "c", "d"}));
    EXPECT_FALSE(grid.model()->headerData(1, Qt::Horizontal, Qt::DecorationRole).isValid());
    EXPECT_EQ(grid.sortKeys().size(), 1);
}

TEST_F(WardGrid, AServerSortCallbackTakesTheClickInstead)
{
    QList<std::tuple<int, QString, Qt::SortOrder>> calls;
    grid.setSortCallback([&](int col, const QString &field, Qt::SortOrder order) {
        calls.append({col, field, order});
        return true;
    });
    clickTitle(grid, 1);
    clickTitle(grid, 1);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0], std::make_tuple(1, QStringLiteral("XM0000"), Qt::AscendingOrder));
    EXPECT_EQ(calls[1], std::make_tuple(1, QStringLiteral("XM0000"), Qt::DescendingOrder));
    // The rows stay in the order the server gave them; the marker shows.
    EXPECT_EQ(column(grid, 0), (QList<QString>{"10", "9", "100", "25"}));
    EXPECT_EQ(grid.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // A callback that declines lets the grid sort.
    grid.setSortCallback([](int, const QString &, Qt::SortOrder) { return false; });
    clickTitle(grid, 0);
    EXPECT_EQ(column(grid, 0), (QList<QString>{"9", "10", "25", "100"}));
}

TEST_F(WardGrid, ReadOnlyKeyboardGridWithTitlesAndAListingHook)
{
    grid.setColumnTitles({QStringLiteral("住院号"), QStringLiteral("姓名")});
    EXPECT_EQ(grid.columnTitle(1), QStringLiteral("姓名"));
    EXPECT_EQ(grid.fieldName(1), QStringLiteral("XM0000"));
    EXPECT_EQ(grid.columnByField(QStringLiteral("xm0000")), 1);

    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(0, 1));
    QSignalSpy activated(&grid, &QAbstractItemView::activated);
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, 'x');
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(grid.currentSourceRow(), 1);
    EXPECT_EQ(model.value(1, 1).toString(), QStringLiteral("张三"));
    EXPECT_EQ(activated.count(), 1);

    // Another test of this program may have installed the shell's printer.
    TWardGrid::setDefaultPrintHandler({});
    EXPECT_FALSE(grid.printListing(QStringLiteral("病人一览"))) << "no listing printer yet";
    QString printed;
    TWardGrid::setDefaultPrintHandler([&](TWardGrid &g, const QString &title) {
        printed = title + QString::number(g.visibleRowCount());
    });
    EXPECT_TRUE(grid.printListing(QStringLiteral("病人一览")));
    EXPECT_EQ(printed, QStringLiteral("病人一览4"));
    TWardGrid::setDefaultPrintHandler({});
}

// The titles' header keeps its size hint between hides and shows of the
// grid, yet follows every change of what the hint is made of: after each,
// it asks for what Qt works out from the titles afresh.
TEST_F(WardGrid, TheTitlesSizeHintFollowsTheTitlesFontAndShownColumns)
{
    QHeaderView *h = grid.horizontalHeader();
    auto fresh = [h] { return h->QHeaderView::sizeHint(); };
    const struct {
        const char *change;
        std::function<void()> apply;
    } changes[] = {
        {"a longer title", [&] { grid.setColumnTitle(1, QStringLiteral("病人姓名及其家属联系人的全名")); }},
        {"a larger font", [&] { h->setFont(QFont(h->font().family(), h->font().pointSize() + 8)); }},
        {"the widest title hidden", [&] { grid.setColumnHidden(1, true); }},
        {"the sort marker shown", [&] {
             h->setSortIndicatorShown(true);
             h->setSortIndicator(0, Qt::AscendingOrder);
         }},
        {"the grid hidden and shown", [&] {
             grid.hide();
             grid.show();
         }},
        {"the widest title shown again", [&] { grid.setColumnHidden(1, false); }},
        {"a shorter title", [&] { grid.setColumnTitle(1, QStringLiteral("名")); }},
    };
    const QSize first = h->sizeHint();
    EXPECT_EQ(h->sizeHint(), first) << "asked again with nothing changed";
    for (const auto &c : changes) {
        c.apply();
        EXPECT_EQ(h->sizeHint(), fresh()) << c.change;
    }
}

// Free space beside the columns goes to the columns whose texts are cut;
// the columns keep their design widths for listings, give the room back
// when it goes, and a width the user set stays his.
TEST(WardGridSpread, CutColumnsTakeTheFreeSpaceBesideThem)
{
    TQueryTableModel model;
    const QString longName = QStringLiteral("注射用头孢呋辛钠 0.75g*10支");
    model.setRows({QStringLiteral("YPMC00"), QStringLiteral("YZZT00"), QStringLiteral("LRRXM0")},
                  {{longName, QStringLiteral("新开"), QStringLiteral("护士甲")},
                   {QStringLiteral("氯化钠注射液 100ml"), QStringLiteral("核对"), QStringLiteral("护士乙")}});
    TWardGrid grid;
    grid.setSourceModel(&model);
    grid.setColumnWidths({60, 40, 30});
    grid.resize(700, 200);
    ASSERT_TRUE(componenttest::showActive(grid));
    QApplication::processEvents();
    const int needed = grid.fontMetrics().horizontalAdvance(longName);
    EXPECT_GE(grid.columnWidth(0), needed);
    EXPECT_GE(grid.columnWidth(2), grid.fontMetrics().horizontalAdvance(QStringLiteral("护士甲")));
    EXPECT_LE(grid.horizontalHeader()->length(), grid.viewport()->width());
    EXPECT_EQ(grid.designWidth(0), 60);
    // No room: the design widths again.
    grid.resize(150, 200);
    QApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(0), DesignColumnWidth(grid, 60));
    // A width the user drags is left alone.
    grid.resize(700, 200);
    QApplication::processEvents();
    grid.horizontalHeader()->resizeSection(0, 50);
    QApplication::processEvents();
    grid.resize(720, 200);
    QApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(0), 50);
    model.setRows({QStringLiteral("YPMC00"), QStringLiteral("YZZT00"), QStringLiteral("LRRXM0")},
                  {{longName, QStringLiteral("停止"), QStringLiteral("护士丙")}});
    QApplication::processEvents();
    EXPECT_GE(grid.columnWidth(0), needed) << "a new set of rows starts from the design widths again";
    // Widths measured once are measured again in a larger font.
    QFont larger = grid.font();
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    grid.setFont(larger);
    QApplication::processEvents(); // the design widths in the new font
    QApplication::processEvents(); // the room spread again
    EXPECT_GE(grid.columnWidth(0), QFontMetrics(larger).horizontalAdvance(longName));
}

class QueryModelDb : public componenttest::DictTest {};

TEST_P(QueryModelDb, ReadsRowsWithCaseInsensitiveNamesAndKeepsTitles)
{
    TQueryTableModel m;
    m.setColumnTitle(QStringLiteral("ypmc00"), QStringLiteral("药品名称"));
    const QString sql = QStringLiteral("SELECT YPNM00, YPMC00, LSJ000 FROM BM_YD0000 WHERE LBBH00 = :lb ORDER BY YPNM00");
    m.loadSql(conn(), sql, {{QStringLiteral("lb"), QStringLiteral("2")}});
    ASSERT_EQ(m.rowCount(), 6);
    EXPECT_EQ(m.fieldIndex(QStringLiteral("YPMC00")), 1);
    EXPECT_EQ(m.fieldIndex(QStringLiteral("lsj000")), 2);
    EXPECT_EQ(m.fieldIndex(QStringLiteral("nothing")), -1);
    EXPECT_EQ(m.value(0, QStringLiteral("YPMC00")).toString(), QStringLiteral("黄芪"));
    EXPECT_TRUE(isNumericKind(m.fieldKind(0)));
    EXPECT_TRUE(isNumericKind(m.fieldKind(2)));
    EXPECT_EQ(m.text(0, 2), QStringLiteral("80"));
    EXPECT_EQ(m.text(0, 0), QStringLiteral("1029"));
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("药品名称"));

    // Numbers sort as numbers in a grid, on either back end.
    TWardGrid g;
    g.setSourceModel(&m);
    g.sortByColumnTitle(2);
    EXPECT_EQ(g.model()->index(0, 2).data().toString(), QStringLiteral("60"));
    EXPECT_EQ(g.model()->index(5, 2).data().toString(), QStringLiteral("150"));

    m.loadSql(conn(), sql, {{QStringLiteral("lb"), QStringLiteral("1")}});
    EXPECT_EQ(m.rowCount(), 4);
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("药品名称")) << "titles survive a reload";
}

TEST_P(QueryModelDb, ServerSortedGridsRunTheirQueryAgainWithTheClickedOrder)
{
    TQueryTableModel m;
    BoundSelect select(conn(), [&m](db::Query &q) {
        m.load(q);
        return m.rowCount();
    });
    select.setQuery(QStringLiteral("SELECT YPNM00, YPMC00, LSJ000 FROM BM_YD0000 WHERE LBBH00 = :lb ORDER BY YPNM00"),
                    {{QStringLiteral("lb"), QStringLiteral("2")}});
    select.open();
    TWardGrid g;
    g.setSourceModel(&m);
    g.sortOnServer(&select);
    g.resize(400, 200);
    ASSERT_TRUE(componenttest::showActive(g));
    QHeaderView *h = g.horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(2) + 4, 4));
    EXPECT_TRUE(select.sqlText().contains(QStringLiteral("LSJ000")));
    // The model itself holds the rows in the server's new order.
    EXPECT_EQ(m.text(0, 2), QStringLiteral("60"));
    EXPECT_EQ(m.text(5, 2), QStringLiteral("150"));
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(2) + 4, 4));
    EXPECT_EQ(m.text(0, 2), QStringLiteral("150"));
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
    // A second key by Shift+click goes to the query with its own marker.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(h->sectionViewportPosition(1) + 4, 4));
    EXPECT_TRUE(select.sqlText().contains(QStringLiteral("ORDER BY YPMC00, LSJ000 DESC")))
        << select.sqlText().toStdString();
}

WARD_DB_TEST_SUITE(QueryModelDb);

} // namespace
