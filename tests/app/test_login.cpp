/*
 * Tests the login dialog and the whole start-up against a demo hospital with two wards, built
 * afresh in the test database. Each test drives the modal dialog through the DialogRecorder's
 * hook, which acts as the user and captures the dialog's state just before it returns. Message
 * boxes and error dialogs are read back afterwards through texts(). Results are checked in the
 * process-wide login values, the login log XT_XTRZ00, the session register, and the machine and
 * counter-window tables, with WriteLogoutLog() standing in for the program's exit. The CardLogin
 * fixture switches the system to card login and adds a test card reader that tests insert cards
 * into.
 */
#include "support/DemoWard.h"
#include "support/DialogRecorder.h"
#include "support/TestCardReader.h"
#include "support/TestDatabase.h"

#include "app/DialogHook.h"
#include "app/Globals.h"
#include "app/LoginIni.h"
#include "app/LoginValues.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/TfrmLogin.h"
#include "app/TfrmMain.h"
#include "app/Workstation.h"
#include "database/PasswordHash.h"
#include "database/Query.h"
#include "database/demo/DemoHospital.h"
#include "platform/Gbk.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ward;
using testsupport::DialogRecorder;

namespace {

const QString kOk = QStringLiteral("确定");

// Staff of the demo hospital (two wards): the first ward's nurse and head
// nurse, the administrator who may log into every ward.
const QString kNurse = QStringLiteral("HS011");
using testsupport::demohospital::kNursePassword;
const QString kAdmin = QStringLiteral("ADMIN");
const QString kAdminPassword = QStringLiteral("admin123");
using testsupport::demohospital::kFirstWard;
using testsupport::demohospital::kSecondWard;

// The login values are globals shared by the whole process, so each test and each table case
// starts from this state. CounterWindowState starts at "3", the value a login that took no window
// leaves; AllVar and CardSettings get default-constructed values.
void resetLoginValues()
{
    LoginSucceeded = false;
    CurrentUserId.clear();
    CurrentUserName.clear();
    CurrentBadgeNo.clear();
    LoginBadgeNo.clear();
    LoginPassword.clear();
    LoginMode.clear();
    CurrentWardId.clear();
    CurrentWardName.clear();
    HospitalId.clear();
    HospitalName.clear();
    HospitalShortName.clear();
    CurrentMachineIP.clear();
    CurrentMachineNo.clear();
    CounterWindowNo.clear();
    CounterWindowName.clear();
    CounterWindowState = QStringLiteral("3");
    LoginLogSerial.clear();
    DbSessionId.clear();
    DatabaseVersion.clear();
    ParamYF_CKJRZTXG = QStringLiteral("Y");
    AllVar = Tallvar();
    CardSettings = CardReaderSettings();
}

// Fixture: temporary working and workstation folders, a demo hospital of two wards with one
// patient each, Login.INI values pointing at the test database, and a fresh data module installed
// as the global one.
class Login : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(cwd.isValid() && ws.isValid());
        oldCwd = QDir::currentPath();
        // The working folder is moved into a temporary one, so a test can show that nothing is
        // written where the program was started.
        QDir::setCurrent(cwd.path());
        setWorkstationDir(ws.path());

        db::demo::DemoOptions demo;
        demo.wards = 2;
        demo.patientsPerWard = 1;
        db::demo::createDemoHospital(conn(), demo);

        // LoginIni is reset so settings from an earlier test do not carry over; only the database
        // location is filled in.
        LoginIni = LoginIniSettings();
        LoginIni.database = location();
        // The account of the working connection, and the card kind the
        // workstation's defaults name.
        if (!db::selectValue(conn(), QStringLiteral("SELECT SJKYH0 FROM XT_DBMS00 WHERE UPPER(SJKYH0) = UPPER(:u)"),
                             {{QStringLiteral("u"), LoginIni.database.user}})
                 .isValid())
            exec("INSERT INTO XT_DBMS00 (SJKYH0, SYZT00) VALUES (:u, '1')", {{QStringLiteral("u"), LoginIni.database.user}});
        if (!db::selectValue(conn(), QStringLiteral("SELECT KLDH00 FROM IC_KLDM00 WHERE KLDH00 = 'SLE4442'")).isValid())
            exec("INSERT INTO IC_KLDM00 (KLDH00, KLMC00, KLLB00, SYBZ00) VALUES ('SLE4442', '院内卡', '0', 1)");
        // Committed so other connections see the seeded rows.
        conn().commit();

        resetLoginValues();
        module = std::make_unique<TfrmDB>();
        setFrmDB(module.get());
        recorder = std::make_unique<DialogRecorder>();
    }

    void TearDown() override
    {
        // Torn down in reverse order: the recorder, then the global pointer before the module it
        // points to, then the folders.
        recorder.reset();
        setFrmDB(nullptr);
        module.reset();
        setWorkstationDir(QString());
        if (!oldCwd.isEmpty())
            QDir::setCurrent(oldCwd);
        DbTest::TearDown();
    }

    // Where the test database is, as Login.INI would say it.
    DbLocation location() const
    {
        // SQLite is named by its file with the account kv_Hospital. Other backends are named as
        // host:port/database, with port 5432 when none is set: host "db", port 0, database "ward"
        // gives "db:5432/ward". The same account fills both user fields.
        const db::ConnectionSettings &s = m_db->settings();
        if (s.backend == db::Backend::SQLite)
            return {QStringLiteral("SQLITE"), s.database, QStringLiteral("kv_Hospital"), QStringLiteral("kv_Hospital")};
        const QString server = QStringLiteral("%1:%2/%3").arg(s.host).arg(s.port ? s.port : 5432).arg(s.database);
        return {QStringLiteral("POSTGRESQL"), server, s.user, s.user};
    }

    int exec(const char *sql, std::initializer_list<std::pair<QString, QVariant>> binds = {})
    {
        return db::execSql(conn(), QString::fromUtf8(sql), binds);
    }
    // Executes and commits at once, for seed data the dialog must see.
    void commit(const char *sql, std::initializer_list<std::pair<QString, QVariant>> binds = {})
    {
        exec(sql, binds);
        conn().commit();
    }
    QVariant value(const char *sql, std::initializer_list<std::pair<QString, QVariant>> binds = {})
    {
        return db::selectValue(conn(), QString::fromUtf8(sql), binds);
    }
    int count(const char *sql, std::initializer_list<std::pair<QString, QVariant>> binds = {})
    {
        return value(sql, binds).toInt();
    }

    // Shows the login dialog the way the start-up does; `drive` acts as the
    // user while it is open. Returns the dialog's result.
    int showLogin(const std::function<void(TfrmLogin &)> &drive = {})
    {
        // Runs inside execDialog. It first processes pending events so work the dialog starts on
        // showing, such as the card read and the version check, has run; it then drives the dialog
        // only if it is still visible. Afterwards it records visibility, attempt count and the
        // department list. Returning Rejected does not override a dialog that accepted itself, as
        // the Accepted results after a login show.
        recorder->driveDialog = [&](QDialog &d) {
            if (d.objectName() != QLatin1String("frmLogin"))
                return int(QDialog::Rejected); // the error dialog: closed
            auto &login = static_cast<TfrmLogin &>(d);
            QApplication::setActiveWindow(&login);
            QCoreApplication::processEvents();
            if (drive && login.isVisible())
                drive(login);
            QCoreApplication::processEvents();
            stillOpen = login.isVisible();
            attempts = login.attempts();
            departments.clear();
            for (int i = 0; i < login.cmbDept->count(); ++i)
                departments << login.cmbDept->itemText(i);
            departmentNumbers = login.departmentNumbers();
            return int(QDialog::Rejected);
        };
        TfrmLogin login;
        return execDialog(login);
    }

    static QLineEdit *edit(TfrmLogin &l, const char *name) { return l.findChild<QLineEdit *>(QLatin1String(name)); }

    // Types into a field as a user would: select what is there, type over it, Enter.
    static void typeLine(QLineEdit *field, const QString &text)
    {
        // Ctrl+A and Delete clear the field first; the final Enter triggers the field's own Enter
        // handling, such as filling the department list after a badge.
        ASSERT_NE(field, nullptr);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    static void enterCredentials(TfrmLogin &l, const QString &badge, const QString &password)
    {
        typeLine(edit(l, "edtUser"), badge);
        typeLine(edit(l, "edtPasswd"), password);
    }
    static void clickOK(TfrmLogin &l)
    {
        auto *ok = l.findChild<QPushButton *>(QStringLiteral("btnOK"));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    }
    static void logIn(TfrmLogin &l, const QString &badge, const QString &password)
    {
        enterCredentials(l, badge, password);
        clickOK(l);
    }

    // Message-box texts come first, then the messages of frmMessage error dialogs, so the order is
    // not chronological across the two kinds.
    QStringList texts() const
    {
        QStringList t;
        for (const auto &b : recorder->boxes)
            t << b.text;
        for (const auto &d : recorder->dialogs)
            if (d.objectName == QLatin1String("frmMessage"))
                t << d.message;
        return t;
    }

    std::unique_ptr<TfrmDB> module;
    std::unique_ptr<DialogRecorder> recorder;
    QTemporaryDir cwd, ws;
    QString oldCwd;
    // Captured by the hook: whether the dialog was still shown, its attempt count, and the
    // department names and numbers.
    bool stillOpen = false;
    int attempts = 0;
    QStringList departments, departmentNumbers;
};

TEST_P(Login, LowerCaseBadgeLogsInAndSetsTheLoginValuesAndTheLog)
{
    // The spaces around the workstation mark are trimmed before it reaches the log row's BZ0000.
    LoginIni.kpkh = QStringLiteral(" K07 ");
    const int rc = showLogin([](TfrmLogin &l) {
        EXPECT_EQ(l.windowTitle(), QStringLiteral("系统友好登陆"));
        EXPECT_EQ(l.size(), QSize(359, 149));
        EXPECT_TRUE(l.TimerCheckIC->isActive());
        EXPECT_EQ(l.TimerCheckIC->interval(), 3000);
        EXPECT_EQ(edit(l, "edtPasswd")->echoMode(), QLineEdit::Password);
        // A lower-case badge is accepted and kept upper-cased in LoginBadgeNo and CurrentBadgeNo.
        logIn(l, QStringLiteral("hs011"), kNursePassword);
    });

    EXPECT_EQ(rc, QDialog::Accepted);
    EXPECT_TRUE(texts().isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(LoginSucceeded);
    EXPECT_EQ(LoginBadgeNo, kNurse);
    EXPECT_EQ(CurrentBadgeNo, kNurse);
    // The typed password is not kept once the login has checked it.
    EXPECT_TRUE(LoginPassword.isEmpty());
    EXPECT_EQ(CurrentUserId, QStringLiteral("1012"));
    EXPECT_EQ(CurrentUserName, value("SELECT ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = 1012").toString());
    EXPECT_EQ(CurrentWardId, QString::number(kFirstWard));
    EXPECT_EQ(CurrentWardName, QStringLiteral("内科病区"));
    EXPECT_EQ(HospitalId, QStringLiteral("990001"));
    EXPECT_EQ(HospitalName, QStringLiteral("Lorvath省演示医院"));
    EXPECT_EQ(HospitalShortName, QStringLiteral("演示医院"));
    EXPECT_EQ(LoginMode, QStringLiteral("0"));
    EXPECT_EQ(DatabaseVersion, QStringLiteral("03.00.00034"));
    EXPECT_EQ(DbHostName, QStringLiteral("HIS"));
    // The machine is not registered and the hospital does not require it.
    EXPECT_EQ(CurrentMachineNo, QStringLiteral("0"));
    EXPECT_EQ(CurrentMachineIP, GetLocalIP());
    EXPECT_EQ(CounterWindowState, QStringLiteral("3"));
    EXPECT_TRUE(CounterWindowNo.isEmpty());

    // The login log: one open row of this login.
    ASSERT_FALSE(LoginLogSerial.isEmpty());
    // Exactly one row: this login's serial, employee, machine name, system 9, session id, the K07
    // mark and the ward, with no logout date yet.
    db::Query q(conn(), QStringLiteral("SELECT * FROM XT_XTRZ00"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("LSH000")), LoginLogSerial.toLongLong());
    EXPECT_EQ(q.integer(QStringLiteral("YGBH00")), 1012);
    EXPECT_EQ(q.text(QStringLiteral("DLJSJ0")), CurrentMachineName);
    EXPECT_EQ(q.text(QStringLiteral("XTDM00")), QStringLiteral("9"));
    EXPECT_FALSE(DbSessionId.trimmed().isEmpty());
    EXPECT_EQ(q.text(QStringLiteral("JCID00")), DbSessionId);
    EXPECT_EQ(q.text(QStringLiteral("BZ0000")), QStringLiteral("K07"));
    EXPECT_EQ(q.integer(QStringLiteral("DLKS00")), kFirstWard);
    EXPECT_TRUE(q.value(QStringLiteral("TCRQ00")).isNull());
    EXPECT_FALSE(q.next());
    q.finish();

    // The session register: this connection's session.
    db::Query s(conn(), QStringLiteral("SELECT IP0000, XTDM00, SID000, SERIAL FROM XT_XTLJ00"));
    s.exec();
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.text(QStringLiteral("IP0000")), GetLocalIP());
    EXPECT_EQ(s.text(QStringLiteral("XTDM00")), QStringLiteral("9"));
    EXPECT_FALSE(s.value(QStringLiteral("SID000")).isNull());
    EXPECT_EQ(QString::number(s.integer(QStringLiteral("SERIAL"))), DbSessionId);
    EXPECT_FALSE(s.next());
    s.finish();

    // The record for the public-module library.
    FillSessionRecord();
    // FillSessionRecord fills fixed byte fields in GBK; the names are decoded back for comparison,
    // and the badge is compared as raw bytes.
    const Tallvar::Cells cells = AllVar.cells();
    EXPECT_EQ(platform::fromGbk(QByteArray(cells.userName)), CurrentUserName);
    EXPECT_EQ(QByteArray(cells.badgeNo), QByteArray("HS011"));
    EXPECT_EQ(cells.userId, 1012);
    EXPECT_EQ(platform::fromGbk(QByteArray(cells.hospitalName)), QStringLiteral("Lorvath省演示医院"));
    EXPECT_EQ(QByteArray(cells.wardName), platform::toGbk(QStringLiteral("内科病区")));
    EXPECT_EQ(cells.wardId, kFirstWard);

    // The logout stamps the row with the server's date and time.
    const QDateTime before = conn().serverNow();
    WriteLogoutLog();
    const QDateTime after = conn().serverNow();
    db::Query out(conn(), QStringLiteral("SELECT TCRQ00, TCSJ00 FROM XT_XTRZ00 WHERE LSH000 = :n"));
    out.bind(QStringLiteral("n"), LoginLogSerial.toLongLong());
    out.exec();
    ASSERT_TRUE(out.next());
    // The date and time columns are joined and parsed as yyyyMMdd followed by HH:mm:ss.
    const QDateTime stamped = QDateTime::fromString(out.text(QStringLiteral("TCRQ00")) + out.text(QStringLiteral("TCSJ00")),
                                                    QStringLiteral("yyyyMMddHH:mm:ss"));
    ASSERT_TRUE(stamped.isValid()) << out.text(QStringLiteral("TCRQ00")).toStdString();
    EXPECT_GE(stamped, before.addSecs(-1));
    EXPECT_LE(stamped, after.addSecs(1));
}


// Three failed attempts end the program; two wrong passwords and a right one
// log in. Only attempts that pass the department and right checks count.
TEST_P(Login, ThirdFailedAttemptEndsTheProgram)
{
    struct Case {
        QStringList passwords;
        bool loggedIn;
        QStringList messages;
    };
    const QString wrong = QStringLiteral("HS123"); // letter case counts
    // Case one: three wrong passwords end the program with a third message. Case two: two wrong
    // passwords, then the right one, log in without that message.
    const Case cases[] = {
        {{wrong, wrong, wrong},
         false,
         {QStringLiteral("密码错误!"), QStringLiteral("密码错误!"), QStringLiteral("三次登录不成功,退出系统!")}},
        {{wrong, QStringLiteral("x"), kNursePassword}, true, {QStringLiteral("密码错误!"), QStringLiteral("密码错误!")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.passwords.join(QLatin1Char(',')).toStdString());
        resetLoginValues();
        recorder->boxes.clear();
        // The loop stops once the dialog is hidden, whether the end or the login closed it.
        const int rc = showLogin([&c](TfrmLogin &l) {
            for (const QString &p : c.passwords) {
                if (!l.isVisible())
                    break;
                logIn(l, kNurse, p);
            }
        });
        EXPECT_EQ(rc, c.loggedIn ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(LoginSucceeded, c.loggedIn);
        EXPECT_EQ(texts(), c.messages);
        // Both cases reach three counted attempts.
        EXPECT_EQ(attempts, 3);
    }
    // Only the successful login wrote a log row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM XT_XTRZ00"), 1);
}

TEST_P(Login, EmptyUserFieldAndUnknownBadge)
{
    // An unknown badge has no department: refused before any attempt counts.
    showLogin([](TfrmLogin &l) {
        // OK with an empty badge is refused before any lookup.
        clickOK(l);
        logIn(l, QStringLiteral("nobody"), QStringLiteral("x"));
    });
    // The department message starts with a space.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("请输入用户名（胸卡号）！"), QStringLiteral(" 请选择正确的部门！")}));
    EXPECT_EQ(attempts, 0);
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(LoginSucceeded);
}

// A user with rights but no department of the system's kinds: the list is
// empty and OK refuses without counting an attempt.
TEST_P(Login, NoDepartmentOfTheSystemsKinds)
{
    commit("UPDATE XT_YYXT00 SET BMXZ00 = '05' WHERE XTDM00 = '9'"); // clinical departments and technology only
    // Correct credentials still fail at the department check, so no attempt is counted.
    showLogin([](TfrmLogin &l) { logIn(l, kNurse, kNursePassword); });
    EXPECT_TRUE(departments.isEmpty()) << departments.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(texts(), QStringList{QStringLiteral(" 请选择正确的部门！")});
    EXPECT_EQ(attempts, 0);
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(LoginSucceeded);
}

// The department list follows the system's kinds, the employee's department
// rights and the workstation's restrictions.
TEST_P(Login, DepartmentListFollowsKindsRightsAndWorkstationSettings)
{
    struct Case {
        const char *name;
        QString badge, kinds, xzdlbm, deptOnly;
        QStringList numbers;
    };
    const QString first = QString::number(kFirstWard), second = QString::number(kSecondWard);
    // Each case sets the system's kinds (BMXZ00) and the workstation's xzdlbm and deptOnly, then
    // types only the badge and Enter, which fills the list. With deptOnly "0" the list is
    // unrestricted in these cases. A deptOnly or xzdlbm naming the second ward narrows the
    // administrator to it. An xzdlbm outside the nurse's rights, or one that is not a number,
    // empties the list.
    const Case cases[] = {
        {"administrator sees every ward", QStringLiteral("admin"), QStringLiteral("9"), {}, QStringLiteral("0"), {first, second}},
        {"nurse sees her ward", kNurse, QStringLiteral("9"), {}, QStringLiteral("0"), {first}},
        {"DeptOnly", kAdmin, QStringLiteral("9"), {}, second, {second}},
        {"XZDLBM", kAdmin, QStringLiteral("9"), second, QStringLiteral("0"), {second}},
        {"XZDLBM outside the rights", kNurse, QStringLiteral("9"), second, QStringLiteral("0"), {}},
        {"a department number that is no number", kAdmin, QStringLiteral("9"), QStringLiteral("x"), QStringLiteral("0"), {}},
        {"two kinds", kAdmin, QStringLiteral("93"), {}, QStringLiteral("0"), {first, second}},
        // Without kinds: the employee's own department, whatever the rights.
        {"no kinds", QStringLiteral("ys01"), QString(), {}, QStringLiteral("0"), {QStringLiteral("101")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Committed each time so the dialog reads the new kinds.
        commit("UPDATE XT_YYXT00 SET BMXZ00 = :k WHERE XTDM00 = '9'", {{QStringLiteral("k"), c.kinds}});
        LoginIni.xzdlbm = c.xzdlbm;
        LoginIni.deptOnly = c.deptOnly;
        showLogin([&c](TfrmLogin &l) { typeLine(edit(l, "edtUser"), c.badge); });
        EXPECT_EQ(departmentNumbers, c.numbers);
        // The shown names match the numbers one for one.
        EXPECT_EQ(departments.size(), c.numbers.size());
    }
}

TEST_P(Login, UserWithoutARightForThisSystemIsRefused)
{
    // The nurses' group holds modules of another system only.
    commit("DELETE FROM XT_ZBQX00 WHERE ZBDM00 = '01'");
    // Module 101 of system 1 is registered first so the right can refer to it.
    exec("INSERT INTO XT_XTMK00 (XTDM00, MKDM00, MKNBMC) VALUES ('1', '101', 'OTHER')");
    commit("INSERT INTO XT_ZBQX00 (XTDM00, ZBDM00, MKDM00) VALUES ('1', '01', '101')");
    showLogin([](TfrmLogin &l) { logIn(l, kNurse, kNursePassword); });
    EXPECT_EQ(texts(), QStringList{QStringLiteral("该员工无权操作该系统！")});
    EXPECT_EQ(attempts, 0);
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(LoginSucceeded);
    // A refused login writes no log row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM XT_XTRZ00"), 0);
}

// The privileged name is refused after its correct password, whatever the
// letter case; the name is a workstation setting.
TEST_P(Login, PrivilegedNameIsRefusedAfterItsPassword)
{
    // Employee 9 gets the privileged badge in lower case, a hashed password, a group and a
    // department right in system 9, so every check before the privileged-name check passes.
    exec("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, DLMM00, CZBZ00, BMBH00) VALUES (9, 'sovra', '维护', :p, '1', 201)",
         {{QStringLiteral("p"), db::hashPassword(QStringLiteral("Root#1"))}});
    exec("INSERT INTO XT_YHZB00 (YGBH00, ZBDM00) VALUES (9, '04')");
    commit("INSERT INTO XT_YHBMQX (YGBH00, XTDM00, BMBH00) VALUES (9, '9', 201)");

    showLogin([](TfrmLogin &l) {
        // The wrong password is a counted failure; the right one, in other letter case, reaches
        // the privileged-name refusal.
        logIn(l, QStringLiteral("Sovra"), QStringLiteral("wrong"));
        logIn(l, QStringLiteral("SOVRA"), QStringLiteral("Root#1"));
    });
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("密码错误!"), QStringLiteral("该系统不能以\"超级用户\"的身份登录！")}));
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(LoginSucceeded);
    EXPECT_EQ(count("SELECT COUNT(*) FROM XT_XTRZ00"), 0);

    // Another deployment names another account.
    recorder->boxes.clear();
    // With the privileged name set to admin, the administrator is refused and the account that was
    // privileged before logs in.
    LoginIni.superUser = QStringLiteral("admin");
    showLogin([](TfrmLogin &l) {
        logIn(l, kAdmin, kAdminPassword);
        // Guards the second login in case the first one closed the dialog.
        if (l.isVisible())
            logIn(l, QStringLiteral("sovra"), QStringLiteral("Root#1"));
    });
    EXPECT_EQ(texts(), QStringList{QStringLiteral("该系统不能以\"超级用户\"的身份登录！")});
    EXPECT_TRUE(LoginSucceeded);
    EXPECT_EQ(CurrentUserId, QStringLiteral("9"));
}

// The version check: what ends the program, what goes on, and the test-build mark.
TEST_P(Login, VersionCheck)
{
    struct Case {
        QString version;
        int serial;
        QString csbb;
        bool goesOn;
        QString csbbAfter;
    };
    // The application's version is 03.00.00034; serial 28 ends it where 27 does not. A matching
    // version forces csbb to N. Versions such as 3.1版 and 3.0版 mark csbb Z and go on. A different
    // numbered version goes on only with csbb Y.
    const Case cases[] = {
        {QStringLiteral("03.00.00034"), 27, QStringLiteral("N"), true, QStringLiteral("N")},
        {QStringLiteral("03.00.00034"), 28, QStringLiteral("N"), false, QStringLiteral("N")},
        {QStringLiteral("03.00.00034"), 27, QStringLiteral("Y"), true, QStringLiteral("N")},
        {QStringLiteral("3.1版"), 27, QStringLiteral("N"), true, QStringLiteral("Z")},
        {QStringLiteral("3.0版"), 27, QStringLiteral("N"), true, QStringLiteral("Z")},
        {QStringLiteral("03.00.00035"), 27, QStringLiteral("Y"), true, QStringLiteral("Y")},
        {QStringLiteral("03.00.00035"), 27, QStringLiteral("N"), false, QStringLiteral("N")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.version + QLatin1Char(' ') + QString::number(c.serial) + QLatin1Char(' ') + c.csbb).toStdString());
        commit("UPDATE XT_YYXT00 SET XTBB00 = :v, BBXH00 = :s WHERE XTDM00 = '9'",
               {{QStringLiteral("v"), c.version}, {QStringLiteral("s"), c.serial}});
        LoginIni.csbb = c.csbb;
        LoginMode.clear();
        recorder->boxes.clear();
        // No driver: only the show-time version check runs, so every case returns Rejected.
        const int rc = showLogin();
        EXPECT_EQ(LoginIni.csbb, c.csbbAfter);
        EXPECT_EQ(DatabaseVersion, c.version);
        // Going on reaches the login mode; ending stops before it.
        EXPECT_EQ(LoginMode, c.goesOn ? QStringLiteral("0") : QString());
        EXPECT_EQ(stillOpen, c.goesOn);
        EXPECT_EQ(rc, QDialog::Rejected);
        if (c.goesOn) {
            EXPECT_TRUE(recorder->boxes.empty());
            continue;
        }
        ASSERT_EQ(recorder->boxes.size(), 1u);
        EXPECT_EQ(recorder->boxes[0].kind, DialogRequest::Error);
        EXPECT_EQ(recorder->boxes[0].caption, QStringLiteral("警告"));
        // Only the serial refusal has its text checked here; the next test checks the version
        // refusal's text.
        if (c.serial >= 28)
            EXPECT_EQ(recorder->boxes[0].text, QStringLiteral("该软件版本太低，已不能使用。请更换新版本。"));
    }
}

TEST_P(Login, VersionMismatchIsShownAndSavedInTheWorkstationFolder)
{
    // A newer database version with the reset csbb ends the login.
    commit("UPDATE XT_YYXT00 SET XTBB00 = '03.00.00040' WHERE XTDM00 = '9'");
    const int rc = showLogin();
    EXPECT_EQ(rc, QDialog::Rejected);
    EXPECT_FALSE(stillOpen);
    EXPECT_FALSE(LoginSucceeded);
    const QString expected = QStringLiteral("该软件版本和数据库不一致，请找系统管理员解决。\n"
                                            "数据库版本号:03.00.00040\n"
                                            "应用程序版本号:03.00.00034\n"
                                            "申请编号：U-BQ-20101117-005\n"
                                            "测试信息：4\n"
                                            "其他信息：2010-11-17 14:42:00");
    ASSERT_EQ(recorder->boxes.size(), 1u);
    EXPECT_EQ(recorder->boxes[0].caption, QStringLiteral("警告"));
    EXPECT_EQ(recorder->boxes[0].text, expected);

    // The same message is also saved as "error" plus 14 digits plus ".log" in the workstation
    // folder, with a trailing newline.
    const QStringList logs = QDir(ws.path()).entryList({QStringLiteral("error*.log")}, QDir::Files);
    ASSERT_EQ(logs.size(), 1) << logs.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^error\\d{14}\\.log$")).match(logs[0]).hasMatch()) << logs[0].toStdString();
    QFile f(QDir(ws.path()).filePath(logs[0]));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), expected + QLatin1Char('\n'));
    // Nothing was written to whatever folder the program was started in.
    EXPECT_TRUE(QDir(cwd.path()).entryList({QStringLiteral("error*")}, QDir::Files).isEmpty());
}

// A registered machine is logged in while the user works and logged out by
// the exit; an unregistered one is refused where the hospital requires it.
TEST_P(Login, MachineRightByAddress)
{
    // The machine is found by its local address, so without one the test cannot run.
    const QString ip = GetLocalIP();
    if (ip.isEmpty())
        GTEST_SKIP() << "the host name does not resolve";

    // Another machine's row, together with the XT_SQIPDZ parameter set to Y, requires this machine
    // to be registered.
    commit("INSERT INTO XT_SQIPDZ (JQBH00, IP0000, ZT0000) VALUES (8, '10.9.9.9', '0')");
    commit("UPDATE XT_XTCS00 SET VALUE0 = 'Y' WHERE NAME00 = 'XT_SQIPDZ'");
    showLogin([](TfrmLogin &l) { logIn(l, kNurse, kNursePassword); });
    EXPECT_EQ(texts(), QStringList{QStringLiteral("本机") + ip + QStringLiteral("无权在该部门操作该系统！")});
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(LoginSucceeded);
    EXPECT_EQ(CurrentMachineNo, QStringLiteral("0"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM XT_XTRZ00"), 0);

    recorder->boxes.clear();
    // Registering this address as machine 7 lets the login through. Machine 7's state goes to 1
    // while logged in and back to 0 at logout; machine 8 is untouched.
    commit("INSERT INTO XT_SQIPDZ (JQBH00, IP0000, ZT0000) VALUES (7, :ip, '0')", {{QStringLiteral("ip"), ip}});
    showLogin([](TfrmLogin &l) { logIn(l, kNurse, kNursePassword); });
    EXPECT_TRUE(texts().isEmpty());
    ASSERT_TRUE(LoginSucceeded);
    EXPECT_EQ(CurrentMachineNo, QStringLiteral("7"));
    EXPECT_EQ(value("SELECT ZT0000 FROM XT_SQIPDZ WHERE JQBH00 = 7").toString(), QStringLiteral("1"));
    EXPECT_EQ(value("SELECT ZT0000 FROM XT_SQIPDZ WHERE JQBH00 = 8").toString(), QStringLiteral("0"));

    WriteLogoutLog();
    EXPECT_EQ(value("SELECT ZT0000 FROM XT_SQIPDZ WHERE JQBH00 = 7").toString(), QStringLiteral("0"));
}

TEST_P(Login, UnregisteredMachineLogsInWhereTheHospitalAllowsIt)
{
    // The row's state 1 would show if the login changed it; without the hospital parameter the
    // machine number stays 0.
    commit("INSERT INTO XT_SQIPDZ (JQBH00, IP0000, ZT0000) VALUES (8, '10.9.9.9', '1')");
    showLogin([](TfrmLogin &l) { logIn(l, kNurse, kNursePassword); });
    ASSERT_TRUE(LoginSucceeded);
    EXPECT_EQ(CurrentMachineNo, QStringLiteral("0"));
    WriteLogoutLog();
    // No machine row was touched.
    EXPECT_EQ(value("SELECT ZT0000 FROM XT_SQIPDZ WHERE JQBH00 = 8").toString(), QStringLiteral("1"));
}

// A machine right that cannot be read is no right: the error is shown and
// the dialog stays open.
TEST_P(Login, FailingMachineReadRefusesTheLogin)
{
    showLogin([this](TfrmLogin &l) {
        enterCredentials(l, kNurse, kNursePassword);
        // The table is dropped after the credentials are entered and before OK, so the failure
        // hits the machine check itself.
        conn().execRaw(QStringLiteral("DROP TABLE XT_SQIPDZ"));
        conn().commit();
        clickOK(l);
    });
    EXPECT_FALSE(LoginSucceeded);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(recorder->dialogs.size(), 2u); // the login, then the error
    EXPECT_EQ(recorder->dialogs[1].objectName, QStringLiteral("frmMessage"));
    // The details carry the error in its ORA- form.
    EXPECT_TRUE(recorder->dialogs[1].details.contains(QLatin1String("ORA-"))) << recorder->dialogs[1].details.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM XT_XTRZ00"), 0);
}

// Counter windows: the workstation's default window first, then the one of
// this machine, then the state (left before working) and the number.
TEST_P(Login, CounterWindowIsTakenAtLoginAndLeftAtLogout)
{
    // Windows 1 and 2 belong to department 201 with states 2 and 0; window 3 belongs to department
    // 202.
    exec("INSERT INTO BM_CKBM00 (CKBH00, CKMC00, BMBH00, FLAG00, ZT0000) VALUES (1, '一号窗', 201, '1', '2')");
    exec("INSERT INTO BM_CKBM00 (CKBH00, CKMC00, BMBH00, FLAG00, ZT0000) VALUES (2, '二号窗', 201, '1', '0')");
    exec("INSERT INTO BM_CKBM00 (CKBH00, CKMC00, BMBH00, FLAG00, ZT0000) VALUES (3, '三号窗', 202, '1', '2')");
    conn().commit();
    LoginIni.cktcxg = QStringLiteral("Y");

    showLogin([](TfrmLogin &l) { logIn(l, kNurse, kNursePassword); });
    ASSERT_TRUE(LoginSucceeded);
    EXPECT_TRUE(texts().isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    // Window 1 is taken: its state becomes 0 in the table and in the global. Logout sets it back
    // to 2, and window 2 keeps 0.
    EXPECT_EQ(CounterWindowNo, QStringLiteral("1"));
    EXPECT_EQ(CounterWindowName, QStringLiteral("一号窗"));
    EXPECT_EQ(CounterWindowState, QStringLiteral("0"));
    EXPECT_EQ(value("SELECT ZT0000 FROM BM_CKBM00 WHERE CKBH00 = 1").toString(), QStringLiteral("0"));

    WriteLogoutLog();
    EXPECT_EQ(CounterWindowState, QStringLiteral("2"));
    EXPECT_EQ(value("SELECT ZT0000 FROM BM_CKBM00 WHERE CKBH00 = 1").toString(), QStringLiteral("2"));
    EXPECT_EQ(value("SELECT ZT0000 FROM BM_CKBM00 WHERE CKBH00 = 2").toString(), QStringLiteral("0"));
}

// A window another workstation may be working at is taken only when the user
// confirms; declining keeps the dialog open with the previous window.
TEST_P(Login, BusyCounterWindowAsksFirst)
{
    // The default window mrckbh is 2, whose state 0 makes the dialog ask first. Its stored name
    // has a trailing space that the caption drops.
    exec("INSERT INTO BM_CKBM00 (CKBH00, CKMC00, BMBH00, FLAG00, ZT0000) VALUES (1, '一号窗', 201, '1', '2')");
    exec("INSERT INTO BM_CKBM00 (CKBH00, CKMC00, BMBH00, FLAG00, ZT0000) VALUES (2, '二号窗 ', 201, '1', '0')");
    conn().commit();
    LoginIni.mrckbh = QStringLiteral("2");

    // The recorder hands out queued answers in order to the next question boxes.
    recorder->answer(QMessageBox::No);
    showLogin([](TfrmLogin &l) { logIn(l, kNurse, kNursePassword); });
    ASSERT_EQ(recorder->boxes.size(), 1u);
    EXPECT_EQ(recorder->boxes[0].kind, DialogRequest::Question);
    EXPECT_EQ(recorder->boxes[0].text, QStringLiteral("请确认该窗口已退出工作！"));
    EXPECT_EQ(recorder->boxes[0].caption, QStringLiteral("二号窗可能还在工作中！"));
    EXPECT_FALSE(LoginSucceeded);
    EXPECT_TRUE(stillOpen);
    // Declining takes no window and leaves CounterWindowState at its reset value.
    EXPECT_TRUE(CounterWindowNo.isEmpty());
    EXPECT_EQ(CounterWindowState, QStringLiteral("3"));

    recorder->answer(QMessageBox::Yes);
    showLogin([](TfrmLogin &l) { logIn(l, kNurse, kNursePassword); });
    ASSERT_TRUE(LoginSucceeded);
    EXPECT_EQ(CounterWindowNo, QStringLiteral("2"));
    EXPECT_EQ(CounterWindowState, QStringLiteral("0"));
    EXPECT_EQ(value("SELECT ZT0000 FROM BM_CKBM00 WHERE CKBH00 = 1").toString(), QStringLiteral("2"));
}

// The session id cannot be read: the log row gets a single blank.
TEST_P(Login, UnreadableSessionIdLogsABlank)
{
    showLogin([this](TfrmLogin &l) {
        enterCredentials(l, kNurse, kNursePassword);
        // Emptying WARD_SESSION between entering the credentials and OK makes the session id
        // unreadable.
        db::execSql(conn(), QStringLiteral("DELETE FROM WARD_SESSION"));
        conn().commit();
        clickOK(l);
    });
    ASSERT_TRUE(LoginSucceeded);
    EXPECT_TRUE(DbSessionId.isEmpty());
    EXPECT_EQ(value("SELECT JCID00 FROM XT_XTRZ00").toString(), QStringLiteral(" "));
}

// Exit and Esc ask before the program ends.
TEST_P(Login, ExitAndEscAskFirst)
{
    // Three answers: No for the Exit button, No for the first Esc, Yes for the second.
    recorder->answer(QMessageBox::No);
    recorder->answer(QMessageBox::No);
    recorder->answer(QMessageBox::Yes);
    showLogin([](TfrmLogin &l) {
        QTest::mouseClick(l.btnExit, Qt::LeftButton);
        EXPECT_TRUE(l.isVisible());
        // Esc in either field asks with its own caption and text, different from the Exit
        // button's.
        QTest::keyClick(edit(l, "edtPasswd"), Qt::Key_Escape);
        EXPECT_TRUE(l.isVisible());
        QTest::keyClick(edit(l, "edtUser"), Qt::Key_Escape);
        EXPECT_FALSE(l.isVisible());
        EXPECT_TRUE(l.programEnded());
    });
    ASSERT_EQ(recorder->boxes.size(), 3u);
    EXPECT_EQ(recorder->boxes[0].caption, QStringLiteral("确认"));
    EXPECT_EQ(recorder->boxes[0].text, QStringLiteral("    要退出该系统吗?   "));
    for (int i : {1, 2}) {
        EXPECT_EQ(recorder->boxes[i].caption, QStringLiteral("退出系统"));
        EXPECT_EQ(recorder->boxes[i].text, QStringLiteral("真得要退出该系统吗?"));
    }
    EXPECT_FALSE(LoginSucceeded);
}

// What the fields accept.
TEST_P(Login, FieldsAcceptOnlyTheirCharacters)
{
    showLogin([](TfrmLogin &l) {
        // The badge field drops hyphens, spaces and underscores; letter case stays as typed.
        QTest::keyClicks(edit(l, "edtUser"), QStringLiteral("hs-0 1_1"));
        EXPECT_EQ(edit(l, "edtUser")->text(), QStringLiteral("hs011"));
        // The password field drops spaces, quotes and backslashes but keeps ! and ~.
        QTest::keyClicks(edit(l, "edtPasswd"), QStringLiteral("a b\"c'd\\e!~"));
        EXPECT_EQ(edit(l, "edtPasswd")->text(), QStringLiteral("abcde!~"));
    });
}

// Card login: the system's DLFS00 is set to 1, and cards are registered with hashed passwords; the
// test reader holds the card the dialog reads.
class CardLogin : public Login {
protected:
    void SetUp() override
    {
        Login::SetUp();
        if (IsSkipped())
            return;
        commit("UPDATE XT_YYXT00 SET DLFS00 = '1' WHERE XTDM00 = '9'");
    }
    // Registers a card for an employee with state "1" by default; an empty password is passed to
    // hashPassword too.
    void addCard(const char *card, int employee, const QString &password, const char *state = "1")
    {
        commit("INSERT INTO IC_YHXX00 (ICKH00, ICKNBH, YGBH00, ZT0000, ICKMM0) VALUES (:k, :n, :e, :s, :p)",
               {{QStringLiteral("k"), QString::fromLatin1(card)},
                {QStringLiteral("n"), QString::fromLatin1(card)}, // the inner number repeats the hospital digits
                {QStringLiteral("e"), employee},
                {QStringLiteral("s"), QString::fromLatin1(state)},
                {QStringLiteral("p"), db::hashPassword(password)}});
    }
    testsupport::TestCardReader::Scope cardReader;
    testsupport::TestCardReader &reader() { return cardReader.reader(); }
};

// A card without a password whose owner has one department logs in without
// a key press.
TEST_P(CardLogin, CardWithoutPasswordAndOneDepartmentLogsInAtOnce)
{
    // The card is in the reader before the dialog shows. The dialog reads it on showing and, with
    // no card password and one department, accepts itself with no driver at all.
    addCard("19900011234567", 1012, QString());
    reader().insertCard(QStringLiteral("19900011234567"), QStringLiteral("19900011234567"));
    const int rc = showLogin();
    QCoreApplication::processEvents();
    EXPECT_EQ(rc, QDialog::Accepted);
    EXPECT_TRUE(texts().isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(LoginSucceeded);
    EXPECT_EQ(LoginMode, QStringLiteral("IC"));
    EXPECT_EQ(CurrentUserId, QStringLiteral("1012"));
    EXPECT_EQ(CurrentBadgeNo, kNurse);
    EXPECT_EQ(CurrentWardId, QString::number(kFirstWard));
    // The first reader call uses mode 0, port 1, reader MW-RD-KV and the SLE4442 kind seeded by
    // the fixture.
    ASSERT_FALSE(reader().calls.isEmpty());
    EXPECT_EQ(reader().calls[0].mode, QStringLiteral("0"));
    EXPECT_EQ(reader().calls[0].port, 1);
    EXPECT_EQ(reader().calls[0].readerType, QStringLiteral("MW-RD-KV"));
    EXPECT_EQ(reader().calls[0].cardKind, QStringLiteral("SLE4442"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM XT_XTRZ00 WHERE YGBH00 = 1012"), 1);
}

// The poll reads the card put in after the dialog came up; the card's
// password is asked. The badge is compared upper-cased on both sides, so an
// employee whose badge is stored in lower case logs in too.
TEST_P(CardLogin, PollReadsTheCardAndThePasswordIsTheCards)
{
    commit("UPDATE BM_YGBM00 SET XKH000 = 'hs011' WHERE YGBH00 = 1012");
    addCard("19900017654321", 1012, QStringLiteral("card#9"));
    showLogin([this](TfrmLogin &l) {
        // Before a card is read, OK is disabled and the badge field is read-only. Calling the
        // timer slot directly stands in for the 3-second poll.
        EXPECT_FALSE(l.btnOK->isEnabled());
        EXPECT_TRUE(edit(l, "edtUser")->isReadOnly());
        l.TimerCheckICTimer(); // no card yet
        EXPECT_FALSE(l.btnOK->isEnabled());
        EXPECT_TRUE(l.TimerCheckIC->isActive());

        reader().insertCard(QStringLiteral("19900017654321"), QStringLiteral("19900017654321"));
        l.TimerCheckICTimer();
        EXPECT_TRUE(l.btnOK->isEnabled());
        EXPECT_EQ(edit(l, "edtUser")->text(), kNurse);
        EXPECT_TRUE(l.isVisible()); // the card has a password
        // The login password is not the card's.
        typeLine(edit(l, "edtPasswd"), kNursePassword);
        clickOK(l);
        typeLine(edit(l, "edtPasswd"), QStringLiteral("card#9"));
        clickOK(l);
    });
    // Only the first password, the login password, was refused.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("密码错误!")});
    ASSERT_TRUE(LoginSucceeded);
    EXPECT_EQ(LoginMode, QStringLiteral("IC"));
    // CurrentBadgeNo keeps the stored lower-case badge; LoginBadgeNo holds the upper-cased one.
    EXPECT_EQ(CurrentBadgeNo, QStringLiteral("hs011"));
    EXPECT_EQ(LoginBadgeNo, kNurse);
}

TEST_P(CardLogin, CardsThatCannotLogIn)
{
    struct Case {
        const char *name;
        QString card;
        QString expected;
    };
    // A suspended card (state 2), and a card whose employee 4242 does not exist.
    addCard("19900012000001", 1012, QString(), "2");
    addCard("19900012000002", 4242, QString()); // no such employee
    const Case cases[] = {
        {"unregistered card", QStringLiteral("19900012999999"), QStringLiteral("在数据库中不存在此IC卡,请入库登记！")},
        {"suspended card", QStringLiteral("19900012000001"), QStringLiteral("此卡为暂停使用卡")},
        {"card of nobody on the staff", QStringLiteral("19900012000002"),
         QStringLiteral("该员工编号不存在！请输入正确的胸卡号以及密码")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder->boxes.clear();
        reader().insertCard(c.card, c.card);
        // Each refusal leaves the badge field empty and the dialog open.
        showLogin([](TfrmLogin &l) { EXPECT_EQ(edit(l, "edtUser")->text(), QString()); });
        EXPECT_EQ(texts(), QStringList{c.expected});
        EXPECT_TRUE(stillOpen);
        EXPECT_FALSE(LoginSucceeded);
    }
}

// The card is withdrawn between its read and OK: the employee is not found
// with a valid card and the attempt counts.
TEST_P(CardLogin, CardWithdrawnBeforeOK)
{
    addCard("19900013000001", 1012, QStringLiteral("pin"));
    reader().insertCard(QStringLiteral("19900013000001"), QStringLiteral("19900013000001"));
    showLogin([this](TfrmLogin &l) {
        EXPECT_EQ(edit(l, "edtUser")->text(), kNurse);
        // Every card is set to state 3 after the read and before OK.
        db::execSql(conn(), QStringLiteral("UPDATE IC_YHXX00 SET ZT0000 = '3'"));
        conn().commit();
        typeLine(edit(l, "edtPasswd"), QStringLiteral("pin"));
        clickOK(l);
    });
    EXPECT_EQ(texts(), QStringList{QStringLiteral("      无此用户      ")});
    // Unlike the department refusals, this failure counts as an attempt.
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(LoginSucceeded);
}

// The reader settings parsed when the dialog is shown.
TEST(CardReaderSettingsParsing, PortsAndTypesTakeOnlyPiecesEndedBySemicolons)
{
    // A piece that is not a number becomes 1, so "1;x;3;" gives 1,1,3. Five pieces give only the
    // first four. A last piece without a semicolon is dropped, so "7;8" gives 7. A lone ";" gives
    // port 1.
    EXPECT_EQ(ParseComPorts(QStringLiteral("1;x;3;")), (QList<int>{1, 1, 3}));
    EXPECT_EQ(ParseComPorts(QStringLiteral("2;3;4;5;6;")), (QList<int>{2, 3, 4, 5}));
    EXPECT_EQ(ParseComPorts(QStringLiteral("7;8")), (QList<int>{7}));
    EXPECT_EQ(ParseComPorts(QStringLiteral(";")), (QList<int>{1}));
    // Reader types keep their spaces and drop the unterminated last piece.
    EXPECT_EQ(ParseReaderTypes(QStringLiteral("MW-CPU; KORV-750;YKT-1")),
              (QStringList{QStringLiteral("MW-CPU"), QStringLiteral(" KORV-750")}));
}

TEST_P(Login, CardReaderSettingsAreParsedWhenShown)
{
    // Extra kinds: insurance kinds YB-A and YB-B with SYBZ00 2 and 1, YB-OFF with 0, and YY-A of
    // the other class with 3.
    exec("INSERT INTO IC_KLDM00 (KLDH00, KLLB00, SYBZ00) VALUES ('YB-A', '1', 2)");
    exec("INSERT INTO IC_KLDM00 (KLDH00, KLLB00, SYBZ00) VALUES ('YB-B', '1', 1)");
    exec("INSERT INTO IC_KLDM00 (KLDH00, KLLB00, SYBZ00) VALUES ('YB-OFF', '1', 0)");
    commit("INSERT INTO IC_KLDM00 (KLDH00, KLLB00, SYBZ00) VALUES ('YY-A', '0', 3)");
    const QString end = QStringLiteral("END");
    struct Case {
        const char *name;
        QString com, ickj, brkl;
        QStringList types;
        QList<QStringList> kinds;
        QString currentType, ickjAfter;
        bool warned;
    };
    // Every expected list ends with END. YB-ALL gives YB-B then YB-A. ALL gives each kind with
    // nonzero SYBZ00, in ascending SYBZ00 here. YB-OFF never appears. A first KORV-750 of two
    // readers becomes MW-CPU, and ickIckj is rewritten trimmed. A single KORV-750 reads YB-CPUK
    // whatever is listed. Unknown kinds warn and leave only END.
    const Case cases[] = {
        {"insurance kinds in order", QStringLiteral("3;"), QStringLiteral("MW-RD-KV;"), QStringLiteral("YB-ALL;"),
         {QStringLiteral("MW-RD-KV")}, {{QStringLiteral("YB-B"), QStringLiteral("YB-A"), end}},
         QStringLiteral("MW-RD-KV"), QStringLiteral("MW-RD-KV;"), false},
        {"every kind and a single one", QStringLiteral("1;2;"), QStringLiteral("MW-RD-KV;MW-CPU;"),
         QStringLiteral("ALL;SLE4442,YB-OFF, YY-A;"), {QStringLiteral("MW-RD-KV"), QStringLiteral("MW-CPU")},
         {{QStringLiteral("SLE4442"), QStringLiteral("YB-B"), QStringLiteral("YB-A"), QStringLiteral("YY-A"), end},
          {QStringLiteral("SLE4442"), QStringLiteral("YY-A"), end}},
         QStringLiteral("MW-RD-KV"), QStringLiteral("MW-RD-KV;MW-CPU;"), false},
        {"a first KORV-750 of two readers reads as MW-CPU", QStringLiteral("1;2;"), QStringLiteral("KORV-750; YKT-1 ;"),
         QStringLiteral("SLE4442;YB-ALL;"), {QStringLiteral("MW-CPU"), QStringLiteral(" YKT-1 ")},
         {{QStringLiteral("SLE4442"), end}, {QStringLiteral("YB-B"), QStringLiteral("YB-A"), end}},
         QStringLiteral("MW-CPU"), QStringLiteral("MW-CPU;YKT-1;"), false},
        {"a single KORV-750 reads one kind", QStringLiteral("1;"), QStringLiteral("KORV-750;"), QStringLiteral("SLE4442,YB-A;"),
         {QStringLiteral("KORV-750")}, {{QStringLiteral("YB-CPUK"), end}}, QStringLiteral("KORV-750"),
         QStringLiteral("KORV-750;"), false},
        {"unknown kinds", QStringLiteral("1;"), QStringLiteral("MW-RD-KV;"), QStringLiteral("NOPE,YB-OFF;"),
         {QStringLiteral("MW-RD-KV")}, {{end}}, QStringLiteral("MW-RD-KV"), QStringLiteral("MW-RD-KV;"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoginIni.ickCom = c.com;
        LoginIni.ickIckj = c.ickj;
        LoginIni.ickBrkl = c.brkl;
        recorder->boxes.clear();
        showLogin();
        // The reader count and current port follow ParseComPorts; the accepted kinds are the first
        // reader's list.
        EXPECT_EQ(CardSettings.readerCount, ParseComPorts(c.com).size());
        EXPECT_EQ(CardSettings.currentPort, ParseComPorts(c.com).value(0));
        EXPECT_EQ(CardSettings.readerTypes, c.types);
        EXPECT_EQ(CardSettings.kindLists, c.kinds);
        EXPECT_EQ(CardSettings.acceptedKinds, c.kinds.value(0));
        EXPECT_EQ(CardSettings.currentReaderType, c.currentType);
        EXPECT_EQ(LoginIni.ickIckj, c.ickjAfter);
        EXPECT_EQ(texts(), c.warned ? QStringList{QStringLiteral("该ICKL卡类型在数据库中不存在")} : QStringList());
    }
}

// The whole start-up with a real login reaches the main window; its exit
// command stamps the logout.
TEST_P(Login, StartupWithARealLoginReachesTheMainWindow)
{
    QTemporaryDir lockDir;
    ASSERT_TRUE(lockDir.isValid());
    {
        // A minimal Login.INI in the workstation folder, for the start-up to read.
        QFile ini(QDir(ws.path()).filePath(QStringLiteral("Login.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        const DbLocation loc = location();
        ini.write(QStringLiteral("[MAIN]\nDRIVER=%1\nSERVERNAME=%2\nUSERNAME=%3\n")
                      .arg(loc.driver, loc.server, loc.user)
                      .toUtf8());
    }
    // The global pointer is cleared before the module it points to is destroyed.
    setFrmDB(nullptr);
    module.reset(); // the start-up makes its own data module

    recorder->driveDialog = [](QDialog &d) {
        if (d.objectName() != QLatin1String("frmLogin"))
            return int(QDialog::Rejected);
        auto &login = static_cast<TfrmLogin &>(d);
        logIn(login, QStringLiteral("hsz01"), QStringLiteral("hsz123"));
        return int(QDialog::Rejected);
    };
    bool sawMainWindow = false;
    RunOptions options;
    options.lockFolder = lockDir.path();
    // Replaces the event loop: it checks the main window and the session record, then leaves
    // through the main window's exit command.
    options.messageLoop = [&] {
        TfrmMain *m = frmMain();
        sawMainWindow = m && m->isVisible();
        EXPECT_EQ(AllVar.userId, 1011);
        EXPECT_EQ(AllVar.wardId, kFirstWard);
        if (m)
            m->ExitClick(); // the exit question answered with its default
        return 0;
    };
    EXPECT_EQ(RunApplication(options), 0);
    EXPECT_TRUE(sawMainWindow);
    EXPECT_TRUE(LoginSucceeded);
    EXPECT_EQ(CurrentUserId, QStringLiteral("1011"));
    // The exit stamped a logout date and time on employee 1011's log row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM XT_XTRZ00 WHERE YGBH00 = 1011 AND TCRQ00 IS NOT NULL AND TCSJ00 IS NOT NULL"), 1);
}

} // namespace

// Instantiates both suites over the database backends.
WARD_DB_TEST_SUITE(Login);
WARD_DB_TEST_SUITE(CardLogin);
