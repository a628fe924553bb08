/*
 * Tests the date helpers used by the order code: texts in the compact forms "yyyyMMdd" and
 * "HH:mm:ss", checks and conversions of the fixed-width mask "yyyy.MM.dd HH:mm", and the
 * thirty-day window around the database server's date. It also tests the Error.INI trace file that
 * WriteErrorIni writes in the workstation folder, and the parameter trace of a drug order. The
 * server-date tests run on each database through the DataModuleTest fixture, after serverAt sets
 * the server time they compare against. The INI tests point the workstation folder at a fresh
 * temporary directory for each test and put the old folder back afterwards.
 */
#include "support/DataModuleTest.h"

#include "app/LoginIni.h"
#include "app/TfrmDB.h"
#include "app/UnitBQ_YZPublic.h"
#include "app/Workstation.h"
#include "database/DbError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace ward;

namespace {

TEST(OrderDates, DateAndTimeTexts)
{
    // DateToYmd takes a QDate or a QDateTime and keeps only the date, so the 23:59:59 time below
    // does not move the day.
    EXPECT_EQ(DateToYmd(QDate(2024, 3, 5)), QStringLiteral("20240305"));
    EXPECT_EQ(DateToYmd(QDate(2024, 12, 31)), QStringLiteral("20241231"));
    EXPECT_EQ(DateToYmd(QDateTime(QDate(2025, 1, 1), QTime(23, 59, 59))), QStringLiteral("20250101"));
    // Each field is padded to two digits, so 8:05:03 becomes "08:05:03"; midnight gives all zeros.
    EXPECT_EQ(TimeToHms(QTime(8, 5, 3)), QStringLiteral("08:05:03"));
    EXPECT_EQ(TimeToHms(QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0))), QStringLiteral("00:00:00"));
    EXPECT_EQ(TimeToHms(QTime(23, 59, 59)), QStringLiteral("23:59:59"));
}

TEST(OrderDates, MaskTextChecks)
{
    // The mask is checked position by position as well as against the calendar: four year digits,
    // dots at 4 and 7, the blank at 10, the colon at 13, and a real date and time. Blanks, a wrong
    // separator or a short text are all refused.
    struct Case {
        const char *text;
        bool valid;
    } cases[] = {
        {"2024.03.05 08:30", true},
        {"2024.03.05 8:30 ", false},  // an hour typed as one digit leaves position 12 blank
        {"2024.03.05  8:30", false},
        {"2024.13.05 08:30", false},  // month 13
        {"2024.02.29 23:59", true},   // leap day
        {"2023.02.29 08:00", false},  // no leap day
        {"2024.04.31 08:00", false},
        {"2024.03.05 24:00", false},
        {"2024.03.05 08:60", false},
        {"2024.03.05 00:00", true},
        {"2024.03.05-08:30", false},  // position 11 must be the blank
        {"    .  .     :  ", false},  // the empty mask
        {"2024.03.05", false},
        {"", false},
        {"2024-03-05 08:30", false},
    };
    // The quotes in the trace make trailing or leading blanks visible when a case fails.
    for (const Case &c : cases)
        EXPECT_EQ(IsValidMaskDateTime(QString::fromUtf8(c.text)), c.valid) << '"' << c.text << '"';
}

TEST(OrderDates, MaskConversionsBothWays)
{
    const QString mask = QStringLiteral("2024.03.05 08:30");
    EXPECT_EQ(MaskDateToYmd(mask), QStringLiteral("20240305"));
    // MaskTimeToHms adds ":00" seconds, because the mask holds only hours and minutes.
    EXPECT_EQ(MaskTimeToHms(mask), QStringLiteral("08:30:00"));
    EXPECT_EQ(YmdHmsToMask(QStringLiteral("20240305"), QStringLiteral("08:30:00")), mask);
    // YmdHmsToMask drops the seconds, so a round trip from 23:59:59 comes back as 23:59:00 while
    // the date is unchanged.
    EXPECT_EQ(MaskTimeToHms(YmdHmsToMask(QStringLiteral("20241231"), QStringLiteral("23:59:59"))),
              QStringLiteral("23:59:00"));
    EXPECT_EQ(MaskDateToYmd(YmdHmsToMask(QStringLiteral("20241231"), QStringLiteral("23:59:59"))),
              QStringLiteral("20241231"));
}

class OrderServerDates : public testsupport::DataModuleTest {};

// Each mask ends at 23:59, so the window is counted in whole days from the server's date and not
// from its time. From 2024-03-01, both 30 days back (2024-01-31, across 29 February) and 30 days
// ahead pass, and 31 days either way fail. From 2024-12-31, 2025-01-30 is day 30 and 2025-01-31 is
// day 31.
TEST_P(OrderServerDates, NearMeansWithinThirtyDaysBothEndsIncluded)
{
    serverAt(QDateTime(QDate(2024, 3, 1), QTime(0, 0, 5)));
    auto mask = [](const QDate &d) { return d.toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral(" 23:59"); };
    const QDate today(2024, 3, 1);
    EXPECT_TRUE(IsDateNearServerDate(mask(today)));
    EXPECT_TRUE(IsDateNearServerDate(mask(today.addDays(30))));
    EXPECT_TRUE(IsDateNearServerDate(mask(today.addDays(-30))));
    EXPECT_FALSE(IsDateNearServerDate(mask(today.addDays(31))));
    EXPECT_FALSE(IsDateNearServerDate(mask(today.addDays(-31))));
    // Across the leap day and the year's end.
    serverAt(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 0)));
    EXPECT_TRUE(IsDateNearServerDate(QStringLiteral("2025.01.30 00:00")));
    EXPECT_FALSE(IsDateNearServerDate(QStringLiteral("2025.01.31 00:00")));
}

// Unlike IsValidMaskDateTime, which only answers false, IsDateNearServerDate raises db::DbError
// when the date part is no calendar date. The empty mask raises as well.
TEST_P(OrderServerDates, ADatePartThatIsNoDateRaises)
{
    EXPECT_THROW(IsDateNearServerDate(QStringLiteral("2024.13.01 08:00")), db::DbError);
    EXPECT_THROW(IsDateNearServerDate(QStringLiteral("    .  .     :  ")), db::DbError);
}

// Instantiates the parameterized OrderServerDates cases; the TEST_P bodies above do not run
// without it.
WARD_DB_TEST_SUITE(OrderServerDates);

class ErrorIni : public testing::Test {
protected:
    void SetUp() override
    {
        // Stops here if the temporary directory could not be made, before the workstation folder
        // is touched.
        ASSERT_TRUE(dir.isValid());
        saved = workstationDir();
        // WriteErrorIni writes into the workstation folder, so pointing it here keeps every test's
        // file in its own directory.
        setWorkstationDir(dir.path());
    }
    // Puts the folder back so later tests do not write into a directory that is deleted with this
    // fixture.
    void TearDown() override { setWorkstationDir(saved); }
    QString path() const { return QDir(dir.path()).filePath(QStringLiteral("Error.INI")); }
    QString read() const
    {
        QFile f(path());
        // A file that cannot be opened reads as an empty string instead of failing the test here.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QTemporaryDir dir;
    QString saved;
};

// The first write creates the file. A section is then appended by hand with CRLF line ends. The
// second write must replace the value in place and keep the foreign section, and the key name must
// occur exactly once in the text.
TEST_F(ErrorIni, WritesAndReplacesTheValueKeepingOtherLines)
{
    WriteErrorIni(QStringLiteral("参数:p_mode00:0 p_zyid00:1"));
    IniFile ini = IniFile::load(path());
    EXPECT_EQ(ini.value(QStringLiteral("Error"), QStringLiteral("参数信息")), QStringLiteral("参数:p_mode00:0 p_zyid00:1"));

    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("[Other]\r\nKEY=kept\r\n");
    }
    WriteErrorIni(QStringLiteral("第二次"));
    ini = IniFile::load(path());
    EXPECT_EQ(ini.value(QStringLiteral("Error"), QStringLiteral("参数信息")), QStringLiteral("第二次"));
    EXPECT_EQ(ini.value(QStringLiteral("Other"), QStringLiteral("KEY")), QStringLiteral("kept"));
    EXPECT_EQ(read().count(QStringLiteral("参数信息")), 1) << read().toStdString();
}

TEST_F(ErrorIni, AValueWithALineBreakStaysOneValue)
{
    // The line break is turned into a blank, so "b=c" stays inside the value and never becomes a
    // key b of its own.
    WriteErrorIni(QStringLiteral("a\nb=c"));
    const IniFile ini = IniFile::load(path());
    EXPECT_EQ(ini.value(QStringLiteral("Error"), QStringLiteral("参数信息")), QStringLiteral("a b=c"));
    EXPECT_FALSE(ini.contains(QStringLiteral("Error"), QStringLiteral("b")));
}

TEST_F(ErrorIni, AnUnwritableFolderRaises)
{
    // This folder does not exist, and WriteErrorIni throws OrderFileError instead of dropping the
    // trace without a sign.
    setWorkstationDir(QDir(dir.path()).filePath(QStringLiteral("missing/folder")));
    EXPECT_THROW(WriteErrorIni(QStringLiteral("x")), OrderFileError);
}

TEST(DrugOrderError, TheTraceNamesEveryParameterWithItsValue)
{
    t_GroupYPXXRecord o;
    o.ZYID00 = 1001;
    o.YEXM00 = QStringLiteral("之子");
    o.YPLBBH = QStringLiteral("0");
    o.DMBZ00 = QStringLiteral("1");
    o.CLBZ00 = QStringLiteral("0");
    o.PXSJ00 = QStringLiteral("08:00:00");
    o.KZYS00 = 12;
    o.QYRQ00 = QStringLiteral("20240305");
    o.QYSJ00 = QStringLiteral("08:30:00");
    o.ZQS000 = 3;
    o.ZQCYTS = 1;
    o.JYCS00 = 0;
    o.PCID00 = 7;
    o.YFID00 = QStringLiteral("2");
    o.YYZF00 = QStringLiteral("饭后");
    o.BZID00 = 0;
    o.BZ0000 = QStringLiteral("备");
    // Every parameter is written as "p_name:value" with one blank between them, in a fixed order:
    // p_mode00 first, always 0, and the user name passed in placed as p_lrrxm0 right after
    // p_kzys00.
    EXPECT_EQ(DrugOrderErrorText(o, QStringLiteral("张医生")),
              QStringLiteral("参数:p_mode00:0 p_zyid00:1001 p_yexm00:之子 p_yplbbh:0 p_dmbz00:1 p_clbz00:0 "
                             "p_pxsj00:08:00:00 p_kzys00:12 p_lrrxm0:张医生 p_qyrq00:20240305 p_qysj00:08:30:00 "
                             "p_zqs000:3 p_zqcyts:1 p_jycs00:0 p_pcid00:7 p_yfid00:2 p_yyzf00:饭后 p_bzid00:0 "
                             "p_bz0000:备"));
}

} // namespace
