// Deliveries and newborns: only a female patient of the ward, babies
// numbered 1, 2, 3 ... without gaps, twins sharing the first birth date.
#include "clinical/RecordsFixture.h"

#include "clinical/UnitBQ_Accouche.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace delivery_screen_tests {

using namespace recordstest;
using ward::TfrmBQ_Accouche;

namespace {

class Deliveries : public RecordsTest {
protected:
    // Sets the global patient number before running the menu command, and keeps the screen in
    // `screen` for pick and the tests.
    TfrmBQ_Accouche &open(const QString &zyh)
    {
        ward::CurrentPatientZYH = zyh;
        screen = execute<TfrmBQ_Accouche>(QStringLiteral("BQ_L_CSYEDJ"));
        return *screen;
    }
    void pick(int row, const QString &field, const QStringList &values)
    {
        // Converts the model row to the grid's view row before opening the look-up with the space
        // bar, because lookUpByKey takes a view row.
        ward::TInputEditBDE *e = lookUpByKey(*screen, screen->DBGridEh1->viewRowOfSource(row), field, Qt::Key_Space);
        ASSERT_TRUE(e) << field.toStdString();
        choose(*e, values);
    }
    // Reads the stored babies of a stay (stay 2 by default) ordered by number, each as "number
    // name date time fetuses".
    QStringList babies(qint64 zyid = 2)
    {
        return rowsOf(QStringLiteral("SELECT JSXH00, YEXM00, YECSRQ, YECSSJ, TS0000 FROM BQ_JSXX00 WHERE ZYID00 = :z "
                                     "ORDER BY JSXH00"),
                      {{QStringLiteral("z"), zyid}});
    }
    TfrmBQ_Accouche *screen = nullptr;
};

TEST_P(Deliveries, AMalePatientOrOneOfAnotherWardIsRefusedBeforeAnythingIsWritten)
{
    open(QStringLiteral("300001"));
    // Opening only puts the number in; leaving the edit locates.
    EXPECT_TRUE(screen->IsBrowsing());
    EXPECT_EQ(screen->EdtZyh->text(), QStringLiteral("300001"));
    EXPECT_FALSE(screen->Rows().isOpen());
    const QString refused = QStringLiteral("找不到该病人或该病人性别为\"男性\"");
    // 300001 is male and 300003 is a woman on ward 301; both get the same refusal, and Add
    // afterwards leaves the screen browsing.
    for (const char *number : {"300001", "300003"}) {
        recorder->boxes.clear();
        screen->EdtZyh->setText(QLatin1String(number));
        screen->EdtZyhExit();
        EXPECT_TRUE(shown(refused)) << number;
        EXPECT_FALSE(screen->Rows().isOpen());
        screen->TBtnAddClick();
        EXPECT_TRUE(screen->IsBrowsing());
    }
    // No baby row exists for any stay other than 2.
    EXPECT_TRUE(rowsOf(QStringLiteral("SELECT ZYID00 FROM BQ_JSXX00 WHERE ZYID00 <> 2")).isEmpty());
}

TEST_P(Deliveries, BabiesAreNumberedWithoutGapsAfterDeletes)
{
    open(QStringLiteral("300002"));
    screen->EdtZyhExit();
    EXPECT_EQ(screen->EdtXm->text(), QStringLiteral("李二"));
    // A patient who already has babies opens in Edit mode.
    EXPECT_EQ(screen->Mode(), QStringLiteral("Edit"));
    ASSERT_EQ(screen->Rows().rowCount(), 2);
    EXPECT_EQ(screen->Rows().text(0, QStringLiteral("YECSRQ")), QStringLiteral("2002.08.18"));
    EXPECT_EQ(screen->Rows().text(0, QStringLiteral("TSMC00")), QStringLiteral("双胎"));

    // A third baby with only a name and a fetus count takes the first
    // date; then the second is deleted in the cache.
    screen->TBtnCancelClick();
    screen->TBtnAddClick();
    const int third = screen->Rows().rowCount() - 1;
    type(screen->Rows(), third, QStringLiteral("YEXM00"), QStringLiteral("李二之三"));
    pick(third, QStringLiteral("TSMC00"), {QStringLiteral("双胎"), QStringLiteral("2")});
    pick(third, QStringLiteral("YEXB00"), {QStringLiteral("男"), QStringLiteral("1")});
    // Source row 1 is 李二之子; confirmed with Yes, it is removed only from the cache until the save.
    screen->DBGridEh1->setCurrentSourceRow(1);
    recorder->answer(QMessageBox::Yes);
    screen->TBtnDeleteClick();
    ASSERT_TRUE(screen->TBtnSaveClick());
    // The new baby is expected to fill number 2 freed by the delete and to take the first baby's
    // 20020818 10:20:00.
    EXPECT_EQ(babies(), (QStringList{QStringLiteral("1 李二之女 20020818 10:20:00 2"),
                                    QStringLiteral("2 李二之三 20020818 10:20:00 2")}));

    // Deleted at once while browsing, the first baby's number goes to the next.
    screen->DBGridEh1->setCurrentSourceRow(0);
    recorder->answer(QMessageBox::Yes);
    screen->TBtnDeleteClick();
    EXPECT_EQ(babies(), QStringList{QStringLiteral("1 李二之三 20020818 10:20:00 2")});
    EXPECT_EQ(screen->Rows().text(0, QStringLiteral("JSXH00")), QStringLiteral("1"));
}

TEST_P(Deliveries, BlankNamesGoAndEmptyOnesStopTheSave)
{
    open(QStringLiteral("300002"));
    screen->EdtZyhExit();
    screen->TBtnCancelClick();
    screen->TBtnAddClick();
    int r = screen->Rows().rowCount() - 1;
    // A name of spaces only is expected to drop the row at save, so two babies remain.
    type(screen->Rows(), r, QStringLiteral("YEXM00"), QStringLiteral("   "));
    ASSERT_TRUE(screen->TBtnSaveClick());
    EXPECT_EQ(babies().size(), 2);

    screen->TBtnAddClick();
    r = screen->Rows().rowCount() - 1;
    // A row with a fetus count but no name stops the save.
    pick(r, QStringLiteral("TSMC00"), {QStringLiteral("双胎"), QStringLiteral("2")});
    recorder->boxes.clear();
    EXPECT_FALSE(screen->TBtnSaveClick());
    EXPECT_TRUE(shown(QStringLiteral("婴儿姓名 不能为空")));
    type(screen->Rows(), r, QStringLiteral("YEXM00"), QStringLiteral("李二之三"));
    // A weight that is not a number shows a message and empties the cell.
    type(screen->Rows(), r, QStringLiteral("YETZ00"), QStringLiteral("三千"));
    EXPECT_TRUE(shown(QStringLiteral("婴儿体重(克)输入有误!")));
    EXPECT_TRUE(screen->Rows().text(r, QStringLiteral("YETZ00")).isEmpty());
    type(screen->Rows(), r, QStringLiteral("YETZ00"), QStringLiteral("3050"));
    ASSERT_TRUE(screen->TBtnSaveClick());
    // With both twins kept, the new row is expected to take the date and time of the row above it,
    // 10:34:00, whereas the previous test saw 10:20:00 once that row was deleted.
    EXPECT_EQ(babies().value(2), QStringLiteral("3 李二之三 20020818 10:34:00 2"));
}

WARD_DB_TEST_SUITE(Deliveries);

} // namespace

} // namespace delivery_screen_tests
