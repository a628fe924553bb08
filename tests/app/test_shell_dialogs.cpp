// The lock screen, switch user, the password change, About and the idle
// lock, on the demo hospital, driven as a user would.
#include "support/DataModuleTest.h"
#include "support/DemoWard.h"
#include "support/DialogRecorder.h"
#include "support/TestCardReader.h"

#include "app/Globals.h"
#include "app/LoginIni.h"
#include "app/LoginValues.h"
#include "app/ShellCommands.h"
#include "app/TfrmAbout.h"
#include "app/TfrmChangePasswd.h"
#include "app/TfrmLock.h"
#include "app/TfrmLogout.h"
#include "app/TfrmMain.h"
#include "app/Workstation.h"
#include "app/BaseForms.h"
#include "app/ScreenRegistry.h"
#include "database/PasswordHash.h"
#include "database/Query.h"
#include "database/demo/DemoHospital.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ward;
using testsupport::DialogRecorder;

namespace {

using testsupport::demohospital::kFirstWard;
using testsupport::demohospital::kNurseLogin;
using testsupport::demohospital::kNursePassword;
// Employee number of the demo nurse whose badge is kNurseLogin. Set-up logs in as this pair, and
// the switch dialog is expected to offer this badge.
constexpr int kNurseId = 1012;

// Each test gets its own temporary workstation directory, a demo hospital of two wards with one
// patient each, one card reader on port 1, and the nurse logged in with a log row. Modal dialogs
// are caught by the DialogRecorder: tests set its driveDialog callback to act inside the dialog,
// then read the boxes and dialogs it collected.
class ShellDialogs : public testsupport::DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        if (IsSkipped())
            return;
        // The workstation path comes from the temporary directory, so creating it must have
        // succeeded before the path is used.
        ASSERT_TRUE(ws.isValid());
        setWorkstationDir(ws.path());
        db::demo::DemoOptions demo;
        demo.wards = 2;
        demo.patientsPerWard = 1;
        db::demo::createDemoHospital(conn(), demo);
        // The card type row is inserted only when no row with that code exists yet, so no
        // duplicate is added.
        if (!db::selectValue(conn(), QStringLiteral("SELECT KLDH00 FROM IC_KLDM00 WHERE KLDH00 = 'SLE4442'")).isValid())
            exec("INSERT INTO IC_KLDM00 (KLDH00, KLMC00, KLLB00, SYBZ00) VALUES ('SLE4442', '院内卡', '0', 1)");
        conn().commit();
        // Login and card settings go back to their defaults before the single reader is
        // configured, so values a test changes, such as csbb or idleLockMinutes, do not reach the
        // next test.
        LoginIni = LoginIniSettings();
        CardSettings = CardReaderSettings();
        CardSettings.ports = {1};
        CardSettings.readerCount = 1;
        CardSettings.readerTypes = {QStringLiteral("MW-RD-KV")};
        CardSettings.currentReaderType = QStringLiteral("MW-RD-KV");
        // System code 9 matches the XTDM00 of the permission rows that the tests insert.
        ServerTimeOffset = 0;
        SystemCode = QStringLiteral("9");
        // Tests that need a card login set LoginMode to IC after this call.
        loggedInAs(kNurseId, kNurseLogin, QStringLiteral("0"));
        // The recorder is created last, once the login values and the log row are in place.
        recorder = std::make_unique<DialogRecorder>();
    }
    void TearDown() override
    {
        // The main window is destroyed first and queued events are run. The login globals are then
        // cleared, so the next test starts logged out and with no workstation directory.
        main.reset();
        recorder.reset();
        QApplication::processEvents();
        LoginSucceeded = false;
        CurrentUserId.clear();
        LoginMode.clear();
        LoginLogSerial.clear();
        setWorkstationDir(QString());
        DataModuleTest::TearDown();
    }

    // The login values as the login leaves them, with its log row.
    void loggedInAs(int id, const QString &badge, const QString &mode)
    {
        LoginSucceeded = true;
        CurrentUserId = QString::number(id);
        CurrentBadgeNo = badge;
        LoginBadgeNo = badge;
        // The name comes from BM_YGBM00, so it equals what the lock screen shows for this user.
        CurrentUserName = db::selectValue(conn(), QStringLiteral("SELECT ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = :u"),
                                          {{QStringLiteral("u"), id}})
                              .toString();
        CurrentWardId = QString::number(kFirstWard);
        CurrentWardName = QStringLiteral("内科病区");
        HospitalName = QStringLiteral("Lorvath省演示医院");
        LoginMode = mode;
        // Cleared as a login leaves it; the switch test checks that it stays empty.
        LoginPassword.clear();
        // The switch tests later check that the row named by LoginLogSerial gets its TCRQ00
        // stamped when another user logs in.
        WriteLoginLog();
    }

    int exec(const char *sql, std::initializer_list<std::pair<QString, QVariant>> binds = {})
    {
        // Runs without committing; callers that need the rows visible commit afterwards, as commit
        // does.
        return db::execSql(conn(), QString::fromUtf8(sql), binds);
    }
    void commit(const char *sql, std::initializer_list<std::pair<QString, QVariant>> binds = {})
    {
        exec(sql, binds);
        conn().commit();
    }
    QVariant value(const char *sql, std::initializer_list<std::pair<QString, QVariant>> binds = {})
    {
        return db::selectValue(conn(), QString::fromUtf8(sql), binds);
    }
    // The card number also serves as the card's inner number. State 1 is the default, and the card
    // tests use 2 for a suspended card and 3 for a void one, stored with a hashed card password.
    void addCard(const char *card, int employee, const QString &password, const char *state = "1")
    {
        commit("INSERT INTO IC_YHXX00 (ICKH00, ICKNBH, YGBH00, ZT0000, ICKMM0) VALUES (:k, :n, :e, :s, :p)",
               {{QStringLiteral("k"), QString::fromLatin1(card)},
                {QStringLiteral("n"), QString::fromLatin1(card)},
                {QStringLiteral("e"), employee},
                {QStringLiteral("s"), QString::fromLatin1(state)},
                {QStringLiteral("p"), db::hashPassword(password, db::HashCost::Minimal)}});
    }
    // Returns the stored hash, not the password, so tests compare it before and after or check it
    // with db::verifyPassword.
    QString storedLoginPassword(int id)
    {
        return value("SELECT DLMM00 FROM BM_YGBM00 WHERE YGBH00 = :u", {{QStringLiteral("u"), id}}).toString();
    }

    QStringList texts() const
    {
        // Gathers every message shown, with plain boxes first and frmMessage dialog messages after
        // them, so the order across the two kinds is not the order in which they appeared.
        QStringList t;
        for (const auto &b : recorder->boxes)
            t << b.text;
        for (const auto &d : recorder->dialogs)
            if (d.objectName == QLatin1String("frmMessage"))
                t << d.message;
        return t;
    }

    static void typeLine(QLineEdit *field, const QString &text, bool enter = true)
    {
        // ASSERT_NE inside a void helper returns only from the helper; the calling test carries
        // on.
        ASSERT_NE(field, nullptr);
        field->setFocus();
        // Ctrl+A and Delete clear the field first, so a second call replaces the text instead of
        // adding to it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        // Return submits; pass enter as false for the last field when a button click should be the
        // only submission.
        if (enter)
            QTest::keyClick(field, Qt::Key_Return);
    }
    template <class T>
    static T *child(QWidget &w, const char *name)
    {
        // Searches all descendants by objectName and returns null when none matches.
        return w.findChild<T *>(QLatin1String(name));
    }

    // Removed with the fixture, so each test starts with fresh workstation files.
    QTemporaryDir ws;
    std::unique_ptr<DialogRecorder> recorder;
    // Only the Frame tests create the main window, and TearDown resets it either way.
    std::unique_ptr<TfrmMain> main;
};

// ---- Lock ----------------------------------------------------------------------

// The lock is left only with the password as stored now: blanks around it
// are ignored, and a password changed since the login counts at once.
TEST_P(ShellDialogs, LockAcceptsOnlyTheStoredPassword)
{
    struct Case {
        const char *name;
        QString typed;
        bool unlocks;
    };
    // Letters must match in case, while blanks around the password are trimmed.
    const Case cases[] = {
        {"empty", QString(), false},
        {"wrong", QStringLiteral("hs124"), false},
        {"letter case counts", QStringLiteral("HS123"), false},
        {"blanks around it", QStringLiteral("  hs123 "), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder->boxes.clear();
        // Starts true, so a dialog that never reaches the check counts as still locked.
        bool open = true;
        QString shownUser;
        recorder->driveDialog = [&](QDialog &d) {
            EXPECT_EQ(d.objectName(), QStringLiteral("frmLock"));
            EXPECT_EQ(d.windowTitle(), QStringLiteral("锁定系统"));
            shownUser = child<QLineEdit>(d, "edtUser")->text();
            EXPECT_TRUE(child<QLineEdit>(d, "edtUser")->isReadOnly());
            typeLine(child<QLineEdit>(d, "edtPasswd"), c.typed);
            // A dialog still visible after Return means the password was refused.
            open = d.isVisible();
            if (open) {
                // Neither Esc nor the close box leave it.
                QTest::keyClick(&d, Qt::Key_Escape);
                d.close();
                open = d.isVisible();
            }
            // The result code does not decide anything here; the test judges by whether the dialog
            // closed.
            return int(QDialog::Rejected);
        };
        ShowLockScreen();
        EXPECT_EQ(shownUser, CurrentUserName);
        EXPECT_EQ(open, !c.unlocks);
        // A refused password brings three messages, one each for Return, Esc and the close box.
        if (c.unlocks)
            EXPECT_TRUE(texts().isEmpty());
        else
            EXPECT_EQ(texts(), QStringList(3, QStringLiteral("密码错误！")));
    }

    // Changed elsewhere after the login: the old one no longer unlocks.
    commit("UPDATE BM_YGBM00 SET DLMM00 = :p WHERE YGBH00 = :u",
           {{QStringLiteral("p"), db::hashPassword(QStringLiteral("neu#7"), db::HashCost::Minimal)},
            {QStringLiteral("u"), kNurseId}});
    // The first entry checks the password that was valid at login, the second the one just stored,
    // both in the same dialog.
    QStringList results;
    recorder->driveDialog = [&](QDialog &d) {
        typeLine(child<QLineEdit>(d, "edtPasswd"), kNursePassword);
        results << (d.isVisible() ? QStringLiteral("locked") : QStringLiteral("open"));
        typeLine(child<QLineEdit>(d, "edtPasswd"), QStringLiteral("neu#7"));
        results << (d.isVisible() ? QStringLiteral("locked") : QStringLiteral("open"));
        return int(QDialog::Rejected);
    };
    ShowLockScreen();
    EXPECT_EQ(results, (QStringList{QStringLiteral("locked"), QStringLiteral("open")}));
}

// After a card login the card's password unlocks, not the login password.
TEST_P(ShellDialogs, LockAfterACardLoginTakesTheCardPassword)
{
    addCard("5000001", kNurseId, QStringLiteral("pin42"));
    addCard("5000002", kNurseId, QStringLiteral("old99"), "3"); // a void card's password never counts
    LoginMode = QStringLiteral("IC");
    QStringList results;
    recorder->driveDialog = [&](QDialog &d) {
        // Tried in order: the login password, the void card's password, then the active card's;
        // the loop stops once the dialog closes.
        for (const QString &typed : {kNursePassword, QStringLiteral("old99"), QStringLiteral("pin42")}) {
            if (!d.isVisible())
                break;
            typeLine(child<QLineEdit>(d, "edtPasswd"), typed);
            results << (d.isVisible() ? QStringLiteral("locked") : QStringLiteral("open"));
        }
        return int(QDialog::Rejected);
    };
    ShowLockScreen();
    EXPECT_EQ(results, (QStringList{QStringLiteral("locked"), QStringLiteral("locked"), QStringLiteral("open")}));
}

// ---- Change password -------------------------------------------------------------

TEST_P(ShellDialogs, ChangePasswordChecksTheOldOneAndStoresAHash)
{
    struct Case {
        const char *name;
        QString oldPassword, newPassword, again;
        QString message;
        bool changed;
    };
    // The third case pads the old, new and repeated passwords with blanks on different sides. All
    // of them are trimmed, so the repetition matches and Neu#1 is stored.
    const Case cases[] = {
        {"wrong old password", QStringLiteral("hs12"), QStringLiteral("a1"), QStringLiteral("a1"),
         QStringLiteral("旧密码输入有误，修改失败！"), false},
        {"repetition differs", kNursePassword, QStringLiteral("a1"), QStringLiteral("a2"),
         QStringLiteral("新密码两次输入不一致，修改失败！"), false},
        {"changed", QStringLiteral(" hs123"), QStringLiteral("Neu#1 "), QStringLiteral(" Neu#1"),
         QStringLiteral("密码修改成功！"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder->boxes.clear();
        const QString before = storedLoginPassword(kNurseId);
        bool open = false;
        recorder->driveDialog = [&](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("修改密码"));
            typeLine(child<QLineEdit>(d, "edtOldPasswd"), c.oldPassword);
            typeLine(child<QLineEdit>(d, "edtNewPasswd"), c.newPassword);
            // No Return on the last field, so the click on btnYes is the single submission.
            typeLine(child<QLineEdit>(d, "edtAgainPasswd"), c.again, false);
            QTest::mouseClick(child<QPushButton>(d, "btnYes"), Qt::LeftButton);
            // A failed change keeps the dialog open, while a successful one closes it.
            open = d.isVisible();
            return int(QDialog::Rejected);
        };
        ShowChangePassword();
        EXPECT_EQ(texts(), QStringList{c.message});
        EXPECT_EQ(open, !c.changed);
        const QString after = storedLoginPassword(kNurseId);
        if (!c.changed) {
            EXPECT_EQ(after, before);
            // A failed change must leave the stored hash untouched; the hash checks below apply
            // only to the successful case.
            continue;
        }
        EXPECT_NE(after, before);
        EXPECT_FALSE(after.contains(QStringLiteral("Neu#1"))); // a hash, never the text
        EXPECT_TRUE(db::verifyPassword(after, QStringLiteral("Neu#1")));
        EXPECT_FALSE(db::verifyPassword(after, kNursePassword));
        // The change must leave no transaction open on the HIS connection.
        EXPECT_FALSE(frmDB()->DBHis().inTransaction());
    }
}

// After a card login the card's password changes; an empty new password is
// allowed and stored as a hash of the empty text.
TEST_P(ShellDialogs, ChangePasswordAfterACardLoginChangesTheCard)
{
    addCard("6000001", kNurseId, QStringLiteral("pin42"));
    LoginMode = QStringLiteral("IC");
    const QString loginBefore = storedLoginPassword(kNurseId);
    // Only the old card password is typed; the new and repeated fields stay empty and still count
    // as matching.
    recorder->driveDialog = [&](QDialog &d) {
        typeLine(child<QLineEdit>(d, "edtOldPasswd"), QStringLiteral("pin42"));
        QTest::mouseClick(child<QPushButton>(d, "btnYes"), Qt::LeftButton);
        return int(QDialog::Rejected);
    };
    ShowChangePassword();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("密码修改成功！")});
    const QString card = value("SELECT ICKMM0 FROM IC_YHXX00 WHERE ICKH00 = '6000001'").toString();
    EXPECT_TRUE(db::verifyPassword(card, QString()));
    EXPECT_FALSE(db::verifyPassword(card, QStringLiteral("pin42")));
    // In card mode the login password is left as it was.
    EXPECT_EQ(storedLoginPassword(kNurseId), loginBefore);
}

// ---- About -----------------------------------------------------------------------

TEST_P(ShellDialogs, AboutShowsVersionsHospitalAndServer)
{
    // Globals that the About dialog shows in its labels.
    HospitalId = QStringLiteral("990001");
    DbHostName = QStringLiteral("HIS");
    DbInstanceName = QStringLiteral("ward");
    struct Case {
        QString databaseVersion, csbb, version, notice;
    };
    // The first case shows the version with -27 and no notice. The second, version 3.1版 with csbb
    // Z, adds the bracketed 03.00.00034 and the uncontrolled-version notice. The third, with csbb
    // Y, shows the test notice.
    const Case cases[] = {
        {QStringLiteral("03.00.00034"), QStringLiteral("N"), QStringLiteral("03.00.00034-27"), QString()},
        {QStringLiteral("3.1版"), QStringLiteral("Z"), QStringLiteral("3.1版-27(03.00.00034)"),
         QStringLiteral("非受控版本，尽快更新！")},
        {QStringLiteral("03.00.00034"), QStringLiteral("Y"), QStringLiteral("03.00.00034-27"),
         QStringLiteral("测试版本，仅供测试！")},
    };
    for (const Case &c : cases) {
        DatabaseVersion = c.databaseVersion;
        LoginIni.csbb = c.csbb;
        QMap<QString, QString> shown;
        recorder->driveDialog = [&](QDialog &d) {
            // Labels are collected by objectName and unnamed ones are skipped, so only named
            // labels can be checked.
            for (QLabel *l : d.findChildren<QLabel *>())
                if (!l->objectName().isEmpty())
                    shown[l->objectName()] = l->text();
            QTest::mouseClick(child<QPushButton>(d, "OKButton"), Qt::LeftButton);
            return int(QDialog::Rejected);
        };
        ShowAbout();
        EXPECT_EQ(shown.value(QStringLiteral("lblVer")), c.version);
        EXPECT_EQ(shown.value(QStringLiteral("Label12")), c.notice);
        EXPECT_EQ(shown.value(QStringLiteral("lblSystem")), QStringLiteral("病区护理系统"));
        EXPECT_EQ(shown.value(QStringLiteral("lbHID")), QStringLiteral("990001"));
        EXPECT_EQ(shown.value(QStringLiteral("lbHName")), HospitalName);
        EXPECT_EQ(shown.value(QStringLiteral("lbServerName")), QStringLiteral("HIS"));
        EXPECT_EQ(shown.value(QStringLiteral("lbInstance")), QStringLiteral("ward"));
        // Label5 holds a fixed identifier that is the same in every case.
        EXPECT_EQ(shown.value(QStringLiteral("Label5")), QStringLiteral("U-BQ-20101117-005"));
    }
}

// ---- Switch user -------------------------------------------------------------------

struct Attempt {
    // A null badge leaves the user field as it is, so a later attempt retries the same badge with
    // another password.
    QString badge;
    QString password;
};

// Adds helpers that drive the switch-user dialog and count the login log rows.
class SwitchUser : public ShellDialogs {
protected:
    // Shows the switch-user dialog and makes the attempts while it stays open.
    LogoutOutcome switchUser(const QList<Attempt> &attempts, const std::function<void(TfrmLogout &)> &first = {})
    {
        // The callback is installed first; ShowLogout then opens the dialog, which runs it.
        driveSwitch(attempts, first);
        return ShowLogout(1);
    }
    void driveSwitch(const QList<Attempt> &attempts, const std::function<void(TfrmLogout &)> &first = {})
    {
        // attempts and first are captured by reference, so the dialog must run while the caller's
        // arguments still exist. switchUser and switchUserFromMenu both open it before they
        // return.
        recorder->driveDialog = [&](QDialog &d) {
            // Any other dialog that comes up meanwhile is rejected at once.
            if (d.objectName() != QLatin1String("frmLogout"))
                return int(QDialog::Rejected);
            auto &dialog = static_cast<TfrmLogout &>(d);
            // The dialog is made active and events are processed, so typed keys reach its fields.
            QApplication::setActiveWindow(&dialog);
            QCoreApplication::processEvents();
            if (first)
                first(dialog);
            // Attempts stop once the dialog closes, so any later ones in the list are never typed.
            for (const Attempt &a : attempts) {
                if (!dialog.isVisible())
                    break;
                if (!a.badge.isNull())
                    typeLine(dialog.edtUser, a.badge);
                typeLine(dialog.edtPasswd, a.password, false);
                QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
            }
            // Records whether the dialog outlived all attempts, for checking after ShowLogout
            // returns.
            stillOpen = dialog.isVisible();
            return int(QDialog::Rejected);
        };
    }
    int logRows(int user)
    {
        return value("SELECT COUNT(*) FROM XT_XTRZ00 WHERE YGBH00 = :u", {{QStringLiteral("u"), user}}).toInt();
    }
    // Counts rows whose TCRQ00 is still null, that is, rows not yet stamped.
    int openLogRows(int user)
    {
        return value("SELECT COUNT(*) FROM XT_XTRZ00 WHERE YGBH00 = :u AND TCRQ00 IS NULL",
                     {{QStringLiteral("u"), user}})
            .toInt();
    }
    bool stillOpen = false;
};

// The badge of the current user is offered, the current ward preselected,
// and the dialog cannot be left without a login.
TEST_P(SwitchUser, DialogStartsOnTheCurrentUserAndCannotBeCancelled)
{
    // The current ward is set to the second one, and the nurse is granted department 202 for
    // system 9, so the combo can preselect it.
    CurrentWardName = QStringLiteral("外科病区");
    exec("INSERT INTO XT_YHBMQX (YGBH00, XTDM00, BMBH00) VALUES (1012, '9', 202)");
    conn().commit();
    const LogoutOutcome outcome = switchUser({}, [](TfrmLogout &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("注销"));
        EXPECT_EQ(d.edtUser->text(), kNurseLogin);
        EXPECT_FALSE(d.btnExit->isEnabled());
        EXPECT_EQ(d.btnExit->text(), QStringLiteral("取消(&C)"));
        EXPECT_TRUE(d.cmbDept->isEditable());
        EXPECT_EQ(d.cmbDept->currentText(), QStringLiteral("外科病区"));
        QTest::keyClick(&d, Qt::Key_Escape);
        d.close();
        // Neither Esc nor the close box ends the dialog while no one has logged in.
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(outcome, LogoutOutcome::NotSwitched);
    // Leaving without a login clears LoginSucceeded, even though set-up had set it.
    EXPECT_FALSE(LoginSucceeded);
}

// What ends the dialog, what keeps it, and what ends the program: the same
// rules as the login.
TEST_P(SwitchUser, AttemptsAreCheckedLikeTheLogin)
{
    // Adds user 9, badge sovra, with ZBDM00 04 in XT_YHZB00; the first case expects the
    // privileged-login refusal when this badge is typed as SOVRA.
    exec("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, DLMM00, CZBZ00, BMBH00) VALUES (9, 'sovra', '维护', :p, '1', 201)",
         {{QStringLiteral("p"), db::hashPassword(QStringLiteral("Root#1"), db::HashCost::Minimal)}});
    exec("INSERT INTO XT_YHZB00 (YGBH00, ZBDM00) VALUES (9, '04')");
    commit("INSERT INTO XT_YHBMQX (YGBH00, XTDM00, BMBH00) VALUES (9, '9', 201)");
    const QString wrong = QStringLiteral("HS123");
    struct Case {
        const char *name;
        QList<Attempt> attempts;
        LogoutOutcome outcome;
        QString user; // the user afterwards
        QStringList messages;
    };
    // The unknown-badge message starts with a blank. Badges match regardless of letter case, since
    // hs012 and HS012 both reach user 1013.
    const Case cases[] = {
        {"privileged name", {{QStringLiteral("SOVRA"), QStringLiteral("Root#1")}}, LogoutOutcome::NotSwitched,
         QString::number(kNurseId), {QStringLiteral("该系统不能以\"超级用户\"的身份登录！")}},
        {"unknown badge", {{QStringLiteral("XX999"), kNursePassword}}, LogoutOutcome::NotSwitched,
         QString::number(kNurseId), {QStringLiteral("请选择正确的部门！").prepend(QLatin1Char(' '))}},
        {"two wrong, then right",
         {{QStringLiteral("hs012"), wrong}, {QString(), wrong}, {QString(), kNursePassword}},
         LogoutOutcome::Switched, QStringLiteral("1013"),
         {QStringLiteral("密码错误!"), QStringLiteral("密码错误!")}},
        {"three wrong end the program",
         {{QStringLiteral("HS012"), wrong}, {QString(), wrong}, {QString(), wrong}, {QString(), kNursePassword}},
         LogoutOutcome::ProgramEnded, QString::number(kNurseId),
         {QStringLiteral("密码错误!"), QStringLiteral("密码错误!"), QStringLiteral("三次登录不成功,退出系统!")}},
    };
    // Each case logs the nurse in afresh, which also writes a new open log row for the nurse.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder->boxes.clear();
        recorder->dialogs.clear();
        loggedInAs(kNurseId, kNurseLogin, QStringLiteral("0"));
        const LogoutOutcome outcome = switchUser(c.attempts);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(texts(), c.messages);
        EXPECT_EQ(CurrentUserId, c.user);
        EXPECT_EQ(LoginSucceeded, c.outcome == LogoutOutcome::Switched);
        EXPECT_EQ(stillOpen, c.outcome == LogoutOutcome::NotSwitched);
    }
    // Only the successful switch stamped the nurse's login and logged the new user.
    EXPECT_EQ(logRows(1013), 1);
    EXPECT_EQ(openLogRows(1013), 1);
    EXPECT_EQ(logRows(9), 0);
}

// A successful switch: the new login values, the previous login stamped,
// the new one logged, and the session record refilled.
TEST_P(SwitchUser, SwitchReplacesTheLoginValuesAndLogs)
{
    // The serial of the set-up's login row, which the switch should stamp.
    const QString previousSerial = LoginLogSerial;
    const LogoutOutcome outcome = switchUser({{QStringLiteral("hs012"), kNursePassword}});
    ASSERT_EQ(outcome, LogoutOutcome::Switched);
    EXPECT_TRUE(texts().isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(CurrentUserId, QStringLiteral("1013"));
    // The badge is kept upper-cased even though it was typed as hs012.
    EXPECT_EQ(CurrentBadgeNo, QStringLiteral("HS012"));
    EXPECT_EQ(LoginBadgeNo, QStringLiteral("HS012"));
    EXPECT_EQ(CurrentWardId, QString::number(kFirstWard));
    EXPECT_EQ(HospitalName, QStringLiteral("Lorvath省演示医院"));
    EXPECT_TRUE(LoginPassword.isEmpty());
    EXPECT_NE(LoginLogSerial, previousSerial);
    // The previous login's row now has TCRQ00 set, while the new row does not yet.
    EXPECT_FALSE(value("SELECT TCRQ00 FROM XT_XTRZ00 WHERE LSH000 = :n",
                       {{QStringLiteral("n"), previousSerial.toLongLong()}})
                     .isNull());
    EXPECT_TRUE(value("SELECT TCRQ00 FROM XT_XTRZ00 WHERE LSH000 = :n",
                      {{QStringLiteral("n"), LoginLogSerial.toLongLong()}})
                    .isNull());
    // The session record holds the new user as a number.
    EXPECT_EQ(AllVar.userId, 1013);
}

// In card mode a suspended or void card cannot switch user, and neither can
// an unregistered card; a valid card with its password can.
TEST_P(SwitchUser, CardStatesAreCheckedLikeTheLogin)
{
    commit("UPDATE XT_YYXT00 SET DLFS00 = '1' WHERE XTDM00 = '9'");
    addCard("19900017000002", 1013, QStringLiteral("p2"), "2");
    addCard("19900017000003", 1013, QStringLiteral("p3"), "3");
    addCard("19900017000001", 1013, QStringLiteral("p1"));
    // The scope lives to the end of the test, and the cards below are put into its reader.
    testsupport::TestCardReader::Scope scope;
    struct Case {
        const char *card;
        QString message;
    };
    const Case cases[] = {
        {"19900017000002", QStringLiteral("此卡为暂停使用卡")},
        {"19900017000003", QStringLiteral("此卡为作废卡")},
        {"19900017999999", QStringLiteral("在数据库中不存在此IC卡,请入库登记！")},
    };
    LoginMode = QStringLiteral("IC");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.card);
        recorder->boxes.clear();
        // The card's number is given twice, as card number and inner number, matching what addCard
        // stored.
        scope.reader().insertCard(QString::fromLatin1(c.card), QString::fromLatin1(c.card));
        const LogoutOutcome outcome = switchUser({}, [](TfrmLogout &d) {
            EXPECT_TRUE(d.edtUser->text().isEmpty());
            // The timer slot is called directly instead of being waited for; a refused card leaves
            // the badge field empty.
            d.TimerCheckICTimer();
            EXPECT_TRUE(d.edtUser->text().isEmpty());
        });
        EXPECT_EQ(outcome, LogoutOutcome::NotSwitched);
        EXPECT_EQ(texts(), QStringList{c.message});
    }
    recorder->boxes.clear();
    scope.reader().insertCard(QStringLiteral("19900017000001"), QStringLiteral("19900017000001"));
    // A null badge keeps what the card filled in, so only the card password p1 is typed.
    const LogoutOutcome outcome = switchUser({{QString(), QStringLiteral("p1")}}, [](TfrmLogout &d) {
        d.TimerCheckICTimer();
        // The valid card fills in the badge of employee 1013.
        EXPECT_EQ(d.edtUser->text(), QStringLiteral("HS012"));
    });
    EXPECT_EQ(outcome, LogoutOutcome::Switched);
    EXPECT_TRUE(texts().isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(CurrentUserId, QStringLiteral("1013"));
    // Card mode is kept after the switch.
    EXPECT_EQ(LoginMode, QStringLiteral("IC"));
}

// ---- Through the main window ---------------------------------------------------------

class Frame : public SwitchUser {
protected:
    // Screens a test registered are removed before the base tear-down, so later tests do not find
    // them.
    void TearDown() override
    {
        for (const QString &name : registered)
            unregisterScreen(name);
        SwitchUser::TearDown();
    }
    // Replaces any earlier main window; processing events lets the shown window settle before its
    // menus are looked up.
    TfrmMain &showMain()
    {
        main = std::make_unique<TfrmMain>();
        main->show();
        QApplication::processEvents();
        return *main;
    }
    // Null when the window has no action of that name.
    QAction *menuItem(const char *name) { return main->findChild<QAction *>(QLatin1String(name)); }
    void switchUserFromMenu(const QList<Attempt> &attempts)
    {
        driveSwitch(attempts);
        // QAction::trigger runs the slot before returning, so the dialog runs while driveSwitch's
        // by-reference captures are still valid.
        menuItem("mniLogOut")->trigger();
    }
    QStringList registered;
};

// Read by Unsaved's close query; while it is true, such a window refuses to close.
bool g_refuseClose = true;
class Unsaved : public TfrmOperateModel {
public:
    Unsaved() { setObjectName(QStringLiteral("frmUnsaved")); }
    // Closing is allowed only while g_refuseClose is false.
    bool FormCloseQuery() override { return !g_refuseClose; }
};

// "注销" in the system menu: the new user's menus, status bar and log; a
// window that will not close keeps the previous user logged in.
TEST_P(Frame, SwitchUserFromTheMenuRebuildsTheFrame)
{
    TfrmMain &frame = showMain();
    ASSERT_NE(menuItem("mniLogOut"), nullptr);
    EXPECT_TRUE(menuItem("mniLogOut")->isEnabled());
    EXPECT_TRUE(menuItem("mniLock")->isEnabled());
    EXPECT_TRUE(menuItem("mniAbout")->isEnabled());

    g_refuseClose = true;
    registerScreen<Unsaved>(QStringLiteral("TfrmUnsaved"));
    registered << QStringLiteral("TfrmUnsaved");
    // A child window that will not close is opened before the switch is tried.
    frame.AddChildWindow(createRegisteredScreen(QStringLiteral("TfrmUnsaved")));
    bool dialogShown = false;
    recorder->driveDialog = [&](QDialog &) {
        dialogShown = true;
        return int(QDialog::Rejected);
    };
    menuItem("mniLogOut")->trigger();
    // The refused close stops the switch before its dialog appears, and both the nurse and the
    // window stay.
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(CurrentUserId, QString::number(kNurseId));
    EXPECT_EQ(frame.MDIClient->subWindowList().size(), 1);
    // Allows closing again so the next switch can close the window.
    g_refuseClose = false;

    // The head nurse of the second ward.
    const int headNurse = value("SELECT YGBH00 FROM BM_YGBM00 WHERE XKH000 = 'HS021'").toInt();
    ASSERT_GT(headNurse, 0);
    // Clears the probe callback; switchUserFromMenu installs its own.
    recorder->driveDialog = nullptr;
    switchUserFromMenu({{QStringLiteral("HS021"), kNursePassword}});
    QApplication::processEvents();
    // After the switch, the child window is either gone or hidden.
    EXPECT_TRUE(frame.MDIClient->subWindowList().isEmpty() || !frame.MDIClient->subWindowList().first()->isVisible());
    EXPECT_EQ(CurrentUserId, QString::number(headNurse));
    // The status bar panels show the new user's name and the ward.
    EXPECT_EQ(frame.SBarPanel(0)->text(), CurrentUserName);
    EXPECT_EQ(frame.SBarPanel(1)->text(), QStringLiteral("外科病区"));
    EXPECT_EQ(logRows(headNurse), 1);
    // All of the nurse's login rows are stamped once the head nurse logs in.
    EXPECT_EQ(openLogRows(kNurseId), 0);
}

// The idle lock: after the set time without input the lock screen comes up;
// 0 never locks.
TEST_P(Frame, IdleTimeLocksTheProgram)
{
    // Zero minutes leaves the idle lock timer stopped.
    LoginIni.idleLockMinutes = 0;
    TfrmMain &frame = showMain();
    ASSERT_NE(frame.idleLock(), nullptr);
    EXPECT_FALSE(frame.idleLock()->isActive());

    int locks = 0;
    recorder->driveDialog = [&](QDialog &d) {
        if (d.objectName() == QLatin1String("frmLock")) {
            ++locks;
            // Typing the login password leaves the lock, so no message is recorded.
            typeLine(child<QLineEdit>(d, "edtPasswd"), kNursePassword);
        }
        return int(QDialog::Rejected);
    };
    // A 50 ms idle time starts the timer, and the loop waits up to 3 seconds for the lock screen.
    frame.idleLock()->setIdleTime(50);
    EXPECT_TRUE(frame.idleLock()->isActive());
    QElapsedTimer t;
    t.start();
    while (locks == 0 && t.elapsed() < 3000)
        QTest::qWait(20);
    EXPECT_EQ(locks, 1);
    EXPECT_TRUE(texts().isEmpty());

    // Input keeps it away.
    frame.idleLock()->setIdleTime(400);
    locks = 0;
    t.restart();
    while (t.elapsed() < 600) {
        QTest::keyClick(&frame, Qt::Key_Shift);
        QTest::qWait(50);
    }
    EXPECT_EQ(locks, 0);
}

// The setting is read from the workstation's settings file in minutes.
TEST_P(Frame, IdleTimeComesFromTheSettingsFile)
{
    LoginIni.idleLockMinutes = 5;
    TfrmMain &frame = showMain();
    // Minutes are turned into milliseconds, so 5 gives 300000.
    EXPECT_EQ(frame.idleLock()->idleTime(), 5 * 60 * 1000);
}

// WARD_DB_TEST_SUITE instantiates each fixture's TEST_P cases. SwitchUser and Frame need their own
// lines even though they derive from ShellDialogs.
WARD_DB_TEST_SUITE(ShellDialogs);
WARD_DB_TEST_SUITE(SwitchUser);
WARD_DB_TEST_SUITE(Frame);

} // namespace
