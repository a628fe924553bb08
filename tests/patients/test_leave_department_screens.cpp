// The leave screen and the department-change dialog as a nurse uses them on
// the demo ward, both back ends: a leave refused while anything is overdue,
// asked about what still runs and registered with the approving doctor; a
// cancelled doctor dialog; the resumed stay into an empty bed; the
// department and doctors of the patient the header shows, and nothing done
// while the bed box is being edited.
#include "FlowFixture.h"

#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WardPatientChooser.h"
#include "patients/UnitBQ_BrQjxz.h"
#include "app/CommandGuard.h"
#include "patients/UnitBQ_Brzk.h"
#include "patients/UnitBQ_Szys.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace leave_department_screens_tests {

using namespace ward;
using namespace flowtest;

namespace {

// Fixture for the leave screen: open() must run before choose() or the other helpers that go
// through the screen pointer, and addItem() and day() write and date the rows the screen later
// reads as overdue or in time.
class LeaveScreen : public FlowTest {
protected:
    // Keeps the opened screen in the screen field so that choose() and the test body reach the
    // same instance.
    TfrmBQ_BrQjxz &open() { return *(screen = &openScreen<TfrmBQ_BrQjxz>("frmBQ_BRQJXZ")); }
    // Selects a patient the way a nurse does, by typing his bed and pressing Enter. A failed
    // ASSERT here only leaves this helper, so callers go on against whatever patient the screen
    // then shows.
    void choose(qint64 stay)
    {
        screen->EdtCh->setText(bedOf(stay));
        QTest::keyClick(screen->EdtCh, Qt::Key_Return);
        ASSERT_EQ(screen->StayId(), stay);
    }
    // Inserts one unprocessed item (CLBZ00 '0') of the given kind for the stay, running since
    // 20200101 and posted up to the date given. It commits before the screen is opened or
    // refreshed.
    void addItem(qint64 stay, int id, const char *kind, const QVariant &posted)
    {
        db::execSql(conn(),
                    QStringLiteral("INSERT INTO BQ_JZXM00 (ID0000, ZYID00, XMLB00, CLBZ00, SFXMID, XMMC00, QSRQ00, GZRQ00) "
                                   "VALUES (:id, :z, :k, '0', 1, '测试项目', '20200101', :g)"),
                    {{QStringLiteral("id"), id},
                     {QStringLiteral("z"), stay},
                     {QStringLiteral("k"), QLatin1String(kind)},
                     {QStringLiteral("g"), posted}});
        conn().commit();
    }
    // The server's date shifted by offset days, in the same yyyyMMdd form as the other dates
    // inserted here. day(-1) is the server's yesterday and day(0) its today.
    QString day(int offset) { return conn().serverNow().date().addDays(offset).toString(QStringLiteral("yyyyMMdd")); }
    // Null until open() is called.
    TfrmBQ_BrQjxz *screen = nullptr;
};

TEST_P(LeaveScreen, ALeaveIsRefusedWhileAnythingIsOverdueThenAskedAboutWhatRunsAndRegistered)
{
    const qint64 stay = stays().first();
    finishWith(stay);
    addItem(stay, 900001, "0", day(-1)); // a regular item posted only to yesterday
    TfrmBQ_BrQjxz &s = open();
    choose(stay);
    // Only the item list that has an overdue row is enabled, and it is checked. The regular item
    // posted only to yesterday makes the charge-item list the one shown.
    EXPECT_FALSE(s.RbYpyz->isEnabled());
    EXPECT_FALSE(s.RbFyyz->isEnabled());
    EXPECT_TRUE(s.RbSfxm->isEnabled());
    EXPECT_TRUE(s.RbSfxm->isChecked());
    EXPECT_EQ(s.OverdueModel(TfrmBQ_BrQjxz::Overdue::ChargeItems)->rowCount(), 1);
    // The count label follows the rows of the shown overdue list.
    EXPECT_EQ(s.LblTs->text(), QStringLiteral("条 数：1"));
    clearMessages();
    // A refused leave shows the refusal and leaves the stay's BRZT00 at '20'.
    s.TBtnMain->click();
    EXPECT_TRUE(said("病人有未按时收费的项目，请停止收费项目后再进行挂床！")) << saidAll().toStdString();
    EXPECT_EQ(stayRow(stay, "BRZT00"), QStringLiteral("20"));

    // Posted to today the item is in time but still runs: one question,
    // then the approving doctor.
    db::execSql(conn(), QStringLiteral("UPDATE BQ_JZXM00 SET GZRQ00 = :d WHERE ID0000 = 900001"),
                {{QStringLiteral("d"), day(0)}});
    conn().commit();
    // The screen is reset and the patient chosen again, so the lists are read with the item now
    // posted to today.
    s.TBtnSx->click();
    choose(stay);
    EXPECT_FALSE(s.RbSfxm->isEnabled());
    QString doctorCaption;
    // Records the caption of the dialog raised and confirms it, so the test can check that the
    // doctor question followed the stop question.
    drive = [&](QDialog &d) -> int {
        doctorCaption = d.windowTitle();
        return confirmEverything(d);
    };
    clearMessages();
    s.TBtnMain->click();
    EXPECT_TRUE(said("病人的收费项目未停止，是否自动停止并继续挂床操作！")) << saidAll().toStdString();
    EXPECT_EQ(doctorCaption, QStringLiteral("请输入同意病人挂床的医生"));
    EXPECT_TRUE(said("病人挂床成功！")) << saidAll().toStdString();
    EXPECT_EQ(stayRow(stay, "BRZT00"), QStringLiteral("23"));
    // Going on with the leave stopped the running item as of today.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT TZRQ00 FROM BQ_JZXM00 WHERE ID0000 = 900001")), QStringList{day(0)});
    // The approving doctor registered for the leave is the stay's ZZYS00, as carried by the
    // confirmed dialog.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT GCYS00 FROM BQ_BRGCJL WHERE ZYID00 = :z"), {{QStringLiteral("z"), stay}}),
              QStringList{stayRow(stay, "ZZYS00")});
    // The bed still holds this stay after the leave.
    EXPECT_EQ(bedState(bedOf(stay)), QStringLiteral("1|%1").arg(stay)) << "the bed is kept";
    // He has left the in-ward list.
    for (int r = 0; r < s.Patients()->count(); ++r)
        EXPECT_NE(s.Patients()->model()->value(r, QStringLiteral("ZYID00")).toLongLong(), stay);
}

// A bed item (kind '1') posted to yesterday counts as in time, so only the order overdue since
// yesterday refuses the leave.
TEST_P(LeaveScreen, AnOverdueOrderRefusesWithTheOrderTextAndABedItemOnlyBeforeYesterday)
{
    const qint64 stay = stays().first();
    finishWith(stay);
    addItem(stay, 900002, "1", day(-1)); // a bed item posted to yesterday: in time
    db::execSql(conn(), QStringLiteral("INSERT INTO BQ_YJYZ00 (YZMXID, ZYID00, BQH000, CLBZ00, YZZT00, ZLXMID, ZLXMJC, "
                                       "KZYS00, LRRQ00, LRSJ00, QYRQ00, QYSJ00, TQRQ00) VALUES (900003, :z, :w, '0', '2', "
                                       "1, '换药', 1, '20200101', '08:00:00', '20200101', '08:00:00', :t)"),
                {{QStringLiteral("z"), stay}, {QStringLiteral("w"), kWard}, {QStringLiteral("t"), day(-1)}});
    conn().commit();
    TfrmBQ_BrQjxz &s = open();
    choose(stay);
    // With the bed item in time the charge-item list is disabled, and the order list is enabled
    // and checked.
    EXPECT_FALSE(s.RbSfxm->isEnabled());
    EXPECT_TRUE(s.RbFyyz->isEnabled());
    EXPECT_TRUE(s.RbFyyz->isChecked());
    clearMessages();
    s.TBtnMain->click();
    EXPECT_TRUE(said("病人有未按时执行的医嘱，请停止医嘱后再进行挂床！")) << saidAll().toStdString();
    EXPECT_EQ(stayRow(stay, "BRZT00"), QStringLiteral("20"));
}

TEST_P(LeaveScreen, TheDoctorDialogClosedRegistersNoLeave)
{
    const qint64 stay = stays().first();
    finishWith(stay);
    TfrmBQ_BrQjxz &s = open();
    choose(stay);
    // Closing by the close box rejects the dialog, and the leave must then not be registered.
    drive = [](QDialog &d) {
        d.close(); // the close box
        return int(QDialog::Rejected);
    };
    clearMessages();
    s.TBtnMain->click();
    // The status stays '20' and no success message is shown.
    EXPECT_EQ(stayRow(stay, "BRZT00"), QStringLiteral("20"));
    EXPECT_FALSE(said("病人挂床成功！"));
}

TEST_P(LeaveScreen, APatientOnLeaveResumesIntoTheEmptyBedChosen)
{
    // The lowest stay on the ward with BRZT00 '23'. The seed data must hold one, or the ASSERT
    // stops the test.
    const qint64 onLeave = value(QStringLiteral("SELECT MIN(ZYID00) FROM ZY_BRXXB0 WHERE DQBQ00 = :w AND BRZT00 = '23'"),
                                 {{QStringLiteral("w"), kWard}});
    ASSERT_GT(onLeave, 0);
    const QString kept = bedOf(onLeave);
    // Marks the stay with FBBH00 '1'. The next test leaves this column as it is and gets the kept
    // bed preselected instead.
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRXXB0 SET FBBH00 = '1' WHERE ZYID00 = :z"),
                {{QStringLiteral("z"), onLeave}});
    conn().commit();
    const QStringList empty = emptyBeds();
    ASSERT_FALSE(empty.isEmpty());
    TfrmBQ_BrQjxz &s = open();
    // Checking this radio switches the screen to resuming: the main button reads 续住, and only the
    // one patient on leave is listed.
    s.RbGcbr->setChecked(true);
    EXPECT_EQ(s.TBtnMain->text(), QStringLiteral("续住(&Z)"));
    EXPECT_EQ(s.Patients()->count(), 1);
    // The bed list holds every empty bed plus the one the patient kept.
    EXPECT_EQ(s.BedModel()->rowCount(), empty.size() + 1) << "the empty beds and the bed he kept";
    EXPECT_FALSE(s.RbYpyz->isVisible());
    // The bed box picks the empty bed the resume offers.
    s.EdtCh->setText(empty.last());
    QTest::keyClick(s.EdtCh, Qt::Key_Return);
    EXPECT_EQ(s.BedModel()->value(s.GridXm->currentSourceRow(), QStringLiteral("CH0000")).toString().trimmed(), empty.last());
    EXPECT_EQ(s.EdtCh->text(), kept) << "his own bed is shown again";
    QString presetBed;
    // Handles only the doctor dialog and rejects any other. It records the bed that dialog was
    // preset with, then confirms it.
    drive = [&](QDialog &d) -> int {
        auto *dialog = qobject_cast<TfrmBQ_Szys *>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        presetBed = dialog->InpEdtCh->text();
        dialog->BtnOk->click();
        return d.result();
    };
    clearMessages();
    s.TBtnMain->click();
    EXPECT_EQ(presetBed, empty.last());
    EXPECT_TRUE(said("病人续住成功")) << saidAll().toStdString();
    // The stay is back at '20' and now lies in the chosen bed. Below, the new bed holds him, the
    // kept bed is freed to 0|0, and one open transfer row reads 续住.
    EXPECT_EQ(stayRow(onLeave, "BRZT00, RYCWH0"), QStringLiteral("20|") + empty.last());
    EXPECT_EQ(bedState(empty.last()), QStringLiteral("1|%1").arg(onLeave));
    EXPECT_EQ(bedState(kept), QStringLiteral("0|0"));
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT QSZT00 FROM BQ_BRLDXX WHERE ZYID00 = :z AND JSRQ00 IS NULL"),
                   {{QStringLiteral("z"), onLeave}}),
              QStringList{QStringLiteral("续住")});
    // Once resumed, he leaves the list of patients on leave.
    EXPECT_EQ(s.Patients()->count(), 0);
}

TEST_P(LeaveScreen, AResumeOffersTheKeptBedFirstAndBringsThePatientBackToIt)
{
    const qint64 onLeave = value(QStringLiteral("SELECT MIN(ZYID00) FROM ZY_BRXXB0 WHERE DQBQ00 = :w AND BRZT00 = '23'"),
                                 {{QStringLiteral("w"), kWard}});
    ASSERT_GT(onLeave, 0);
    const QString kept = bedOf(onLeave);
    ASSERT_EQ(bedState(kept), QStringLiteral("1|%1").arg(onLeave));
    const QStringList empty = emptyBeds();
    ASSERT_FALSE(empty.isEmpty());
    TfrmBQ_BrQjxz &s = open();
    // A real click near the left edge of the radio, where its indicator sits, so the screen reacts
    // as it would to a user.
    QTest::mouseClick(s.RbGcbr, Qt::LeftButton, {}, QPoint(5, s.RbGcbr->height() / 2));
    ASSERT_EQ(s.TBtnMain->text(), QStringLiteral("续住(&Z)"));
    ASSERT_GT(s.BedModel()->rowCount(), 0);
    // Without FBBH00 set, the kept bed comes first in the list and is the current row.
    EXPECT_EQ(s.BedModel()->value(0, QStringLiteral("CH0000")).toString().trimmed(), kept);
    EXPECT_EQ(s.BedModel()->value(s.GridXm->currentSourceRow(), QStringLiteral("CH0000")).toString().trimmed(), kept);
    QString presetBed;
    drive = [&](QDialog &d) -> int {
        auto *dialog = qobject_cast<TfrmBQ_Szys *>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        presetBed = dialog->InpEdtCh->text();
        dialog->BtnOk->click();
        return d.result();
    };
    clearMessages();
    QTest::mouseClick(s.TBtnMain, Qt::LeftButton);
    EXPECT_EQ(presetBed, kept);
    EXPECT_TRUE(said("病人续住成功")) << saidAll().toStdString();
    EXPECT_EQ(stayRow(onLeave, "BRZT00, RYCWH0"), QStringLiteral("20|") + kept);
    EXPECT_EQ(bedState(kept), QStringLiteral("1|%1").arg(onLeave));
    // Resuming into the kept bed takes none of the empty beds.
    EXPECT_EQ(emptyBeds(), empty) << "no empty bed taken";
}

// Fixture for the department-change dialog. It adds department 9101 to the ward and owns the
// dialog, which TearDown destroys before the main window goes.
class DepartmentDialog : public FlowTest {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        // A skipped run has no database to write into.
        if (IsSkipped())
            return;
        // A second department for the first ward.
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BMXZ00) VALUES (9101, '心内二科', '0')"));
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_BQKS00 (BQH000, KSH000) VALUES (:w, 9101)"),
                    {{QStringLiteral("w"), kWard}});
        conn().commit();
    }
    void TearDown() override
    {
        dialog.reset(); // before the main window it belongs to
        FlowTest::TearDown();
    }
    // Parents the dialog to the main window and processes events, so whatever the dialog does once
    // shown has run before the test reads it.
    TfrmBQ_Brzk &open()
    {
        dialog = std::make_unique<TfrmBQ_Brzk>(main.get());
        dialog->show();
        QApplication::processEvents();
        return *dialog;
    }
    // Same bed-and-Enter selection as on the leave screen, asserting which stay the dialog now
    // shows.
    void choose(qint64 stay)
    {
        dialog->EdtCh->setText(bedOf(stay));
        QTest::keyClick(dialog->EdtCh, Qt::Key_Return);
        ASSERT_EQ(dialog->StayId(), stay);
    }
    std::unique_ptr<TfrmBQ_Brzk> dialog;
};

TEST_P(DepartmentDialog, ConfirmMovesTheShownPatientAndPassesNoneForAnEmptiedDoctor)
{
    const qint64 stay = stays().first();
    const QString resident = stayRow(stay, "ZYYS00");
    TfrmBQ_Brzk &d = open();
    EXPECT_TRUE(d.ECmbKs->isEnabled());
    choose(stay);
    EXPECT_EQ(d.ECmbKs->currentValue(), stayRow(stay, "DQKS00"));
    // The resident-doctor box keeps the stay's ZYYS00 at index 4 of its ResultValues.
    EXPECT_EQ(d.InpEdtZyys->ResultValues.value(4), resident);
    d.ECmbKs->setCurrentValue(QStringLiteral("9101"));
    // Both the text and ResultValues are cleared, so the attending doctor reads as emptied rather
    // than unchanged.
    d.InpEdtZzys->clear();
    d.InpEdtZzys->ResultValues.clear();
    clearMessages();
    d.BtnOk->click();
    EXPECT_TRUE(said("病人区内转科成功！")) << saidAll().toStdString();
    // The department changes and the emptied attending doctor is stored as NULL or 0, which
    // COALESCE folds to 0. The resident doctor and the bed are unchanged.
    EXPECT_EQ(stayRow(stay, "DQKS00, COALESCE(ZZYS00, 0), ZYYS00, RYCWH0"),
              QStringLiteral("9101|0|%1|%2").arg(resident, bedOf(stay)));
    // The patient stays shown, the grid with his new department.
    EXPECT_EQ(d.StayId(), stay);
    // After the move, the grid row of the shown patient carries the new department's name.
    EXPECT_EQ(d.Patients()->value(QStringLiteral("BMMC00")).toString().trimmed(), QStringLiteral("心内二科"));
    EXPECT_EQ(d.ECmbKs->currentValue(), QStringLiteral("9101"));
}

TEST_P(DepartmentDialog, ConfirmAsksTheCommandGuardFirst)
{
    const qint64 stay = stays().first();
    TfrmBQ_Brzk &d = open();
    choose(stay);
    d.ECmbKs->setCurrentValue(QStringLiteral("9101"));
    const QString before = stayRow(stay, "DQKS00, ZZYS00, ZYYS00");
    action(QStringLiteral("BQ_L_BRZK"))->setEnabled(false); // the right withdrawn meanwhile
    clearMessages();
    QTest::mouseClick(d.BtnOk, Qt::LeftButton);
    // The no-right message is the only message shown, and the stay's department and doctors are
    // unchanged.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("您没有使用该功能的权限！")});
    EXPECT_EQ(stayRow(stay, "DQKS00, ZZYS00, ZYYS00"), before);
}

TEST_P(DepartmentDialog, WhileTheBedBoxIsEditedConfirmDoesNothing)
{
    const QList<qint64> inWard = stays();
    ASSERT_GE(inWard.size(), 2);
    TfrmBQ_Brzk &d = open();
    choose(inWard.at(0));
    d.ECmbKs->setCurrentValue(QStringLiteral("9101"));
    const QString before0 = stayRow(inWard.at(0), "DQKS00, ZZYS00");
    const QString before1 = stayRow(inWard.at(1), "DQKS00, ZZYS00");
    d.EdtCh->selectAll();
    QTest::keyClicks(d.EdtCh, bedOf(inWard.at(1))); // typed, no Enter
    // Without Enter the typed bed selects no patient, so the name box stays empty.
    EXPECT_TRUE(d.EdtXm->text().isEmpty());
    clearMessages();
    d.BtnOk->click();
    // Confirming in this state shows nothing and changes neither the first patient nor the typed
    // one.
    EXPECT_TRUE(messages().isEmpty()) << saidAll().toStdString();
    EXPECT_EQ(stayRow(inWard.at(0), "DQKS00, ZZYS00"), before0);
    EXPECT_EQ(stayRow(inWard.at(1), "DQKS00, ZZYS00"), before1);
}

TEST_P(DepartmentDialog, AWardWithOneDepartmentFixesTheListAndAnotherNameSelectsNothing)
{
    // Unlinking 9101 leaves the ward one department, while the chosen stay is moved to 9101, which
    // is no longer in the list.
    db::execSql(conn(), QStringLiteral("DELETE FROM BM_BQKS00 WHERE KSH000 = 9101"));
    const qint64 stay = stays().first();
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRXXB0 SET DQKS00 = 9101 WHERE ZYID00 = :z"), {{QStringLiteral("z"), stay}});
    conn().commit();
    TfrmBQ_Brzk &d = open();
    // A single-department list is disabled and holds exactly that entry.
    EXPECT_FALSE(d.ECmbKs->isEnabled());
    EXPECT_EQ(d.ECmbKs->count(), 1);
    choose(stay);
    // The stay's department is not in the list, so nothing is selected.
    EXPECT_EQ(d.ECmbKs->currentIndex(), -1);
    clearMessages();
    d.BtnOk->click();
    // With no department selected, confirming is refused and the stay keeps 9101.
    EXPECT_TRUE(said("未选择科室，无法确定！")) << saidAll().toStdString();
    EXPECT_EQ(stayRow(stay, "DQKS00"), QStringLiteral("9101"));
}

// 确定 asks the right of its own command first: a dialog left open while
// the right went (a change of user) changes nobody.
TEST_P(DepartmentDialog, ConfirmWithoutTheRightOfItsCommandChangesNothing)
{
    const qint64 stay = stays().first();
    TfrmBQ_Brzk &d = open();
    choose(stay);
    d.ECmbKs->setCurrentValue(QStringLiteral("9101"));
    const QString before = stayRow(stay, "DQKS00, ZYYS00, ZZYS00, ZRYS00");
    // The right must be there at the start, so that withdrawing it is what the test observes.
    ASSERT_TRUE(action(QStringLiteral("BQ_L_BRZK"))->isEnabled());
    action(QStringLiteral("BQ_L_BRZK"))->setEnabled(false);
    clearMessages();
    d.BtnOk->click();
    EXPECT_EQ(messages(), QStringList{NoRightText()});
    EXPECT_EQ(stayRow(stay, "DQKS00, ZYYS00, ZZYS00, ZRYS00"), before);
    // With the right back the same click moves him.
    action(QStringLiteral("BQ_L_BRZK"))->setEnabled(true);
    clearMessages();
    // The dialog is untouched between the two clicks, so only the restored right makes the move
    // succeed.
    d.BtnOk->click();
    EXPECT_TRUE(said("病人区内转科成功！")) << saidAll().toStdString();
    EXPECT_EQ(stayRow(stay, "DQKS00"), QStringLiteral("9101"));
}

// TEST_P cases only run once their fixture is instantiated, so both fixtures are handed to the
// suite macro here.
WARD_DB_TEST_SUITE(LeaveScreen);
WARD_DB_TEST_SUITE(DepartmentDialog);

} // namespace

} // namespace leave_department_screens_tests
