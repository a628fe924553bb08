// What order entry reads and calls on the demo hospital: the stock and
// catalogue views, the contraindication check, and the refusals of the
// save and check procedures.
#include "support/DemoWard.h"
#include "support/QueryText.h"
#include "support/TestDatabase.h"

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/demo/DemoHospital.h"

using namespace db;
using testsupport::DbTest;

namespace {

using Params = std::initializer_list<std::pair<QString, QVariant>>;
using testsupport::failure;

using testsupport::demohospital::kFirstWard;
using testsupport::demohospital::kWardDoctor;

// Fixture for the order-entry tests. SetUp builds the demo hospital on the test's connection and
// then keeps two values that the procedure calls need: the lowest stay id of the first ward, and
// the server's date as yyyyMMdd.
class EntryDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the base SetUp skipped the test there is nothing to prepare, so the method returns
        // before the demo hospital is built.
        if (IsSkipped())
            return;
        demo::createDemoHospital(conn());
        // MIN over no rows gives NULL, which toLongLong turns into 0. A ward without patients
        // would therefore leave stay at 0 rather than fail here.
        stay = selectValue(conn(), "SELECT MIN(ZYID00) FROM VW_BQ_BRZYXX WHERE DQBQ00 = :w", {{"w", kFirstWard}}).toLongLong();
        // The date comes from the server's clock rather than the workstation's, so start dates
        // agree with the date the procedures compare against.
        today = conn().serverNow().date().toString("yyyyMMdd");
    }

    // Forwards to the shared helper on this test's connection and returns the StoredProc, so a
    // caller can read its output parameters.
    StoredProc call(const QString &name, Params params) { return testsupport::call(conn(), name, params); }

    // Mode 0 creates a new drug order group for the fixture's stay with fixed start, frequency and
    // usage values. The new group id is read back from P_YZID00 and truncated to an integer.
    qint64 newGroup()
    {
        return qint64(call("SP_BQ_YPYZ00", {{"P_MODE00", 0}, {"P_ZYID00", stay}, {"P_YPLBBH", "0"}, {"P_CLBZ00", "0"},
                                            {"P_PXSJ00", "08:00:00"}, {"P_KZYS00", kWardDoctor}, {"P_LRRXM0", "护士甲"},
                                            {"P_QYRQ00", today}, {"P_QYSJ00", "08:00:00"}, {"P_ZQS000", 1},
                                            {"P_ZQCYTS", 1}, {"P_JYCS00", 0}, {"P_PCID00", 3}, {"P_YFID00", "1"}})
                          .paramNumber("P_YZID00"));
    }

    // Returns the failure text of the line call, or an empty text when the procedure accepted it.
    // fetchMode is P_TQFS00: "1" fetches the drug from the ward's pharmacy, "2" marks it as
    // brought by the patient.
    QString addLine(qint64 group, int drug, const char *fetchMode)
    {
        return failure([&] {
            call("SP_BQ_YPYZMX", {{"P_MODE00", 0}, {"P_YZID00", group}, {"P_YPNM00", drug}, {"P_MCSL00", 1},
                                  {"P_LYL000", 0}, {"P_TQFS00", fetchMode}, {"P_YZCLLB", "正常"}});
        });
    }

    // Stays 0 until SetUp has run; the procedures get this value as P_ZYID00.
    qint64 stay = 0;
    QString today;
};

TEST_P(EntryDb, StockAndCatalogueViewsGiveWhatTheLookUpsOffer)
{
    Connection &c = conn();
    // The stock in dispensing units; the drug without a stock row is not offered.
    // (The demo's outpatient pharmacy keeps the drug too.)
    Query q(c, "SELECT KCSL00, YFBMMC, LBBH00, YPYFMC, YXTZBZ FROM VW_BQ_YFYPSC WHERE YPNM00 = :d AND YFBMBH = 302");
    // Pharmacy 302 is the one the next lines expect to be named 住院药房. The ASSERT on next() stops
    // the test before any column of a missing row is read.
    q.bind("d", 1001).exec();
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.number("KCSL00"), 100);
    EXPECT_EQ(q.text("YFBMMC"), QStringLiteral("住院药房"));
    EXPECT_EQ(q.text("YPYFMC"), QStringLiteral("口服"));
    // Drug 1022 has a stock row whose quantity is 0. It is still listed, and ordering it later
    // only warns.
    EXPECT_DOUBLE_EQ(selectValue(c, "SELECT KCSL00 FROM VW_BQ_YFYPSC WHERE YPNM00 = 1022").toDouble(), 0);
    // Drug 1024 has no stock row, so it appears neither in the stock view nor in VW_BQ_FBYP00.
    EXPECT_EQ(selectValue(c, "SELECT COUNT(*) FROM VW_BQ_YFYPSC WHERE YPNM00 = 1024").toInt(), 0);
    EXPECT_EQ(selectValue(c, "SELECT COUNT(*) FROM VW_BQ_FBYP00 WHERE YPNM00 = 1024").toInt(), 0);
    EXPECT_EQ(selectValue(c, "SELECT COUNT(*) FROM VW_BQ_FBYP00 WHERE YPNM00 = 1001 AND YFBMBH = 302").toInt(), 1);
    // Insured: the catalogue's class and self-pay part, per kind and class.
    EXPECT_EQ(selectValue(c, "SELECT YBLBMC FROM VW_BQ_YBYP00 WHERE YPNM00 = 1025 AND YBZXLB = '1' AND YBBRLB = '1'")
                  .toString(),
              QStringLiteral("乙类"));
    // Kind '3' of YBZXLB gives no catalogue row for drug 1001, while kind '1' does for drug 1025.
    EXPECT_EQ(selectValue(c, "SELECT COUNT(*) FROM VW_BQ_YBYP00 WHERE YPNM00 = 1001 AND YBZXLB = '3'").toInt(), 0);
    // Items of the insured patient's catalogue are charged items ('Y').
    EXPECT_EQ(selectValue(c, "SELECT COUNT(*) FROM VW_BQ_YBFYYZ WHERE ZLXMID = 201 AND SFSFXM = 'Y' AND YBZXLB = '1'")
                  .toInt(),
              1);
}

TEST_P(EntryDb, ContraindicationCheckNamesTheViolatedGroup)
{
    const struct Case {
        const char *codes;
        int group;
        const char *names;
    } cases[] = {
        {"1010,1013", 1, "阿司匹林肠溶片,布洛芬缓释胶囊"},
        {"1005,1023,1021", 2, "左氧氟沙星注射液,氨茶碱片"},
        {"1010,1001,", 0, ""},
        {"1010", 0, ""},
        {"1010,1010", 0, ""},
    };
    // Group 0 with an empty name list means no violated group. A trailing comma, a single code and
    // the same code twice each end there.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.codes);
        // PBMBZ00 is passed as 0 in every case. The check's result comes back in PZB0000 (group
        // number) and PJJYPMC (names joined by commas).
        const StoredProc sp = call("SP_BM_YPJJPD", {{"PYPBM00", c.codes}, {"PBMBZ00", 0}});
        EXPECT_EQ(int(sp.paramNumber("PZB0000")), c.group);
        EXPECT_EQ(sp.paramText("PJJYPMC"), QString::fromUtf8(c.names));
    }
    // A code list that is not plain numbers separated by commas is refused with the procedure's
    // own ORA-20001 message instead of being used.
    EXPECT_TRUE(failure([&] { call("SP_BM_YPJJPD", {{"PYPBM00", "1010,1) OR (1=1"}, {"PBMBZ00", 0}}); })
                    .startsWith("ORA-20001: 药品编码有误"));
}

TEST_P(EntryDb, SaveAndCheckRefuseWhatCanNoLongerBeDone)
{
    Connection &c = conn();
    // One group holds every line of this test, so each refusal below is about the line itself, not
    // the group.
    const qint64 group = newGroup();
    // A drug the ward's pharmacy does not keep cannot be fetched from it;
    // brought by the patient it can be ordered.
    EXPECT_TRUE(addLine(group, 1024, "1").startsWith("ORA-20001: 药品氯化钾缓释片在本病区的药房没有库存"));
    // The same drug brought by the patient (mode "2") is accepted, which shows the refusal depends
    // on the fetch mode only.
    EXPECT_TRUE(addLine(group, 1024, "2").isEmpty());
    // Out of stock is only a warning of the entry line.
    EXPECT_TRUE(addLine(group, 1022, "1").isEmpty());

    // A treatment item no longer in force.
    execSql(c, "UPDATE BM_ZLZD00 SET TZRQ00 = '20200101' WHERE ZLXMID = 202");
    // TZRQ00 is now a date in the past, so item 202 counts as no longer in force when the non-drug
    // order is saved.
    const QString stopped = failure([&] {
        call("SP_BQ_YJYZ00", {{"P_MODE00", 0}, {"P_ZYID00", stay}, {"P_CLBZ00", "1"}, {"P_ZLXMID", 202},
                              {"P_KZYS00", kWardDoctor}, {"P_QYRQ00", today}, {"P_QYSJ00", "08:00:00"}, {"P_TS0000", 1}});
    });
    EXPECT_TRUE(stopped.startsWith("ORA-20001: 诊疗项目胸部X线摄片已停用")) << stopped.toStdString();

    // A doctor who has left may not order.
    execSql(c, "UPDATE BM_YGBM00 SET CZBZ00 = '0' WHERE YGBH00 = :d", {{"d", kWardDoctor}});
    // While the doctor's CZBZ00 is '0', creating a group fails with a message naming the ordering
    // doctor. The next line sets the flag back so the checks that follow can still use the doctor.
    EXPECT_TRUE(failure([&] { newGroup(); }).contains("开嘱医生"));
    execSql(c, "UPDATE BM_YGBM00 SET CZBZ00 = '1' WHERE YGBH00 = :d", {{"d", kWardDoctor}});

    // An order checked once cannot be checked again.
    call("SP_BQ_YPYZQT", {{"P_MODE00", 1}, {"P_YZID00", group}, {"P_HDR000", 1012}});
    // Mode 1 of SP_BQ_YPYZQT is the check: after it the group's YZZT00 is "1". A second check,
    // even by another checker, is then refused.
    EXPECT_EQ(selectValue(c, "SELECT YZZT00 FROM BQ_YPYZ00 WHERE YZID00 = :g", {{"g", group}}).toString(), "1");
    EXPECT_TRUE(failure([&] { call("SP_BQ_YPYZQT", {{"P_MODE00", 1}, {"P_YZID00", group}, {"P_HDR000", 1013}}); })
                    .startsWith("ORA-20001: 该医嘱当前为核对状态，不能核对"));
}

TEST_P(EntryDb, OrdersAreRefusedForAPatientWhoHasLeftTheCallersWard)
{
    Connection &c = conn();
    // The group and the non-drug item are created while the patient is still in the first ward, so
    // the edit and copy cases below have orders to work on.
    const qint64 group = newGroup();
    const qint64 item = qint64(call("SP_BQ_YJYZ00", {{"P_MODE00", 0}, {"P_ZYID00", stay}, {"P_CLBZ00", "1"},
                                                     {"P_ZLXMID", 201}, {"P_KZYS00", kWardDoctor}, {"P_QYRQ00", today},
                                                     {"P_QYSJ00", "08:00:00"}, {"P_TS0000", 1}, {"P_BQH000", kFirstWard}})
                                   .paramNumber("P_YZMXID"));
    ASSERT_GT(item, 0);
    // The patient moves to another ward while the old ward's screen is open.
    execSql(c, "UPDATE ZY_BRXXB0 SET DQBQ00 = 202 WHERE ZYID00 = :z", {{"z", stay}});
    // Every call names the first ward as the caller's ward in P_BQH000, while the patient's
    // current ward is now 202.
    const Params drug{{"P_MODE00", 0},        {"P_ZYID00", stay},      {"P_YPLBBH", "0"},    {"P_CLBZ00", "0"},
                      {"P_PXSJ00", "08:00:00"}, {"P_KZYS00", kWardDoctor}, {"P_LRRXM0", "护士甲"}, {"P_QYRQ00", today},
                      {"P_QYSJ00", "08:00:00"}, {"P_ZQS000", 1},        {"P_ZQCYTS", 1},      {"P_JYCS00", 0},
                      {"P_PCID00", 3},          {"P_YFID00", "1"},       {"P_BQH000", kFirstWard}};
    // Every refusal must start with ORA-20001 and contain this text; any other error fails the
    // case.
    const QString leftWard = QStringLiteral("不在本病区");
    const struct {
        const char *what;
        std::function<void()> run;
    } cases[] = {
        {"new drug order", [&] { call("SP_BQ_YPYZ00", drug); }},
        {"new non-drug order",
         [&] {
             call("SP_BQ_YJYZ00", {{"P_MODE00", 0}, {"P_ZYID00", stay}, {"P_CLBZ00", "1"}, {"P_ZLXMID", 201},
                                   {"P_KZYS00", kWardDoctor}, {"P_QYRQ00", today}, {"P_QYSJ00", "08:00:00"},
                                   {"P_TS0000", 1}, {"P_BQH000", kFirstWard}});
         }},
        {"edited drug order",
         [&] {
             call("SP_BQ_YPYZ00", {{"P_MODE00", 1}, {"P_YZID00", group}, {"P_YPLBBH", "0"}, {"P_CLBZ00", "0"},
                                   {"P_PXSJ00", "08:00:00"}, {"P_KZYS00", kWardDoctor}, {"P_QYRQ00", today},
                                   {"P_QYSJ00", "08:00:00"}, {"P_PCID00", 3}, {"P_BQH000", kFirstWard}});
         }},
        {"edited non-drug order",
         [&] {
             call("SP_BQ_YJYZ00", {{"P_MODE00", 1}, {"P_YZMXID", item}, {"P_CLBZ00", "1"}, {"P_ZLXMID", 201},
                                   {"P_KZYS00", kWardDoctor}, {"P_QYRQ00", today}, {"P_QYSJ00", "08:00:00"},
                                   {"P_TS0000", 1}, {"P_BQH000", kFirstWard}});
         }},
        {"copied drug order",
         [&] {
             call("SP_BQ_YPYZFZ", {{"P_YZID00", group}, {"P_QYRQ00", today}, {"P_QYSJ00", "09:00:00"},
                                   {"P_PXSJ00", "09:00:00"}, {"P_LRRXM0", "护士甲"}, {"P_BQH000", kFirstWard}});
         }},
        {"copied non-drug order",
         [&] {
             call("SP_BQ_YJYZFZ", {{"P_YZMXID", item}, {"P_QYRQ00", today}, {"P_QYSJ00", "09:00:00"},
                                   {"P_PXSJ00", "09:00:00"}, {"P_LRRXM0", "护士甲"}, {"P_BQH000", kFirstWard}});
         }},
    };
    // Drug and non-drug orders are counted before the calls, so the check after the loop shows
    // that no refused call left a row.
    const int orders = selectValue(c, "SELECT COUNT(*) FROM BQ_YPYZ00").toInt()
        + selectValue(c, "SELECT COUNT(*) FROM BQ_YJYZ00").toInt();
    // Six cases cover create, edit and copy, each for drug and non-drug orders, so every entry
    // path checks the caller's ward.
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const QString error = failure(k.run);
        EXPECT_TRUE(error.startsWith("ORA-20001:") && error.contains(leftWard)) << error.toStdString();
    }
    // The total is unchanged, so each procedure refused before writing anything.
    EXPECT_EQ(selectValue(c, "SELECT COUNT(*) FROM BQ_YPYZ00").toInt()
                  + selectValue(c, "SELECT COUNT(*) FROM BQ_YJYZ00").toInt(),
              orders);
    // The new ward may order for him.
    EXPECT_TRUE(failure([&] {
                    // The same parameters as the refused new drug order, with only P_BQH000
                    // replaced by 202, the patient's current ward. That call is accepted.
                    StoredProc sp(c, "SP_BQ_YPYZ00");
                    for (const auto &p : drug)
                        sp.setParam(p.first, p.first == "P_BQH000" ? QVariant(202) : p.second);
                    sp.execProc();
                }).isEmpty());
}

WARD_DB_TEST_SUITE(EntryDb);

} // namespace
