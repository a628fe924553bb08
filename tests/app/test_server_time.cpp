/*
 * Tests the helpers that read and compare the server's time and convert date texts. The ServerTime
 * cases set the server clock through serverAt and run for each parameter from WARD_DB_TEST_SUITE.
 * The DateTexts cases check the pure conversions and display texts without a database.
 * ServerTimeOffset is global, so the sync test sets it back to zero.
 */
#include "support/DataModuleTest.h"

#include "app/Globals.h"
#include "app/ServerTime.h"
#include "app/TfrmDB.h"
#include "database/DbError.h"

using namespace ward;

namespace {

class ServerTime : public testsupport::DataModuleTest {};

TEST_P(ServerTime, IsLaterThanServerNowAtMinuteAndDayBoundaries)
{
    // The server is set 15 seconds into the minute, so the cases show that seconds are ignored:
    // 10:30 is not later even though server now is 10:30:15.
    serverAt(QDateTime(QDate(2026, 3, 1), QTime(10, 30, 15)));
    struct Case {
        const char *text;
        bool later;
    } cases[] = {
        {"2026.03.01 10:30", false}, // the server's own minute
        {"2026.03.01 10:31", true},  // the next minute
        {"2026.03.01 10:29", false},
        {"2026.03.02 00:00", true},  // any time of tomorrow
        {"2026.02.28 23:59", false}, // any time of yesterday
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsLaterThanServerNow(QString::fromUtf8(c.text)), c.later) << c.text;

    // At the full minute the same minute is still not later.
    serverAt(QDateTime(QDate(2026, 3, 1), QTime(10, 30, 0)));
    EXPECT_FALSE(IsLaterThanServerNow(QStringLiteral("2026.03.01 10:30")));
}

TEST_P(ServerTime, ServerDateTextsAndHourStart)
{
    serverAt(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)));
    // A blank format gives the dotted date; the other calls follow the database-style patterns
    // passed in.
    EXPECT_EQ(GetServerDateText(QStringLiteral("  ")), QStringLiteral("2026.12.31"));
    EXPECT_EQ(GetServerDateText(QStringLiteral("YYYYMMDD")), QStringLiteral("20261231"));
    // Only hours and minutes are checked, because the seconds move on while the query runs.
    EXPECT_EQ(GetServerDateText(QStringLiteral("HH24:MI:SS")).left(5), QStringLiteral("23:59"));
    // The hour start drops minutes and seconds, so 23:59:58 gives 23:00:00.
    EXPECT_EQ(GetServerHourStart(), QDateTime(QDate(2026, 12, 31), QTime(23, 0, 0)));
}

TEST_P(ServerTime, SyncLocalClockSetsTheOffsetNotTheSystemClock)
{
    // The server is put 600 seconds ahead of the local clock.
    serverAt(QDateTime::currentDateTime().addSecs(600));
    SyncLocalClock();
    // The offset is kept in milliseconds, and 3 seconds of slack cover the time between the reads.
    EXPECT_NEAR(ServerTimeOffset / 1000.0, 600.0, 3.0);
    EXPECT_NEAR(QDateTime::currentDateTime().secsTo(serverNowFromOffset()), 600, 3);
    // Reset because the offset is global and would shift the server time seen by later tests.
    ServerTimeOffset = 0;
}

WARD_DB_TEST_SUITE(ServerTime);

TEST(DateTexts, ConversionsFollowTheServersRules)
{
    EXPECT_FALSE(IsValidDateText(QString()));
    // 30 February is refused, and 29 February is accepted only in the leap year 2024.
    EXPECT_FALSE(IsValidDateText(QStringLiteral("2023.02.30")));
    EXPECT_TRUE(IsValidDateText(QStringLiteral("2024.02.29")));
    EXPECT_FALSE(IsValidDateText(QStringLiteral("2023.02.29")));
    // Only the dotted form counts as a valid date text.
    EXPECT_FALSE(IsValidDateText(QStringLiteral("2023-02-01")));
    // A one-digit month and day are padded to two digits, while month 13 yields an empty text.
    EXPECT_EQ(NormalizeDateText(QString(), QStringLiteral("2021.6.5")), QStringLiteral("2021.06.05"));
    EXPECT_EQ(NormalizeDateText(QString(), QStringLiteral("2021.13.5")), QString());
    EXPECT_EQ(NormalizeDateText(QString(), QString()), QString());
    EXPECT_EQ(ServerToDateTime(QStringLiteral("2021.06.05"), QStringLiteral("08:30:15")),
              QDateTime(QDate(2021, 6, 5), QTime(8, 30, 15)));
    // A missing time means midnight.
    EXPECT_EQ(ServerToDateTime(QStringLiteral("2021.06.05"), QString()), QDateTime(QDate(2021, 6, 5), QTime(0, 0)));
    // An impossible date such as 31 June throws DbError instead of returning an invalid value.
    EXPECT_THROW(ServerToDateTime(QStringLiteral("2021.06.31"), QString()), db::DbError);
    EXPECT_EQ(CombineDateTime(QStringLiteral("07:05"), QDate(2021, 6, 5)), QDateTime(QDate(2021, 6, 5), QTime(7, 5)));
    EXPECT_THROW(CombineDateTime(QStringLiteral("7点"), QDate(2021, 6, 5)), db::DbError);
}

TEST(DateTexts, DisplayTexts)
{
    EXPECT_EQ(FormatChineseDate(QStringLiteral("20210605")), QStringLiteral("2021年06月05日"));
    // A blank date falls back to 2000-01-01.
    EXPECT_EQ(FormatChineseDate(QStringLiteral("   ")), QStringLiteral("2000年01月01日"));
    EXPECT_EQ(FormatDateSep(QStringLiteral("20210605"), QStringLiteral("-")), QStringLiteral("2021-06-05"));
    EXPECT_EQ(FormatDateSep(QString(), QStringLiteral("/")), QStringLiteral("年月日"));
    // 6 June 2021 was a Sunday and 7 June a Monday.
    EXPECT_EQ(DayOfWeekName(QDate(2021, 6, 6)), QStringLiteral("周日"));
    EXPECT_EQ(DayOfWeekName(QDate(2021, 6, 7)), QStringLiteral("周一"));
    EXPECT_EQ(LeftHHMM(QStringLiteral("08:30:15")), QStringLiteral("08:30"));
}

} // namespace
