// The rules of the medical-technology screens: the execution quantity, the
// card rule, the buttons by state, the save checks of the report, the
// results file's bytes, and the three lists' selections on a real database.
#include "clinical/MedTechFixture.h"
#include "clinical/MedTechRules.h"
#include "support/TestDatabase.h"

#include "platform/Gbk.h"

#include <gtest/gtest.h>

namespace medtech_rules_tests {

using namespace medtechtest;
using namespace ward;

namespace {

TEST(MedTechRules, ExecutionQuantity)
{
    // 3 ordered, 1 executed: the rest is 2.
    struct Case {
        const char *typed;
        QString problem;
    } cases[] = {
        {"2", ""},
        {"1", ""},
        {"3", "执行数量太大,必须小于2"},
        {"0", "执行数量不能小于1"},
        {"-1", "执行数量不能小于1"},
        {"0.5", "执行数量不能小于1"},
        {"abc", "“abc”不是有效的数量"},
    };
    // The typed text goes into the stream so a failing row names its input. "0.5" parses but falls
    // under the lower bound of 1, so it gets that message; only "abc" fails to parse and is quoted
    // back.
    for (const Case &k : cases)
        EXPECT_EQ(ExecutionQuantityProblem(QString::fromUtf8(k.typed), 3, 1), k.problem) << k.typed;
    // Nothing executed yet: the whole quantity is the rest; decimals exact.
    EXPECT_EQ(ExecutionQuantityProblem(QStringLiteral("3"), 3, QVariant()), QString());
    // A rest of 0.3 is below 1, so no typed quantity can pass. The lower-bound message wins over
    // the upper one.
    EXPECT_EQ(ExecutionQuantityProblem(QStringLiteral("0.3"), 0.3, QVariant()), QStringLiteral("执行数量不能小于1"));
    // 1.3 ordered and 0.1 executed leave a rest of 1.2. Typing 1.2 passes. Typing 1.3 is refused,
    // and the message must print the limit as "1.2" without float noise from the subtraction.
    EXPECT_EQ(ExecutionQuantityProblem(QStringLiteral("1.2"), 1.3, 0.1), QString());
    EXPECT_EQ(ExecutionQuantityProblem(QStringLiteral("1.3"), 1.3, 0.1), QStringLiteral("执行数量太大,必须小于1.2"));

    // A null executed amount counts as zero.
    EXPECT_DOUBLE_EQ(RemainingQuantity(3, 1), 2);
    EXPECT_DOUBLE_EQ(RemainingQuantity(3, QVariant()), 3);
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so 0.3 − 0.1 as doubles still matches
    // 0.2.
    EXPECT_DOUBLE_EQ(RemainingQuantity(0.3, 0.1), 0.2);
}

TEST(MedTechRules, CardRuleAndExecutionButtons)
{
    // kind, state and whether the card was read map to whether the row needs a card read. In the
    // table, only kinds "0" and "2" ask for it. Kind "0" asks in state "1" but not in state "2",
    // and reading the card clears the need.
    struct Case {
        const char *kind, *state;
        bool cardRead, needsCard;
    } cards[] = {{"0", "1", false, true}, {"0", "2", false, false}, {"0", "1", true, false},
                 {"1", "0", false, false}, {"2", "0", false, true}};
    for (const Case &k : cards)
        EXPECT_EQ(RowNeedsCardRead(QString::fromLatin1(k.kind), QString::fromLatin1(k.state), k.cardRead), k.needsCard)
            << k.kind << k.state << k.cardRead;

    // executedView and open are the list's view and execution switch, state and kind describe the
    // row, and execute and multiple are the expected button states.
    struct Buttons {
        bool executedView, open;
        const char *state, *kind;
        bool execute, multiple;
    } buttons[] = {
        {true, true, "2", "1", false, false},  {false, true, "0", "0", true, true},
        {false, false, "2", "0", true, false}, {false, false, "1", "0", false, false},
        {false, false, "0", "1", true, false},
    };
    for (const Buttons &k : buttons) {
        const ExecutionButtons b =
            ExecutionButtonStates(k.executedView, k.open, QString::fromLatin1(k.state), QString::fromLatin1(k.kind));
        EXPECT_EQ(b.execute, k.execute) << k.executedView << k.open << k.state << k.kind;
        EXPECT_EQ(b.multiple, k.multiple) << k.executedView << k.open << k.state << k.kind;
    }
}

// Reversal is expected only in states "2", "3" and "4", only with a non-zero bill, and only in the
// default view. Voiding is expected in states "0", "1" and "5". State "6" allows neither, and the
// Reversed and Void views allow neither.
TEST(MedTechRules, CancellationButtonsByStateAndView)
{
    struct Case {
        const char *state;
        double bill;
        CancelView view;
        bool reverse, voidItem;
    } cases[] = {
        {"0", 0, CancelView::Default, false, true},    {"1", 0, CancelView::Default, false, true},
        {"2", 5, CancelView::Default, true, false},    {"2", 0, CancelView::Default, false, false},
        {"3", 5, CancelView::Default, true, false},    {"4", 5, CancelView::Default, true, false},
        {"5", 5, CancelView::Default, false, true},    {"6", 5, CancelView::Default, false, false},
        {"3", 5, CancelView::Reversed, false, false},  {"0", 0, CancelView::Void, false, false},
    };
    for (const Case &k : cases) {
        const CancelButtons b = CancelButtonStates(QString::fromLatin1(k.state), k.bill, k.view);
        EXPECT_EQ(b.reverse, k.reverse) << k.state << k.bill << int(k.view);
        EXPECT_EQ(b.voidItem, k.voidItem) << k.state << k.bill << int(k.view);
    }
}

// FirstReportProblem returns only the first failing check, so each case leaves exactly one gap.
// subItem is −1 unless the problem is about a sub-item, in which case it is that sub-item's index.
TEST(MedTechRules, ReportSaveChecksInOrder)
{
    struct Case {
        const char *name;
        ReportEntry entry;
        QString message;
        int subItem;
    } cases[] = {
        {"no diagnosis, no text", {false, "", "", {""}, -1}, "请输入诊断名称！", -1},
        {"no result text", {false, "肺炎", " ", {""}, -1}, "请输入结果录入", -1},
        {"second sub-item empty", {false, "肺炎", "正常", {"a", " ", ""}, -1}, "请输入子项目结果描述", 1},
        {"complete", {false, "肺炎", "正常", {"a", "b"}, -1}, "", -1},
        {"skin test without a choice", {true, "", "", {""}, -1}, "请选择皮试结果是否正常", -1},
        {"skin test chosen, rest blank", {true, "", "", {""}, 1}, "", -1},
    };
    for (const Case &k : cases) {
        const ReportProblem p = FirstReportProblem(k.entry);
        EXPECT_EQ(p.message, k.message) << k.name;
        EXPECT_EQ(p.subItem, k.subItem) << k.name;
    }
    // A blank description takes the text of the chosen option, while any typed text is kept as
    // written.
    EXPECT_EQ(SkinTestDescription(QString(), 0), QStringLiteral("正常"));
    EXPECT_EQ(SkinTestDescription(QStringLiteral("  "), 1), QStringLiteral("过敏"));
    EXPECT_EQ(SkinTestDescription(QStringLiteral("红肿2cm"), 1), QStringLiteral("红肿2cm"));
}

TEST(MedTechRules, ResultsFileHoldsTheExactBytes)
{
    // The first heading is blank, so its value is written bare ("1" plus two spaces). The other
    // headings print as "heading:value" followed by two spaces. The result heading is taken out of
    // the line and written on a line of its own.
    const QStringList headings{QStringLiteral(" "), QStringLiteral("病人姓名"), QStringLiteral("诊疗项目"),
                               QStringLiteral("执行结果"), QStringLiteral("单据号"), QStringLiteral("性别"),
                               QStringLiteral("类别"), QStringLiteral("挂号号住院号")};
    const QByteArray bytes = ResultsFileBytes(
        headings, {{QStringLiteral("1"), QStringLiteral("张一"), QStringLiteral("心电图"), QStringLiteral("余额不足"),
                    QStringLiteral("1001"), QStringLiteral("男"), QStringLiteral("住院"), QStringLiteral("100001")}});
    // Each record is one CRLF-ended line of fields, then the result line, then an empty line.
    const QByteArray expected =
        platform::toGbk(QStringLiteral("1  病人姓名:张一  诊疗项目:心电图  单据号:1001  性别:男  类别:住院  "
                                       "挂号号住院号:100001  "))
        + "\r\n" + platform::toGbk(QStringLiteral("执行结果:余额不足")) + "\r\n\r\n";
    EXPECT_EQ(bytes, expected);
    // GBK: a Chinese character is two bytes.
    EXPECT_EQ(bytes.mid(3, 2), QByteArray("\xb2\xa1"));
    // No rows give no bytes at all, not even a line of headings.
    EXPECT_TRUE(ResultsFileBytes(headings, {}).isEmpty());
}

// ---- The lists on a real database ------------------------------------------

class MedTechLists : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // When the back end is skipped, SetUp returns before seeding, so no database is touched.
        DbTest::SetUp();
        if (IsSkipped())
            return;
        seedHospital(conn());
    }
    // Runs the list's SQL with every named bind and collects one column in row order, so the
    // assertions also check the ORDER BY.
    QStringList docs(const ListSql &list, const QString &column = QStringLiteral("YJDJH0"))
    {
        db::Query q(conn(), list.sql);
        for (auto it = list.binds.begin(); it != list.binds.end(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        QStringList out;
        while (q.next())
            out << q.value(column).toString();
        return out;
    }
    // All seeded orders fall in one month, so a day number is enough.
    static QDate day(int d) { return QDate(2026, 1, d); }
};

TEST_P(MedTechLists, ExecutionListSelection)
{
    ExecutionFilter f;
    f.ward = kWard;
    f.from = day(6); // swapped pickers still give the range between them
    f.to = day(4);
    // ListSql carries the statement, its named binds and whether execution is open for the listed
    // rows.
    ListSql all = ExecutionListSql(f);
    // Not listed: 1004 ordered by the ward itself, 1007 reversed and 1008
    // reversing, 1009 another department's, 1010/1011 not open; 1003 is
    // routed (no executing department). Ordered by item, number, kind (and
    // document).
    EXPECT_EQ(docs(all), (QStringList{"1001", "1010", "1005", "1006", "1002", "1003"}));
    // The ward-wide list opens execution.
    EXPECT_TRUE(all.executionOpen);

    f.executedView = true;
    // The executed view lists only the executed item and keeps execution closed.
    EXPECT_EQ(docs(ExecutionListSql(f)), QStringList{"1011"});
    EXPECT_FALSE(ExecutionListSql(f).executionOpen);

    f.executedView = false;
    f.inpatientKind = false;
    f.number = QStringLiteral("200201");
    f.patientId = 201;
    // An outpatient number narrows the list to its patient, but execution stays closed until the
    // card is read, as RowNeedsCardRead asks for outpatient rows.
    EXPECT_EQ(docs(ExecutionListSql(f)), QStringList{"1005"});
    EXPECT_FALSE(ExecutionListSql(f).executionOpen);
    f.cardRead = true;
    EXPECT_TRUE(ExecutionListSql(f).executionOpen);

    // Outside the dates nothing.
    f.from = f.to = day(7);
    EXPECT_TRUE(docs(ExecutionListSql(f)).isEmpty());

    // A chosen ward: its orders only, and execution opens.
    ExecutionFilter w;
    w.ward = kWard;
    w.from = w.to = day(5);
    w.inpatientKind = false;
    w.wardPanelVisible = true;
    w.chosenWard = kOtherWard;
    const ListSql byWard = ExecutionListSql(w);
    // With the ward panel shown and another ward chosen, only that ward's orders are listed on the
    // 5th.
    EXPECT_EQ(docs(byWard), (QStringList{"1001", "1010", "1002", "1003"}));
    EXPECT_TRUE(byWard.executionOpen);
    w.arrears = QStringLiteral("欠费");
    // None of the four rows passes the first arrears filter, and all four pass the second.
    EXPECT_TRUE(docs(ExecutionListSql(w)).isEmpty());
    w.arrears = QStringLiteral("未欠");
    EXPECT_EQ(docs(ExecutionListSql(w)).size(), 4);
}

TEST_P(MedTechLists, ReportListSelection)
{
    // The state change is committed so the list query sees it and no transaction is left open.
    db::execSql(conn(), QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = '4' WHERE YJDJH0 = 1002"));
    conn().commit();
    ReportFilter f;
    f.ward = kWard;
    f.from = f.to = day(5);
    // Both state "4" item 1002 and 1011 are listed; only 1011 stays once reported ones are left
    // out.
    EXPECT_EQ(docs(ReportListSql(f)), (QStringList{"1002", "1011"}));
    f.unreportedOnly = true;
    EXPECT_EQ(docs(ReportListSql(f)), QStringList{"1011"});
}

TEST_P(MedTechLists, CancellationListViews)
{
    CancelFilter f;
    f.ward = kWard;
    // Dates are swapped here too; the list still covers the 5th to the 6th.
    f.from = day(6);
    f.to = day(5);
    // 2005 void, 2006 '7', 2009 executed by a kind-5 department, 2010 with
    // quantity 0 and 1004 (ordered by 101 too) in the default view.
    EXPECT_EQ(docs(CancelListSql(f)), (QStringList{"1004", "2001", "2002", "2003", "2004", "2007", "2008"}));
    f.view = CancelView::Void;
    // The void view shows only the voided item 2005.
    EXPECT_EQ(docs(CancelListSql(f)), QStringList{"2005"});
    f.view = CancelView::Reversed;
    EXPECT_TRUE(docs(CancelListSql(f)).isEmpty());

    // A reversal moves the item and its reversing row to the reversed view.
    db::execSql(conn(), QStringLiteral("INSERT INTO YJ_YW0000 (YJDJH0, ZYHGHH, MZZYBZ, XMZT00, KDKSBH, YJKSBH, CXDJH0, "
                                       "ZLXMID, SL0000, KDRQ00) VALUES (3001, '100002', '1', '3', 101, 102, 2004, 701, "
                                       "-2, '20260105')"));
    conn().commit();
    // Once reversed, the reversed view lists the item together with its reversing row.
    EXPECT_EQ(docs(CancelListSql(f)), (QStringList{"2004", "3001"}));
    f.view = CancelView::Default;
    EXPECT_FALSE(docs(CancelListSql(f)).contains(QStringLiteral("2004")));

    // By number: "0" lists the rows numbered '0', another number its own.
    f.number = QStringLiteral("100001");
    // No listed row carries number 100001 in this view, while six carry 100002.
    EXPECT_TRUE(docs(CancelListSql(f)).isEmpty());
    f.number = QStringLiteral("100002");
    EXPECT_EQ(docs(CancelListSql(f)).size(), 6);
    f.number = QStringLiteral("0");
    // The number is set to "0" before any row has it; the update then gives 2001 that number, and
    // only 2001 is listed.
    db::execSql(conn(), QStringLiteral("UPDATE YJ_YW0000 SET ZYHGHH = '0' WHERE YJDJH0 = 2001"));
    conn().commit();
    EXPECT_EQ(docs(CancelListSql(f)), QStringList{"2001"});
}

WARD_DB_TEST_SUITE(MedTechLists);

} // namespace

} // namespace medtech_rules_tests
