// The rules of the daily bills and their layouts, as tables over plain
// values: no database.
#include "charging/DailyBillLayouts.h"
#include "charging/DailyBillRules.h"
#include "charging/UnitBQ_Jzxmmbyy.h"

#include <gtest/gtest.h>

using namespace ward;

namespace {

// MoneyUnits count millionths of a yuan: one yuan is 1,000,000 units, so 1.10 yuan is 1,100,000.
constexpr MoneyUnits kYuan = 1'000'000;

// Each case gives an item count, the detail rows of item slots expected and the footer pair, where
// -1 marks an empty slot. For example, 3 items give detail {0,1} and footer {2,-1}; 5 give detail
// {0,1},{2,3} and footer {4,-1}; 2 fill a detail row and leave the footer empty.
TEST(DailyBillRules, TwoItemsALineSplitsDetailAndFooterRows)
{
    const struct {
        int n;
        QList<ItemSlots> detail;
        ItemSlots footer;
    } cases[] = {
        {0, {}, {-1, -1}},
        {1, {{0, -1}}, {-1, -1}},
        {2, {{0, 1}}, {-1, -1}},
        {3, {{0, 1}}, {2, -1}},
        {4, {{0, 1}}, {2, 3}},
        {5, {{0, 1}, {2, 3}}, {4, -1}},
        {6, {{0, 1}, {2, 3}}, {4, 5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.n);
        const TwoItemRows rows = SplitTwoItemsALine(c.n);
        EXPECT_EQ(rows.detail, c.detail);
        EXPECT_EQ(rows.footer, c.footer);
    }
}

// Each case gives a kind string and a continuous paper length, and expects a layout, whether the
// ward's geometry applies and whether the bill is always previewed. "Y" gives MX_MC on no paper
// and MX_MC2 on 120; "NY" gives MX_MC, then MX_SC; "YN" always gives RQD_NEW with a preview. "N",
// empty and " Y " show the fallback to MX_SC and the trimming of spaces.
TEST(DailyBillRules, LayoutChoiceByKindAndContinuousPaper)
{
    const struct {
        const char *kind;
        double paper;
        DailyBillLayout layout;
        bool geometry, preview;
    } cases[] = {
        {"Y", 0, DailyBillLayout::MX_MC, false, false},     {"NY", 0, DailyBillLayout::MX_MC, false, false},
        {"YN", 0, DailyBillLayout::RQD_NEW, true, true},    {"YN", 120, DailyBillLayout::RQD_NEW, true, true},
        {"Y", 120, DailyBillLayout::MX_MC2, true, false},   {"NY", 120, DailyBillLayout::MX_SC, true, false},
        {"N", 0, DailyBillLayout::MX_SC, true, false},      {"N", 120, DailyBillLayout::MX_SC, true, false},
        {"", 0, DailyBillLayout::MX_SC, true, false},       {" Y ", 0, DailyBillLayout::MX_MC, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.paper));
        const DailyBillChoice choice = ChooseDailyBillLayout(QString::fromLatin1(c.kind), c.paper);
        EXPECT_EQ(choice.layout, c.layout);
        EXPECT_EQ(choice.applyGeometry, c.geometry);
        EXPECT_EQ(choice.alwaysPreview, c.preview);
    }
    // The summary layout depends on the kind alone; no paper length is passed.
    EXPECT_EQ(ChooseSummaryLayout(QStringLiteral("Y")), DailyBillLayout::HZ_MC);
    EXPECT_EQ(ChooseSummaryLayout(QStringLiteral("YN")), DailyBillLayout::HZ_NEW);
    EXPECT_EQ(ChooseSummaryLayout(QStringLiteral("NY")), DailyBillLayout::DL1);
    EXPECT_EQ(ChooseSummaryLayout(QStringLiteral("N")), DailyBillLayout::HZ_SC);
    EXPECT_EQ(DailyBillLayoutName(DailyBillLayout::DL1), QStringLiteral("TfrmZYSF_PreviewZYRQD_DL1"));
}

TEST(DailyBillRules, PageGeometryTakesEachReadableNumber)
{
    // The six comma-separated numbers are read in the order width, length, left, right, top,
    // bottom.
    const BillPageGeometry g = ParseBillPageGeometry(QStringLiteral("200,100,5,5,5,5"));
    EXPECT_EQ(std::tuple(g.width, g.length, g.left, g.right, g.top, g.bottom), std::tuple(200.0, 100.0, 5.0, 5.0, 5.0, 5.0));
    const BillPageGeometry d = ParseBillPageGeometry(QStringLiteral("abc,,7.5"));
    // The unreadable and empty fields fall back to 270, 215 and 10 for each margin, while the
    // readable 7.5 in the third place is kept.
    EXPECT_EQ(std::tuple(d.width, d.length, d.left, d.right, d.top, d.bottom), std::tuple(270.0, 215.0, 7.5, 10.0, 10.0, 10.0));
    // A null string gives the whole default page.
    const BillPageGeometry none = ParseBillPageGeometry(QString());
    EXPECT_EQ(none.width, 270.0);
    EXPECT_EQ(none.length, 215.0);
}

TEST(DailyBillRules, FooterTextsLeaveOutWhatIsNotThere)
{
    const QDate today(2026, 3, 5);
    // With the flag false the footer is the hospital name alone, whatever the amounts.
    EXPECT_EQ(BillFooterText(QStringLiteral("市一院"), false, today, QStringLiteral("1.00元"), QStringLiteral("2.00元")),
              QStringLiteral("市一院"));
    EXPECT_EQ(BillFooterText(QStringLiteral("市一院"), true, today, QStringLiteral("500.00元"), QStringLiteral("88.50元")),
              QStringLiteral("市一院 (2026-03-05:预交总额:500.00元、余额:88.50元)"));
    // A patient who is not insured: no empty insurance part, no "、)".
    const QString uninsured = NationalCodeFooterText(QStringLiteral("市一院"), true, QStringLiteral("当日交款:0.00元"),
                                                     QStringLiteral("当日余额:10.00元"), QString());
    EXPECT_EQ(uninsured, QStringLiteral("市一院 (当日交款:0.00元、当日余额:10.00元)"));
    EXPECT_FALSE(uninsured.contains(QStringLiteral("、)")));
    EXPECT_EQ(NationalCodeFooterText(QStringLiteral("市一院"), true, QStringLiteral("当日交款:0.00元"),
                                     QStringLiteral("当日余额:10.00元"), QStringLiteral("医保预支付:3.00元")),
              QStringLiteral("市一院 (当日交款:0.00元、当日余额:10.00元、医保预支付:3.00元)"));
    // Within one year the end date shows as MM.dd after 到, and a single day shows one date.
    EXPECT_EQ(SummaryDateText(QDate(2026, 3, 1), QDate(2026, 3, 7)), QStringLiteral("日期:2026.03.01到03.07"));
    EXPECT_EQ(SummaryDateText(QDate(2026, 3, 1), QDate(2026, 3, 1)), QStringLiteral("日期:2026.03.01"));
}

TEST(DailyBillRules, ExactTextsOfAmountsAndQuantities)
{
    // 2 * kYuan + 5000 is 2.005 yuan, exactly halfway between 2.00 and 2.01.
    EXPECT_EQ(FixedText(2 * kYuan + 5000, 2), QStringLiteral("2.01")); // 2.005 halves away from zero
    EXPECT_EQ(FixedText(-(2 * kYuan + 5000), 2), QStringLiteral("-2.01"));
    EXPECT_EQ(FixedText(28 * kYuan, 4), QStringLiteral("28.0000"));
    EXPECT_EQ(PlainDecimalText(2 * kYuan + 500'000), QStringLiteral("2.5"));
    EXPECT_EQ(PlainDecimalText(3 * kYuan), QStringLiteral("3"));
    EXPECT_EQ(PlainDecimalText(0), QStringLiteral("0"));
    // Each row checks both texts of the same units. FixedText rounds to the given places, halves
    // away from zero, and drops a sign that rounds to nothing. PlainDecimalText prints the exact
    // value with no trailing zeros.
    const struct {
        MoneyUnits units;
        int places;
        const char *fixed, *plain;
    } cases[] = {
        {0, 0, "0", "0"},
        {0, 2, "0.00", "0"},
        {-4'000, 2, "0.00", "-0.004"},             // rounds to no cents: no sign
        {-500'000, 0, "-1", "-0.5"},
        {499'999, 0, "0", "0.499999"},
        {10 * kYuan, 2, "10.00", "10"},
        {100 * kYuan + 10, 6, "100.000010", "100.00001"},
        {1'234'567'890 * kYuan + 999'999, 3, "1234567891.000", "1234567890.999999"},
        {-(7 * kYuan + 305'000), 1, "-7.3", "-7.305"}, // 7.305 to one place: 7.3
        {3 * kYuan, 9, "3.000000", "3"},               // more places than there are: all of them
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.units);
        EXPECT_EQ(FixedText(c.units, c.places), QLatin1String(c.fixed));
        EXPECT_EQ(PlainDecimalText(c.units), QLatin1String(c.plain));
    }
}

// Whole quantities come from halves rounded to even (2.5 to 2, 3.5 to 4, 0.5 to 0), while other
// fractions round to the nearest whole number. The same rule applies to a double.
TEST(DailyBillRules, TemplateQuantityRoundsHalvesToEven)
{
    const struct {
        const char *in;
        qint64 out;
    } cases[] = {{"2.5", 2}, {"3.5", 4}, {"2.4", 2}, {"2.6", 3}, {"1", 1}, {"0.5", 0}, {"1.5", 2}};
    for (const auto &c : cases)
        EXPECT_EQ(TemplateQuantityWhole(QString::fromLatin1(c.in)), c.out) << c.in;
    EXPECT_EQ(TemplateQuantityWhole(2.5), 2);
}

// The price and the quantity are both in millionths, so their product is divided once by kYuan.
// For example, 3 yuan times 2 gives 3,000,000 × 2,000,000 / 1,000,000 = 6,000,000 units, which is
// 6 yuan.
BillLine line(const QString &name, MoneyUnits price, MoneyUnits quantity, int order = 1)
{
    BillLine l;
    l.name = name;
    l.price = price;
    l.quantity = quantity;
    l.amount = price * quantity / kYuan;
    l.feeOrder = order;
    return l;
}

TEST(DailyBillRules, SummingLeavesOutItemsThatCancelOut)
{
    // The two oxygen lines, +2 and -2, cancel to nothing, and the two nursing lines sum to a
    // quantity of 2 and an amount of 56 yuan.
    const QList<BillLine> lines{line(QStringLiteral("吸氧费"), 3 * kYuan, 2 * kYuan),
                                line(QStringLiteral("护理费"), 28 * kYuan, kYuan),
                                line(QStringLiteral("吸氧费"), 3 * kYuan, -2 * kYuan),
                                line(QStringLiteral("护理费"), 28 * kYuan, kYuan)};
    const QList<BillLine> summed = SumBillLines(lines, false);
    ASSERT_EQ(summed.size(), 1);
    EXPECT_EQ(summed.at(0).name, QStringLiteral("护理费"));
    EXPECT_EQ(summed.at(0).quantity, 2 * kYuan);
    EXPECT_EQ(summed.at(0).amount, 56 * kYuan);
    EXPECT_EQ(SumBillLines(lines, true).size(), 2);
}

// A daily bill of `n` lines named "项<i>", each 1.10 yuan.
BillData bill(const QString &patient, int n)
{
    // Each line is 1.10 yuan for a quantity of one. The footer and the number are built from the
    // patient, so each bill's texts can be told apart.
    BillData b;
    b.day = QStringLiteral("20260305");
    b.name = patient;
    b.number = patient + QStringLiteral("号");
    b.footer = patient + QStringLiteral("的页脚");
    for (int i = 1; i <= n; ++i)
        b.lines.append(line(QStringLiteral("项%1").arg(i), kYuan + 100'000, kYuan));
    return b;
}

int occurrences(const PageDocument &doc, const QString &text)
{
    // Counts the page texts equal to text, across every page of the document.
    int n = 0;
    for (int p = 0; p < doc.pageCount(); ++p)
        n += int(doc.texts(p).count(text));
    return n;
}

// Five bills carry 1 to 5 lines and are laid out two items a line. Every bill's footer must appear
// once, and every line once.
TEST(DailyBillLayoutsTest, TwoItemBillsPrintEveryLineOnceAndTheirOwnTotalAndFooter)
{
    DailyBillRun run;
    run.layout = DailyBillLayout::MX_MC;
    for (int n = 1; n <= 5; ++n)
        run.bills.append(bill(QStringLiteral("病人%1").arg(n), n));
    const PageDocument doc = LayoutDailyBills(run);
    ASSERT_GE(doc.pageCount(), 1);
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        // A bill of n lines totals n × 1.10. For n = 1 that total equals each of the 15 line
        // amounts, so the expected count is 16.
        EXPECT_EQ(occurrences(doc, QStringLiteral("病人%1的页脚").arg(n)), 1);
        // Each bill's total once; 1.10 is also the amount of each of the 15 lines.
        EXPECT_EQ(occurrences(doc, FixedText(n * (kYuan + 100'000), 2)), n == 1 ? 1 + 15 : 1);
    }
    // Five bills of 1..5 lines: 15 lines, each printed once.
    EXPECT_EQ(occurrences(doc, QStringLiteral("项1")), 5);
    // Only the fifth bill has a fifth line. The layout's title must appear on every page.
    EXPECT_EQ(occurrences(doc, QStringLiteral("项5")), 1);
    EXPECT_EQ(occurrences(doc, QStringLiteral("Lorvath省医疗机构住院费用日清单")), doc.pageCount());
}

// The geometry's millimetres become page units ten times larger: 200 gives 2000 and a margin of 5
// gives 50, so no text may start inside the margins.
TEST(DailyBillLayoutsTest, TheWardsGeometryMakesThePage)
{
    DailyBillRun run;
    run.layout = DailyBillLayout::MX_SC;
    run.bills.append(bill(QStringLiteral("甲"), 3));
    run.geometry = ParseBillPageGeometry(QStringLiteral("200,100,5,5,5,5"));
    const PageDocument doc = LayoutDailyBills(run);
    EXPECT_EQ(doc.setup().paperWidth, 2000);
    EXPECT_EQ(doc.setup().paperHeight, 1000);
    for (const PageText &t : doc.page(0).textItems()) {
        EXPECT_GE(t.rect.left(), 50) << t.text.toStdString();
        EXPECT_GE(t.rect.top(), 50) << t.text.toStdString();
    }
    // Without the ward's geometry the layout's own A4 page.
    run.layout = DailyBillLayout::MX_MC;
    // MX_MC does not apply the ward's geometry in any case, and with none set it uses its own A4
    // width of 2100.
    run.geometry.reset();
    EXPECT_EQ(LayoutDailyBills(run).setup().paperWidth, 2100);
}

// Two short bills share one page unless newPagePerBill is set. A bill of 80 lines runs over
// several pages, with its last line printed once and the patient's name heading every page.
TEST(DailyBillLayoutsTest, ABillAPageAndALongBillGoesOnOverPages)
{
    DailyBillRun run;
    run.layout = DailyBillLayout::MX_SC;
    run.bills = {bill(QStringLiteral("甲"), 2), bill(QStringLiteral("乙"), 2)};
    EXPECT_EQ(LayoutDailyBills(run).pageCount(), 1);
    run.newPagePerBill = true;
    const PageDocument two = LayoutDailyBills(run);
    ASSERT_EQ(two.pageCount(), 2);
    EXPECT_TRUE(two.page(1).hasText(QStringLiteral("乙的页脚")));
    EXPECT_FALSE(two.page(1).hasText(QStringLiteral("甲的页脚")));
    run.bills = {bill(QStringLiteral("丙"), 80)};
    const PageDocument longOne = LayoutDailyBills(run);
    EXPECT_GT(longOne.pageCount(), 1);
    EXPECT_EQ(occurrences(longOne, QStringLiteral("项80")), 1);
    EXPECT_EQ(longOne.pagesWithText(QStringLiteral("姓名:丙")).size(), longOne.pageCount());
}

// Setting hidePageFooter removes exactly one line item from the page, while the title stays.
TEST(DailyBillLayoutsTest, NationalCodeBillHidesItsPageRuleWhenTheWardSaysSo)
{
    DailyBillRun run;
    run.layout = DailyBillLayout::RQD_NEW;
    run.title = QStringLiteral("市第一医院住院费用日清单");
    run.bills.append(bill(QStringLiteral("甲"), 2));
    const PageDocument withRule = LayoutDailyBills(run);
    EXPECT_TRUE(withRule.page(0).hasText(QStringLiteral("市第一医院住院费用日清单")));
    run.hidePageFooter = true;
    const PageDocument without = LayoutDailyBills(run);
    EXPECT_EQ(withRule.page(0).lineItems().size(), without.page(0).lineItems().size() + 1);
}

} // namespace
