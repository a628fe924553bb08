// The refund application of ordinary fee lines and the refund query: the
// rules, SP_BQ_PTFYTF on both back ends, and both screens driven by
// objectName through the main window.
#include "app/ShellFixture.h"
#include "processing/ReturnFixture.h"

#include "app/CommandGuard.h"
#include "app/Globals.h"
#include "charging/ChargingScreens.h"
#include "charging/RefundRules.h"
#include "charging/UnitBQ_TF.h"
#include "charging/UnitBQ_TFCX.h"
#include "components/TExpandComboBox.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "database/StoredProc.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace refund_application_tests {

using namespace returntest;
using namespace ward;

namespace {

// With only the two days set, the condition is just the date range. The upper bind is the day
// after c.to, used with "<", so every record dated c.to still falls inside, even across a month
// end as here.
TEST(RefundRules, TheSearchBindsEveryTypedValueAndTakesBothDays)
{
    RefundCriteria c;
    c.from = QDate(2026, 2, 27);
    c.to = QDate(2026, 2, 28);
    RefundCondition r = RefundSearchCondition(c);
    EXPECT_EQ(r.text(), QStringLiteral("Z.CZRQ00 >= :tf_from AND Z.CZRQ00 < :tf_to"));
    EXPECT_EQ(r.binds.value(QStringLiteral("tf_from")).toString(), QStringLiteral("20260227"));
    // Dates bind as yyyyMMdd text, the same form the CZRQ00 column holds.
    EXPECT_EQ(r.binds.value(QStringLiteral("tf_to")).toString(), QStringLiteral("20260301"));

    c.number = QStringLiteral(" Z001 ");
    c.name = QStringLiteral("张一");
    c.bill = QStringLiteral("9001");
    c.bed = QStringLiteral("01");
    c.caseNumber = QStringLiteral("B001");
    c.department = QStringLiteral("101");
    r = RefundSearchCondition(c);
    // The clause order is fixed by the rule, not by the order the fields were set in. The date
    // range always comes last.
    EXPECT_EQ(r.text(), QStringLiteral("Z.DJH000 = :tf_djh AND Z.ZYH000 = :tf_zyh AND Z.XM0000 = :tf_xm AND "
                                       "A.RYCWH0 = :tf_ch AND A.MRN000 = :tf_bah AND A.DQKS00 = :tf_ks AND "
                                       "Z.CZRQ00 >= :tf_from AND Z.CZRQ00 < :tf_to"));
    // The number was typed with surrounding spaces; the bind holds it trimmed.
    EXPECT_EQ(r.binds.value(QStringLiteral("tf_zyh")).toString(), QStringLiteral("Z001"));
    // Bill and department bind as integers, so 9001 comes back through toLongLong.
    EXPECT_EQ(r.binds.value(QStringLiteral("tf_djh")).toLongLong(), 9001);
    EXPECT_EQ(r.binds.value(QStringLiteral("tf_ks")).toLongLong(), 101);
    // A bill that is not wholly a number binds -1, and the typed text never reaches the
    // condition's SQL.
    c.bill = QStringLiteral("9001 or 1=1");
    EXPECT_EQ(RefundSearchCondition(c).binds.value(QStringLiteral("tf_djh")).toLongLong(), -1);
}

// Under mark "Z", the request value alone picks the state text. Under "+", the text is 已退 whatever
// the request holds. Only 正常 may be applied for, and only 申请退费 and 作废 may be withdrawn.
TEST(RefundRules, StatesAndWhatARunMayDoWithThem)
{
    const struct {
        const char *mark;
        QVariant request;
        const char *state;
        bool apply, withdraw;
    } cases[] = {
        {"Z", QVariant(), "正常", true, false},  {"Z", QStringLiteral("1"), "申请退费", false, true},
        {"Z", QStringLiteral("5"), "疑退", false, false}, {"Z", QStringLiteral("6"), "作废", false, true},
        {"Z", QStringLiteral("2"), "已退", false, false}, {"+", QVariant(), "已退", false, false},
        {"+", QStringLiteral("1"), "已退", false, false},
    };
    // Both permission checks take the decoded text, not the raw codes, so the table also pins the
    // text each code decodes to.
    for (const auto &c : cases) {
        const QString s = RefundStateText(QLatin1String(c.mark), c.request);
        EXPECT_EQ(s, QString::fromUtf8(c.state));
        EXPECT_EQ(MayApplyForRefund(s), c.apply) << c.state;
        EXPECT_EQ(MayWithdrawRefund(s), c.withdraw) << c.state;
    }
}

// Calls SP_BQ_PTFYTF straight on the seeded returns data, with no screen involved.
class RefundProcedure : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // Seeding runs only when the base set-up did not skip the test.
        seedReturns(conn());
    }
    // Defaults to bill 9001 and the working nurse and ward. In these tests op 1 applies and 0
    // withdraws. A refusal is caught and its DbError text returned, and success returns an empty
    // string, so each outcome compares as a string.
    QString call(qint64 line, int op, qint64 bill = 9001, qint64 user = kNurse, qint64 ward = kWard)
    {
        try {
            db::StoredProc p(conn(), QStringLiteral("SP_BQ_PTFYTF"));
            p.setParam(QStringLiteral("PDJH000"), bill)
                .setParam(QStringLiteral("PKDYS00"), user)
                .setParam(QStringLiteral("PKDYSXM"), QStringLiteral("王护士"))
                .setParam(QStringLiteral("PKDKSBH"), ward)
                .setParam(QStringLiteral("PMXID00"), line)
                .setParam(QStringLiteral("POPTYPE"), op);
            p.execProc();
        } catch (const db::DbError &e) {
            return e.text();
        }
        return QString();
    }
    // The screen's own state decode over the rows the procedure wrote.
    QStringList states()
    {
        // The derived table takes, per line, the highest XMZT00 among reversing requests (J.CXBZ00
        // '-') whose original request M is charged on bill 9001. RefundStateSql then decodes it
        // together with Z's mark, giving "MXID00|state" per line.
        return rows(conn(),
                    QStringLiteral("SELECT Z.MXID00, %1 FROM ZY_FYMX00 Z LEFT JOIN (SELECT J.MXID00, MAX(W.XMZT00) AS XMZT00 "
                                   "FROM YJ_YWJJ00 J JOIN YJ_YW0000 W ON W.YJDJH0 = J.YJDJH0 JOIN YJ_YW0000 M "
                                   "ON M.YJDJH0 = W.CXDJH0 WHERE J.CXBZ00 = '-' AND M.SFDJH0 = 9001 GROUP BY J.MXID00) X "
                                   "ON X.MXID00 = Z.MXID00 WHERE Z.DJH000 = 9001 ORDER BY Z.MXID00")
                        .arg(RefundStateSql()));
    }
};

TEST_P(RefundProcedure, AnApplicationAndItsWithdrawalLeaveTheRowsAsTheyWere)
{
    // The snapshot is taken before any call; the last check compares against it, so application
    // plus withdrawal must leave no row behind.
    const QStringList before = wayBack(conn());
    EXPECT_EQ(states(), (QStringList{"101|正常", "102|正常", "103|已退"}));
    EXPECT_EQ(call(101, 1), QString());
    // A successful call leaves no transaction open on the connection.
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(call(102, 1), QString());
    EXPECT_EQ(states(), (QStringList{"101|申请退费", "102|申请退费", "103|已退"}));
    // One round: the request of the bill with the lines' copies, and the
    // request that reverses it with their negatives, to the cent.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT m.XMZT00, m.SFDJH0, m.ZJE000, w.XMZT00, w.SFDJH0, w.ZJE000, w.KDYSXM, "
                                          "w.KDBQ00, m.KDKSBH FROM YJ_YW0000 m JOIN YJ_YW0000 w ON w.CXDJH0 = m.YJDJH0")),
              QStringList{"2|9001|27|1|0|-27|王护士|201|101"});
    // Each applied line gets a "Z" copy at its own amount and a "-" copy negated: 101 at ±20 and
    // 102 at ±7, each with its SFXMID.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT j.MXID00, j.CXBZ00, j.JJJE00, j.ZFJE00, j.SFXMID FROM YJ_YWJJ00 j "
                                          "ORDER BY j.MXID00, j.JJJE00")),
              (QStringList{"101|-|-20|-20|2001", "101|Z|20|20|2001", "102|-|-7|-7|2002", "102|Z|7|7|2002"}));

    // Neither again, nor a refunded line, nor another ward's, nor a retired
    // operator's; nothing changes.
    const QStringList applied = wayBack(conn());
    // Every call runs while the array is built, in the listed order, before any check. So each
    // refusal meets the state left by the ones before it.
    const struct {
        QString error;
        const char *expected;
    } refusals[] = {
        {call(101, 1), "收费项目：一级护理不是处于“正常”状态，不能申请退费"},
        {call(103, 1), "收费项目：床位费不是处于“正常”状态，不能申请退费"},
        {call(104, 1, 9002), "收费项目：床位费是冲销的费用，不能申请退费"},
        {call(106, 1, 9004), "不在本病区"},
        {call(101, 1, 9001, kRetiredNurse), "操作员8不是在职职工"},
        {call(101, 1, 9004), "收费单据9004中没有明细101"},
        {call(101, 2), "操作类型2无效"},
        {call(103, 0), "收费项目：床位费不是处于“申请退费”状态，不能撤消申请"},
    };
    // Matched with contains, so text the back end wraps around the procedure's message does not
    // matter.
    for (const auto &r : refusals)
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(r.expected))) << r.expected << " / " << r.error.toStdString();
    // None of the eight refusals changed a row.
    EXPECT_EQ(wayBack(conn()), applied);

    // Withdrawing 101 alone returns it to 正常 while 102 stays applied in the same round.
    EXPECT_EQ(call(101, 0), QString());
    EXPECT_EQ(states(), (QStringList{"101|正常", "102|申请退费", "103|已退"}));
    EXPECT_EQ(call(102, 0), QString());
    EXPECT_EQ(wayBack(conn()), before);
}

TEST_P(RefundProcedure, AVoidedApplicationMayBeWithdrawnAndARefundedRoundStartsANewOne)
{
    ASSERT_EQ(call(101, 1), QString());
    // Setting '6' on every reversing request (CXDJH0 <> 0) voids the round. The commit makes it
    // visible to the procedure's next call.
    db::execSql(conn(), QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = '6' WHERE CXDJH0 <> 0"));
    conn().commit();
    EXPECT_EQ(states().value(0), QStringLiteral("101|作废"));
    EXPECT_EQ(call(101, 0), QString());
    // The request rows carry ZLXMID 0; none left means the withdrawal removed both the request and
    // its reversal.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT COUNT(*) FROM YJ_YW0000 WHERE ZLXMID = 0")), QStringList{"0"});

    // The accounts office refunds line 101's round; line 102 opens a new one.
    ASSERT_EQ(call(101, 1), QString());
    db::execSql(conn(), QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = '2', SFDJH0 = 9100 WHERE CXDJH0 <> 0"));
    conn().commit();
    EXPECT_EQ(call(102, 1), QString());
    EXPECT_EQ(states(), (QStringList{"101|已退", "102|申请退费", "103|已退"}));
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT COUNT(*) FROM YJ_YW0000 WHERE ZLXMID = 0 AND CXDJH0 = 0")), QStringList{"2"});
}

// The TEST_P cases above run only once the suite is instantiated here.
WARD_DB_TEST_SUITE(RefundProcedure);

// Drives both screens through the main window as a nurse holding the right BQ_J_TFSQ. Message
// boxes land in recorder and are read back by caption and text.
class RefundScreens : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        seedReturns(conn());
        seedModules();
        userWithRights(kNurse, QStringLiteral("77"), {QStringLiteral("BQ_J_TFSQ")});
        RegisterChargingScreens();
        registered << QStringLiteral("TfrmBQ_TF") << QStringLiteral("TfrmBQ_TFCX");
        // The screens read these globals, so they are set before the main window is shown.
        CurrentWardId = QString::number(kWard);
        CurrentUserName = QStringLiteral("王护士");
        CurrentPatientZYH.clear();
        showMain(QString::number(kNurse));
        // Boxes raised while the main window opened are dropped, so each test counts only its own.
        recorder->boxes.clear();
        recorder->dialogs.clear();
    }
    // Triggers the menu action and processes events so the window exists, then returns the first
    // child window of that type. Throwing fails the test when none opened.
    TfrmBQ_TF &openApplication()
    {
        action(QStringLiteral("BQ_J_TFSQ"))->trigger();
        QApplication::processEvents();
        for (QWidget *w : childWindows())
            if (auto *s = qobject_cast<TfrmBQ_TF *>(w))
                return *s;
        throw std::runtime_error("frmBQ_TF");
    }
    TfrmBQ_TFCX &openQuery()
    {
        // The query screen is opened by name under the same right, beside any screen already open.
        auto *w = qobject_cast<TfrmBQ_TFCX *>(OpenScreen(QStringLiteral("frmBQ_TFCX"), QStringLiteral("BQ_J_TFSQ")));
        if (!w)
            throw std::runtime_error("frmBQ_TFCX");
        QApplication::processEvents();
        return *w;
    }
    // One "MXID00|state" string per line; SFSQ00 is trimmed before joining.
    static QStringList lines(const TQueryTableModel &m)
    {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.value(r, QStringLiteral("MXID00")).toString() + QLatin1Char('|')
                       + m.value(r, QStringLiteral("SFSQ00")).toString().trimmed();
        return out;
    }
    // Rows are selected whole. The current index is set with NoUpdate so that moving it leaves the
    // selection as built.
    static void select(TWardGrid *grid, const QList<int> &rows, int current)
    {
        grid->clearSelection();
        for (int v : rows)
            grid->selectionModel()->select(grid->model()->index(v, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        grid->selectionModel()->setCurrentIndex(grid->model()->index(current, 0), QItemSelectionModel::NoUpdate);
    }
};

TEST_P(RefundScreens, ListsTheWardsOrdinaryBillsAndSaysWhenNothingMatches)
{
    TfrmBQ_TF &s = openApplication();
    EXPECT_EQ(s.windowTitle(), QStringLiteral("病区普通(医嘱外、非药)费用退费申请"));
    EXPECT_EQ(s.Search.ECmbKs->count(), 3); // blank, 内科, 心内科
    s.TBtnSearch->click();
    // Not the reversal bill, not the medical-technology charge, not the
    // other ward's patient; the drugs' extra-fee bill is ordinary.
    QStringList bills;
    // The bills come back in the order the screen's model holds them.
    for (int r = 0; r < s.Bills()->rowCount(); ++r)
        bills << s.Bills()->value(r, QStringLiteral("DJH000")).toString();
    EXPECT_EQ(bills, (QStringList{"9001", "8001"}));
    // Making a bill current loads its lines into Lines().
    s.DBGridEhFy->setCurrentSourceRow(0);
    EXPECT_EQ(lines(*s.Lines()), (QStringList{"101|正常", "102|正常", "103|已退"}));
    EXPECT_EQ(s.LabelFooter->text(),
              QStringLiteral("合计  3条  合计金额：57.00  现金支付：57.00  其他支付：0.00  记帐金额：57.00  减免金额：0.00"));

    s.Search.ECmbKs->setCurrentIndex(2); // 心内科: the patient lies on 内科
    s.TBtnSearch->click();
    // An empty search raises exactly one box and leaves the lines grid empty.
    ASSERT_EQ(recorder->boxes.size(), 1u);
    EXPECT_EQ(recorder->boxes[0].caption, QStringLiteral("系统提示"));
    EXPECT_EQ(recorder->boxes[0].text, QStringLiteral("系统查找不到满足条件的记录!"));
    EXPECT_EQ(s.Lines()->rowCount(), 0);
}

TEST_P(RefundScreens, ANurseAppliesForARefundAndWithdrawsItAndARunSaysHowFarItGot)
{
    TfrmBQ_TF &s = openApplication();
    s.Search.edQDH->setText(QStringLiteral("9001"));
    s.TBtnSearch->click();
    ASSERT_EQ(s.Lines()->rowCount(), 3);
    s.DBGridEhFymx->setCurrentSourceRow(1); // 102 吸氧
    // With nothing selected, the current row alone is applied, and the question names its item.
    s.BtnRefresh->click();
    ASSERT_EQ(recorder->boxes.size(), 2u);
    EXPECT_EQ(recorder->boxes[0].caption, QStringLiteral("询问"));
    EXPECT_EQ(recorder->boxes[0].text, QStringLiteral("是否申请退费（收费项目=吸氧）?"));
    EXPECT_EQ(recorder->boxes[1].text, QStringLiteral("申请退费成功"));
    EXPECT_EQ(lines(*s.Lines()), (QStringList{"101|正常", "102|申请退费", "103|已退"}));

    // Three selected, the second not "正常": the first is applied, the run
    // stops at the second and says so, the third is never reached.
    recorder->boxes.clear();
    // Row 2 is made current inside the selection; the run still starts from row 0.
    select(s.DBGridEhFymx, {0, 1, 2}, 2);
    s.BtnRefresh->click();
    ASSERT_EQ(recorder->boxes.size(), 2u);
    // A run over several rows asks once, without naming an item.
    EXPECT_EQ(recorder->boxes[0].text, QStringLiteral("是否申请退费?"));
    EXPECT_EQ(recorder->boxes[1].text, QStringLiteral("收费项目：吸氧不是处于\"正常\"状态，不能申请退费\n此前已有1条收费项目申请退费。"));
    EXPECT_EQ(lines(*s.Lines()), (QStringList{"101|申请退费", "102|申请退费", "103|已退"}));

    // The refund query shows both lines applied for, then one refunded.
    TfrmBQ_TFCX &q = openQuery();
    q.Search.edZYH->setText(QStringLiteral("Z001"));
    q.TlBtnSearch->click();
    ASSERT_EQ(q.Bills()->rowCount(), 1);
    EXPECT_EQ(q.Bills()->value(0, QStringLiteral("DJH000")).toLongLong(), 9001);
    const auto requested = [&q] {
        QStringList out;
        for (int r = 0; r < q.Lines()->rowCount(); ++r)
            out << q.Lines()->text(r, 0) + QLatin1Char('|') + q.Lines()->text(r, 1) + QLatin1Char('|')
                       + QString::number(q.Lines()->value(r, 2).toDouble()) + QLatin1Char('|') + q.Lines()->text(r, 6);
        return out;
    };
    EXPECT_EQ(requested(), (QStringList{"申请退费|一级护理|20|王护士", "申请退费|吸氧|7|王护士"}));
    // Marking the round refunded on bill 9100 turns both rows to 已退费 on the next search.
    db::execSql(conn(), QStringLiteral("UPDATE YJ_YW0000 SET SFDJH0 = 9100, XMZT00 = '2' WHERE CXDJH0 <> 0"));
    conn().commit();
    q.TlBtnSearch->click();
    EXPECT_EQ(requested(), (QStringList{"已退费|一级护理|20|王护士", "已退费|吸氧|7|王护士"}));
    // Refunded rows draw column 1 in this colour.
    EXPECT_EQ(q.Lines()->data(q.Lines()->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(226, 105, 39));
    // Clears the bill and sets '6', so both lines read 作废 on the application screen.
    db::execSql(conn(), QStringLiteral("UPDATE YJ_YW0000 SET SFDJH0 = 0, XMZT00 = '6' WHERE CXDJH0 <> 0"));
    conn().commit();

    // Both lines voided by the accounts office: a run withdraws both, as a
    // single withdrawal would each.
    recorder->boxes.clear();
    // The application screen is searched again to pick up the states changed behind it.
    s.TBtnSearch->click();
    EXPECT_EQ(lines(*s.Lines()), (QStringList{"101|作废", "102|作废", "103|已退"}));
    select(s.DBGridEhFymx, {0, 1}, 1);
    s.TBtnCancel->click();
    ASSERT_EQ(recorder->boxes.size(), 2u);
    EXPECT_EQ(recorder->boxes[0].text, QStringLiteral("是否撤消申请?"));
    EXPECT_EQ(recorder->boxes[1].text, QStringLiteral("撤消申请成功"));
    EXPECT_EQ(lines(*s.Lines()), (QStringList{"101|正常", "102|正常", "103|已退"}));
    // The withdrawal removed every request row, as in the procedure tests.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT COUNT(*) FROM YJ_YW0000 WHERE ZLXMID = 0")), QStringList{"0"});

    // A single withdrawal of a line not applied for is refused.
    recorder->boxes.clear();
    // With no selection, the withdrawal acts on the current row alone, through the single-row
    // path.
    s.DBGridEhFymx->clearSelection();
    s.DBGridEhFymx->setCurrentSourceRow(0);
    s.TBtnCancel->click();
    ASSERT_EQ(recorder->boxes.size(), 1u);
    EXPECT_EQ(recorder->boxes[0].text, QStringLiteral("收费项目：一级护理不是处于“申请退费”状态，不能撤消申请"));
    // Money moved nowhere.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT ZYE000 FROM ZY_BRZHXX WHERE BRID00 = 101")), QStringList{"472.5"});
}

TEST_P(RefundScreens, TheRefundQueryListsOnlyPatientsNowOnTheWard)
{
    db::StoredProc p(conn(), QStringLiteral("SP_BQ_PTFYTF"));
    p.setParam(QStringLiteral("PDJH000"), 9001).setParam(QStringLiteral("PKDYS00"), kNurse)
        .setParam(QStringLiteral("PKDYSXM"), QStringLiteral("王护士")).setParam(QStringLiteral("PKDKSBH"), kWard)
        .setParam(QStringLiteral("PMXID00"), 101).setParam(QStringLiteral("POPTYPE"), 1);
    p.execProc();
    TfrmBQ_TFCX &q = openQuery();
    q.TlBtnSearch->click();
    EXPECT_EQ(q.Bills()->rowCount(), 1);
    // The query's footer counts bills (张), not lines.
    EXPECT_EQ(q.LabelFooter->text(), QStringLiteral("合计  1张  合计金额：57.00  现金支付：57.00  其他支付：0.00  记帐金额：57.00"));
    // Moving stay 1 to another ward takes its request out of the query even though the request
    // rows are unchanged.
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRXXB0 SET DQBQ00 = 202 WHERE ZYID00 = 1"));
    conn().commit();
    // Cleared so only the no-record box from the next search is counted.
    recorder->boxes.clear();
    q.TlBtnSearch->click();
    EXPECT_EQ(q.Bills()->rowCount(), 0);
    EXPECT_EQ(q.Lines()->rowCount(), 0);
    ASSERT_EQ(recorder->boxes.size(), 1u);
    EXPECT_EQ(recorder->boxes[0].text, QStringLiteral("系统查找不到满足条件的记录!"));
}

WARD_DB_TEST_SUITE(RefundScreens);

} // namespace

} // namespace refund_application_tests
