#include "support/TestDatabase.h"

#include "database/Query.h"
#include "database/SqlFunctions.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

using db::Backend;

// The age of a birth date text on a fixed day: every form of text the
// functions read, and the days on which an age turns over. A text whose
// first eight characters are not the digits of a calendar day has none.
TEST(AgeFunctions, AgeOfEveryAcceptedTextOnAFixedDay)
{
    const QDate today(2026, 3, 1);
    const struct Case {
        const char *birth;
        const char *text;
        int years;
    } cases[] = {
        {"19800301", "46岁", 46},           // birthday today
        {"19800302", "45岁", 45},           // birthday tomorrow
        {"20250301", "1岁", 1},
        {"20250302", "11月", 0},
        {"20260201", "1月", 0},
        {"20260202", "27天", 0},
        {"20260301", "0天", 0},             // born today
        {"20260302", "", -1},               // not born yet
        {"20000229", "26岁", 26},           // 29 February, its day gone in a short year
        {"19800301123456", "46岁", 46},     // a date and time: the first eight count
        {"19800302 ", "45岁", 45},          // blanks after it: the first eight count
        {" 19800302", "", -1},              // a blank before it is no day, as on PostgreSQL
        {"\t19800301\n", "", -1},
        {" 1980023", "", -1},
        {"", "", -1},
        {"   ", "", -1},
        {"x", "", -1},
        {"1980AB01", "", -1},
        {"1980-03-01", "", -1},
        {"1980030", "", -1},                // seven digits
        {"19800230", "", -1},               // no such day
        {"19801301", "", -1},               // no such month
        {"19800100", "", -1},
        {"00000101", "", -1},               // there is no year 0
        {"-1230101", "", -1},
        {"+1980101", "", -1},
        {"１９８００３０１", "", -1},       // wide digits are not read
    };
    for (const Case &c : cases) {
        const QString birth = QString::fromUtf8(c.birth);
        EXPECT_EQ(db::ageText(birth, today), QString::fromUtf8(c.text)) << c.birth;
        EXPECT_EQ(db::ageYears(birth, today), c.years) << c.birth;
    }
    EXPECT_EQ(db::ageText("20000229", QDate(2025, 2, 28)), QStringLiteral("24岁"));
    EXPECT_EQ(db::ageText("20000229", QDate(2024, 2, 29)), QStringLiteral("24岁"));
    EXPECT_EQ(db::ageText("20240229", QDate(2025, 2, 28)), QStringLiteral("11月"));
    EXPECT_EQ(db::ageText("20240131", QDate(2024, 2, 29)), QStringLiteral("29天"));
}

// Every eight-digit text, however odd its month or day, reads as Qt's own
// date parser reads it.
TEST(AgeFunctions, EightDigitTextsReadAsTheGeneralDateParserReadsThem)
{
    const QDate today(2026, 3, 1);
    for (const int year : {0, 1, 99, 1899, 1900, 1980, 2000, 2024, 2025, 2026, 2027, 2100, 9999}) {
        for (int month = 0; month <= 99; ++month) {
            for (int day = 0; day <= 99; ++day) {
                const QString text = QStringLiteral("%1%2%3")
                                         .arg(year, 4, 10, QLatin1Char('0'))
                                         .arg(month, 2, 10, QLatin1Char('0'))
                                         .arg(day, 2, 10, QLatin1Char('0'));
                const QDate parsed = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
                const int expected = !parsed.isValid() || parsed > today ? -1
                                     : today.year() - parsed.year()
                                           - ((today.month() < parsed.month()
                                               || (today.month() == parsed.month() && today.day() < parsed.day()))
                                                  ? 1
                                                  : 0);
                ASSERT_EQ(db::ageYears(text, today), expected) << text.toStdString();
            }
        }
    }
}

// The SQL functions count to today on both back ends alike, every text that
// is not a calendar day NULL (an error there would fail the whole list the
// age is read in). Each row is an SQL value: texts, a number, NULL.
class AgeSql : public testsupport::DbTest {};

TEST_P(AgeSql, SqlAgesCountToTodayAndNoDayIsNull)
{
    const bool sqlite = GetParam() == Backend::SQLite;
    struct Row {
        QString value; // an SQL expression
        QString text;  // SF_BQ_CSRQTONL; empty for NULL
        QString years; // SF_BQ_CSRQTONL_YEAR; empty for NULL
    };
    const auto quoted = [](const QDate &d, const char *head = "", const char *tail = "") {
        return QStringLiteral("'%1%2%3'").arg(QLatin1String(head), d.toString(QStringLiteral("yyyyMMdd")), QLatin1String(tail));
    };
    const auto none = [](const char *value) { return Row{QString::fromUtf8(value), QString(), QString()}; };
    // The day may turn while the rows are read: read them again then.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QDate now = QDate::currentDate();
        const auto asToday = [&now](const char *birth) {
            const QString b = QString::fromLatin1(birth);
            const int years = db::ageYears(b, now);
            return Row{QStringLiteral("'%1'").arg(b), db::ageText(b, now), years < 0 ? QString() : QString::number(years)};
        };
        QList<Row> rows = {
            {quoted(now.addYears(-30)), QStringLiteral("30岁"), QStringLiteral("30")},               // birthday today
            {quoted(now.addYears(-30).addDays(1)), QStringLiteral("29岁"), QStringLiteral("29")},    // tomorrow
            {quoted(now.addYears(-30), "", "083000"), QStringLiteral("30岁"), QStringLiteral("30")}, // date and time
            {quoted(now.addYears(-30), "", "  "), QStringLiteral("30岁"), QStringLiteral("30")},     // blanks after it
            {quoted(now.addMonths(-3)), QStringLiteral("3月"), QStringLiteral("0")},
            {quoted(now.addDays(-5)), QStringLiteral("5天"), QStringLiteral("0")},
            {quoted(now), QStringLiteral("0天"), QStringLiteral("0")},
            {quoted(now.addDays(1)), QString(), QString()}, // not born yet
            asToday("19800101"),
            asToday("20000229"), // 29 February of a leap year
            asToday("20240229"),
            asToday("00010101"), // the first year there is
            asToday("19801231"),
            none("'19000229'"), // no 29 February: 1900 and 2023 are no leap years
            none("'20230229'"),
            none("'19800230'"),
            none("'19800431'"),
            none("'19801301'"), // month 13
            none("'19800001'"), // month 0
            none("'19800100'"), // day 0
            none("'19800132'"),
            none("'00000101'"), // there is no year 0
            none("'99991231'"), // not born yet
            {quoted(now.addYears(-30), " "), QString(), QString()}, // a blank before a day
            {quoted(now.addYears(-30), "\t"), QString(), QString()},
            none("' 1980023'"),
            none("'1980030'"), // seven digits
            none("'198'"),
            none("''"),
            none("'        '"),
            none("NULL"),
            none("'1980AB01'"),
            none("'abcdefgh'"),
            none("'1980-01-01'"),
            none("'+1980101'"),
            none("'-1980101'"),
            none("'１９８００１０１'"), // wide digits are not read
        };
        if (sqlite) {
            // A number and a text with a NUL inside: SQLite's values only.
            rows.append({now.addYears(-30).toString(QStringLiteral("yyyyMMdd")), QStringLiteral("30岁"), QStringLiteral("30")});
            rows.append(none("x'3139383000303130'"));
        }
        QStringList shown;
        QStringList expected;
        // One statement reads every row, as a patient list does.
        QStringList selects;
        for (const Row &r : rows) {
            selects << QStringLiteral("SELECT %1 AS N, SF_BQ_CSRQTONL(%2) AS T, SF_BQ_CSRQTONL_YEAR(%2) AS Y")
                           .arg(selects.size())
                           .arg(r.value);
            expected << r.value + QStringLiteral(" -> ") + r.text + QStringLiteral(" / ") + r.years;
        }
        QSqlQuery q(conn().database());
        ASSERT_TRUE(q.exec(selects.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY N")))
            << q.lastError().text().toStdString();
        while (q.next())
            shown << rows.at(q.value(0).toInt()).value + QStringLiteral(" -> ")
                         + (q.value(1).isNull() ? QString() : q.value(1).toString()) + QStringLiteral(" / ")
                         + (q.value(2).isNull() ? QString() : q.value(2).toString());
        q.finish();
        if (QDate::currentDate() != now)
            continue;
        EXPECT_EQ(shown.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
        return;
    }
    FAIL() << "the day kept turning";
}

WARD_DB_TEST_SUITE(AgeSql);

} // namespace
