/*
 * Tests the text helpers that show a stay's money and a patient's age, and the decimal money units
 * beneath them. The PatientMoney fixture runs the base set-up, seeds two stays, one deposit
 * account, five payments and two bills, then commits. Its TEST_P cases run once for each parameter
 * that WARD_DB_TEST_SUITE supplies. The plain TEST cases need no database: they call
 * parseMoneyUnits, formatMoneyUnits, formatMoney, moneyUnits and db::ageText directly, using a
 * fixed date where the day matters.
 */
#include "support/DataModuleTest.h"

#include "app/PatientMoney.h"
#include "app/TfrmDB.h"
#include "database/Query.h"
#include "database/SqlFunctions.h"

#include <cmath>
#include <limits>

using namespace ward;

namespace {

class PatientMoney : public testsupport::DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // A skipped fixture has no database to seed, so set-up stops before any SQL runs.
        if (IsSkipped())
            return;
        auto &c = module.DBHis();
        // Stay 501 of patient 51 (fee class 3), stay 502 of patient 52 (class 1, no account).
        db::execSql(c, QStringLiteral("INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, XM0000, BRZT00, FBBH00) "
                                      "VALUES (501, 51, 'Z501', '张三', '20', ' 3 ')"));
        db::execSql(c, QStringLiteral("INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, XM0000, BRZT00, FBBH00) "
                                      "VALUES (502, 52, 'Z502', '李四', '20', '1')"));
        // Only patient 51 gets an account row here, so stay 502 takes the no-account path of every
        // account text.
        db::execSql(c, QStringLiteral("INSERT INTO ZY_BRZHXX (BRID00, JFLBID, ZYID00, ZYE000, YKZYE0, YBYZF0) "
                                      "VALUES (51, 2, 501, 1234.5, 1200, 88.8)"));
        // Prepayment counts only the unsettled rows: 1000 + 500.25 − 200 − 50 = 1250.25, with row
        // 4 (JZDH00 7) left out.
        const char *pays[][5] = {
            // id, amount, date, time, settled
            {"1", "1000", "20260301", "08:00:00", "0"},
            {"2", "500.25", "20260302", "09:00:00", "0"},
            {"3", "-200", "20260302", "15:00:00", "0"},
            {"4", "300", "20260302", "16:00:00", "7"}, // settled: not a prepayment any more
            {"5", "-50", "20260303", "10:00:00", "0"},
        };
        // Each row is bound from text: the id and settlement number as integers, the amount as a
        // double, and date and time as strings.
        for (const auto &p : pays)
            db::execSql(c, QStringLiteral("INSERT INTO ZY_BRJFB0 (JFID00, BRID00, ZYID00, JFLBID, JFJE00, JFRQ00, JFSJ00, JZDH00) "
                                          "VALUES (:id, 51, 501, 2, :je, :rq, :sj, :jz)"),
                        {{"id", QString::fromLatin1(p[0]).toInt()}, {"je", QString::fromLatin1(p[1]).toDouble()},
                         {"rq", QString::fromLatin1(p[2])}, {"sj", QString::fromLatin1(p[3])},
                         {"jz", QString::fromLatin1(p[4]).toInt()}});
        // Two bills on 2 March; the later one (highest number) left 700.00.
        db::execSql(c, QStringLiteral("INSERT INTO ZY_BRFY00 (DJH000, ZYID00, BRYE00, CZRQ00, CZSJ00) VALUES (11, 501, 900, '20260302', '10:00:00')"));
        // Bill 12 is the later and higher-numbered of the two on 2 March, so its BRYE00 of 700 is
        // where the daily balance starts.
        db::execSql(c, QStringLiteral("INSERT INTO ZY_BRFY00 (DJH000, ZYID00, BRYE00, CZRQ00, CZSJ00) VALUES (12, 501, 700, '20260302', '14:00:00')"));
        // Committed so the seeded rows are visible to what the helpers query.
        c.commit();
    }
};

TEST_P(PatientMoney, AccountTexts)
{
    // 1250.25 is the sum of the unsettled payments traced above, shown with two places and the 元
    // suffix.
    EXPECT_EQ(GetPrepaymentText("501"), QStringLiteral("1250.25元"));
    // The balance is the account's ZYE000, 1234.5, padded to two places; the 1200 in YKZYE0 does
    // not enter into it.
    EXPECT_EQ(GetBalanceText("501"), QStringLiteral("1234.50元"));
    // A stay with no account still reads 0.00元, whereas its insurance text below is empty.
    EXPECT_EQ(GetBalanceText("502"), QStringLiteral("0.00元"));
    // 88.8 comes from YBYZF0 and is labelled and shown with two places.
    EXPECT_EQ(GetInsurancePrepaidText("501"), QStringLiteral("医保预支付:88.80元"));
    EXPECT_EQ(GetInsurancePrepaidText("502"), QString());
    EXPECT_EQ(GetInsurancePrepaidText("999"), QString());
}

TEST_P(PatientMoney, AccountTextsOfManyStaysAreEachStaysOwn)
{
    // A second stay of patient 51 shares his account; 502 has none; 999 is
    // unknown. Asked together (one twice), each reads as asked alone.
    auto &c = module.DBHis();
    db::execSql(c, QStringLiteral("INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, XM0000, BRZT00, FBBH00) "
                                  "VALUES (503, 51, 'Z503', '张三', '20', '1')"));
    db::execSql(c, QStringLiteral("INSERT INTO ZY_BRZHXX (BRID00, JFLBID, ZYID00, ZYE000, YKZYE0, YBYZF0) "
                                  "VALUES (52, 1, 502, 77, 0, 0)")); // not the deposit account
    c.commit();
    // Five entries with 501 twice, so the map holds four keys; the unknown 999 still gets an
    // entry, as the contains check shows.
    const QList<qint64> stays{502, 501, 999, 503, 501};
    const QHash<qint64, AccountTexts> texts = GetAccountTexts(stays);
    EXPECT_EQ(texts.size(), 4);
    for (qint64 s : stays) {
        SCOPED_TRACE(s);
        ASSERT_TRUE(texts.contains(s));
        // Each batched text must equal the single-stay helper's answer for the same stay.
        EXPECT_EQ(texts.value(s).prepayment, GetPrepaymentText(QString::number(s)));
        EXPECT_EQ(texts.value(s).balance, GetBalanceText(QString::number(s)));
    }
    EXPECT_EQ(texts.value(501).prepayment, QStringLiteral("1250.25元"));
    // Stay 503 has no account row of its own, yet it reads patient 51's 1234.50, so the account is
    // found through the patient and not the stay.
    EXPECT_EQ(texts.value(503).balance, QStringLiteral("1234.50元"));
    // Stay 502 now has an account row, but with JFLBID 1, so its balance still reads 0.00元.
    EXPECT_EQ(texts.value(502).balance, QStringLiteral("0.00元"));
    // An empty list of stays gives an empty map.
    EXPECT_TRUE(GetAccountTexts({}).isEmpty());
}

TEST_P(PatientMoney, DailyTexts)
{
    // The day's payments count settled ones too: 500.25 − 200 + 300 = 600.25.
    EXPECT_EQ(GetDailyPaymentText("20260302", "501"), QStringLiteral("当日交款:600.25元"));
    // A negative day total switches to the refund label and keeps the minus sign.
    EXPECT_EQ(GetDailyPaymentText("20260303", "501"), QStringLiteral("当日退款:-50.00元"));
    // A day without payments keeps the payment label and shows 0.00.
    EXPECT_EQ(GetDailyPaymentText("20260304", "501"), QStringLiteral("当日交款:0.00元"));
    // 700 after the last bill (14:00) plus what was paid after it that day: -200 + 300.
    EXPECT_EQ(GetDailyBalanceText("20260302", "501"), QStringLiteral("当日余额:800.00元"));
    // On 2 March the 500.25 paid at 09:00 falls before the 14:00 bill and is left out of the 800.
    // On 3 March there is a −50 payment but no bill, and the balance reads 0.00.
    EXPECT_EQ(GetDailyBalanceText("20260303", "501"), QStringLiteral("当日余额:0.00元"));
}

TEST_P(PatientMoney, SumsAndRoundsInExactDecimals)
{
    // Amounts that binary floating point sums and rounds a cent off: the
    // balance rounds half away from zero, the deposits sum to a whole cent.
    auto &c = module.DBHis();
    // The balance is set to exactly half a cent above 9876543210.00, so rounding half away from
    // zero must give .01.
    db::execSql(c, QStringLiteral("UPDATE ZY_BRZHXX SET ZYE000 = 9876543210.005 WHERE BRID00 = 51"));
    // The fixture's payments are removed so only the seven below count toward the prepayment.
    db::execSql(c, QStringLiteral("DELETE FROM ZY_BRJFB0"));
    int id = 10;
    // 0.10 + 0.20 three times makes 0.90, and adding 9876543209.30 gives 9876543210.20 exactly.
    // Unlike the fixture, each amount is bound as QString text rather than as a double.
    for (const char *amount : {"0.10", "0.20", "0.10", "0.20", "0.10", "0.20", "9876543209.30"})
        db::execSql(c, QStringLiteral("INSERT INTO ZY_BRJFB0 (JFID00, BRID00, ZYID00, JFLBID, JFJE00, JFRQ00, JFSJ00, JZDH00) "
                                      "VALUES (:id, 51, 501, 2, :je, '20260305', '08:00:00', 0)"),
                    {{"id", id++}, {"je", QString::fromLatin1(amount)}});
    c.commit();
    // 9876543210.005 rounds up to .01 rather than falling to .00.
    EXPECT_EQ(GetBalanceText("501"), QStringLiteral("9876543210.01元"));
    EXPECT_EQ(GetPrepaymentText("501"), QStringLiteral("9876543210.20元"));
    // All seven payments fall on 5 March, so the day total equals the whole prepayment.
    EXPECT_EQ(GetDailyPaymentText("20260305", "501"), QStringLiteral("当日交款:9876543210.20元"));
}

TEST(MoneyText, DecimalTextsRoundHalfAwayFromZero)
{
    const struct {
        const char *text;
        const char *shown; // empty: no number
    } cases[] = {
        {"0", "0.00"},         {"1.005", "1.01"},   {"-1.005", "-1.01"}, {"2.675", "2.68"},
        {"-0.004", "0.00"},    {"12.5", "12.50"},   {".5", "0.50"},      {"1.5E2", "150.00"},
        {"0.0000005", "0.00"}, {"+3", "3.00"},      {"abc", ""},         {"", ""},
        {"1.2.3", ""},         {"9876543210.005", "9876543210.01"},
    };
    // -1.005 rounds away from zero to -1.01, and -0.004 rounds to zero and shows no sign. A
    // leading dot, a plus sign and an exponent are all read, while letters, an empty text and a
    // second dot yield no value.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto units = parseMoneyUnits(QString::fromLatin1(c.text));
        // A refused text is compared as an empty QString, which matches the empty shown entries.
        EXPECT_EQ(units ? formatMoneyUnits(*units) : QString(), QString::fromLatin1(c.shown));
    }
    // A binary value reads as the decimal it was stored as.
    EXPECT_EQ(formatMoney(2.675), QStringLiteral("2.68"));
    EXPECT_EQ(formatMoney(0.1 + 0.2), QStringLiteral("0.30"));
    // A null QVariant carries no amount.
    EXPECT_FALSE(moneyUnits(QVariant()).has_value());
}

// A binary value reads as the units of its 15-digit text in Qt's own
// writing, whichever way the reading prints it: edge values and a
// deterministic sweep of amounts, prices and tiny and huge values.
TEST(MoneyText, BinaryValuesReadAsTheirFifteenDigitText)
{
    // The reference reading prints the double with 15 significant digits and then parses that
    // text.
    const auto asQtWritesIt = [](double d) { return parseMoneyUnits(QString::number(d, 'g', 15)); };
    QList<double> values = {0.0,     -0.0,      0.001,          -0.001,          0.0015,          0.00012345,
                            0.0009999, 1e6,     1234567.1234567, 2.675,          0.1 + 0.2,       -1.005,
                            9876543210.3, 123456789012.34, 1e14 + 0.5, 999999999999999.0, 1e15, 1e-7};
    // A fixed seed for the xorshift steps below, so every run checks the same 300000 generated
    // values plus the listed edges.
    quint64 x = 88172645463325252ULL;
    for (int i = 0; i < 100000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // Whole cents from −10000000.00 up to 9999999.99.
        const double cents = double(qint64(x % 2000000000ULL) - 1000000000LL) / 100.0;
        // Up to eight digits scaled by a power of ten from −12 to 11, covering tiny and huge
        // values.
        const double scaled = double(x % 100000000ULL) * std::pow(10.0, int((x >> 40) % 24) - 12);
        values << cents << scaled << -scaled;
    }
    // On a mismatch, the 17-digit form shows the exact binary value that failed.
    for (const double d : values)
        ASSERT_EQ(moneyUnits(QVariant(d)), asQtWritesIt(d)) << QString::number(d, 'g', 17).toStdString();
}

// A whole number (as SQLite keeps a whole amount) reads as its text does,
// up to and past the largest one taken without its text.
TEST(MoneyText, WholeNumbersReadAsTheirText)
{
    // The values span small numbers, the twelve-digit edge and the qint64 extremes. From
    // 92233720368547 up, the whole amount no longer fits the units, so both readings must agree on
    // refusing it.
    const qint64 values[] = {0, 1, -3, 28, 123456789, -999999999999, 999999999999, 1000000000000, -1000000000000,
                             92233720368547, std::numeric_limits<qint64>::max(),
                             std::numeric_limits<qint64>::min() + 1};
    for (const qint64 v : values) {
        SCOPED_TRACE(v);
        EXPECT_EQ(moneyUnits(QVariant(v)), parseMoneyUnits(QString::number(v)));
        // The int QVariant path is checked only for values that fit in an int.
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            EXPECT_EQ(moneyUnits(QVariant(int(v))), parseMoneyUnits(QString::number(v)));
    }
    // One unit is a millionth, so 28 reads as 28000000.
    EXPECT_EQ(moneyUnits(QVariant(qint64(28))), 28'000'000);
}

// An amount past what the units hold is refused, never wrapped into another
// amount: in its whole part, its places or its exponent.
TEST(MoneyText, AmountsPastTheUnitsAreRefused)
{
    // Units are millionths held in a qint64, so 9223372036854.775807 is the largest amount and
    // 9223372036855 the first whole number refused.
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    const struct {
        const char *text;
        std::optional<qint64> units;
    } cases[] = {
        {"9223372036854", 9'223'372'036'854'000'000},
        {"9223372036854.775807", most},
        {"-9223372036854.775807", -most},
        {"9223372036855", std::nullopt},
        {"9223372036859", std::nullopt},
        {"-9223372036855", std::nullopt},
        {"9223372036854.775808", std::nullopt},
        {"9e12", 9'000'000'000'000'000'000},
        {"10e12", std::nullopt},
        {"92233720368547758070", std::nullopt},
    };
    // 9e12 makes 9000000000000000000 units and fits, while 10e12 does not; twenty whole digits are
    // refused rather than wrapped.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseMoneyUnits(QString::fromLatin1(c.text)), c.units);
    }
}

TEST_P(PatientMoney, AgeTextComesFromTheSameFunctionOnBothBackEnds)
{
    // Birth dates are built relative to today, so the expected ages hold on any day the test runs.
    const QDate today = QDate::currentDate();
    const QString born40 = today.addYears(-40).toString(QStringLiteral("yyyyMMdd"));
    const QString born3m = today.addMonths(-3).toString(QStringLiteral("yyyyMMdd"));
    const QString born5d = today.addDays(-5).toString(QStringLiteral("yyyyMMdd"));
    EXPECT_EQ(GetAgeText(born40), QStringLiteral("40岁"));
    EXPECT_EQ(GetAgeText(born3m), QStringLiteral("3月"));
    EXPECT_EQ(GetAgeText(born5d), QStringLiteral("5天"));
    // A text that is not a date, and an empty one, both give an empty age.
    EXPECT_EQ(GetAgeText(QStringLiteral("x")), QString());
    EXPECT_EQ(GetAgeText(QString()), QString());
}

WARD_DB_TEST_SUITE(PatientMoney);

TEST(AgeText, Boundaries)
{
    // A fixed today makes the boundaries exact: someone born on 2025-03-01 turns one on this day.
    const QDate today(2026, 3, 1);
    EXPECT_EQ(db::ageText("20250301", today), QStringLiteral("1岁"));
    // One day short of a year falls back to months.
    EXPECT_EQ(db::ageText("20250302", today), QStringLiteral("11月"));
    EXPECT_EQ(db::ageText("20260201", today), QStringLiteral("1月"));
    // From 2 February to 1 March 2026 is 27 days, one short of a month, so the age is given in
    // days.
    EXPECT_EQ(db::ageText("20260202", today), QStringLiteral("27天"));
    // A birth date after today gives no age.
    EXPECT_EQ(db::ageText("20260302", today), QString());
}

} // namespace
