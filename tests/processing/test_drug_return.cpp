// The drug return: its procedures on both back ends, and the screen with its
// two dialogs driven by objectName through the main window.
#include "app/ShellFixture.h"
#include "processing/ReturnFixture.h"

#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/Globals.h"
#include "components/EditRowSet.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "database/StoredProc.h"
#include "processing/DrugReturnRules.h"
#include "processing/ProcessingScreens.h"
#include "processing/UnitBQ_Cktyjl.h"
#include "processing/UnitBQ_Fjfytf.h"
#include "processing/UnitBQ_Yzcfty.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace drug_return_tests {

using namespace returntest;
using namespace ward;

namespace {

// ---- Rules -------------------------------------------------------------------

TEST(DrugReturnRules, TheFilterRowBindsWhatIsTypedAndTakesBothEndsOfTheRange)
{
    // A fixed range spanning one month lets the bound ends be checked as eight-digit yyyyMMdd
    // text.
    const QDate from(2026, 3, 1), to(2026, 3, 31);
    // Each case gives the bed and admission-number edits, the expected filter text and the
    // expected bind names. The names come back in alphabetical order, not in the order they appear
    // in the text.
    const struct {
        const char *bed, *number;
        const char *text;
        QStringList binds;
    } cases[] = {
        {"", "  ", "s.SRRQ00 BETWEEN :ret_from AND :ret_to AND s.BQBMBH = :ret_ward",
         {QStringLiteral("ret_from"), QStringLiteral("ret_to"), QStringLiteral("ret_ward")}},
        {" 01 ", "",
         "s.CH0000 = :ret_ch AND s.SRRQ00 BETWEEN :ret_from AND :ret_to AND s.BQBMBH = :ret_ward",
         {QStringLiteral("ret_ch"), QStringLiteral("ret_from"), QStringLiteral("ret_to"), QStringLiteral("ret_ward")}},
        {"", "Z001' OR '1'='1",
         "s.ZYID00 IN (SELECT ZYID00 FROM ZY_BRXXB0 WHERE ZYH000 = :ret_zyh) AND s.SRRQ00 BETWEEN :ret_from AND "
         ":ret_to AND s.BQBMBH = :ret_ward",
         {QStringLiteral("ret_from"), QStringLiteral("ret_to"), QStringLiteral("ret_ward"), QStringLiteral("ret_zyh")}},
    };
    // Blank or space-only edits add no condition; a bed adds a CH0000 condition first; a number
    // adds a ZYID00 subquery with its text bound as ret_zyh, so the quotes typed in the third case
    // never reach the SQL text. Range and ward always follow.
    for (const auto &c : cases) {
        // 201 is the ward bound as ret_ward, and "s" is the alias every column is prefixed with.
        const ReturnCondition s = DrugReturnCondition({QString::fromUtf8(c.bed), QString::fromUtf8(c.number), from, to, 201},
                                                   QStringLiteral("s"));
        EXPECT_EQ(s.text, QString::fromUtf8(c.text));
        EXPECT_EQ(s.binds.keys(), c.binds);
        EXPECT_EQ(s.binds.value(QStringLiteral("ret_from")).toString(), QStringLiteral("20260301"));
        EXPECT_EQ(s.binds.value(QStringLiteral("ret_to")).toString(), QStringLiteral("20260331"));
    }
    // With no alias the columns go unprefixed, and the typed bed and number are bound trimmed.
    const ReturnCondition typed = DrugReturnCondition({QStringLiteral(" 01 "), QStringLiteral(" Z001 "), from, to, 201}, QString());
    EXPECT_EQ(typed.binds.value(QStringLiteral("ret_ch")).toString(), QStringLiteral("01"));
    EXPECT_EQ(typed.binds.value(QStringLiteral("ret_zyh")).toString(), QStringLiteral("Z001"));
    EXPECT_TRUE(typed.text.startsWith(QStringLiteral("ZYID00 IN")));
}

// A positive order number, after trimming, starts ticked '+'. Zero starts 'Z' even when read as
// '+'. A negative number keeps the mark as read. Empty and non-numeric orders read 'Z' from 'Z'.
// Examples: " 7 " gives '+', "-3" with '+' gives '+', and "0" with '+' gives 'Z'.
TEST(DrugReturnRules, AFeeStartsTickedByTheSignOfItsOrderGroup)
{
    const struct {
        const char *order, *asRead, *mark;
    } cases[] = {{"12", "Z", "+"}, {" 7 ", "Z", "+"}, {"0", "Z", "Z"}, {"0", "+", "Z"},
                 {"-3", "Z", "Z"}, {"-3", "+", "+"}, {"", "Z", "Z"}, {"x", "Z", "Z"}};
    for (const auto &c : cases)
        EXPECT_EQ(InitialRefundMark(QLatin1String(c.order), QLatin1String(c.asRead)), QLatin1String(c.mark)) << c.order;
}

// ---- Procedures ----------------------------------------------------------------

class DrugReturnProcedures : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // Each procedure test starts from the seeded return data, whose batches, lines, fees,
        // stays and staff the cases refer to by id.
        seedReturns(conn());
    }
    // The error text of a call, empty when it passed.
    QString call(const char *procedure, std::initializer_list<std::pair<const char *, QVariant>> params)
    {
        try {
            db::StoredProc p(conn(), QLatin1String(procedure));
            for (const auto &[name, value] : params)
                p.setParam(QLatin1String(name), value);
            p.execProc();
        } catch (const db::DbError &e) {
            return e.text();
        }
        return QString();
    }
    // Returns one order group of a batch. The stay is left null, so the order alone selects the
    // lines.
    QString returnGroup(qint64 batch, qint64 order, qint64 op = kNurse)
    {
        return call("SP_BQ_YZYPTY", {{"PTQDJH0", batch}, {"PYZID00", order}, {"PCZY000", op}, {"PZYID00", QVariant()},
                                     {"PYPQLPC", QVariant()}, {"PSFBFTY", QVariant()}});
    }
    // Returns a stay's whole requisition in a batch, with the order left null.
    QString returnRequisition(qint64 batch, qint64 stay)
    {
        return call("SP_BQ_YZYPTY", {{"PTQDJH0", batch}, {"PYZID00", QVariant()}, {"PCZY000", kNurse}, {"PZYID00", stay},
                                     {"PYPQLPC", QVariant()}, {"PSFBFTY", QVariant()}});
    }
    // Withdraws a return by order or by stay, whichever is given; the other is passed null.
    QString withdraw(qint64 batch, const QVariant &order, const QVariant &stay, qint64 op = kNurse)
    {
        return call("SP_BQ_YZYPTY_CX",
                    {{"PTQDJH0", batch}, {"PYZID00", order}, {"PCZY000", op}, {"PZYID00", stay}, {"PYPQLPC", QVariant()}});
    }
    // Only source lines are listed (return lines are marked '-'), as "YPQLPC|CXBZ00|QLZT00" in
    // line order.
    QStringList sources()
    {
        return rows(conn(), QStringLiteral("SELECT YPQLPC, CXBZ00, QLZT00 FROM YF_YZYPSQ WHERE CXBZ00 <> '-' ORDER BY YPQLPC"));
    }
    // Each return line as its CXPCID (the source line it returns), batch, order, stay, quantity,
    // price, state, operator and ward.
    QStringList returnLines()
    {
        return rows(conn(), QStringLiteral("SELECT CXPCID, TQDJH0, YZID00, ZYID00, YPZSL0, LSDJ00, QLZT00, CZY000, BQBMBH "
                                           "FROM YF_YZYPSQ WHERE CXBZ00 = '-' ORDER BY CXPCID"));
    }
};

TEST_P(DrugReturnProcedures, AGroupReturnAsksItsLinesBackOnceAndAWithdrawalRestoresThemExactly)
{
    // wayBack snapshots the state that a withdrawal must restore exactly.
    const QStringList before = wayBack(conn());
    EXPECT_EQ(returnGroup(5001, 1), QString());
    EXPECT_FALSE(conn().inTransaction()); // committed: the screen commits nothing after it
    EXPECT_EQ(sources(), (QStringList{"1001|+|1", "1002|+|2", "1003|Z|0", "1004|Z|1", "1005|Z|1", "1006|Z|1"}));
    // Each source line gets one return line pointing back to it. The line is in state 0, signed by
    // operator 7 of ward 201, with a negative quantity.
    EXPECT_EQ(returnLines(), (QStringList{"1001|5001|1|1|-2|1.5|0|7|201", "1002|5001|1|1|-1|10|0|7|201"}));

    // Asked again, the group returns nothing twice: the call is refused.
    EXPECT_TRUE(returnGroup(5001, 1).contains(QStringLiteral("没有可以退的药品")));
    EXPECT_EQ(returnLines().size(), 2);

    // The withdrawal deletes the return lines and resets the marks, so the snapshot matches. A
    // second withdrawal has nothing to undo and is refused.
    EXPECT_EQ(withdraw(5001, 1, QVariant()), QString());
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(wayBack(conn()), before);
    EXPECT_TRUE(withdraw(5001, 1, QVariant()).contains(QStringLiteral("没有可以撤销的退药申请"))) << withdraw(5001, 1, QVariant()).toStdString();
    EXPECT_EQ(wayBack(conn()), before);
}

TEST_P(DrugReturnProcedures, ARequisitionReturnVoidsWhatWasNotChargedAndAnswersThePharmacysQuery)
{
    // Returning by stay takes every line of batch 5001 for stay 1, whatever its order.
    EXPECT_EQ(returnRequisition(5001, 1), QString());
    // Line 1003 was only applied for: voided, nothing for the pharmacy to
    // take back; 1004 was sent back with a query and goes back now. The
    // other batch and the other ward are untouched.
    EXPECT_EQ(sources(), (QStringList{"1001|+|1", "1002|+|2", "1003|Z|3", "1004|+|1", "1005|Z|1", "1006|Z|1"}));
    EXPECT_EQ(returnLines(), (QStringList{"1001|5001|1|1|-2|1.5|0|7|201", "1002|5001|1|1|-1|10|0|7|201",
                                          "1004|5001|2|1|-1|1.5|0|7|201"}));
    // Withdrawing by stay resets every line's mark, yet 1003 stays in state '3': the void is not
    // undone.
    EXPECT_EQ(withdraw(5001, QVariant(), 1), QString());
    EXPECT_EQ(sources(), (QStringList{"1001|Z|1", "1002|Z|2", "1003|Z|3", "1004|Z|1", "1005|Z|1", "1006|Z|1"}));
    EXPECT_TRUE(returnLines().isEmpty());
}

TEST_P(DrugReturnProcedures, AReturnThePharmacyBeganToSettleCannotBeWithdrawn)
{
    ASSERT_EQ(returnGroup(5001, 1), QString());
    db::execSql(conn(), QStringLiteral("UPDATE YF_YZYPSQ SET QLZT00 = '1' WHERE CXPCID = 1002"));
    conn().commit();
    const QStringList before = wayBack(conn());
    // The refusal names the drug of the settled line, and the whole withdrawal rolls back.
    const QString error = withdraw(5001, 1, QVariant());
    EXPECT_TRUE(error.contains(QStringLiteral("药品“葡萄糖注射液”的退药已被药房处理，不能撤销！"))) << error.toStdString();
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(wayBack(conn()), before); // line 1001 was not withdrawn alone either
}

TEST_P(DrugReturnProcedures, RefusalsChangeNothing)
{
    const QStringList before = wayBack(conn());
    // The calls run while the array is built, in declaration order, before the loop checks any
    // message. Each must be refused.
    const struct {
        QString error;
        const char *expected;
    } cases[] = {
        {returnGroup(5001, 3), "医嘱3未撤消，不能退药"},
        {returnGroup(5001, 99), "医嘱99不存在"},
        {call("SP_BQ_YZYPTY", {{"PTQDJH0", QVariant()}, {"PYZID00", 1}, {"PCZY000", kNurse}}), "退药的提取单号不能为空"},
        {call("SP_BQ_YZYPTY", {{"PTQDJH0", 5001}, {"PCZY000", kNurse}}), "退药须指定医嘱号或住院序号"},
        {withdraw(5001, 1, QVariant(), kRetiredNurse), "操作员8不是在职职工"},
        {call("SP_BQ_FJFYTF", {{"PTQDJH0", 5001}, {"PZYID00", 1}, {"PYZID00", 1}, {"PCZY000", kRetiredNurse}}),
         "操作员8不是在职职工"},
        {call("SP_BQ_FJFYTF", {{"PTQDJH0", 5001}, {"PYZID00", 1}, {"PCZY000", kNurse}}), "退费的住院序号和提取单号不能为空"},
    };
    // An error need only contain its expected message; the expectation is printed alongside the
    // actual text when it does not.
    for (const auto &c : cases)
        EXPECT_TRUE(c.error.contains(QString::fromUtf8(c.expected))) << c.expected << " / " << c.error.toStdString();
    // Refused calls, the refused refunds included, leave the snapshot unchanged.
    EXPECT_EQ(wayBack(conn()), before);
}

TEST_P(DrugReturnProcedures, AnExtraFeeRefundReversesEachTickedFeeToTheCentAndMovesNoMoney)
{
    // Patient 101's account row is kept to show that a refund moves no money.
    const QStringList account = rows(conn(), QStringLiteral("SELECT ZYE000, YKZYE0 FROM ZY_BRZHXX WHERE BRID00 = 101"));
    // The ticks and the refund share one transaction on the test's connection, as in the dialog;
    // the procedure leaves it open for the caller to commit.
    conn().begin();
    db::execSql(conn(), QStringLiteral("UPDATE BQ_FJF000 SET CXBZ00 = '+' WHERE ID0000 IN (1001, 1003)"));
    EXPECT_EQ(call("SP_BQ_FJFYTF", {{"PYZID00", 1}, {"PTQDJH0", 5001}, {"PCZY000", kNurse}, {"PZYID00", 1}}), QString());
    EXPECT_TRUE(conn().inTransaction()); // the dialog commits
    conn().commit();
    // Each reversal row points to its fee by CXID00, with the count negated and no bill (SFDJH0
    // reads 0). For example, fee 1001, count 2 at amount 3, gets a row with count -2 at 3.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT CXID00, YZID00, CS0000, SFJE00, CXBZ00, TQDJH0, COALESCE(SFDJH0, 0), CZY000 FROM BQ_FJF000 "
                                          "WHERE CXBZ00 = '-' ORDER BY CXID00")),
              (QStringList{"1001|1|-2|3|-|5001|0|7", "1003|0|-1|2|-|5001|0|7"}));
    // Each reversed fee and its reversal sum to nothing.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT f.ID0000, SUM(r.CS0000 * r.SFJE00) + MAX(f.CS0000 * f.SFJE00) FROM BQ_FJF000 f "
                                          "JOIN BQ_FJF000 r ON r.CXID00 = f.ID0000 GROUP BY f.ID0000 ORDER BY f.ID0000")),
              (QStringList{"1001|0", "1003|0"}));
    // A second call reverses nothing twice.
    EXPECT_EQ(call("SP_BQ_FJFYTF", {{"PYZID00", 0}, {"PTQDJH0", 5001}, {"PCZY000", kNurse}, {"PZYID00", 1}}), QString());
    conn().commit();
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT COUNT(*) FROM BQ_FJF000 WHERE CXBZ00 = '-'")), QStringList{"2"});
    // Neither account field moved.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT ZYE000, YKZYE0 FROM ZY_BRZHXX WHERE BRID00 = 101")), account);
}

TEST_P(DrugReturnProcedures, AWithdrawalWithdrawsTheRefundOfItsDrugsFees)
{
    // Every fee row as "id|mark|reversed id", to compare with the state before any return.
    const auto fees = [&] {
        return rows(conn(), QStringLiteral("SELECT ID0000, CXBZ00, COALESCE(CXID00, 0) FROM BQ_FJF000 ORDER BY ID0000"));
    };
    const QStringList unrefunded = fees();
    ASSERT_EQ(returnGroup(5001, 1), QString());
    ASSERT_EQ(returnGroup(5001, 2), QString());
    // Every fee of the batch is ticked for refund: both groups' and the batch's own.
    conn().begin();
    db::execSql(conn(), QStringLiteral("UPDATE BQ_FJF000 SET CXBZ00 = '+' WHERE ID0000 IN (1001, 1002, 1003)"));
    ASSERT_EQ(call("SP_BQ_FJFYTF", {{"PYZID00", 0}, {"PTQDJH0", 5001}, {"PCZY000", kNurse}, {"PZYID00", 1}}), QString());
    conn().commit();
    ASSERT_EQ(rows(conn(), QStringLiteral("SELECT COUNT(*) FROM BQ_FJF000 WHERE CXBZ00 = '-'")), QStringList{"3"});

    // Group 1 keeps its drugs, so it pays its fee again; group 2's drugs are
    // still going back, and with them the batch's own fee.
    EXPECT_EQ(withdraw(5001, 1, QVariant()), QString());
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT CXID00 FROM BQ_FJF000 WHERE CXBZ00 = '-' ORDER BY CXID00")),
              (QStringList{"1002", "1003"}));
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT ID0000, CXBZ00 FROM BQ_FJF000 WHERE CXBZ00 <> '-' ORDER BY ID0000")),
              (QStringList{"1001|Z", "1002|+", "1003|+", "1004|Z"}));
    // The last group withdrawn, nothing of the batch is refunded any more.
    EXPECT_EQ(withdraw(5001, 2, QVariant()), QString());
    // Once the last group is withdrawn, the batch fee's reversal goes too, and every fee row is as
    // it was before the returns.
    EXPECT_EQ(fees(), unrefunded);
}

TEST_P(DrugReturnProcedures, ARefundPaidOutRefusesTheWholeWithdrawal)
{
    ASSERT_EQ(returnGroup(5001, 1), QString());
    conn().begin();
    db::execSql(conn(), QStringLiteral("UPDATE BQ_FJF000 SET CXBZ00 = '+' WHERE ID0000 IN (1001, 1003)"));
    ASSERT_EQ(call("SP_BQ_FJFYTF", {{"PYZID00", 1}, {"PTQDJH0", 5001}, {"PCZY000", kNurse}, {"PZYID00", 1}}), QString());
    conn().commit();
    // The accounts office has paid out the batch fee's refund.
    db::execSql(conn(), QStringLiteral("UPDATE BQ_FJF000 SET SFDJH0 = 8101 WHERE CXID00 = 1003"));
    conn().commit();
    // The snapshot is taken after the reversal of fee 1003 got a bill number.
    const QStringList before = wayBack(conn());
    const QString error = withdraw(5001, 1, QVariant());
    // A reversal with a bill number counts as paid out. The refusal names the fee, and it stops
    // the drugs' withdrawal as well.
    EXPECT_TRUE(error.contains(QStringLiteral("附加费用“药事服务费”已经退费，不能撤销退药！"))) << error.toStdString();
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(wayBack(conn()), before); // neither the drugs nor fee 1001 were withdrawn alone
}

TEST_P(DrugReturnProcedures, TheBatchFeesViewListsABatchFeeUnderEachOrderGroupOfTheBatch)
{
    // Batch fee 1003 appears once under each order group of batch 5001 (orders 1 and 2), with its
    // mark and XMLB00 0.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT ID0000, YZID00, TQDJH0, CXBZ00, XMLB00 FROM VW_BQ_LJMDZF ORDER BY YZID00")),
              (QStringList{"1003|1|5001|Z|0", "1003|2|5001|Z|0"}));
}

WARD_DB_TEST_SUITE(DrugReturnProcedures);

// ---- The screen ------------------------------------------------------------------

class DrugReturnScreen : public shelltest::ShellTest {
protected:
    // The user holds only the drug return screen's right. The current patient is Z001 on stay 1,
    // so the screen opens on that patient.
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        seedReturns(conn());
        seedModules();
        userWithRights(kNurse, QStringLiteral("77"), {QStringLiteral("BQ_Z_YZCFTY")});
        RegisterProcessingScreens();
        registered << QStringLiteral("TfrmBQ_Yzcfty");
        CurrentWardId = QString::number(kWard);
        CurrentPatientZYH = QStringLiteral("Z001");
        CurrentPatientZYID = QStringLiteral("1");
        showMain(QString::number(kNurse));
        // Boxes and dialogs from logging in are cleared, so each test sees only its own.
        recorder->boxes.clear();
        recorder->dialogs.clear();
    }
    void TearDown() override
    {
        CurrentPatientZYH.clear();
        CurrentPatientZYID.clear();
        ShellTest::TearDown();
    }
    // Opens the screen through its menu action, as a nurse would, and finds it among the main
    // window's child windows. Throws when the action opened none.
    TfrmBQ_Yzcfty &open()
    {
        action(QStringLiteral("BQ_Z_YZCFTY"))->trigger();
        QApplication::processEvents();
        for (QWidget *w : childWindows())
            if (auto *s = qobject_cast<TfrmBQ_Yzcfty *>(w))
                return *s;
        throw std::runtime_error("frmBQ_YZCFTY");
    }
    // The trimmed text of one field for every row of the grid's model, in model order.
    static QStringList column(const TfrmBQ_Yzcfty &s, TWardGrid *grid, const char *field)
    {
        QStringList out;
        const TQueryTableModel *m = s.Model(grid);
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->value(r, QLatin1String(field)).toString().trimmed();
        return out;
    }
    // The row of the first match in that column, or -1 when there is none; indexOf's result is
    // narrowed to int.
    static int rowOf(const TfrmBQ_Yzcfty &s, TWardGrid *grid, const char *field, const QString &value)
    {
        const QStringList values = column(s, grid, field);
        return int(values.indexOf(value));
    }
    // The refund dialog's fees as "id|ticked", then a click of one of its
    // buttons.
    void driveRefund(QStringList *seen, const char *button)
    {
        recorder->driveDialog = [seen, button](QDialog &d) -> int {
            auto *f = qobject_cast<TfrmBQ_Fjfytf *>(&d);
            if (!f)
                return QDialog::Rejected;
            for (int r = 0; r < f->Fees()->rowCount(); ++r)
                *seen << f->Fees()->text(r, QStringLiteral("ID0000")) + QLatin1Char('|')
                             + f->Fees()->text(r, QStringLiteral("CXBZ00"));
            f->findChild<QPushButton *>(QLatin1String(button))->click();
            return d.result();
        };
    }
};

TEST_P(DrugReturnScreen, OpensOnTheCurrentPatientsRequisitionsOfTodayAndQueriesTheWholeWard)
{
    TfrmBQ_Yzcfty &s = open();
    EXPECT_EQ(s.windowTitle(), QStringLiteral("医嘱处方退药处理"));
    EXPECT_EQ(s.EdtZyh1->text(), QStringLiteral("Z001"));
    // The start date defaults to today.
    EXPECT_EQ(s.DtpKsrq1->date(), QDate::currentDate());
    // Sorted, because the test does not check the grid's row order.
    QStringList batches = column(s, s.DBGridEh1, "TQDJH0");
    batches.sort();
    EXPECT_EQ(batches, (QStringList{"5001", "5002"}));
    EXPECT_EQ(s.DBGridEh1->columnTitle(0), QStringLiteral("申领批次"));
    // The stay column is loaded but hidden.
    EXPECT_TRUE(s.DBGridEh1->isColumnHidden(s.Model(s.DBGridEh1)->fieldIndex(QStringLiteral("ZYID00"))));
    s.DBGridEh1->setCurrentSourceRow(rowOf(s, s.DBGridEh1, "TQDJH0", QStringLiteral("5001")));
    // Choosing batch 5001 lists its four lines.
    EXPECT_EQ(column(s, s.DBGridEh2, "YPQLPC"), (QStringList{"1001", "1002", "1003", "1004"}));
    const auto shownText = [](const TQueryTableModel *m, int row, int column) {
        return m->data(m->index(row, column), Qt::DisplayRole).toString();
    };
    // Column 0 shows the line's state as text, not as its stored code.
    EXPECT_EQ(shownText(s.Model(s.DBGridEh2), 0, 0), QStringLiteral("收费"));
    EXPECT_EQ(shownText(s.Model(s.DBGridEh2), 1, 0), QStringLiteral("发药"));
    EXPECT_TRUE(s.Model(s.DBGridEh5)->rowCount() == 0); // nothing returned yet

    // Blank number and bed: every requisition of the ward in the range,
    // never another ward's; a range that ends before it starts lists none.
    s.EdtZyh1->clear();
    s.TBtnQuery->click();
    batches = column(s, s.DBGridEh1, "TQDJH0");
    batches.sort();
    EXPECT_EQ(batches, (QStringList{"5001", "5002"}));
    s.EdtCh1->setText(QStringLiteral("02"));
    QTest::keyClick(s.EdtCh1, Qt::Key_Return); // Enter in a filter edit queries
    // No requisition in this data is on bed 02.
    EXPECT_TRUE(column(s, s.DBGridEh1, "TQDJH0").isEmpty());
    s.EdtCh1->setText(QStringLiteral("01"));
    // A start date after the end date lists nothing, and raises no message either.
    s.DtpKsrq1->setDate(QDate::currentDate().addDays(1));
    s.TBtnQuery->click();
    EXPECT_TRUE(column(s, s.DBGridEh1, "TQDJH0").isEmpty());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();

    // The pages' commands.
    EXPECT_TRUE(s.TBtnTy->isEnabled());
    EXPECT_TRUE(s.TBtnCxty->isEnabled());
    s.PageControl1->setCurrentIndex(1);
    EXPECT_TRUE(s.TBtnTy->isEnabled());
    EXPECT_FALSE(s.TBtnCxty->isEnabled());
    s.TBtnQuery->click();
    EXPECT_EQ(column(s, s.DBGridEh3, "TQDJH0"), QStringList{"5001"});
    EXPECT_EQ(column(s, s.DBGridEh4, "YPQLPC"), QStringList{"1004"});
    s.PageControl1->setCurrentIndex(2);
    EXPECT_FALSE(s.TBtnTy->isEnabled());
    EXPECT_TRUE(s.TBtnCxty->isEnabled());
}

TEST_P(DrugReturnScreen, WithoutACurrentPatientNothingIsListedUntilTheFirstQuery)
{
    // Cleared before opening, so the screen opens with no patient.
    CurrentPatientZYH.clear();
    TfrmBQ_Yzcfty &s = open();
    EXPECT_TRUE(s.EdtZyh1->text().isEmpty());
    EXPECT_EQ(s.Model(s.DBGridEh1)->rowCount(), 0);
    EXPECT_EQ(s.Model(s.DBGridEh5)->rowCount(), 0);
    s.TBtnQuery->click();
    // The first query, with a blank number, lists the ward's two requisitions of today.
    EXPECT_EQ(s.Model(s.DBGridEh1)->rowCount(), 2); // the ward's requisitions of today
}

TEST_P(DrugReturnScreen, ANurseReturnsAnOrdersDrugsRefundsItsFeesAndWithdrawsTheReturnFromPageThree)
{
    TfrmBQ_Yzcfty &s = open();
    s.DBGridEh1->setCurrentSourceRow(rowOf(s, s.DBGridEh1, "TQDJH0", QStringLiteral("5001")));
    s.DBGridEh2->setCurrentSourceRow(0); // line 1001 of order 1
    QStringList fees;
    driveRefund(&fees, "BtnTf");
    s.TBtnTy->click();
    // At least two boxes, the confirmation and the outcome; the refund dialog's messages follow
    // them.
    ASSERT_GE(recorder->boxes.size(), 2u) << messages().join(u'|').toStdString();
    EXPECT_EQ(recorder->boxes[0].caption, QStringLiteral("药品删除确认"));
    EXPECT_EQ(recorder->boxes[0].text, QStringLiteral("是否真的要退病人 \"张一\"同组医嘱的所有药品"));
    EXPECT_EQ(recorder->boxes[1].text,
              QStringLiteral("成功！\n如果药房已发药，请通知药房退药操作;\n如果病区已领药，请到药房退药。"));
    // The order's fee ticked, the batch's own fee offered unticked.
    EXPECT_EQ(fees, (QStringList{"1001|+", "1003|Z"}));
    EXPECT_EQ(recorder->boxes.back().text, QStringLiteral("附加费用退费申请成功！"));
    EXPECT_FALSE(module.DBHis().inTransaction());
    // Reversal row 1 reverses fee 1001's count of 2. The batch fee 1003 was offered unticked, so
    // it stays 'Z'.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT ID0000, CXBZ00, COALESCE(CXID00, 0), CS0000 FROM BQ_FJF000 ORDER BY ID0000")),
              (QStringList{"1|-|1001|-2", "1001|+|0|2", "1002|Z|0|1", "1003|Z|0|1", "1004|Z|0|1"}));

    // The lines asked back are drawn orange and show their return lines.
    const int asked = rowOf(s, s.DBGridEh2, "YPQLPC", QStringLiteral("1001"));
    ASSERT_GE(asked, 0);
    // Column 3 of a line asked back is drawn in this orange.
    EXPECT_EQ(s.Model(s.DBGridEh2)->data(s.Model(s.DBGridEh2)->index(asked, 3), Qt::ForegroundRole).value<QColor>(),
              QColor(226, 105, 39));
    s.DBGridEh2->setCurrentSourceRow(asked);
    QStringList shown;
    // Records each return line the dialog shows as "CXPCID|shown state|name".
    recorder->driveDialog = [&shown](QDialog &d) -> int {
        if (auto *c = qobject_cast<TfrmBQ_Cktyjl *>(&d)) {
            for (int r = 0; r < c->Lines()->rowCount(); ++r)
                shown << c->Lines()->text(r, c->Lines()->fieldIndex(QStringLiteral("CXPCID"))) + QLatin1Char('|')
                             + c->Lines()->data(c->Lines()->index(r, 0), Qt::DisplayRole).toString() + QLatin1Char('|') + c->Lines()->text(r, c->Lines()->fieldIndex(QStringLiteral("ZWXM00")));
        }
        return QDialog::Accepted;
    };
    s.ShowReturnLines(s.DBGridEh2);
    EXPECT_EQ(shown, (QStringList{"1001|申请|王护士", "1002|申请|王护士"}));

    // Page 3 lists the return lines; the withdrawal takes the source line's
    // batch and group.
    s.PageControl1->setCurrentIndex(2);
    s.TBtnQuery->click();
    EXPECT_EQ(column(s, s.DBGridEh5, "CXPCID"), (QStringList{"1001", "1002"}));
    EXPECT_EQ(s.Model(s.DBGridEh5)->data(s.Model(s.DBGridEh5)->index(0, 3), Qt::DisplayRole).toString(), QStringLiteral("申请"));
    // The second return line is chosen, yet the withdrawal acts on its whole batch and group.
    s.DBGridEh5->setCurrentSourceRow(1);
    EXPECT_EQ(column(s, s.DBGridEh6, "YPQLPC"), QStringList{"1002"});
    recorder->boxes.clear();
    s.TBtnCxty->click();
    ASSERT_EQ(recorder->boxes.size(), 2u) << messages().join(u'|').toStdString();
    EXPECT_EQ(recorder->boxes[0].caption, QStringLiteral("撤销退药确认"));
    EXPECT_EQ(recorder->boxes[0].text, QStringLiteral("是否真的要撤销病人 \"张一\"同组医嘱药品的退药申请"));
    EXPECT_EQ(recorder->boxes[1].text, QStringLiteral("撤销成功!"));
    // The withdrawal empties page 3 and resets both source lines.
    EXPECT_TRUE(column(s, s.DBGridEh5, "CXPCID").isEmpty());
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT YPQLPC, CXBZ00 FROM YF_YZYPSQ WHERE YPQLPC IN (1001, 1002) ORDER BY YPQLPC")),
              (QStringList{"1001|Z", "1002|Z"}));
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE CXBZ00 = '-'")), QStringList{"0"});
    // The drugs stay with the patient, and so does their fee: its refund is withdrawn too.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT ID0000, CXBZ00, COALESCE(CXID00, 0), CS0000 FROM BQ_FJF000 ORDER BY ID0000")),
              (QStringList{"1001|Z|0|2", "1002|Z|0|1", "1003|Z|0|1", "1004|Z|0|1"}));
}

TEST_P(DrugReturnScreen, TheRefundAsksTheCommandGuardFirst)
{
    TfrmBQ_Yzcfty &s = open();
    s.DBGridEh1->setCurrentSourceRow(rowOf(s, s.DBGridEh1, "TQDJH0", QStringLiteral("5001")));
    s.DBGridEh2->setCurrentSourceRow(0);
    bool shown = false;
    // While the refund dialog is open, the menu action is disabled. The dialog's click then asks
    // the guard, which shows the no-right message, and nothing is written.
    recorder->driveDialog = [&](QDialog &d) -> int {
        auto *f = qobject_cast<TfrmBQ_Fjfytf *>(&d);
        if (!f)
            return QDialog::Rejected;
        shown = true;
        action(QStringLiteral("BQ_Z_YZCFTY"))->setEnabled(false); // the right withdrawn meanwhile
        recorder->boxes.clear();
        // A real mouse click through QTest, not click().
        QTest::mouseClick(f->BtnTf, Qt::LeftButton);
        EXPECT_EQ(messages(), QStringList{QStringLiteral("您没有使用该功能的权限！")});
        return QDialog::Rejected;
    };
    s.TBtnTy->click();
    ASSERT_TRUE(shown);
    // No fee row has left its 'Z' mark.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT COUNT(*) FROM BQ_FJF000 WHERE CXBZ00 <> 'Z'")), QStringList{"0"});
}

TEST_P(DrugReturnScreen, AWholeRequisitionOffersEveryFeeOfTheBatchAndAFailedRefundWritesNothing)
{
    TfrmBQ_Yzcfty &s = open();
    s.DBGridEh1->setCurrentSourceRow(rowOf(s, s.DBGridEh1, "TQDJH0", QStringLiteral("5001")));
    QStringList fees;
    QStringList after;
    // The refund fails (the operator has left the staff meanwhile): the
    // marks go back to their first ticks, nothing is written, the dialog
    // stays open; 退出 then closes it.
    recorder->driveDialog = [&](QDialog &d) -> int {
        auto *f = qobject_cast<TfrmBQ_Fjfytf *>(&d);
        if (!f)
            return QDialog::Rejected;
        for (int r = 0; r < f->Fees()->rowCount(); ++r)
            fees << f->Fees()->text(r, QStringLiteral("ID0000")) + QLatin1Char('|') + f->Fees()->text(r, QStringLiteral("CXBZ00"));
        // Row 0 is set to 'Z' before the click, so the undo of that change can be checked.
        f->Fees()->setValue(0, QStringLiteral("CXBZ00"), QStringLiteral("Z"));
        // Operator 7, the logged-in nurse, leaves the staff, and this is committed, so the refund
        // procedure refuses.
        db::execSql(conn(), QStringLiteral("UPDATE BM_YGBM00 SET CZBZ00 = '0' WHERE YGBH00 = 7"));
        conn().commit();
        f->BtnTf->click();
        EXPECT_TRUE(f->isVisible());
        for (int r = 0; r < f->Fees()->rowCount(); ++r)
            after << f->Fees()->text(r, QStringLiteral("CXBZ00"));
        f->BtnExit->click();
        return d.result();
    };
    // MenuTyAll returns the whole requisition rather than one group.
    s.MenuTyAll->trigger();
    EXPECT_EQ(recorder->boxes[0].text, QStringLiteral("是否真的要退病人 \"张一\"本次申领的所有药品"));
    // The batch fee 1003 comes first and unticked; both groups' fees start ticked.
    EXPECT_EQ(fees, (QStringList{"1003|Z", "1001|+", "1002|+"}));
    // After the failure the marks are the first ticks again, so row 0's change was undone.
    EXPECT_EQ(after, (QStringList{"Z", "+", "+"}));
    EXPECT_TRUE(messages().join(u'|').contains(QStringLiteral("操作员7不是在职职工"))) << messages().join(u'|').toStdString();
    EXPECT_FALSE(messages().contains(QStringLiteral("附加费用退费申请成功！")));
    EXPECT_FALSE(module.DBHis().inTransaction());
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT ID0000, CXBZ00 FROM BQ_FJF000 ORDER BY ID0000")),
              (QStringList{"1001|Z", "1002|Z", "1003|Z", "1004|Z"}));
    // The drugs went back nonetheless: the return committed before.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE CXBZ00 = '-' AND TQDJH0 = 5001")),
              QStringList{"3"});
}

TEST_P(DrugReturnScreen, UntickingEveryFeeStillWritesTheMarksAndAReturnWithoutFeesShowsNoDialog)
{
    TfrmBQ_Yzcfty &s = open();
    s.DBGridEh1->setCurrentSourceRow(rowOf(s, s.DBGridEh1, "TQDJH0", QStringLiteral("5001")));
    s.DBGridEh2->setCurrentSourceRow(0);
    recorder->driveDialog = [](QDialog &d) -> int {
        auto *f = qobject_cast<TfrmBQ_Fjfytf *>(&d);
        if (!f)
            return QDialog::Rejected;
        // Unticks the first fee (1001) through the model's check state rather than its mark.
        const QModelIndex tick = f->Fees()->index(0, 0);
        f->Fees()->setData(tick, Qt::Unchecked, Qt::CheckStateRole);
        f->BtnTf->click();
        return d.result();
    };
    s.TBtnTy->click();
    EXPECT_EQ(recorder->boxes.back().text, QStringLiteral("附加费用退费申请成功！"));
    // All fees stay 'Z', yet the success message is shown.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT ID0000, CXBZ00 FROM BQ_FJF000 ORDER BY ID0000")),
              (QStringList{"1001|Z", "1002|Z", "1003|Z", "1004|Z"}));

    // Batch 5001's order 2 after its fee was refunded elsewhere: no fee left.
    db::execSql(conn(), QStringLiteral("UPDATE BQ_FJF000 SET CXBZ00 = '+' WHERE ID0000 IN (1002, 1003)"));
    conn().commit();
    recorder->boxes.clear();
    recorder->dialogs.clear();
    s.DBGridEh2->setCurrentSourceRow(rowOf(s, s.DBGridEh2, "YPQLPC", QStringLiteral("1003")));
    s.TBtnTy->click();
    // Only the confirmation and the outcome are shown, and no refund dialog.
    EXPECT_EQ(recorder->boxes.size(), 2u) << messages().join(u'|').toStdString();
    EXPECT_TRUE(recorder->dialogs.empty());
}

// A return that takes nothing (the group was asked back already, here or
// at another workstation) shows the refusal: no success, no refund offered.
TEST_P(DrugReturnScreen, AReturnThatTakesNothingShowsTheRefusalAndOffersNoRefund)
{
    TfrmBQ_Yzcfty &s = open();
    s.DBGridEh1->setCurrentSourceRow(rowOf(s, s.DBGridEh1, "TQDJH0", QStringLiteral("5001")));
    s.DBGridEh2->setCurrentSourceRow(0);
    int refunds = 0;
    // Counts refund dialogs and leaves each one through BtnExit.
    recorder->driveDialog = [&refunds](QDialog &d) -> int {
        auto *f = qobject_cast<TfrmBQ_Fjfytf *>(&d);
        if (!f)
            return QDialog::Rejected;
        ++refunds;
        f->BtnExit->click();
        return d.result();
    };
    s.TBtnTy->click();
    // The first return offered exactly one refund.
    ASSERT_EQ(refunds, 1) << messages().join(u'|').toStdString();
    recorder->boxes.clear();
    s.DBGridEh2->setCurrentSourceRow(rowOf(s, s.DBGridEh2, "YPQLPC", QStringLiteral("1001")));
    // The same group again: the procedure refuses, the refusal is shown, and no refund is offered.
    s.TBtnTy->click();
    EXPECT_EQ(refunds, 1);
    const QString shown = messages().join(u'|');
    EXPECT_TRUE(shown.contains(QStringLiteral("没有可以退的药品"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("成功！"))) << shown.toStdString();
    // There are still only the two return lines of the first return.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE CXBZ00 = '-'")), QStringList{"2"});
}

TEST_P(DrugReturnScreen, PageThreesPopupActsOnPageThreesOwnLine)
{
    TfrmBQ_Yzcfty &s = open();
    s.DBGridEh1->setCurrentSourceRow(rowOf(s, s.DBGridEh1, "TQDJH0", QStringLiteral("5001")));
    // Every dialog is rejected, so the whole return writes its lines but refunds nothing.
    recorder->driveDialog = [](QDialog &) { return int(QDialog::Rejected); };
    s.MenuTyAll->trigger(); // lines 1001, 1002 and 1004 asked back
    s.DBGridEh2->setCurrentSourceRow(rowOf(s, s.DBGridEh2, "YPQLPC", QStringLiteral("1001"))); // order 1 on page 1
    s.PageControl1->setCurrentIndex(2);
    s.TBtnQuery->click();
    s.DBGridEh5->setCurrentSourceRow(rowOf(s, s.DBGridEh5, "CXPCID", QStringLiteral("1004"))); // order 2 on page 3
    QStringList shown;
    recorder->driveDialog = [&shown](QDialog &d) -> int {
        if (auto *c = qobject_cast<TfrmBQ_Cktyjl *>(&d))
            for (int r = 0; r < c->Lines()->rowCount(); ++r)
                shown << c->Lines()->text(r, c->Lines()->fieldIndex(QStringLiteral("CXPCID")));
        return QDialog::Accepted;
    };
    ASSERT_TRUE(s.MenuCkty->isVisible());
    s.MenuCkty->trigger();
    // Only the return line of page 3's current line is shown.
    EXPECT_EQ(shown, QStringList{"1004"});
}

TEST_P(DrugReturnScreen, AReturnSignedByNobodyIsStillListed)
{
    // The order screen's return after a cancel by a login that is no
    // member of staff leaves the return lines without an operator.
    db::StoredProc p(conn(), QStringLiteral("SP_BQ_YZYPTY"));
    // Operator 0 is no member of staff, so the return lines carry no operator.
    p.setParam(QStringLiteral("PTQDJH0"), 5001).setParam(QStringLiteral("PYZID00"), 1).setParam(QStringLiteral("PCZY000"), 0);
    p.execProc();
    TfrmBQ_Yzcfty &s = open();
    s.PageControl1->setCurrentIndex(2);
    s.TBtnQuery->click();
    // Page 3 lists them nonetheless.
    EXPECT_EQ(column(s, s.DBGridEh5, "CXPCID"), (QStringList{"1001", "1002"}));
    s.PageControl1->setCurrentIndex(0);
    s.DBGridEh1->setCurrentSourceRow(rowOf(s, s.DBGridEh1, "TQDJH0", QStringLiteral("5001")));
    s.DBGridEh2->setCurrentSourceRow(rowOf(s, s.DBGridEh2, "YPQLPC", QStringLiteral("1001")));
    int shown = -1;
    recorder->driveDialog = [&shown](QDialog &d) -> int {
        if (auto *c = qobject_cast<TfrmBQ_Cktyjl *>(&d))
            shown = c->Lines()->rowCount();
        return QDialog::Accepted;
    };
    ASSERT_TRUE(s.MenuCkty->isVisible());
    s.MenuCkty->trigger();
    // The dialog shows both of the group's lines too.
    EXPECT_EQ(shown, 2);
}

TEST_P(DrugReturnScreen, TheLooseReturnButtonNeedsTheRightOfTheLoosePrescriptionScreen)
{
    TfrmBQ_Yzcfty &s = open();
    // The user has only this screen's right, so the loose return button shows the no-right text.
    s.TBtnLscfty->click();
    EXPECT_EQ(messages(), QStringList{NoRightText()});
}

// Instantiates the parameterized screen tests; without it they would not run.
WARD_DB_TEST_SUITE(DrugReturnScreen);

} // namespace

} // namespace drug_return_tests
