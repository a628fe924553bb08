/*
 * Drives the ward order stored procedures and views against a test database, once per backend the
 * parameterised suites run on. The OrdersDb fixture seeds one ward, its staff, two stays, a baby
 * and three fee rules. Its helpers save orders through the same save procedures the entry screen
 * uses and read them back through the browse view VW_BQ_YZLL00 as '|'-joined rows. Tests then call
 * the state, fee, copy and pause procedures, and check the stored columns, the browse texts and
 * whether the connection is still in a transaction. Most procedures leave committing to the
 * caller, while pause and resume commit their own work. DemoOrders builds the demo hospital
 * instead, checks its shape, and checks that rebuilding its fees changes nothing.
 */
#include "support/QueryText.h"
#include "support/TestDatabase.h"

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/demo/DemoDictionaries.h"
#include "database/demo/DemoHospital.h"

#include <QDate>
#include <QElapsedTimer>

using namespace db;
using testsupport::DbTest;

namespace {

using Params = std::initializer_list<std::pair<QString, QVariant>>;

using testsupport::count;
using testsupport::failure;
using testsupport::rows;

// Employee numbers (YGBH00) inserted in SetUp: 11 is the doctor, 12 the entering nurse, and 13 the
// nurse who later checks orders.
constexpr int kDoctor = 11, kNurse = 12, kChecker = 13;
// ZYID00 values of the two stays. SetUp gives kStay BRZT00 '20' and kDischarged '3', and the save
// procedures refuse the second with a message containing "不在院".
constexpr int kStay = 1, kDischarged = 2;

// One patient in ward 201 with a baby, one discharged patient, a doctor and
// two nurses, the demo dictionaries and a few extra fee rules.
class OrdersDb : public DbTest {
protected:
    // Seeds everything and commits it, so a test may roll back its own work without losing the
    // fixture rows.
    void SetUp() override
    {
        // When the base fixture has skipped the test there is nothing to seed, so setup stops
        // before conn() is used.
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Connection &c = conn();
        // The demo dictionaries hold the drugs, frequencies, usages and fee items that the tests
        // use by number, such as kSaline, 1003, item 401 and fee item 2015.
        demo::fillDemoDictionaries(c);
        // Department 201 is the ward (DQBQ00 of both stays) and 101 the department that non-drug
        // orders execute in (P_ZXKS00 101).
        execSql(c, "INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BMXZ00) VALUES (201, '内科病区', '9')");
        execSql(c, "INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BMXZ00) VALUES (101, '内科', '0')");
        // The browse joins names into QYYSHS: the name of doctor 11 comes first, and the names of
        // the entering nurse and then the checker follow, as in "王医生/李护士/张护士".
        execSql(c, "INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00) VALUES (11, 'YS01', '王医生')");
        execSql(c, "INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00) VALUES (12, 'HS011', '李护士')");
        execSql(c, "INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00) VALUES (13, 'HS012', '张护士')");
        // Two stays with BRID00 501 and 502 and ZYH000 Z1 and Z2, differing only in BRZT00.
        for (int stay : {kStay, kDischarged})
            execSql(c,
                    "INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, XM0000, BRZT00, DQBQ00, DQKS00, RYCWH0, RYRQ00) "
                    "VALUES (:id, :br, :zyh, '病人甲', :zt, 201, 101, '101', '20260101')",
                    {{"id", stay}, {"br", 500 + stay}, {"zyh", QStringLiteral("Z%1").arg(stay)},
                     {"zt", stay == kStay ? QStringLiteral("20") : QStringLiteral("3")}});
        // The baby of patient 501 in stay 1. Saving an order for this baby name is accepted, and
        // any other baby name is refused.
        execSql(c, "INSERT INTO BQ_JSXX00 (BRID00, ZYID00, JSXH00, YEXM00, TS0000) VALUES (501, 1, 1, '病人甲之女', '1')");
        // Drips carry the infusion fee (6.00), the cefuroxime skin test the
        // injection fee (2.00), oxygen a nebuliser fee (10.00).
        execSql(c, "INSERT INTO BQ_FJFYGZ (GZID00, CSLY00, GZDM00, SFXMID, CS0000, BQSFBZ) VALUES (1, '0', '2', 2015, 1, 'Y')");
        // Rule 2 (CSLY00 '1', item 2016, BQSFBZ 'N') gives the skin-test fee once. The rebuild
        // test reads it back as "1|2016|1|1|N".
        execSql(c, "INSERT INTO BQ_FJFYGZ (GZID00, CSLY00, GZDM00, SFXMID, CS0000, BQSFBZ) VALUES (2, '1', '2', 2016, 1, 'N')");
        // Rule 3 gives item 401 two counts per execution: a short-term QD order for one day gets
        // ZCS000 2, and at 10.00 that makes JE0000 20.
        execSql(c, "INSERT INTO BQ_FJFYGZ (GZID00, CSLY00, GZDM00, SFXMID, CS0000, BQSFBZ) VALUES (3, '2', '401', 2012, 2, 'N')");
        // Committed, because tests roll back their own work and the seeded rows must survive it.
        c.commit();
        // Today is taken from the server clock, so ymd() matches the dates that the procedures
        // stamp, such as LRRQ00.
        today = c.serverNow().date();
    }

    // Returns the StoredProc after it has run, so callers can read output parameters such as
    // P_YZID00 or P_YZMXID.
    StoredProc call(const QString &name, Params params) { return testsupport::call(conn(), name, params); }

    // Gives yyyyMMdd. Callers take mid(2) for the six-digit yyMMdd form that the browse puts in
    // front of times.
    QString ymd(int daysFromToday = 0) const { return today.addDays(daysFromToday).toString("yyyyMMdd"); }

    // A drip of saline and cefuroxime (with its skin test), long-term,
    // through the save procedures as the entry screen saves it.
    qint64 newDrip(const QString &term = "0", int days = 1)
    {
        // Header of a drug order saved in mode 0, with frequency 2 (shown as BID) and usage "2"
        // (静脉滴注). With term "1" and three days, the fee rebuild counts 2 × 3 = 6 infusions.
        const qint64 id = call("SP_BQ_YPYZ00", {{"P_MODE00", 0}, {"P_ZYID00", kStay}, {"P_YPLBBH", "0"},
                                                {"P_DMBZ00", "0"}, {"P_CLBZ00", term}, {"P_PXSJ00", "08:30:00"},
                                                {"P_KZYS00", kDoctor}, {"P_LRRXM0", "李护士"}, {"P_QYRQ00", ymd()},
                                                {"P_QYSJ00", "08:30:00"}, {"P_ZQS000", days}, {"P_ZQCYTS", 1},
                                                {"P_JYCS00", 0}, {"P_PCID00", 2}, {"P_YFID00", "2"}, {"P_YYZF00", ""},
                                                {"P_BZID00", 0}, {"P_BZ0000", "慢滴"}})
                               .paramNumber("P_YZID00");
        // Two lines: saline, then cefuroxime 1003 with skin test "2". Each drip therefore shows
        // two browse rows, and saving saline again on it is refused as a duplicate.
        addLine(id, demo::dict::kSaline, 100, 0);
        addLine(id, 1003, 1.5, 0, "2");
        return id;
    }

    // Saves one line under the header group. The fetch goes to P_LYL000, the skin test to
    // P_PSID00, and the kind to P_YZCLLB. The kind "嘱托" shows as a "[嘱]" prefix in YZXX00. Returns
    // the new line id.
    qint64 addLine(qint64 group, int drug, double dose, double fetch, const QString &skinTest = {},
                   const QString &kind = "正常")
    {
        return call("SP_BQ_YPYZMX", {{"P_MODE00", 0}, {"P_YZID00", group}, {"P_YPNM00", drug}, {"P_YPMC00", ""},
                                     {"P_SFDZGG", "0"}, {"P_PSID00", skinTest}, {"P_MCSL00", dose}, {"P_LYL000", fetch},
                                     {"P_XMYFMC", ""}, {"P_TQFS00", "1"}, {"P_YZCLLB", kind}, {"P_BZ0000", ""}})
            .paramNumber("P_YZMXID");
    }

    // Saves a non-drug order. A short-term one (term "1") gets one day in P_TS0000 and a long-term
    // one gets none. The returned P_YZMXID is also the YZID00 under which the browse lists it.
    qint64 newNonDrug(int item = 401, const QString &term = "0", double quantity = 2, const QString &kind = "正常")
    {
        return call("SP_BQ_YJYZ00", {{"P_MODE00", 0}, {"P_ZYID00", kStay}, {"P_CLBZ00", term}, {"P_PXSJ00", "09:00:00"},
                                     {"P_ZLXMID", item}, {"P_ZXKS00", 101}, {"P_KZYS00", kDoctor}, {"P_LRRXM0", "李护士"},
                                     {"P_QYRQ00", ymd()}, {"P_QYSJ00", "09:00:00"}, {"P_TS0000", term == "1" ? 1 : 0},
                                     {"P_PCID00", 1}, {"P_MCSL00", quantity}, {"P_TQFS00", "1"}, {"P_YZCLLB", kind},
                                     {"P_BZ0000", ""}})
            .paramNumber("P_YZMXID");
    }

    // Splices the column list into the SELECT. LB0000 "0" picks drug rows and "1" non-drug rows.
    // Ordering by YZMXID keeps a drug group's lines in the order they were added.
    QStringList browse(qint64 id, const QString &kind, const QString &columns)
    {
        return rows(conn(),
                    QStringLiteral("SELECT %1 FROM VW_BQ_YZLL00 WHERE LB0000 = :lb AND YZID00 = :id ORDER BY YZMXID").arg(columns),
                    {{"lb", kind}, {"id", id}});
    }

    QDate today;
};

// Covers the browse texts for long-term, short-term and herbal drug orders, before and after the
// check.
TEST_P(OrdersDb, SavedDrugOrderShowsItsTextsInTheBrowse)
{
    const qint64 id = newDrip();
    // QStringList(2, ...) expects both lines of the drip to repeat the header texts. An empty stop
    // time shows as "-" through the COALESCE.
    EXPECT_EQ(browse(id, "0", "YZZT00, CLBZ00, YZLB00, QYSJ00, QYYSHS, YFNR00, LYLXX0, BZ0000, COALESCE(TYSJ00, '-')"),
              QStringList(2, QStringLiteral("0|0|0|%1 08:30|王医生/李护士|静脉滴注 BID||慢滴|-").arg(ymd().mid(2))));
    // The skin-test name is appended in parentheses after the dose of the line that has one.
    EXPECT_EQ(browse(id, "0", "YZXX00"),
              (QStringList{"氯化钠注射液[0.9% 100ml] 100ml", "注射用头孢呋辛钠[0.75g] 1.5g (头孢皮试)"}));
    // Entered now by the server's clock.
    EXPECT_EQ(browse(id, "0", "LRRQ00").first(), ymd());
    EXPECT_TRUE(browse(id, "0", "LRSJ00").first().startsWith(ymd().mid(2) + ' '));

    // Mode 1 with checker 13 moves state 0 to 1 and appends the checker's name to QYYSHS.
    call("SP_BQ_YPYZQT", {{"P_MODE00", 1}, {"P_YZID00", id}, {"P_HDR000", kChecker}});
    EXPECT_EQ(browse(id, "0", "YZZT00, QYYSHS").first(), "1|王医生/李护士/张护士");

    // A short-term injection: decimals without trailing zeros, the fetch
    // quantity in the ward unit, the days, a handling-kind mark.
    const qint64 shot = call("SP_BQ_YPYZ00", {{"P_MODE00", 0}, {"P_ZYID00", kStay}, {"P_YPLBBH", "0"}, {"P_CLBZ00", "1"},
                                              {"P_KZYS00", kDoctor}, {"P_LRRXM0", "李护士"}, {"P_QYRQ00", ymd()},
                                              {"P_QYSJ00", "10:05:00"}, {"P_ZQS000", 3}, {"P_PCID00", 1},
                                              {"P_YFID00", "3"}, {"P_YYZF00", "缓慢推注"}})
                            .paramNumber("P_YZID00");
    // Dose 2.5 and fetch 1.5 come out without trailing zeros, as "2.5mg" and "1.5支".
    addLine(shot, 1008, 2.5, 1.5, {}, "嘱托");
    // The shot passes no P_PXSJ00, yet PXSJ00 reads 10:05:00, the start time given in P_QYSJ00.
    EXPECT_EQ(browse(shot, "0", "CLBZ00, YZXX00, LYLXX0, YFNR00, PXSJ00"),
              QStringList{"1|[嘱]地塞米松磷酸钠注射液[5mg:1ml] 2.5mg|1.5支|静脉注射 QD 3天 缓慢推注|10:05:00"});

    // A herbal order: doses in the usage text, detail usage, no strength.
    const qint64 herbs = call("SP_BQ_YPYZ00", {{"P_MODE00", 0}, {"P_ZYID00", kStay}, {"P_YPLBBH", "2"}, {"P_CLBZ00", "1"},
                                               {"P_KZYS00", kDoctor}, {"P_QYRQ00", ymd()}, {"P_QYSJ00", "10:00:00"},
                                               {"P_ZQCYTS", 3}, {"P_JYCS00", 3}, {"P_PCID00", 2}, {"P_YFID00", "10"}})
                             .paramNumber("P_YZID00");
    // Herbal line with a preparation note in P_XMYFMC. The fetch of 45 is passed as 15 × 3, not
    // worked out by the procedure.
    call("SP_BQ_YPYZMX", {{"P_MODE00", 0}, {"P_YZID00", herbs}, {"P_YPNM00", demo::dict::kAstragalus}, {"P_MCSL00", 15},
                          {"P_LYL000", 45}, {"P_XMYFMC", "先煎"}, {"P_YZCLLB", "正常"}});
    // YZLB00 follows P_YPLBBH "2", and the header's count of three doses ends the usage text as
    // "共3剂".
    EXPECT_EQ(browse(herbs, "0", "YZLB00, YZXX00, LYLXX0, YFNR00"), QStringList{"2|黄芪 15g 先煎|45g|水煎服 BID 共3剂"});
}

// A non-drug order has no separate header: its one browse row uses YZMXID as YZID00 too.
TEST_P(OrdersDb, NonDrugOrderIsOneRowUnderItsOwnId)
{
    const qint64 oxygen = newNonDrug(401, "0", 2);
    const qint64 test = newNonDrug(301, "1", 1, "嘱托");
    // The first column checks that YZMXID equals the id the browse was filtered on. Long-term
    // oxygen at quantity 2 reads "吸氧 2小时" with frequency QD.
    EXPECT_EQ(browse(oxygen, "1", "YZMXID, YZLB00, YZZT00, YZXX00, YFNR00, LYLXX0, DMBZ00"),
              QStringList{QStringLiteral("%1|4|0|吸氧 2小时|QD||0").arg(oxygen)});
    EXPECT_EQ(browse(test, "1", "YZXX00, CLBZ00"), QStringList{"[嘱]血常规|1"});
    // Edit views read back what was saved, with the names joined.
    EXPECT_EQ(rows(conn(), "SELECT ZLXMJC, KZYSXM, PCMC00, ZQDW00, DW0000, TS0000, TSDW00, YZCLLB, YZLB00 FROM VW_BQ_YJYZXG "
                           "WHERE YZMXID = :id",
                   {{"id", oxygen}}),
              QStringList{"吸氧|王医生|QD|天|小时|0|天|正常|4"});
    // Saved again while new (the edit panel): another item, short-term for two days.
    auto update = [&](int stay) {
        // failure() returns the error text of the call, or an empty string when it succeeds.
        return failure([&] {
            // Mode 1 rewrites the order while it is in state 0. The stay is a parameter so the
            // test can show that the procedure checks the order belongs to that stay.
            call("SP_BQ_YJYZ00", {{"P_MODE00", 1}, {"P_YZMXID", oxygen}, {"P_ZYID00", stay}, {"P_CLBZ00", "1"},
                                  {"P_PXSJ00", "09:00:00"}, {"P_ZLXMID", 404}, {"P_ZXKS00", 101}, {"P_KZYS00", kDoctor},
                                  {"P_LRRXM0", "张护士"}, {"P_QYRQ00", ymd()}, {"P_QYSJ00", "09:00:00"}, {"P_TS0000", 2},
                                  {"P_PCID00", 1}, {"P_MCSL00", 1}, {"P_TQFS00", "1"}, {"P_YZCLLB", "正常"}});
        });
    };
    // The order belongs to kStay, so naming the discharged stay is refused.
    EXPECT_TRUE(update(kDischarged).contains("不是该病人"));
    EXPECT_EQ(update(kStay), QString());
    // The rewrite took effect: item 404 (换药), short-term with two days ("QD 2天"), and the new
    // entry name in QYYSHS.
    EXPECT_EQ(browse(oxygen, "1", "YZXX00, YFNR00, QYYSHS, CLBZ00, YZLB00"), QStringList{"换药|QD 2天|王医生/张护士|1|4"});
    // Non-drug checks take the checker by name (P_HDRXM0), not by number as drug checks do.
    call("SP_BQ_YJYZQT", {{"P_MODE00", 1}, {"P_YZMXID", oxygen}, {"P_HDRXM0", "张护士"}});
    // After the check, mode 1 saving is refused.
    EXPECT_TRUE(update(kStay).contains("核对状态"));
    // The category list offers the drug categories and the item categories.
    EXPECT_EQ(rows(conn(), "SELECT LBMC00 FROM VW_BQ_YZLB00 WHERE LB0000 = '0' ORDER BY LBBH00"),
              (QStringList{"西药", "中成药", "中草药"}));
    // Item category 4 is '治疗', the YZLB00 4 that the oxygen order showed.
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM VW_BQ_YZLB00 WHERE LB0000 = '1' AND LBBH00 = 4 AND LBMC00 = '治疗'"), 1);
}

// The edit views join names onto what was saved, so the edit screen can fill itself from one row.
TEST_P(OrdersDb, EditViewsReadTheDrugOrderBack)
{
    const qint64 id = newDrip("1", 3);
    // Frequency 2 reads BID with ZQCS00 2. ZQS000 is the three days passed to newDrip.
    EXPECT_EQ(rows(conn(), "SELECT KZYSXM, PCMC00, ZQCS00, ZQDW00, YPYFMC, ZQS000, LBMC00, CLBZ00, YZZT00 FROM VW_BQ_YPYZXG "
                           "WHERE YZID00 = :id",
                   {{"id", id}}),
              QStringList{"王医生|BID|2|天|静脉滴注|3|西药|1|0"});
    // Saline has no skin test (empty PSID00 and PSMC00, SFPSYY N). Cefuroxime carries test 2 and
    // SFPSYY Y.
    EXPECT_EQ(rows(conn(), "SELECT YPMC00, YPGG00, PSID00, PSMC00, JLDW00, ZYFYDW, SFPSYY, DZGG00 FROM VW_BQ_YZMXXG "
                           "WHERE YZID00 = :id ORDER BY YZMXID",
                   {{"id", id}}),
              (QStringList{"氯化钠注射液|0.9% 100ml|||ml|瓶|N|0", "注射用头孢呋辛钠|0.75g|2|头孢皮试|g|支|Y|0"}));
}

// Every mode of the state procedures on an allowed and on refused states,
// for drug and non-drug orders alike.
TEST_P(OrdersDb, StateChangesFollowTheTableOfModes)
{
    // One row of the mode table: the procedure mode, the starting state, whether the order was
    // executed or its stop confirmed, and the expected outcome.
    struct Case {
        int mode;
        const char *from;
        bool executed, confirmed;
        const char *to; // stored state after, "x" deleted, nullptr refused
    };
    // For example, {2, "2", true, false, "3"} says mode 2 takes an executed order in state 2 to
    // state 3, while {3, "2", true, false, nullptr} says mode 3 refuses that same order. Mode 0
    // deletes only from state 0. Modes 4 and 5 keep the state.
    const Case cases[] = {
        {0, "0", false, false, "x"}, {0, "1", false, false, nullptr}, {0, "2", false, false, nullptr},
        {1, "0", false, false, "1"}, {1, "3", false, false, "3"},     {1, "4", false, false, "4"},
        {1, "3", false, true, nullptr}, {1, "1", false, false, nullptr}, {1, "2", false, false, nullptr},
        {1, "5", false, false, nullptr},
        {2, "2", false, false, "3"}, {2, "2", true, false, "3"}, {2, "1", false, false, nullptr},
        {2, "0", false, false, nullptr}, {2, "5", false, false, nullptr}, {2, "3", false, true, nullptr},
        {3, "0", false, false, "4"}, {3, "1", false, false, "4"}, {3, "2", false, false, "4"},
        {3, "2", true, false, nullptr}, {3, "3", false, false, nullptr}, {3, "5", false, false, nullptr},
        {4, "3", false, true, "3"}, {4, "0", false, false, "0"},
        {5, "0", false, false, "0"}, {5, "1", false, false, "1"}, {5, "2", true, false, "2"},
        {5, "4", false, false, nullptr}, {5, "5", false, false, nullptr},
    };
    // Every case runs twice: on drug orders (BQ_YPYZ00, keyed by YZID00) and on non-drug orders
    // (BQ_YJYZ00, keyed by YZMXID).
    for (bool drug : {true, false}) {
        const QString table = drug ? "BQ_YPYZ00" : "BQ_YJYZ00";
        const QString key = drug ? "YZID00" : "YZMXID";
        for (const Case &tc : cases) {
            SCOPED_TRACE(QStringLiteral("%1 mode %2 from %3%4%5")
                             .arg(drug ? "drug" : "non-drug")
                             .arg(tc.mode)
                             .arg(tc.from, tc.executed ? " executed" : "", tc.confirmed ? " confirmed" : "")
                             .toStdString());
            // A fresh order per case, so no case starts from what an earlier case left.
            const qint64 id = drug ? newDrip() : newNonDrug();
            // Forces the starting state directly. ZXRQ00 gets yesterday only for executed cases.
            // The stop columns are filled only for states "3" and "4", since the string comparison
            // lets "5" through ">=" and the "!=" then excludes it. TZHDXM gets a name only when
            // the stop is confirmed.
            execSql(conn(),
                    QStringLiteral("UPDATE %1 SET YZZT00 = :s, ZXRQ00 = :x, TZRQ00 = :tz, TZSJ00 = :tt, TZYS00 = :d, "
                                   "TZHDXM = :h WHERE %2 = :id")
                        .arg(table, key),
                    {{"s", QLatin1String(tc.from)}, {"x", tc.executed ? ymd(-1) : QString()},
                     {"tz", QString(tc.from) >= "3" && QString(tc.from) != "5" ? ymd() : QString()},
                     {"tt", QString(tc.from) >= "3" && QString(tc.from) != "5" ? "09:00:00" : ""},
                     {"d", QString(tc.from) >= "3" && QString(tc.from) != "5" ? QVariant(kDoctor) : QVariant()},
                     {"h", tc.confirmed ? "张护士" : ""},
                     {"id", id}});
            // Committed, so the starting state survives the rollback that follows a refused case.
            conn().commit();
            // Uncommitted work of the screen before the call.
            execSql(conn(), QStringLiteral("UPDATE %1 SET BZ0000 = 'pending' WHERE %2 = :id").arg(table, key), {{"id", id}});

            // Built directly rather than through call(), so the parameters can depend on the mode
            // before it runs.
            StoredProc sp(conn(), drug ? "SP_BQ_YPYZQT" : "SP_BQ_YJYZQT");
            sp.setParam("P_MODE00", tc.mode);
            sp.setParam(drug ? "P_YZID00" : "P_YZMXID", id);
            // The check mode takes the checker by number for drug orders and by name for non-drug
            // ones.
            if (tc.mode == 1) {
                if (drug)
                    sp.setParam("P_HDR000", kChecker);
                else
                    sp.setParam("P_HDRXM0", "张护士");
            }
            // Modes 2, 3 and 5 need the stop doctor, entry name, date and time. Mode 5 gets
            // tomorrow, and non-drug orders also need an operator number.
            if (tc.mode == 2 || tc.mode == 3 || tc.mode == 5) {
                sp.setParam("P_TZYS00", kDoctor);
                sp.setParam("P_TZRXM0", "李护士");
                sp.setParam("P_TZRQ00", tc.mode == 5 ? ymd(1) : ymd());
                sp.setParam("P_TZSJ00", "10:00:00");
                if (!drug)
                    sp.setParam("P_CZY000", kNurse);
            }
            // Mode 4 takes a new sort time, which the shown text later reads back.
            if (tc.mode == 4)
                sp.setParam("P_PXSJ00", "07:00:00");
            const QString error = failure([&] { sp.execProc(); });

            const QString stateSql = QStringLiteral("SELECT YZZT00 FROM %1 WHERE %2 = :id").arg(table, key);
            // Refusals must start with "ORA-20001: " and must leave both the state and the
            // caller's pending BZ0000 change in place.
            if (!tc.to) {
                EXPECT_TRUE(error.startsWith("ORA-20001: ")) << error.toStdString();
                // Refused: the state stays and so does the caller's pending work.
                EXPECT_EQ(selectValue(conn(), stateSql, {{"id", id}}).toString(), QLatin1String(tc.from));
                EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT BZ0000 FROM %1 WHERE %2 = :id").arg(table, key),
                                      {{"id", id}})
                              .toString(),
                          "pending");
                // The refused call must still leave the transaction open. The test rolls it back
                // itself, so the next case starts clean.
                EXPECT_TRUE(conn().inTransaction());
                conn().rollback();
                continue;
            }
            // ASSERT_EQ returns from the whole test body, so an unexpected error ends every
            // remaining case, not only this one.
            ASSERT_EQ(error, QString());
            EXPECT_TRUE(conn().inTransaction()); // never committed by the procedure
            // "x" means deleted: selectValue finds no row and gives an invalid QVariant.
            if (QLatin1String(tc.to) == QLatin1String("x")) {
                EXPECT_FALSE(selectValue(conn(), stateSql, {{"id", id}}).isValid());
                conn().commit();
                continue;
            }
            EXPECT_EQ(selectValue(conn(), stateSql, {{"id", id}}).toString(), QLatin1String(tc.to));
            // The SQL joins state, stop time, stop names and sort time with '|', and the cases
            // below read fields 0 to 3 of it with section().
            const QString shown = browse(id, drug ? "0" : "1", "YZZT00 || '|' || COALESCE(TYSJ00, '-') || '|' || "
                                                               "COALESCE(TYYSHS, '-') || '|' || PXSJ00")
                                      .first();
            switch (tc.mode) {
            case 1:
                // Checking a new order appends the checker to QYYSHS. Checking a stop or cancel
                // (states 3 and 4) fills TYYSHS as doctor/checker instead.
                if (QLatin1String(tc.from) == QLatin1String("0"))
                    EXPECT_TRUE(browse(id, drug ? "0" : "1", "QYYSHS").first().endsWith("/张护士"));
                else
                    EXPECT_EQ(shown.section('|', 2, 2), "王医生/张护士");
                break;
            case 2:
            case 3:
                // The stop shows today at 10:00 with only the doctor's name, since no check has
                // happened yet. The sort time is unchanged: 08:30:00 for drips, 09:00:00 for
                // non-drug orders.
                EXPECT_EQ(shown, QStringLiteral("%1|%2 10:00|王医生|%3").arg(tc.to, ymd().mid(2), drug ? "08:30:00" : "09:00:00"));
                break;
            case 4:
                EXPECT_EQ(shown.section('|', 3, 3), "07:00:00");
                break;
            case 5:
                // A planned stop: an extracted order reads '8'.
                EXPECT_EQ(shown.section('|', 0, 1),
                          QStringLiteral("%1|%2 10:00").arg(QLatin1String(tc.from) == QLatin1String("2") ? "8" : tc.from,
                                                            ymd(1).mid(2)));
                break;
            }
            // Each successful case is committed, so the next case starts with no open transaction.
            conn().commit();
        }
    }
}

// The stop checks run in order: missing doctor, unknown doctor, impossible time, time before the
// start. The start time itself is allowed.
TEST_P(OrdersDb, StopAndCancelNeedADoctorAndATimeNotBeforeTheStart)
{
    const qint64 id = newDrip();
    // State 2 is set directly, because mode 2 accepts only that state.
    execSql(conn(), "UPDATE BQ_YPYZ00 SET YZZT00 = '2' WHERE YZID00 = :id", {{"id", id}});
    auto stop = [&](const QVariant &doctor, const QString &date, const QString &time) {
        return failure([&] {
            call("SP_BQ_YPYZQT", {{"P_MODE00", 2}, {"P_YZID00", id}, {"P_TZYS00", doctor}, {"P_TZRXM0", "李护士"},
                                  {"P_TZRQ00", date}, {"P_TZSJ00", time}});
        });
    };
    EXPECT_TRUE(stop(QVariant(), ymd(), "10:00:00").contains("停止医生不能为空"));
    EXPECT_TRUE(stop(999, ymd(), "10:00:00").contains("不存在"));
    EXPECT_TRUE(stop(kDoctor, ymd(), "25:00:00").contains("停止时间有误"));
    // 08:00 is before the drip's start at 08:30 and is refused, while 08:30 on the next line
    // passes, so the bound is inclusive.
    EXPECT_TRUE(stop(kDoctor, ymd(), "08:00:00").contains("不能早于"));
    EXPECT_EQ(stop(kDoctor, ymd(), "08:30:00"), QString());
    // An unknown mode and an unknown order id are each refused with their own message.
    EXPECT_TRUE(failure([&] { call("SP_BQ_YPYZQT", {{"P_MODE00", 7}, {"P_YZID00", id}}); }).contains("无效"));
    EXPECT_TRUE(failure([&] { call("SP_BQ_YPYZQT", {{"P_MODE00", 1}, {"P_YZID00", 123456}}); }).contains("不存在"));
}

TEST_P(OrdersDb, CancelStopsTheFeesAndAbandonsWaitingExecutions)
{
    const qint64 id = newDrip();
    // Builds the rule fees of the drip: the infusion fee and the skin-test fee, with operator 0.
    call("SP_BQ_YPFJFY", {{"P_YZID00", id}, {"P_CZY000", 0}});
    execSql(conn(), "UPDATE BQ_YPYZ00 SET YZZT00 = '2', TQRQ00 = :d WHERE YZID00 = :id", {{"d", ymd()}, {"id", id}});
    // A waiting execution record (ZT0000 '0') of the extracted order, with extraction number 77.
    execSql(conn(), "INSERT INTO BQ_YZZXJL (ID0000, ZYID00, YZID00, TQDJH0, ZT0000) VALUES (1, 1, :id, 77, '0')", {{"id", id}});
    // Mode 3 from state 2 cancels the order.
    call("SP_BQ_YPYZQT", {{"P_MODE00", 3}, {"P_YZID00", id}, {"P_TZYS00", kDoctor}, {"P_TZRXM0", "李护士"},
                          {"P_TZRQ00", ymd()}, {"P_TZSJ00", "11:00:00"}});
    // Both fees get today as TZRQ00, and TZSJ00 holds the date and the time together.
    EXPECT_EQ(rows(conn(), "SELECT TZRQ00, TZSJ00 FROM VW_BQ_FJZXXM WHERE YZID00 = :id", {{"id", id}}),
              QStringList(2, ymd() + "|" + ymd() + " 11:00:00"));
    // The waiting execution becomes '2' and keeps its extraction number.
    EXPECT_EQ(rows(conn(), "SELECT ZT0000, TQDJH0 FROM BQ_YZZXJL WHERE YZID00 = :id", {{"id", id}}), QStringList{"2|77"});
}

TEST_P(OrdersDb, DeleteRemovesLinesPricedItemsAndFees)
{
    const qint64 drip = newDrip();
    const qint64 oxygen = newNonDrug();
    // Two rule fees for the drip and one for the oxygen, plus a priced item taking its id from the
    // sequence. That makes three fee rows before the deletion.
    call("SP_BQ_YPFJFY", {{"P_YZID00", drip}, {"P_CZY000", 0}});
    call("SP_BQ_YJFJFY", {{"P_YZMXID", oxygen}, {"P_CZY000", 0}});
    execSql(conn(), "INSERT INTO BQ_YJYZJJ (ID0000, YZMXID, SFXMID, JJJE00) VALUES (:p, :id, 2011, 3)",
            {{"p", conn().nextval("SQ_BQ_YJYZJJ_ID0000")}, {"id", oxygen}});
    conn().commit();
    ASSERT_EQ(count(conn(), "SELECT COUNT(*) FROM BQ_FJZXXM"), 3);

    // As the order screen deletes: the state procedure, the fee procedure, commit.
    call("SP_BQ_YPYZQT", {{"P_MODE00", 0}, {"P_YZID00", drip}});
    call("SP_BQ_FJZXXM", {{"P_MODE00", 4}, {"P_YZID00", drip}});
    call("SP_BQ_YJYZQT", {{"P_MODE00", 0}, {"P_YZMXID", oxygen}});
    call("SP_BQ_FJZXXM", {{"P_MODE00", 5}, {"P_YZID00", oxygen}});
    conn().commit();
    // Lines and priced items disappear with their orders, and no fee row is left.
    for (const char *table : {"BQ_YPYZ00", "BQ_YPYZMX", "BQ_YJYZ00", "BQ_YJYZJJ", "BQ_FJZXXM"})
        EXPECT_EQ(count(conn(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), 0) << table;
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM VW_BQ_YZLL00"), 0);
}

TEST_P(OrdersDb, ExtraFeesAddedOrTakenOffByHandNameAnActiveMemberOfStaff)
{
    // A short-term oxygen order with no fees built yet, so any fee row found belongs to the manual
    // add.
    const qint64 oxygen = newNonDrug(401, "1", 2);
    // Staff member 14 exists but has CZBZ00 '0', which the fee procedure refuses as operator.
    execSql(conn(), "INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, CZBZ00) VALUES (14, 'HS013', '离职护士', '0')");
    auto add = [&](const QVariant &op) {
        return failure([&] {
            call("SP_BQ_FJZXXM", {{"P_MODE00", 1}, {"P_YZID00", oxygen}, {"P_CSLY00", "2"}, {"P_SFXMID", 2014},
                                  {"P_BQSFBZ", "N"}, {"P_SFJE00", 12}, {"P_CS0000", 1}, {"P_CZY000", op}});
        });
    };
    // No operator, an unknown operator and the inactive operator are each refused, and none leaves
    // a fee row behind.
    for (const QVariant &op : {QVariant(), QVariant(999), QVariant(14)})
        EXPECT_TRUE(add(op).startsWith("ORA-20001: ")) << op.toString().toStdString();
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM BQ_FJZXXM WHERE YZID00 = :id", {{"id", oxygen}}), 0);
    EXPECT_EQ(add(kNurse), QString());
    // Only one fee exists, so MAX picks the fee that nurse 12 added.
    const qint64 fee = selectValue(conn(), "SELECT MAX(ID0000) FROM BQ_FJZXXM WHERE YZID00 = :id", {{"id", oxygen}}).toLongLong();
    // Taking the fee off is also refused for the inactive operator, so the fee stays open (TZRQ00
    // null).
    EXPECT_TRUE(failure([&] { call("SP_BQ_FJZXXM", {{"P_MODE00", 5}, {"P_ID0000", fee}, {"P_CZY000", 14}}); })
                    .startsWith("ORA-20001: "));
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM BQ_FJZXXM WHERE ID0000 = :id AND TZRQ00 IS NULL", {{"id", fee}}), 1);
}

TEST_P(OrdersDb, ExtraFeeModeFiveTakesOneFeeOffOrEveryFeeOfADeletedOrder)
{
    const qint64 oxygen = newNonDrug(401, "1", 2);
    const qint64 other = newNonDrug(401, "0", 1);
    const qint64 drip = newDrip();
    for (qint64 id : {oxygen, other})
        call("SP_BQ_YJFJFY", {{"P_YZMXID", id}, {"P_CZY000", 0}});
    call("SP_BQ_YPFJFY", {{"P_YZID00", drip}, {"P_CZY000", 0}});
    // Hand-added fee: item 2014 at 12 for one count. Its ZDBZ00 reads 'N', where the rule-made fee
    // reads 'Y'.
    call("SP_BQ_FJZXXM", {{"P_MODE00", 1}, {"P_YZID00", oxygen}, {"P_CSLY00", "2"}, {"P_SFXMID", 2014},
                          {"P_BQSFBZ", "N"}, {"P_SFJE00", 12}, {"P_CS0000", 1}, {"P_CZY000", kNurse}});
    conn().commit();
    // Short-term QD, one day, two per time: 2 times; the hand-added fee once.
    EXPECT_EQ(rows(conn(), "SELECT SFXMMC, SFJE00 * 1, ZCS000 * 1, JE0000 * 1, CSLY00, CSLYMC, ZDBZ00 FROM VW_BQ_FJZXXM "
                           "WHERE YZID00 = :id ORDER BY ID0000",
                   {{"id", oxygen}}),
              (QStringList{"雾化吸入费|10|2|20|2|医技附加费|Y", "换药费|12|1|12|2|医技附加费|N"}));
    // The rule fee was made first, so MIN picks it rather than the hand-added one.
    const qint64 fee = selectValue(conn(), "SELECT MIN(ID0000) FROM BQ_FJZXXM WHERE YZID00 = :id", {{"id", oxygen}}).toLongLong();

    // With the fee's id: that fee alone is taken off (stopped now).
    call("SP_BQ_FJZXXM", {{"P_MODE00", 5}, {"P_ID0000", fee}, {"P_CZY000", kNurse}});
    const qint64 byHand = selectValue(conn(), "SELECT MAX(ID0000) FROM BQ_FJZXXM WHERE YZID00 = :id", {{"id", oxygen}}).toLongLong();
    EXPECT_EQ(rows(conn(), "SELECT ID0000, CASE WHEN TZRQ00 IS NULL THEN 'open' ELSE TZRQ00 END FROM VW_BQ_FJZXXM "
                           "WHERE YZID00 = :id ORDER BY ID0000",
                   {{"id", oxygen}}),
              (QStringList{QStringLiteral("%1|%2").arg(fee).arg(ymd()), QStringLiteral("%1|open").arg(byHand)}));
    // Mode 3 is for the fees of drug orders only, mode 5 with an id for non-drug ones.
    EXPECT_TRUE(failure([&] { call("SP_BQ_FJZXXM", {{"P_MODE00", 3}, {"P_ID0000", byHand}, {"P_CZY000", kNurse}}); })
                    .startsWith("ORA-20001: "));
    const qint64 dripFee = selectValue(conn(), "SELECT MIN(ID0000) FROM BQ_FJZXXM WHERE YZID00 = :id", {{"id", drip}}).toLongLong();
    EXPECT_TRUE(failure([&] { call("SP_BQ_FJZXXM", {{"P_MODE00", 5}, {"P_ID0000", dripFee}, {"P_CZY000", kNurse}}); })
                    .startsWith("ORA-20001: "));
    EXPECT_EQ(failure([&] { call("SP_BQ_FJZXXM", {{"P_MODE00", 3}, {"P_ID0000", dripFee}, {"P_CZY000", kNurse}}); }), QString());

    // Without an id: every fee of the (deleted) order goes; the others stay.
    call("SP_BQ_YJYZQT", {{"P_MODE00", 0}, {"P_YZMXID", oxygen}});
    call("SP_BQ_FJZXXM", {{"P_MODE00", 5}, {"P_YZID00", oxygen}});
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM BQ_FJZXXM WHERE YZID00 = :id", {{"id", oxygen}}), 0);
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM BQ_FJZXXM WHERE YZID00 = :id", {{"id", other}}), 1);
    // The drip keeps both fee rows, because mode 3 stopped its fee rather than deleting it.
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM BQ_FJZXXM WHERE YZID00 = :id", {{"id", drip}}), 2);
    // An order that still runs keeps its fees.
    execSql(conn(), "UPDATE BQ_YJYZ00 SET YZZT00 = '2' WHERE YZMXID = :id", {{"id", other}});
    EXPECT_TRUE(failure([&] { call("SP_BQ_FJZXXM", {{"P_MODE00", 5}, {"P_YZID00", other}}); }).startsWith("ORA-20001: "));
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM BQ_FJZXXM WHERE YZID00 = :id", {{"id", other}}), 1);
    // Mode 5 with neither an order nor a fee id is refused.
    EXPECT_TRUE(failure([&] { call("SP_BQ_FJZXXM", {{"P_MODE00", 5}}); }).startsWith("ORA-20001: "));
}

TEST_P(OrdersDb, RebuildingFeesFollowsTheRulesAndKeepsWhatTheNurseTookOff)
{
    // Short-term, BID, three days, so the rule counts below are easy to read.
    const qint64 id = newDrip("1", 3);
    call("SP_BQ_YPFJFY", {{"P_YZID00", id}, {"P_CZY000", 0}});
    const QString fees = "SELECT CSLY00, SFXMID, CS0000 * 1, ZCS000 * 1, BQSFBZ, COALESCE(TZRQ00, 'open') FROM BQ_FJZXXM "
                         "WHERE YZID00 = :id ORDER BY CSLY00, SFXMID";
    // Drip BID for three days: 6 infusions; the skin test once.
    const QStringList built{"0|2015|1|6|Y|open", "1|2016|1|1|N|open"};
    EXPECT_EQ(rows(conn(), fees, {{"id", id}}), built);
    // A second rebuild gives the same rows, so rebuilding does not add fees twice.
    call("SP_BQ_YPFJFY", {{"P_YZID00", id}, {"P_CZY000", 0}});
    EXPECT_EQ(rows(conn(), fees, {{"id", id}}), built);

    // The nurse takes the skin-test fee off at the check; a rebuild after an
    // edit of the order does not bring it back, and follows the new usage.
    const qint64 skinFee = selectValue(conn(), "SELECT ID0000 FROM BQ_FJZXXM WHERE YZID00 = :id AND CSLY00 = '1'",
                                       {{"id", id}})
                               .toLongLong();
    // The checker stops the skin-test fee through mode 3.
    call("SP_BQ_FJZXXM", {{"P_MODE00", 3}, {"P_ID0000", skinFee}, {"P_CZY000", kChecker}});
    // The edit changes the usage from "2" to "3". After the rebuild the infusion fee is gone, and
    // the stopped skin-test fee stays with today's TZRQ00 instead of coming back open.
    call("SP_BQ_YPYZ00", {{"P_MODE00", 1}, {"P_YZID00", id}, {"P_YPLBBH", "0"}, {"P_CLBZ00", "1"}, {"P_PXSJ00", "08:30:00"},
                          {"P_KZYS00", kDoctor}, {"P_LRRXM0", "张护士"}, {"P_QYRQ00", ymd()}, {"P_QYSJ00", "08:30:00"},
                          {"P_ZQS000", 3}, {"P_PCID00", 2}, {"P_YFID00", "3"}, {"P_BZID00", 0}});
    call("SP_BQ_YPFJFY", {{"P_YZID00", id}, {"P_CZY000", 0}});
    EXPECT_EQ(rows(conn(), fees, {{"id", id}}), QStringList{"1|2016|1|1|N|" + ymd()});
    // The edit also replaced the entry name shown after the doctor's.
    EXPECT_EQ(browse(id, "0", "QYYSHS").first(), "王医生/张护士");
}

TEST_P(OrdersDb, SavingRefusesWhatTheServerDoesNotAccept)
{
    // Saves only a header, varying the stay, baby name, doctor and start date, and returns the
    // error text.
    auto header = [&](int stay, const QString &baby, int doctor, const QString &start) {
        return failure([&] {
            call("SP_BQ_YPYZ00", {{"P_MODE00", 0}, {"P_ZYID00", stay}, {"P_YEXM00", baby}, {"P_YPLBBH", "0"},
                                  {"P_CLBZ00", "0"}, {"P_KZYS00", doctor}, {"P_QYRQ00", start}, {"P_QYSJ00", "08:00:00"},
                                  {"P_PCID00", 1}, {"P_YFID00", "1"}});
        });
    };
    EXPECT_TRUE(header(kDischarged, {}, kDoctor, ymd()).contains("不在院"));
    EXPECT_TRUE(header(99, {}, kDoctor, ymd()).contains("不存在"));
    // The baby name must match a BQ_JSXX00 row of the stay. The seeded name on the last line
    // passes.
    EXPECT_TRUE(header(kStay, "别人的孩子", kDoctor, ymd()).contains("婴儿"));
    EXPECT_TRUE(header(kStay, {}, 999, ymd()).contains("医生"));
    // A start date with an impossible month and day is refused.
    EXPECT_TRUE(header(kStay, {}, kDoctor, "20261399").contains("起用时间有误"));
    EXPECT_EQ(header(kStay, "病人甲之女", kDoctor, ymd()), QString());

    const qint64 id = newDrip();
    // The same drug twice in one group is refused, and so is a drug number that does not exist.
    EXPECT_TRUE(failure([&] { addLine(id, demo::dict::kSaline, 50, 0); }).contains("不能重复"));
    EXPECT_TRUE(failure([&] { addLine(id, 999999, 1, 0); }).contains("不存在"));
    // Once checked the order can no longer be changed.
    call("SP_BQ_YPYZQT", {{"P_MODE00", 1}, {"P_YZID00", id}, {"P_HDR000", kChecker}});
    // After the check, both adding a line and deleting one through SP_BQ_YPMXQT are refused, and
    // the group keeps its two lines.
    EXPECT_TRUE(failure([&] { addLine(id, 1007, 1, 0); }).contains("核对状态"));
    const qint64 line = selectValue(conn(), "SELECT MIN(YZMXID) FROM BQ_YPYZMX WHERE YZID00 = :id", {{"id", id}}).toLongLong();
    EXPECT_TRUE(failure([&] { call("SP_BQ_YPMXQT", {{"P_MODE00", 0}, {"P_YZID00", id}, {"P_YZMXID", line}}); })
                    .contains("核对状态"));
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM BQ_YPYZMX WHERE YZID00 = :id", {{"id", id}}), 2);
}

TEST_P(OrdersDb, EditReplacesTheOnlyLineOfANewOrder)
{
    const qint64 id = call("SP_BQ_YPYZ00", {{"P_MODE00", 0}, {"P_ZYID00", kStay}, {"P_YPLBBH", "0"}, {"P_CLBZ00", "0"},
                                            {"P_KZYS00", kDoctor}, {"P_QYRQ00", ymd()}, {"P_QYSJ00", "08:00:00"},
                                            {"P_PCID00", 3}, {"P_YFID00", "1"}})
                          .paramNumber("P_YZID00");
    const qint64 line = addLine(id, 1009, 10, 0);
    // Delete the saved line, then insert the new one, in one transaction.
    call("SP_BQ_YPMXQT", {{"P_MODE00", 0}, {"P_YZID00", id}, {"P_YZMXID", line}});
    // Saved in the same open transaction right after the delete, then rewritten in mode 1 with
    // dose 50 before the commit.
    const qint64 replaced = addLine(id, 1010, 100, 0, {}, "嘱托");
    call("SP_BQ_YPYZMX", {{"P_MODE00", 1}, {"P_YZID00", id}, {"P_YZMXID", replaced}, {"P_YPNM00", 1010},
                          {"P_MCSL00", 50}, {"P_YZCLLB", "嘱托"}});
    conn().commit();
    // Only the replacement line is left. Its kind "嘱托" also reaches the header's YZCLLB.
    EXPECT_EQ(browse(id, "0", "YZXX00"), QStringList{"[嘱]阿司匹林肠溶片[100mg*30片] 50mg"});
    EXPECT_EQ(selectValue(conn(), "SELECT YZCLLB FROM BQ_YPYZ00 WHERE YZID00 = :id", {{"id", id}}).toString(), "嘱托");
}

TEST_P(OrdersDb, PauseAndResumeCommitTheirOwnWork)
{
    const qint64 drip = newDrip();
    const qint64 shortTerm = newNonDrug(401, "1");
    const qint64 oxygen = newNonDrug(401, "0");
    // The drip is set running (2), and every non-drug order, short- and long-term, is set to
    // checked (1).
    execSql(conn(), "UPDATE BQ_YPYZ00 SET YZZT00 = '2' WHERE YZID00 = :id", {{"id", drip}});
    execSql(conn(), "UPDATE BQ_YJYZ00 SET YZZT00 = '1'");
    conn().commit();

    // The drug pause and resume procedures name their parameters without the underscore (PYZID00,
    // PCZY000).
    call("SP_BQ_YPYZZT", {{"PYZID00", drip}, {"PCZY000", kNurse}});
    call("SP_BQ_YJYZZT", {{"P_YZMXID", oxygen}, {"P_CZY000", kNurse}});
    // Pause leaves no transaction open, so the rollback that follows cannot undo the paused state.
    EXPECT_FALSE(conn().inTransaction());
    conn().rollback(); // the next "RollBack" of any screen
    EXPECT_EQ(selectValue(conn(), "SELECT YZZT00 FROM BQ_YPYZ00 WHERE YZID00 = :id", {{"id", drip}}).toString(), "5");
    EXPECT_EQ(browse(oxygen, "1", "YZZT00").first(), "5");

    // Pause is refused for a short-term order and for an order already paused. Resume is refused
    // for an order that is not paused, and pause is refused when the stay does not own the order.
    EXPECT_TRUE(failure([&] { call("SP_BQ_YJYZZT", {{"P_YZMXID", shortTerm}, {"P_CZY000", kNurse}}); }).contains("临时医嘱"));
    EXPECT_TRUE(failure([&] { call("SP_BQ_YPYZZT", {{"PYZID00", drip}, {"PCZY000", kNurse}}); }).contains("暂停状态"));
    EXPECT_TRUE(failure([&] { call("SP_BQ_YJYZQY", {{"P_YZMXID", shortTerm}}); }).contains("核对状态"));
    EXPECT_TRUE(failure([&] { call("SP_BQ_YPYZZT", {{"PYZID00", drip}, {"PZYID00", kDischarged}}); }).contains("不是该病人"));

    // Resume restores the state from before the pause: 2 for the drip, 1 for the oxygen. Again the
    // rollback after it undoes nothing.
    call("SP_BQ_YPYZQY", {{"PYZID00", drip}, {"PCZY000", kNurse}});
    call("SP_BQ_YJYZQY", {{"P_YZMXID", oxygen}, {"P_CZY000", kNurse}});
    conn().rollback();
    EXPECT_EQ(selectValue(conn(), "SELECT YZZT00 FROM BQ_YPYZ00 WHERE YZID00 = :id", {{"id", drip}}).toString(), "2");
    EXPECT_EQ(browse(oxygen, "1", "YZZT00").first(), "1");
}

TEST_P(OrdersDb, CopiesAreNewOrdersInTheCallersTransaction)
{
    const qint64 drip = newDrip();
    const qint64 oxygen = newNonDrug();
    call("SP_BQ_YJFJFY", {{"P_YZMXID", oxygen}, {"P_CZY000", 0}});
    execSql(conn(), "INSERT INTO BQ_YJYZJJ (ID0000, YZMXID, SFXMID, JJJE00) VALUES (:p, :id, 2011, 3)",
            {{"p", conn().nextval("SQ_BQ_YJYZJJ_ID0000")}, {"id", oxygen}});
    // Every drug order is stopped (state 3) before copying, to show that a copy does not take over
    // the stop.
    execSql(conn(), "UPDATE BQ_YPYZ00 SET YZZT00 = '3', TZRQ00 = :d, TZSJ00 = '12:00:00', TZYS00 = 11", {{"d", ymd()}});
    conn().commit();

    // Distinct sort times tell the copies apart, and the copies start tomorrow.
    call("SP_BQ_YPYZFZ", {{"P_YZID00", drip}, {"P_QYRQ00", ymd(1)}, {"P_QYSJ00", "08:30:00"}, {"P_PXSJ00", "10:00:01"},
                          {"P_LRRXM0", "张护士"}});
    call("SP_BQ_YJYZFZ", {{"P_YZMXID", oxygen}, {"P_QYRQ00", ymd(1)}, {"P_QYSJ00", "09:00:00"}, {"P_PXSJ00", "10:00:02"},
                          {"P_LRRXM0", "张护士"}});
    // Copying does not commit, so the caller decides whether the copies stay.
    EXPECT_TRUE(conn().inTransaction());
    const QString copies = "SELECT LB0000, YZZT00, QYSJ00, QYYSHS, YZXX00, PXSJ00, COALESCE(TYSJ00, '-') FROM VW_BQ_YZLL00 "
                           "WHERE QYRQ00 = :d ORDER BY LB0000, YZMXID";
    const QString day = ymd(1).mid(2);
    // Copies are new (state 0), have no stop text, and carry the copier's name. Both drip lines
    // are copied.
    EXPECT_EQ(rows(conn(), copies, {{"d", ymd(1)}}),
              (QStringList{"0|0|" + day + " 08:30|王医生/张护士|氯化钠注射液[0.9% 100ml] 100ml|10:00:01|-",
                           "0|0|" + day + " 08:30|王医生/张护士|注射用头孢呋辛钠[0.75g] 1.5g (头孢皮试)|10:00:01|-",
                           "1|0|" + day + " 09:00|王医生/张护士|吸氧 2小时|10:00:02|-"}));
    // The copies carry their fees and priced items.
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM BQ_FJZXXM f JOIN BQ_YPYZ00 z ON z.YZID00 = f.YZID00 WHERE z.QYRQ00 = :d",
                    {{"d", ymd(1)}}),
              2);
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM BQ_YJYZJJ"), 2);
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM VW_BQ_YJYZJE WHERE SFXMID = 2011"), 2);
    // A failing copy in the run lets the caller roll every copy back.
    execSql(conn(), "UPDATE ZY_BRXXB0 SET BRZT00 = '3' WHERE ZYID00 = 1");
    EXPECT_TRUE(failure([&] {
                    call("SP_BQ_YPYZFZ", {{"P_YZID00", drip}, {"P_QYRQ00", ymd(1)}, {"P_QYSJ00", "08:30:00"},
                                          {"P_PXSJ00", "10:00:03"}, {"P_LRRXM0", "张护士"}});
                }).contains("不在院"));
    conn().rollback();
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM VW_BQ_YZLL00 WHERE QYRQ00 = :d", {{"d", ymd(1)}}), 0);
}

TEST_P(OrdersDb, FeeLinesOfOrdersArePriced)
{
    const qint64 shot = call("SP_BQ_YPYZ00", {{"P_MODE00", 0}, {"P_ZYID00", kStay}, {"P_YPLBBH", "0"}, {"P_CLBZ00", "1"},
                                              {"P_KZYS00", kDoctor}, {"P_QYRQ00", ymd()}, {"P_QYSJ00", "10:05:00"},
                                              {"P_PCID00", 1}, {"P_YFID00", "3"}})
                            .paramNumber("P_YZID00");
    // JE0000 is 0.5208 × 3 = 1.5624, shown as 1.56.
    addLine(shot, 1001, 0.5, 3); // 12.50 per box of 24 capsules of 0.25 g: 0.5208 a capsule
    EXPECT_EQ(rows(conn(), "SELECT LBMC00, PCMC00, ZQCS00, YPDJ00 * 1, LYL000 * 1, JE0000 * 1 FROM VW_BQ_YPYZJE WHERE YZID00 = :id",
                   {{"id", shot}}),
              QStringList{"西药|QD|1|0.5208|3|1.56"});
    const qint64 test = newNonDrug(301, "1", 1);
    // A rule linking item 301 to fee item 2007 once. The view then prices the test at 20 × 1.
    execSql(conn(), "INSERT INTO XT_ZLSFGX (GXID00, ZLXMID, SFXMID, SFCS00) VALUES (1, 301, 2007, 1)");
    EXPECT_EQ(rows(conn(), "SELECT LBMC00, XMMC00, SFJE00 * 1, ZSL000 * 1, JE0000 * 1 FROM VW_BQ_YJYZJE WHERE YZMXID = :id",
                   {{"id", test}}),
              QStringList{"检验|血常规检查|20|1|20"});
    // Once priced, the priced items replace those of the rule.
    execSql(conn(), "INSERT INTO BQ_YJYZJJ (ID0000, YZMXID, SFXMID, JJJE00, SFCS00) VALUES (:p, :id, 2010, 8, 2)",
            {{"p", conn().nextval("SQ_BQ_YJYZJJ_ID0000")}, {"id", test}});
    EXPECT_EQ(rows(conn(), "SELECT XMMC00, SFJE00 * 1, ZSL000 * 1, JE0000 * 1 FROM VW_BQ_YJYZJE WHERE YZMXID = :id",
                   {{"id", test}}),
              QStringList{"血糖测定费|8|2|16"});
}

// Registers the OrdersDb tests. TEST_P bodies run only once the suite is instantiated.
WARD_DB_TEST_SUITE(OrdersDb);

// The demo hospital's orders, read as the order screen reads them.
class DemoOrders : public DbTest {
};

// No SetUp seeding here: the demo hospital is the only data, and the test rolls back at the end.
TEST_P(DemoOrders, EveryStateIsThereAndTodaysFilterShowsTodaysStops)
{
    demo::createDemoHospital(conn());
    Connection &c = conn();
    const QString today = c.serverNow().date().toString("yyyyMMdd");
    const QString yesterday = c.serverNow().date().addDays(-1).toString("yyyyMMdd");
    // A patient of the first ward admitted before yesterday.
    const qint64 stay = selectValue(c, "SELECT MIN(ZYID00) FROM VW_BQ_BRZYXX WHERE DQBQ00 = 201 AND RYRQ00 < :y",
                                    {{"y", yesterday}})
                            .toLongLong();
    // MIN over no rows is null, which toLongLong turns into 0, so the checks below stop here.
    ASSERT_GT(stay, 0);
    const QString states = "SELECT DISTINCT YZZT00 FROM VW_BQ_YZLL00 WHERE ZYID00 = :z %1 ORDER BY YZZT00";
    // The seven distinct states the browse can show for this stay, including the '8' of extracted
    // orders with a planned stop.
    EXPECT_EQ(rows(c, states.arg(""), {{"z", stay}}), (QStringList{"0", "1", "2", "3", "4", "5", "8"}));
    // Executed today: extracted orders whose execution date is the server's date.
    EXPECT_GE(count(c, "SELECT COUNT(*) FROM VW_BQ_YZLL00 WHERE ZYID00 = :z AND YZZT00 = '2' AND ZXRQ00 = :t",
                    {{"z", stay}, {"t", today}}),
              1);
    EXPECT_GE(count(c, "SELECT COUNT(*) FROM VW_BQ_YZLL00 WHERE ZYID00 = :z AND YZZT00 = '2' AND ZXRQ00 = :y",
                    {{"z", stay}, {"y", yesterday}}),
              1);

    // "今日医嘱": running orders, and stops and cancels of today only.
    const QString todays = "AND (YZZT00 IN ('0','1','2','5','9','8') OR (YZZT00 IN ('3','4') AND TZRQ00 = :t))";
    QStringList stops = rows(c,
                             "SELECT DISTINCT YZZT00 || '|' || TZRQ00 FROM VW_BQ_YZLL00 WHERE ZYID00 = :z AND YZZT00 IN ('3','4') "
                             + todays + " ORDER BY 1",
                             {{"z", stay}, {"t", today}});
    // The filter leaves exactly one stop date and one cancel date, both today, even though more
    // stops and cancels exist from yesterday.
    EXPECT_EQ(stops, (QStringList{"3|" + today, "4|" + today}));
    EXPECT_GE(count(c, "SELECT COUNT(*) FROM VW_BQ_YZLL00 WHERE ZYID00 = :z AND YZZT00 IN ('3','4') AND TZRQ00 = :y",
                    {{"z", stay}, {"y", yesterday}}),
              2);
    // Today's stop waits for its check (no "/"), yesterday's was checked.
    EXPECT_EQ(rows(c, "SELECT DISTINCT CASE WHEN TYYSHS LIKE '%/%' THEN 'checked' ELSE 'waits' END FROM VW_BQ_YZLL00 "
                      "WHERE ZYID00 = :z AND YZZT00 = '3' AND TZRQ00 = :t",
                   {{"z", stay}, {"t", today}}),
              QStringList{"waits"});
    EXPECT_EQ(rows(c, "SELECT DISTINCT CASE WHEN TYYSHS LIKE '%/%' THEN 'checked' ELSE 'waits' END FROM VW_BQ_YZLL00 "
                      "WHERE ZYID00 = :z AND YZZT00 = '3' AND TZRQ00 = :y",
                   {{"z", stay}, {"y", yesterday}}),
              QStringList{"checked"});
    // Long and short term, a drug group of several lines, a herbal order.
    EXPECT_EQ(rows(c, "SELECT DISTINCT CLBZ00 FROM VW_BQ_YZLL00 WHERE ZYID00 = :z ORDER BY CLBZ00", {{"z", stay}}),
              (QStringList{"0", "1"}));
    // A row comes back only for a drug group that has exactly three lines, so any row means such a
    // group exists.
    EXPECT_GT(count(c, "SELECT COUNT(*) FROM VW_BQ_YZLL00 WHERE ZYID00 = :z AND LB0000 = '0' GROUP BY YZID00 "
                       "HAVING COUNT(*) = 3",
                    {{"z", stay}}),
              0);
    EXPECT_EQ(count(c, "SELECT COUNT(*) FROM VW_BQ_YZLL00 WHERE ZYID00 = :z AND YFNR00 LIKE '%共3剂%'", {{"z", stay}}), 3);
    EXPECT_GT(count(c, "SELECT COUNT(*) FROM VW_BQ_YZLL00 WHERE ZYID00 = :z AND LB0000 = '1'", {{"z", stay}}), 0);
    // The mother's list has her baby's orders, each marked with the baby.
    EXPECT_EQ(count(c, "SELECT COUNT(DISTINCT v.YZID00) FROM VW_BQ_YZLL00 v JOIN BQ_JSXX00 j ON j.ZYID00 = v.ZYID00 "
                       "AND j.YEXM00 = v.YEXM00"),
              3);
    // Fees the demo made are those the rules give: a rebuild changes nothing.
    const QString fees = "SELECT ID0000, SFXMID, ZCS000 * 1, TZRQ00 FROM BQ_FJZXXM ORDER BY ID0000";
    const QStringList before = rows(c, fees);
    EXPECT_GT(before.size(), 0);
    // Collects the ids of orders in states 0, 1, 2 and 5 before rebuilding, and rebuilds their
    // fees one at a time.
    Query running(c, "SELECT DISTINCT YZID00 FROM BQ_YPYZ00 WHERE YZZT00 IN ('0','1','2','5')");
    running.exec();
    QList<qint64> ids;
    while (running.next())
        ids << running.integer("YZID00");
    for (qint64 id : ids) {
        StoredProc sp(c, "SP_BQ_YPFJFY");
        sp.setParam("P_YZID00", id);
        sp.setParam("P_CZY000", 0);
        sp.execProc();
    }
    // The fee rows are unchanged, so the demo's fees are exactly what the rules give. The rollback
    // discards the rebuild.
    EXPECT_EQ(rows(c, fees), before);
    c.rollback();
}

TEST_P(DemoOrders, LargeWardHasAYearOfOrdersForSixtyPatients)
{
    // Thousands of rows: the SQLite run is the one the benchmarks use.
    if (GetParam() != Backend::SQLite)
        GTEST_SKIP() << "large ward checked on SQLite";
    // The timer covers only building the demo.
    QElapsedTimer timer;
    timer.start();
    demo::createDemoHospital(conn(), demo::largeWard());
    const qint64 ms = timer.elapsed();
    Connection &c = conn();
    EXPECT_EQ(count(c, "SELECT COUNT(*) FROM BM_BMBM00 WHERE BMXZ00 = '9'"), 20);
    EXPECT_EQ(count(c, "SELECT COUNT(*) FROM VW_BQ_BRZYXX WHERE DQBQ00 = 201"), 60);
    // DISTINCT over the per-patient counts returns the single value "300" only if every patient in
    // ward 201 has 300 browse rows.
    EXPECT_EQ(rows(c, "SELECT DISTINCT n FROM (SELECT b.ZYID00, (SELECT COUNT(*) FROM VW_BQ_YZLL00 v WHERE v.ZYID00 = b.ZYID00) n "
                      "FROM VW_BQ_BRZYXX b WHERE b.DQBQ00 = 201) t"),
              QStringList{"300"});
    // A year back, and some of it running today.
    const QDate today = c.serverNow().date();
    // The earliest start in ward 201 is exactly 365 days before the server's date.
    EXPECT_EQ(selectValue(c, "SELECT MIN(QYRQ00) FROM BQ_YPYZ00 WHERE BQH000 = 201").toString(),
              today.addDays(-365).toString("yyyyMMdd"));
    // Today's 2-line infusion of each patient waits to be extracted; the
    // long-term orders of the last two weeks run.
    EXPECT_EQ(count(c, "SELECT COUNT(*) FROM VW_BQ_YZLL00 WHERE BQH000 = 201 AND YZZT00 IN ('0','1')"), 120);
    EXPECT_GT(count(c, "SELECT COUNT(*) FROM VW_BQ_YZLL00 WHERE BQH000 = 201 AND YZZT00 = '2' AND CLBZ00 = '0'"), 60);
    // The other wards keep their small demo.
    EXPECT_EQ(count(c, "SELECT COUNT(*) FROM VW_BQ_BRZYXX WHERE DQBQ00 = 202"), 7);
    // Records the build time as a property in the test results.
    RecordProperty("LargeWardMilliseconds", int(ms));
}

// Registers the DemoOrders tests.
WARD_DB_TEST_SUITE(DemoOrders);

} // namespace
