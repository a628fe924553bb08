// Copying orders as new ones in the copy dialog opened from the order
// screen: the new start and sort times, the list order, and nothing copied
// when one copy fails.
#include "DemoWardFixture.h"

#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/TExpandComboBox.h"
#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"
#include "database/StoredProc.h"
#include "orders/UnitBQ_YZFZ.h"
#include "orders/UnitBQ_YZLL.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace ward;

namespace {

using ordertest::kFirstWard;
using ordertest::kNurse;

TEST(OrderCopy, SortTimesFollowTheListOneStepApart)
{
    // Three copies from 10:00:00 take the three whole seconds after it.
    EXPECT_EQ(CopySortTimes(QTime(10, 0, 0), 3), (QStringList{"10:00:01", "10:00:02", "10:00:03"}));
    // 1.08 seconds a step: the ninth copy skips a second.
    EXPECT_EQ(CopySortTimes(QTime(10, 0, 0), 13).mid(11), (QStringList{"10:00:12", "10:00:14"}));
    // The start's milliseconds move the result: from 10:00:00.950, two copies get :02 and :03.
    EXPECT_EQ(CopySortTimes(QTime(10, 0, 0, 950), 2), (QStringList{"10:00:02", "10:00:03"}));
    EXPECT_TRUE(CopySortTimes(QTime(10, 0), 0).isEmpty());
}

// The copy keeps the start's time of day (07:45) on the new date, in yyMMdd form. The stop time,
// the stop doctors and the execution day are cleared.
TEST(OrderCopy, RowsKeepTheirTimeOfDayOnTheNewDate)
{
    t_GroupXXRecord r;
    r.QYSJ00 = QStringLiteral("260301 07:45");
    r.TYSJ00 = QStringLiteral("260302 08:00");
    r.TYYSHS = QStringLiteral("王医生/李护士");
    r.ZXRQ00 = QStringLiteral("20260302");
    const QList<t_GroupXXRecord> rows = CopyRowsForDate({r}, QStringLiteral("20261217"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].QYSJ00, QStringLiteral("261217 07:45"));
    EXPECT_TRUE(rows[0].TYSJ00.isEmpty());
    EXPECT_TRUE(rows[0].TYYSHS.isEmpty());
    EXPECT_TRUE(rows[0].ZXRQ00.isEmpty());
}

class OrderCopyDialog : public ordertest::OrderScreenTest {
protected:
    // New orders of the patient starting on `ymd`: "kind:source-less id"
    // as (start time, sort time) in sort order.
    QStringList copiesOn(const QString &ymd)
    {
        // UNION ALL keeps rows from both tables, and ORDER BY 2 sorts them by PXSJ00. The stay and
        // day are bound a second time under other names for the second SELECT.
        db::Query q(conn(), QStringLiteral("SELECT QYSJ00, PXSJ00 FROM BQ_YPYZ00 WHERE ZYID00 = :z AND QYRQ00 = :d "
                                           "UNION ALL SELECT QYSJ00, PXSJ00 FROM BQ_YJYZ00 WHERE ZYID00 = :z2 AND QYRQ00 = :d2 "
                                           "ORDER BY 2"));
        const qint64 stay = qint64(screen->CurrentPatient()->ZYID00);
        q.bindAll({{QStringLiteral("z"), stay}, {QStringLiteral("d"), ymd}, {QStringLiteral("z2"), stay},
                   {QStringLiteral("d2"), ymd}});
        q.exec();
        QStringList rows;
        while (q.next())
            rows << q.text(QStringLiteral("QYSJ00")) + QLatin1Char('/') + q.text(QStringLiteral("PXSJ00"));
        return rows;
    }
};

TEST_P(OrderCopyDialog, CopiesInListOrderFromTheNewDateOrNothingWhenOneFails)
{
    TfrmBQ_YZLL &s = open();
    // The lowest bed on the first ward whose patient has a BRZT00 starting with '2' and at least
    // one non-drug order.
    const QString bed = db::selectValue(conn(), QStringLiteral("SELECT MIN(RYCWH0) FROM ZY_BRXXB0 b WHERE DQBQ00 = :w AND "
                                                               "BRZT00 LIKE '2%' AND EXISTS (SELECT 1 FROM BQ_YJYZ00 y "
                                                               "WHERE y.ZYID00 = b.ZYID00)"),
                                        {{QStringLiteral("w"), kFirstWard}})
                            .toString()
                            .trimmed();
    choose(bed);
    // Two drug orders and a non-drug order.
    QList<int> drugs, items;
    for (int r = 0; r < OrderRows.size(); ++r)
        (OrderRows.at(r).LB0000 == QLatin1String("1") ? items : drugs) << r;
    ASSERT_GE(drugs.size(), 2);
    ASSERT_GE(items.size(), 1);
    // The non-drug order is the last of the list, whatever the rows' order.
    ASSERT_LT(drugs[1], items.last());
    const QList<int> chosen{drugs[0], drugs[1], items.last()};
    select(chosen);
    // Ctrl+F on the order grid opens the copy dialog. If it does not open, the messages shown are
    // printed.
    QTest::keyClick(s.tsGridYZLL, Qt::Key_F, Qt::ControlModifier);
    auto *dialog = childScreen<TfrmBQ_YZFZ>();
    ASSERT_NE(dialog, nullptr) << messages().join(u'|').toStdString();
    ASSERT_EQ(dialog->Orders().size(), 3);
    const QDate today = conn().serverNow().date();
    // The dialog's default start is today at 12:00, in yyyy.MM.dd form, and every row's QYSJ00
    // starts with today's yyMMdd.
    EXPECT_EQ(dialog->MaskEditQYSJ->text(), today.toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral(" 12:00"));
    EXPECT_TRUE(main->SBarPanel(3)->text().endsWith(QStringLiteral("病人医嘱复制")));
    for (const t_GroupXXRecord &r : dialog->Orders())
        EXPECT_TRUE(r.QYSJ00.startsWith(today.toString(QStringLiteral("yyMMdd")) + QLatin1Char(' ')));

    // 31 days ahead is refused.
    dialog->MaskEditQYSJ->setText(today.addDays(31).toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral(" 12:00"));
    clearMessages();
    // The start 31 days ahead is refused with one message, and nothing is copied.
    dialog->TBtnFZ->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("起用时间输入有误,请重新输入")});

    // The second moves up and copies first.
    dialog->tsGridYZFZ->setCurrentSourceRow(1);
    const QList<t_GroupXXRecord> before = dialog->Orders();
    // TBtnSY moves the current row up one place, and the current row follows it to 0.
    dialog->TBtnSY->click();
    ASSERT_EQ(dialog->Orders().at(0).YZID00, before.at(1).YZID00);
    EXPECT_EQ(dialog->tsGridYZFZ->currentSourceRow(), 0);
    // The list after the move; later checks read the expected times of day from it.
    const QList<t_GroupXXRecord> list = dialog->Orders();

    // The last order went meanwhile: nothing of the run stays, the dialog stays open.
    const QDate target = today.addDays(1);
    const QString ymd = target.toString(QStringLiteral("yyyyMMdd"));
    dialog->MaskEditQYSJ->setText(target.toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral(" 12:00"));
    const t_GroupXXRecord gone = list.last();
    ASSERT_EQ(gone.LB0000, QStringLiteral("1"));
    // The last non-drug order is deleted from its three tables and committed, so its copy fails
    // while the earlier ones have already run.
    db::execSql(conn(), QStringLiteral("DELETE FROM BQ_YJYZJJ WHERE YZMXID = :id"), {{QStringLiteral("id"), qint64(gone.YZID00)}});
    db::execSql(conn(), QStringLiteral("DELETE FROM BQ_FJZXXM WHERE YZID00 = :id"), {{QStringLiteral("id"), qint64(gone.YZID00)}});
    db::execSql(conn(), QStringLiteral("DELETE FROM BQ_YJYZ00 WHERE YZMXID = :id"), {{QStringLiteral("id"), qint64(gone.YZID00)}});
    conn().commit();
    clearMessages();
    dialog->TBtnFZ->click();
    // One error dialog is shown. The copy dialog and its three rows stay.
    ASSERT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_EQ(recorder->dialogs.front().caption, QStringLiteral("调用药品医嘱储存过程出错"));
    EXPECT_NE(childScreen<TfrmBQ_YZFZ>(), nullptr);
    EXPECT_EQ(dialog->Orders().size(), 3) << "the list stays as it was";
    ExecSQLText(QStringLiteral("RollBack"));
    // Nothing starts on the target day, so the copies made before the failure were not kept.
    EXPECT_TRUE(copiesOn(ymd).isEmpty()) << copiesOn(ymd).join(u'|').toStdString();

    // Without it the two others copy, each at its own time of day, in list order.
    dialog->tsGridYZFZ->setCurrentSourceRow(2);
    // Removes the third row, the deleted order, so only the two drug orders copy.
    dialog->TBtnDelete->click();
    ASSERT_EQ(dialog->Orders().size(), 2);
    clearMessages();
    dialog->TBtnFZ->click();
    // Lets the dialog close before the check that it is gone.
    QApplication::processEvents();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    EXPECT_EQ(childScreen<TfrmBQ_YZFZ>(), nullptr);
    ExecSQLText(QStringLiteral("RollBack"));
    const QStringList copies = copiesOn(ymd);
    ASSERT_EQ(copies.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(copies[i].section(u'/', 0, 0), list[i].QYSJ00.mid(7, 5) + QStringLiteral(":00")) << i;
    // Sort times rise in list order.
    EXPECT_LT(copies[0].section(u'/', 1), copies[1].section(u'/', 1));
    const qint64 copiedFirst = db::selectValue(conn(), QStringLiteral("SELECT MIN(YZID00) FROM BQ_YPYZ00 WHERE ZYID00 = :z AND QYRQ00 = :d "
                                                                     "AND PXSJ00 = :p"),
                                               {{QStringLiteral("z"), qint64(screen->CurrentPatient()->ZYID00)},
                                                {QStringLiteral("d"), ymd},
                                                {QStringLiteral("p"), copies[0].section(u'/', 1)}})
                                   .toLongLong();
    EXPECT_GT(copiedFirst, 0);
    // The copy made first is a new order in state "0".
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT YZZT00 FROM BQ_YPYZ00 WHERE YZID00 = :id"),
                              {{QStringLiteral("id"), copiedFirst}})
                  .toString(),
              QStringLiteral("0"));
}

// A copy that fails with an error that is no database error leaves no
// transaction open and nothing copied, and says what failed.
TEST_P(OrderCopyDialog, AFailureThatIsNoDatabaseErrorEndsTheRunAndItsTransaction)
{
    TfrmBQ_YZLL &s = open();
    // The lowest bed on the first ward whose patient has at least two drug orders.
    const QString bed = db::selectValue(conn(), QStringLiteral("SELECT MIN(b.RYCWH0) FROM ZY_BRXXB0 b WHERE b.DQBQ00 = :w "
                                                               "AND b.BRZT00 LIKE '2%' AND (SELECT COUNT(*) FROM BQ_YPYZ00 y "
                                                               "WHERE y.ZYID00 = b.ZYID00) >= 2"),
                                        {{QStringLiteral("w"), kFirstWard}})
                            .toString()
                            .trimmed();
    choose(bed);
    QList<t_GroupXXRecord> rows;
    for (const t_GroupXXRecord &r : std::as_const(OrderRows))
        if (r.LB0000 != QLatin1String("1") && rows.size() < 2)
            rows << r;
    ASSERT_EQ(rows.size(), 2);
    // The stored procedure's definition is kept. The replacement runs the original body on the
    // first call and throws on the second, so one copy is written before the run fails.
    const db::ProcDefinition original = *db::ProcedureRegistry::find(QStringLiteral("SP_BQ_YPYZFZ"));
    int calls = 0;
    db::ProcedureRegistry::add(original.name, original.params, [&calls, body = original.body](db::ProcCall &call) {
        if (++calls == 2)
            throw std::runtime_error("copy interrupted");
        body(call);
    });
    const QDate target = conn().serverNow().date().addDays(1);
    const QString ymd = target.toString(QStringLiteral("yyyyMMdd"));
    clearMessages();
    const bool copied = CopyOrders(frmDB()->DBHis(), rows, ymd, QTime(12, 0), CurrentUserName);
    // The original procedure is restored before any assertion, since a failing ASSERT would return
    // and leave the throwing one registered.
    db::ProcedureRegistry::add(original.name, original.params, original.body);
    EXPECT_FALSE(copied);
    // No transaction is left open on the connection after the failure.
    EXPECT_FALSE(frmDB()->DBHis().inTransaction());
    ASSERT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_TRUE(recorder->dialogs.front().message.contains(QStringLiteral("copy interrupted")));
    EXPECT_TRUE(copiesOn(ymd).isEmpty()) << copiesOn(ymd).join(u'|').toStdString();
    Q_UNUSED(s);
}

TEST_P(OrderCopyDialog, CopyingNeedsTheOrderEditingRight)
{
    // A nurse who may check but not change orders.
    userWithRights(7001, QStringLiteral("77"), {QStringLiteral("BQ_Z_YZGL"), QStringLiteral("BQ_Z_YZWH")});
    // Logs in as user 7001, who has the two rights given above.
    showMain(QStringLiteral("7001"));
    screen = childScreen<TfrmBQ_YZLL>();
    ASSERT_NE(screen, nullptr);
    choose(db::selectValue(conn(), QStringLiteral("SELECT MIN(RYCWH0) FROM ZY_BRXXB0 WHERE DQBQ00 = :w AND BRZT00 LIKE '2%'"),
                           {{QStringLiteral("w"), kFirstWard}})
               .toString()
               .trimmed());
    select({0});
    clearMessages();
    QTest::keyClick(screen->tsGridYZLL, Qt::Key_F, Qt::ControlModifier);
    // One message is shown and no copy dialog opens.
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(childScreen<TfrmBQ_YZFZ>(), nullptr);
}

WARD_DB_TEST_SUITE(OrderCopyDialog);

} // namespace
