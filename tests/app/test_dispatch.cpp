/*
 * Checks how the main shell turns menu, key and tool-bar commands into screens. Each action either
 * opens its registered screen as a child window, shows a dialog, or gives a message. Running a
 * command again brings back the window it already opened, an unknown or failing screen leaves the
 * frame as it was, and rights decide which commands are visible and enabled. The Dispatch fixture
 * registers test screen classes under the shell's class names. Each test then shows the main
 * window for one employee, triggers actions, and inspects the child windows and the recorder's
 * boxes and dialogs.
 */
#include "ShellFixture.h"

#include "app/MenuRights.h"
#include "database/DbError.h"

#include <QDialog>
#include <QFile>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace ward;
using namespace shelltest;

namespace {

// The shell appends this text to the form name when it finds no class for it, so expected messages
// are built as the name plus this text, and a failing registered screen's message must not contain
// it.
const QString kNotRegistered = QStringLiteral("没有注册,请在TfrmMain.FormShow中注册! ");

class FailingScreen : public TfrmOperateModel {
public:
    // Fails while it is being constructed, before the shell has a widget to show.
    FailingScreen() { throw db::DbError(QStringLiteral("ORA-20001: 病区参数不全")); }
};

class FailingShowScreen : public TfrmOperateModel {
public:
    void FormShow() override
    {
        // The base FormShow runs first so the screen is created and shown as in normal use, and
        // only then fails; the test checks that no sub-window remains afterwards.
        TfrmOperateModel::FormShow();
        throw db::DbError(QStringLiteral("ORA-00942: 表或视图不存在 (VW_BQ_TEST)"));
    }
};

class Dispatch : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        // Classes are registered as "Tfrm..." names, while actions and OpenChildForm use "frm..."
        // form names in other letter cases. Both Brzk and Pscl register SmallDialog, so both
        // appear in the recorder as frmSmallDialog.
        seedModules();
        registerTestScreen<CountingScreen>(QStringLiteral("TfrmBQ_Szbr"));
        registerTestScreen<CountingScreen>(QStringLiteral("TfrmBQ_YZLL"));
        registerTestScreen<QueryScreen>(QStringLiteral("TfrmBQ_Cwcx"));
        registerTestScreen<CountingScreen>(QStringLiteral("TfrmYF_YPCK"));
        registerTestScreen<SmallDialog>(QStringLiteral("TfrmBQ_Brzk"));
        registerTestScreen<SmallDialog>(QStringLiteral("TfrmBQ_Pscl"));
    }
};

TEST_P(Dispatch, EachActionOpensItsScreenOrSaysWhatIsMissing)
{
    showMain(QStringLiteral("0"));
    // Employee 0 holds every module: the order screen opened at start.
    ASSERT_EQ(childWindows().size(), 1);
    EXPECT_EQ(childWindows().at(0)->objectName(), QStringLiteral("frmBQ_YZLL"));

    const struct Case {
        const char *action;
        const char *window;  // the child window now active, or ""
        const char *dialog;  // the dialog shown, or ""
        const char *message; // the message shown, or ""
    } cases[] = {
        {"BQ_L_SZBR", "frmBQ_Szbr", "", ""},
        {"BQ_Q_CWCX", "frmBQ_Cwcx", "", ""},
        {"BQ_P_LYSQEX", "frmYF_YPCK", "", ""},
        {"BQ_L_BRZK", "", "frmSmallDialog", ""},
        {"BQ_Z_PSYZCL", "", "frmSmallDialog", ""},
        {"BQ_J_JZXMWH", "", "", "该功能尚未提供。"},
        {"BQ_S_PCZDWH", "", "", "该功能尚未提供。"},
        {"BQ_S_XGKL", "", "frmChangePasswd", ""},
        {"BQ_I_XMAP", "", "", "frmYJ_XMAP没有注册,请在TfrmMain.FormShow中注册! "},
        {"BQ_P_CFFY", "", "", "frmYJ_CFFY没有注册,请在TfrmMain.FormShow中注册! "},
        {"BQ_Z_YZZSG", "", "", ""},
        {"BQ_Z_YZGL", "", "", ""},
        {"BQ_W_CD", "", "", ""},
    };
    // Boxes and dialogs are cleared for each case so they belong to this action only, and before
    // lets a case that expects no window check that the count did not change.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        recorder->boxes.clear();
        recorder->dialogs.clear();
        const int before = childWindows().size();
        QAction *a = action(QLatin1String(c.action));
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
        // Lets any queued work from the trigger run before the checks.
        QApplication::processEvents();
        // Tests the first character, so an empty window field means no new child window is
        // expected.
        if (*c.window) {
            ASSERT_NE(main->MDIClient->activeSubWindow(), nullptr);
            EXPECT_EQ(main->MDIClient->activeSubWindow()->widget()->objectName(), QLatin1String(c.window));
            EXPECT_EQ(childWindows().size(), before + 1);
        } else {
            EXPECT_EQ(childWindows().size(), before);
        }
        QStringList shown;
        for (const auto &d : recorder->dialogs)
            shown << d.objectName;
        // The same first-character test turns an empty dialog or message field into an expected
        // empty list.
        EXPECT_EQ(shown, *c.dialog ? QStringList{QLatin1String(c.dialog)} : QStringList());
        EXPECT_EQ(messages(), *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
    }
}

// The patient browser has a second place in the query menu, and the items
// posted without cover are set under the system menu; each item shows and
// runs exactly when its right is held, and opens its screen.
TEST_P(Dispatch, BrowserSecondPlaceAndArrearsItemsAreOnTheMenus)
{
    // Registered inside this test only, so the other tests keep their own registrations.
    registerTestScreen<CountingScreen>(QStringLiteral("TfrmBQ_Brll"));
    registerTestScreen<SmallDialog>(QStringLiteral("TfrmBQ_Yxqfsfxmsz"));
    userWithRights(91, QStringLiteral("91"), {QStringLiteral("BQ_L_BRLL"), QStringLiteral("BQ_S_YXQFXMSZ")});
    // User 92 holds only the bed query, so after the switch neither item below may show or run.
    userWithRights(92, QStringLiteral("92"), {QStringLiteral("BQ_Q_CWCX")});
    showMain(QStringLiteral("91"));
    // Searches one top menu by action object name, so the browser's second place is found under
    // the query menu as BQ_Q_BRLL, separate from BQ_L_BRLL.
    const auto item = [this](const QString &menu, const QString &name) -> QAction * {
        for (QAction *a : main->TopMenu(menu)->actions())
            if (a->objectName() == name)
                return a;
        return nullptr;
    };
    QAction *browser = item(QStringLiteral("查询(&M)"), QStringLiteral("BQ_Q_BRLL"));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->text(), QStringLiteral("病人浏览"));
    EXPECT_TRUE(browser->isVisible());
    EXPECT_TRUE(main->TopMenu(QStringLiteral("查询(&M)"))->menuAction()->isVisible());
    browser->trigger();
    QApplication::processEvents();
    ASSERT_EQ(childWindows().size(), 1);
    EXPECT_EQ(childWindows().at(0)->objectName(), QStringLiteral("frmBQ_Brll"));
    // The first place opens the same window.
    action(QStringLiteral("BQ_L_BRLL"))->trigger();
    // Both places open the same window, so the count stays at one.
    EXPECT_EQ(childWindows().size(), 1);

    QAction *arrears = item(QStringLiteral("系统维护(&W)"), QStringLiteral("BQ_S_YXQFXMSZ"));
    ASSERT_NE(arrears, nullptr);
    EXPECT_EQ(arrears->text(), QStringLiteral("允许欠费的收费项目设置"));
    EXPECT_TRUE(arrears->isVisible());
    arrears->trigger();
    QApplication::processEvents();
    ASSERT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_EQ(recorder->dialogs.at(0).objectName, QStringLiteral("frmSmallDialog"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();

    // A user without those rights sees neither item, and neither runs.
    CurrentUserId = QStringLiteral("92");
    // The switch reapplies rights to the existing actions without rebuilding the main window,
    // which is why the same QAction pointers are checked afterwards.
    main->AfterUserSwitch();
    QApplication::processEvents();
    recorder->dialogs.clear();
    for (QAction *a : {browser, arrears}) {
        SCOPED_TRACE(a->objectName().toStdString());
        EXPECT_FALSE(a->isVisible());
        EXPECT_FALSE(a->isEnabled());
        // A disabled QAction does not emit triggered, so these calls must open nothing.
        a->trigger();
        QApplication::processEvents();
    }
    EXPECT_TRUE(childWindows().isEmpty());
    EXPECT_TRUE(recorder->dialogs.empty());
}

TEST_P(Dispatch, RunningTwiceBringsTheFirstWindowForward)
{
    showMain(QStringLiteral("0"));
    action(QStringLiteral("BQ_L_SZBR"))->trigger();
    QWidget *first = main->MDIClient->activeSubWindow()->widget();
    // Another window is made active first, so the next trigger visibly has to bring the first one
    // forward.
    action(QStringLiteral("BQ_Q_CWCX"))->trigger();
    EXPECT_NE(main->MDIClient->activeSubWindow()->widget(), first);
    const int open = childWindows().size();

    action(QStringLiteral("BQ_L_SZBR"))->trigger();
    EXPECT_EQ(childWindows().size(), open);
    EXPECT_EQ(main->MDIClient->activeSubWindow()->widget(), first);
    // By name from another screen, any letter case: the same window.
    EXPECT_EQ(main->OpenChildForm(QStringLiteral("frmbq_szbr")), first);
    EXPECT_EQ(childWindows().size(), open);
    // The counter stays at one: the window is activated again, not shown a second time.
    EXPECT_EQ(static_cast<CountingScreen *>(first)->shows, 1);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_P(Dispatch, LowerCaseFormNameFindsTheRegisteredClass)
{
    showMain(QString()); // no rights: nothing opens at start
    EXPECT_TRUE(childWindows().isEmpty());
    // A lower-case form name still finds the class registered as TfrmBQ_Szbr.
    QWidget *w = main->OpenChildForm(QStringLiteral("frmbq_szbr"));
    ASSERT_NE(w, nullptr);
    EXPECT_NE(dynamic_cast<CountingScreen *>(w), nullptr);
    EXPECT_EQ(childWindows(), QList<QWidget *>{w});
}

TEST_P(Dispatch, UnknownOrFailingScreensGiveAMessageAndLeaveTheFrameAsItWas)
{
    // These classes take the place of any earlier registration under the same names, for this test
    // only.
    registerTestScreen<FailingScreen>(QStringLiteral("TfrmBQ_Brll"));
    registerTestScreen<FailingShowScreen>(QStringLiteral("TfrmBQ_Brcydj"));
    showMain(QString());

    // An unknown name returns nullptr and gives exactly one message: the name followed by the
    // registration text.
    EXPECT_EQ(main->OpenChildForm(QStringLiteral("frmNoSuchScreen")), nullptr);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("frmNoSuchScreen") + kNotRegistered});

    // A registered screen that fails reports its own error, not a missing registration.
    for (const char *name : {"frmBQ_BRLL", "frmBQ_BRCYDJ"}) {
        SCOPED_TRACE(name);
        recorder->boxes.clear();
        recorder->dialogs.clear();
        EXPECT_EQ(main->OpenChildForm(QLatin1String(name)), nullptr);
        QApplication::processEvents();
        const QStringList shown = messages();
        // Exactly one message, so a failure is not reported twice.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_FALSE(shown.at(0).contains(kNotRegistered));
        EXPECT_TRUE(shown.at(0).contains(QStringLiteral("ORA-"))) << shown.at(0).toStdString();
        EXPECT_TRUE(childWindows().isEmpty());
        // No empty MDI sub-window may stay behind after a failed construction or a failed
        // FormShow.
        EXPECT_TRUE(main->MDIClient->subWindowList().isEmpty());
    }
    EXPECT_TRUE(main->isVisible());
}

TEST_P(Dispatch, ADialogOpenedByNameIsShownWithoutWaitingANewOneEachTime)
{
    showMain(QString());
    // The Pscl name gives a dialog class, and each call returns a new top-level window.
    QWidget *first = main->OpenChildForm(QStringLiteral("frmBQ_PSCL"));
    QWidget *second = main->OpenChildForm(QStringLiteral("frmBQ_PSCL"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isWindow() && first->isVisible());
    // The dialogs stay out of the MDI area, and the recorder saw no dialog run modally.
    EXPECT_TRUE(childWindows().isEmpty());
    EXPECT_TRUE(recorder->dialogs.empty()); // not modal
    // Both are closed so they do not stay open into later tests.
    first->close();
    second->close();
}

TEST_P(Dispatch, DisabledCommandsCannotRunFromMenuKeyOrToolBar)
{
    // User 50 holds only the bed query, so the order command is disabled and hidden.
    userWithRights(50, QStringLiteral("50"), {QStringLiteral("BQ_Q_CWCX")});
    showMain(QStringLiteral("50"));
    QAction *orders = action(QStringLiteral("BQ_Z_YZWH"));
    ASSERT_FALSE(orders->isEnabled());
    EXPECT_FALSE(orders->isVisible());
    orders->trigger();
    // Even a direct ActionExecute call with the disabled action opens nothing and shows no
    // message, so the refusal is silent.
    main->ActionExecute(orders);
    main->activateWindow();
    QTest::keyClick(main.get(), Qt::Key_F3);
    QApplication::processEvents();
    EXPECT_TRUE(childWindows().isEmpty());
    EXPECT_TRUE(messages().isEmpty());
}

TEST_P(Dispatch, ShortcutOpensTheScreenWhileItsMenuIsHidden)
{
    // The order command without its menu heading: the menu is hidden, the
    // command reachable by F3 and by its tool button.
    userWithRights(51, QStringLiteral("51"), {QStringLiteral("BQ_Z_YZWH")});
    // Unregistering before showMain stops anything from opening at start; registering again
    // afterwards lets F3 open the screen.
    unregisterScreen(QStringLiteral("TfrmBQ_YZLL")); // nothing opens at start
    showMain(QStringLiteral("51"));
    registerTestScreen<CountingScreen>(QStringLiteral("TfrmBQ_YZLL"));
    EXPECT_FALSE(main->TopMenu(QStringLiteral("医嘱管理(&N)"))->menuAction()->isVisible());
    QAction *orders = action(QStringLiteral("BQ_Z_YZWH"));
    EXPECT_TRUE(orders->isEnabled());
    EXPECT_EQ(orders->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_TRUE(main->ToolBar1->actions().contains(orders));
    EXPECT_TRUE(orders->isVisible());

    // Window shortcuts fire only in the active window, so the key click would otherwise be
    // ignored.
    QApplication::setActiveWindow(main.get());
    QTest::keyClick(main.get(), Qt::Key_F3);
    QApplication::processEvents();
    ASSERT_EQ(childWindows().size(), 1);
    EXPECT_EQ(childWindows().at(0)->objectName(), QStringLiteral("frmBQ_YZLL"));
}

TEST_P(Dispatch, ActionListHasEveryCommandWithItsCaptionAndKey)
{
    showMain(QString());
    const QList<QAction *> &actions = main->ActionListMenu->actions();
    // The count and the first and last names fix the list's size and order; adding or removing a
    // command changes them.
    ASSERT_EQ(actions.size(), 119);
    EXPECT_EQ(actions.first()->objectName(), QStringLiteral("BQ_P_YPGL"));
    EXPECT_EQ(actions.last()->objectName(), QStringLiteral("actBQ_ZS_KSTJ"));
    const struct {
        const char *action, *caption, *keys;
    } cases[] = {
        {"BQ_Z_YZWH", "医嘱维护", "F3"},           {"BQ_Z_YZTQ", "医嘱提取", "F4"},
        {"BQ_Z_ZXYZ", "执行医嘱", "F5"},           {"BQ_L_SZBR", "收治病人", "F6"},
        {"BQ_L_BRCYDJ", "病人出院登记", "F7"},     {"BQ_J_JZXMWH", "病人常规项目维护", "Ctrl+F3"},
        {"BQ_J_JZFYGZ", "病人常规费用过账", "Ctrl+F4"}, {"BQ_J_CWXMWH", "病人床位项目维护", "Ctrl+F5"},
        {"BQ_J_CWFYGZ", "病人床位费用过账", "Ctrl+F6"}, {"BQ_J_YRQD", "一日清单", "Ctrl+F7"},
        {"BQ_J_TFSQ", "退费申请", "Ctrl+F8"},      {"BQ_P_LYSQEX", "领药申请（药房）", ""},
        {"BQ_L_YCYSSDJ", "预出院、手术登记", ""},  {"BQ_Q_TFTYCX", "退费/退药查询", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        QAction *a = action(QLatin1String(c.action));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromUtf8(c.caption));
        // An empty keys field gives an empty QKeySequence, meaning no shortcut.
        EXPECT_EQ(a->shortcut(), QKeySequence(QLatin1String(c.keys)));
    }
    // The tool bar's screen buttons carry the actions of their captions and
    // show the caption as their tip.
    QStringList buttons;
    // Separators are skipped, so the list compares only button captions, in tool-bar order.
    for (QAction *a : main->ToolBar1->actions())
        if (!a->isSeparator())
            buttons << a->text();
    EXPECT_EQ(buttons, QStringList({QStringLiteral("医嘱维护"), QStringLiteral("医嘱提取"), QStringLiteral("执行医嘱"),
                                    QStringLiteral("医嘱执行单打印"), QStringLiteral("医嘱处方退药"),
                                    QStringLiteral("零散处方维护"), QStringLiteral("病人疾病诊断"),
                                    QStringLiteral("病人体症信息"), QStringLiteral("帮助"), QStringLiteral("收治病人"),
                                    QStringLiteral("换床包床处理"), QStringLiteral("病人转区治疗"),
                                    QStringLiteral("病人出院登记"), QStringLiteral("病人常规费用过账"),
                                    QStringLiteral("病人床位项目维护"), QStringLiteral("病人床位费用过账"),
                                    QStringLiteral("病人代办项目维护"), QStringLiteral("修改口令"), QStringLiteral("锁定"),
                                    QStringLiteral("退出(&X)")}));
    // A tool button's tip is the caption of its action.
    EXPECT_EQ(action(QStringLiteral("BQ_L_SZBR"))->toolTip(), QStringLiteral("收治病人"));
}

TEST_P(Dispatch, LaboratoryViewerNeedsResultIniAndAnInstalledViewer)
{
    showMain(QStringLiteral("0"));
    QAction *lab = action(QStringLiteral("BQ_B_CKJYJG"));
    recorder->boxes.clear();
    lab->trigger();
    // With no Result.ini the command quietly does nothing.
    EXPECT_TRUE(messages().isEmpty()); // no Result.ini: nothing happens

    QFile ini(ws.filePath(QStringLiteral("Result.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // An empty Result.ini is enough to pass the first check; the command then stops at the viewer
    // check and shows the not-available text.
    ini.close();
    lab->trigger();
    EXPECT_EQ(messages(), QStringList{NotAvailableText()});
}

WARD_DB_TEST_SUITE(Dispatch);

} // namespace
