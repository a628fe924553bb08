// The responsible doctors of the ward's patients: periods added by hand
// begin at the server's present; removing one closes it; system periods
// stay; cancel leaves the shared connection alone; typed dates are checked.
#include "clinical/RecordsFixture.h"

#include "app/TfrmDB.h"
#include "clinical/UnitBQ_BGFZYS.h"
#include "components/TShortIme.h"
#include "components/TWardGrid.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace responsible_doctors_screen_tests {

using namespace recordstest;
using ward::TfrmBQ_BGFZYS;

namespace {

class ResponsibleDoctors : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        if (IsSkipped())
            return;
        // Seeds two open periods for stay 1, both ending 99991231 with a NULL end time: 901 with
        // YSLY00 '1' and 902 with YSLY00 '2'. The delete test treats 901 as the system's period,
        // which cannot be removed, and 902 as the one added by hand, which can be closed.
        db::execSql(conn(), QStringLiteral("INSERT INTO ZS_FZYSLS (ID0000, ZYID00, YGBH00, DQKS00, QSRQ00, QSSJ00, YSLY00, "
                                           "CZY000, BZ0000, JZRQ00, JZSJ00, YSLB00) VALUES "
                                           "(901, 1, 8, 101, '20020810', '08:00:00', '1', 8, '入院生成', '99991231', NULL, '2'), "
                                           "(902, 1, 7, 101, '20020815', '09:00:00', '2', 7, '增加负责医生', '99991231', NULL, '1')"));
        // The seed is committed so that no rollback made later through this connection, such as a
        // screen's cancel, can take these two periods away.
        conn().commit();
    }
    // Every helper below reads the screen pointer, so each test calls this before using any of
    // them.
    TfrmBQ_BGFZYS &open()
    {
        // Starts the screen through its action name, as the application would, and keeps the
        // pointer for the helpers.
        screen = execute<TfrmBQ_BGFZYS>(QStringLiteral("BQ_G_FZYSLS"));
        return *screen;
    }
    // Finds a period's source row by matching ROWID0 against the seeded ID0000 values, for example
    // 901 or 902. It returns -1 when no row matches, and grid sorting does not matter because it
    // scans the model.
    int rowOf(qint64 id)
    {
        for (int r = 0; r < screen->Rows().rowCount(); ++r)
            if (screen->Rows().value(r, QStringLiteral("ROWID0")).toLongLong() == id)
                return r;
        return -1;
    }
    // Reads the stored periods straight from the table, so it checks what was written and not what
    // the screen shows. Times are cut to HH:MM, so seconds never count. A NULL end time appears as
    // an empty field between two spaces, as in "99991231  2".
    QStringList periods()
    {
        return rowsOf(QStringLiteral("SELECT YGBH00, DQKS00, QSRQ00, SUBSTR(QSSJ00, 1, 5), YSLY00, CZY000, BZ0000, JZRQ00, SUBSTR(JZSJ00, 1, 5), YSLB00 "
                                     "FROM ZS_FZYSLS WHERE ZYID00 = 1 ORDER BY QSRQ00, ID0000"));
    }
    // Acts out the doctor lookup: it puts the cursor on the ZWXM00 cell, types a key to open the
    // short-input popup, then fills in the popup's result and emits exited as a user's choice
    // would. The ASSERT stops only this helper, so the calling test runs on after it fails.
    void chooseDoctor(int row, const QString &id, const QString &name, const QString &kind, const QString &kindName)
    {
        ward::TWardGrid *g = screen->DBGridEh1;
        g->setFocus();
        // The row is mapped through viewRowOfSource because the grid's view order may differ from
        // the model's source order.
        g->setCurrentIndex(g->model()->index(g->viewRowOfSource(row), screen->Rows().columnOfField(QStringLiteral("ZWXM00"))));
        QTest::keyClick(g, Qt::Key_W);
        ASSERT_EQ(screen->ShortIme->ActiveTable(), QStringLiteral("BM_YGBM00"));
        // A message naming the dictionary table at this point would mean the lookup table failed
        // to open.
        EXPECT_FALSE(messages().join(QString()).contains(QStringLiteral("字典表")));
        screen->ShortIme->Accepted = true;
        screen->ShortIme->Results = {{QStringLiteral("YGBH00"), id}, {QStringLiteral("ZWXM00"), name},
                                     {QStringLiteral("YSLB00"), kind}, {QStringLiteral("YSLBMC"), kindName}};
        // Emitting exited with Accepted already set is the path the screen handles as a chosen
        // doctor. Hiding the popup afterwards leaves it closed, as it would be after a real
        // choice.
        emit screen->ShortIme->exited();
        screen->ShortIme->hide();
    }
    // This pointer comes from execute(), and it is null until open() runs.
    TfrmBQ_BGFZYS *screen = nullptr;
};

TEST_P(ResponsibleDoctors, TheWardsPatientsAndTheirPeriods)
{
    open();
    // The ward has three patients, and the list header shows that count in brackets.
    ASSERT_EQ(screen->LvBr->topLevelItemCount(), 3);
    EXPECT_EQ(screen->LvBr->topLevelItem(0)->text(0), QStringLiteral("01床张一"));
    EXPECT_EQ(screen->LvBr->headerItem()->text(0), QStringLiteral("病人床位姓名(3)"));
    EXPECT_EQ(screen->SelectedPatient(), -1);
    // With no patient chosen, Add is refused and the screen stays in BROWSE.
    screen->TBtnAddClick();
    EXPECT_EQ(screen->Mode(), QStringLiteral("BROWSE"));

    screen->ChoosePatient(0);
    EXPECT_EQ(screen->EdtZyh->text(), QStringLiteral("300001"));
    EXPECT_EQ(screen->EdtRyrq->text(), QStringLiteral("2002.08.10"));
    ASSERT_EQ(screen->Rows().rowCount(), 2);
    EXPECT_EQ(screen->Rows().text(rowOf(901), QStringLiteral("ZWXM00")), QStringLiteral("李医生"));
    // The stored 99991231 is shown with dots as 9999.12.31.
    EXPECT_EQ(screen->Rows().text(rowOf(901), QStringLiteral("JZRQ00")), QStringLiteral("9999.12.31"));
    EXPECT_EQ(screen->Rows().text(rowOf(901), QStringLiteral("DQKSMC")), QStringLiteral("内科"));

    // A bed that is not in the list leaves no patient chosen.
    screen->EdtCwh->setText(QStringLiteral("99"));
    // When the typed bed matches no patient, the choice and the patient fields are cleared, not
    // left on the previous patient.
    screen->FindPatient(screen->EdtCwh);
    EXPECT_EQ(screen->SelectedPatient(), -1);
    EXPECT_TRUE(screen->EdtZyh->text().isEmpty());
    EXPECT_TRUE(screen->EdtXm->text().isEmpty());
    screen->EdtCwh->setText(QStringLiteral("05"));
    screen->FindPatient(screen->EdtCwh);
    EXPECT_EQ(screen->SelectedPatient(), 2);
    EXPECT_EQ(screen->EdtZyh->text(), QStringLiteral("300004"));
    // Refreshing keeps the patient.
    screen->TBtnRefreshClick();
    EXPECT_EQ(screen->SelectedPatient(), 2);
    EXPECT_EQ(screen->EdtXm->text(), QStringLiteral("孙四"));
}

TEST_P(ResponsibleDoctors, DeletingClosesAHandAddedPeriodAndRefusesASystemOne)
{
    open();
    screen->ChoosePatient(0);
    // Row 901 is the period with YSLY00 '1', which is refused as system-made.
    screen->DBGridEh1->setCurrentSourceRow(rowOf(901));
    screen->TBtnDeleteClick();
    EXPECT_TRUE(shown(QStringLiteral("系统自动生成的负责医生不能删除！")));
    screen->DBGridEh1->setCurrentSourceRow(rowOf(902));
    // The Yes answer is queued before the click so that the confirmation box asked during delete
    // receives it.
    recorder->answer(QMessageBox::Yes);
    screen->TBtnDeleteClick();
    // Deleting a hand-added period only sets its end to the server's present, here 20020820 10:00.
    // The system period stays open.
    EXPECT_EQ(periods(), (QStringList{QStringLiteral("8 101 20020810 08:00 1 8 入院生成 99991231  2"),
                                     QStringLiteral("7 101 20020815 09:00 2 7 增加负责医生 20020820 10:00 1")}));
    // The closed period stays in the list, so there are still two rows.
    EXPECT_EQ(screen->Rows().rowCount(), 2);
}

TEST_P(ResponsibleDoctors, ANewPeriodBeginsNowWhateverWasTyped)
{
    open();
    screen->ChoosePatient(0);
    screen->TBtnAddClick();
    EXPECT_EQ(screen->Mode(), QStringLiteral("ADD"));
    // The new row is appended last, so its index is the count minus one.
    const int r = screen->Rows().rowCount() - 1;
    // The department column is the system's.
    ward::TWardGrid *g = screen->DBGridEh1;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(g->viewRowOfSource(r), 0));
    QTest::keyClick(g, Qt::Key_1);
    // Typing into column 0, the department column, only shows the message and moves the cursor to
    // the doctor column.
    EXPECT_TRUE(shown(QStringLiteral("该栏目由系统自动生成！")));
    EXPECT_EQ(screen->Rows().fieldOfColumn(g->currentIndex().column()), QStringLiteral("ZWXM00"));
    chooseDoctor(r, QStringLiteral("8"), QStringLiteral("李医生"), QStringLiteral("2"), QStringLiteral("主治医师"));
    EXPECT_EQ(screen->Rows().text(r, QStringLiteral("YSLBMC")), QStringLiteral("主治医师"));
    // These typed dates are ignored on save: the stored period starts at the server's present and
    // stays open until 99991231.
    type(screen->Rows(), r, QStringLiteral("QSRQ00"), QStringLiteral("2001.01.01"));
    type(screen->Rows(), r, QStringLiteral("JZRQ00"), QStringLiteral("2001.02.01"));
    // Two more rows without a doctor go without a word.
    screen->Rows().appendRow();
    screen->Rows().appendRow();
    // The boxes are cleared so that the emptiness check below covers only what the save shows.
    recorder->boxes.clear();
    ASSERT_TRUE(screen->TBtnSaveClick());
    EXPECT_TRUE(recorder->boxes.empty());
    EXPECT_EQ(screen->Mode(), QStringLiteral("BROWSE"));
    // The new period sorts third because 20020820 is the latest start. Its YSLB00 '2' comes from
    // the kind picked in chooseDoctor.
    EXPECT_EQ(periods().value(2), QStringLiteral("8 101 20020820 10:00 2 7 增加负责医生 99991231  2"));
    EXPECT_EQ(periods().size(), 3);
    EXPECT_EQ(screen->Rows().rowCount(), 3);
}

TEST_P(ResponsibleDoctors, TypedDatesOfAChangedPeriodAreChecked)
{
    open();
    screen->ChoosePatient(0);
    screen->TBtnEditClick();
    const int r = rowOf(902);
    // Month 13 makes the end date invalid, so the save is refused.
    type(screen->Rows(), r, QStringLiteral("JZRQ00"), QStringLiteral("2002.13.01"));
    EXPECT_FALSE(screen->TBtnSaveClick());
    EXPECT_TRUE(shown(QStringLiteral("结束日期输入有误!")));
    // A month without a leading zero, 2002.8.25, is accepted and stored as 20020825.
    type(screen->Rows(), r, QStringLiteral("JZRQ00"), QStringLiteral("2002.8.25"));
    type(screen->Rows(), r, QStringLiteral("JZSJ00"), QStringLiteral("25:00"));
    EXPECT_FALSE(screen->TBtnSaveClick());
    EXPECT_TRUE(shown(QStringLiteral("结束时间输入有误!")));
    // 8:00 is accepted and stored as 08:00.
    type(screen->Rows(), r, QStringLiteral("JZSJ00"), QStringLiteral("8:00"));
    ASSERT_TRUE(screen->TBtnSaveClick());
    EXPECT_EQ(periods().value(1), QStringLiteral("7 101 20020815 09:00 2 7 增加负责医生 20020825 08:00 1"));
}

TEST_P(ResponsibleDoctors, CancelDropsOnlyThisScreensRows)
{
    open();
    screen->ChoosePatient(0);
    // Another screen's pending statement on the shared connection.
    db::Connection &shared = ward::frmDB()->DBHis();
    // This statement stays uncommitted on the connection the screens share. If cancel rolled that
    // connection back, the XT_XTCS00 row would be lost.
    db::execSql(shared, QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0) VALUES ('BQ_TEST_PENDING', 'Y')"));
    screen->TBtnAddClick();
    chooseDoctor(screen->Rows().rowCount() - 1, QStringLiteral("8"), QStringLiteral("李医生"), QStringLiteral("2"),
                 QStringLiteral("主治医师"));
    screen->TBtnCancelClick();
    EXPECT_EQ(screen->Mode(), QStringLiteral("BROWSE"));
    EXPECT_EQ(screen->Rows().rowCount(), 2);
    // Committing after cancel and then finding the row shows that cancel left the shared
    // transaction alone.
    shared.commit();
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = 'BQ_TEST_PENDING'")),
              QStringList{QStringLiteral("Y")});
    EXPECT_EQ(periods().size(), 2);
}

TEST_P(ResponsibleDoctors, AWardWithoutPatientsSaysSo)
{
    // Ward 401 has no patients in hospital, and its name appears in the message.
    ward::CurrentWardId = QStringLiteral("401");
    ward::CurrentWardName = QStringLiteral("产科");
    open();
    EXPECT_TRUE(shown(QStringLiteral("该产科病区没有在院病人")));
    EXPECT_EQ(screen->LvBr->topLevelItemCount(), 0);
}

WARD_DB_TEST_SUITE(ResponsibleDoctors);

} // namespace

} // namespace responsible_doctors_screen_tests
