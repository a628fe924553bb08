// The skin-test drug settings on a small dictionary: the two list pages
// (adding, deleting, a failing drug part-way) and the related-drug pairs
// (saving, the duplicate pair, dropped and refused rows, deleting).
#include "app/ShellFixture.h"

#include "app/Globals.h"
#include "components/EditRowSet.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "processing/UnitBQ_Psypsz.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace ward;

namespace {

// Each test starts with the dialog open on a four-drug dictionary, where drugs 1-3 carry SFPSYY =
// 'Y'. User 7 holds only the BQ_S_PSYPSZ right. The fixture owns the dialog and destroys it before
// the shell fixture's own teardown.
class SkinTestSettings : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A skipped test returns before any seeding or dialog creation, so TearDown later resets
        // an empty pointer.
        if (IsSkipped())
            return;
        seedModules();
        userWithRights(7, QStringLiteral("PS"), {QStringLiteral("BQ_S_PSYPSZ")});
        // Drugs 1-3 need a skin test, 4 does not.
        db::execSql(conn(), QStringLiteral(
                                "INSERT INTO BM_YD0000 (YPNM00, YPMC00, YPGG00, YPBM00, PYSM00, WBSM00, YZYYP0, LBBH00, "
                                "K2J000, Z2J000, M2J000, SFPSYY) VALUES "
                                "(1, '青霉素钠', '80万U', 'Y001', 'QMSN', 'GUT', 1, '0', 1, 1, 1, 'Y'), "
                                "(2, '头孢呋辛', '0.75g', 'Y002', 'TBFX', 'UQF', 2, '0', 1, 1, 1, 'Y'), "
                                "(3, '链霉素', '1g', 'Y003', 'LMS', 'QGT', 3, '0', 1, 1, 1, 'Y'), "
                                "(4, '维生素C', '0.1g', 'Y004', 'WSSC', 'XTT', 4, '0', 1, 1, 1, 'N')"));
        // The commit comes before the dialog exists, so its first load already lists drugs 1-3.
        conn().commit();
        showMain(QStringLiteral("7"));
        // The dialog is built directly rather than through a menu action. processEvents lets
        // queued work from show() finish before the first assertion.
        dialog = std::make_unique<TfrmBQ_Psypsz>();
        dialog->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Destroyed first, so the dialog is gone before ShellTest::TearDown runs.
        dialog.reset();
        ShellTest::TearDown();
    }
    // Returns the YPNM00 of every row of the named table in ascending order, as strings; for
    // example {"1","2","3"} after adding the three flagged drugs. The rollback closes whatever
    // transaction the read left open, so later dialog actions and checks start fresh.
    QStringList table(const QString &name)
    {
        QStringList out;
        db::Query q(conn(), QStringLiteral("SELECT YPNM00 FROM ") + name + QStringLiteral(" ORDER BY YPNM00"));
        q.exec();
        while (q.next())
            out << QString::number(q.integer(QStringLiteral("YPNM00")));
        conn().rollback();
        return out;
    }
    // Column-0 texts of the top-level items in list order, each in the form name[spec]. The all
    // list opens as 链霉素, 青霉素钠, 头孢呋辛, so that order is the dialog's own, not YPNM00 order.
    static QStringList captions(QTreeWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(0);
        return out;
    }
    // Clears first, so exactly the given rows end up selected. Indices are list positions and must
    // be below topLevelItemCount.
    static void selectRows(QTreeWidget *list, const QList<int> &rows)
    {
        list->clearSelection();
        for (int r : rows)
            list->topLevelItem(r)->setSelected(true);
    }
    // Texts of every message box recorded so far, in order. This includes questions such as
    // 您确定要删除吗？, not only notices.
    QStringList infos() const
    {
        QStringList out;
        for (const auto &b : recorder->boxes)
            out << b.text;
        return out;
    }
    // Each error dialog becomes message plus details in one string, so a test can match text found
    // in either part.
    QStringList errors() const
    {
        QStringList out;
        for (const auto &d : recorder->dialogs)
            out << d.message + d.details;
        return out;
    }
    // Fills one row of the pair grid. A zero id leaves both columns of that side untouched, so
    // pair(0, 0, "", 2, ...) keeps row 0's skin-test drug and sets only the related drug.
    void pair(int row, qint64 skinTest, const char *skinName, qint64 related, const char *relatedName)
    {
        EditRowSet &p = dialog->Pairs();
        if (skinTest) {
            p.setValue(row, QStringLiteral("PSYPNM"), skinTest);
            p.setValue(row, QStringLiteral("PSYPMC"), QString::fromUtf8(skinName));
        }
        if (related) {
            p.setValue(row, QStringLiteral("XGYPNM"), related);
            p.setValue(row, QStringLiteral("XGYPMC"), QString::fromUtf8(relatedName));
        }
    }

    // A further row while adding: 增加 is off then; Enter in the last
    // drug column appends one, as the nurse does it.
    void appendByEnter()
    {
        TWardGrid *g = dialog->DBGridPsyp;
        // Column 2 of the last row is where Enter appends a new row.
        const int last = g->model()->rowCount() - 1;
        g->setCurrentIndex(g->model()->index(last, 2));
        QTest::keyClick(g, Qt::Key_Return);
    }

    std::unique_ptr<TfrmBQ_Psypsz> dialog;
};

// The all list holds only the three flagged drugs, and the chosen list is empty because YJ_PSMFYP
// starts empty.
TEST_P(SkinTestSettings, OpensOnTheContinuedUsePageWithEverySkinTestDrug)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("皮试药品设置"));
    EXPECT_EQ(dialog->PageControl1->currentIndex(), 0);
    EXPECT_EQ(dialog->PageControl1->tabPosition(), QTabWidget::South);
    EXPECT_EQ(captions(dialog->Page1.all),
              (QStringList{QStringLiteral("链霉素[1g]"), QStringLiteral("青霉素钠[80万U]"), QStringLiteral("头孢呋辛[0.75g]")}));
    EXPECT_TRUE(captions(dialog->Page1.chosen).isEmpty());
}

// One 增加成功! box per drug shows that the drugs are added one at a time.
TEST_P(SkinTestSettings, AddingThreeDrugsSaysSoForEach)
{
    selectRows(dialog->Page1.all, {0, 1, 2});
    dialog->Page1.add->click();
    EXPECT_EQ(infos(), QStringList(3, QStringLiteral("增加成功!")));
    EXPECT_EQ(table(QStringLiteral("YJ_PSMFYP")), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(captions(dialog->Page1.chosen).size(), 3);
    // The other list page keeps its own table.
    EXPECT_TRUE(table(QStringLiteral("BM_PSJGFZ")).isEmpty());
}

// Drug 1 is put into YJ_PSMFYP beforehand, so the dialog's own insert of it fails.
TEST_P(SkinTestSettings, AFailingDrugStopsTheAddKeepingThoseBeforeIt)
{
    // 青霉素钠 (second in the list) is already there: its insert fails.
    db::execSql(conn(), QStringLiteral("INSERT INTO YJ_PSMFYP (YPNM00) VALUES (1)"));
    conn().commit();
    // Refresh reloads the chosen list from the table just changed.
    dialog->Page1.refresh->click();
    ASSERT_EQ(captions(dialog->Page1.chosen), QStringList{QStringLiteral("青霉素钠[80万U]")});
    selectRows(dialog->Page1.all, {0, 1, 2}); // 链霉素, 青霉素钠, 头孢呋辛
    dialog->Page1.add->click();
    // A single success box: only 链霉素 (YPNM00 3) went in before 青霉素钠 failed.
    EXPECT_EQ(infos(), QStringList{QStringLiteral("增加成功!")});
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors().first().startsWith(QStringLiteral("增加出错"))) << errors().first().toStdString();
    // 链霉素 stays added, 头孢呋辛 was never tried; the right list was not reloaded.
    EXPECT_EQ(table(QStringLiteral("YJ_PSMFYP")), (QStringList{"1", "3"}));
    EXPECT_EQ(captions(dialog->Page1.chosen), QStringList{QStringLiteral("青霉素钠[80万U]")});
}

// Drug 4 sits in BM_PSJGFZ but is not flagged, so the chosen list hides it. Drug 3 loses its flag,
// so add-all inserts only drugs 1 and 2 and shows a single 全部增加成功! box.
TEST_P(SkinTestSettings, AddAllTakesOnlyFlaggedDrugsAndTheListHidesOnesThatLostTheFlag)
{
    db::execSql(conn(), QStringLiteral("INSERT INTO BM_PSJGFZ (YPNM00) VALUES (4)"));
    db::execSql(conn(), QStringLiteral("UPDATE BM_YD0000 SET SFPSYY = 'N' WHERE YPNM00 = 3"));
    conn().commit();
    // Index 2 is the page whose lists are kept in BM_PSJGFZ (Page3).
    dialog->PageControl1->setCurrentIndex(2);
    EXPECT_TRUE(captions(dialog->Page3.chosen).isEmpty()); // drug 4 is no skin-test drug
    dialog->Page3.addAll->click();
    EXPECT_EQ(infos(), QStringList{QStringLiteral("全部增加成功!")});
    EXPECT_EQ(table(QStringLiteral("BM_PSJGFZ")), (QStringList{"1", "2"}));
    EXPECT_EQ(captions(dialog->Page3.chosen).size(), 2);
}

TEST_P(SkinTestSettings, DeletingChosenDrugsAndDeletingAll)
{
    db::execSql(conn(), QStringLiteral("INSERT INTO BM_PSJGFZ (YPNM00) VALUES (1), (2), (3)"));
    conn().commit();
    dialog->PageControl1->setCurrentIndex(2);
    // Nothing selected: nothing happens.
    dialog->Page3.remove->click();
    EXPECT_TRUE(infos().isEmpty());
    selectRows(dialog->Page3.chosen, {0, 2}); // 链霉素, 头孢呋辛
    dialog->Page3.remove->click();
    // One 删除成功! per selected row; drug 1 (青霉素钠) is left.
    EXPECT_EQ(infos(), QStringList(2, QStringLiteral("删除成功!")));
    EXPECT_EQ(table(QStringLiteral("BM_PSJGFZ")), QStringList{"1"});
    dialog->Page3.removeAll->click();
    // last() is used because the earlier delete boxes are still in the recorder.
    EXPECT_EQ(infos().last(), QStringLiteral("全部删除成功!"));
    EXPECT_TRUE(table(QStringLiteral("BM_PSJGFZ")).isEmpty());
    EXPECT_TRUE(captions(dialog->Page3.chosen).isEmpty());
}

// The pairs page opens in SAVE state with Save disabled. Add switches to ADD and disables itself,
// which is why the second row comes from appendByEnter.
TEST_P(SkinTestSettings, PairsAreSavedInOneGoAndADuplicatePairIsRefusedKeepingTheRows)
{
    dialog->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(dialog->EditState(), QStringLiteral("SAVE"));
    EXPECT_FALSE(dialog->TBtnSave->isEnabled());
    dialog->TBtnAdd->click();
    pair(0, 1, "青霉素钠", 2, "头孢呋辛");
    EXPECT_FALSE(dialog->TBtnAdd->isEnabled());
    appendByEnter();
    pair(1, 1, "青霉素钠", 2, "头孢呋辛");
    dialog->TBtnSave->click();
    // The same pair (1, 2) twice makes the whole save fail. Both rows stay, the state stays ADD,
    // and BM_PSYPDY remains empty.
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors().first().contains(QStringLiteral("对同一个皮试药品,不能定义两个相同的相关过敏药品！")))
        << errors().first().toStdString();
    EXPECT_EQ(dialog->Pairs().rowCount(), 2);
    EXPECT_EQ(dialog->EditState(), QStringLiteral("ADD"));
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BM_PSYPDY")).toInt(), 0);
    conn().rollback();

    // Corrected: both pairs written, the list read again with the names.
    pair(1, 1, "青霉素钠", 3, "链霉素");
    dialog->TBtnSave->click();
    EXPECT_EQ(dialog->EditState(), QStringLiteral("SAVE"));
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BM_PSYPDY WHERE PSYPNM = 1")).toInt(), 2);
    conn().rollback();
    // pair() never sets XGYPGG. It holds 0.75g, drug 2's spec, only because the list was read
    // again after the save.
    EXPECT_EQ(dialog->Pairs().text(0, QStringLiteral("XGYPGG")), QStringLiteral("0.75g"));
}

// Row 0 has no related drug and row 1 is left empty. The first save stops on row 0 with an info
// box, not an error dialog. Once row 0 is completed, the save writes one pair and the empty row
// disappears from the grid.
TEST_P(SkinTestSettings, AnEmptyRowIsDroppedAndARowWithoutItsRelatedDrugStopsTheSave)
{
    dialog->PageControl1->setCurrentIndex(1);
    dialog->TBtnAdd->click();
    pair(0, 1, "青霉素钠", 0, "");
    appendByEnter(); // left empty
    dialog->TBtnSave->click();
    EXPECT_EQ(infos(), QStringList{QStringLiteral("必须指定相关的药品")});
    EXPECT_EQ(dialog->EditState(), QStringLiteral("ADD"));
    // The zero skin-test id keeps drug 1 from the earlier call and adds related drug 2.
    pair(0, 0, "", 2, "头孢呋辛");
    dialog->TBtnSave->click();
    EXPECT_EQ(dialog->EditState(), QStringLiteral("SAVE"));
    EXPECT_EQ(dialog->Pairs().rowCount(), 1);
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BM_PSYPDY")).toInt(), 1);
    conn().rollback();
}

// The saved pair (1, 2) is row 0, and Add appends an unsaved row 1. Delete removes that unsaved
// row without any box. Deleting the saved pair asks first, then deletes and reports.
TEST_P(SkinTestSettings, DeleteRemovesAnUnsavedRowAtOnceButAsksForASavedPair)
{
    db::execSql(conn(), QStringLiteral("INSERT INTO BM_PSYPDY (PSYPNM, XGYPNM) VALUES (1, 2)"));
    conn().commit();
    dialog->PageControl1->setCurrentIndex(1);
    ASSERT_EQ(dialog->Pairs().rowCount(), 1);
    dialog->TBtnAdd->click();
    ASSERT_EQ(dialog->Pairs().rowCount(), 2);
    dialog->TBtnDelete->click();
    EXPECT_EQ(dialog->Pairs().rowCount(), 1);
    EXPECT_TRUE(recorder->boxes.empty());
    dialog->TBtnCancel->click();
    EXPECT_EQ(dialog->EditState(), QStringLiteral("CANCEL"));

    // The answer is queued before the click because the question is asked during the click.
    recorder->answer(QMessageBox::Yes);
    // Picks the row by its source-model index, whatever the view's sort order.
    dialog->DBGridPsyp->setCurrentSourceRow(0);
    dialog->TBtnDelete->click();
    EXPECT_EQ(infos(), (QStringList{QStringLiteral("您确定要删除吗？"), QStringLiteral("删除成功!")}));
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BM_PSYPDY")).toInt(), 0);
    conn().rollback();
    EXPECT_EQ(dialog->Pairs().rowCount(), 0);
}

// An unsaved pair raises 未保存的修改将丢失，是否继续？ on a tab click, on the exit button and on Escape, and
// "No" keeps everything. Once saved, nothing is asked. "Yes" on exit closes the dialog and loses
// only the unsaved row.
TEST_P(SkinTestSettings, UnsavedPairsAreNotDroppedByAPageChangeOrExitWithoutAQuestion)
{
    QTabBar *tabs = dialog->PageControl1->tabBar();
    // Tabs are clicked with the mouse on the tab bar, the way a nurse switches pages.
    const auto clickTab = [&](int index) { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center()); };
    clickTab(1);
    ASSERT_EQ(dialog->PageControl1->currentIndex(), 1);
    dialog->TBtnAdd->click();
    pair(0, 1, "青霉素钠", 2, "头孢呋辛");

    // "否": the page and the pair stay.
    recorder->answer(QMessageBox::No);
    clickTab(0);
    ASSERT_EQ(infos(), QStringList{QStringLiteral("未保存的修改将丢失，是否继续？")});
    EXPECT_EQ(dialog->PageControl1->currentIndex(), 1);
    EXPECT_EQ(dialog->Pairs().text(0, QStringLiteral("XGYPMC")), QStringLiteral("头孢呋辛"));
    EXPECT_EQ(dialog->EditState(), QStringLiteral("ADD"));
    // Cleared before each attempt, so every check sees only its own question, with a fresh answer
    // queued for it.
    recorder->boxes.clear();
    recorder->answer(QMessageBox::No);
    QTest::mouseClick(dialog->TBtnExit, Qt::LeftButton);
    EXPECT_EQ(infos(), QStringList{QStringLiteral("未保存的修改将丢失，是否继续？")});
    EXPECT_TRUE(dialog->isVisible());
    recorder->boxes.clear();
    recorder->answer(QMessageBox::No);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(infos(), QStringList{QStringLiteral("未保存的修改将丢失，是否继续？")});
    EXPECT_TRUE(dialog->isVisible());

    // Saved, the pair goes nowhere and nothing is asked.
    dialog->TBtnSave->click();
    ASSERT_EQ(dialog->EditState(), QStringLiteral("SAVE"));
    recorder->boxes.clear();
    clickTab(2);
    // The pair is saved, so changing page asks nothing.
    EXPECT_TRUE(infos().isEmpty()) << infos().join(u'|').toStdString();
    EXPECT_EQ(dialog->PageControl1->currentIndex(), 2);

    // "是" lets the unsaved row go.
    clickTab(1);
    // The saved pair is row 0, so the new unsaved row is row 1.
    dialog->TBtnAdd->click();
    pair(1, 3, "链霉素", 2, "头孢呋辛");
    recorder->answer(QMessageBox::Yes);
    QTest::mouseClick(dialog->TBtnExit, Qt::LeftButton);
    EXPECT_EQ(infos(), QStringList{QStringLiteral("未保存的修改将丢失，是否继续？")});
    EXPECT_FALSE(dialog->isVisible());
    // Only the saved pair (1, 2) remains in the table after exiting with "Yes".
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BM_PSYPDY")).toInt(), 1);
    conn().rollback();
}

// A letter typed in the drug-name column opens the InpEdtYp look-up. The look-up starts with that
// character ('t', since Key_T is sent without Shift) and filters to flagged drugs only.
TEST_P(SkinTestSettings, TypingInANameCellOpensTheLookUpWithTheKey)
{
    dialog->PageControl1->setCurrentIndex(1);
    dialog->TBtnAdd->click();
    TWardGrid *g = dialog->DBGridPsyp;
    g->setCurrentIndex(g->model()->index(0, 2));
    QTest::keyClick(g, Qt::Key_T);
    EXPECT_TRUE(dialog->InpEdtYp->isVisible());
    EXPECT_EQ(dialog->InpEdtYp->text(), QStringLiteral("t"));
    EXPECT_EQ(dialog->InpEdtYp->QueryOption().FilterStr, QStringLiteral("sfpsyy='Y'"));
}

// Instantiates the TEST_P cases of this fixture.
WARD_DB_TEST_SUITE(SkinTestSettings);

} // namespace
