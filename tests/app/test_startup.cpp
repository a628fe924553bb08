/*
 * Runs the whole start, RunApplication, against a fresh workstation folder, lock folder and
 * working directory, while a dialog hook records every modal window and answers it for the user.
 * The Startup fixture resets the globals a start depends on before each test and restores them
 * afterwards. run() passes the lock folder and a message loop that fails the test unless the test
 * supplies its own. Each test then checks the recorded windows in order, the return code, which
 * shell globals were left null, and what the database file holds after the run. The ShellWindows
 * tests tick the splash and wait windows' timers by hand to check their colour cycle.
 */
#include "app/DialogHook.h"
#include "app/Globals.h"
#include "app/LoginIni.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/TfrmLogin.h"
#include "app/TfrmMain.h"
#include "app/TfrmMessage.h"
#include "app/TfrmSplash.h"
#include "app/TfrmWait.h"
#include "app/Workstation.h"
#include "database/Connection.h"
#include "database/Query.h"
#include "database/SchemaInstaller.h"
#include "database/demo/DemoHospital.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace ward;

namespace {

// One modal window as the test saw it.
struct Seen {
    // Kind and caption are copied straight from the request; for a TfrmMessage, answer() replaces
    // text with the memo's plain text, so tests see the whole message, details included.
    DialogRequest::Kind kind;
    QString caption;
    QString text;       // message text, or the error dialog's short text
    QString objectName; // dialogs
};

// Each test gets three empty temporary folders: the workstation folder, which holds Login.INI and
// his.db, the lock folder for the single-instance check, and a working directory so nothing lands
// in the real one.
class Startup : public testing::Test {
protected:
    void SetUp() override
    {
        // The folders must exist before any global is pointed at them.
        ASSERT_TRUE(ws.isValid() && lockDir.isValid() && cwd.isValid());
        // The working directory belongs to the whole process, so it is saved here and put back in
        // TearDown for the tests that follow.
        oldCwd = QDir::currentPath();
        QDir::setCurrent(cwd.path());
        setWorkstationDir(ws.path());
        // LoginIni and LoginSucceeded are globals that outlive a test; resetting them keeps one
        // test's configuration or login out of the next.
        LoginIni = LoginIniSettings();
        LoginSucceeded = false;
        // From here on every modal window the start raises goes to answer() instead of waiting for
        // a user.
        setDialogHook([this](const DialogRequest &r) { return answer(r); });
    }
    void TearDown() override
    {
        // TearDown undoes SetUp and setDemoRequested, which some tests switch on, so a later test
        // starts without the demo request or the hook.
        clearDialogHook();
        setWorkstationDir(QString());
        setDemoRequested(false);
        QDir::setCurrent(oldCwd);
    }

    // Records the window, then answers it: the login dialog goes to onLogin, any other dialog is
    // rejected, and a plain message box gets NoButton. The exit question's default is Yes, so
    // leaving the login ends the run after exactly two recorded windows.
    int answer(const DialogRequest &r)
    {
        Seen s{r.kind, r.caption, r.text, QString()};
        if (r.dialog) {
            s.objectName = r.dialog->objectName();
            if (auto *m = qobject_cast<TfrmMessage *>(r.dialog))
                s.text = m->MemoMsg->toPlainText();
        }
        seen.append(s);
        // The static_cast is sound only because the object name identifies the login dialog.
        if (r.dialog && r.dialog->objectName() == QLatin1String("frmLogin"))
            return onLogin(static_cast<TfrmLogin *>(r.dialog));
        if (r.dialog) {
            // Rejecting closes the dialog, so the code that showed it gets Rejected back as if the
            // user had cancelled.
            r.dialog->reject();
            return QDialog::Rejected;
        }
        return QMessageBox::NoButton; // Enter: the default button
    }

    // What the login dialog looked like when it came up; the user leaves it.
    virtual int onLogin(TfrmLogin *login)
    {
        // These are read while the login is up, because by the time run() returns the data module
        // and the splash are gone.
        loginHadOpenConnection = frmDB() && frmDB()->DBHis().isOpen();
        // The splash counts only if it is visible and both of its labels carry the program's name.
        splashAtLogin = SplashWindow && SplashWindow->isVisible()
                        && SplashWindow->Label1->text() == QStringLiteral("病区护理系统")
                        && SplashWindow->Label2->text() == QStringLiteral("病区护理系统");
        // With simulateLogin the dialog is accepted and LoginSucceeded is set, as after a correct
        // login, which lets the start go on to the main window.
        if (simulateLogin) {
            LoginSucceeded = true;
            login->accept();
            return QDialog::Accepted;
        }
        // A dialog already ending (a failure of its show handler) closes on
        // its own; otherwise the user leaves by the exit button and confirms.
        QCoreApplication::processEvents();
        // Clicking exit while the dialog is still up raises the exit question, which answer()
        // records as the second Seen and answers Yes.
        if (login->isVisible())
            login->btnExit->click();
        return QDialog::Rejected;
    }

    // Each call truncates Login.INI, so in a loop only the last case's text is present for the run
    // that follows.
    void writeIni(const QString &text)
    {
        QFile f(QDir(ws.path()).filePath(QStringLiteral("Login.INI")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    // A start with no SERVERNAME is expected to use this file: FreshWorkstation checks that it is
    // created there.
    QString dbFile() const { return QDir(ws.path()).filePath(QStringLiteral("his.db")); }

    // The demo hospital in the workstation's database file.
    void makeDemoDatabase()
    {
        // createIfMissing lets the file be made, and closing it afterwards leaves run() to open it
        // on its own connection.
        db::Connection c(QStringLiteral("TestSetup"));
        db::ConnectionSettings s;
        s.database = dbFile();
        s.createIfMissing = true;
        c.open(s);
        db::demo::createDemoHospital(c);
        c.close();
    }

    // The default loop fails the test: every test that should stop before the main window proves
    // that it did by never reaching it. RunApplication's exit code is returned unchanged.
    int run(std::function<int()> loop = {})
    {
        RunOptions o;
        o.lockFolder = lockDir.path();
        o.messageLoop = loop ? std::move(loop) : [] {
            ADD_FAILURE() << "message loop reached";
            return 0;
        };
        return RunApplication(o);
    }

    // Counts the recorded windows with this object name, for example how often the login dialog
    // was offered.
    int count(const QString &objectName) const
    {
        int n = 0;
        for (const Seen &s : seen)
            n += s.objectName == objectName ? 1 : 0;
        return n;
    }

    QTemporaryDir ws, lockDir, cwd;
    QString oldCwd;
    QList<Seen> seen;
    bool loginHadOpenConnection = false;
    bool splashAtLogin = false;
    bool simulateLogin = false;
};

// The exit button's question, answered with its default (Yes).
void expectExitQuestion(const Seen &s)
{
    EXPECT_EQ(s.kind, DialogRequest::Question);
    EXPECT_EQ(s.caption, QStringLiteral("确认"));
    EXPECT_EQ(s.text, QStringLiteral("    要退出该系统吗?   "));
}

// A fresh folder with the demo requested should build the database, show the login, and end with
// code 0 once the user leaves.
TEST_F(Startup, FreshWorkstationCreatesTheDemoDatabaseAndReachesTheLogin)
{
    ASSERT_FALSE(QFile::exists(dbFile()));
    setDemoRequested(true); // the demo start asks for it
    const int rc = run();

    EXPECT_EQ(rc, 0);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen.at(0).objectName, QStringLiteral("frmLogin"));
    expectExitQuestion(seen.at(1));
    EXPECT_TRUE(loginHadOpenConnection);
    EXPECT_TRUE(splashAtLogin);
    // Left by its exit button: no main window, the splash gone, the data module gone.
    EXPECT_FALSE(LoginSucceeded);
    EXPECT_EQ(frmMain(), nullptr);
    EXPECT_EQ(SplashWindow, nullptr);
    EXPECT_EQ(WaitWindow, nullptr);
    EXPECT_EQ(frmDB(), nullptr);
    // DbHostName stays set after the module is gone, since it was filled in while connected.
    EXPECT_FALSE(DbHostName.isEmpty());

    // The database is the demo hospital, kept for the next start.
    ASSERT_TRUE(QFile::exists(dbFile()));
    db::Connection c(QStringLiteral("Check"));
    db::ConnectionSettings s;
    s.database = dbFile();
    c.open(s);
    // At least one row in XT_YYXX00 shows that the demo hospital's data was written, not just the
    // schema.
    db::Query q(c, QStringLiteral("SELECT COUNT(*) FROM XT_YYXX00"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_GE(q.value(0).toInt(), 1);
}

// A demo start killed while it builds the demo hospital leaves no database
// in place; the next demo start builds a working one.
TEST_F(Startup, ADemoStartKilledHalfWayIsRepairedByTheNextDemoStart)
{
    // The test expects the demo to be built under this name and to reach dbFile() only once it is
    // complete.
    const QString building = dbFile() + QStringLiteral(".building");
    // fork lets the build be killed with SIGKILL mid-write, so no cleanup code runs; _exit keeps
    // the child from running the parent's exit handlers.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            CreateDemoDatabase(dbFile());
        } catch (...) {
        }
        _exit(0);
    }
    // Killed once the schema is in and the rows are being written.
    QElapsedTimer clock;
    clock.start();
    // Counts the bytes written so far: the building file plus its SQLite -wal journal.
    const auto written = [&] { return QFileInfo(building).size() + QFileInfo(building + QStringLiteral("-wal")).size(); };
    // Waits until 256 × 1024 = 262144 bytes are written, or the finished file has appeared, or 60
    // seconds have passed.
    while (written() < 256 * 1024 && !QFile::exists(dbFile()) && clock.elapsed() < 60000)
        QThread::msleep(5);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // A normal exit means the build finished before the kill, so the repair path was never
    // exercised.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the demo was complete before it could be killed";
    EXPECT_FALSE(QFile::exists(dbFile()));

    setDemoRequested(true);
    EXPECT_EQ(run(), 0);
    ASSERT_GE(seen.size(), 1);
    EXPECT_EQ(seen.at(0).objectName, QStringLiteral("frmLogin"));
    // The next demo start must remove the half-written building file, not just build beside it.
    EXPECT_FALSE(QFile::exists(building));
    db::Connection c(QStringLiteral("Check"));
    db::ConnectionSettings s;
    s.database = dbFile();
    c.open(s);
    EXPECT_GE(db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM ZY_BRXXB0")).toInt(), 1);
    EXPECT_GE(db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM BQ_YPYZ00")).toInt(), 1);
}

// A configured database file that does not exist (a typing error, a share
// that is not mounted) stops the start with its path; no file, no folder and
// no demo hospital are made, and no login is offered.
TEST_F(Startup, AMissingDatabaseFileIsAnErrorThatNamesIt)
{
    makeDemoDatabase(); // the real file beside the mistyped one
    // Each case pairs the configured server with the file the error must name: relative names
    // resolve against the workstation folder and the absolute one is kept as written.
    const struct Case {
        QString server;
        QString expectedFile;
    } cases[] = {
        {QStringLiteral("=his.db"), QDir(ws.path()).filePath(QStringLiteral("=his.db"))},
        {QStringLiteral("nosuchshare/his.db"), QDir(ws.path()).filePath(QStringLiteral("nosuchshare/his.db"))},
        {QStringLiteral("/nonexistent-share/ward/his.db"), QStringLiteral("/nonexistent-share/ward/his.db")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.server.toStdString());
        seen.clear();
        writeIni(QStringLiteral("[MAIN]\nDRIVER=SQLITE\nSERVERNAME=") + c.server + u'\n');
        EXPECT_NE(run(), 0);
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen.at(0).objectName, QStringLiteral("frmMessage"));
        EXPECT_TRUE(seen.at(0).text.startsWith(QStringLiteral("初始化失败！")));
        // The path appears in the message with the platform's separators.
        EXPECT_TRUE(seen.at(0).text.contains(QDir::toNativeSeparators(c.expectedFile))) << seen.at(0).text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.expectedFile));
        // The folder check applies only to servers that contain a slash; for "=his.db" the parent
        // is the workstation folder, which exists anyway.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(c.expectedFile).absolutePath()) && c.server.contains(u'/'));
        EXPECT_EQ(count(QStringLiteral("frmLogin")), 0);
    }
}

// A database made by a newer build is neither rewritten nor used.
TEST_F(Startup, ADatabaseOfANewerBuildIsRefusedNamingBothVersions)
{
    makeDemoDatabase();
    // One past the version this build installs, so the file looks as if a newer build had made it.
    const int newer = db::SchemaInstaller::version() + 1;
    {
        db::Connection c(QStringLiteral("Newer"));
        db::ConnectionSettings s;
        s.database = dbFile();
        c.open(s);
        db::execSql(c, QStringLiteral("UPDATE WARD_SCHEMA SET VERSION = :v, FINGERPRINT = 'newer'"),
                    {{QStringLiteral("v"), newer}});
        // Replacing V$INSTANCE with a marked row lets the final check prove that the refused start
        // left the file untouched.
        c.execRaw(QStringLiteral("DROP VIEW V$INSTANCE"));
        c.execRaw(QStringLiteral("CREATE VIEW V$INSTANCE AS SELECT 'NEWER' AS INSTANCE_NAME, 'HOST' AS HOST_NAME"));
        c.commit();
    }
    EXPECT_NE(run(), 0);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen.at(0).text.startsWith(QStringLiteral("初始化失败！")));
    EXPECT_TRUE(seen.at(0).text.contains(QString::number(newer))) << seen.at(0).text.toStdString();
    EXPECT_TRUE(seen.at(0).text.contains(QString::number(db::SchemaInstaller::version())));
    EXPECT_EQ(count(QStringLiteral("frmLogin")), 0);

    db::Connection c(QStringLiteral("Check"));
    db::ConnectionSettings s;
    s.database = dbFile();
    c.open(s);
    EXPECT_EQ(db::selectValue(c, QStringLiteral("SELECT VERSION FROM WARD_SCHEMA")).toInt(), newer);
    EXPECT_EQ(db::selectValue(c, QStringLiteral("SELECT INSTANCE_NAME FROM V$INSTANCE")).toString(), QStringLiteral("NEWER"));
}

TEST_F(Startup, SecondInstanceIsRefusedWithoutLogin)
{
    // Holding the same name in the same lock folder that run() uses makes the run see an instance
    // already running.
    platform::SingleInstance running(QStringLiteral("病区护理系统"), lockDir.path());
    ASSERT_TRUE(running.tryAcquire());

    EXPECT_EQ(run(), 0);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.at(0).kind, DialogRequest::Information);
    EXPECT_EQ(seen.at(0).caption, QStringLiteral("注意"));
    EXPECT_EQ(seen.at(0).text, QStringLiteral("应用程序正在运行!"));
    EXPECT_EQ(count(QStringLiteral("frmLogin")), 0);
    EXPECT_FALSE(QFile::exists(dbFile())); // nothing was set up for a login
    EXPECT_TRUE(running.isHeld());         // the running instance keeps its lock
}

// run()'s result is ignored: the start only has to get far enough to set up Qt's language for the
// checks below.
TEST_F(Startup, QtsOwnButtonsAndDialogsSpeakChinese)
{
    // The shortest start: a second instance is refused before the login.
    platform::SingleInstance running(QStringLiteral("病区护理系统"), lockDir.path());
    ASSERT_TRUE(running.tryAcquire());
    run();

    QMessageBox box(QMessageBox::Question, QStringLiteral("确认"), QStringLiteral("?"),
                    QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    const struct {
        QMessageBox::StandardButton button;
        QString text;
    } cases[] = {
        {QMessageBox::Ok, QStringLiteral("确定")},
        {QMessageBox::Yes, QStringLiteral("是")},
        {QMessageBox::No, QStringLiteral("否")},
        {QMessageBox::Cancel, QStringLiteral("取消")},
    };
    // startsWith allows a button text to carry more after the Chinese word.
    for (const auto &c : cases)
        EXPECT_TRUE(box.button(c.button)->text().startsWith(c.text)) << box.button(c.button)->text().toStdString();
    // Qt's print preview speaks the same language.
    EXPECT_NE(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview"), QStringLiteral("Print Preview"));
}

TEST_F(Startup, SecondInstanceStartsWhenSeveralAreAllowed)
{
    // SFDXTYX=Y in [OTHER] lets a second instance start even while the lock is held.
    writeIni(QStringLiteral("[OTHER]\nSFDXTYX=Y\n"));
    platform::SingleInstance running(QStringLiteral("病区护理系统"), lockDir.path());
    ASSERT_TRUE(running.tryAcquire());
    makeDemoDatabase();

    run();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen.at(0).objectName, QStringLiteral("frmLogin"));
    expectExitQuestion(seen.at(1));
    EXPECT_TRUE(loginHadOpenConnection);
}

TEST_F(Startup, FailingStepShowsInitialisationFailedOnceAndEnds)
{
    // The value abc under [ICK] makes a startup step fail before the login, and the failure
    // message must quote it.
    writeIni(QStringLiteral("[ICK]\nYB96=abc\n"));
    const int rc = run();
    EXPECT_NE(rc, 0);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.at(0).objectName, QStringLiteral("frmMessage"));
    EXPECT_EQ(seen.at(0).caption, QStringLiteral("错误"));
    EXPECT_TRUE(seen.at(0).text.startsWith(QStringLiteral("初始化失败！"))) << seen.at(0).text.toStdString();
    EXPECT_TRUE(seen.at(0).text.contains(QLatin1String("abc")));
    EXPECT_EQ(SplashWindow, nullptr);
    EXPECT_EQ(frmDB(), nullptr);
}

TEST_F(Startup, InstanceReadFailureReachesTheStartupGuard)
{
    makeDemoDatabase();
    {
        db::Connection c(QStringLiteral("Break"));
        db::ConnectionSettings s;
        s.database = dbFile();
        c.open(s);
        // Without the view the connection still opens and the login is shown; the failure comes
        // only after it, inside the startup guard.
        c.execRaw(QStringLiteral("DROP VIEW V$INSTANCE"));
    }
    EXPECT_NE(run(), 0);
    // Only two windows: the failure ends the login dialog on its own, so no exit question follows.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen.at(0).objectName, QStringLiteral("frmLogin"));
    EXPECT_EQ(seen.at(1).caption, QStringLiteral("错误"));
    EXPECT_TRUE(seen.at(1).text.startsWith(QStringLiteral("初始化失败！"))) << seen.at(1).text.toStdString();
    EXPECT_FALSE(LoginSucceeded);
}

TEST_F(Startup, ConnectionFailureEndsAfterItsOwnMessageOnly)
{
    // A database file without the hospital's tables: XT_DBMS00 cannot be read.
    {
        db::Connection c(QStringLiteral("Empty"));
        db::ConnectionSettings s;
        s.database = dbFile();
        s.createIfMissing = true;
        c.open(s);
        c.execRaw(QStringLiteral("CREATE TABLE SOMETHING (A INTEGER)"));
    }
    // This failure ends with code 0 after its own message, and the loop below checks that no
    // second error window repeats it.
    EXPECT_EQ(run(), 0);
    QStringList errors;
    for (const Seen &s : seen) {
        if (s.kind == DialogRequest::Error || s.objectName == QLatin1String("frmMessage"))
            errors << s.text;
    }
    ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('|')).toStdString();
    // The leading and trailing spaces are part of the message text.
    EXPECT_TRUE(errors.at(0).startsWith(QStringLiteral("    无法打开表XT_DBMS00!    "))) << errors.at(0).toStdString();
    EXPECT_FALSE(LoginSucceeded);
    EXPECT_EQ(frmMain(), nullptr);
}

TEST_F(Startup, SuccessfulLoginOpensTheMainWindowAndRunsTheLoop)
{
    makeDemoDatabase();
    simulateLogin = true;
    bool loopSawMainWindow = false;
    // The loop returns 7 and run() must pass it back; frmMain() being null afterwards shows the
    // main window was torn down after the loop.
    const int rc = run([&] {
        TfrmMain *m = frmMain();
        loopSawMainWindow = m && m->isVisible() && m->windowTitle() == QStringLiteral("病区护理系统")
                            && SplashWindow == nullptr;
        return 7;
    });
    EXPECT_EQ(rc, 7);
    EXPECT_TRUE(loopSawMainWindow);
    // Showing the main window on the demo hospital raised nothing.
    ASSERT_EQ(seen.size(), 1) << seen.last().text.toStdString();
    EXPECT_EQ(count(QStringLiteral("frmLogin")), 1);
    EXPECT_EQ(frmMain(), nullptr);
}

TEST(ShellWindows, SplashAndWaitWindowCycleTheirStatusColour)
{
    TfrmSplash splash;
    EXPECT_EQ(splash.objectName(), QStringLiteral("frmSplash"));
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("欢迎"));
    EXPECT_EQ(splash.size(), QSize(452, 301));
    EXPECT_EQ(splash.Label3->text(), QStringLiteral("正在登录数据库,请稍侯..."));
    splash.show();
    EXPECT_TRUE(splash.Timer1->timer()->isActive());
    EXPECT_EQ(splash.Timer1->timer()->interval(), 500);
    // The label cycles every three ticks, from blue through teal and red back to blue, so the
    // fourth tick repeats the first.
    const QColor expected[] = {Qt::blue, QColor(0, 128, 128), Qt::red, Qt::blue};
    for (const QColor &c : expected) {
        splash.Timer1->tick();
        EXPECT_EQ(splash.Label3->palette().color(QPalette::WindowText), c);
    }
    // Showing again starts the cycle at blue.
    splash.hide();
    EXPECT_FALSE(splash.Timer1->timer()->isActive());
    splash.show();
    // After hide and show, the first tick is blue again instead of continuing from where the cycle
    // stopped.
    splash.Timer1->tick();
    EXPECT_EQ(splash.Label3->palette().color(QPalette::WindowText), QColor(Qt::blue));

    {
        // The scope shows a window and sets the global WaitWindow; when the scope ends the global
        // is null again.
        WaitWindowScope wait(QStringLiteral("正在执行药品医嘱..."));
        ASSERT_NE(WaitWindow, nullptr);
        EXPECT_EQ(WaitWindow->objectName(), QStringLiteral("frmWait"));
        EXPECT_EQ(WaitWindow->size(), QSize(368, 173));
        EXPECT_TRUE(WaitWindow->isVisible());
        EXPECT_EQ(WaitWindow->Label3->text(), QStringLiteral("正在执行药品医嘱..."));
        EXPECT_TRUE(WaitWindow->Timer1->timer()->isActive());
    }
    EXPECT_EQ(WaitWindow, nullptr);
}

// A run waits several times one after the other: each wait shows its own
// text from the first colour, whatever the last wait was left showing; a
// wait within a wait has a window of its own, and the outer one stays.
TEST(ShellWindows, EachWaitShowsItsOwnTextFromTheFirstColour)
{
    // The lambda reads WaitWindow each time it is called, so it always follows the window that is
    // current at that moment.
    const auto colour = [] { return WaitWindow->Label3->palette().color(QPalette::WindowText); };
    for (const QString &text : {QStringLiteral("正在执行非药医嘱..."), QStringLiteral("正在向药房申请药品...")}) {
        SCOPED_TRACE(text.toStdString());
        WaitWindowScope wait(text);
        ASSERT_NE(WaitWindow, nullptr);
        EXPECT_TRUE(WaitWindow->isVisible());
        EXPECT_EQ(WaitWindow->Label3->text(), text);
        EXPECT_EQ(colour(), QColor(Qt::blue));
        EXPECT_TRUE(WaitWindow->Timer1->timer()->isActive());
        // Two ticks from blue give teal, (0, 128, 128); the second pass starting blue again proves
        // that the previous wait's colour was not carried over.
        WaitWindow->Timer1->tick();
        WaitWindow->Timer1->tick();
        EXPECT_EQ(colour(), QColor(0, 128, 128));
        // The next wait must not inherit this finishing text.
        wait.setText(QStringLiteral("执行完毕！"));
    }
    EXPECT_EQ(WaitWindow, nullptr);
    WaitWindowScope outer(QStringLiteral("外"));
    TfrmWait *outerWindow = WaitWindow;
    {
        WaitWindowScope inner(QStringLiteral("内"));
        // The inner scope gets a window of its own while the outer window stays visible with its
        // own text.
        ASSERT_NE(WaitWindow, outerWindow);
        EXPECT_EQ(WaitWindow->Label3->text(), QStringLiteral("内"));
        EXPECT_TRUE(outerWindow->isVisible());
    }
    EXPECT_TRUE(outerWindow->isVisible());
    EXPECT_EQ(outerWindow->Label3->text(), QStringLiteral("外"));
}

} // namespace
