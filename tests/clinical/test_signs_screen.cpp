// The vital-signs screen as a nurse uses it: the patient, the weeks, the
// chart's points, the daily values and the save, on both back ends.
#include "clinical/SignsFixture.h"

#include "app/DialogHook.h"
#include "clinical/UnitBq_Brtzxx.h"
#include "components/TFrm_Tpl_Preview.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace signs_screen_tests {

using namespace signstest;
using ward::TfrmBq_Brtzxx;

namespace {

// Drives the vital-signs screen through its widgets and public slots, on top of SignsTest's seeded
// patients, dialog recorder and storedSigns rows of the form "kind date hour value". open() sets
// CurrentPatientZYH before the screen is built and shown, so the screen starts on that patient, or
// on none when the number is empty. locate() then finds a patient the way a nurse does, by typing
// into the admission-number or bed field and pressing Return. Editing always runs BtnWh, then
// chart clicks or typed daily cells, then BtnBcClick to save or BtnQx to drop it all. points()
// renders a kind's chart series as "x y value", x counting hours from the first day shown, and
// type() writes a daily cell by the same 1-based row and column that DailyCell reads.
class SignsScreen : public SignsTest {
protected:
    TfrmBq_Brtzxx &open(const QString &zyh = QString())
    {
        ward::CurrentPatientZYH = zyh;
        screen = std::make_unique<TfrmBq_Brtzxx>();
        screen->show();
        // Lets the work queued by show() run before the caller checks the screen.
        QApplication::processEvents();
        return *screen;
    }
    void locate(const QString &text, bool byBed = false)
    {
        QLineEdit *e = byBed ? screen->EdtCh : screen->EdtZyh;
        e->clear();
        // The lookup runs on Return, not on each key; byBed types a bed such as "02" into EdtCh
        // instead of an admission number.
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
    QStringList enabledNavigation() const
    {
        QStringList on;
        // Order is admission, previous, next and last week, so the expected lists in the tests
        // must follow it.
        for (QPushButton *b : {screen->BtnRyz, screen->BtnSyz, screen->BtnXyz, screen->BtnCyz})
            if (b->isEnabled())
                on << b->objectName();
        return on;
    }
    // The chart's points of a kind: "x y value".
    QStringList points(int kind) const
    {
        QStringList out;
        // The series are indexed by kind, so a kind outside the chart's series would index past
        // the end.
        for (const auto &p : screen->Chart->data().series[size_t(kind)])
            out << QStringLiteral("%1 %2 %3").arg(p.x).arg(p.y).arg(p.value);
        return out;
    }
    void type(int row, int column, const QString &text)
    {
        // Shifts to 0-based: type(1, 2) writes item(0, 1), the weight of the first day shown.
        screen->SheetDaily->item(row - 1, column - 1)->setText(text);
    }

    std::unique_ptr<TfrmBq_Brtzxx> screen;
};

TEST_P(SignsScreen, OpensFromTheMenuOnTheWardContextPatient)
{
    // Set without open(): the menu action builds and runs the screen itself, so the hook below is
    // the only moment to read it.
    ward::CurrentPatientZYH = QStringLiteral("300001");
    QString caption, name, firstDay;
    QStringList navigation;
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *s = qobject_cast<TfrmBq_Brtzxx *>(&d)) {
            caption = s->windowTitle();
            name = s->EdtXm->text();
            firstDay = s->HeaderCell(1, 2);
            for (QPushButton *b : {s->BtnRyz, s->BtnSyz, s->BtnXyz, s->BtnCyz})
                if (b->isEnabled())
                    navigation << b->objectName();
        }
        return int(QDialog::Rejected);
    };
    // The action shows the screen as a dialog; the hook records its state and rejects it, which
    // closes it again.
    main->ActionExecute(action(QStringLiteral("BQ_B_BRTZXX")));
    recorder->driveDialog = nullptr;
    EXPECT_EQ(caption, QStringLiteral("病人体征信息"));
    EXPECT_EQ(name, QStringLiteral("张一 男"));
    // Today's week: the stay's fifth, from 2002.08.19.
    EXPECT_EQ(firstDay, QStringLiteral("2002.08.19"));
    // On today's week only the moves back are enabled.
    EXPECT_EQ(navigation, (QStringList{QStringLiteral("BtnRyz"), QStringLiteral("BtnSyz")}));
}

TEST_P(SignsScreen, WeeksRunFromTheAdmissionWeekdayToToday)
{
    open(QStringLiteral("300001"));
    EXPECT_EQ(screen->EdtCh->text(), QStringLiteral("01"));
    EXPECT_EQ(screen->EdtRyrq->text(), QStringLiteral("2002.07.22"));
    EXPECT_EQ(screen->Week().days, 2);
    // Header columns step by six per day: 2 is the first day, 8 the second and 38 the seventh; row
    // 2 is the day of the stay, so with 07.22 as day 1, 08.20 is day 30.
    EXPECT_EQ(screen->HeaderCell(1, 8), QStringLiteral("2002.08.20"));
    EXPECT_EQ(screen->HeaderCell(2, 8), QStringLiteral("30"));
    // The third column group stays empty because 08.21 is after today.
    EXPECT_TRUE(screen->HeaderCell(1, 14).isEmpty());

    screen->BtnRyz->click();
    EXPECT_EQ(screen->HeaderCell(1, 2), QStringLiteral("2002.07.22"));
    EXPECT_EQ(screen->HeaderCell(2, 2), QStringLiteral("1"));
    // In the admission week only the moves forward are enabled.
    EXPECT_EQ(enabledNavigation(), (QStringList{QStringLiteral("BtnXyz"), QStringLiteral("BtnCyz")}));

    screen->BtnXyz->click();
    screen->BtnXyz->click();
    EXPECT_EQ(screen->HeaderCell(1, 2), QStringLiteral("2002.08.05"));
    EXPECT_EQ(screen->HeaderCell(2, 2), QStringLiteral("15"));
    EXPECT_EQ(screen->HeaderCell(1, 38), QStringLiteral("2002.08.11"));
    EXPECT_EQ(screen->HeaderCell(2, 38), QStringLiteral("21"));
    EXPECT_EQ(screen->HeaderCell(4, 38), QStringLiteral("4"));
    // A week in the middle of the stay enables all four moves.
    EXPECT_EQ(enabledNavigation().size(), 4);

    screen->BtnSyz->click();
    EXPECT_EQ(screen->HeaderCell(1, 2), QStringLiteral("2002.07.29"));
    screen->BtnCyz->click();
    EXPECT_EQ(screen->HeaderCell(1, 2), QStringLiteral("2002.08.19"));

    // A date of the dialog, which offers only the days of the stay.
    QDate earliest, latest;
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *dlg = qobject_cast<ward::TfrmBq_rq *>(&d)) {
            earliest = dlg->DtpRq->minimumDate();
            latest = dlg->DtpRq->maximumDate();
            // 08.09 falls in the week that starts on 08.05, because weeks start on the admission
            // weekday, so the header shows 08.05.
            dlg->DtpRq->setDate(QDate(2002, 8, 9));
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
    screen->BtnRq->click();
    recorder->driveDialog = nullptr;
    EXPECT_EQ(earliest, QDate(2002, 7, 22));
    EXPECT_EQ(latest, QDate(2002, 8, 20));
    EXPECT_EQ(screen->HeaderCell(1, 2), QStringLiteral("2002.08.05"));
}

TEST_P(SignsScreen, APatientAdmittedTodayShowsOneDayAndNoMoves)
{
    open();
    // Bed "02" holds 300002, admitted today, so her stay is a single week with one day shown.
    locate(QStringLiteral("02"), true);
    EXPECT_EQ(screen->EdtZyh->text(), QStringLiteral("300002"));
    EXPECT_EQ(screen->EdtXm->text(), QStringLiteral("李二 女"));
    EXPECT_EQ(screen->HeaderCell(1, 2), QStringLiteral("2002.08.20"));
    EXPECT_TRUE(screen->HeaderCell(1, 8).isEmpty());
    EXPECT_TRUE(enabledNavigation().isEmpty());
    EXPECT_TRUE(screen->BtnWh->isEnabled());
}

TEST_P(SignsScreen, ADischargedPatientShowsHisLastWeekReadOnly)
{
    open();
    locate(QStringLiteral("300003"));
    // Discharged on the seventh day of the week 08.05 - 08.11.
    EXPECT_EQ(screen->HeaderCell(1, 2), QStringLiteral("2002.08.05"));
    EXPECT_EQ(screen->HeaderCell(1, 38), QStringLiteral("2002.08.11"));
    // After discharge the week is the last one, so there are no forward moves and no editing.
    EXPECT_FALSE(screen->BtnXyz->isEnabled());
    EXPECT_FALSE(screen->BtnCyz->isEnabled());
    EXPECT_FALSE(screen->BtnWh->isEnabled());
    // The click on the disabled button must not enter editing.
    screen->BtnWh->click();
    EXPECT_FALSE(screen->IsEditing());
}

TEST_P(SignsScreen, APatientOfAnotherWardIsNotFound)
{
    open(QStringLiteral("300001"));
    locate(QStringLiteral("300004"));
    // The warning count is cumulative: the bed lookup below raises it from 1 to 2.
    EXPECT_EQ(warnings(QStringLiteral("无此病人或病人不在本病区出院！")), 1);
    // Typing emptied the patient; nothing else was located.
    EXPECT_FALSE(screen->Patient().located());
    EXPECT_TRUE(screen->EdtXm->text().isEmpty());
    locate(QStringLiteral("31"), true);
    EXPECT_EQ(warnings(QStringLiteral("无此病人或病人不在本病区出院！")), 2);
}

TEST_P(SignsScreen, FurtherKindsAreTheFirstEightByNumber)
{
    open();
    QStringList names;
    // Column 1 of the daily sheet holds the name of each of the eight kinds, top to bottom.
    for (int r = 1; r <= 8; ++r)
        names << screen->DailyCell(r, 1);
    EXPECT_EQ(names, (QStringList{QStringLiteral("体重"), QStringLiteral("大便次数"), QStringLiteral("尿量"),
                                  QStringLiteral("入量"), QStringLiteral("出量"), QStringLiteral("身高"),
                                  QStringLiteral("十一"), QStringLiteral("十二")}));
}

TEST_P(SignsScreen, StoredSignsAreDrawnWithTheirValues)
{
    open(QStringLiteral("300001"));
    screen->BtnRyz->click();
    screen->BtnXyz->click();
    screen->BtnXyz->click();
    // For temperature y equals the value; the pulse 85 is drawn at 37.25 on the same scale, and x
    // 30 is 6h on the week's second day.
    EXPECT_EQ(points(ward::signs::Temperature), (QStringList{QStringLiteral("6 36.8 36.8"), QStringLiteral("14 38.6 38.6")}));
    EXPECT_EQ(points(ward::signs::Pulse), QStringList{QStringLiteral("30 37.25 85")});
    // The later of two values on a day is shown.
    EXPECT_EQ(screen->DailyCell(1, 2), QStringLiteral("65.5"));
    EXPECT_EQ(screen->DailyCell(2, 3), QStringLiteral("3"));
}

TEST_P(SignsScreen, APointAddedAndRemovedBeforeTheSaveLeavesNothing)
{
    open(QStringLiteral("300001"));
    screen->BtnWh->click();
    ASSERT_TRUE(screen->IsEditing());
    screen->RbMb->setChecked(true);
    // 2002.08.20 (the second day shown) at 8h, Y 37.26: pulse 85 drawn at 37.3.
    screen->ChartClicked(32.2, 37.26, -1, -1);
    // The click is only pending until the save; nothing is written yet.
    ASSERT_EQ(screen->Pending().size(), 1);
    EXPECT_EQ(screen->Pending()[0].value, 85);
    // While pending, the point is drawn with x rounded from 32.2 to 32 and y rounded from 37.26 to
    // 37.3.
    EXPECT_EQ(points(ward::signs::Pulse), QStringList{QStringLiteral("32 37.3 85")});
    // A click naming the kind and the point's index 0 hits an existing point and removes it
    // instead of adding one.
    screen->ChartClicked(32, 37.3, ward::signs::Pulse, 0);
    EXPECT_TRUE(screen->Pending().isEmpty());
    EXPECT_TRUE(points(ward::signs::Pulse).isEmpty());

    // Added again and saved, it is the value stored.
    screen->ChartClicked(32.2, 37.26, -1, -1);
    ASSERT_TRUE(screen->BtnBcClick());
    EXPECT_FALSE(screen->IsEditing());
    // The saved row is stored with kind 0 for pulse, date, hour 8 and value 85, and LRR000 holds
    // the nurse who saved it.
    EXPECT_TRUE(storedSigns(1).contains(QStringLiteral("0 20020820 8 85")));
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT LRR000 FROM BQ_BRTZXX WHERE ZYID00 = 1 AND JLRQ00 = '20020820'"))
                  .toInt(),
              kNurse);
    // Read back, the point stands at the pulse's own height and is removed
    // by its row, whatever height it is drawn at.
    EXPECT_EQ(points(ward::signs::Pulse), QStringList{QStringLiteral("32 37.25 85")});
    screen->BtnWh->click();
    // Removal goes by kind and index even though the drawn height changed from 37.3 to 37.25 after
    // the reload.
    screen->ChartClicked(32, 37.25, ward::signs::Pulse, 0);
    ASSERT_TRUE(screen->BtnBcClick());
    EXPECT_FALSE(storedSigns(1).join(QLatin1Char(',')).contains(QStringLiteral("20020820")));
}

TEST_P(SignsScreen, TheMouseAddsAndRemovesPointsOnTheChart)
{
    open(QStringLiteral("300001"));
    screen->BtnWh->click();
    ward::signs::TBrtzChart *chart = screen->Chart;
    // Temperature at 2002.08.19 12h near 37.5.
    QTest::mouseClick(chart, Qt::LeftButton, {}, chart->positionOf(12, 37.5));
    ASSERT_EQ(screen->Pending().size(), 1);
    EXPECT_EQ(screen->Pending()[0].day, QDate(2002, 8, 19));
    EXPECT_EQ(screen->Pending()[0].hour, 12);
    EXPECT_NEAR(screen->Pending()[0].value, 37.5, 0.05);
    const QPoint at = chart->positionOf(12, 37.5);
    // A move with no button pressed is sent straight to the chart; it only updates the readout
    // label.
    QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(chart, &move);
    EXPECT_TRUE(screen->LblReadout->text().startsWith(QStringLiteral("日期:2002.08.19 12时\n温度:")))
        << screen->LblReadout->text().toStdString();
    // A click on the point takes it back.
    QTest::mouseClick(chart, Qt::LeftButton, {}, chart->positionOf(12, screen->Chart->data().series[1][0].y));
    EXPECT_TRUE(screen->Pending().isEmpty());
}

TEST_P(SignsScreen, NoSignsAfterToday)
{
    open(QStringLiteral("300001"));
    screen->BtnWh->click();
    // The week from 08.19 shows two days; 08.21 is tomorrow.
    screen->ChartClicked(50, 37, -1, -1);
    screen->ChartClicked(167.6, 37, -1, -1);
    EXPECT_EQ(warnings(QStringLiteral("不能输入今天以后的体征信息！")), 2);
    EXPECT_TRUE(screen->Pending().isEmpty());

    // In an earlier week, X 167.6 is hour 0 of the day after the seventh.
    screen->BtnQxClick();
    screen->BtnSyz->click();
    screen->BtnSyz->click();
    ASSERT_EQ(screen->HeaderCell(1, 2), QStringLiteral("2002.08.05"));
    screen->BtnWh->click();
    screen->ChartClicked(167.6, 37, -1, -1);
    ASSERT_TRUE(screen->BtnBcClick());
    // In the past week the same x 167.6 rounds to hour 168, which is stored as 0h on 08.12, the
    // day after the seventh.
    EXPECT_TRUE(storedSigns(1).contains(QStringLiteral("1 20020812 0 37")));
}

TEST_P(SignsScreen, SavingAWeekWritesOnlyTheChangedDailyValues)
{
    open(QStringLiteral("300001"));
    screen->BtnSyz->click();
    screen->BtnSyz->click();
    screen->BtnWh->click();
    // Column 4 is the third day shown, 08.07.
    type(1, 4, QStringLiteral("66")); // weight on 08.07
    // The surrounding spaces are trimmed, so 1200 is stored.
    type(3, 2, QStringLiteral(" 1200 ")); // urine on 08.05
    ASSERT_TRUE(screen->BtnBcClick());
    const QStringList rows = storedSigns(1);
    // The untouched day keeps both stool counts; the other week keeps its weight.
    EXPECT_TRUE(rows.contains(QStringLiteral("6 20020806 12 1")));
    EXPECT_TRUE(rows.contains(QStringLiteral("6 20020806 16 3")));
    EXPECT_TRUE(rows.contains(QStringLiteral("5 20020812 12 65")));
    EXPECT_TRUE(rows.contains(QStringLiteral("5 20020805 12 65.5")));
    EXPECT_TRUE(rows.contains(QStringLiteral("5 20020807 12 66")));
    EXPECT_TRUE(rows.contains(QStringLiteral("7 20020805 12 1200")));
    EXPECT_EQ(screen->DailyCell(1, 4), QStringLiteral("66"));

    // A changed day: its value replaces both; an emptied cell removes its day.
    screen->BtnWh->click();
    // Row 2 is the stool count and column 3 the day 08.06, whose two stored rows this single value
    // replaces.
    type(2, 3, QStringLiteral("2"));
    type(1, 2, QString());
    ASSERT_TRUE(screen->BtnBcClick());
    const QStringList after = storedSigns(1);
    EXPECT_TRUE(after.contains(QStringLiteral("6 20020806 12 2")));
    EXPECT_FALSE(after.contains(QStringLiteral("6 20020806 16 3")));
    EXPECT_FALSE(after.contains(QStringLiteral("5 20020805 12 65.5")));
    EXPECT_TRUE(after.contains(QStringLiteral("5 20020812 12 65")));
}

TEST_P(SignsScreen, ANonNumericValueWarnsOncePerRowAndWritesNothing)
{
    open(QStringLiteral("300001"));
    const QStringList before = storedSigns(1);
    screen->BtnWh->click();
    // One chart point is pending, with bad cells in rows 1 and 2 and a valid one in row 3.
    screen->ChartClicked(8, 37.0, -1, -1);
    type(1, 2, QStringLiteral("abc"));
    type(1, 3, QStringLiteral("x"));
    type(2, 2, QStringLiteral("1..2"));
    type(3, 2, QStringLiteral("5"));
    EXPECT_FALSE(screen->BtnBcClick());
    // Two warnings, one per row with bad values, not one per cell; and the valid row 3 and the
    // chart point are not saved either.
    EXPECT_EQ(warnings(QStringLiteral("输入数值不正确")), 2);
    EXPECT_EQ(storedSigns(1), before);
    EXPECT_TRUE(screen->IsEditing());
    // The failed save stays in editing and keeps the pending point for the retry.
    EXPECT_EQ(screen->Pending().size(), 1);

    // Mended, the same save goes through with the chart's point.
    type(1, 2, QString());
    type(1, 3, QString());
    type(2, 2, QString());
    ASSERT_TRUE(screen->BtnBcClick());
    EXPECT_TRUE(storedSigns(1).contains(QStringLiteral("1 20020819 8 37")));
    // New daily values are stored at hour 12.
    EXPECT_TRUE(storedSigns(1).contains(QStringLiteral("7 20020819 12 5")));
}

TEST_P(SignsScreen, CancelDropsEveryPendingChange)
{
    open(QStringLiteral("300001"));
    screen->BtnSyz->click();
    screen->BtnSyz->click();
    const QStringList before = storedSigns(1);
    screen->BtnWh->click();
    // While editing, week moves are disabled and the patient fields are read-only, so the patient
    // cannot change under pending edits.
    EXPECT_FALSE(screen->BtnRyz->isEnabled());
    // The patient stays the one being edited.
    EXPECT_TRUE(screen->EdtZyh->isReadOnly());
    EXPECT_TRUE(screen->EdtCh->isReadOnly());
    EXPECT_TRUE(screen->BtnQx->isVisibleTo(screen.get()));
    screen->ChartClicked(10, 38, -1, -1);
    // Removing a stored point is also only pending, so Cancel brings it back.
    screen->ChartClicked(6, 36.8, ward::signs::Temperature, 0);
    type(1, 5, QStringLiteral("70"));
    screen->BtnQx->click();
    EXPECT_FALSE(screen->IsEditing());
    EXPECT_TRUE(screen->Pending().isEmpty());
    EXPECT_EQ(storedSigns(1), before);
    // Both stored temperatures are drawn again after Cancel.
    EXPECT_EQ(points(ward::signs::Temperature).size(), 2);
    EXPECT_TRUE(screen->DailyCell(1, 5).isEmpty());
    EXPECT_TRUE(screen->BtnWh->isVisibleTo(screen.get()));
    EXPECT_FALSE(screen->EdtZyh->isReadOnly());
}

TEST_P(SignsScreen, ThePrintedSheetHoldsTheHeaderAndEveryPoint)
{
    open(QStringLiteral("300001"));
    screen->BtnSyz->click();
    screen->BtnSyz->click();
    ward::PageDocument shown;
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *p = qobject_cast<ward::TFrm_Tpl_Preview *>(&d))
            shown = p->document();
        return int(QDialog::Rejected);
    };
    screen->BtnDy->click();
    recorder->driveDialog = nullptr;
    ASSERT_EQ(shown.pageCount(), 1);
    const ward::Page &page = shown.page(0);
    // Without a hospital name set by the test, the title starts with the fixture's own hospital.
    EXPECT_TRUE(page.hasText(QStringLiteral("第一人民医院病人体温单")));
    EXPECT_TRUE(page.hasText(QStringLiteral("住院号：300001")));
    EXPECT_TRUE(page.hasText(QStringLiteral("姓名：张一 男")));
    EXPECT_TRUE(page.hasText(QStringLiteral("2002.08.05")));
    EXPECT_TRUE(page.hasText(QStringLiteral("65.5")));
}

TEST_P(SignsScreen, AFailedSaveKeepsEveryChangeForTheNextTry)
{
    open(QStringLiteral("300001"));
    screen->BtnWh->click();
    screen->ChartClicked(8, 37.0, -1, -1);
    type(1, 2, QStringLiteral("64"));
    // The table out of reach while the save runs.
    db::execSql(conn(), QStringLiteral("ALTER TABLE BQ_BRTZXX RENAME TO BQ_BRTZXX_AWAY"));
    conn().commit();
    EXPECT_FALSE(screen->BtnBcClick());
    // The failed save is reported in a dialog that the recorder catches.
    EXPECT_FALSE(recorder->dialogs.empty());
    EXPECT_TRUE(screen->IsEditing());
    EXPECT_EQ(screen->Pending().size(), 1);
    EXPECT_EQ(screen->DailyCell(1, 2), QStringLiteral("64"));
    // The failed save leaves no open transaction on the screen's connection, so the retry can
    // start its own.
    EXPECT_FALSE(ward::frmDB()->DBHis().inTransaction());

    db::execSql(conn(), QStringLiteral("ALTER TABLE BQ_BRTZXX_AWAY RENAME TO BQ_BRTZXX"));
    conn().commit();
    ASSERT_TRUE(screen->BtnBcClick());
    EXPECT_TRUE(storedSigns(1).contains(QStringLiteral("1 20020819 8 37")));
    EXPECT_TRUE(storedSigns(1).contains(QStringLiteral("5 20020819 12 64")));
}

TEST_P(SignsScreen, ClosingWithUnsavedSignsAsksFirst)
{
    open(QStringLiteral("300001"));
    screen->BtnWh->click();
    screen->ChartClicked(8, 37.0, -1, -1);
    // No keeps the screen open with its pending point.
    recorder->answer(QMessageBox::No);
    screen->BtnTc->click();
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(warnings(QStringLiteral("体征信息尚未保存，退出后将丢失，是否继续？")), 1);
    recorder->answer(QMessageBox::Yes);
    screen->BtnTc->click();
    EXPECT_FALSE(screen->isVisible());
    // Saved or unchanged, it closes without a word.
    open(QStringLiteral("300001"));
    screen->BtnWh->click();
    screen->BtnTc->click();
    EXPECT_FALSE(screen->isVisible());
    // Only the two questions of the first screen were asked; closing without changes asks nothing.
    EXPECT_EQ(recorder->boxes.size(), 2u);
}

WARD_DB_TEST_SUITE(SignsScreen);

} // namespace

} // namespace signs_screen_tests
