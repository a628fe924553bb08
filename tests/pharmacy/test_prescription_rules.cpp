// The rules of the prescription screens as tables: node actions, the order
// of each action's checks, group numbers, the total and its rounding.
#include "components/OrderGrids.h"
#include "database/procedures/PrescriptionRules.h"
#include "pharmacy/PrescriptionRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace ward;

namespace {

// Each row gives a node kind and a state code, and the six flags ActionsForNode must return for
// them. A non-prescription node gets no action, whatever its state. A prescription in state "0"
// gets all six. States "1", "2", "5" and "6" keep copy and print. State "3" keeps copy only. State
// "4" gets none, like an empty node.
TEST(PrescriptionRules, NodeAndStateDecideTheActions)
{
    const struct {
        bool prescription;
        const char *state;
        ScripNodeActions expected; // delete, edit, copy, void, charge, print
    } cases[] = {
        {false, "", {}},
        {false, "0", {}},
        {true, "0", {true, true, true, true, true, true}},
        {true, "1", {false, false, true, false, false, true}},
        {true, "2", {false, false, true, false, false, true}},
        {true, "3", {false, false, true, false, false, false}},
        {true, "5", {false, false, true, false, false, true}},
        {true, "6", {false, false, true, false, false, true}},
        {true, "4", {}},
    };
    // The streamed values name the failing row, since the table rows carry no label of their own.
    for (const auto &c : cases)
        EXPECT_EQ(ActionsForNode(c.prescription, QLatin1String(c.state)), c.expected) << c.prescription << c.state;
}

TEST(PrescriptionRules, EachActionChecksInItsOrder)
{
    // A context failing every check: the first check's warning shows; then
    // each check is passed in turn and the next one's warning shows.
    struct Step {
        // The warning CheckScripAction must give while this step's condition still fails.
        const char *warning;
        // Fixes only the condition this step reports, so the next call must reach the next check
        // in the order.
        std::function<void(ScripActionContext &)> pass;
    };
    // The selection check needs both flags, so the chained assignment sets the current flag and
    // gridHasRows together.
    auto passSelected = [](ScripActionContext &c) { c.current = c.gridHasRows = true; };
    // The context starts with two different numbers, 10000001 loaded and 10000002 typed. Copying
    // one over the other passes the number-match check.
    auto passSame = [](ScripActionContext &c) { c.typedNumber = c.currentNumber; };
    // Builds a step that moves the state away from "9", which no action accepts. Most actions need
    // "0"; the refund application needs "1".
    auto state = [](const char *s) { return [s](ScripActionContext &c) { c.state = QLatin1String(s); }; };
    // The context starts with the total "-12.5元". Replacing it with positive text passes the
    // reversal check, so here the leading minus is what marks a reversal.
    auto passReversal = [](ScripActionContext &c) { c.totalText = QStringLiteral("12.5元"); };
    const struct {
        ScripAction action;
        QList<Step> steps;
    } cases[] = {
        {ScripAction::Edit,
         {{"没有选择零散处方，不能修改", passSelected}, {"不是未发药处方，不能修改", state("0")},
          {"该处方是冲消处方，不能修改", passReversal}}},
        {ScripAction::Delete,
         {{"没有选择零散处方，不能删除", passSelected}, {"选择的零散处方和处方号不一致，不能删除", passSame},
          {"不是未发药处方，不能删除", state("0")}}},
        {ScripAction::Void,
         {{"没有选择零散处方，不能作废", passSelected}, {"选择的零散处方和处方号不一致，不能作废", passSame},
          {"不能作废，您只能作废未记账的处方！", state("0")}}},
        {ScripAction::Charge,
         {{"没有选择零散处方，不能记账", passSelected}, {"选择的零散处方和处方号不一致，不能记账", passSame},
          {"不能记账，只能对未记账的处方进行记账！", state("0")}, {"该处方是冲消处方，不能记账！", passReversal}}},
        {ScripAction::Copy,
         {{"没有选择零散处方，不能复制", passSelected}, {"选择的零散处方和处方号不一致，不能复制", passSame},
          {"该处方是冲消处方，不能复制！", passReversal}}},
        {ScripAction::RefundApply,
         {{"没有选择零散处方，不能退费申请", passSelected}, {"选择的零散处方和处方号不一致，不能退费申请", passSame},
          {"不是已记账处方，不能退费申请", state("1")}, {"该处方是冲消处方，不能退费申请", passReversal}}},
        {ScripAction::Print, {{"没有选择零散处方，不能打印", passSelected}}},
    };
    // Each action gets a fresh context that fails all of its checks, so earlier cases leave
    // nothing behind.
    for (const auto &c : cases) {
        ScripActionContext ctx;
        ctx.currentNumber = QStringLiteral("10000001");
        ctx.typedNumber = QStringLiteral("10000002");
        ctx.state = QStringLiteral("9");
        ctx.totalText = QStringLiteral("-12.5元");
        for (const Step &s : c.steps) {
            // The warning is checked before the step passes its condition, so it must come from
            // the check that step names.
            EXPECT_EQ(CheckScripAction(c.action, ctx), QString::fromUtf8(s.warning));
            s.pass(ctx);
        }
        // Once every listed check passes, an empty string means the action is allowed.
        EXPECT_TRUE(CheckScripAction(c.action, ctx).isEmpty()) << int(c.action);
    }
    // 修改 and 打印 use the loaded prescription whatever number is typed.
    ScripActionContext loaded;
    // This context passes everything except the number match. The two empty results below show
    // that Edit and Print skip that check.
    loaded.current = loaded.gridHasRows = true;
    loaded.currentNumber = QStringLiteral("1");
    loaded.typedNumber = QStringLiteral("2");
    loaded.state = QStringLiteral("0");
    loaded.totalText = QStringLiteral("3元");
    EXPECT_TRUE(CheckScripAction(ScripAction::Edit, loaded).isEmpty());
    EXPECT_TRUE(CheckScripAction(ScripAction::Print, loaded).isEmpty());
    // Add runs no check, so even a default context with nothing selected gets an empty result.
    EXPECT_TRUE(CheckScripAction(ScripAction::Add, ScripActionContext()).isEmpty());
}

TEST(PrescriptionRules, GroupNumbersCountGroupsInLineOrder)
{
    auto groups = [](std::initializer_list<bool> ticks) { return AssignGroupNumbers(QList<bool>(ticks)); };
    EXPECT_EQ(groups({false, true, false, true, true, false}),
              (QStringList{"1", "1", "2", "2", "2", "0"}));
    EXPECT_EQ(groups({true, false, false}), (QStringList{"0", "0", "0"})); // the first line joins nothing
    EXPECT_EQ(groups({false, true, true, false, true}), (QStringList{"1", "1", "1", "2", "2"}));
    // No lines in, no group numbers out.
    EXPECT_TRUE(groups({}).isEmpty());
}

TEST(PrescriptionRules, TheTotalIsExactCentsWithHalvesToEven)
{
    // 9.60 a box of 1000 mg; a tablet is 10 mg: 0.096 a tablet.
    const struct {
        // Each line is a price, a pack amount, a unit factor text and a quantity text. The line
        // amount is price / pack × factor × quantity; for example 9.6 / 1000 × 10 × 30 = 2.88.
        QList<TotalLine> lines;
        // The exact total in cents, rounded half to even only once, at the end.
        qint64 cents;
        const char *text;
    } cases[] = {
        {{{9.6, 1000, "10", "30"}}, 288, "2.88元"},
        {{{9.6, 1000, "10", "5"}}, 48, "0.48元"},   // 0.480
        {{{0.125, 1, "1", "1"}}, 12, "0.12元"},     // 0.125: half to the even cent
        {{{0.135, 1, "1", "1"}}, 14, "0.14元"},     // 0.135: half to the even cent
        {{{0.3, 0.1, "0.1", "1"}}, 30, "0.3元"},    // no binary fraction creeps in
        {{{10, 3, "1", "1"}}, 333, "3.33元"},       // 3.333...
        {{{2.8, 100, "100", "2"}, {9.6, 1000, "10", "30"}}, 848, "8.48元"},
        {{{0, 100, "100", "2"}}, 0, "0元"},          // no price: not counted
        {{{2.8, 100, "", "2"}}, 0, "0元"},           // no unit factor
        {{{2.8, 100, "100", ""}}, 0, "0元"},         // no quantity
        {{{12, 1, "1", "1"}}, 1200, "12元"},
    };
    for (const auto &c : cases) {
        // Cents and text are checked on the same lines so the shown total agrees with the counted
        // one. The text drops trailing zeros, as in "0.3元", "12元" and "0元".
        EXPECT_EQ(PrescriptionTotalCents(c.lines), c.cents) << c.text;
        EXPECT_EQ(CalcPrescriptionTotal(c.lines), QString::fromUtf8(c.text));
    }
    // CentsText keeps the sign and drops trailing zeros: -320 gives "-3.2". It keeps the leading
    // zero, so 5 gives "0.05".
    EXPECT_EQ(CentsText(-320), QStringLiteral("-3.2"));
    EXPECT_EQ(CentsText(5), QStringLiteral("0.05"));
}

TEST(PrescriptionRules, ATotalOfOneHundredMillionIsTooLarge)
{
    // TotalTooLarge takes cents. 10000000000 cents is 100000000, so the limit sits between
    // 9999999999 cents and that value.
    EXPECT_FALSE(TotalTooLarge(9999999999));          // 99999999.99
    EXPECT_TRUE(TotalTooLarge(10000000000));          // 100000000
    EXPECT_TRUE(TotalTooLarge(12345678900));          // 123456789
    EXPECT_TRUE(TotalTooLarge(12345678950));          // 123456789.5: as large, refused alike
}

TEST(PrescriptionRules, DecimalTextsAndUnitChoices)
{
    // TenThousandths counts in units of 0.0001, so "1.5" gives 15000 and ".25", with no leading
    // digit, gives 2500.
    EXPECT_EQ(TenThousandths(QStringLiteral("1.5")), 15000);
    EXPECT_EQ(TenThousandths(QStringLiteral(".25")), 2500);
    EXPECT_EQ(TenThousandths(QStringLiteral("3")), 30000);
    // Five decimals cannot be held exactly, so the text gives no value. The same goes for
    // non-numeric and empty text.
    EXPECT_FALSE(TenThousandths(QStringLiteral("1.23456")));
    EXPECT_FALSE(TenThousandths(QStringLiteral("abc")));
    EXPECT_FALSE(TenThousandths(QString()));
    const DrugUnits units{QStringLiteral("片"), QStringLiteral("10"), QStringLiteral("瓶"), QStringLiteral("1000"),
                          QStringLiteral("mg")};
    // With code "3", the small unit 片 comes first, the pack 瓶 second, and a third choice with
    // factor "1".
    const auto inpatient = UnitChoices(QStringLiteral("3"), units);
    EXPECT_EQ(inpatient[0].Name, QStringLiteral("片"));
    EXPECT_EQ(inpatient[1].Name, QStringLiteral("瓶"));
    EXPECT_EQ(inpatient[2].Factor, QStringLiteral("1"));
    // With code "2", the pack comes first and carries its factor 1000.
    const auto outpatient = UnitChoices(QStringLiteral("2"), units);
    EXPECT_EQ(outpatient[0].Name, QStringLiteral("瓶"));
    EXPECT_EQ(outpatient[0].Factor, QStringLiteral("1000"));
}

TEST(PrescriptionRules, LineAmountsOverflowAndZeroFactorsGiveNoAmount)
{
    // A zero last argument gives no amount, and so does a product that overflows qint64.
    EXPECT_FALSE(db::PrescriptionLineCents(10000, 10000, 10000, 0));
    EXPECT_FALSE(db::PrescriptionLineCents(std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(),
                                           std::numeric_limits<qint64>::max(), 1));
    // A negative first argument carries its sign into the cents.
    EXPECT_EQ(db::PrescriptionLineCents(-10000, 10000, 10000, 10000), -100);
}

} // namespace

TEST(PrescriptionGrids, CellLooks)
{
    using L = ScripCellLook;
    // Each row gives a cell's row and column, whether the prescription is herbal, whether the line
    // is grouped, and the drug's skin-test flag.
    const struct {
        int row, column;
        bool herbal, grouped;
        const char *skin;
        L look;
    } cases[] = {
        {0, ScripCol::SameGroup, false, false, "", L::Grey},      // the first line is never grouped
        {1, ScripCol::SameGroup, false, false, "", L::Plain},
        {1, ScripCol::Frequency, false, true, "", L::Info},       // the group's frequency
        {1, ScripCol::Usage, false, true, "", L::Info},
        {1, ScripCol::Period, false, true, "", L::Info},
        {1, ScripCol::UsageAdvice, false, true, "", L::Info},
        {1, ScripCol::Dose, false, true, "", L::Plain},           // its own dose
        {1, ScripCol::Frequency, false, false, "", L::Plain},
        {1, ScripCol::SkinTest, false, false, "N", L::Grey},      // no skin test for this drug
        {1, ScripCol::SkinTest, false, false, "Y", L::Plain},
        {1, ScripCol::SkinTest, false, false, "", L::Plain},      // no drug yet
        {0, ScripCol::SameGroup, true, false, "", L::Plain},      // herbal shows none of these
    };
    // The rules here: row 0's 同组 cell is grey, and a grouped line's frequency, usage, period and
    // usage-advice cells take the info look while its dose stays plain. A skin-test flag "N" greys
    // the skin-test cell; "Y" or empty leaves it plain. A herbal prescription leaves all of these
    // plain.
    for (const auto &c : cases)
        EXPECT_EQ(PrescriptionCellLook(c.row, c.column, c.herbal, c.grouped, QLatin1String(c.skin)), c.look)
            << c.row << '/' << c.column;
    // Plain has no colour: an invalid QColor leaves the grid's own background. Info and Grey must
    // differ so the two looks can be told apart.
    EXPECT_FALSE(PrescriptionCellColour(L::Plain).isValid());
    EXPECT_NE(PrescriptionCellColour(L::Info), PrescriptionCellColour(L::Grey));
}
