// Stopping, cancelling, pausing, resuming and moving orders on the order
// screen, the stop-all and pre-stop dialogs, the drug return after a cancel
// and the new-admission reminder, on the demo hospital as a nurse of the
// first ward would use them.
#include "DemoWardFixture.h"

#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "components/OrderGrids.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/StoredProc.h"
#include "orders/OrderAdmissionReminder.h"
#include "orders/OrderStopDialog.h"
#include "orders/UnitBQ_YZLL.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using namespace ward;

namespace {

using ordertest::kFirstWard;
using ordertest::kNurse;

// Table-driven check of WardTakesPartInReminder. A ward counts only when it equals one whole item
// of the parameter list. Items may be separated by a comma, by a full-width comma followed by a
// space, or by semicolons, and a trailing separator is accepted. A name that merely contains, or
// is contained in, an item does not count, and an empty parameter or an empty ward never takes
// part. The test then checks the sentence AdmissionReminderText builds.
TEST(AdmissionReminder, WardNamesAreWholeListItems)
{
    // Each case pairs the raw parameter text and the ward with the expected answer. The strings
    // are kept as UTF-8 literals and converted with fromUtf8 at the call.
    const struct {
        const char *parameter, *ward;
        bool takesPart;
    } cases[] = {
        {"内科病区", "内科病区", true},          {"外科病区,内科病区", "内科病区", true},
        {"外科病区， 内科病区", "内科病区", true}, {"外科病区;内科病区;", "内科病区", true},
        {"内科病区二", "内科病区", false},        {"病区", "内科病区", false},
        {"", "内科病区", false},                 {"内科病区", "", false},
    };
    for (const auto &c : cases) {
        // Tags any failure inside the loop with the parameter text, so the failing case can be
        // told apart.
        SCOPED_TRACE(c.parameter);
        EXPECT_EQ(WardTakesPartInReminder(QString::fromUtf8(c.parameter), QString::fromUtf8(c.ward)), c.takesPart);
    }
    // The sentence embeds the ward name and the patient list verbatim, with the list in
    // parentheses.
    EXPECT_EQ(AdmissionReminderText(QStringLiteral("内科病区"), QStringLiteral("01 张三,02 李四")),
              QStringLiteral("内科病区住院病人(01 张三,02 李四)现已超过48小时，请执行转诊规定。"));
    // An empty patient list yields no text at all, so there is nothing to show for a ward without
    // overdue patients.
    EXPECT_TRUE(AdmissionReminderText(QStringLiteral("内科病区"), QString()).isEmpty());
}

// Adds helpers that work through the test's own database connection rather than the screen's. They
// map a SQL condition to grid rows, pick a doctor for a look-up edit, read an order's stored
// state, change it as another workstation would, and discard what the screen left uncommitted.
class OrderStop : public ordertest::OrderScreenTest {
protected:
    // Browse rows of the orders matching a condition, in grid order.
    QList<int> rowsWhere(const QString &condition)
    {
        // The condition is appended after AND, so it must be a predicate over the view's columns.
        // DISTINCT makes an order id that appears on several view rows count once.
        db::Query q(conn(), QStringLiteral("SELECT DISTINCT YZID00 FROM VW_BQ_YZLL00 WHERE ZYID00 = :z AND ") + condition);
        q.bind(QStringLiteral("z"), stay()).exec();
        QSet<qint64> ids;
        while (q.next())
            ids.insert(q.integer(QStringLiteral("YZID00")));
        // Rows are collected by walking OrderRows, so the result follows grid order rather than
        // query order. An order the grid does not show is left out.
        QList<int> rows;
        for (int r = 0; r < OrderRows.size(); ++r)
            if (ids.contains(qint64(OrderRows.at(r).YZID00)))
                rows << r;
        return rows;
    }
    // A doctor of the ward chosen in a doctor look-up.
    qint64 chooseDoctor(TInputEditBDE *edit)
    {
        // Ordering by YGBH00 makes every call pick the same doctor. EXPECT is used instead of
        // ASSERT because gtest's ASSERT macros can only be used in functions returning void.
        db::Query q(conn(), QStringLiteral("SELECT ZWXM00, XKH000, PYSM00, WBSM00, YGBH00 FROM VW_BQ_YSBM00 ORDER BY YGBH00"));
        q.exec();
        EXPECT_TRUE(q.next());
        const qint64 id = q.integer(QStringLiteral("YGBH00"));
        // Setting both the visible text and ResultValues imitates a real pick from the look-up.
        // The field-check test sets only the text and expects the empty-doctor message.
        edit->setText(q.text(QStringLiteral("ZWXM00")));
        // ResultValues follows the column order of the SELECT, with the doctor id last, as text.
        edit->ResultValues = {q.text(QStringLiteral("ZWXM00")), q.text(QStringLiteral("XKH000")), q.text(QStringLiteral("PYSM00")),
                              q.text(QStringLiteral("WBSM00")), QString::number(id)};
        return id;
    }
    // The stored state of an order of the browse (drug group or non-drug order).
    QString stateOf(const t_GroupXXRecord &order)
    {
        // LB0000 "1" marks an order whose state lives in BQ_YJYZ00, keyed by YZMXID. Any other
        // value reads BQ_YPYZ00, keyed by YZID00. For example, a record with LB0000 "0" and YZID00
        // 42 reads YZZT00 of BQ_YPYZ00 row 42.
        const bool drug = order.LB0000 != QLatin1String("1");
        return db::selectValue(conn(),
                               drug ? QStringLiteral("SELECT YZZT00 FROM BQ_YPYZ00 WHERE YZID00 = :id")
                                    : QStringLiteral("SELECT YZZT00 FROM BQ_YJYZ00 WHERE YZMXID = :id"),
                               {{QStringLiteral("id"), qint64(order.YZID00)}})
            .toString();
    }
    // Another workstation (the test's own connection) changes an order's
    // state meanwhile.
    void setStateElsewhere(const t_GroupXXRecord &order, const char *state)
    {
        // Picks the table the same way stateOf does, so a later stateOf reads back exactly this
        // row.
        const bool drug = order.LB0000 != QLatin1String("1");
        db::execSql(conn(),
                    drug ? QStringLiteral("UPDATE BQ_YPYZ00 SET YZZT00 = :s WHERE YZID00 = :id")
                         : QStringLiteral("UPDATE BQ_YJYZ00 SET YZZT00 = :s WHERE YZMXID = :id"),
                    {{QStringLiteral("s"), QLatin1String(state)}, {QStringLiteral("id"), qint64(order.YZID00)}});
        // Committed so the change is visible to the screen's separate session, as a change from
        // another workstation would be.
        conn().commit();
    }
    // Drops whatever the screen left uncommitted; the test's connection
    // reads what the screen committed.
    void dropUncommitted() { ExecSQLText(QStringLiteral("RollBack")); }
    // The server date in yyyyMMdd, the form written into TQRQ00 by the cancel test.
    QString today() { return conn().serverNow().toString(QStringLiteral("yyyyMMdd")); }
};

// Records each call of the drug return and lets the registered procedure run.
class DrugReturnRecorder {
public:
    // Re-registers SP_BQ_YZYPTY with a wrapper around the saved body. For each call, the wrapper
    // logs "order:document" from PYZID00 and PTQDJH0 and then runs the original, so the real drug
    // return still happens. The constructor throws when the procedure is not registered, since
    // there is nothing to wrap.
    DrugReturnRecorder()
    {
        const db::ProcDefinition *d = db::ProcedureRegistry::find(QStringLiteral("SP_BQ_YZYPTY"));
        if (!d)
            throw std::runtime_error("SP_BQ_YZYPTY is not registered");
        // A copy of the whole definition is kept so the destructor can register the original body
        // again.
        m_saved = *d;
        // The lambda captures the shared list, not this, so the wrapper holds its own reference to
        // the log.
        std::shared_ptr<QStringList> calls = m_calls;
        db::ProcedureRegistry::add(m_saved.name, m_saved.params, [calls, original = m_saved.body](db::ProcCall &call) {
            *calls << QStringLiteral("%1:%2").arg(call.integer(QStringLiteral("PYZID00"))).arg(call.integer(QStringLiteral("PTQDJH0")));
            // The log line is written before the original runs, so a call that fails inside the
            // procedure is still recorded.
            original(call);
        });
    }
    // Restores the original procedure under the same name and parameters for the tests that
    // follow.
    ~DrugReturnRecorder() { db::ProcedureRegistry::add(m_saved.name, m_saved.params, m_saved.body); }
    QStringList calls() const { return *m_calls; }

private:
    // Shared between the recorder and the registered wrapper.
    std::shared_ptr<QStringList> m_calls = std::make_shared<QStringList>();
    db::ProcDefinition m_saved;
};

// Another session stops the second of three running orders before the run. The stop run is then
// expected to show one refusal and stay in stop mode. The first order must be stopped with the
// chosen doctor recorded and committed, and the third left running. Unticking the first two then
// lets the third go through.
TEST_P(OrderStop, AStopRunEndsAtTheRefusedOrderAndKeepsTheOnesBeforeItCommitted)
{
    TfrmBQ_YZLL &s = open();
    const QString running = QStringLiteral("YZZT00 = '2' AND TZRQ00 IS NULL");
    // Needs a bed with three running orders. An empty result aborts the test, since every step
    // below relies on them.
    const QString bed = bedWith(running, 3);
    ASSERT_FALSE(bed.isEmpty());
    choose(bed);
    // mid(0, 3) keeps the first three matches in grid order.
    const QList<int> rows = rowsWhere(running).mid(0, 3);
    ASSERT_EQ(rows.size(), 3);
    select(rows);
    // The first click only opens the stop panel for the selection. The second click further down
    // performs the stop.
    s.TBtnStop->click();
    ASSERT_EQ(s.Mode(), int(ModeStop));
    EXPECT_EQ(s.LabelTZYS->text(), QStringLiteral("停止医生"));
    EXPECT_EQ(s.LabelTZSJ->text(), QStringLiteral("停止时间"));
    EXPECT_TRUE(s.IEditTZYS->text().isEmpty());
    // The stop time defaults to the server's present time, to the minute.
    EXPECT_EQ(s.MaskEditTZSJ->text(), conn().serverNow().toString(QStringLiteral("yyyy.MM.dd HH:mm")));
    // StopOrderRows holds one record per selected order carried into the panel.
    ASSERT_EQ(StopOrderRows.size(), 3);
    TOrderGridModel *m = orderGridModel(*s.tsGridYZTZ);
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->column(OrderStopCol::Check).title, QStringLiteral("停止"));
    // Every order starts ticked, so the run covers all three.
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(m->isChecked(r, OrderStopCol::Check));

    // A copy is kept so the checks below use the orders as they were when the panel opened.
    const QList<t_GroupXXRecord> orders = StopOrderRows;
    const qint64 doctor = chooseDoctor(s.IEditTZYS);
    // The second order is set to "3" behind the screen's back, so the run meets an order it may no
    // longer stop.
    setStateElsewhere(orders[1], "3");
    clearMessages();
    s.TBtnStop->click();
    // Exactly one dialog, the refusal. The collected messages are printed to help diagnose a
    // failure.
    ASSERT_EQ(recorder->dialogs.size(), 1u) << messages().join(u'|').toStdString();
    EXPECT_TRUE(recorder->dialogs.front().message.contains(QStringLiteral("不能停止"))) << messages().join(u'|').toStdString();
    EXPECT_EQ(s.Mode(), int(ModeStop)) << "the panel stays";
    // Afterwards the test connection reads only what the screen committed: the first order,
    // stopped before the refusal.
    dropUncommitted();
    EXPECT_EQ(stateOf(orders[0]), QStringLiteral("3"));
    // TZYS00 lives in the same table as the state, chosen by LB0000 as in stateOf. It must hold
    // the doctor picked above.
    EXPECT_EQ(db::selectValue(conn(), orders[0].LB0000 == QLatin1String("1")
                                          ? QStringLiteral("SELECT TZYS00 FROM BQ_YJYZ00 WHERE YZMXID = :id")
                                          : QStringLiteral("SELECT TZYS00 FROM BQ_YPYZ00 WHERE YZID00 = :id"),
                              {{QStringLiteral("id"), qint64(orders[0].YZID00)}})
                  .toLongLong(),
              doctor);
    // The third order still has state "2".
    EXPECT_EQ(stateOf(orders[2]), QStringLiteral("2")) << "the run ended before the third";

    // Unticking what is done lets the rest go; the screen returns to the browse.
    m->setChecked(0, OrderStopCol::Check, false);
    m->setChecked(1, OrderStopCol::Check, false);
    clearMessages();
    s.TBtnStop->click();
    // No message at all means neither a refusal nor any other box appeared.
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    EXPECT_EQ(s.Mode(), int(ModeBrowse));
    dropUncommitted();
    EXPECT_EQ(stateOf(orders[2]), QStringLiteral("3"));
}

// Each case leaves the doctor or the time wrong and expects the matching message as the only one.
// The screen must stay in its stop or cancel panel and the order must keep state "2". TBtnYZLL
// then returns to browse before the next case.
TEST_P(OrderStop, TheStopFieldsAreCheckedBeforeAnyOrderIsTouched)
{
    TfrmBQ_YZLL &s = open();
    // An order that may be stopped and cancelled alike: extracted, never executed.
    const QString bed = bedWith(QStringLiteral("LB0000 = '0' AND YZZT00 = '2' AND TZRQ00 IS NULL"), 1);
    ASSERT_FALSE(bed.isEmpty());
    choose(bed);
    // Takes the first matching row. If none matches, value(0, -1) gives -1, and
    // OrderRows.value(-1) gives a default record.
    const qint64 picked = qint64(OrderRows.value(rowsWhere(QStringLiteral("LB0000 = '0' AND YZZT00 = '2' AND TZRQ00 IS NULL")).value(0, -1)).YZID00);
    // Clearing ZXRQ00 makes the order match the ZXRQ00 IS NULL condition the cancel test uses. It
    // is committed, and the screen refreshed, so the same order serves both buttons.
    db::execSql(conn(), QStringLiteral("UPDATE BQ_YPYZ00 SET ZXRQ00 = NULL WHERE YZID00 = :id"), {{QStringLiteral("id"), picked}});
    conn().commit();
    screen->TBtnRefresh->click();
    choose(bed);
    // Selects just the picked order by id, so rowsWhere finds its row wherever the reread grid
    // places it.
    const QString running = QStringLiteral("YZID00 = ") + QString::number(picked);
    const QDate today = conn().serverNow().date();
    // Worked cases: "2026.13.01" has month 13, and the blank mask holds no date at all. Dates 31
    // days after or before today are expected to be out of range for stop and cancel alike.
    const struct Case {
        // A pointer to member lets one table drive both the stop and the cancel button.
        QToolButton *TfrmBQ_YZLL::*button;
        bool doctor;
        QString time;
        const char *message;
    } cases[] = {
        {&TfrmBQ_YZLL::TBtnStop, false, QString(), "停止医生不能为空"},
        {&TfrmBQ_YZLL::TBtnCancel, false, QString(), "撤消医生不能为空"},
        {&TfrmBQ_YZLL::TBtnStop, true, QStringLiteral("2026.13.01 10:00"), "停止时间输入有误,请重新输入"},
        {&TfrmBQ_YZLL::TBtnCancel, true, QStringLiteral("    .  .     :  "), "撤消时间输入有误,请重新输入"},
        {&TfrmBQ_YZLL::TBtnStop, true, today.addDays(31).toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral(" 10:00"),
         "停止时间超出范围,请重新输入"},
        {&TfrmBQ_YZLL::TBtnCancel, true, today.addDays(-31).toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral(" 10:00"),
         "撤消时间超出范围,请重新输入"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // Each round selects the order afresh and opens the panel with a first click.
        select(rowsWhere(running).mid(0, 1));
        (s.*(c.button))->click();
        ASSERT_NE(s.Mode(), int(ModeBrowse));
        // Taken before the second click so the same order can be checked after the refusal.
        const t_GroupXXRecord order = StopOrderRows.value(0);
        if (c.doctor)
            chooseDoctor(s.IEditTZYS);
        else
            s.IEditTZYS->setText(QStringLiteral("王")); // typed, not picked
        // An empty time keeps the panel's default, so the first two cases fail on the doctor
        // alone.
        if (!c.time.isEmpty())
            s.MaskEditTZSJ->setText(c.time);
        clearMessages();
        (s.*(c.button))->click();
        // The full message list must equal this one text: the field check refuses before any other
        // box is shown.
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_NE(s.Mode(), int(ModeBrowse));
        EXPECT_EQ(stateOf(order), QStringLiteral("2"));
        // Leaves the panel. This is asserted so a failed return cannot leave the next case in the
        // wrong mode.
        s.TBtnYZLL->click();
        ASSERT_EQ(s.Mode(), int(ModeBrowse));
    }
}

// Writes execution records and pharmacy requisition lines for the first and third of three
// cancellable orders. It then cancels all three while the second is changed elsewhere. The drug
// return must run for every document of the cancelled first order, highest document first, and
// must handle each requisition line according to its state. Direct calls of the procedure then
// cover a repeated return, an order not cancelled, and an operator who is not staff.
TEST_P(OrderStop, ACancelRunReturnsTheDrugsOfTheOrdersItCancelledEvenWhenItStopsPartWay)
{
    // Declared before the screen opens, so every return the screen runs goes through the wrapper.
    DrugReturnRecorder returns;
    TfrmBQ_YZLL &s = open();
    const QString cancellable = QStringLiteral("LB0000 = '0' AND YZZT00 IN ('0','1') AND ZXRQ00 IS NULL");
    const QString bed = bedWith(cancellable, 3);
    ASSERT_FALSE(bed.isEmpty());
    choose(bed);
    QList<int> rows = rowsWhere(cancellable).mid(0, 3);
    ASSERT_EQ(rows.size(), 3);
    // The first was extracted in three documents, the third in one.
    const qint64 first = qint64(OrderRows.at(rows[0]).YZID00);
    const qint64 third = qint64(OrderRows.at(rows[2]).YZID00);
    // Each document wrote one pharmacy requisition line: 1001 dispensed,
    // 1002 only applied for, 1003 charged; 2001 charged.
    const struct {
        qint64 order;
        int document;
        const char *lineState;
    } extracted[] = {{first, 1001, "2"}, {first, 1003, "1"}, {first, 1002, "0"}, {third, 2001, "1"}};
    QHash<int, qint64> lineOf;
    for (const auto &e : extracted) {
        // Each document gets an execution record with ZT0000 "0" and one requisition line. The
        // line carries quantity 2.5, price 1.2, CXBZ00 "Z", and the case's QLZT00.
        db::execSql(conn(), QStringLiteral("INSERT INTO BQ_YZZXJL (ID0000, ZYID00, YZID00, TQDJH0, ZT0000) VALUES "
                                           "(:id, :z, :o, :d, '0')"),
                    {{QStringLiteral("id"), conn().nextval(QStringLiteral("SQ_BQ_YZZXJL_ID0000"))},
                     {QStringLiteral("z"), stay()}, {QStringLiteral("o"), e.order}, {QStringLiteral("d"), e.document}});
        // lineOf maps each document to the YPQLPC of its line. Return lines are later found
        // through CXPCID equal to this value.
        lineOf[e.document] = conn().nextval(QStringLiteral("SQ_YF_YZYPSQ_YPQLPC"));
        db::execSql(conn(), QStringLiteral("INSERT INTO YF_YZYPSQ (YPQLPC, TQDJH0, ZYID00, YZID00, BQBMBH, YFBMBH, YPNM00, "
                                           "YPZSL0, LSDJ00, CXBZ00, QLZT00) VALUES (:pc, :d, :z, :o, :w, 1, 7, 2.5, 1.2, 'Z', :s)"),
                    {{QStringLiteral("pc"), lineOf[e.document]}, {QStringLiteral("d"), e.document},
                     {QStringLiteral("z"), stay()}, {QStringLiteral("o"), e.order}, {QStringLiteral("w"), kFirstWard},
                     {QStringLiteral("s"), QLatin1String(e.lineState)}});
    }
    // Both orders get today's date in TQRQ00.
    db::execSql(conn(), QStringLiteral("UPDATE BQ_YPYZ00 SET TQRQ00 = :d WHERE YZID00 IN (:a, :b)"),
                {{QStringLiteral("d"), today()}, {QStringLiteral("a"), first}, {QStringLiteral("b"), third}});
    conn().commit();
    // The screen rereads the data, and the bed and rows are chosen again so the selection matches
    // the reread grid.
    screen->TBtnRefresh->click();
    choose(bed);
    rows = rowsWhere(cancellable).mid(0, 3);
    select(rows);
    s.TBtnCancel->click();
    ASSERT_EQ(s.Mode(), int(ModeCancel));
    EXPECT_EQ(s.LabelTZYS->text(), QStringLiteral("撤消医生"));
    // Cancel mode uses the same panel, with the tick column and the doctor label retitled.
    EXPECT_EQ(orderGridModel(*s.tsGridYZTZ)->column(OrderStopCol::Check).title, QStringLiteral("撤消"));
    const QList<t_GroupXXRecord> orders = StopOrderRows;
    ASSERT_EQ(orders.size(), 3);
    chooseDoctor(s.IEditTZYS);
    // The second order is set to "3" elsewhere, so the cancel run is refused there.
    setStateElsewhere(orders[1], "3");
    clearMessages();
    s.TBtnCancel->click();
    EXPECT_EQ(s.Mode(), int(ModeCancel));
    dropUncommitted();
    // The first order was cancelled, state "4", before the run reached the refusal.
    EXPECT_EQ(stateOf(orders[0]), QStringLiteral("4"));
    EXPECT_NE(stateOf(orders[2]), QStringLiteral("4"));
    // The cancelled order's documents, the highest first; nothing for the
    // order the run never reached.
    EXPECT_EQ(returns.calls(), (QStringList{QStringLiteral("%1:1003").arg(first), QStringLiteral("%1:1002").arg(first),
                                          QStringLiteral("%1:1001").arg(first)}));
    // Only the refusal of the second order was shown: every return went through.
    EXPECT_EQ(recorder->dialogs.size(), 1u) << messages().join(u'|').toStdString();
    // ORA-06550 is Oracle's error for a PL/SQL block that fails to compile. Its absence, together
    // with the single refusal dialog, shows each return call ran.
    EXPECT_FALSE(messages().join(u'|').contains(QStringLiteral("ORA-06550"))) << messages().join(u'|').toStdString();

    // What the pharmacy finds: the dispensed and the charged line asked back,
    // each with a return line of the negative quantity; the line only applied
    // for voided; the order the run never reached untouched.
    const auto line = [&](qint64 pc) {
        db::Query q(conn(), QStringLiteral("SELECT CXBZ00, QLZT00 FROM YF_YZYPSQ WHERE YPQLPC = :pc"));
        q.bind(QStringLiteral("pc"), pc).exec();
        return q.next() ? q.text(QStringLiteral("CXBZ00")).trimmed() + q.text(QStringLiteral("QLZT00")).trimmed() : QString();
    };
    const auto returnLines = [&](qint64 pc) {
        // One text per return line (CXBZ00 "-") that points back at pc. The two comparisons appear
        // in the expected strings as 1 when the line belongs to the first order and to this stay.
        QStringList found;
        db::Query q(conn(), QStringLiteral("SELECT YPZSL0, QLZT00, TQDJH0, YZID00, ZYID00, BQBMBH, YFBMBH, YPNM00, LSDJ00 "
                                           "FROM YF_YZYPSQ WHERE CXPCID = :pc AND CXBZ00 = '-'"));
        q.bind(QStringLiteral("pc"), pc).exec();
        while (q.next())
            found << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                         .arg(q.number(QStringLiteral("YPZSL0")))
                         .arg(q.text(QStringLiteral("QLZT00")).trimmed())
                         .arg(q.integer(QStringLiteral("TQDJH0")))
                         .arg(q.integer(QStringLiteral("YZID00")) == first)
                         .arg(q.integer(QStringLiteral("ZYID00")) == stay())
                         .arg(q.integer(QStringLiteral("BQBMBH")))
                         .arg(q.integer(QStringLiteral("YFBMBH")))
                         .arg(q.integer(QStringLiteral("YPNM00")))
                         .arg(q.number(QStringLiteral("LSDJ00")));
        return found;
    };
    const QString ward = QString::number(kFirstWard);
    // The dispensed line keeps state "2" but its flag becomes "+".
    EXPECT_EQ(line(lineOf[1001]), QStringLiteral("+2"));
    // Worked example: -2.5 negates the 2.5 inserted, with QLZT00 "0" and document 1001. Then come
    // the same order and stay, the ward, YFBMBH 1, YPNM00 7 and price 1.2, all copied from the
    // original line.
    EXPECT_EQ(returnLines(lineOf[1001]), QStringList{QStringLiteral("-2.5 0 1001 1 1 %1 1 7 1.2").arg(ward)});
    EXPECT_EQ(line(lineOf[1003]), QStringLiteral("+1"));
    EXPECT_EQ(returnLines(lineOf[1003]), QStringList{QStringLiteral("-2.5 0 1003 1 1 %1 1 7 1.2").arg(ward)});
    // The line that was only applied for keeps flag "Z" and gets state "3", with no return line.
    EXPECT_EQ(line(lineOf[1002]), QStringLiteral("Z3"));
    EXPECT_TRUE(returnLines(lineOf[1002]).isEmpty());
    // The third order was never cancelled, so its line stays exactly as inserted.
    EXPECT_EQ(line(lineOf[2001]), QStringLiteral("Z1"));
    EXPECT_TRUE(returnLines(lineOf[2001]).isEmpty());

    // Asked again, a document returns nothing twice; an order not cancelled
    // returns nothing at all.
    const auto returnDrugs = [&](qint64 document, qint64 order, qint64 op = CurrentUserNumber()) {
        try {
            db::StoredProc p(conn(), QStringLiteral("SP_BQ_YZYPTY"));
            p.setParam(QStringLiteral("PTQDJH0"), document)
                .setParam(QStringLiteral("PYZID00"), order)
                .setParam(QStringLiteral("PCZY000"), op)
                .setParam(QStringLiteral("PYPQLPC"), QVariant())
                .setParam(QStringLiteral("PZYID00"), QVariant())
                .setParam(QStringLiteral("PSFBFTY"), QVariant());
            p.execProc();
        } catch (const db::DbError &e) {
            return e.text();
        }
        return QString();
    };
    // A second return for document 1003 is refused, and the single return line is not doubled.
    EXPECT_TRUE(returnDrugs(1003, first).contains(QStringLiteral("没有可以退的药品")));
    EXPECT_EQ(returnLines(lineOf[1003]).size(), 1);
    // A return for the third order is refused because that order was not cancelled, and its line
    // keeps "Z1".
    EXPECT_TRUE(returnDrugs(2001, third).contains(QStringLiteral("未撤消，不能退药")));
    EXPECT_EQ(line(lineOf[2001]), QStringLiteral("Z1"));
    // A login that is no member of staff still sends the drugs back; the
    // return line is then signed by nobody.
    const qint64 late = conn().nextval(QStringLiteral("SQ_YF_YZYPSQ_YPQLPC"));
    // A further charged line (state "1", quantity 1) under a new document 1004 for the cancelled
    // first order.
    db::execSql(conn(), QStringLiteral("INSERT INTO YF_YZYPSQ (YPQLPC, TQDJH0, ZYID00, YZID00, BQBMBH, YFBMBH, YPNM00, "
                                       "YPZSL0, LSDJ00, CXBZ00, QLZT00) VALUES (:pc, 1004, :z, :o, :w, 1, 7, 1, 1.2, 'Z', '1')"),
                {{QStringLiteral("pc"), late}, {QStringLiteral("z"), stay()}, {QStringLiteral("o"), first},
                 {QStringLiteral("w"), kFirstWard}});
    conn().commit();
    // Operator 0 is expected to succeed with no error.
    EXPECT_EQ(returnDrugs(1004, first, 0), QString());
    EXPECT_EQ(line(late), QStringLiteral("+1"));
    // The return line made for operator 0 has a null CZY000.
    EXPECT_TRUE(db::selectValue(conn(), QStringLiteral("SELECT CZY000 FROM YF_YZYPSQ WHERE CXPCID = :pc"),
                                {{QStringLiteral("pc"), late}})
                    .isNull());
}

// Ctrl+Z on the grid asks before pausing. Answered No, it must change nothing; the next press
// pauses, giving state "5". Ctrl+Q asks before resuming and must bring back exactly the state the
// order had before.
TEST_P(OrderStop, PauseAndResumeCommitThroughTheirProcedures)
{
    TfrmBQ_YZLL &s = open();
    // A non-paused candidate: CLBZ00 "0", state "1" or "2", and no stop date.
    const QString pausable = QStringLiteral("CLBZ00 = '0' AND YZZT00 IN ('1','2') AND TZRQ00 IS NULL");
    const QString bed = bedWith(pausable, 1);
    ASSERT_FALSE(bed.isEmpty());
    choose(bed);
    const int row = rowsWhere(pausable).value(0, -1);
    ASSERT_GE(row, 0);
    const t_GroupXXRecord order = OrderRows.at(row);
    // Kept so the resume can be checked against the original state, not against a fixed value.
    const QString before = stateOf(order);
    select({row});
    recorder->answer(QMessageBox::No);
    clearMessages();
    QTest::keyClick(s.tsGridYZLL, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("是否暂停选中医嘱")});
    EXPECT_EQ(stateOf(order), before);

    select({row});
    QTest::keyClick(s.tsGridYZLL, Qt::Key_Z, Qt::ControlModifier);
    dropUncommitted();
    EXPECT_EQ(stateOf(order), QStringLiteral("5"));
    // The browse shows it paused.
    int shown = -1;
    // The order is found again by YZID00, since the grid may have been reread. If several rows
    // match, the last one wins.
    for (int r = 0; r < OrderRows.size(); ++r)
        if (OrderRows.at(r).YZID00 == order.YZID00)
            shown = r;
    ASSERT_GE(shown, 0);
    // The browse record itself carries the paused state.
    EXPECT_EQ(OrderRows.at(shown).YZZT00, int(OrderPaused));

    select({shown});
    clearMessages();
    QTest::keyClick(s.tsGridYZLL, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("是否起用选中医嘱")});
    dropUncommitted();
    // The resume restores "1" or "2", whichever the order had.
    EXPECT_EQ(stateOf(order), before);
}

// Ctrl+T opens the stop-all dialog for the chosen patient. Without a doctor it only warns. If the
// last order is changed elsewhere, one refusal appears, the dialog stays, and no earlier order is
// stopped. Once that order is put back, every order is stopped and committed and the dialog
// closes.
TEST_P(OrderStop, StopAllStopsEveryRunningOrderInOneRunOrNone)
{
    TfrmBQ_YZLL &s = open();
    // A patient none of whose running orders begins later today: stopping
    // all at the present time is refused for an order not yet begun, which
    // the demo has in the small hours.
    const QString running = QStringLiteral("YZZT00 = '2' AND TZRQ00 IS NULL AND NOT EXISTS (SELECT 1 FROM VW_BQ_YZLL00 f "
                                           "WHERE f.ZYID00 = v.ZYID00 AND f.YZZT00 = '2' AND f.TZRQ00 IS NULL AND "
                                           "f.QYRQ00 >= '%1')")
                                .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    const QString bed = bedWith(running, 2);
    ASSERT_FALSE(bed.isEmpty());
    choose(bed);
    QTest::keyClick(s.tsGridYZLL, Qt::Key_T, Qt::ControlModifier);
    // Null means no stop-all dialog was opened as a child screen.
    auto *dialog = childScreen<TOrderStopDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmBQ_YZQBTZ"));
    EXPECT_EQ(dialog->TBtnTZ->text(), QStringLiteral("全部停止(&T)"));
    const QList<t_GroupXXRecord> orders = dialog->Orders();
    ASSERT_GE(orders.size(), 2);
    // The dialog's grid shows one row per order it will stop.
    EXPECT_EQ(orderGridModel(*dialog->Grid)->rowCount(), orders.size());
    EXPECT_TRUE(main->SBarPanel(3)->text().endsWith(QStringLiteral("病人医嘱全部停止！")));

    // No doctor: nothing happens.
    clearMessages();
    dialog->TBtnTZ->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("停止医生不能为空")});

    // The last one refused: none of the run is stopped, the dialog stays.
    chooseDoctor(dialog->IEditTZYS);
    // The last order is set to "4" elsewhere, so the run is refused only at its end.
    setStateElsewhere(orders.last(), "4");
    clearMessages();
    dialog->TBtnTZ->click();
    EXPECT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_NE(childScreen<TOrderStopDialog>(), nullptr);
    dropUncommitted();
    // Every earlier order is still "2": the stop-all run commits all or nothing, unlike the stop
    // panel's run.
    for (int i = 0; i + 1 < orders.size(); ++i)
        EXPECT_EQ(stateOf(orders.at(i)), QStringLiteral("2")) << i;

    // Back as it was: every order stopped, committed, the dialog closed.
    setStateElsewhere(orders.last(), "2");
    clearMessages();
    dialog->TBtnTZ->click();
    // Lets pending events run before checking that the dialog is gone.
    QApplication::processEvents();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    EXPECT_EQ(childScreen<TOrderStopDialog>(), nullptr);
    dropUncommitted();
    for (const t_GroupXXRecord &o : orders)
        EXPECT_EQ(stateOf(o), QStringLiteral("3"));
}

// The pre-stop action N3 opens its own dialog for the selected order. Confirming with a doctor and
// a time two days ahead must leave the order's state as it was. It must store the planned date in
// TZRQ00 and the planned time in TZSJ00.
TEST_P(OrderStop, PreStopKeepsThePlannedStopAndTheState)
{
    TfrmBQ_YZLL &s = open();
    const QString preStoppable = QStringLiteral("YZZT00 IN ('1','2') AND TZRQ00 IS NULL");
    const QString bed = bedWith(preStoppable, 1);
    ASSERT_FALSE(bed.isEmpty());
    choose(bed);
    const int row = rowsWhere(preStoppable).value(0, -1);
    ASSERT_GE(row, 0);
    select({row});
    s.N3->trigger();
    auto *dialog = childScreen<TOrderStopDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmBQ_YZYTZ"));
    EXPECT_EQ(dialog->LabelTZYS->text(), QStringLiteral("预停止医生"));
    ASSERT_EQ(dialog->Orders().size(), 1);
    const t_GroupXXRecord order = dialog->Orders().first();
    const QString before = stateOf(order);
    // If the server date is D, TZRQ00 must read D+2 as yyyyMMdd, and TZSJ00 the typed 08:30 with
    // seconds added, "08:30:00".
    const QDate planned = conn().serverNow().date().addDays(2);
    chooseDoctor(dialog->IEditTZYS);
    dialog->MaskEditTZSJ->setText(planned.toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral(" 08:30"));
    dialog->TBtnTZ->click();
    QApplication::processEvents();
    dropUncommitted();
    EXPECT_EQ(stateOf(order), before);
    // Picks the table as stateOf does.
    const bool drug = order.LB0000 != QLatin1String("1");
    db::Query q(conn(), drug ? QStringLiteral("SELECT TZRQ00, TZSJ00 FROM BQ_YPYZ00 WHERE YZID00 = :id")
                             : QStringLiteral("SELECT TZRQ00, TZSJ00 FROM BQ_YJYZ00 WHERE YZMXID = :id"));
    q.bind(QStringLiteral("id"), qint64(order.YZID00)).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("TZRQ00")), planned.toString(QStringLiteral("yyyyMMdd")));
    EXPECT_EQ(q.text(QStringLiteral("TZSJ00")), QStringLiteral("08:30:00"));
}

TEST_P(OrderStop, ShiftUpAndDownSwapTheSortTimesOfNeighboursOfOneDay)
{
    TfrmBQ_YZLL &s = open();
    // Two orders of one start date next to each other, one of them non-drug.
    choose(bedWith(QStringLiteral("LB0000 = '1'"), 1));
    int row = -1;
    // Looks for a row whose upper neighbour has the same QYRQ00 and a different PXSJ00. If any
    // such pair mixes LB0000 values, the last mixed pair is chosen; otherwise the first pair found
    // is kept.
    for (int r = 1; r < OrderRows.size(); ++r) {
        if (OrderRows.at(r).QYRQ00 == OrderRows.at(r - 1).QYRQ00 && OrderRows.at(r).PXSJ00 != OrderRows.at(r - 1).PXSJ00
            && (OrderRows.at(r).LB0000 != OrderRows.at(r - 1).LB0000 || row < 0))
            row = r;
    }
    // At least 1, so a row above exists.
    ASSERT_GE(row, 1);
    const t_GroupXXRecord moved = OrderRows.at(row);
    const t_GroupXXRecord above = OrderRows.at(row - 1);
    // Reads PXSJ00 from the order's own table, chosen by LB0000 as in stateOf.
    auto sortTime = [this](const t_GroupXXRecord &o) {
        return db::selectValue(conn(), o.LB0000 == QLatin1String("1")
                                           ? QStringLiteral("SELECT PXSJ00 FROM BQ_YJYZ00 WHERE YZMXID = :id")
                                           : QStringLiteral("SELECT PXSJ00 FROM BQ_YPYZ00 WHERE YZID00 = :id"),
                               {{QStringLiteral("id"), qint64(o.YZID00)}})
            .toString();
    };
    select({row});
    QTest::keyClick(s.tsGridYZLL, Qt::Key_Up, Qt::ShiftModifier);
    dropUncommitted();
    // After Shift+Up, each order holds the other's former sort time, compared with the browse
    // copies taken before.
    EXPECT_EQ(sortTime(moved), above.PXSJ00);
    EXPECT_EQ(sortTime(above), moved.PXSJ00);
    EXPECT_EQ(OrderRows.at(s.CurrentRow()).YZID00, moved.YZID00) << "the selection follows the moved order";

    // The first row has nobody above it.
    select({0});
    // Row 0 has nothing above it, so its sort time must stay the same after Shift+Up.
    const QString first = sortTime(OrderRows.at(0));
    QTest::keyClick(s.tsGridYZLL, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(sortTime(OrderRows.at(0)), first);
}

// Checks OverdueNewAdmissions against the full start date and time. Every new-admission segment of
// the ward starts now, and then one patient's start is moved back case by case. That patient must
// appear only once 48 hours or more have passed.
TEST_P(OrderStop, TheReminderListsNewAdmissionsOf48HoursOrMoreOnTheFullTime)
{
    // Every new-admission segment of the ward begins now, then one patient
    // at a time is moved back.
    const QDateTime now = conn().serverNow();
    // No commit is needed: OverdueNewAdmissions is given this same connection, so it reads these
    // uncommitted changes.
    db::execSql(conn(), QStringLiteral("UPDATE BQ_BRLDXX SET QSRQ00 = :d, QSSJ00 = :t"),
                {{QStringLiteral("d"), now.toString(QStringLiteral("yyyyMMdd"))},
                 {QStringLiteral("t"), now.toString(QStringLiteral("HH:mm:ss"))}});
    // The first patient by bed number of the first ward with BRZT00 starting with "2" and a "新入"
    // segment. The expected entry is the bed number, a space and the name, both trimmed.
    db::Query q(conn(), QStringLiteral("SELECT b.ZYID00, b.RYCWH0, b.XM0000 FROM ZY_BRXXB0 b JOIN BQ_BRLDXX l ON "
                                       "l.ZYID00 = b.ZYID00 WHERE b.DQBQ00 = :w AND b.BRZT00 LIKE '2%' AND l.QSZT00 = :s "
                                       "ORDER BY b.RYCWH0"));
    q.bind(QStringLiteral("w"), kFirstWard).bind(QStringLiteral("s"), QStringLiteral("新入")).exec();
    ASSERT_TRUE(q.next());
    const qint64 patient = q.integer(QStringLiteral("ZYID00"));
    const QString listed = q.text(QStringLiteral("RYCWH0")).trimmed() + QLatin1Char(' ') + q.text(QStringLiteral("XM0000")).trimmed();
    const QDate today = now.date();
    // Worked cases: exactly 48 hours is listed, 47h59m is not, and 48h01m is. Day before yesterday
    // at 23:59 reaches 48 hours only if now is 23:59 or later. Three days ago at 23:59:59 is
    // always at least 48 hours and a second. Yesterday at 00:00 is under 48 hours.
    const struct {
        QDateTime began;
        bool listed;
    } cases[] = {
        {now.addSecs(-48 * 3600), true},
        {now.addSecs(-48 * 3600 + 60), false},
        {now.addSecs(-48 * 3600 - 60), true},
        // The day before yesterday, later in the day than now: not yet,
        // though the dates lie two days apart.
        {QDateTime(today.addDays(-2), QTime(23, 59, 0)), now.time() >= QTime(23, 59, 0)},
        {QDateTime(today.addDays(-3), QTime(23, 59, 59)), true},
        {QDateTime(today.addDays(-1), QTime(0, 0, 0)), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.began.toString(Qt::ISODate).toStdString());
        db::execSql(conn(), QStringLiteral("UPDATE BQ_BRLDXX SET QSRQ00 = :d, QSSJ00 = :t WHERE ZYID00 = :z"),
                    {{QStringLiteral("d"), c.began.toString(QStringLiteral("yyyyMMdd"))},
                     {QStringLiteral("t"), c.began.toString(QStringLiteral("HH:mm:ss"))}, {QStringLiteral("z"), patient}});
        // Only this patient's start is changed; every other segment still starts now, so the
        // result is either this one entry or empty.
        EXPECT_EQ(OverdueNewAdmissions(conn(), QString::number(kFirstWard), now), c.listed ? listed : QString());
    }
    // A segment that is no longer new is never listed.
    db::execSql(conn(), QStringLiteral("UPDATE BQ_BRLDXX SET QSZT00 = :s WHERE ZYID00 = :z"),
                {{QStringLiteral("s"), QStringLiteral("转入")}, {QStringLiteral("z"), patient}});
    EXPECT_TRUE(OverdueNewAdmissions(conn(), QString::number(kFirstWard), now).isEmpty());
}

// The BQ_TSZZ parameter first names only another ward, then that ward plus the current ward after
// a comma. With every start set five days back, the screen is opened fresh each round. It must
// show a reminder only when its ward is named, and then just one.
TEST_P(OrderStop, TheScreenRemindsOnActivationOnlyOnAWardOfTheParameter)
{
    db::execSql(conn(), QStringLiteral("UPDATE BQ_BRLDXX SET QSRQ00 = :d"),
                {{QStringLiteral("d"), conn().serverNow().date().addDays(-5).toString(QStringLiteral("yyyyMMdd"))}});
    conn().commit();
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named);
        // Each round overwrites the parameter and commits, so the screen opened next reads the new
        // value.
        db::execSql(conn(), QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = :v WHERE NAME00 = 'BQ_TSZZ'"),
                    {{QStringLiteral("v"), named ? QStringLiteral("外科病区,") + CurrentWardName : QStringLiteral("外科病区")}});
        conn().commit();
        clearMessages();
        open();
        QStringList reminders;
        for (const QString &m : messages())
            if (m.endsWith(QStringLiteral("现已超过48小时，请执行转诊规定。")))
                reminders << m;
        if (!named) {
            EXPECT_TRUE(reminders.isEmpty());
            continue;
        }
        ASSERT_EQ(reminders.size(), 1);
        EXPECT_TRUE(reminders.first().startsWith(CurrentWardName + QStringLiteral("住院病人(")));
        // The message holds at least one comma.
        EXPECT_GE(reminders.first().count(u','), 1) << "every patient of the ward in one message";
        EXPECT_TRUE(screen->Timer1->isActive());
        // The reminder timer is running with a 120000 ms interval, two minutes.
        EXPECT_EQ(screen->Timer1->interval(), 120000);
    }
}

TEST_P(OrderStop, TheReminderWaitsWhileAnOrderIsEnteredAndShowsBackInBrowse)
{
    db::execSql(conn(), QStringLiteral("UPDATE BQ_BRLDXX SET QSRQ00 = :d"),
                {{QStringLiteral("d"), conn().serverNow().date().addDays(-5).toString(QStringLiteral("yyyyMMdd"))}});
    db::execSql(conn(), QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = :v WHERE NAME00 = 'BQ_TSZZ'"),
                {{QStringLiteral("v"), CurrentWardName}});
    conn().commit();
    // Counts messages ending with the reminder sentence.
    auto reminders = [&] {
        int n = 0;
        for (const QString &m : messages())
            n += m.endsWith(QStringLiteral("现已超过48小时，请执行转诊规定。"));
        return n;
    };
    TfrmBQ_YZLL &s = open();
    ASSERT_EQ(reminders(), 1) << "the first run on activation";
    // The condition 1 = 1 with a count of 0 accepts any bed.
    choose(bedWith(QStringLiteral("1 = 1"), 0));
    recorder->answer(QMessageBox::Yes);
    QTest::mouseClick(s.TBtnAdd, Qt::LeftButton);
    ASSERT_EQ(s.Mode(), int(ModeEntry));
    clearMessages();
    // Two firings while the doctor enters: no box in the middle of the order.
    for (int i = 0; i < 2; ++i)
        QMetaObject::invokeMethod(s.Timer1, "timeout");
    // Runs any queued handling of the two timer firings before counting.
    QApplication::processEvents();
    // No reminder appears while the screen is in order entry, and the mode is unchanged.
    EXPECT_EQ(reminders(), 0);
    EXPECT_EQ(s.Mode(), int(ModeEntry));
    QTest::mouseClick(s.TBtnYZLL, Qt::LeftButton);
    ASSERT_EQ(s.Mode(), int(ModeBrowse));
    // qWaitFor processes events and polls for up to 10 seconds until the held reminder shows after
    // the return to browse.
    EXPECT_TRUE(QTest::qWaitFor([&] { return reminders() > 0; }, 10000)) << "shown back in browse";
    QApplication::processEvents();
    // One reminder only, although two firings were held.
    EXPECT_EQ(reminders(), 1) << "once for the firings held";
    EXPECT_TRUE(s.Timer1->isActive());
    EXPECT_EQ(s.Timer1->interval(), 120000);
    // In browse the next firing shows at once, as before.
    clearMessages();
    // In browse a firing shows the reminder at once; the count is taken without processing events.
    QMetaObject::invokeMethod(s.Timer1, "timeout");
    EXPECT_EQ(reminders(), 1);
}

WARD_DB_TEST_SUITE(OrderStop);

} // namespace
