// The diagnoses screen as a doctor uses it: finding the patient by his
// admission number, adding a diagnosis from the ICD dictionary, exactly one
// main diagnosis, and deleting.
#include "clinical/RecordsFixture.h"

#include "clinical/UnitBQ_Diagnose.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace diagnoses_screen_tests {

using namespace recordstest;
using ward::TfrmBQ_Diagnose;

namespace {

class Diagnoses : public RecordsTest {
protected:
    // Defaults to stay 1's number; an empty string opens the screen with no patient.
    TfrmBQ_Diagnose &open(const QString &zyh = QStringLiteral("300001"))
    {
        ward::CurrentPatientZYH = zyh;
        screen = execute<TfrmBQ_Diagnose>(QStringLiteral("BQ_B_BRJBZD"));
        return *screen;
    }
    // Picks a dictionary row for the current row's cell of `field`, as the
    // space bar and the look-up do.
    void pick(const QString &field, const QStringList &values)
    {
        // A row of -1 means the current row; the assert stops pick when no look-up shows, and
        // after the choice the look-up must hide.
        ward::TInputEditBDE *e = lookUpByKey(*screen, -1, field, Qt::Key_Space);
        ASSERT_TRUE(e) << field.toStdString();
        choose(*e, values);
        EXPECT_FALSE(e->isVisible());
    }
    QStringList stored()
    {
        // SUBSTR cuts the time to hh:mm so the seconds from the server clock do not matter; each
        // row reads like "3 J18.900 肺炎 20020818 09:00 1 0 8".
        return rowsOf(QStringLiteral("SELECT ZDLB00, ZDM000, ZDMC00, ZDRQ00, SUBSTR(ZDSJ00, 1, 5), ZLXG00, SFYZ00, LRR000 FROM BQ_BRZDXX "
                                     "WHERE ZYID00 = 1 ORDER BY ZDRQ00, ZDSJ00, ZDM000"));
    }
    // Returns the source row holding `code`, or -1 when none does, for setCurrentSourceRow.
    int rowOfCode(const QString &code)
    {
        for (int r = 0; r < screen->Rows().rowCount(); ++r)
            if (screen->Rows().text(r, QStringLiteral("ZDM000")) == code)
                return r;
        return -1;
    }

    TfrmBQ_Diagnose *screen = nullptr;
};

TEST_P(Diagnoses, ACurrentPatientOpensForEditingAndANewDiagnosisIsSaved)
{
    open();
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("病人诊断信息"));
    EXPECT_EQ(screen->EdtXm->text(), QStringLiteral("张一"));
    EXPECT_EQ(screen->EdtCwh->text(), QStringLiteral("01"));
    // A patient with diagnoses opens in Edit mode with Save on and Add off; row 0 shows its date
    // with dots and its category by name.
    EXPECT_EQ(screen->Mode(), QStringLiteral("Edit"));
    EXPECT_EQ(screen->Rows().rowCount(), 2);
    EXPECT_EQ(screen->Rows().text(0, QStringLiteral("ZDRQ00")), QStringLiteral("2002.08.18"));
    EXPECT_EQ(screen->Rows().text(0, QStringLiteral("ZDLBMC")), QStringLiteral("出院诊断"));
    EXPECT_TRUE(screen->TBtnSave->isEnabled());
    EXPECT_FALSE(screen->TBtnAdd->isEnabled());

    screen->TBtnCancel->click();
    EXPECT_TRUE(screen->IsBrowsing());
    // Add appends row 2, expected to default to category '4'.
    screen->TBtnAdd->click();
    EXPECT_EQ(screen->Mode(), QStringLiteral("Add"));
    ASSERT_EQ(screen->Rows().rowCount(), 3);
    EXPECT_EQ(screen->Rows().text(2, QStringLiteral("ZDLB00")), QStringLiteral("4"));
    // The choice passes all four dictionary columns of XT_ICD900: code, name and the two short
    // spellings.
    pick(QStringLiteral("ZDM000"), {QStringLiteral("K35.901"), QStringLiteral("急性阑尾炎"), QStringLiteral("JXLWY"),
                                    QStringLiteral("QNBGO")});
    // The choice stamps the server's present and fills the defaults.
    EXPECT_EQ(screen->Rows().text(2, QStringLiteral("ZDMC00")), QStringLiteral("急性阑尾炎"));
    EXPECT_EQ(screen->Rows().text(2, QStringLiteral("ZDRQ00")), QStringLiteral("2002.08.20"));
    EXPECT_TRUE(screen->Rows().text(2, QStringLiteral("ZDSJ00")).startsWith(QStringLiteral("10:00:")));
    EXPECT_EQ(screen->Rows().text(2, QStringLiteral("ZLXGMC")), QStringLiteral("治愈"));
    EXPECT_EQ(screen->Rows().text(2, QStringLiteral("SFYZMC")), QStringLiteral("否"));
    pick(QStringLiteral("ZDLBMC"), {QStringLiteral("入院诊断"), QStringLiteral("2")});
    // The saved row records user 7 as LRR000, while the seeded rows keep 8; stored() runs its
    // query again on each call.
    EXPECT_TRUE(screen->TBtnSaveClick());
    EXPECT_TRUE(screen->Saved());
    EXPECT_TRUE(screen->IsBrowsing());
    EXPECT_EQ(stored().value(2), QStringLiteral("2 K35.901 急性阑尾炎 20020820 10:00 1 0 7"));
    EXPECT_EQ(stored().value(0), QStringLiteral("3 J18.900 肺炎 20020818 09:00 1 0 8"));
    EXPECT_EQ(screen->Rows().rowCount(), 3);
}

TEST_P(Diagnoses, ChoosingAnotherCodeKeepsTheOutcomeAndARowWithoutDateTakesTheOneAbove)
{
    open();
    screen->TBtnCancelClick();
    screen->TBtnAddClick();
    const int added = screen->Rows().rowCount() - 1;
    // Row 2 (好转) gets another code: its outcome stays, its date is today's.
    screen->DBGridEh1->setCurrentSourceRow(rowOfCode(QStringLiteral("I10.x00")));
    pick(QStringLiteral("ZDM000"), {QStringLiteral("K35.901"), QStringLiteral("急性阑尾炎")});
    const int r = rowOfCode(QStringLiteral("K35.901"));
    EXPECT_EQ(screen->Rows().text(r, QStringLiteral("ZLXGMC")), QStringLiteral("好转"));
    // A new row whose date is emptied takes the date and time of the row above.
    screen->DBGridEh1->setCurrentSourceRow(added);
    pick(QStringLiteral("ZDM000"), {QStringLiteral("J18.900"), QStringLiteral("肺炎")});
    // Emptying the date is expected to make the row take the date and time of the row above, here
    // the re-coded row's 20020820 10:00.
    type(screen->Rows(), added, QStringLiteral("ZDRQ00"), QString());
    EXPECT_TRUE(screen->TBtnSaveClick());
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("3 J18.900 肺炎 20020818 09:00 1 0 8"),
                                    QStringLiteral("4 J18.900 肺炎 20020820 10:00 1 0 7"),
                                    QStringLiteral("4 K35.901 急性阑尾炎 20020820 10:00 2 0 8")}));
}

TEST_P(Diagnoses, ExactlyOneMainDiagnosisAndTheRowChecks)
{
    open();
    const QString mainText = QStringLiteral("主要诊断(出院诊断)必须录入，并且只能有一个！");
    // A second main diagnosis.
    screen->DBGridEh1->setCurrentSourceRow(1);
    pick(QStringLiteral("ZDLBMC"), {QStringLiteral("出院诊断"), QStringLiteral("3")});
    EXPECT_FALSE(screen->TBtnSaveClick());
    EXPECT_TRUE(shown(mainText));
    EXPECT_EQ(screen->Mode(), QStringLiteral("Edit"));
    // None at all: the main one deleted in the cache.
    pick(QStringLiteral("ZDLBMC"), {QStringLiteral("其他诊断"), QStringLiteral("4")});
    screen->DBGridEh1->setCurrentSourceRow(0);
    recorder->boxes.clear();
    recorder->dialogs.clear();
    recorder->answer(QMessageBox::Yes);
    screen->TBtnDeleteClick();
    ASSERT_EQ(screen->Rows().rowCount(), 1);
    EXPECT_FALSE(screen->TBtnSaveClick());
    EXPECT_TRUE(shown(mainText));
    EXPECT_EQ(stored().size(), 2);

    // A time that is no time, on the first row.
    screen->TBtnCancelClick();
    screen->TBtnEditClick();
    EXPECT_EQ(screen->Rows().rowCount(), 2);
    // Minute 75 is no time; the save fails with a message and the current cell moves to the ZDSJ00
    // column.
    type(screen->Rows(), 0, QStringLiteral("ZDSJ00"), QStringLiteral("9:75"));
    recorder->boxes.clear();
    EXPECT_FALSE(screen->TBtnSaveClick());
    EXPECT_TRUE(shown(QStringLiteral("输入日期或时间有误")));
    EXPECT_EQ(screen->Rows().fieldOfColumn(screen->DBGridEh1->currentIndex().column()), QStringLiteral("ZDSJ00"));

    // An empty grid cannot be saved; cancel brings the rows back.
    screen->TBtnCancelClick();
    screen->TBtnEditClick();
    // Both rows are deleted in the cache; an empty grid is expected to report the date/time
    // message, not the main-diagnosis one.
    for (int i = 0; i < 2; ++i) {
        screen->DBGridEh1->setCurrentSourceRow(0);
        recorder->answer(QMessageBox::Yes);
        screen->TBtnDeleteClick();
    }
    EXPECT_EQ(screen->Rows().rowCount(), 0);
    recorder->boxes.clear();
    EXPECT_FALSE(screen->TBtnSaveClick());
    EXPECT_TRUE(shown(QStringLiteral("输入日期或时间有误")));
    // Cancel reloads the two stored rows.
    screen->TBtnCancelClick();
    EXPECT_EQ(screen->Rows().rowCount(), 2);
    EXPECT_EQ(stored().size(), 2);
}

TEST_P(Diagnoses, TheMainDiagnosisCannotBeDeletedWhileBrowsing)
{
    open();
    screen->TBtnCancelClick();
    // While browsing, deleting the category-3 row is refused; for I10.x00, No keeps it and Yes
    // deletes it at once.
    screen->DBGridEh1->setCurrentSourceRow(rowOfCode(QStringLiteral("J18.900")));
    recorder->answer(QMessageBox::Yes);
    screen->TBtnDeleteClick();
    EXPECT_TRUE(shown(QStringLiteral("主要诊断不能删除!")));
    EXPECT_EQ(stored().size(), 2);

    screen->DBGridEh1->setCurrentSourceRow(rowOfCode(QStringLiteral("I10.x00")));
    recorder->answer(QMessageBox::No);
    screen->TBtnDeleteClick();
    EXPECT_EQ(stored().size(), 2);
    recorder->answer(QMessageBox::Yes);
    screen->TBtnDeleteClick();
    EXPECT_EQ(stored(), QStringList{QStringLiteral("3 J18.900 肺炎 20020818 09:00 1 0 8")});
    EXPECT_EQ(screen->Rows().rowCount(), 1);
    EXPECT_TRUE(screen->IsBrowsing());
}

TEST_P(Diagnoses, OnlyThisWardsLatestStayIsFound)
{
    // An empty number opens browsing; 300003 lies on ward 301, so it is refused and no rows open.
    open(QString());
    EXPECT_TRUE(screen->IsBrowsing());
    screen->EdtZyh->setText(QStringLiteral("300003"));
    screen->EdtZyhExit();
    EXPECT_TRUE(shown(QStringLiteral("本病区找不到该病人")));
    EXPECT_TRUE(screen->EdtXm->text().isEmpty());
    EXPECT_FALSE(screen->Rows().isOpen());
    EXPECT_TRUE(screen->IsBrowsing());

    // Stay 4 (ward 301) and stay 5 (this ward) share the number.
    screen->EdtZyh->setText(QStringLiteral("300004"));
    screen->EdtZyhExit();
    EXPECT_EQ(screen->EdtCwh->text(), QStringLiteral("05"));
    EXPECT_EQ(screen->PatientZYID(), 5);
    EXPECT_EQ(screen->Mode(), QStringLiteral("Edit"));
}

TEST_P(Diagnoses, ClosingWithUnsavedRowsAsksFirst)
{
    open();
    screen->TBtnCancelClick();
    screen->TBtnAddClick();
    pick(QStringLiteral("ZDM000"), {QStringLiteral("K35.901"), QStringLiteral("急性阑尾炎")});
    // Cancel on the save prompt keeps the screen open; Yes saves the added row and lets it close,
    // giving three stored rows.
    recorder->answer(QMessageBox::Cancel);
    EXPECT_FALSE(screen->FormCloseQuery());
    ASSERT_FALSE(recorder->boxes.empty());
    EXPECT_EQ(recorder->boxes.back().text, QStringLiteral("记录未保存，要保存吗?"));
    recorder->answer(QMessageBox::Yes);
    EXPECT_TRUE(screen->FormCloseQuery());
    EXPECT_EQ(stored().size(), 3);
}

TEST_P(Diagnoses, TheHospitalMayKeepNamesToTheDictionary)
{
    open();
    EXPECT_FALSE(screen->Rows().isFieldReadOnly(QStringLiteral("ZDMC00")));
    // The XT_XTCS00 entry named by NameFromIcdOnlyKey with value 'Y' is committed before the
    // second screen is built.
    db::execSql(conn(), QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0) VALUES (:n, 'Y')"),
                {{QStringLiteral("n"), TfrmBQ_Diagnose::NameFromIcdOnlyKey()}});
    conn().commit();
    // A screen built directly, not through the menu, already marks ZDMC00 read-only after
    // construction; the screen that was already open is not checked again.
    TfrmBQ_Diagnose other;
    EXPECT_TRUE(other.Rows().isFieldReadOnly(QStringLiteral("ZDMC00")));
}

WARD_DB_TEST_SUITE(Diagnoses);

} // namespace

} // namespace diagnoses_screen_tests
