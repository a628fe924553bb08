// The medical-technology procedures on a real database: execution with its
// charge, the quantity and sub-item rules, the card rule, the result report,
// reversal and its undoing, and voiding.
#include "clinical/MedTechFixture.h"
#include "support/TestDatabase.h"

#include "database/DbError.h"
#include "database/StoredProc.h"
#include "database/procedures/Procedures.h"

#include <gtest/gtest.h>

namespace medtech_procedures_tests {

using namespace medtechtest;

namespace {

class MedTechProcedures : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        seedHospital(conn());
    }
    // Runs an execution; empty when it passed, else the refusal.
    QString execute(int doc, double quantity, int subItem = 0, int dept = 101, const QString &badge = "hs007")
    {
        db::StoredProc p(conn(), QStringLiteral("SP_YJ_YWZX00"));
        p.setParam(QStringLiteral("PYJDJH0"), doc);
        p.setParam(QStringLiteral("PZLXMID"), subItem ? QVariant(subItem) : QVariant());
        p.setParam(QStringLiteral("PZXSL00"), quantity);
        p.setParam(QStringLiteral("PZXMBZ"), subItem ? 1 : 0);
        p.setParam(QStringLiteral("PXKH000"), badge);
        p.setParam(QStringLiteral("PZXKS00"), dept);
        return run(p);
    }
    QString run(db::StoredProc &p)
    {
        try {
            p.execProc();
            return QString();
        } catch (const db::DbError &e) {
            return e.text();
        }
    }
    QString call3(const char *name, const QString &p3, int doc, int operatorId, int third)
    {
        db::StoredProc p(conn(), QString::fromLatin1(name));
        p.setParam(QStringLiteral("PYJDJH0"), doc);
        p.setParam(QStringLiteral("PCZY000"), operatorId);
        p.setParam(p3, third);
        return run(p);
    }
    QString reverse(int doc, int dept = 101) { return call3("SP_YJ_YWCX", QStringLiteral("PCZYKS0"), doc, kNurse, dept); }
    QString undo(int doc, int ward = kWard) { return call3("SP_YJ_CXCX00", QStringLiteral("PCZYKS0"), doc, kNurse, ward); }
    QString voidDoc(int doc, int ward = kWard) { return call3("SP_YJ_YWZF00", QStringLiteral("PBQH000"), doc, kNurse, ward); }
};

// The executed quantity of document 1010 (3 ordered, 1 executed): the rest
// and less pass, anything above the rest or below 1 is refused and leaves
// the document as it was.
TEST_P(MedTechProcedures, QuantityMustLieBetweenOneAndTheRest)
{
    struct Case {
        double quantity;
        bool passes;
        QString after;
    } cases[] = {
        {2, true, "3|3|5003"}, {1, true, "2|2|5003"}, {3, false, "2|1|5003"},
        {0, false, "2|1|5003"}, {-1, false, "2|1|5003"}, {0.5, false, "2|1|5003"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.quantity);
        db::execSql(conn(), QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = '2', ZXSL00 = 1 WHERE YJDJH0 = 1010"));
        conn().commit();
        const QString error = execute(1010, k.quantity);
        EXPECT_EQ(error.isEmpty(), k.passes) << error.toStdString();
        if (!k.passes)
            EXPECT_TRUE(error.contains(QStringLiteral("执行数量必须在1和2之间"))) << error.toStdString();
        EXPECT_EQ(docState(conn(), 1010), k.after);
    }
    EXPECT_FALSE(conn().inTransaction());
}

// Executing an item not yet charged posts its fees on the patient's bill and
// takes them from his deposit, once; a second execution charges nothing more.
TEST_P(MedTechProcedures, ExecutionChargesAnUnchargedItemOnce)
{
    ASSERT_EQ(execute(1001, 1), QString());
    const QString bill = one(conn(), QStringLiteral("SELECT SFDJH0 FROM YJ_YW0000 WHERE YJDJH0 = 1001"));
    EXPECT_NE(bill, QStringLiteral("0"));
    EXPECT_EQ(docState(conn(), 1001), QStringLiteral("2|1|") + bill);
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT XMBH00, XMSL00, HJJE00, CXBZ00 FROM ZY_FYMX00 WHERE DJH000 = :b"),
                   {{QStringLiteral("b"), bill.toLongLong()}}),
              QStringList{QStringLiteral("9001|3|90|Z")});
    EXPECT_EQ(account(conn(), 101, 2), QStringLiteral("410|410"));
    EXPECT_EQ(one(conn(), QStringLiteral("SELECT ZXRXM0 FROM YJ_YWMX00 WHERE ID0000 = 3")), QStringLiteral("王护士"));

    ASSERT_EQ(execute(1001, 2), QString());
    EXPECT_EQ(docState(conn(), 1001), QStringLiteral("3|3|") + bill);
    EXPECT_EQ(account(conn(), 101, 2), QStringLiteral("410|410"));
}

// An account that cannot pay refuses the execution and nothing moves.
TEST_P(MedTechProcedures, ShortOrFrozenAccountRefusesAndWritesNothing)
{
    for (const char *change : {"UPDATE ZY_BRZHXX SET YKZYE0 = 50 WHERE BRID00 = 101",
                               "UPDATE ZY_BRZHXX SET SFDJ00 = '1' WHERE BRID00 = 101"}) {
        SCOPED_TRACE(change);
        db::execSql(conn(), QStringLiteral("UPDATE ZY_BRZHXX SET YKZYE0 = 500, SFDJ00 = '0' WHERE BRID00 = 101"));
        db::execSql(conn(), QString::fromLatin1(change));
        conn().commit();
        const QString before = account(conn(), 101, 2);
        const QString error = execute(1001, 1);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(error.contains(QStringLiteral("张一"))) << error.toStdString();
        EXPECT_EQ(docState(conn(), 1001), QStringLiteral("1|0|0"));
        EXPECT_EQ(account(conn(), 101, 2), before);
        EXPECT_EQ(one(conn(), QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00")), QStringLiteral("3"));
    }
}

// The card rule: an outpatient's unpaid item is charged to the account of a
// valid card; without one it is refused, naming the item. A paid item needs
// no card.
TEST_P(MedTechProcedures, OutpatientUnpaidItemNeedsAValidCard)
{
    ASSERT_EQ(execute(1005, 1), QString());
    const QString bill = one(conn(), QStringLiteral("SELECT SFDJH0 FROM YJ_YW0000 WHERE YJDJH0 = 1005"));
    EXPECT_EQ(docState(conn(), 1005), QStringLiteral("3|1|") + bill);
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT BRID00, SFXMID, HJJE00, CXBZ00 FROM YJ_MZFYMX WHERE SFDJH0 = :b"),
                   {{QStringLiteral("b"), bill.toLongLong()}}),
              QStringList{QStringLiteral("201|9001|30|Z")});
    EXPECT_EQ(account(conn(), 201, 1), QStringLiteral("170|170"));

    // The same item of the patient without a card, not yet paid.
    db::execSql(conn(), QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = '1', SFDJH0 = 0 WHERE YJDJH0 = 1006"));
    conn().commit();
    const QString error = execute(1006, 1);
    EXPECT_TRUE(error.contains(QStringLiteral("门诊未收费的项目必须读卡之后才能执行"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("1006"))) << error.toStdString();
    EXPECT_EQ(docState(conn(), 1006), QStringLiteral("1|0|0"));

    db::execSql(conn(), QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = '2', SFDJH0 = 8001 WHERE YJDJH0 = 1006"));
    conn().commit();
    EXPECT_EQ(execute(1006, 1), QString());
    EXPECT_EQ(docState(conn(), 1006), QStringLiteral("3|1|8001"));
}

// A sub-item against the whole document (1002, two sub-items).
TEST_P(MedTechProcedures, SubItemAgainstWholeDocument)
{
    struct Case {
        const char *name;
        QString separately; // FBZXBZ
        QList<int> subItems; // executed in turn, 0 = the whole document
        QString error;       // part of the last call's refusal, empty = passes
        QString state;       // the document afterwards
        QString executedSubItems;
    } cases[] = {
        {"one sub-item leaves the document open", "Y", {7021}, "", "2|0|5001", "1"},
        {"the last sub-item completes it", "Y", {7021, 7022}, "", "3|1|5001", "2"},
        {"the whole document executes every sub-item", "Y", {0}, "", "3|1|5001", "2"},
        {"a sub-item twice", "Y", {7021, 7021}, "已经执行", "2|0|5001", "1"},
        {"not a sub-item of the document", "Y", {703}, "没有这个子项目", "2|0|5001", "0"},
        {"sub-items not executed alone", "N", {7021}, "不能单独执行", "2|0|5001", "0"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        db::execSql(conn(), QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = '2', ZXSL00 = NULL, FBZXBZ = :f "
                                           "WHERE YJDJH0 = 1002"),
                    {{QStringLiteral("f"), k.separately}});
        db::execSql(conn(), QStringLiteral("UPDATE YJ_YWMX00 SET ZXRXM0 = NULL, ZXRQ00 = NULL, ZXSJ00 = NULL"));
        conn().commit();
        QString error;
        for (const int sub : k.subItems)
            error = execute(1002, 1, sub, 102);
        if (k.error.isEmpty())
            EXPECT_EQ(error, QString());
        else
            EXPECT_TRUE(error.contains(k.error)) << error.toStdString();
        EXPECT_EQ(docState(conn(), 1002), k.state);
        EXPECT_EQ(one(conn(), QStringLiteral("SELECT COUNT(*) FROM YJ_YWMX00 WHERE YJDJH0 = 1002 AND ZXRQ00 IS NOT NULL")),
                  k.executedSubItems);
    }
}

// What the procedure refuses whatever the quantity.
TEST_P(MedTechProcedures, ExecutionRefusals)
{
    struct Case {
        const char *name;
        int doc, dept;
        QString badge, error;
    } cases[] = {
        {"reversed item", 1007, 101, "HS007", "已冲销"},
        {"reversing row", 1008, 101, "HS007", "已冲销"},
        {"already executed", 1011, 101, "HS007", "已执行状态"},
        {"another department's item", 1001, 102, "HS007", "不由科室102执行"},
        {"retired operator", 1001, 101, "HS008", "不是在职职工"},
        {"unknown document", 4711, 101, "HS007", "不存在"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const QString error = execute(k.doc, 1, 0, k.dept, k.badge);
        EXPECT_TRUE(error.contains(k.error)) << error.toStdString();
    }
    EXPECT_EQ(docState(conn(), 1001), QStringLiteral("1|0|0"));
}

// The report of an executed item: state, doctor, date, the diagnosis code as
// text; a skin test needs its result and records it for the patient.
TEST_P(MedTechProcedures, ResultReport)
{
    auto report = [&](int doc, const QVariant &diag, int skin, const QVariant &normal, int dept) {
        db::StoredProc p(conn(), QStringLiteral("SP_YJ_JGBG00"));
        p.setParam(QStringLiteral("PYJDJH0"), doc);
        p.setParam(QStringLiteral("PZDID00"), diag);
        p.setParam(QStringLiteral("PJGLR00"), QStringLiteral("未见异常"));
        p.setParam(QStringLiteral("PZLXMID"), QVariant());
        p.setParam(QStringLiteral("PMXJGMS"), QVariant());
        p.setParam(QStringLiteral("PPSJGMS"), QStringLiteral("过敏"));
        p.setParam(QStringLiteral("PPSJGBZ"), skin);
        p.setParam(QStringLiteral("PZCBZ00"), normal);
        p.setParam(QStringLiteral("PXKH000"), QStringLiteral("HS007"));
        p.setParam(QStringLiteral("PBGKSBH"), dept);
        p.setParam(QStringLiteral("PPSBZ00"), QStringLiteral("红肿"));
        return run(p);
    };
    // Not executed yet.
    EXPECT_TRUE(report(1001, QStringLiteral("J18.900"), 0, QVariant(), 101).contains(QStringLiteral("不能报告")));
    // A skin test without its result.
    EXPECT_TRUE(report(1011, QVariant(), 1, QVariant(), 101).contains(QStringLiteral("皮试结果")));
    EXPECT_EQ(docState(conn(), 1011), QStringLiteral("3|1|0"));

    ASSERT_EQ(report(1011, QVariant(), 1, QStringLiteral("N"), 101), QString());
    EXPECT_EQ(one(conn(), QStringLiteral("SELECT XMZT00, BGYSXM, JGLR00, COALESCE(ZDID00, '-') FROM YJ_YW0000 "
                                         "WHERE YJDJH0 = 1011")),
              QStringLiteral("4|王护士|未见异常|-"));
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT BRID00, YPNM00, ZCBZ00, JGMS00, BZ0000 FROM YJ_BRGMJL")),
              QStringList{QStringLiteral("101|801|N|过敏|红肿")});

    db::execSql(conn(), QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = '3' WHERE YJDJH0 = 1002"));
    conn().commit();
    ASSERT_EQ(report(1002, QStringLiteral("J18.900"), 0, QVariant(), 102), QString());
    EXPECT_EQ(one(conn(), QStringLiteral("SELECT XMZT00, ZDID00 FROM YJ_YW0000 WHERE YJDJH0 = 1002")),
              QStringLiteral("4|J18.900"));
}

// A reversal gives a reversing row and the money back as reversing fee
// lines; undoing it removes the row and charges the item again.
TEST_P(MedTechProcedures, ReversalAndItsUndoing)
{
    EXPECT_TRUE(reverse(2004, 102).contains(QStringLiteral("不是科室102开单")));
    ASSERT_EQ(reverse(2004), QString());
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT CXDJH0, XMZT00, SL0000, ZJE000, ZYHGHH FROM YJ_YW0000 "
                                          "WHERE CXDJH0 = 2004")),
              QStringList{QStringLiteral("2004|3|-2|-50|100002")});
    const QString refund = one(conn(), QStringLiteral("SELECT SFDJH0 FROM YJ_YW0000 WHERE CXDJH0 = 2004"));
    EXPECT_EQ(one(conn(), QStringLiteral("SELECT HJJE00, CXDJH0 FROM ZY_BRFY00 WHERE DJH000 = :r"),
                  {{QStringLiteral("r"), refund.toLongLong()}}),
              QStringLiteral("-50|5002"));
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT DJH000, XMSL00, HJJE00, CXBZ00 FROM ZY_FYMX00 WHERE ZYID00 = 2 "
                                          "ORDER BY CXBZ00")),
              (QStringList{QStringLiteral("5002|2|50|+"), refund + QStringLiteral("|-2|-50|-")}));
    EXPECT_EQ(account(conn(), 102, 2), QStringLiteral("1050|1050"));

    EXPECT_TRUE(reverse(2004).contains(QStringLiteral("已冲销")));
    const int reversing =
        int(db::selectValue(conn(), QStringLiteral("SELECT YJDJH0 FROM YJ_YW0000 WHERE CXDJH0 = 2004")).toLongLong());
    EXPECT_TRUE(reverse(reversing).contains(QStringLiteral("冲销单据")));

    EXPECT_TRUE(undo(2004, kOtherWard).contains(QStringLiteral("不是本病区开单")));
    ASSERT_EQ(undo(reversing), QString());
    EXPECT_EQ(one(conn(), QStringLiteral("SELECT COUNT(*) FROM YJ_YW0000 WHERE CXDJH0 = 2004")), QStringLiteral("0"));
    EXPECT_EQ(account(conn(), 102, 2), QStringLiteral("1000|1000"));
    const QString bill = one(conn(), QStringLiteral("SELECT SFDJH0 FROM YJ_YW0000 WHERE YJDJH0 = 2004"));
    EXPECT_NE(bill, QStringLiteral("5002"));
    EXPECT_EQ(one(conn(), QStringLiteral("SELECT SUM(HJJE00) FROM ZY_FYMX00 WHERE DJH000 = :b"),
                  {{QStringLiteral("b"), bill.toLongLong()}}),
              QStringLiteral("50"));
    EXPECT_TRUE(undo(2004).contains(QStringLiteral("没有冲销")));
}

// Which items can be reversed, by state and bill.
TEST_P(MedTechProcedures, ReversalNeedsAChargedItem)
{
    struct Case {
        int doc;
        QString error;
    } cases[] = {{2001, "申请状态"}, {2002, "已计价状态"}, {2007, "没有收费单据"}, {2008, "疑退状态"}, {2005, "作废状态"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.doc);
        EXPECT_TRUE(reverse(k.doc).contains(k.error)) << reverse(k.doc).toStdString();
    }
    EXPECT_EQ(one(conn(), QStringLiteral("SELECT COUNT(*) FROM YJ_YW0000 WHERE CXDJH0 > 0")), QStringLiteral("1"));
}

// Voiding: an uncharged item and its group go to '6'; a group holding a
// charged item is refused, naming it, and nothing changes.
TEST_P(MedTechProcedures, VoidingRefusesAGroupWithAChargedItem)
{
    const QString error = voidDoc(2002);
    EXPECT_TRUE(error.contains(QStringLiteral("换药（单据号2003）"))) << error.toStdString();
    EXPECT_EQ(docState(conn(), 2002), QStringLiteral("1|0|0"));
    EXPECT_EQ(docState(conn(), 2003), QStringLiteral("2|0|5010"));

    struct Case {
        int doc;
        QString error, after;
    } cases[] = {{2001, "", "6|0|0"}, {2008, "", "6|0|0"}, {2004, "已收费", "3|2|5002"}, {1001, "不是本病区开单", "1|0|0"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.doc);
        const QString e = voidDoc(k.doc);
        if (k.error.isEmpty())
            EXPECT_EQ(e, QString());
        else
            EXPECT_TRUE(e.contains(k.error)) << e.toStdString();
        EXPECT_EQ(docState(conn(), k.doc), k.after);
    }
    EXPECT_EQ(one(conn(), QStringLiteral("SELECT ZXRXM0 FROM YJ_YW0000 WHERE YJDJH0 = 2001")), QStringLiteral("王护士"));

    // Once the charged item is reversed the rest of the group can go.
    db::execSql(conn(), QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = '6' WHERE YJDJH0 = 2003"));
    conn().commit();
    EXPECT_EQ(voidDoc(2002), QString());
    EXPECT_EQ(docState(conn(), 2002), QStringLiteral("6|0|0"));
}

// Called inside a caller's transaction the procedures leave the commit to it.
TEST_P(MedTechProcedures, InsideACallersTransactionNothingIsCommitted)
{
    db::execSql(conn(), QStringLiteral("UPDATE YJ_YW0000 SET BZ0000 = 'x' WHERE YJDJH0 = 2001"));
    ASSERT_TRUE(conn().inTransaction());
    ASSERT_EQ(voidDoc(2001), QString());
    EXPECT_TRUE(conn().inTransaction());
    conn().rollback();
    EXPECT_EQ(docState(conn(), 2001), QStringLiteral("0|0|0"));
}

WARD_DB_TEST_SUITE(MedTechProcedures);

} // namespace

} // namespace medtech_procedures_tests
