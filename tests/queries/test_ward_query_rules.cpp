// The rules behind the ward's queries, as tables: the period of the
// patient-flow statistics, the criteria of the drug collection query, the
// order and prescription trees of the patient drug query, and ages in
// whole years.
#include "database/SqlFunctions.h"
#include "queries/DrugCollectionRules.h"
#include "queries/PatientDrugTree.h"
#include "queries/PatientFlowRules.h"

#include <gtest/gtest.h>

using namespace ward;

namespace {

// Each row pairs a start and an end with the expected message, where empty means accepted. Month,
// day, hour and minute are checked in turn, the day against its month. So 02.30 and 04.31 fail
// while 2028.02.29 passes, and a non-digit hour such as 0_ is an hour error. Equal or reversed
// moments fail the order check.
TEST(PatientFlowPeriod, EachPartIsCheckedAsANumberInItsRange)
{
    const QString ok = QStringLiteral("2026.03.01 00:00");
    const QString okEnd = QStringLiteral("2026.03.02 00:00");
    const struct Case {
        const char *start, *end, *fault;
    } cases[] = {
        {"2026.03.01 00:00", "2026.03.02 00:00", ""},
        {"2026.13.01 00:00", "2026.03.02 00:00", "日期格式无效，开始日期的月份错误！"},
        {"2026.00.01 00:00", "2026.03.02 00:00", "日期格式无效，开始日期的月份错误！"},
        {"2026.02.30 00:00", "2026.03.02 00:00", "日期格式无效，开始日期的日期错误！"},
        {"2028.02.29 00:00", "2028.03.02 00:00", ""}, // a leap day
        {"2026.04.31 00:00", "2026.05.02 00:00", "日期格式无效，开始日期的日期错误！"},
        {"2026.03.00 00:00", "2026.03.02 00:00", "日期格式无效，开始日期的日期错误！"},
        {"2026.03.01 24:00", "2026.03.02 00:00", "日期格式无效，开始日期的小时错误！"},
        {"2026.03.01 08:60", "2026.03.02 00:00", "日期格式无效，开始日期的分钟错误！"},
        {"2026.03.01 0_:00", "2026.03.02 00:00", "日期格式无效，开始日期的小时错误！"},
        {"2026.03.01 00:00", "2026.13.02 00:00", "日期格式无效，终止日期的月份错误！"},
        {"2026.03.01 00:00", "2026.03.32 00:00", "日期格式无效，终止日期的日期错误！"},
        {"2026.03.01 00:00", "2026.03.02 24:00", "日期格式无效，终止日期的小时错误！"},
        {"2026.03.01 00:00", "2026.03.02 00:60", "日期格式无效，终止日期的分钟错误！"},
        {"2026.03.01 08:30", "2026.03.01 08:30", "开始日期大于或等于终止日期！"},
        {"2026.03.02 00:00", "2026.03.01 23:59", "开始日期大于或等于终止日期！"},
        // The beginning's fault is named before the end's.
        {"2026.03.01 24:00", "2026.13.02 00:00", "日期格式无效，开始日期的小时错误！"},
    };
    // The streamed texts name the failing row.
    for (const Case &c : cases)
        EXPECT_EQ(checkFlowPeriod(QString::fromUtf8(c.start), QString::fromUtf8(c.end)), QString::fromUtf8(c.fault))
            << c.start << " " << c.end;
    EXPECT_TRUE(checkFlowPeriod(ok, okEnd).isEmpty());
}

TEST(PatientFlowPeriod, MomentsGoToTheProcedureAsDateAndTwoColonTime)
{
    // The dots drop out of the date, giving 20260301, and :00 seconds are added to the hour and
    // minute.
    const FlowMoment m = flowMoment(QStringLiteral("2026.03.01 08:30"));
    EXPECT_EQ(m.date, QStringLiteral("20260301"));
    EXPECT_EQ(m.time, QStringLiteral("08:30:00"));
    EXPECT_EQ(flowMoment(QStringLiteral("2026.03.02 00:00")).time, QStringLiteral("00:00:00"));
}

// The date condition always comes first, with both bounds bound as yyyyMMdd. The state adds a
// literal QLZT00 test, the kind adds a bound HZBZ00 test, and viewWords switches the bound value
// from the code (0, 1) to the word (汇总, 摆药).
TEST(DrugCollectionCriteria, EachStateAndKindAddsItsConditionWithBoundValues)
{
    const QDate from(2026, 3, 1), to(2026, 3, 5);
    const struct Case {
        CollectionState state;
        CollectionKind kind;
        bool viewWords;
        const char *condition;
        const char *kindValue; // "" when unbound
    } cases[] = {
        {CollectionState::All, CollectionKind::None, false, "", ""},
        {CollectionState::All, CollectionKind::All, true, "", ""},
        {CollectionState::NotCollected, CollectionKind::None, false, " AND QLZT00 IN ('0', '1', '2')", ""},
        {CollectionState::Collected, CollectionKind::None, false, " AND QLZT00 = '4'", ""},
        {CollectionState::All, CollectionKind::Summary, false, " AND HZBZ00 = :hzbz00", "0"},
        {CollectionState::All, CollectionKind::UnitDose, false, " AND HZBZ00 = :hzbz00", "1"},
        {CollectionState::All, CollectionKind::Summary, true, " AND HZBZ00 = :hzbz00", "汇总"},
        {CollectionState::Collected, CollectionKind::UnitDose, true, " AND QLZT00 = '4' AND HZBZ00 = :hzbz00", "摆药"},
    };
    const QString dates = QStringLiteral(" AND SRRQ00 >= :ksrq00 AND SRRQ00 <= :jsrq00");
    for (const Case &c : cases) {
        const CollectionCriteria got = collectionCriteria(from, to, c.state, c.kind, c.viewWords);
        EXPECT_EQ(got.condition, dates + QString::fromUtf8(c.condition)) << c.condition;
        EXPECT_EQ(got.binds.value(QStringLiteral("ksrq00")).toString(), QStringLiteral("20260301"));
        EXPECT_EQ(got.binds.value(QStringLiteral("jsrq00")).toString(), QStringLiteral("20260305"));
        // When no kind condition is added, hzbz00 is not bound, and value() of a missing key gives
        // an invalid QVariant whose string is empty.
        EXPECT_EQ(got.binds.value(QStringLiteral("hzbz00")).toString(), QString::fromUtf8(c.kindValue));
    }
    // The optional last argument prefixes each state column, here with Z., for use against an
    // aliased table.
    EXPECT_TRUE(collectionCriteria(from, to, CollectionState::Collected, CollectionKind::None, false, QStringLiteral("Z."))
                    .condition.endsWith(QStringLiteral(" AND Z.QLZT00 = '4'")));
}

// Takes the dates in the order the tests write them and places them in the record's field order:
// entry, charge, dispense and collect dates, then the state code. The name becomes the row's
// display text.
OrderTreeRow row(const char *entry, const char *state, const char *name, const char *charge = "",
                 const char *dispense = "", const char *collect = "")
{
    return {{QLatin1String(entry), QLatin1String(charge), QLatin1String(dispense), QLatin1String(collect),
             QLatin1String(state)},
            QString::fromUtf8(name)};
}

QStringList stateTexts(const OrderDateNode &d)
{
    QStringList t;
    for (const OrderStateNode &s : d.states)
        t << s.text;
    return t;
}

// State 0 becomes 申领 with no date. The two state-1 rows make one node, dated by the first charge,
// 20260301. States 2 and 4 append their dispense and collect dates. On 20260302, a state-1 row
// without a charge date, a state-5 row without a collect date and state 9 make no node, leaving
// only 作废.
TEST(PatientDrugTree, OrderRowsGroupByEntryDateAndStateChanges)
{
    // Two charged groups of one day in a row: one node, the first's date.
    const QList<OrderDateNode> tree = buildOrderTree({
        row("20260301", "0", "申领"),
        row("20260301", "1", "已记账", "20260301"),
        row("20260301", "1", "已记账", "20260302"),
        row("20260301", "2", "已发药", "20260302", "20260302"),
        row("20260301", "4", "已领药", "20260302", "20260303", "20260303"),
        row("20260302", "1", "已记账", ""), // no charge date: no node
        row("20260302", "3", "作废"),
        row("20260302", "5", "退药", "", "20260304", ""), // no collection date: no node
        row("20260302", "9", "其他"),
    });
    ASSERT_EQ(tree.size(), 2);
    EXPECT_EQ(tree.at(0).text, QStringLiteral("20260301"));
    EXPECT_EQ(stateTexts(tree.at(0)), (QStringList{QStringLiteral("申领"), QStringLiteral("已记账20260301"),
                                                   QStringLiteral("已发药20260302"), QStringLiteral("已领药20260303")}));
    // The state node keeps the record of the row it was built from, so its charge date is the
    // first group's.
    EXPECT_EQ(tree.at(0).states.at(1).data.JZRQ00, QStringLiteral("20260301"));
    EXPECT_EQ(tree.at(1).text, QStringLiteral("20260302"));
    EXPECT_EQ(stateTexts(tree.at(1)), QStringList{QStringLiteral("作废")});
    // A date node carries the record of its first row.
    EXPECT_EQ(tree.at(1).data.QLZT00, QStringLiteral("1"));
}

TEST(PatientDrugTree, ANewDateForgetsTheStateOfTheDayBefore)
{
    // Two same-state rows on different days each make a node: repeated states stop merging at a
    // change of date.
    const QList<OrderDateNode> tree = buildOrderTree({row("20260301", "3", "作废"), row("20260302", "3", "作废")});
    ASSERT_EQ(tree.size(), 2);
    EXPECT_EQ(stateTexts(tree.at(1)), QStringList{QStringLiteral("作废")});
}

TEST(PatientDrugTree, LinesOfANodeAreBoundByWhatItRemembers)
{
    const TYZCFTree charged{QStringLiteral("20260301"), QStringLiteral("20260302"), QStringLiteral("20260303"),
                            QString(), QStringLiteral("1")};
    // Root binds only the stay id, converting the text 1001 to an integer. Date adds the entry
    // date, and State adds the state and the date column that belongs to it.
    OrderNodeLines l = orderNodeLines(OrderNodeKind::Root, QStringLiteral("1001"), charged);
    EXPECT_EQ(l.condition, QStringLiteral(" WHERE ZYID00 = :zyid00"));
    EXPECT_EQ(l.binds.value(QStringLiteral("zyid00")).toLongLong(), 1001);
    l = orderNodeLines(OrderNodeKind::Date, QStringLiteral("1001"), charged);
    EXPECT_EQ(l.condition, QStringLiteral(" WHERE ZYID00 = :zyid00 AND SRRQ00 = :srrq00"));
    l = orderNodeLines(OrderNodeKind::State, QStringLiteral("1001"), charged);
    // State 1 is narrowed by its charge date, JZRQ00.
    EXPECT_EQ(l.condition,
              QStringLiteral(" WHERE ZYID00 = :zyid00 AND SRRQ00 = :srrq00 AND QLZT00 = :qlzt00 AND JZRQ00 = :jzrq00"));
    TYZCFTree dispensed = charged;
    dispensed.QLZT00 = QStringLiteral("2");
    // Switching to state 2 makes the date column FYRQ00, bound to the record's third field,
    // 20260303.
    l = orderNodeLines(OrderNodeKind::State, QStringLiteral("1001"), dispensed);
    EXPECT_TRUE(l.condition.endsWith(QStringLiteral("AND FYRQ00 = :fyrq00")));
    EXPECT_EQ(l.binds.value(QStringLiteral("fyrq00")).toString(), QStringLiteral("20260303"));
}

TEST(PatientDrugTree, PrescriptionsHangUnderTheirEntryDate)
{
    // Each record is a prescription number, a state text and an entry date. Records of one date
    // share a node in input order.
    const QList<PrescriptionDateNode> tree =
        buildPrescriptionTree({{QStringLiteral("C1"), QStringLiteral("未记账"), QStringLiteral("20260301")},
                               {QStringLiteral("C2"), QStringLiteral("已记账"), QStringLiteral("20260301")},
                               {QStringLiteral("C3"), QStringLiteral("已作废"), QStringLiteral("20260302")}});
    ASSERT_EQ(tree.size(), 2);
    ASSERT_EQ(tree.at(0).prescriptions.size(), 2);
    // A prescription's text is its state, then its number, then 号.
    EXPECT_EQ(tree.at(0).prescriptions.at(1).text, QStringLiteral("已记账C2号"));
    EXPECT_EQ(tree.at(0).prescriptions.at(1).data.CFLSH0, QStringLiteral("C2"));
    EXPECT_EQ(tree.at(1).prescriptions.at(0).text, QStringLiteral("已作废C3号"));
}

// A year counts once the birth month and day are reached, so a 12.31 birthday adds a year on
// 12.31, not on 01.01. A 02.29 birthday in a non-leap year counts from 03.01. A birth date after
// today, or empty or non-digit text, gives -1.
TEST(AgeInYears, ABirthdayCountsFromItsDayAcrossTheYearBoundary)
{
    const struct Case {
        const char *birth;
        QDate today;
        int years;
    } cases[] = {
        {"19801231", QDate(2026, 12, 30), 45},
        {"19801231", QDate(2026, 12, 31), 46},
        {"19801231", QDate(2027, 1, 1), 46},
        {"19810101", QDate(2026, 12, 31), 45},
        {"19810101", QDate(2027, 1, 1), 46},
        {"20000229", QDate(2026, 2, 28), 25},
        {"20000229", QDate(2026, 3, 1), 26},
        {"20261231", QDate(2026, 12, 31), 0},
        {"20270101", QDate(2026, 12, 31), -1}, // not born yet
        {"", QDate(2026, 12, 31), -1},
        {"1980AB01", QDate(2026, 12, 31), -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(db::ageYears(QLatin1String(c.birth), c.today), c.years) << c.birth << " " << c.today.toString().toStdString();
}

} // namespace
