/*
 * Checks that LoadLoginIni reads Login.INI from a workstation folder into the global LoginIni
 * settings and the globals fed from it: the database names, the password codec settings and a
 * marker file in the current folder. It also checks the command-line handling of the workstation
 * folder and the demo flag, and the date and time helpers. The fixture gives each test two
 * temporary folders. One holds the INI and the other becomes the current folder, because the
 * marker file is written there. Tests that change process-wide state put it back before they end,
 * so later tests start from the defaults.
 */
#include "app/Globals.h"
#include "app/LoginIni.h"
#include "app/PasswordCodec.h"
#include "app/Startup.h"
#include "app/Workstation.h"
#include "platform/Gbk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ward;

namespace {

// The fixture resets LoginIni before each test and moves the current folder into a private
// temporary one, then moves it back afterwards.
class LoginIniTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion here stops SetUp, so the test body never runs against a folder that
        // does not exist.
        ASSERT_TRUE(ws.isValid());
        ASSERT_TRUE(cwd.isValid());
        // The old folder is saved so TearDown can restore it before the QTemporaryDir members are
        // destroyed. Otherwise later tests would run inside a deleted folder.
        oldCwd = QDir::currentPath();
        QDir::setCurrent(cwd.path()); // csbb.ini goes into the current folder
        // Clears values left by an earlier test. The defaults test then also shows that
        // LoadLoginIni itself overwrites stale values.
        LoginIni = LoginIniSettings();
    }
    void TearDown() override { QDir::setCurrent(oldCwd); }

    // Writes raw bytes so a test can supply GBK text. Opening WriteOnly truncates, so calling it
    // again in the same test replaces the file. Passing another name checks that the file name is
    // matched whatever its letter case.
    void writeIni(const QByteArray &bytes, const QString &name = QStringLiteral("Login.INI"))
    {
        QFile f(QDir(ws.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The QString overload stores the text as UTF-8.
    void writeIni(const QString &text) { writeIni(text.toUtf8()); }

    QTemporaryDir ws, cwd;
    QString oldCwd;
};

TEST_F(LoginIniTest, NoFileGivesEveryDefault)
{
    LoginIni.ickCom = QStringLiteral("stale"); // a previous value must not survive
    LoadLoginIni(ws.path());
    const LoginIniSettings &s = LoginIni;
    // Each row pairs a loaded value with its expected default. The key string only labels a
    // failing row.
    struct Case {
        const char *key;
        QString value;
        const char *expected;
    } cases[] = {
        {"MAIN/DRIVER", s.database.driver, "SQLITE"},
        {"MAIN/SERVERNAME", s.database.server, "his.db"},
        {"MAIN/USERNAME", s.database.user, "kv_Hospital"},
        {"MAIN/BOOTUSER", s.database.bootUser, "kv_Hospital"},
        {"ICK/COM", s.ickCom, "1;"},
        {"ICK/ICKJ", s.ickIckj, "MW-RD-KV;"},
        {"ICK/YGKL", s.ickYgkl, "SLE4442"},
        {"ICK/YGKL2", s.ickYgkl2, ""},
        {"ICK/BRKL", s.ickBrkl, "SLE4442;"},
        {"ICK/COMIN", s.ickComin, "0"},
        {"ICK/AUTOC", s.ickAutoc, "0"},
        {"ICK/AUTOO", s.ickAutoo, "0"},
        {"YBJK/DIR", s.ybjkDir, ""},
        {"YBJK/EXE", s.ybjkExe, "YYSFJK.EXE"},
        {"YBJK/COMIN", s.ybjkComin, "0"},
        {"TLJK/DIR", s.tljkDir, ""},
        {"TLJK/EXE", s.tljkExe, "KOYYJK.EXE"},
        {"TLJK/COMIN", s.tljkComin, "0"},
        {"VoiceShow/VoiceShow", s.voiceShow, "N"},
        {"OTHER/SFDXTYX", s.sfdxtyx, "N"},
        {"OTHER/XZDLBM", s.xzdlbm, ""},
        {"OTHER/MRCKBH", s.mrckbh, "0"},
        {"OTHER/CKTCXG", s.cktcxg, "0"},
        {"OTHER/CSBB", s.csbb, "N"},
        {"OTHER/KPKH", s.kpkh, ""},
        {"OTHER/DeptOnly", s.deptOnly, "0"},
        {"other/SFXSGJL", s.sfxsgjl, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.value, QString::fromUtf8(c.expected)) << c.key;
    // YB96 is an integer field, so it is checked outside the string table.
    EXPECT_EQ(s.ickYb96, 0);
    // The load also copies the server and user names into these globals, which other code reads.
    EXPECT_EQ(DbServerName, QStringLiteral("his.db"));
    EXPECT_EQ(DbUserName, QStringLiteral("kv_Hospital"));
    // CSBB defaults to N, so no marker file may appear in the current folder.
    EXPECT_FALSE(QFile::exists(QDir(cwd.path()).filePath(QStringLiteral("csbb.ini"))));
}

// The INI mixes CRLF and LF line ends, section and key names in any case, padded values, a leading
// ';' comment line, a quoted value, a repeated key and a repeated section.
TEST_F(LoginIniTest, NamesIgnoreCaseAndListsGetTheirSemicolon)
{
    writeIni(QStringLiteral("; workstation 3\n"
                            "[main]\r\n"
                            "  servername = 10.0.0.5:5433/his  \r\n"
                            "Driver=postgresql\r\n"
                            "bootuser=boot\r\n"
                            "[Ick]\n"
                            "cOm=1;2\n"
                            "Ickj=KORV-750;MW-RD-KV\n"
                            "yb96= 3 \n"
                            "COMIN=1\n"
                            "[ybjk]\n"
                            "Dir=\"/srv/yb front\"\n"
                            "[voiceshow]\n"
                            "VOICESHOW=Y\n"
                            "[Other]\n"
                            "sfdxtyx=Y\n"
                            "DEPTONLY=12\n"
                            "SFXSGJL=n\n"
                            "KPKH=first\n"
                            "KPKH=second\n"
                            "[OTHER]\n"
                            "XZDLBM=ignored: the first section of a name counts\n"));
    LoadLoginIni(ws.path());
    const LoginIniSettings &s = LoginIni;
    // The spaces around the name, the '=' and the value are trimmed away.
    EXPECT_EQ(s.database.server, QStringLiteral("10.0.0.5:5433/his"));
    EXPECT_EQ(s.database.driver, QStringLiteral("postgresql"));
    // USERNAME is absent from the file, so it keeps its default.
    EXPECT_EQ(s.database.user, QStringLiteral("kv_Hospital"));
    EXPECT_EQ(s.database.bootUser, QStringLiteral("boot"));
    // List keys get a closing ';' added when it is missing, so "1;2" becomes "1;2;".
    EXPECT_EQ(s.ickCom, QStringLiteral("1;2;"));
    EXPECT_EQ(s.ickIckj, QStringLiteral("KORV-750;MW-RD-KV;"));
    // " 3 " is trimmed before it is parsed, giving 3.
    EXPECT_EQ(s.ickYb96, 3);
    EXPECT_EQ(s.ybjkComin, QStringLiteral("1")); // follows ICK/COMIN
    // The file has no [TLJK] section, and this value also follows ICK/COMIN.
    EXPECT_EQ(s.tljkComin, QStringLiteral("1"));
    // The quotes are removed and the space inside them is kept.
    EXPECT_EQ(s.ybjkDir, QStringLiteral("/srv/yb front"));
    EXPECT_EQ(s.voiceShow, QStringLiteral("Y"));
    EXPECT_EQ(s.sfdxtyx, QStringLiteral("Y"));
    EXPECT_EQ(s.deptOnly, QStringLiteral("12"));
    // Values keep their own letter case. Only names are matched without case.
    EXPECT_EQ(s.sfxsgjl, QStringLiteral("n"));
    // For a repeated key, the first value wins.
    EXPECT_EQ(s.kpkh, QStringLiteral("first"));
    // XZDLBM appears only in the second [OTHER] section, which is not read, so the empty default
    // stays.
    EXPECT_EQ(s.xzdlbm, QString());
}

TEST_F(LoginIniTest, FileNameInAnotherCaseAndGbkBytesAreRead)
{
    // Lower-case "login.ini" is still found, and the GBK bytes decode back to the same Chinese
    // text.
    writeIni(platform::toGbk(QStringLiteral("[OTHER]\nKPKH=病区三号机\n")), QStringLiteral("login.ini"));
    LoadLoginIni(ws.path());
    EXPECT_EQ(LoginIni.kpkh, QStringLiteral("病区三号机"));
}

TEST_F(LoginIniTest, Yb96ThatIsNotAnIntegerRaises)
{
    // Text, empty, decimal and trailing garbage must all be rejected. The file is rewritten on
    // each pass.
    for (const char *bad : {"abc", "", "1.5", "2x"}) {
        writeIni(QStringLiteral("[ICK]\nYB96=%1\n").arg(QLatin1String(bad)));
        try {
            LoadLoginIni(ws.path());
            // Reaching this line means the load accepted the bad value.
            ADD_FAILURE() << "no error for YB96=" << bad;
        } catch (const SettingsError &e) {
            // The error message must quote the offending value so the user can find it.
            EXPECT_TRUE(e.message().contains(QLatin1String(bad))) << e.message().toStdString();
        }
    }
}

TEST_F(LoginIniTest, UnknownDriverRaises)
{
    writeIni(QStringLiteral("[MAIN]\nDRIVER=ORACLE\n"));
    // Only known drivers are accepted. An unknown one stops the load instead of falling back to
    // the default.
    EXPECT_THROW(LoadLoginIni(ws.path()), SettingsError);
}

TEST_F(LoginIniTest, PasswordEncodingSettingsComeFromTheFile)
{
    // The codec settings are process-wide, so they are saved here and restored after every case
    // that changes them.
    const PasswordCodecSettings before = passwordCodecSettings();
    writeIni(QStringLiteral("[PASSWORD]\nKEY=Ab3$Ef7*\n"));
    LoadLoginIni(ws.path());
    EXPECT_EQ(passwordCodecSettings().key, QByteArray("Ab3$Ef7*"));
    // An encode and decode round trip with the loaded key keeps non-ASCII text intact.
    EXPECT_EQ(DecodePassword(EncodePassword(QStringLiteral("护士01"))), QStringLiteral("护士01"));
    // A key that is not eight bytes ends the start-up instead of silently
    // storing passwords the other clients cannot read.
    writeIni(QStringLiteral("[PASSWORD]\nKEY=short\n"));
    // The length check runs on every load, not only on the first one.
    EXPECT_THROW(LoadLoginIni(ws.path()), SettingsError);
    setPasswordCodecSettings(before);

    // The section and its keys in any letter case, as every other section.
    const struct Case {
        const char *text;
        QByteArray key;
        QList<int> perm4;
    } cases[] = {
        {"[password]\nkey=Zz9!Yy8@\nperm4=4321\n", "Zz9!Yy8@", {4, 3, 2, 1}},
        {"[Password]\nKey = \"Qq1#Ww2$\"\nPERM4=\"2,1,4,3\"\n", "Qq1#Ww2$", {2, 1, 4, 3}},
    };
    // PERM4 accepts plain digits ("4321") as well as a quoted comma list ("2,1,4,3"). Both give
    // the same kind of list.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        writeIni(QString::fromUtf8(c.text));
        LoadLoginIni(ws.path());
        EXPECT_EQ(passwordCodecSettings().key, c.key);
        EXPECT_EQ(passwordCodecSettings().perm4, c.perm4);
        setPasswordCodecSettings(before);
    }
    // The length rule still applies when the section is written in lower case.
    writeIni(QStringLiteral("[password]\nkey=short\n"));
    EXPECT_THROW(LoadLoginIni(ws.path()), SettingsError);
    setPasswordCodecSettings(before);
}

// With CSBB=Y, the first load writes csbb.ini into the current folder. On the second load the
// marker is already there, and csbb comes back as N although the INI still says Y.
TEST_F(LoginIniTest, TestBuildIsMarkedOnTheFirstStartOnly)
{
    writeIni(QStringLiteral("[OTHER]\nCSBB=Y\n"));
    const QString marker = QDir(cwd.path()).filePath(QStringLiteral("csbb.ini"));

    LoadLoginIni(ws.path());
    EXPECT_EQ(LoginIni.csbb, QStringLiteral("Y"));
    QFile f(marker);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // SkipEmptyParts drops the empty piece after the final newline, so exactly two text lines are
    // expected.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0), QStringLiteral("测试版本，不可给用户正式使用！"));
    EXPECT_EQ(lines.at(1), QStringLiteral("否则，出现任何后果，Quenvirl科技概不负责！"));
    f.close();

    LoadLoginIni(ws.path());
    EXPECT_EQ(LoginIni.csbb, QStringLiteral("N"));
}

TEST(Workstation, CommandLineNamesTheFolder)
{
    const QString before = workstationDir();
    // With no folder set, the workstation is the folder of the running program.
    EXPECT_EQ(before, QCoreApplication::applicationDirPath());
    QTemporaryDir a, b;
    // Both the separate-argument form and the "--workstation=" form are accepted. The path is
    // stored as an absolute path.
    EXPECT_TRUE(ParseCommandLine({QStringLiteral("ward-client"), QStringLiteral("--workstation"), a.path()}));
    EXPECT_EQ(workstationDir(), QDir(a.path()).absolutePath());
    EXPECT_TRUE(ParseCommandLine({QStringLiteral("ward-client"), QStringLiteral("--workstation=") + b.path()}));
    // workstationFile joins the given name onto the current workstation folder.
    EXPECT_EQ(workstationFile(QStringLiteral("Login.INI")), QDir(b.path()).filePath(QStringLiteral("Login.INI")));
    QString error;
    // A flag without a value is rejected, and the error text is filled in for the caller to show.
    EXPECT_FALSE(ParseCommandLine({QStringLiteral("ward-client"), QStringLiteral("--workstation")}, &error));
    EXPECT_FALSE(error.isEmpty());
    // An empty path restores the default of the program's folder.
    setWorkstationDir(QString());
    EXPECT_EQ(workstationDir(), QCoreApplication::applicationDirPath());

    // The demo database only when the start asks for it.
    EXPECT_FALSE(DemoRequested());
    // Parsing other options leaves the demo flag unset. Only "--demo" sets it.
    EXPECT_TRUE(ParseCommandLine({QStringLiteral("ward-client"), QStringLiteral("--workstation=") + a.path()}));
    EXPECT_FALSE(DemoRequested());
    EXPECT_TRUE(ParseCommandLine({QStringLiteral("ward-client"), QStringLiteral("--demo")}));
    EXPECT_TRUE(DemoRequested());
    // Both globals are reset so later tests see the default start.
    setDemoRequested(false);
    setWorkstationDir(QString());
}

TEST(DateFormats, DatesAndTimesConvertBothWays)
{
    // The formats must be set before any of the format and parse helpers are used.
    SetDateFormats();
    EXPECT_EQ(formatDate(QDate(2021, 6, 5)), QStringLiteral("2021.06.05"));
    EXPECT_EQ(parseDate(QStringLiteral("2021.06.05")), QDate(2021, 6, 5));
    // Parsing accepts day and month without leading zeros: "2021.6.5" gives 5 June 2021.
    EXPECT_EQ(parseDate(QStringLiteral("2021.6.5")), QDate(2021, 6, 5));
    EXPECT_EQ(formatDateTime(QDateTime(QDate(2021, 6, 5), QTime(8, 30, 15))), QStringLiteral("2021.06.05 08:30:15"));
    EXPECT_EQ(parseDateTime(QStringLiteral("2021.06.05 08:30:15")), QDateTime(QDate(2021, 6, 5), QTime(8, 30, 15)));
    EXPECT_EQ(formatTime(QTime(23, 5, 9)), QStringLiteral("23:05:09"));
    // The cases are: the wrong separator, an impossible date, day first, empty text and hour 25.
    // All must give an invalid value.
    for (const char *bad : {"2021-06-05", "2021.02.30", "05.06.2021", "", "2021.06.05 25:00:00"})
        EXPECT_FALSE(parseDateTime(QString::fromUtf8(bad)).isValid()) << bad;
    EXPECT_EQ(CurrencyDecimals, 2);
}

} // namespace
