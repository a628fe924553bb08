/*
 * Inserts three orders for one stay, two drug orders and one item order, reads them back through
 * the VW_BQ_YZLL00 view in a fixed sort, and checks two things. ReadOrderGroups must fold the
 * view's rows into one record per order, and the browse grid must show one row per record. The
 * helpers write straight into the order tables on the fixture's connection, and each ties its row
 * to kStay, so only this stay's query sees them.
 */
#include "support/TestDatabase.h"

#include "components/OrderGrids.h"
#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"
#include "database/Query.h"

using namespace ward;

namespace {

// Orders of one patient written into the order tables, read back through
// the browse view and shown in the browse grid.
class OrderViewFill : public testsupport::DbTest {
protected:
    // Writes one drug order header into BQ_YPYZ00. The lrsj argument goes to both PXSJ00 and
    // LRSJ00, so the entry time is also a sort key of the view. The term argument goes to CLBZ00,
    // the view's first sort key.
    void drugOrder(int id, const char *state, const char *term, const char *usage, const char *lrsj)
    {
        db::execSql(conn(),
                    QStringLiteral("INSERT INTO BQ_YPYZ00 (YZID00, ZYID00, YPLBBH, CLBZ00, YZZT00, PXSJ00, KZYS00, "
                                   "LRRXM0, LRRQ00, LRSJ00, QYRQ00, QYSJ00, YPYFMC) VALUES (:ID, :ZYID, '0', :TERM, "
                                   ":STATE, :PXSJ, 1, :LRR, '20240305', :LRSJ, '20240305', '08:00:00', :USAGE)"),
                    {{QStringLiteral("ID"), id},
                     {QStringLiteral("ZYID"), kStay},
                     {QStringLiteral("TERM"), QString::fromUtf8(term)},
                     {QStringLiteral("STATE"), QString::fromUtf8(state)},
                     {QStringLiteral("PXSJ"), QString::fromUtf8(lrsj)},
                     {QStringLiteral("LRR"), QStringLiteral("李护士")},
                     {QStringLiteral("LRSJ"), QString::fromUtf8(lrsj)},
                     {QStringLiteral("USAGE"), QString::fromUtf8(usage)}});
    }
    void drugLine(int lineId, int orderId, const char *name, double dose, double qty)
    {
        db::execSql(conn(),
                    QStringLiteral("INSERT INTO BQ_YPYZMX (YZMXID, YZID00, YPNM00, YPMC00, MCSL00, JLDW00, LYL000, "
                                   "ZYFYDW, YZCLLB) VALUES (:ID, :YZID, :YPNM, :NAME, :DOSE, 'g', :QTY, '盒', '正常')"),
                    {{QStringLiteral("ID"), lineId},
                     {QStringLiteral("YZID"), orderId},
                     {QStringLiteral("YPNM"), 1000 + lineId},
                     {QStringLiteral("NAME"), QString::fromUtf8(name)},
                     {QStringLiteral("DOSE"), dose},
                     {QStringLiteral("QTY"), qty}});
    }
    // Writes a non-drug order into BQ_YJYZ00 with CLBZ00 fixed at '1', so it sorts ahead of drug
    // orders whose term is '0'.
    void itemOrder(int id, const char *state, const char *name, const char *lrsj)
    {
        db::execSql(conn(),
                    QStringLiteral("INSERT INTO BQ_YJYZ00 (YZMXID, ZYID00, YZLB00, CLBZ00, YZZT00, PXSJ00, ZLXMID, "
                                   "ZLXMJC, KZYS00, LRRQ00, LRSJ00, QYRQ00, QYSJ00) VALUES (:ID, :ZYID, 5, '1', "
                                   ":STATE, :PXSJ, 77, :NAME, 1, '20240305', :LRSJ, '20240305', '08:00:00')"),
                    {{QStringLiteral("ID"), id},
                     {QStringLiteral("ZYID"), kStay},
                     {QStringLiteral("STATE"), QString::fromUtf8(state)},
                     {QStringLiteral("PXSJ"), QString::fromUtf8(lrsj)},
                     {QStringLiteral("NAME"), QString::fromUtf8(name)},
                     {QStringLiteral("LRSJ"), QString::fromUtf8(lrsj)}});
    }
    // Stay id shared by every insert and by the query's ZYID00 filter.
    static constexpr int kStay = 5001;
};

TEST_P(OrderViewFill, GroupsFromTheBrowseViewFillTheGrid)
{
    drugOrder(10, "1", "0", "口服", "08:01:00");
    drugLine(101, 10, "阿莫西林胶囊", 0.5, 2);
    drugLine(102, 10, "维生素C片", 0.1, 1);
    itemOrder(20, "0", "血常规", "08:02:00");
    drugOrder(30, "3", "1", "外用", "08:03:00");
    drugLine(301, 30, "红霉素软膏", 1, 1);

    // Worked order: CLBZ00 descending puts orders 20 and 30 (both '1') before order 10 ('0').
    // Orders 20 and 30 share LRRQ00, and PXSJ00 08:02:00 before 08:03:00 puts 20 first.
    db::Query q(conn(), QStringLiteral("SELECT * FROM VW_BQ_YZLL00 WHERE ZYID00 = :ZYID00 "
                                       "ORDER BY CLBZ00 DESC, LRRQ00, PXSJ00, YZID00, YZMXID"));
    q.bind(QStringLiteral("ZYID00"), kStay);
    q.exec();
    const QList<t_GroupXXRecord> groups = ReadOrderGroups(q);
    ASSERT_EQ(groups.size(), 3);
    // Short-term orders first (the view's order), then long-term.
    EXPECT_EQ(groups[0].YZID00, 20);
    EXPECT_EQ(groups[0].LB0000, QStringLiteral("1"));
    EXPECT_EQ(groups[1].YZID00, 30);
    EXPECT_EQ(groups[2].YZID00, 10);
    // Order 10's two lines stay in one group, with one YZXX00 entry per line in line-id order, and
    // LYLXX0 holds two entries as well.
    ASSERT_EQ(groups[2].YZXX00.size(), 2);
    EXPECT_TRUE(groups[2].YZXX00[0].contains(QStringLiteral("阿莫西林胶囊")));
    EXPECT_TRUE(groups[2].YZXX00[1].contains(QStringLiteral("维生素C片")));
    EXPECT_EQ(groups[2].LYLXX0.size(), 2);
    EXPECT_EQ(groups[2].YZZT00, 1);
    EXPECT_EQ(groups[1].YZZT00, 3);

    TWardGrid grid;
    SetupOrderBrowseGrid(grid);
    FillOrderBrowseGrid(groups, int(groups.size()) - 1, grid);
    TOrderGridModel *m = orderGridModel(grid);
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->text(2, OrderBrowseCol::OrderId), QStringLiteral("10"));
    EXPECT_EQ(m->text(2, OrderBrowseCol::Term), QStringLiteral("长"));
    EXPECT_EQ(m->text(0, OrderBrowseCol::IsNew), QStringLiteral("0"));
    EXPECT_EQ(m->text(0, OrderBrowseCol::IsDrug), QStringLiteral("1"));
    // The content cell joins the group's drug lines with newlines. The first line carries the
    // opening bracket and the usage, and the last carries the closing bracket.
    const QStringList lines = m->data(m->index(2, OrderBrowseCol::Content)).toString().split(u'\n');
    ASSERT_EQ(lines.size(), 2) << "the two drugs of the order show as one row of two lines";
    EXPECT_TRUE(lines[0].contains(QStringLiteral("┓口服")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("┛")));
    // Row colours come from each order's YZZT00 through OrderStateColor: row 2 has state 1, row 1
    // has state 3 and row 0 has state 0.
    EXPECT_EQ(m->rowColor(2), OrderStateColor(1));
    EXPECT_EQ(m->rowColor(1), OrderStateColor(3));
    EXPECT_EQ(m->rowColor(0), OrderStateColor(0));
}

WARD_DB_TEST_SUITE(OrderViewFill);

} // namespace
