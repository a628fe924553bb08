// The charge item screen and the posting screens, driven by objectName on a
// small ward, with every message answered through the dialog hook.
#include "charging/ChargeScreenFixture.h"

#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/WardParameters.h"
#include "charging/ChargingScreens.h"
#include "charging/UnitBQ_Cwfygz.h"
#include "charging/UnitBQ_Jzfygz.h"
#include "charging/UnitBQ_Jzxmwh.h"
#include "components/EditRowSet.h"
#include "components/TExpandComboBox.h"
#include "components/TGridNavigator.h"
#include "components/TInputEditBDE.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/TfrmdisplayinputBDE.h"
#include "database/Query.h"
#include "support/Keyboard.h"

#include <QApplication>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

namespace charge_screens_tests {

using namespace chargetest;
using namespace ward;
using db::selectValue;

namespace {

// A main window with a nurse who holds the charging commands, as the
// screens' command guard asks it.
class ChargeScreens : public ChargeScreenTest {
protected:
    // Runs the base setup first and stops if that setup skipped the test, since gtest then runs no
    // test body. Otherwise it seeds the ward, logs in a nurse holding exactly three command
    // rights, applies the regular item settings and records the server's date. Every test dates
    // its items from `today`, so the screens' date filters and the seeded rows agree on one clock.
    void SetUp() override
    {
        ChargeScreenTest::SetUp();
        // Returning here leaves the ward unseeded, so no further setup may run once the base has
        // skipped the test.
        if (IsSkipped())
            return;
        seedWard(conn());
        // These three rights are the only ones granted. A screen whose command needs another
        // right, as in the last screen test, is refused by the command guard.
        logInNurse({QStringLiteral("BQ_J_JZXMWH"), QStringLiteral("BQ_J_JZFYGZ"), QStringLiteral("BQ_J_CWFYGZ")});
        regularItemSettings();
        // The server's date is used, not the local clock, because the screens compare item dates
        // against the database's own date.
        today = module.DBHis().serverNow().date();
    }
    // Opens the charge item screen by its object name and hands back the live screen, so a test
    // can drive its buttons directly.
    TfrmBQ_Jzxmwh &openItems() { return open<TfrmBQ_Jzxmwh>("frmBQ_JZXMWH"); }
    // Returns the first column of the first row as an int. It serves both for COUNT(*) queries and
    // for reading one stored quantity, as the edit test does.
    int count(const QString &sql) { return selectValue(conn(), sql).toInt(); }
    // The recorded message texts. Clearing recorder->boxes empties this list, which the tests rely
    // on to read only the messages of one step.
    QStringList texts() const { return messages(); }
    // Always picks through the base fixture with the letter "y" as the typed start of the look-up.
    void pick(TfrmBQ_Jzxmwh &s, int item) { ChargeScreenTest::pick(s, item, QStringLiteral("y")); }

    QDate today;
};

// Seven items cover each view. Two are new today (one long-term, one sporadic), one is in
// execution, one stopped today and one stopped earlier. A bed item must never show, and one item
// belongs to the second patient. The first patient (Z001, self-paying) is current, so only their
// five non-bed items count. For example, 全部 with long-term gives 4: all five minus the sporadic
// tube item.
TEST_P(ChargeScreens, ViewsAndClassFilterListTheirItems)
{
    const QString t = ymd(today), y = ymd(today.addDays(-1));
    addItem(conn(), kPlain, kNursing, QStringLiteral("0"), t);                            // new, long-term
    addItem(conn(), kPlain, kTube, QStringLiteral("1"), t);                               // new, sporadic
    addItem(conn(), kPlain, kOxygen, QStringLiteral("0"), y, y);                          // in execution
    addItem(conn(), kPlain, kBed, QStringLiteral("0"), y, y, t);                          // stopped today
    addItem(conn(), kPlain, kSurcharge, QStringLiteral("0"), y, y, ymd(today.addDays(-1))); // stopped earlier
    addItem(conn(), kPlain, kBed, QStringLiteral("0"), t, {}, {}, 1, QStringLiteral("1")); // a bed item: never here
    addItem(conn(), kInsured, kNursing, QStringLiteral("0"), t);                          // another patient
    TfrmBQ_Jzxmwh &s = openItems();
    ASSERT_EQ(s.Patients()->count(), 2);
    EXPECT_EQ(s.EdtZyh->text(), QStringLiteral("Z001"));
    EXPECT_EQ(s.EdtFb->text(), QStringLiteral("自费"));

    // A pointer to a member lets one table check different radio buttons on the same screen
    // instance.
    const struct Case {
        QRadioButton *TfrmBQ_Jzxmwh::*button;
        int classIndex; // 0 all, 1 long-term, 2 sporadic
        int rows;
        bool stop, import;
        const char *state;
    } cases[] = {
        {&TfrmBQ_Jzxmwh::RBtnNew, 0, 2, false, true, "SAVE"},
        {&TfrmBQ_Jzxmwh::RBtnNew, 2, 1, false, true, "SAVE"},
        {&TfrmBQ_Jzxmwh::RBtnAll, 0, 5, false, false, "OTHERS"},
        {&TfrmBQ_Jzxmwh::RBtnAll, 1, 4, false, false, "OTHERS"},
        {&TfrmBQ_Jzxmwh::RBtnExecute, 0, 1, true, false, "OTHERS"},
        {&TfrmBQ_Jzxmwh::RBtnTodayStop, 0, 1, false, false, "OTHERS"},
        {&TfrmBQ_Jzxmwh::RBtnHistoryStop, 0, 2, false, false, "OTHERS"},
        {&TfrmBQ_Jzxmwh::RBtnHistoryStop, 2, 0, false, false, "OTHERS"},
    };
    // Nothing processes events between the clicks and the checks. So each view or class change
    // must requery the item list at once, not later.
    for (const Case &c : cases) {
        (s.*c.button)->setChecked(true);
        // Index 0 is all classes, 1 long-term and 2 sporadic, matching the classIndex comment
        // above.
        s.ECmbClbz->setCurrentIndex(c.classIndex);
        SCOPED_TRACE((s.*c.button)->text().toStdString() + " " + std::to_string(c.classIndex));
        EXPECT_EQ(s.Items()->rowCount(), c.rows);
        // Stopping is offered only in the execution view, and importing only among new items.
        EXPECT_EQ(s.TBtnStop->isEnabled(), c.stop);
        EXPECT_EQ(s.TBtnImport->isEnabled(), c.import);
        // The new-items view is the only one that reports SAVE; every other view reports OTHERS.
        EXPECT_EQ(s.EditState(), QLatin1String(c.state));
        // The footer counts the rows shown, so it must follow each requery.
        EXPECT_EQ(s.LblSfxmFooter->text(), QStringLiteral("共有收费项目数：%1").arg(c.rows));
    }
    // Switching views and classes raises no message at all.
    EXPECT_TRUE(recorder->boxes.empty());
}

// Add enters ADD, locks the patient grid and the Add button, and appends one row. That row takes
// today as its start date and the nurse as the person who entered it. Picking the nursing item
// fills its name and its price of 28, locks the code field and moves the cursor to the quantity.
// Save then checks the quantity before the amount. Each refusal puts the cursor on the faulty
// column, stays in ADD and writes nothing. The last save keeps the typed amount of 30, not the
// price of 28.
TEST_P(ChargeScreens, AddPickAndSaveWritesTheItemAndTheChecksStopAtTheirColumn)
{
    TfrmBQ_Jzxmwh &s = openItems();
    s.TBtnAdd->click();
    EXPECT_EQ(s.EditState(), QStringLiteral("ADD"));
    EXPECT_FALSE(s.DBGridEhZybr->isEnabled());
    EXPECT_FALSE(s.TBtnAdd->isEnabled());
    ASSERT_EQ(s.Items()->rowCount(), 1);
    EXPECT_EQ(s.Items()->text(0, QStringLiteral("QSRQ00")), ymd(today));
    EXPECT_EQ(s.Items()->text(0, QStringLiteral("LRRXM0")), QStringLiteral("王护士"));
    pick(s, kNursing);
    EXPECT_EQ(s.Items()->text(0, QStringLiteral("XMMC00")), QStringLiteral("一级护理费"));
    EXPECT_EQ(s.Items()->value(0, QStringLiteral("SFJE00")).toDouble(), 28.0);
    EXPECT_TRUE(s.Items()->isFieldReadOnly(QStringLiteral("GJBM00"))); // a main item keeps its own code
    // After a pick the cursor moves on to the quantity column.
    EXPECT_EQ(s.DBGridEhSfxm->currentIndex().column(), s.Items()->columnOfField(QStringLiteral("CS0000")));

    // A quantity of 0 stops the save at that column; nothing is written.
    s.Items()->setValue(0, QStringLiteral("CS0000"), 0);
    // The amount of 28 is still valid here, so only the quantity check can refuse.
    s.TBtnSave->click();
    // Exactly one message: the first failing check stops the save before the amount is looked at.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("收费次数不允许为小或等于0！")});
    EXPECT_EQ(s.DBGridEhSfxm->currentIndex().column(), s.Items()->columnOfField(QStringLiteral("CS0000")));
    EXPECT_EQ(s.EditState(), QStringLiteral("ADD"));
    // The refused save left no row behind, not even a partial one.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_JZXM00")), 0);

    s.Items()->setValue(0, QStringLiteral("CS0000"), 2);
    // The quantity is now valid, so only the amount check remains to refuse.
    s.Items()->setValue(0, QStringLiteral("SFJE00"), 0);
    s.TBtnSave->click();
    // The message list still holds the earlier quantity refusal, hence the use of last().
    EXPECT_EQ(texts().last(), QStringLiteral("收费金额不允许小或等于0！"));
    EXPECT_EQ(s.DBGridEhSfxm->currentIndex().column(), s.Items()->columnOfField(QStringLiteral("SFJE00")));

    s.Items()->setValue(0, QStringLiteral("SFJE00"), 30);
    s.TBtnSave->click();
    EXPECT_EQ(s.EditState(), QStringLiteral("SAVE"));
    // Pins every stored field, including the nurse's name and the item's code.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_JZXM00 WHERE ZYID00 = 1 AND XMLB00 = '0' AND CLBZ00 = '1' "
                                   "AND SFXMID = 2001 AND CS0000 = 2 AND SFJE00 = 30 AND LRRXM0 = '王护士' "
                                   "AND GJBM00 = '110000001' AND LRRQ00 IS NOT NULL")),
              1);
    EXPECT_EQ(s.Items()->rowCount(), 1);
    // The save must end its own transaction, whether it fails or succeeds.
    EXPECT_FALSE(module.DBHis().inTransaction());
}

// Letters typed into 数量 are refused as what they are, not as a count of
// 0; a count of 0 or less keeps its own refusal; a number saves.
TEST_P(ChargeScreens, LettersTypedIntoTheQuantityAreRefusedAsNoNumber)
{
    // The stored item has a quantity of 1. Every refused try must leave that 1 unchanged in the
    // table.
    addItem(conn(), kPlain, kNursing, QStringLiteral("0"), ymd(today));
    conn().commit();
    TfrmBQ_Jzxmwh &s = openItems();
    ASSERT_EQ(s.Items()->rowCount(), 1);
    TWardGrid *grid = s.DBGridEhSfxm;
    const int quantity = s.Items()->columnOfField(QStringLiteral("CS0000"));
    const int amount = s.Items()->columnOfField(QStringLiteral("SFJE00"));
    const auto stored = [this] {
        return selectValue(conn(), QStringLiteral("SELECT CS0000 FROM BQ_JZXM00")).toDouble();
    };

    // A refusal naming the typed text comes for text that is not a number ("abc", "nan", trailing
    // letters in "2x"). Numbers of 0 or below get the quantity refusal instead, and 3 saves.
    const struct Case {
        const char *typed;
        QString refusal; // empty: saved
    } cases[] = {
        {"abc", QStringLiteral("“abc”不是有效的数字！")},
        {"nan", QStringLiteral("“nan”不是有效的数字！")},
        {"2x", QStringLiteral("“2x”不是有效的数字！")},
        {"0", QStringLiteral("收费次数不允许为小或等于0！")},
        {"-2", QStringLiteral("收费次数不允许为小或等于0！")},
        {"3", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each try starts again from the item as stored.
        s.TBtnCancel->click();
        s.TBtnEdit->click();
        ASSERT_EQ(s.EditState(), QStringLiteral("EDIT"));
        // Clears the earlier tries' messages so that texts() holds only this one's.
        recorder->boxes.clear();
        // The text typed, as the cell's text editor hands it to the grid,
        // while the amount's cell is current (the refusal moves to 数量).
        grid->setFocus();
        // The amount cell is made current so the test can see the refusal move the cursor to the
        // quantity.
        grid->setCurrentIndex(grid->model()->index(0, amount));
        // The model accepts the raw text without complaint. The check happens only at save.
        ASSERT_TRUE(grid->model()->setData(grid->model()->index(0, quantity), QLatin1String(c.typed)));
        s.TBtnSave->click();
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
            EXPECT_EQ(s.EditState(), QStringLiteral("SAVE"));
            EXPECT_EQ(stored(), 3.0);
        } else {
            EXPECT_EQ(texts(), QStringList{c.refusal});
            // The refusal puts the cursor on the quantity, away from the amount cell that was
            // current.
            EXPECT_EQ(grid->currentIndex().column(), quantity);
            EXPECT_EQ(s.EditState(), QStringLiteral("EDIT"));
            // Refused tries wrote nothing: the stored quantity is still the seeded 1.
            EXPECT_EQ(stored(), 1.0);
        }
    }
    // Refusals and the final save alike leave no transaction open.
    EXPECT_FALSE(module.DBHis().inTransaction());
}

// In the charge-item grid a code typed in capitals starts the item look-up
// as one in small letters does.
TEST_P(ChargeScreens, AnItemCodeTypedInCapitalsOpensTheLookUp)
{
    // Key events only reach a widget in the active window, so the main window is raised and
    // awaited before typing.
    TfrmBQ_Jzxmwh &s = openItems();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    s.TBtnAdd->click();
    ASSERT_EQ(s.EditState(), QStringLiteral("ADD"));
    // The item's cell, clicked.
    TWardGrid *grid = s.DBGridEhSfxm;
    const QRect item = grid->visualRect(grid->model()->index(0, s.Items()->columnOfField(QStringLiteral("XMMC00"))));
    // A real mouse click on the item cell, followed by a settle, so that focus and the current
    // cell arrive the way they do for a user.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, item.center());
    testsupport::settle();
    ASSERT_EQ(grid->currentIndex().column(), s.Items()->columnOfField(QStringLiteral("XMMC00")));
    // The typed keys must reach the grid itself, not some other widget.
    ASSERT_EQ(testsupport::keyboardTarget(), grid);
    testsupport::typeText(QStringLiteral("YJHLF"));
    TfrmdisplayinputBDE *popup = s.InpEdtSfxm->popup();
    ASSERT_TRUE(testsupport::waitUntil([popup] { return popup->isVisible(); }));
    // The comparison ignores case. It only proves that the typed letters arrived in the look-up's
    // input.
    EXPECT_EQ(popup->EditInput->text().toLower(), QStringLiteral("yjhlf"));
    QStringList names;
    for (int r = 0; r < popup->rows()->rowCount(); ++r)
        names << popup->rows()->text(r, 0).trimmed();
    // The nursing item must be among the look-up's rows. Capitals found it just as small letters
    // would.
    EXPECT_TRUE(names.contains(QStringLiteral("一级护理费"))) << names.join(',').toStdString();
}

// The item picker left by a key other than Enter (Tab here) drops what it
// found and stays on the item's cell, not on the quantity.
TEST_P(ChargeScreens, AKeyOtherThanEnterLeavesTheItemPickerWithoutItsChoice)
{
    TfrmBQ_Jzxmwh &s = openItems();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    s.TBtnAdd->click();
    ASSERT_EQ(s.Items()->rowCount(), 1);
    // Reads the nursing item's initials from the view, so the picker gets text that really matches
    // an item.
    const QString initials =
        selectValue(conn(), QStringLiteral("SELECT PYSM00 FROM VW_BQ_YBSFXM WHERE SFXMID = :i"), {{QStringLiteral("i"), kNursing}})
            .toString()
            .trimmed();
    ASSERT_FALSE(initials.isEmpty());
    const int nameColumn = s.Items()->columnOfField(QStringLiteral("XMMC00"));
    // A letter key on the item cell opens the inline picker and gives it focus. The picker's text
    // is then replaced with the initials.
    const auto openPicker = [&] {
        s.DBGridEhSfxm->setFocus();
        s.DBGridEhSfxm->setCurrentIndex(s.DBGridEhSfxm->model()->index(0, nameColumn));
        QTest::keyClick(s.DBGridEhSfxm, Qt::Key_Y);
        ASSERT_TRUE(s.InpEdtSfxm->isVisible());
        ASSERT_TRUE(s.InpEdtSfxm->hasFocus());
        s.InpEdtSfxm->setText(initials.toLower());
    };
    openPicker();
    // Tab leaves the picker without the choice that Enter would take.
    QTest::keyClick(s.InpEdtSfxm, Qt::Key_Tab);
    EXPECT_FALSE(s.InpEdtSfxm->isVisible());
    // The item name stays empty and the cursor stays on the name column, so the row gets no item.
    EXPECT_TRUE(s.Items()->text(0, QStringLiteral("XMMC00")).trimmed().isEmpty());
    EXPECT_EQ(s.DBGridEhSfxm->currentIndex().column(), nameColumn);
}

// A separate committed update marks the item as posted while it is being edited. The save is then
// refused with one dialog and the screen stays in EDIT. The stored quantity keeps its 1, and
// Cancel reloads that 1 into the row.
TEST_P(ChargeScreens, EditOnlyChangesItemsNotPostedMeanwhile)
{
    const qint64 id = addItem(conn(), kPlain, kNursing, QStringLiteral("0"), ymd(today));
    TfrmBQ_Jzxmwh &s = openItems();
    s.TBtnEdit->click();
    EXPECT_EQ(s.EditState(), QStringLiteral("EDIT"));
    s.Items()->setValue(0, QStringLiteral("CS0000"), 3);
    // Another workstation posts the item before the save.
    db::execSql(conn(), QStringLiteral("UPDATE BQ_JZXM00 SET GZRQ00 = :d WHERE ID0000 = :i"),
                {{QStringLiteral("d"), ymd(today)}, {QStringLiteral("i"), id}});
    conn().commit();
    s.TBtnSave->click();
    EXPECT_EQ(s.EditState(), QStringLiteral("EDIT"));
    ASSERT_EQ(recorder->dialogs.size(), 1u);
    // count() reads the single stored quantity here, not a number of rows.
    EXPECT_EQ(count(QStringLiteral("SELECT CS0000 FROM BQ_JZXM00")), 1);
    s.TBtnCancel->click();
    // Cancel after a refused save lands in CANCEL and shows the stored values again.
    EXPECT_EQ(s.EditState(), QStringLiteral("CANCEL"));
    EXPECT_EQ(s.Items()->value(0, QStringLiteral("CS0000")).toInt(), 1);
}

TEST_P(ChargeScreens, DeleteWhileBrowsingAsksAndCommits)
{
    addItem(conn(), kPlain, kNursing, QStringLiteral("0"), ymd(today));
    addItem(conn(), kPlain, kOxygen, QStringLiteral("0"), ymd(today));
    TfrmBQ_Jzxmwh &s = openItems();
    s.DBGridEhSfxm->selectRow(0);
    // The answer is queued before the click, because the confirmation box is raised during the
    // click itself.
    recorder->answer(QMessageBox::Yes);
    s.TBtnDelete->click();
    ASSERT_FALSE(recorder->boxes.empty());
    EXPECT_EQ(recorder->boxes[0].text, QStringLiteral("您确定要删除常规收费项目？"));
    EXPECT_EQ(recorder->boxes[0].caption, QStringLiteral("删除确认"));
    // One of the two items is gone and the grid shows only the other.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_JZXM00")), 1);
    EXPECT_EQ(s.Items()->rowCount(), 1);

    // Posted by another workstation meanwhile: not deleted, and said so.
    db::execSql(conn(), QStringLiteral("UPDATE BQ_JZXM00 SET GZRQ00 = :d"), {{QStringLiteral("d"), ymd(today)}});
    conn().commit();
    s.DBGridEhSfxm->selectRow(0);
    recorder->answer(QMessageBox::Yes);
    s.TBtnDelete->click();
    ASSERT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_EQ(recorder->dialogs[0].caption, QStringLiteral("项目删除失败!"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_JZXM00")), 1);
}

// Both items are in execution. One was posted through today and one only through yesterday. With
// nothing marked, Stop only reports. With both marked it asks once for all items, then again only
// for the item not posted to today. Answering No there keeps that item running, while the other is
// stopped with today's date and the nurse's name.
TEST_P(ChargeScreens, StoppingAsksOnceMoreForAnItemNotPostedToToday)
{
    const QString t = ymd(today), y = ymd(today.addDays(-1));
    const qint64 postedToday = addItem(conn(), kPlain, kNursing, QStringLiteral("0"), y, t);
    const qint64 postedYesterday = addItem(conn(), kPlain, kOxygen, QStringLiteral("0"), y, y);
    TfrmBQ_Jzxmwh &s = openItems();
    s.RBtnExecute->setChecked(true);
    ASSERT_EQ(s.Items()->rowCount(), 2);

    s.TBtnStop->click(); // nothing marked
    EXPECT_EQ(texts(), QStringList{QStringLiteral("没有要操作的记账项目！")});
    recorder->boxes.clear();

    s.DBGridEhSfxm->selectAll();
    // Answers are consumed in the order the questions come: first the general question, then the
    // per-item one.
    recorder->answer(QMessageBox::Yes); // the general question
    recorder->answer(QMessageBox::No);  // keep the oxygen, which is not posted to today
    s.TBtnStop->click();
    const QStringList asked = texts();
    // Exactly two questions. The item posted to today gets no second question.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], QStringLiteral("您确定要停止收费项目吗?"));
    EXPECT_EQ(asked[1], QStringLiteral("长期记账项目\"吸氧费\"还未过账,您确定要停止该项目吗?"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_JZXM00 WHERE TZRQ00 = '%1' AND TZRXM0 = '王护士' "
                                   "AND ID0000 = %2")
                        .arg(t)
                        .arg(postedToday)),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_JZXM00 WHERE TZRQ00 IS NULL AND ID0000 = %1").arg(postedYesterday)), 1);
    // Only the kept item remains in the execution view.
    EXPECT_EQ(s.Items()->rowCount(), 1);
}

// Gives one surcharge a code that begins the listed main item's code. The main item is the oxygen,
// whose code is set to '110000001' both in the item table and in its stored charge row. Each case
// sets the two parameters, opens a fresh screen, and runs the picker's own filter and binds
// against the view. Three main items pass in every case; what else passes depends on the
// parameters.
TEST_P(ChargeScreens, PickerFilterFollowsTheLinkingParameters)
{
    // Main item on the list: a surcharge fits a main code that begins with
    // its code; a material fits when its six-character class is listed.
    const struct Case {
        char linking;
        const char *pick;
        int mainItems, surcharge, tube, otherMaterial;
    } cases[] = {
        {'N', "N", 3, 1, 1, 1}, // everything
        {'Y', "N", 3, 0, 0, 0}, // main items only
        {'Y', "Y", 3, 1, 1, 0}, // and what fits the listed main item
    };
    addItem(conn(), kPlain, kOxygen, QStringLiteral("0"), ymd(today));
    db::execSql(conn(), QStringLiteral("UPDATE BM_YYSFXM SET GJBM00 = '1100000' WHERE SFXMID = 2101"));
    db::execSql(conn(), QStringLiteral("UPDATE BQ_JZXM00 SET GJBM00 = '110000001'"));
    db::execSql(conn(), QStringLiteral("UPDATE BM_YYSFXM SET GJBM00 = '110000001' WHERE SFXMID = 2011"));
    conn().commit();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(1, c.linking) + c.pick);
        // These are globals read when a screen opens, which is why each case opens a new screen.
        ParamBQ_CGJZSFXZJSXM = QLatin1Char(c.linking);
        ParamBQ_CGXMWH_LRCLXSFJ = QLatin1String(c.pick);
        TfrmBQ_Jzxmwh &s = openItems();
        s.TBtnEdit->click();
        // An empty look-up text, so only the filter decides what is offered.
        s.ShowItemPicker(QString());
        const TQueryOption &o = s.InpEdtSfxm->QueryOption();
        db::Query q(conn(), QStringLiteral("SELECT SFXMID, JSXM00 FROM VW_BQ_YBSFXM WHERE ") + o.FilterStr);
        for (auto it = o.FilterParams.cbegin(); it != o.FilterParams.cend(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        int mains = 0, surcharge = 0, tube = 0, other = 0;
        while (q.next()) {
            const int id = q.value(0).toInt();
            mains += q.value(1).toString() == QLatin1String("0");
            surcharge += id == kSurcharge;
            tube += id == kTube;
            other += id == kOtherMaterial;
        }
        EXPECT_EQ(mains, c.mainItems);
        EXPECT_EQ(surcharge, c.surcharge);
        EXPECT_EQ(tube, c.tube);
        EXPECT_EQ(other, c.otherMaterial);
        // The panel shows exactly when the linking parameter is not 'N'.
        EXPECT_EQ(s.Panel4->isVisible(), c.linking != 'N');
        s.TBtnCancel->click();
        // Closing the screen and flushing deferred deletes lets the next openItems build a new
        // screen, one that reads the new parameters.
        s.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// Adding the first item of a stay: the stay's chosen main items decide the
// surcharges the picker offers, the new empty row counting as no item.
TEST_P(ChargeScreens, ThePickerOfANewRowOffersWhatFitsTheStaysChosenMainItems)
{
    // The surcharge and main-item codes are as in the test above. The stay lists the oxygen as a
    // chosen main item, yet has no stored charge items at all.
    db::execSql(conn(), QStringLiteral("UPDATE BM_YYSFXM SET GJBM00 = '1100000' WHERE SFXMID = 2101"));
    db::execSql(conn(), QStringLiteral("UPDATE BM_YYSFXM SET GJBM00 = '110000001' WHERE SFXMID = 2011"));
    db::execSql(conn(), QStringLiteral("INSERT INTO BQ_YXJSXM (ZYID00, SFXMID) VALUES (:z, 2011)"),
                {{QStringLiteral("z"), kPlain}});
    conn().commit();
    ParamBQ_CGXMWH_LRCLXSFJ = QStringLiteral("Y");
    TfrmBQ_Jzxmwh &s = openItems();
    // The new row is empty and must count as no item, so the stay's chosen main item alone decides
    // the filter.
    s.TBtnAdd->click();
    s.ShowItemPicker(QString());
    const TQueryOption &o = s.InpEdtSfxm->QueryOption();
    db::Query q(conn(), QStringLiteral("SELECT SFXMID FROM VW_BQ_YBSFXM WHERE ") + o.FilterStr);
    for (auto it = o.FilterParams.cbegin(); it != o.FilterParams.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    QList<int> offered;
    while (q.next())
        offered << q.value(0).toInt();
    EXPECT_TRUE(offered.contains(kSurcharge));
    // The other material's class is not listed for this stay, so it stays out.
    EXPECT_FALSE(offered.contains(kOtherMaterial));
}

// The posting screen shows twelve visible columns in this order. The class field's stored "0" and
// "1" appear as their words. Help opens a window titled with the screen's topic and raises no "not
// provided" message. Enter on the date picker moves focus to the bed box, not into the grid.
TEST_P(ChargeScreens, ThePostingGridShowsThePartsColumnsAndEnterMovesToTheNextControl)
{
    addItem(conn(), kPlain, kNursing, QStringLiteral("0"), ymd(today));
    addItem(conn(), kPlain, kOxygen, QStringLiteral("1"), ymd(today));
    auto &s = open<TfrmBQ_Jzfygz>("frmBQ_JZFYGZ");
    ASSERT_EQ(s.ItemModel()->rowCount(), 2);
    QStringList titles, terms;
    for (int c = 0; c < s.DBGridEhJzxm->model()->columnCount(); ++c)
        if (!s.DBGridEhJzxm->isColumnHidden(c))
            titles << s.DBGridEhJzxm->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"长零", "收费项目名称", "数量", "单位", "开始日期", "过账日期", "金额", "现金支付",
                                   "其他支付", "记账金额", "备注", "录入人"}));
    // The class column is found by field name and read through the grid's model, so the check
    // covers the displayed text, not the stored code.
    const int term = s.ItemModel()->fieldIndex(QStringLiteral("CLBZ00"));
    for (int r = 0; r < s.DBGridEhJzxm->model()->rowCount(); ++r)
        terms << s.DBGridEhJzxm->model()->index(r, term).data().toString();
    EXPECT_EQ(terms, (QStringList{"长期", "零星"}));

    // 帮助 opens the screen's topic.
    s.TBtnHelp->click();
    ASSERT_NE(helpWindow(), nullptr);
    EXPECT_TRUE(helpWindow()->isVisible());
    EXPECT_EQ(helpWindow()->windowTitle(), QStringLiteral("帮助 - 病人常规项目过账"));
    CloseHtmlHelp();
    // Only messages containing the "not provided" phrase are looked for; other messages do not
    // matter here.
    EXPECT_TRUE(texts().filter(QStringLiteral("尚未提供")).isEmpty());

    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    s.DTPckJzrq->setFocus();
    // Focus changes are applied only by the event loop, hence processEvents before checking.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), s.DTPckJzrq);
    QTest::keyClick(s.DTPckJzrq, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), s.Edtch);
}

// A posted sporadic item is charged once and then shown as posted (执行),
// not as stopped.
TEST_P(ChargeScreens, APostedSporadicItemIsShownAsPostedAndNotPostedAgain)
{
    // The sporadic oxygen item is posted once. Moving the cut-off date to tomorrow lists nothing
    // more for it. The charge table holds one row for it, and its stop date stays empty. The item
    // screen's execution view still lists it, so posting does not stop it.
    const qint64 once = addItem(conn(), kPlain, kOxygen, QStringLiteral("1"), ymd(today));
    auto &p = open<TfrmBQ_Jzfygz>("frmBQ_JZFYGZ");
    recorder->answer(QMessageBox::Yes);
    p.TBtnCharge->click();
    EXPECT_EQ(texts().last(), QStringLiteral("过账成功！"));
    p.DTPckJzrq->setDate(today.addDays(1));
    EXPECT_EQ(p.ItemModel()->rowCount(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00 WHERE XMBH00 = 2011")), 1);
    // Posting a sporadic item must not fill in its stop date.
    EXPECT_TRUE(selectValue(conn(), QStringLiteral("SELECT TZRQ00 FROM BQ_JZXM00 WHERE ID0000 = :i"),
                            {{QStringLiteral("i"), once}})
                    .isNull());
    TfrmBQ_Jzxmwh &s = openItems();
    s.RBtnExecute->click();
    QApplication::processEvents();
    ASSERT_EQ(s.DBGridEhSfxm->model()->rowCount(), 1);
}

TEST_P(ChargeScreens, PostingOnePatientChosenItemsAndTheWard)
{
    // The first patient's nursing item started yesterday and the oxygen today. The insured
    // patient's item started five days ago and cannot be paid.
    addItem(conn(), kPlain, kNursing, QStringLiteral("0"), ymd(today.addDays(-1)));
    addItem(conn(), kPlain, kOxygen, QStringLiteral("0"), ymd(today));
    addItem(conn(), kInsured, kNursing, QStringLiteral("0"), ymd(today.addDays(-5))); // cannot pay
    auto &s = open<TfrmBQ_Jzfygz>("frmBQ_JZFYGZ");
    EXPECT_EQ(s.windowTitle(), QStringLiteral("常规收费项目过账"));
    ASSERT_EQ(s.Patients()->count(), 2);
    EXPECT_EQ(s.LblZybrFooter->text(), QStringLiteral("共有病人：2"));
    EXPECT_EQ(s.ItemModel()->rowCount(), 2);
    // The single-patient mode is the default one.
    EXPECT_TRUE(s.RBtnBr->isChecked());

    // Chosen items with none chosen: said, nothing posted.
    s.RBtnXz->setChecked(true);
    // With the chosen-items mode and an empty selection, posting only reports and writes no
    // charge.
    s.DBGridEhJzxm->clearSelection();
    recorder->answer(QMessageBox::Yes);
    s.TBtnCharge->click();
    EXPECT_EQ(texts().last(), QStringLiteral("请选中要过账的项目后再进行过账"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00")), 0);

    // The oxygen alone.
    s.DBGridEhJzxm->selectRow(1);
    recorder->answer(QMessageBox::Yes);
    s.TBtnCharge->click();
    EXPECT_EQ(texts().last(), QStringLiteral("过账成功！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00 WHERE XMBH00 = 2011")), 1);
    EXPECT_EQ(s.ItemModel()->rowCount(), 1);

    // The insured patient's account is short.
    // The navigator moves in the patient list while the bed box has the focus.
    s.RBtnBr->setChecked(true);
    s.Edtch->setFocus();
    // The navigator still moves through the patient list while the bed box holds focus. The item
    // list then follows the second patient.
    ASSERT_TRUE(s.DBN1->moveBy(TGridNavigator::Move::Next));
    EXPECT_EQ(s.EdtZyh->text(), QStringLiteral("Z002"));
    EXPECT_EQ(s.ItemModel()->rowCount(), 1);
    recorder->answer(QMessageBox::Yes);
    s.TBtnCharge->click();
    // A short balance is reported and nothing is posted for this patient.
    EXPECT_EQ(texts().last(), QStringLiteral("过账未成功，病人的帐户预扣余额不足"));

    // The ward: the first patient is posted, the second still due.
    s.RBtnBq->setChecked(true);
    recorder->answer(QMessageBox::Yes);
    s.TBtnCharge->click();
    // Ward posting reports that not every patient was posted. Only the insured patient remains
    // listed.
    EXPECT_EQ(texts().last(), QStringLiteral("病人未全部过账！"));
    EXPECT_EQ(s.Patients()->count(), 1);
    // Three rows: the one oxygen row from before plus two for the nursing item started yesterday.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00 WHERE ZYID00 = 1")), 3);
    EXPECT_FALSE(module.DBHis().inTransaction());

    // No at the question: nothing.
    recorder->answer(QMessageBox::No);
    const size_t before = recorder->boxes.size();
    s.TBtnCharge->click();
    EXPECT_EQ(recorder->boxes.size(), before + 1);
}

// The bed screen hides the chosen-items mode. On an empty list, Charge raises no box at all. After
// a refresh, ward posting charges only the bed item, not the nursing item. A cut-off of yesterday
// lists no one, since both items start today.
TEST_P(ChargeScreens, TheBedScreenPostsBedItemsAndAnEmptyListAsksNothing)
{
    auto &s = open<TfrmBQ_Cwfygz>("frmBQ_CWFYGZ");
    EXPECT_FALSE(s.RBtnXz->isVisible());
    EXPECT_TRUE(s.Patients()->isEmpty());
    s.TBtnCharge->click();
    EXPECT_TRUE(recorder->boxes.empty());

    addItem(conn(), kPlain, kBed, QStringLiteral("0"), ymd(today), {}, {}, 1, QStringLiteral("1"));
    addItem(conn(), kPlain, kNursing, QStringLiteral("0"), ymd(today));
    // The screen lists patients only on refresh, so the items added after it opened need this
    // step.
    s.TBtnRefresh->click();
    ASSERT_EQ(s.Patients()->count(), 1);
    s.RBtnBq->setChecked(true);
    recorder->answer(QMessageBox::Yes);
    s.TBtnCharge->click();
    EXPECT_EQ(texts().last(), QStringLiteral("过账成功！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00 WHERE XMBH00 = 2017")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00 WHERE XMBH00 = 2001")), 0);

    // A cut-off in the past lists nothing.
    s.DTPckJzrq->setDate(today.addDays(-1));
    EXPECT_TRUE(s.Patients()->isEmpty());
}

TEST_P(ChargeScreens, ACommandWithoutItsRightIsRefusedBeforeAnythingHappens)
{
    // An item of kind "2", so the screen opened below has something to post.
    addItem(conn(), kPlain, kNursing, QStringLiteral("0"), ymd(today), {}, {}, 1, QStringLiteral("2"));
    // Opened as the shared posting screen type. None of the three rights granted in SetUp covers
    // this screen's command.
    auto &s = open<ChargePostingScreen>("frmBQ_DBFYGZ"); // the nurse lacks its right
    // The patient list still loads. The guard stops only the command.
    ASSERT_EQ(s.Patients()->count(), 1);
    s.TBtnCharge->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("您没有使用该功能的权限！")});
    // The refusal comes before any posting, so no charge row exists.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00")), 0);
}

// gtest runs none of the TEST_P cases above until the suite is instantiated. This macro is the one
// given the suite's name.
WARD_DB_TEST_SUITE(ChargeScreens);

// Exercises the filter builder without a database. With 'Y' and "Y", the condition admits items
// with JSXM00 = '1' and binds the main code and the material list. With 'N' there is no condition.
// With a linking value of 'Z' and "N", it keeps main items only.
TEST(ChargeItemPicker, SurchargeAndMaterialFitRules)
{
    const ItemPickerFilter f = BuildItemPickerFilter(QLatin1Char('Y'), QStringLiteral("Y"), {QStringLiteral("AB1201")},
                                                     {QStringLiteral("CD0101,CD0102")}, {}, {});
    EXPECT_TRUE(f.condition.contains(QStringLiteral("JSXM00 = '1'")));
    EXPECT_EQ(f.binds.value(QStringLiteral("PCODE0")).toString(), QStringLiteral("AB1201"));
    EXPECT_EQ(f.binds.value(QStringLiteral("PMATERIALS")).toString(), QStringLiteral("CD0101,CD0102"));
    // Any pick value gives no condition when linking is 'N'.
    EXPECT_TRUE(BuildItemPickerFilter(QLatin1Char('N'), QStringLiteral("Y"), {}, {}, {}, {}).condition.isEmpty());
    EXPECT_EQ(BuildItemPickerFilter(QLatin1Char('Z'), QStringLiteral("N"), {}, {}, {}, {}).condition,
              QStringLiteral("JSXM00 = '0'"));
}

} // namespace

} // namespace charge_screens_tests
