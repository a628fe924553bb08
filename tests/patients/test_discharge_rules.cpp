// The rules of the end of a stay, as tables: the registration's date and
// hour, the cut-offs from the ward's day counts, the refusal of a cancelled
// admission, the page buttons and the estimates' texts and total.
#include "patients/DischargeRules.h"

#include <gtest/gtest.h>

using namespace ward;

namespace {

// The text is the date as yyyyMMdd, then the hour padded to two digits, then ":00:00". For
// example, hour 9 on 2026-03-07 gives "2026030709:00:00", so the text keeps its fixed width below
// hour 10.
TEST(DischargeRules, TheRegistrationTimeCarriesTheHourInTwoDigits)
{
    const QDate d(2026, 3, 7);
    // The cases cover both ends of the day (0 and 23) and the step from one digit to two (9 and
    // 10).
    const std::pair<int, const char *> cases[] = {
        {0, "2026030700:00:00"}, {9, "2026030709:00:00"}, {10, "2026030710:00:00"}, {23, "2026030723:00:00"}};
    for (const auto &[hour, expected] : cases)
        EXPECT_EQ(dischargeDateHourText(d, hour), QLatin1String(expected)) << hour;
}

TEST(DischargeRules, CutoffsAreTheDischargeDateMinusTheDayCountsAndAMissingKeyCountsNought)
{
    const QDate d(2026, 3, 1);
    struct Case {
        QHash<QString, QString> values;
        QDate drugs, bed, other;
    };
    // Each case lists the ward's values and the expected cut-offs for drugs, bed posting and other
    // posting. With d = 2026-03-01, BQ_CWGZTS " 1 " gives a bed cut-off of 2026-02-28 even with
    // its spaces, and BQ_CGGZTS 3 gives 2026-02-26. An empty hash leaves every cut-off on the
    // discharge date.
    const Case cases[] = {
        {{}, d, d, d},
        {{{QStringLiteral("BQ_YZTZTS"), QStringLiteral("2")}}, d.addDays(-2), d, d},
        {{{QStringLiteral("BQ_CWGZTS"), QStringLiteral(" 1 ")}, {QStringLiteral("BQ_CGGZTS"), QStringLiteral("3")}},
         d, d.addDays(-1), d.addDays(-3)},
        // The agency count has no effect on this screen.
        {{{QStringLiteral("BQ_DBGZTS"), QStringLiteral("5")}}, d, d, d},
    };
    for (const Case &c : cases) {
        QString error;
        const auto days = cutoffDaysFrom(c.values, &error);
        ASSERT_TRUE(days.has_value()) << error.toStdString();
        const CutoffDates cut = cutoffsFor(d, *days);
        EXPECT_EQ(cut.drugs, c.drugs);
        // The non-drug cut-off is expected to follow the same day count as the drug cut-off.
        EXPECT_EQ(cut.nonDrugs, c.drugs);
        EXPECT_EQ(cut.bedPosting, c.bed);
        EXPECT_EQ(cut.otherPosting, c.other);
    }
}

// A value such as "1.5" yields no day counts at all, and the error text must name the key it came
// from.
TEST(DischargeRules, ADayCountThatIsNoWholeNumberIsAnErrorNamingIt)
{
    QString error;
    EXPECT_FALSE(cutoffDaysFrom({{QStringLiteral("BQ_CWGZTS"), QStringLiteral("1.5")}}, &error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("BQ_CWGZTS"))) << error.toStdString();
}

TEST(DischargeRules, CancelledAdmissionIsRefusedByTheFirstShownPageInItsOrder)
{
    using P = PendingPage;
    struct Case {
        std::initializer_list<P> shown;
        const char *warning;
    };
    // The refusal comes from the first shown page in enum order, whatever else is shown. If only
    // Fees and Diagnoses are shown, the text is empty and the admission may be cancelled.
    // Uncollected and OtherDrugs give the same warning, and so do MedTech and OtherMedTech.
    const Case cases[] = {
        {{}, ""},
        {{P::Fees, P::Diagnoses}, ""},
        {{P::DrugOrders, P::NonDrugOrders, P::MedTech}, "有未停止的药品医嘱,不能取消住院！"},
        {{P::NonDrugOrders, P::ChargeItems}, "有未停止的非药医嘱,不能取消住院！"},
        {{P::ChargeItems, P::Uncollected}, "有未停止的收费项目,不能取消住院！"},
        {{P::OtherDrugs, P::Unexecuted}, "病人有处方未收费,不能取消住院！"},
        {{P::Uncollected}, "病人有处方未收费,不能取消住院！"},
        {{P::Unexecuted, P::OtherMedTech}, "病人有未执行的药品医嘱,不能取消住院！"},
        {{P::OtherMedTech}, "病人有未收费的医技单,不能取消住院！"},
        {{P::MedTech, P::Diagnoses}, "病人有未收费的医技单,不能取消住院！"},
    };
    for (const Case &c : cases) {
        // The visibility array starts all false and is indexed by each page's enum value.
        PageVisibility v{};
        for (const P p : c.shown)
            v[size_t(p)] = true;
        EXPECT_EQ(cancelAdmissionRefusal(v), QString::fromUtf8(c.warning)) << c.warning;
    }
}

TEST(DischargeRules, EachPageEnablesItsOwnButtons)
{
    // post, extract, execute, discard, stop
    const std::pair<PendingPage, std::array<bool, 5>> cases[] = {
        {PendingPage::Fees, {false, false, false, false, false}},
        {PendingPage::DrugOrders, {false, true, false, false, true}},
        {PendingPage::NonDrugOrders, {false, false, true, false, true}},
        {PendingPage::ChargeItems, {true, false, false, false, true}},
        {PendingPage::Unexecuted, {false, false, true, true, false}},
        {PendingPage::Uncollected, {true, false, false, true, false}},
        {PendingPage::Diagnoses, {false, false, false, false, false}},
        {PendingPage::MedTech, {false, false, false, true, false}},
        {PendingPage::OtherDrugs, {false, false, false, false, false}},
        {PendingPage::OtherMedTech, {false, false, false, false, false}},
    };
    // On a failure, the page title is printed so it is clear which row broke.
    for (const auto &[page, e] : cases) {
        const PageButtons b = pageButtonsFor(page);
        EXPECT_EQ((std::array<bool, 5>{b.post, b.extract, b.execute, b.discard, b.stop}), e)
            << pendingPageTitle(page).toStdString();
    }
}

TEST(DischargeRules, EstimatesShowPlainDecimalsAndTheTotalSkipsLabelsWithoutOne)
{
    // Cents become a plain decimal with trailing zeros dropped. For example, 1250 gives "12.5",
    // 100 gives "1", and -305 keeps its sign as "-3.05".
    const std::pair<qint64, const char *> texts[] = {{0, "0"}, {1250, "12.5"}, {1205, "12.05"}, {100, "1"}, {-305, "-3.05"}};
    for (const auto &[cents, text] : texts)
        EXPECT_EQ(estimateText(cents), QLatin1String(text));
    // A tie goes to the even cent: 12.345 gives 1234 and 12.355 gives 1236. The cases 2.675 → 268
    // and 0.3/0.1 → 300 require that the double's small binary error does not pull the result a
    // cent down.
    const std::pair<double, qint64> rounding[] = {{12.345, 1234}, {12.355, 1236}, {0.125, 12}, {2.675, 268}, {0.3 / 0.1, 300}};
    for (const auto &[amount, cents] : rounding)
        EXPECT_EQ(centsHalfEven(amount), cents) << amount;
    // Labels holding kNoEstimate add nothing: 1250 + 0 + 5 gives 1255, and labels that all lack an
    // estimate sum to 0.
    EXPECT_EQ(sumEstimateTexts({QStringLiteral("12.5"), kNoEstimate, QStringLiteral("0"), QStringLiteral("0.05")}), 1255);
    EXPECT_EQ(sumEstimateTexts({kNoEstimate, kNoEstimate}), 0);
}

} // namespace
