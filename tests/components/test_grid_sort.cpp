/*
 * Tests sortedSql, which rebuilds only a statement's top-level ORDER BY from the grid's columns
 * and their sort markers, and SortQueryByGrid, which applies it to a BoundSelect. The
 * parameterized cases compare rewritten SQL text. Up becomes DESC, Down becomes plain ascending
 * and None adds nothing, in the column-list order. The GridSortDb fixture inserts rows into
 * XT_DBMS00, opens a select with two bound values through a loader that records field names and
 * first-column values, then re-sorts it and checks row order, binds and failure handling.
 */
#include "components/GridSort.h"
#include "support/TestDatabase.h"

#include "database/Query.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace ward;
using testsupport::DbTest;

namespace {

GridSortColumn up(const QString &f) { return {f, SortMarker::Up}; }
GridSortColumn down(const QString &f) { return {f, SortMarker::Down}; }
GridSortColumn none(const QString &f) { return {f, SortMarker::None}; }

// name doubles as the generated test name, so it must be a valid identifier.
struct SortCase {
    const char *name;
    QString sql;
    QList<GridSortColumn> columns;
    QString expected;
};

// gtest calls this to print a parameter, so a failure names the case instead of dumping its bytes.
void PrintTo(const SortCase &c, std::ostream *os) { *os << c.name; }

class SortedSql : public testing::TestWithParam<SortCase> {};

TEST_P(SortedSql, RebuildsOnlyTheStatementsOwnOrderBy)
{
    const SortCase &c = GetParam();
    // Compared as std::string so a mismatch prints both statements readably.
    EXPECT_EQ(sortedSql(c.sql, c.columns).toStdString(), c.expected.toStdString());
}

// Each case pairs a statement and markers with the expected text. The old outer ORDER BY, with the
// whitespace before it, gives way to one " ORDER BY …" placed before a row limit, a semicolon or a
// trailing comment. Each column is written as the select list writes it: "b.zyh000" for ZYH000, a
// quoted alias kept quoted. Clauses inside literals, subqueries and window functions are left
// alone.
const SortCase kCases[] = {
    {"MarkedColumnsInColumnOrderUpDescDownAsc",
     "SELECT ZYH000, XM0000, RYCWH0 FROM ZY_BRXXB0",
     {up("ZYH000"), none("XM0000"), down("RYCWH0")},
     "SELECT ZYH000, XM0000, RYCWH0 FROM ZY_BRXXB0 ORDER BY ZYH000 DESC, RYCWH0"},
    {"FunctionWithCommasAndQuotedAlias",
     "SELECT SUBSTR(XM0000, 1, 2) \"简 称\", ZYH000 FROM ZY_BRXXB0",
     {up("简 称"), down("ZYH000")},
     "SELECT SUBSTR(XM0000, 1, 2) \"简 称\", ZYH000 FROM ZY_BRXXB0 ORDER BY \"简 称\" DESC, ZYH000"},
    {"PlainAliasesWithAndWithoutAsTheLastItemIncluded",
     "select a.XM0000 as NAME, COALESCE(b.JE0000, 0) JE from ZY_BRXXB0 a left join ZY_FY b on b.ZYID00 = a.ZYID00",
     {down("NAME"), up("JE")},
     "select a.XM0000 as NAME, COALESCE(b.JE0000, 0) JE from ZY_BRXXB0 a left join ZY_FY b on b.ZYID00 = a.ZYID00"
     " ORDER BY NAME, JE DESC"},
    {"QualifiedColumnKeepsItsTableAndCase",
     "select a.xm0000, b.zyh000 from zy a, zz b where a.id = b.id",
     {none("xm0000"), up("ZYH000")},
     "select a.xm0000, b.zyh000 from zy a, zz b where a.id = b.id ORDER BY b.zyh000 DESC"},
    {"LiteralsWithOrderAndLowerCaseStayAsWritten",
     "select xm0000, bz0000 from zy where bz0000 <> 'order by me' and xm0000 like 'abc%' and note = 'a,b'",
     {down("XM0000")},
     "select xm0000, bz0000 from zy where bz0000 <> 'order by me' and xm0000 like 'abc%' and note = 'a,b'"
     " ORDER BY xm0000"},
    {"SubQueryKeepsItsOwnOrderBy",
     "select * from (select a, b from t order by a) x where a > :P",
     {none("a"), up("b")},
     "select * from (select a, b from t order by a) x where a > :P ORDER BY b DESC"},
    {"ScalarSubQueryInTheSelectList",
     "select a, (select max(c) from u where u.a = t.a order by c) mc from t order by a",
     {up("MC")},
     "select a, (select max(c) from u where u.a = t.a order by c) mc from t ORDER BY mc DESC"},
    {"TrailingOrderByIsReplaced",
     "SELECT A, B FROM T WHERE C = :C\n  ORDER BY A, B",
     {none("A"), up("B")},
     "SELECT A, B FROM T WHERE C = :C ORDER BY B DESC"},
    {"NoMarkerDropsTheOrderBy",
     "select a from t order by a desc",
     {none("a")},
     "select a from t"},
    {"NoMarkerNoOrderByLeavesTheText",
     "select a from t where x = 'ORDER BY'",
     {none("a")},
     "select a from t where x = 'ORDER BY'"},
    {"SelectStarUsesTheFieldNames",
     "select * from ZY_BRXXB0 where BRZT00 = 'order'",
     {down("ZYH000"), up("XM0000")},
     "select * from ZY_BRXXB0 where BRZT00 = 'order' ORDER BY ZYH000, XM0000 DESC"},
    {"WholeNameMatchOnly",
     "select XM0000, XM0000_PY, BRXM00 XM from t",
     {up("XM0000")},
     "select XM0000, XM0000_PY, BRXM00 XM from t ORDER BY XM0000 DESC"},
    {"ConcatenationIsNoAlias",
     "select t.bz, xm || u.bz from t, u",
     {up("BZ")},
     "select t.bz, xm || u.bz from t, u ORDER BY t.bz DESC"},
    {"DistinctAndGroupBy",
     "select distinct a.LBBH00, count(*) \"数量\" from BM a group by a.LBBH00",
     {down("数量"), up("LBBH00")},
     "select distinct a.LBBH00, count(*) \"数量\" from BM a group by a.LBBH00 ORDER BY \"数量\", a.LBBH00 DESC"},
    {"WindowOrderIsNotTheStatements",
     "select a, row_number() over (order by b) rn from t",
     {down("a")},
     "select a, row_number() over (order by b) rn from t ORDER BY a"},
    {"RowLimitStaysAfterTheOrderBy",
     "select a from t order by a limit 10",
     {up("a")},
     "select a from t ORDER BY a DESC limit 10"},
    {"TrailingCommentAndSemicolon",
     "select a from t; -- the list",
     {up("a")},
     "select a from t ORDER BY a DESC; -- the list"},
    {"TrailingLineCommentDoesNotSwallowTheClause",
     "select a from t -- the list",
     {up("a")},
     "select a from t ORDER BY a DESC -- the list"},
};

// Uses each case's name as the test name.
INSTANTIATE_TEST_SUITE_P(Cases, SortedSql, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SortCase> &i) { return std::string(i.param.name); });

TEST(GridSortMarker, UpIsDescending)
{
    // The Up marker stands for Qt::DescendingOrder and Down for ascending, matching DESC for Up in
    // the cases above.
    EXPECT_EQ(markerForOrder(Qt::DescendingOrder), SortMarker::Up);
    EXPECT_EQ(markerForOrder(Qt::AscendingOrder), SortMarker::Down);
}

// On a real database: accounts of XT_DBMS00 through a select with two bound
// values; the rows the grid holds are read by the loader.
class GridSortDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Without a database the test is skipped, and nothing is inserted.
        if (IsSkipped())
            return;
        // Five accounts: T1, T2 and T3 are active with passwords c, a and b; T4 is inactive; X1 is
        // active but fails the T% prefix. The select therefore returns exactly T1 to T3.
        for (const auto &[user, pwd, state] : {std::tuple{"T1", "c", "1"}, std::tuple{"T2", "a", "1"},
                                               std::tuple{"T3", "b", "1"}, std::tuple{"T4", "0", "0"},
                                               std::tuple{"X1", "d", "1"}})
            db::execSql(conn(), QStringLiteral("INSERT INTO XT_DBMS00 (SJKYH0, SJKMM0, SYZT00) VALUES (:u, :p, :s)"),
                        {{"u", QString::fromLatin1(user)}, {"p", QString::fromLatin1(pwd)},
                         {"s", QString::fromLatin1(state)}});
        conn().commit();
        // Runs on every open: it refills fields and rows from scratch and returns the row count.
        select = std::make_unique<BoundSelect>(conn(), [this](db::Query &q) {
            rows.clear();
            fields.clear();
            // Field names are taken as the driver reports them, so columns() builds marker names
            // the rewrite can match against the select list.
            for (int i = 0; i < q.record().count(); ++i)
                fields.append(q.record().fieldName(i));
            while (q.next())
                rows.append(q.value(0).toString());
            return int(rows.size());
        });
        // Carries its own ORDER BY SJKYH0, which re-sorting replaces, and two binds that must
        // survive each rewrite.
        select->setQuery(QStringLiteral("SELECT SJKYH0, SJKMM0 PWD FROM XT_DBMS00"
                                        " WHERE SYZT00 = :ZT AND SJKYH0 LIKE :PREFIX ORDER BY SJKYH0"),
                         {{"ZT", QStringLiteral("1")}, {"PREFIX", QStringLiteral("T%")}});
    }
    // The grid's columns as the grid names them (the driver's field names).
    QList<GridSortColumn> columns(SortMarker user, SortMarker pwd) const
    {
        return {{fields.value(0), user}, {fields.value(1), pwd}};
    }

    std::unique_ptr<BoundSelect> select;
    QStringList rows;
    QStringList fields;
};

TEST_P(GridSortDb, ReSortsOnTheServerWithTheBoundValuesIntact)
{
    select->open();
    // The statement's own order by user name.
    ASSERT_EQ(rows, (QStringList{"T1", "T2", "T3"}));

    // Up on PWD sorts by password descending: c, b, a gives T1, T3, T2.
    SortQueryByGrid(columns(SortMarker::None, SortMarker::Up), *select);
    EXPECT_TRUE(select->isOpen());
    EXPECT_EQ(rows, (QStringList{"T1", "T3", "T2"})); // c, b, a
    // The original ORDER BY SJKYH0 is gone and the new clause ends the text.
    EXPECT_TRUE(select->sqlText().endsWith(QStringLiteral(" ORDER BY PWD DESC")))
        << select->sqlText().toStdString();

    SortQueryByGrid(columns(SortMarker::None, SortMarker::Down), *select);
    EXPECT_EQ(rows, (QStringList{"T2", "T3", "T1"})); // a, b, c
    EXPECT_EQ(select->recordCount(), 3);

    // Up on the user column gives T3, T2, T1, and both bound values are still in place after three
    // rewrites.
    SortQueryByGrid(columns(SortMarker::Up, SortMarker::None), *select);
    EXPECT_EQ(rows, (QStringList{"T3", "T2", "T1"}));
    EXPECT_EQ(select->binds().value("ZT"), QStringLiteral("1"));
    EXPECT_EQ(select->binds().value("PREFIX"), QStringLiteral("T%"));
}

TEST_P(GridSortDb, ClosedOrEmptyQueriesAreLeftAlone)
{
    const QString sql = select->sqlText();
    // Never opened: the call leaves it closed and its SQL untouched.
    SortQueryByGrid(columns(SortMarker::Up, SortMarker::None), *select);
    EXPECT_FALSE(select->isOpen());
    EXPECT_EQ(select->sqlText(), sql);

    // ZT 9 matches no account, so the select opens with zero rows, and an empty result is not
    // re-sorted either.
    select->bind("ZT", QStringLiteral("9"));
    select->open();
    ASSERT_EQ(select->recordCount(), 0);
    SortQueryByGrid(columns(SortMarker::Up, SortMarker::None), *select);
    EXPECT_EQ(select->sqlText(), sql);
}

TEST_P(GridSortDb, FailingStatementRaisesAndStaysClosed)
{
    select->open();
    // An unknown column makes the rewritten statement fail on the server: DbError propagates and
    // the select is left closed.
    EXPECT_THROW(SortQueryByGrid({{QStringLiteral("NOSUCH"), SortMarker::Up}}, *select), db::DbError);
    EXPECT_FALSE(select->isOpen());
}

WARD_DB_TEST_SUITE(GridSortDb);

} // namespace
