/*
 * Checks the main frame TfrmMain: its menus, tool bar and status panels, the server-adjusted
 * clock, closing with its question, the child windows and the module script. It also checks the
 * external display program that runs alongside the frame. The suite runs once per database
 * back-end. Each test sets the workstation folder to a temporary one and installs a dialog hook.
 * The hook records the caption and text of every message box and dialog in "seen". It answers each
 * question with the next entry of "answers", or No when that list is empty, so no modal window
 * ever waits for a user.
 */
#include "support/DataModuleTest.h"

#include "app/BaseForms.h"
#include "app/DialogHook.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/TfrmMain.h"
#include "app/TfrmMessage.h"
#include "app/Workstation.h"
#include "database/Query.h"
#include "platform/ExternalPrograms.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThread>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace ward;

namespace {

// A child screen that records its close and may refuse the frame's question.
class FakeScreen : public QWidget, public CloseQuery {
public:
    // A child window that adds its name to a caller-owned list when it gets a close event. When
    // told to refuse, it makes the frame's close query fail. The list must outlive the screen.
    FakeScreen(const QString &name, QStringList *closed, bool refuse = false)
        : m_closed(closed), m_refuse(refuse)
    {
        setObjectName(name);
        setWindowTitle(name);
    }
    bool FormCloseQuery() override { return !m_refuse; }

protected:
    void closeEvent(QCloseEvent *e) override
    {
        m_closed->append(objectName());
        QWidget::closeEvent(e);
    }

private:
    QStringList *m_closed;
    bool m_refuse;
};

// The fixture routes every dialog through the hook and gives the frame its own workstation folder.
class MainWindow : public testsupport::DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // A skipped back-end returns before the hook is installed. TearDown still clears it, which
        // must be harmless.
        if (IsSkipped())
            return;
        ASSERT_TRUE(ws.isValid());
        setWorkstationDir(ws.path());
        // The frame sets this offset when it is created, so each test starts it from zero.
        ServerTimeOffset = 0;
        setDialogHook([this](const DialogRequest &r) {
            // For a real dialog, the hook reads the text of a TfrmMessage memo and then rejects
            // the dialog, so it closes at once and nothing stays open.
            if (r.dialog) {
                QString text;
                if (auto *m = qobject_cast<TfrmMessage *>(r.dialog))
                    text = m->MemoMsg->toPlainText();
                seen.append({r.caption, text});
                r.dialog->reject();
                return int(QDialog::Rejected);
            }
            seen.append({r.caption, r.text});
            if (r.kind == DialogRequest::Question)
                return int(answers.isEmpty() ? QMessageBox::No : answers.takeFirst());
            return int(QMessageBox::Ok);
        });
    }
    void TearDown() override
    {
        // The hook is removed first, so nothing in the base TearDown can reach a lambda that uses
        // this fixture.
        clearDialogHook();
        setWorkstationDir(QString());
        DataModuleTest::TearDown();
    }

    // Matches on the text only. The caption is not compared.
    bool asked(const QString &text) const
    {
        for (const auto &s : seen)
            if (s.second == text)
                return true;
        return false;
    }

    QTemporaryDir ws;
    QList<QPair<QString, QString>> seen;           // caption, text
    QList<QMessageBox::StandardButton> answers;    // answers to questions, in turn
};

TEST_P(MainWindow, FrameHasTheMenusToolBarAndStatusBarPanels)
{
    TfrmMain m;
    EXPECT_EQ(m.objectName(), QStringLiteral("frmMain"));
    EXPECT_EQ(m.windowTitle(), QStringLiteral("病区护理系统"));
    EXPECT_EQ(m.menuBar()->objectName(), QStringLiteral("MMenu"));
    EXPECT_EQ(m.ActionListMenu->objectName(), QStringLiteral("ActionListMenu"));

    // The top-level menu captions must appear in exactly this order.
    QStringList titles;
    for (QAction *a : m.MMenu->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({QStringLiteral("医嘱管理(&N)"), QStringLiteral("药品管理(&Y)"),
                                   QStringLiteral("病情处理(&B)"), QStringLiteral("流动管理(&L)"),
                                   QStringLiteral("记账管理(&J)"), QStringLiteral("日常管理"),
                                   QStringLiteral("系统维护(&W)"), QStringLiteral("查询(&M)"),
                                   QStringLiteral("窗口(&U)"), QStringLiteral("帮助")}));

    QStringList sys;
    // Separators are written as "-" so the fixed tail of the system menu can be compared as one
    // list.
    for (QAction *a : m.TopMenu(QStringLiteral("系统维护(&W)"))->actions())
        sys << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // The screen commands come first, then the fixed items.
    ASSERT_GT(sys.size(), 9);
    EXPECT_EQ(sys.first(), QStringLiteral("科室常用收费项目"));
    // The last nine entries are the fixed items, with their separators, that follow the screen
    // commands.
    EXPECT_EQ(sys.mid(sys.size() - 9),
              QStringList({QStringLiteral("-"), QStringLiteral("系统参数设置"), QStringLiteral("修改口令"),
                           QStringLiteral("选项"), QStringLiteral("锁定"), QStringLiteral("注销"),
                           QStringLiteral("显示工具栏"), QStringLiteral("-"), QStringLiteral("退出(&X)")}));
    // Looking up an action by name ignores letter case: "bq_s_xgkl" finds BQ_S_XGKL.
    EXPECT_EQ(m.ActionListMenu->action(QStringLiteral("bq_s_xgkl"))->objectName(), QStringLiteral("BQ_S_XGKL"));

    QStringList win;
    for (QAction *a : m.TopMenu(QStringLiteral("窗口(&U)"))->actions())
        if (!a->isSeparator())
            win << a->text();
    // Only the first three items are fixed. The entries after them change with the open windows.
    EXPECT_EQ(win.mid(0, 3), QStringList({QStringLiteral("平    铺"), QStringLiteral("重    叠"),
                                          QStringLiteral("关闭所有子窗口")}));
    QStringList help;
    for (QAction *a : m.TopMenu(QStringLiteral("帮助"))->actions())
        help << a->text();
    EXPECT_EQ(help, QStringList({QStringLiteral("帮助"), QStringLiteral("关于...")}));

    EXPECT_EQ(m.SBar->objectName(), QStringLiteral("SBar"));
    const struct {
        const char *text;
        int width;
    } panels[] = {{"登录用户", 80}, {"部门", 100}, {"医院简称", 160}, {"提示", 360}};
    // Panels 0 to 3 have fixed captions and widths. Panel 4, the clock, only needs room for its
    // text.
    for (int i = 0; i < 4; ++i) {
        QLabel *p = m.SBar->findChild<QLabel *>(QStringLiteral("SBarPanel%1").arg(i));
        ASSERT_NE(p, nullptr) << i;
        EXPECT_EQ(p->text(), QString::fromUtf8(panels[i].text));
        EXPECT_EQ(p->width(), panels[i].width);
    }
    ASSERT_NE(m.SBar->findChild<QLabel *>(QStringLiteral("SBarPanel4")), nullptr);
    EXPECT_GE(m.SBarPanel(4)->minimumWidth(), 50);
}

TEST_P(MainWindow, ShowingFillsThePanelsAndHidesTheToolBarWhichN6Toggles)
{
    CurrentUserName = QStringLiteral("张护士");
    CurrentWardName = QStringLiteral("内科一病区");
    HospitalName = QStringLiteral("示范医院");
    TfrmMain m;
    m.show();
    // Showing the frame copies the user, ward and hospital globals into the first three panels,
    // and no dialog may appear.
    EXPECT_EQ(m.SBarPanel(0)->text(), CurrentUserName);
    EXPECT_EQ(m.SBarPanel(1)->text(), CurrentWardName);
    EXPECT_EQ(m.SBarPanel(2)->text(), HospitalName);
    EXPECT_TRUE(seen.isEmpty()) << seen.value(0).second.toStdString();

    // The tool bar starts hidden. N6 is a checkable command whose check state follows the tool
    // bar's visibility both ways.
    EXPECT_FALSE(m.ToolBar1->isVisible());
    EXPECT_FALSE(m.N6->isChecked());
    m.N6->trigger();
    EXPECT_TRUE(m.N6->isChecked());
    EXPECT_TRUE(m.ToolBar1->isVisible());
    m.N6->trigger();
    EXPECT_FALSE(m.N6->isChecked());
    EXPECT_FALSE(m.ToolBar1->isVisible());
    // A Yes is queued so the exit question lets the frame close.
    answers = {QMessageBox::Yes};
    m.close();
}

TEST_P(MainWindow, ClockShowsLocalTimePlusTheServerOffset)
{
    // The server's clock runs ten minutes ahead when the window is created.
    module.DBHis().setServerClockShift(10 * 60 * 1000);
    TfrmMain m;
    // The offset is measured when the frame is created. It may be off by up to 3 s from the 600000
    // ms shift.
    EXPECT_NEAR(double(ServerTimeOffset), 600000.0, 3000.0);
    const auto shown = [&m] { return parseDateTime(m.SBarPanel(4)->text()); };
    ASSERT_TRUE(shown().isValid()) << m.SBarPanel(4)->text().toStdString();
    // Panel 4 must show local time plus ten minutes, within 2 seconds.
    EXPECT_LE(std::abs(QDateTime::currentDateTime().addSecs(600).secsTo(shown())), 2);

    // The clock is computed, not read again: a changed offset shows at the next refresh.
    ServerTimeOffset = -3600 * 1000;
    // AppIdle refreshes the clock from the new offset without asking the server again.
    m.AppIdle();
    EXPECT_LE(std::abs(QDateTime::currentDateTime().addSecs(-3600).secsTo(shown())), 2);
}

TEST_P(MainWindow, CloseAsksAndNoKeepsTheProgramRunning)
{
    TfrmMain m;
    m.show();
    QStringList closed;
    // One child is added so the test can show that a refused exit leaves the children open.
    m.AddChildWindow(new FakeScreen(QStringLiteral("frmA"), &closed));

    answers = {QMessageBox::No};
    EXPECT_FALSE(m.close());
    EXPECT_TRUE(m.isVisible());
    // The question is asked exactly once, with the caption and text checked below.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.at(0).first, QStringLiteral("询问"));
    EXPECT_EQ(seen.at(0).second, QStringLiteral("您真的要退出本系统吗？"));
    EXPECT_EQ(m.MDIClient->subWindowList().size(), 1);
    EXPECT_TRUE(closed.isEmpty());

    answers = {QMessageBox::Yes};
    // The same frame closes once the answer is Yes.
    EXPECT_TRUE(m.close());
    EXPECT_FALSE(m.isVisible());
}

TEST_P(MainWindow, ChildThatRefusesKeepsTheFrameOpenWithoutTheQuestion)
{
    TfrmMain m;
    m.show();
    QStringList closed;
    // This child refuses its close query, so the queued Yes is never used.
    m.AddChildWindow(new FakeScreen(QStringLiteral("frmBusy"), &closed, true));
    answers = {QMessageBox::Yes};
    EXPECT_FALSE(m.close());
    EXPECT_TRUE(m.isVisible());
    // The frame asks the children before it asks the user, so a refusal ends the close without the
    // exit question.
    EXPECT_FALSE(asked(QStringLiteral("您真的要退出本系统吗？")));
}

TEST_P(MainWindow, ExitCommandAsksLikeTheCloseButton)
{
    TfrmMain m;
    m.show();
    QAction *exit = m.findChild<QAction *>(QStringLiteral("mniExit"));
    ASSERT_NE(exit, nullptr);
    answers = {QMessageBox::No};
    // The menu command goes through the same question as closing the window.
    exit->trigger();
    EXPECT_TRUE(m.isVisible());
    answers = {QMessageBox::Yes};
    exit->trigger();
    EXPECT_FALSE(m.isVisible());
}

TEST_P(MainWindow, CloseAllChildWindowsGoesFromLastToFirst)
{
    // The command is a right like any other: employee 0 holds every module.
    db::execSql(conn(), QStringLiteral("INSERT INTO XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC) "
                                       "VALUES ('9', '908', 'BQ_W_CloseAllWins', '关闭所有子窗口')"));
    // The module row is committed so the rights query made when the frame is created sees it.
    conn().commit();
    CurrentUserId = QStringLiteral("0");
    TfrmMain m;
    m.show();
    QStringList closed;
    for (const char *n : {"frmOne", "frmTwo", "frmThree"})
        m.AddChildWindow(new FakeScreen(QLatin1String(n), &closed));
    m.ActionListMenu->action(QStringLiteral("BQ_W_CloseAllWins"))->trigger();
    // The children are closed from the last added to the first.
    EXPECT_EQ(closed, QStringList({QStringLiteral("frmThree"), QStringLiteral("frmTwo"), QStringLiteral("frmOne")}));
    // The sub-windows are removed from the area only after the queued events run.
    QApplication::processEvents();
    EXPECT_TRUE(m.MDIClient->subWindowList().isEmpty());
    answers = {QMessageBox::Yes};
    m.close();
    // The user global is reset so the next test starts without a login.
    CurrentUserId.clear();
}

TEST_P(MainWindow, OpenChildFormFindsAnOpenWindowIgnoringCaseElseReportsTheName)
{
    TfrmMain m;
    m.show();
    QStringList closed;
    auto *szbr = new FakeScreen(QStringLiteral("frmBQ_Szbr"), &closed);
    m.AddChildWindow(szbr);
    m.AddChildWindow(new FakeScreen(QStringLiteral("frmOther"), &closed));
    // The lookup ignores letter case. It activates the window it finds and does not open a second
    // one.
    EXPECT_EQ(m.OpenChildForm(QStringLiteral("frmbq_szbr")), szbr);
    EXPECT_EQ(m.MDIClient->activeSubWindow()->widget(), szbr);
    EXPECT_EQ(m.MDIClient->subWindowList().size(), 2);
    EXPECT_TRUE(seen.isEmpty());

    // An unknown form returns nullptr and shows one message naming it. The expected text ends with
    // a space.
    EXPECT_EQ(m.OpenChildForm(QStringLiteral("frmYJ_XMAP")), nullptr);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.at(0).second, QStringLiteral("frmYJ_XMAP没有注册,请在TfrmMain.FormShow中注册! "));
    answers = {QMessageBox::Yes};
    m.close();
}

// A screen opened from another (an entry opened from its list) hands the
// front back to that one when it closes, whichever window opened first; a
// window closed for good is never brought back by name.
TEST_P(MainWindow, ClosingAScreenBringsBackTheOneItWasOpenedFrom)
{
    // A local subclass of TfrmOperateModel, so the frame's rule of returning to the opening screen
    // applies. FakeScreen is not such a screen.
    struct Screen : TfrmOperateModel {
        explicit Screen(const char *name) { setObjectName(QLatin1String(name)); }
    };
    TfrmMain m;
    m.show();
    auto *first = new Screen("frmFirst");
    m.AddChildWindow(first);
    auto *list = new Screen("frmList");
    m.AddChildWindow(list);
    auto *entry = new Screen("frmEntry");
    m.AddChildWindow(entry);
    ASSERT_EQ(m.MDIClient->activeSubWindow()->widget(), entry);
    entry->close();
    // Two event passes are run before checking which window is active.
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_NE(m.MDIClient->activeSubWindow(), nullptr);
    EXPECT_EQ(m.MDIClient->activeSubWindow()->widget(), list);

    // Closed and not yet deleted: a new one of the same name opens.
    list->close();
    auto *again = new Screen("frmList");
    m.AddChildWindow(again);
    // The new window keeps its plain name. The closed one, not yet deleted, does not force a new
    // name.
    EXPECT_EQ(again->objectName(), QStringLiteral("frmList"));
    QApplication::processEvents();
    // After the events run, only frmFirst and the new frmList remain.
    EXPECT_EQ(m.MDIClient->subWindowList().size(), 2);
    answers = {QMessageBox::Yes};
    m.close();
}

TEST_P(MainWindow, ModuleScriptNumbersTheActionsInListOrder)
{
    struct Case {
        const char *caption;
        const char *module;
    } cases[] = {{"医嘱维护", "医嘱维护"}, {"模板设置(&M)", "模板设置"}, {"退费申请&T", "退费申请"}, {"A(b)&c", "A"}};
    // ModuleCaption cuts a caption at its first '(' or '&': "模板设置(&M)" gives "模板设置" and "A(b)&c"
    // gives "A".
    for (const Case &c : cases)
        EXPECT_EQ(ModuleCaption(QString::fromUtf8(c.caption)), QString::fromUtf8(c.module)) << c.caption;

    TfrmMain m;
    // The command added last must produce the last insert line.
    m.ActionListMenu->add(QStringLiteral("BQ_M_MBSZ"), QStringLiteral("模板设置(&M)"));
    const QStringList lines = m.ModuleScript().split(QLatin1Char('\n'));
    // The script has three header lines, one insert for each action, and two closing lines.
    ASSERT_EQ(lines.size(), 3 + m.ActionListMenu->actions().size() + 2);
    // The rows for system 0 are deleted first, then inserted again with sequence codes.
    EXPECT_EQ(lines.at(0), QStringLiteral(" DELETE FROM XT_XTMK00 WHERE XTDM00=0;"));
    EXPECT_EQ(lines.at(3), QStringLiteral(" Insert into XT_XTMK00(MKDM00,MKNBMC,MKWBMC,XTDM00) "
                                          "Values(SQ_XT_MKDM00.NextVal,'BQ_P_YPGL','药品管理','0');"));
    EXPECT_EQ(lines.at(lines.size() - 3), QStringLiteral(" Insert into XT_XTMK00(MKDM00,MKNBMC,MKWBMC,XTDM00) "
                                                         "Values(SQ_XT_MKDM00.NextVal,'BQ_M_MBSZ','模板设置','0');"));
    // The last line moves the new rows from system 0 to system 9.
    EXPECT_EQ(lines.last(), QStringLiteral(" Update XT_XTMK00 set XTDM00=9 where XTDM00=0;"));

    // Building the script shows it once through the dialog hook. The command added above appears
    // in that text.
    m.BuildModuleScript();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen.at(0).second.contains(QStringLiteral("'BQ_M_MBSZ','模板设置'")));
}

TEST_P(MainWindow, DisplayProgramIsStartedAtShowAndEndedAtClose)
{
    // The test does not depend on the back-end, so it runs only once.
    if (GetParam() != db::Backend::SQLite)
        GTEST_SKIP() << "back-end independent";
    const QString board = QDir(ws.path()).filePath(QStringLiteral("Board.exe"));
    const QString boardTxt = QDir(ws.path()).filePath(QStringLiteral("Board.txt"));
    {
        TfrmMain m;
        m.show(); // no Board.exe: nothing happens
        EXPECT_FALSE(QFile::exists(boardTxt));
        answers = {QMessageBox::Yes};
        m.close();
    }
    // A stand-in display program that runs until it is ended.
    const QString standIn = QStandardPaths::findExecutable(QStringLiteral("yes"));
    if (standIn.isEmpty() || !QFile::copy(standIn, board))
        GTEST_SKIP() << "no program to stand in for the display program";
    TfrmMain m;
    m.show();
    // Showing the frame writes Board.txt next to the program before starting it.
    EXPECT_TRUE(QFile::exists(boardTxt));
    QElapsedTimer t;
    t.start();
    // The process is polled for up to 20 s, because starting it is asynchronous.
    while (platform::FindProcessesByName(board).isEmpty() && t.elapsed() < 20000)
        QThread::msleep(20);
    EXPECT_FALSE(platform::FindProcessesByName(board).isEmpty());

    answers = {QMessageBox::Yes};
    m.close();
    t.restart();
    // Closing the frame must end the program. The test polls until it is gone.
    while (!platform::FindProcessesByName(board).isEmpty() && t.elapsed() < 20000)
        QThread::msleep(20);
    EXPECT_TRUE(platform::FindProcessesByName(board).isEmpty());
    platform::KillProcessByName(board); // never leave it running
}

// Instantiates every TEST_P above once per database back-end.
WARD_DB_TEST_SUITE(MainWindow);

} // namespace
