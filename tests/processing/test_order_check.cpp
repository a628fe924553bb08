// The ward order check: its list filters, and the screen on the demo
// hospital opened through the main window's menu command.
#include "orders/DemoWardFixture.h"

#include "components/TExpandComboBox.h"
#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"
#include "components/TWardPatientList.h"
#include "database/Query.h"
#include "processing/UnitBQ_YPFJFY.h"
#include "processing/UnitBQ_Yzcd.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace order_check_tests {

using namespace ward;

namespace {

// OrderCheckSql builds one select whose WHERE begins with the stay. Each case checks exactly the
// text after "ZYID00 = :ZYID00" up to " ORDER BY", and the binds added after TODAYS and ZYID00.
// The lambdas use the comma operator to set several fields in one statement. "today" sets nothing,
// so a default filter already limits the rows to the states listed plus orders in state 3 or 4
// with TZRQ00 equal to :TODAYF. stateIndex 0 removes every state condition.
TEST(OrderCheckFilter, EachChoiceAddsItsCondition)
{
    const struct Case {
        const char *what;
        std::function<void(OrderCheckFilter &)> set;
        // An empty condition means the WHERE clause holds nothing after the stay.
        const char *condition; // text the select must hold ("" none beyond the stay)
        QStringList binds;     // names bound beyond TODAYS and ZYID00
    } cases[] = {
        {"all", [](OrderCheckFilter &f) { f.stateIndex = 0; }, "", {}},
        {"long", [](OrderCheckFilter &f) { f.stateIndex = 0, f.term = 1; }, " AND CLBZ00 = :CLBZ00", {"CLBZ00"}},
        {"today", [](OrderCheckFilter &) {},
         " AND (YZZT00 IN ('0','1','2','5','9','8') OR (YZZT00 IN ('3','4') AND TZRQ00 = :TODAYF))", {"TODAYF"}},
        {"stopped", [](OrderCheckFilter &f) { f.stateIndex = 5, f.stateValue = "3"; }, " AND YZZT00 = :YZZT00",
         {"YZZT00"}},
        {"drugs",
         [](OrderCheckFilter &f) { f.stateIndex = 0, f.categoryValue = "0", f.categoryClass = "-1"; },
         " AND LB0000 = :LB0000", {"LB0000"}},
        {"category",
         [](OrderCheckFilter &f) { f.stateIndex = 0, f.categoryValue = "3", f.categoryClass = "1"; },
         " AND LB0000 = :LB0000 AND YZLB00 = :YZLB00", {"LB0000", "YZLB00"}},
        {"oral",
         [](OrderCheckFilter &f) { f.stateIndex = 0, f.categoryValue = "0", f.categoryClass = "2"; },
         " AND LB0000 = '0' AND YFLBID = :YFLBID", {"YFLBID"}},
        {"other usage",
         [](OrderCheckFilter &f) { f.stateIndex = 0, f.categoryValue = "-2", f.categoryClass = "2"; },
         " AND LB0000 = '0' AND COALESCE(YFLBID, '') NOT IN ('0','1','2')", {}},
        {"mother", [](OrderCheckFilter &f) { f.stateIndex = 0, f.babyFilter = true; }, " AND YEXM00 IS NULL", {}},
        {"baby", [](OrderCheckFilter &f) { f.stateIndex = 0, f.babyFilter = true, f.baby = "小宝"; },
         " AND YEXM00 = :YEXM00", {"YEXM00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OrderCheckFilter f;
        f.stayId = 7;
        f.today = QStringLiteral("20260301");
        c.set(f);
        const BoundSql s = OrderCheckSql(f);
        // Takes what follows the stay condition and stops before " ORDER BY". If there were no
        // ORDER BY, the whole remainder would be compared.
        const QString where = s.sql.section(QStringLiteral("WHERE ZYID00 = :ZYID00"), 1).section(QStringLiteral(" ORDER BY"), 0, 0);
        EXPECT_EQ(where, QString::fromUtf8(c.condition));
        QStringList names;
        for (const auto &b : s.binds)
            names << b.first;
        // The order of binds matters: TODAYS and ZYID00 always come first, then the filter's own
        // binds in the order the select uses them.
        EXPECT_EQ(names, QStringList({"TODAYS", "ZYID00"}) + c.binds);
        // A usage kind sorts by frequency first.
        EXPECT_EQ(s.sql.contains(QStringLiteral("ORDER BY PCMC00")), f.categoryClass == QLatin1String("2"));
    }
}

// Captions join the trimmed bed and name with a space; with an empty bed, only the name. Icons
// differ for men and women, and setPatients leaves no row current.
TEST(WardPatientList, CaptionsPicturesAndFinding)
{
    TWardPatientList list;
    list.setPatients({{" 12 ", " 张三 ", "男", "Z001"}, {"", "李四", "女", " Z002 "}, {"12", "王五", "女", "Z003"}});
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("12 张三"));
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("李四"));
    const QImage man = TWardPatientList::patientIcon(true).pixmap(32).toImage();
    EXPECT_EQ(list.item(0)->icon().pixmap(32).toImage(), man);
    EXPECT_NE(list.item(1)->icon().pixmap(32).toImage(), man);
    EXPECT_EQ(list.currentRow(), -1);
    // The first match of the trimmed text.
    EXPECT_EQ(list.indexOfBed(QStringLiteral("12 ")), 0);
    // A bed is matched whole, so "1" does not find "12".
    EXPECT_EQ(list.indexOfBed(QStringLiteral("1")), -1);
    // The stored " Z002 " is trimmed before comparing.
    EXPECT_EQ(list.indexOfAdmissionNo(QStringLiteral("Z002")), 1);
}

using ordertest::kFirstWard;
using ordertest::kNurse;

class OrderCheck : public ordertest::DemoWardTest {
protected:
    // Logs in as the nurse and runs the BQ_Z_YZCD menu command through the main window. It throws
    // if no check screen appears, so a test fails at once rather than using a null screen.
    TfrmBQ_Yzcd &open()
    {
        showMain(QString::fromLatin1(kNurse));
        main->ActionExecute(action(QStringLiteral("BQ_Z_YZCD")));
        screen = childScreen<TfrmBQ_Yzcd>();
        if (!screen)
            throw std::runtime_error("the order check did not open");
        return *screen;
    }
    // Return in the bed box loads that bed's patient and orders.
    void choose(const QString &bed)
    {
        screen->EditBRCH->setText(bed);
        QTest::keyClick(screen->EditBRCH, Qt::Key_Return);
    }
    // The first bed of the ward whose patient has orders matching `condition`
    // on BQ_YPYZ00 (alias z).
    QString bedWith(const QString &condition)
    {
        return db::selectValue(conn(), QStringLiteral("SELECT MIN(b.RYCWH0) FROM ZY_BRXXB0 b JOIN BQ_YPYZ00 z ON "
                                                      "z.ZYID00 = b.ZYID00 WHERE b.DQBQ00 = :w AND b.BRZT00 LIKE '2%' AND ")
                                           + condition,
                               {{QStringLiteral("w"), kFirstWard}})
            .toString()
            .trimmed();
    }
    // Searches the OrderRows the screen loaded and returns -1 for an id not shown. After a reload,
    // rows are found again by id because their positions may change.
    int rowOf(qint64 id) const
    {
        for (int r = 0; r < OrderRows.size(); ++r)
            if (qint64(OrderRows.at(r).YZID00) == id)
                return r;
        return -1;
    }
    // Sets the grid's current source row before sending the key, so the key acts on that order.
    // Space is the marking key.
    void press(int row, int key = Qt::Key_Space)
    {
        screen->tsGridYZCD->setCurrentSourceRow(row);
        QTest::keyClick(screen->tsGridYZCD, Qt::Key(key));
    }
    // Reads SFCDBZ straight from BQ_YPYZ00, so it only covers drug orders. That is why the tests
    // below pick rows with LB0000 "0".
    QString markOf(qint64 drugOrder)
    {
        return db::selectValue(conn(), QStringLiteral("SELECT SFCDBZ FROM BQ_YPYZ00 WHERE YZID00 = :id"),
                               {{QStringLiteral("id"), drugOrder}})
            .toString();
    }
    QColor background(int row) const { return screen->Model()->rowBackground(row); }

    TfrmBQ_Yzcd *screen = nullptr;
};

// The screen opens on the ward's current patient, whole: header and orders
// (a half-filled header with an empty grid looked like a patient without
// orders). A number that is not on the ward leaves nothing behind.
TEST_P(OrderCheck, OpensOnThePatientOfTheWardContext)
{
    // Lowest admission number of an admitted patient on the first ward, handed to the screen
    // through CurrentPatientZYH before it opens.
    const QString zyh = db::selectValue(conn(), QStringLiteral("SELECT MIN(ZYH000) FROM ZY_BRXXB0 WHERE DQBQ00 = :w AND "
                                                               "BRZT00 LIKE '2%'"),
                                        {{QStringLiteral("w"), kFirstWard}})
                            .toString()
                            .trimmed();
    CurrentPatientZYH = zyh;
    TfrmBQ_Yzcd &s = open();
    EXPECT_EQ(s.windowTitle(), QStringLiteral("病区医嘱查对"));
    // The patient list shows every entry of WardPatients.
    EXPECT_EQ(s.ListViewBRXX->count(), WardPatients.size());
    EXPECT_GT(s.ListViewBRXX->count(), 0);
    EXPECT_EQ(s.EditZYH->text(), zyh);
    EXPECT_EQ(s.EpCmbBoxYZZT->currentText(), QStringLiteral("今日医嘱"));
    ASSERT_GE(s.CurrentPatientIndex(), 0);
    const t_BRXXRecord &p = WardPatients.at(s.CurrentPatientIndex());
    EXPECT_EQ(p.ZYH000.trimmed(), zyh);
    EXPECT_EQ(s.EditBRXM->text(), p.XM0000.trimmed());
    EXPECT_EQ(s.EditBRCH->text(), p.RYCWH0.trimmed());
    EXPECT_EQ(s.ListViewBRXX->currentRow(), s.CurrentPatientIndex());
    // The grid shows exactly the rows the screen loaded into OrderRows.
    EXPECT_EQ(s.Model()->rowCount(), OrderRows.size());
    // Opening on a patient also sets CurrentPatientZYID to that patient's id.
    EXPECT_EQ(CurrentPatientZYID, IdText(p.ZYID00));
    // Refresh reloads and stays on the same patient.
    s.TBtnRefresh->click();
    ASSERT_GE(s.CurrentPatientIndex(), 0);
    EXPECT_EQ(WardPatients.at(s.CurrentPatientIndex()).ZYH000.trimmed(), zyh);

    // A bed that is not in the list clears the header, the grid and the
    // admission number.
    choose(QStringLiteral("999"));
    EXPECT_EQ(s.CurrentPatientIndex(), -1);
    EXPECT_TRUE(s.EditZYH->text().isEmpty());
    EXPECT_TRUE(s.EditBRXM->text().isEmpty());
    EXPECT_EQ(s.Model()->rowCount(), 0);

    // Opened with the number of a patient who left the ward.
    s.close();
    QApplication::processEvents();
    // A number with no admitted patient on the ward opens the screen with nothing selected and an
    // empty grid.
    CurrentPatientZYH = QStringLiteral("NOTHERE");
    TfrmBQ_Yzcd &again = open();
    EXPECT_EQ(again.CurrentPatientIndex(), -1);
    EXPECT_TRUE(again.EditZYH->text().isEmpty());
    EXPECT_TRUE(again.EditBRXM->text().isEmpty());
    EXPECT_EQ(again.Model()->rowCount(), 0);
}

TEST_P(OrderCheck, MarksAreToggledStoredAndShown)
{
    const QString bed = bedWith(QStringLiteral("z.YZZT00 IN ('0','1','2')"));
    ASSERT_FALSE(bed.isEmpty());
    TfrmBQ_Yzcd &s = open();
    choose(bed);
    // Index 0 shows orders in every state, so the row chosen below is not hidden by the default
    // today filter.
    s.EpCmbBoxYZZT->setCurrentIndex(0);
    ASSERT_GT(OrderRows.size(), 0);
    int row = -1;
    for (int r = 0; r < OrderRows.size() && row < 0; ++r)
        if (OrderRows.at(r).LB0000 == QLatin1String("0"))
            row = r;
    ASSERT_GE(row, 0);
    const qint64 id = qint64(OrderRows.at(row).YZID00);
    EXPECT_EQ(background(row), QColor(Qt::white));

    // Space writes "Y" at once and paints the row in ReviewedRowColor.
    press(row);
    EXPECT_EQ(markOf(id), QStringLiteral("Y"));
    EXPECT_EQ(background(row), ReviewedRowColor());
    // Stored: a reload shows it again; Enter in the grid clears it.
    s.LoadOrders();
    EXPECT_EQ(background(rowOf(id)), ReviewedRowColor());
    press(rowOf(id), Qt::Key_Return);
    EXPECT_EQ(markOf(id), QStringLiteral("N"));
    EXPECT_EQ(background(rowOf(id)), QColor(Qt::white));
    // Space typed in the bed box is the bed box's own.
    QTest::keyClick(s.EditBRCH, Qt::Key_Space);
    EXPECT_EQ(markOf(id), QStringLiteral("N"));
    // Toggling on a valid order shows no message at all.
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_P(OrderCheck, AToggleThatFailsIsShownAndTheRowKeepsItsColour)
{
    const QString bed = bedWith(QStringLiteral("z.YZZT00 = '0'"));
    ASSERT_FALSE(bed.isEmpty());
    TfrmBQ_Yzcd &s = open();
    choose(bed);
    // Both order kinds are handled below because the first row may be a drug or a non-drug order.
    s.EpCmbBoxYZZT->setCurrentIndex(2); // new orders
    ASSERT_GT(OrderRows.size(), 0);
    const t_GroupXXRecord order = OrderRows.first();
    // Another workstation deletes the order meanwhile.
    if (order.LB0000 == QLatin1String("0")) {
        // The order's child rows are deleted first and its own row last, with each table keyed by
        // the order's id.
        db::execSql(conn(), QStringLiteral("DELETE FROM BQ_FJZXXM WHERE YZID00 = :id"), {{QStringLiteral("id"), qint64(order.YZID00)}});
        db::execSql(conn(), QStringLiteral("DELETE FROM BQ_YPYZMX WHERE YZID00 = :id"), {{QStringLiteral("id"), qint64(order.YZID00)}});
        db::execSql(conn(), QStringLiteral("DELETE FROM BQ_YPYZ00 WHERE YZID00 = :id"), {{QStringLiteral("id"), qint64(order.YZID00)}});
    } else {
        // For a non-drug row, YZID00 is matched against YZMXID in the non-drug tables.
        db::execSql(conn(), QStringLiteral("DELETE FROM BQ_YJYZJJ WHERE YZMXID = :id"), {{QStringLiteral("id"), qint64(order.YZID00)}});
        db::execSql(conn(), QStringLiteral("DELETE FROM BQ_YJYZ00 WHERE YZMXID = :id"), {{QStringLiteral("id"), qint64(order.YZID00)}});
    }
    // The commit makes the deletion visible before the key is pressed.
    conn().commit();
    // Earlier messages are dropped so the check below sees only the toggle's.
    clearMessages();
    press(0);
    EXPECT_FALSE(messages().isEmpty());
    EXPECT_EQ(background(0), QColor(Qt::white));
    // Marks() keeps "N" for row 0, so the failed write changes neither the stored mark nor the one
    // shown.
    EXPECT_EQ(s.Marks().value(0), QStringLiteral("N"));
}

TEST_P(OrderCheck, ClearingThePatientsMarksWritesWhatItShows)
{
    // Needs a patient with a stopped drug order (state 3) and also one in state 1 or 2.
    const QString bed = bedWith(QStringLiteral("z.YZZT00 = '3' AND EXISTS (SELECT 1 FROM BQ_YPYZ00 x WHERE x.ZYID00 = "
                                               "z.ZYID00 AND x.YZZT00 IN ('1','2'))"));
    ASSERT_FALSE(bed.isEmpty());
    TfrmBQ_Yzcd &s = open();
    choose(bed);
    s.EpCmbBoxYZZT->setCurrentIndex(0);
    // Mark a stopped order and a running one.
    int stopped = -1, running = -1;
    for (int r = 0; r < OrderRows.size(); ++r) {
        if (OrderRows.at(r).LB0000 != QLatin1String("0"))
            continue;
        if (OrderRows.at(r).YZZT00 == OrderStopped && stopped < 0)
            stopped = r;
        // States 1, 2 and 9 count as running here. The first drug row of each kind is marked.
        if ((OrderRows.at(r).YZZT00 == 1 || OrderRows.at(r).YZZT00 == 2 || OrderRows.at(r).YZZT00 == 9) && running < 0)
            running = r;
    }
    ASSERT_GE(stopped, 0);
    ASSERT_GE(running, 0);
    const qint64 stoppedId = qint64(OrderRows.at(stopped).YZID00);
    const qint64 runningId = qint64(OrderRows.at(running).YZID00);
    press(stopped);
    press(running);
    ASSERT_EQ(markOf(stoppedId), QStringLiteral("Y"));

    // N1 clears the current patient's marks, in the database as well as on screen.
    s.N1->trigger();
    // Every row white, and so is every mark behind them: a reload agrees.
    for (int r = 0; r < s.Model()->rowCount(); ++r)
        EXPECT_EQ(background(r), QColor(Qt::white)) << r;
    EXPECT_EQ(markOf(stoppedId), QStringLiteral("N"));
    EXPECT_EQ(markOf(runningId), QStringLiteral("N"));
    s.LoadOrders();
    EXPECT_EQ(background(rowOf(stoppedId)), QColor(Qt::white));

    // The whole ward: another patient's mark goes too.
    const qint64 other = db::selectValue(conn(), QStringLiteral("SELECT MIN(z.YZID00) FROM BQ_YPYZ00 z JOIN ZY_BRXXB0 b ON "
                                                                "b.ZYID00 = z.ZYID00 WHERE z.BQH000 = :w AND b.RYCWH0 <> :bed"),
                                         {{QStringLiteral("w"), kFirstWard}, {QStringLiteral("bed"), bed}})
                             .toLongLong();
    db::execSql(conn(), QStringLiteral("UPDATE BQ_YPYZ00 SET SFCDBZ = 'Y' WHERE YZID00 = :id"), {{QStringLiteral("id"), other}});
    conn().commit();
    // N2 clears marks for the whole ward.
    s.N2->trigger();
    EXPECT_EQ(markOf(other), QStringLiteral("N"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_P(OrderCheck, TheFeeCommandOpensTheFeeDialogForTheCurrentOrder)
{
    // Needs a running drug order that has rows in BQ_FJZXXM, so the dialog has fees to list.
    const QString bed = bedWith(QStringLiteral("z.YZZT00 IN ('1','2') AND EXISTS (SELECT 1 FROM BQ_FJZXXM f WHERE "
                                               "f.YZID00 = z.YZID00)"));
    ASSERT_FALSE(bed.isEmpty());
    TfrmBQ_Yzcd &s = open();
    choose(bed);
    s.EpCmbBoxYZZT->setCurrentIndex(0);
    int row = -1;
    for (int r = 0; r < OrderRows.size() && row < 0; ++r)
        if (OrderRows.at(r).LB0000 == QLatin1String("0") && OrderRows.at(r).YZZT00 <= 2)
            row = r;
    ASSERT_GE(row, 0);
    s.tsGridYZCD->setCurrentSourceRow(row);
    QStringList handed;
    int rows = 0;
    // Runs in place of the dialog's own loop. It records the dialog's name and the
    // FeeDlgSingleOrder and FeeDlgOrderId globals as they are when the dialog is shown, counts its
    // rows, and returns Rejected so nothing is applied.
    recorder->driveDialog = [&](QDialog &d) {
        handed << d.objectName() + QLatin1Char(':') + FeeDlgSingleOrder + QLatin1Char(':') + FeeDlgOrderId;
        if (auto *fee = qobject_cast<TfrmBQ_YPFJFY *>(&d))
            rows = fee->Model()->rowCount();
        return int(QDialog::Rejected);
    };
    s.TBtnFY->click();
    // One dialog, single-order flag "N", and the current row's order id.
    EXPECT_EQ(handed, QStringList{QStringLiteral("frmBQ_YPFJFY:N:") + IdText(OrderRows.at(row).YZID00)});
    EXPECT_GT(rows, 1);
    // A queried order (state 6) has no fees to show.
    handed.clear();
    // Only the loaded row is changed, not the database, so the command decides from the in-memory
    // state.
    OrderRows[row].YZZT00 = 6;
    s.TBtnFY->click();
    EXPECT_TRUE(handed.isEmpty());
}

TEST_P(OrderCheck, AMotherIsOfferedHerBabies)
{
    // Ward 203 is used because the patient with a baby row in BQ_JSXX00 is taken from it.
    loginWard(203);
    const QString bed = db::selectValue(conn(), QStringLiteral("SELECT MIN(b.RYCWH0) FROM ZY_BRXXB0 b JOIN BQ_JSXX00 j ON "
                                                               "j.ZYID00 = b.ZYID00 WHERE b.DQBQ00 = 203"))
                            .toString()
                            .trimmed();
    ASSERT_FALSE(bed.isEmpty());
    TfrmBQ_Yzcd &s = open();
    choose(bed);
    // For a mother, the baby box appears with "全部" and "母亲" first, then at least one baby.
    ASSERT_TRUE(s.EdCmbBoxYE->isVisibleTo(&s));
    EXPECT_EQ(s.EdCmbBoxYE->itemText(0), QStringLiteral("全部"));
    EXPECT_EQ(s.EdCmbBoxYE->itemText(1), QStringLiteral("母亲"));
    EXPECT_GE(s.EdCmbBoxYE->count(), 3);
    // Another patient without babies: no choice.
    for (int i = 0; i < WardPatients.size(); ++i) {
        const int babies = db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BQ_JSXX00 WHERE ZYID00 = :z"),
                                           {{QStringLiteral("z"), qint64(WardPatients.at(i).ZYID00)}})
                               .toInt();
        // The first patient with no baby rows is chosen. If every patient had babies, the loop
        // would end without checking.
        if (babies == 0) {
            choose(WardPatients.at(i).RYCWH0.trimmed());
            EXPECT_FALSE(s.EdCmbBoxYE->isVisibleTo(&s));
            break;
        }
    }
}

WARD_DB_TEST_SUITE(OrderCheck);

} // namespace

} // namespace order_check_tests
