/*
 * Checks the demo dictionary data that componenttest::DictTest provides, on a parameterised suite.
 * It checks row counts of the dictionary tables and views, and that every search-code column holds
 * only upper-case letters and digits. It checks the drug rows the order screens read. It also
 * checks that a treatment item's amount in VW_BQ_FBFYYZ follows the charge items linked to it
 * through XT_ZLSFGX.
 */
#include "ComponentTestSupport.h"

#include "database/Query.h"

#include <QRegularExpression>

using namespace db;

namespace {

class DemoDictionaries : public componenttest::DictTest {};

// The first value the query returns is read as an int; a value that is NULL or not a number reads
// as 0 through QVariant::toInt.
int count(Connection &c, const QString &sql)
{
    return selectValue(c, sql).toInt();
}

TEST_P(DemoDictionaries, FillsEveryDictionaryWithSearchCodes)
{
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM BM_YD0000"), 34);
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM BM_YPYF00"), 13);
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM BM_PC0000"), 13);
    // The view has one row fewer than its table: one frequency is not offered.
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM VW_BM_PC0000"), 12) << "a frequency out of use is not offered";
    // The EXPECT_GT checks give only a lower bound, so adding rows to these tables keeps them
    // passing.
    EXPECT_GT(count(conn(), "SELECT COUNT(*) FROM BM_YPYFGX"), 10);
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM BM_YPYFSM"), 6);
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM BM_PS0000"), 4);
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM BM_DMZD00"), 6);
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM BM_ZLXMLB"), 7);
    EXPECT_GT(count(conn(), "SELECT COUNT(*) FROM BM_ZLZD00 WHERE LBBZ00 = '1' AND ZLXMID >= 100"), 10);
    EXPECT_GT(count(conn(), "SELECT COUNT(*) FROM VW_BM_JSGJBM"), 10);
    // Treatment items in force, categories left out.
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM VW_BQ_FBFYYZ"),
              count(conn(), "SELECT COUNT(*) FROM BM_ZLZD00 WHERE LBBZ00 = '1'"));

    // Search codes: upper-case letters (and digits), on every dictionary row.
    const QRegularExpression codes(QStringLiteral("^[A-Z0-9]+$"));
    // Both code columns are read on every row of each listed table; BM_YYSFXM is checked here
    // though no count above covers it.
    for (const char *table : {"BM_YD0000", "BM_YPYF00", "BM_YPYFSM", "BM_PS0000", "BM_DMZD00", "BM_ZLZD00",
                              "BM_YYSFXM", "BM_PC0000"}) {
        Query q(conn(), QStringLiteral("SELECT PYSM00, WBSM00 FROM %1").arg(QString::fromLatin1(table)));
        q.exec();
        // A table with no rows passes this loop without a single check, so only the counts above
        // guard against empty tables.
        while (q.next()) {
            EXPECT_TRUE(codes.match(q.value(0).toString()).hasMatch()) << table << q.value(0).toString().toStdString();
            EXPECT_TRUE(codes.match(q.value(1).toString()).hasMatch()) << table << q.value(1).toString().toStdString();
        }
    }
}

TEST_P(DemoDictionaries, DrugRowsTheOrderScreensRelyOn)
{
    // The drug is looked up through the named parameter :id, bound to a constant from demo::dict.
    Query q(conn(), QStringLiteral("SELECT YPMC00, PYSM00, WBSM00, YZYYP0, SFDZGG FROM BM_YD0000 WHERE YPNM00 = :id"));
    q.bind("id", demo::dict::kAmoxicillin05).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("YPMC00"), QStringLiteral("阿莫西林胶囊"));
    EXPECT_EQ(q.text("PYSM00"), QStringLiteral("AMXLJN"));
    EXPECT_EQ(q.text("WBSM00"), QStringLiteral("BASSEG"));
    EXPECT_EQ(q.text("SFDZGG"), QStringLiteral("1"));
    // Two strengths of one order drug.
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM BM_YD0000 WHERE YZYYP0 = 501"), 2);
    // Factors are never zero; one narcotic with its levels; all three categories.
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM BM_YD0000 WHERE K2J000 <= 0 OR Z2J000 <= 0 OR M2J000 <= 0"), 0);
    // Exactly one row carries both the DMBZ00 flag and a positive MZDJ00.
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM BM_YD0000 WHERE DMBZ00 = '1' AND MZDJ00 > 0"), 1);
    EXPECT_EQ(count(conn(), "SELECT COUNT(DISTINCT LBBH00) FROM BM_YD0000"), 3);
    // Every default usage exists; injections are usages with an injection category.
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM BM_YD0000 d LEFT JOIN BM_YPYF00 f ON f.YFID00 = d.YFID00 "
                            "WHERE f.YFID00 IS NULL"),
              0);
    // YFLBID is compared as the text '1' or '2'.
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM BM_YPYF00 WHERE YPYFBZ = 1 AND YFLBID IN ('1', '2')"), 4);
}

TEST_P(DemoDictionaries, TreatmentItemsArePricedByTheChargeItemsTheyCarry)
{
    // 一级护理 carries the nursing fee once and the bed fee once.
    execSql(conn(), "INSERT INTO XT_ZLSFGX (GXID00, ZLXMID, SFXMID, SFCS00) VALUES (1, 101, 2001, 1)");
    // Item 101 is now linked to charge item 2001 with SFCS00 1 and to 2017 with SFCS00 2. The test
    // is on the data the fixture loads, so these rows do not persist into other tests.
    execSql(conn(), "INSERT INTO XT_ZLSFGX (GXID00, ZLXMID, SFXMID, SFCS00) VALUES (2, 101, 2017, 2)");
    EXPECT_DOUBLE_EQ(selectValue(conn(), "SELECT SFJE00 FROM VW_BQ_FBFYYZ WHERE ZLXMID = 101").toDouble(), 88.0);
    EXPECT_DOUBLE_EQ(selectValue(conn(), "SELECT SFJE00 FROM VW_BQ_FBFYYZ WHERE ZLXMID = 102").toDouble(), 0.0);
}

// The macro instantiates the TEST_P cases above over the suite's parameters.
WARD_DB_TEST_SUITE(DemoDictionaries);

} // namespace
