// The rules of the ward's drug documents as tables: prices per unit and
// line amounts in exact decimals, the F12 and F5 unit switches, the
// quantity entry and the stock test.
#include "pharmacy/RequisitionRules.h"

#include <gtest/gtest.h>

using namespace ward;

namespace {

// Parses a literal into millionths and unwraps it; value() throws std::bad_optional_access if
// Millionths rejects the text, so only valid literals may be passed.
qint64 m(const char *text) { return Millionths(QString::fromLatin1(text)).value(); }

TEST(RequisitionRules, DecimalTextsAreExact)
{
    // Up to six decimals are taken, and a leading "." is allowed; a seventh decimal, a comma,
    // empty text or a doubled sign give nullopt.
    const std::pair<const char *, std::optional<qint64>> cases[] = {
        {"12.345", 12345000}, {"0.1", 100000}, {"-3.2", -3200000}, {"7", 7000000}, {".5", 500000},
        {"1.0000001", std::nullopt}, {"1,5", std::nullopt}, {"", std::nullopt}, {"--1", std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(Millionths(QString::fromLatin1(text)), expected) << text;
    // Text output drops trailing zeros and an empty fraction: 1240000 gives "1.24", 12000000 gives
    // "12" and -500 gives "-0.0005".
    EXPECT_EQ(MillionthsText(1240000), QStringLiteral("1.24"));
    EXPECT_EQ(MillionthsText(12000000), QStringLiteral("12"));
    EXPECT_EQ(MillionthsText(-500), QStringLiteral("-0.0005"));
}

// The price per unit is price / stockFactor × unitFactor, rounded up to whole cents; a result that
// is already exact stays as it is, as in the 0.3 / 0.1 case.
TEST(RequisitionRules, BorrowPriceRoundsUpToTheCent)
{
    struct Case {
        const char *price, *stockFactor, *unitFactor, *expected;
    };
    const Case cases[] = {
        {"12.345", "10", "1", "1.24"},   // 1.2345 up to 1.24
        {"12.345", "10", "10", "12.35"}, // the stock unit itself, rounded up
        {"9.6", "1000", "10", "0.1"},    // 0.096 up to 0.10
        {"3", "3", "1", "1"},            // exact, no rounding
        {"0.3", "0.1", "1", "3"},        // never 3.0000001 up to 3.01
        {"60", "1000", "0.5", "0.03"},   // half-gram herbs
    };
    for (const Case &c : cases)
        EXPECT_EQ(MillionthsText(BorrowUnitPrice(m(c.price), m(c.stockFactor), m(c.unitFactor))),
                  QLatin1String(c.expected))
            << c.price << " / " << c.stockFactor << " x " << c.unitFactor;
    // A zero stock factor gives a price of 0 instead of a division.
    EXPECT_EQ(BorrowUnitPrice(m("5"), 0, m("1")), 0);
}

// The requisition price is rounded half up to four decimals, so 1/3 gives 0.3333 and 2/3 gives
// 0.6667; LineAmountCents takes the quantity in hundredths and the price in millionths and returns
// cents, rounded half up.
TEST(RequisitionRules, RequisitionPriceAndAmountsRoundHalfUp)
{
    EXPECT_EQ(MillionthsText(RequisitionUnitPrice(m("12.345"), m("10"), m("1"))), QStringLiteral("1.2345"));
    EXPECT_EQ(MillionthsText(RequisitionUnitPrice(m("1"), m("3"), m("1"))), QStringLiteral("0.3333"));
    EXPECT_EQ(MillionthsText(RequisitionUnitPrice(m("2"), m("3"), m("1"))), QStringLiteral("0.6667"));
    // 3 x 0.335 = 1.005 is shown as 1.01; 0.3 x 0.1 is 0.03 exactly.
    EXPECT_EQ(LineAmountCents(300, m("0.335")), 101);
    EXPECT_EQ(LineAmountCents(30, m("0.1")), 3);
    // 1234 hundredths is 12.34; 12.34 × 1.2345 = 15.23373, which becomes 1523 cents.
    EXPECT_EQ(LineAmountCents(1234, m("1.2345")), 1523); // 15.23373 to 15.23
}

// A box of 10 tablets with a plate of 5 and dose unit mg, priced 12.345 retail and 10 purchase per
// box.
DrugUnitData tablets()
{
    DrugUnitData d;
    d.stockUnit = QStringLiteral("盒");
    d.inpatientUnit = QStringLiteral("片");
    d.outpatientUnit = QStringLiteral("板");
    d.doseUnit = QStringLiteral("mg");
    d.stockFactor = m("10");
    d.inpatientFactor = m("1");
    d.outpatientFactor = m("5");
    d.retail = m("12.345");
    d.purchase = m("10");
    return d;
}

// Slot 0 is the inpatient unit, slot 1 the stock unit and slot 2 the outpatient unit; each is
// priced up to the cent: 12.345 / 10 × 1 = 1.2345 gives 1.24, × 10 gives 12.35, × 5 = 6.1725 gives
// 6.18; the purchase price 10 / 10 gives 1.
TEST(RequisitionRules, BorrowChoicesCarryTheirPrices)
{
    const t_CKDWXX c = BorrowUnitChoices(tablets());
    EXPECT_EQ(c.Index, 0);
    EXPECT_EQ(c.Units[0].Name, QStringLiteral("片"));
    EXPECT_EQ(c.Units[0].RetailPrice, QStringLiteral("1.24"));
    EXPECT_EQ(c.Units[0].PurchasePrice, QStringLiteral("1"));
    EXPECT_EQ(c.Units[1].Name, QStringLiteral("盒"));
    EXPECT_EQ(c.Units[1].Factor, QStringLiteral("10"));
    EXPECT_EQ(c.Units[1].RetailPrice, QStringLiteral("12.35"));
    EXPECT_EQ(c.Units[2].Name, QStringLiteral("板"));
    EXPECT_EQ(c.Units[2].RetailPrice, QStringLiteral("6.18"));
}

// From the current Index, the next slot in the order 0, 1, 2, 0 whose name differs from the
// present unit is chosen, and -1 comes back when all three names are equal.
TEST(RequisitionRules, F12SkipsUnitsOfThePresentName)
{
    auto choices = [](const char *a, const char *b, const char *c, int index) {
        t_CKDWXX x;
        x.Units[0].Name = QString::fromUtf8(a);
        x.Units[1].Name = QString::fromUtf8(b);
        x.Units[2].Name = QString::fromUtf8(c);
        x.Index = index;
        return x;
    };
    struct Case {
        t_CKDWXX units;
        const char *present;
        int expected;
    };
    const Case cases[] = {
        {choices("片", "盒", "板", 0), "片", 1},  // inpatient -> stock
        {choices("片", "盒", "板", 1), "盒", 2},  // stock -> outpatient
        {choices("片", "盒", "板", 2), "板", 0},  // outpatient -> inpatient
        {choices("瓶", "瓶", "瓶", 0), "瓶", -1}, // all equal: nothing changes
        {choices("支", "支", "盒", 0), "支", 2},  // inpatient = stock: straight to outpatient
        {choices("支", "盒", "支", 1), "盒", 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NextBorrowUnit(c.units, QString::fromUtf8(c.present)), c.expected) << c.present;
}

// Four steps from an unmatched name run inpatient, stock, dose and outpatient (片, 盒, mg, 板), and
// the position wraps back to 0 after the fourth.
TEST(RequisitionRules, F5CyclesThroughFourUnitsAndKeepsItsPosition)
{
    const DrugUnitData d = tablets();
    int position = 0;
    QStringList seen;
    QString present = QStringLiteral("x");
    for (int i = 0; i < 4; ++i) {
        const auto unit = NextCycleUnit(d, present, position);
        ASSERT_TRUE(unit);
        seen << unit->name;
        present = unit->name;
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("片"), QStringLiteral("盒"), QStringLiteral("mg"), QStringLiteral("板")}));
    EXPECT_EQ(position, 0);
    // Prices follow the unit: per dose unit 12.345 / 10 = 1.2345.
    EXPECT_EQ(CycleUnitAt(d, 2).retail, m("1.2345"));
    EXPECT_EQ(CycleUnitAt(d, 1).retail, m("12.345"));
    // A unit of the present name is skipped, and the skip moves the position.
    position = 0;
    const auto skipped = NextCycleUnit(d, QStringLiteral("片"), position);
    ASSERT_TRUE(skipped);
    EXPECT_EQ(skipped->name, QStringLiteral("盒"));
    EXPECT_EQ(position, 2);
    // Four units of one name: nothing after four reads.
    DrugUnitData same = d;
    same.stockUnit = same.inpatientUnit = same.outpatientUnit = same.doseUnit = QStringLiteral("支");
    position = 1;
    // If every unit has the present name, no unit is returned and the position stays where it was.
    EXPECT_FALSE(NextCycleUnit(same, QStringLiteral("支"), position));
    EXPECT_EQ(position, 1);
}

TEST(RequisitionRules, QuantityTakesTwoDecimals)
{
    // The quantity comes back in hundredths: "10.01" gives 1001 and "1." gives 100; a third
    // decimal or letters give nullopt, and a minus sign is accepted at this level.
    const std::pair<const char *, std::optional<qint64>> cases[] = {
        {"10", 1000}, {"10.01", 1001}, {"0.5", 50}, {"1.234", std::nullopt}, {"1.", 100}, {"abc", std::nullopt},
        {"-1", -100},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(TwoDecimalQuantity(QString::fromLatin1(text)), expected) << text;
}

// The stock in millionths is divided by the line's factor, rounded to two decimals and compared
// with the quantity in hundredths; a missing stock row always fails, and zero stock passes a zero
// quantity.
TEST(RequisitionRules, StockTest)
{
    struct Case {
        std::optional<qint64> stock;
        const char *factor;
        qint64 quantity;
        bool passes;
    };
    const Case cases[] = {
        {m("100"), "10", 1000, true},      // 100 / 10 = 10 passes
        {m("100"), "10", 1001, false},     // 10.01 does not
        {m("100"), "3", 3333, true},       // 33.333 rounds to 33.33
        {m("100"), "3", 3334, false},
        {std::nullopt, "10", 1, false},    // no stock row: nothing to issue
        {m("0"), "10", 0, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StockSuffices(c.stock, m(c.factor), c.quantity), c.passes) << c.factor << " " << c.quantity;
}

} // namespace
