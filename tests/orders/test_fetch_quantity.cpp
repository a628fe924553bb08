#include "support/DialogRecorder.h"

#include "app/ExactFraction.h"
#include "app/UnitBQ_YZPublic.h"

#include <gtest/gtest.h>

using namespace ward;

namespace {

struct FetchCase {
    const char *dose;
    const char *times;
    const char *days;
    const char *mode;
    const char *perUnit;
    const char *expected;
};

// Dose per time, times per day, days, rounding mode, dose per unit.
const FetchCase kFetchCases[] = {
    // 1.5 a time of a 1-unit drug, three times a day for two days.
    {"1.5", "3", "2", "0", "1", "12"}, // 2 units a time
    {"1.5", "3", "2", "1", "1", "10"}, // 5 units a day
    {"1.5", "3", "2", "2", "1", "9"},  // the course rounded up
    {"1.5", "3", "2", "3", "1", "9"},
    {"1.5", "3", "2", "4", "1", "9"},
    {"1.5", "3", "1", "3", "1", "4.5"},
    {"1.5", "3", "1", "2", "1", "5"},
    {"1.5", "3", "1", "4", "1", "5"},
    // Quotients that are whole in decimals stay whole: no unit too many.
    {"0.3", "1", "1", "0", "0.1", "3"},
    {"0.3", "1", "1", "1", "0.1", "3"},
    {"0.3", "1", "1", "2", "0.1", "3"},
    {"0.3", "1", "1", "3", "0.1", "3"},
    {"0.7", "3", "1", "0", "0.1", "21"},
    {"0.1", "3", "1", "1", "0.3", "1"},  // 0.1/0.3*3 is exactly 1
    {"0.1", "3", "1", "0", "0.3", "3"},  // a third of a unit each time: one each time
    {"0.2", "3", "7", "2", "0.6", "7"},  // 7 exactly
    {"2.4", "1", "1", "3", "0.8", "3"},
    // Fractional results of mode 3 as the shortest decimal text.
    {"0.25", "1", "1", "3", "1", "0.25"},
    {"1", "1", "1", "3", "3", "0.333333333333333"},
    {"10", "2", "1", "3", "4", "5"},
    {"125", "1", "1", "3", "1000", "0.125"},
    // Empty times and days count as one.
    {"2", "", "", "0", "1", "2"},
    {"1.5", "2", "", "2", "1", "3"},
    {"1.5", "", "3", "1", "1", "6"},
    // Blanks round a number are no error.
    {" 1.5 ", " 3 ", " 2 ", " 0 ", " 1 ", "12"},
    // Units larger than the dose.
    {"50", "3", "2", "0", "250", "6"},
    {"50", "3", "2", "1", "250", "2"},
    {"50", "3", "2", "2", "250", "2"},
    {"50", "3", "2", "3", "250", "1.2"},
    // Other modes give nothing.
    {"1", "1", "1", "5", "1", "0"},
    {"1", "1", "1", "", "1", "0"},
    {"1", "1", "1", "x", "1", "0"},
    // Zero dose.
    {"0", "3", "2", "0", "1", "0"},
    {"0", "3", "2", "3", "1", "0"},
};

TEST(FetchQuantity, EveryModeOverTheTableOfCases)
{
    testsupport::DialogRecorder rec;
    for (const FetchCase &c : kFetchCases) {
        EXPECT_EQ(CalcDrugFetchQuantity(QString::fromUtf8(c.dose), QString::fromUtf8(c.times),
                                        QString::fromUtf8(c.days), QString::fromUtf8(c.mode),
                                        QString::fromUtf8(c.perUnit)),
                  QString::fromUtf8(c.expected))
            << "dose " << c.dose << " times " << c.times << " days " << c.days << " mode " << c.mode
            << " per unit " << c.perUnit;
    }
    EXPECT_TRUE(rec.dialogs.empty()) << "valid input shows no error";
}

TEST(FetchQuantity, EmptyDoseOrUnitGivesZeroWithoutAMessage)
{
    testsupport::DialogRecorder rec;
    EXPECT_EQ(CalcDrugFetchQuantity(QString(), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("0"),
                                    QStringLiteral("1")),
              QStringLiteral("0"));
    EXPECT_EQ(CalcDrugFetchQuantity(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2"),
                                    QStringLiteral("0"), QString()),
              QStringLiteral("0"));
    EXPECT_EQ(CalcDrugFetchQuantity(QStringLiteral("  "), QStringLiteral("abc"), QStringLiteral("2"),
                                    QStringLiteral("0"), QStringLiteral("1")),
              QStringLiteral("0"));
    EXPECT_TRUE(rec.dialogs.empty());
    EXPECT_TRUE(rec.boxes.empty());
}

TEST(FetchQuantity, BadTextsAndZeroUnitShowTheErrorAndGiveZero)
{
    struct Bad {
        const char *dose, *times, *days, *perUnit, *inMessage;
    } cases[] = {
        {"abc", "3", "2", "1", "abc"},   // a dose that is no number
        {"1", "1.5", "2", "1", "1.5"},   // times per day must be whole
        {"1", "3", "2.5", "1", "2.5"},   // so must days
        {"1", "3", "x", "1", "x"},
        {"1", "3", "2", "1mg", "1mg"},
        {"1", "3", "2", "0", "零"},      // division by zero
        {"1", "3", "2", "0.00", "零"},
    };
    for (const Bad &c : cases) {
        testsupport::DialogRecorder rec;
        EXPECT_EQ(CalcDrugFetchQuantity(QString::fromUtf8(c.dose), QString::fromUtf8(c.times),
                                        QString::fromUtf8(c.days), QStringLiteral("0"), QString::fromUtf8(c.perUnit)),
                  QStringLiteral("0"))
            << c.dose << " " << c.times << " " << c.days << " " << c.perUnit;
        ASSERT_EQ(rec.dialogs.size(), 1u) << c.dose << " " << c.times << " " << c.days << " " << c.perUnit;
        EXPECT_EQ(rec.dialogs[0].caption, QStringLiteral("计算药品领药量出错！"));
        EXPECT_TRUE(rec.sawText(QString::fromUtf8(c.inMessage))) << c.inMessage;
    }
}

TEST(FetchQuantity, HugeNumbersAreAnErrorNotAWrongQuantity)
{
    testsupport::DialogRecorder rec;
    EXPECT_EQ(CalcDrugFetchQuantity(QStringLiteral("1e40"), QStringLiteral("1"), QStringLiteral("1"),
                                    QStringLiteral("0"), QStringLiteral("1")),
              QStringLiteral("0"));
    EXPECT_EQ(rec.dialogs.size(), 1u);
    EXPECT_EQ(CalcDrugFetchQuantity(QStringLiteral("999999999999"), QStringLiteral("999999999"),
                                    QStringLiteral("999999999"), QStringLiteral("0"), QStringLiteral("0.000001")),
              QStringLiteral("0"));
    EXPECT_EQ(rec.dialogs.size(), 2u);
}

TEST(ExactFractionTest, ParsesDecimalTextsExactly)
{
    auto parse = [](const char *t) { return ExactFraction::parseDecimal(QString::fromUtf8(t)); };
    ASSERT_TRUE(parse("0.3"));
    EXPECT_EQ((*parse("0.3") / *parse("0.1")).toText(), QStringLiteral("3"));
    EXPECT_EQ(parse(".5")->toText(), QStringLiteral("0.5"));
    EXPECT_EQ(parse("2.")->toText(), QStringLiteral("2"));
    EXPECT_EQ(parse("-1.25")->toText(), QStringLiteral("-1.25"));
    EXPECT_EQ(parse("1.5E2")->toText(), QStringLiteral("150"));
    EXPECT_EQ(parse("25e-3")->toText(), QStringLiteral("0.025"));
    EXPECT_EQ(parse("000.0500")->toText(), QStringLiteral("0.05"));
    for (const char *bad : {"", ".", "-", "1.2.3", "1e", "1e+", "abc", "1,5", "0x10", "1 2", "1e999"})
        EXPECT_FALSE(parse(bad)) << bad;
    EXPECT_EQ(parse("-1.5")->ceil(), -1);
    EXPECT_EQ(parse("1.0000001")->ceil(), 2);
    EXPECT_EQ(parse("-2")->ceil(), -2);
}

TEST(UnitPrice, WholeFenRoundedUpExactly)
{
    // 1.00 a box of 3: a piece costs 33.33... fen, rounded up to 34.
    EXPECT_EQ(CalcUnitPrice(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("1")), QStringLiteral("0.34"));
    // 0.3 a box of 10 pieces taken as a box of 10: no rounding up by a float's error.
    EXPECT_EQ(CalcUnitPrice(QStringLiteral("0.3"), QStringLiteral("10"), QStringLiteral("10")),
              QStringLiteral("0.3"));
    EXPECT_EQ(CalcUnitPrice(QStringLiteral("12.5"), QStringLiteral("1"), QStringLiteral("2")), QStringLiteral("25"));
    EXPECT_EQ(CalcUnitPrice(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1")), QString());
    EXPECT_EQ(CalcUnitPrice(QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("1")), QString());
}

} // namespace
