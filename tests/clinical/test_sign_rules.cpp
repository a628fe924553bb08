// The rules of the temperature chart, as tables.
#include "clinical/SignRules.h"
#include "clinical/TemperatureChart.h"
#include "components/PageTextFit.h"

#include <gtest/gtest.h>

namespace sign_rules_tests {

using namespace ward::signs;

namespace {

// Shorthand that keeps the date tables short.
QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

TEST(SignRules, EveryStoredValueComesBackFromItsHeight)
{
    struct Range {
        int kind;
        double from, to, step;
    };
    const Range ranges[] = {{Pulse, 20, 180, 1},     {Respiration, 0, 80, 1}, {Diastolic, 40, 200, 1},
                            {Systolic, 40, 200, 1},  {Temperature, 34, 42, 0.1}};
    for (const Range &r : ranges) {
        // The 1e-9 margin keeps the last value, 42, in the loop even though repeated 0.1 steps
        // drift slightly.
        for (double v = r.from; v <= r.to + 1e-9; v += r.step) {
            // Temperatures are rounded to a tenth because 34 plus many 0.1 steps is not exactly
            // the decimal that is stored.
            const double value = r.kind == Temperature ? std::round(v * 10) / 10 : v;
            const double y = chartYOfValue(r.kind, value);
            EXPECT_DOUBLE_EQ(valueOfChartY(r.kind, y), value) << r.kind << " " << value;
        }
    }
}

TEST(SignRules, AClickStoresTheRoundedValueAndIsDrawnAtATenth)
{
    struct Case {
        int kind;
        double y;
        double value;
        double drawn;
    };
    const Case cases[] = {
        {Pulse, 37.26, 85, 37.3},        // round(85.2)
        {Pulse, 37.275, 86, 37.3},       // 85.5 goes to the even 86
        {Pulse, 37.225, 84, 37.2},       // 84.5 goes to the even 84
        {Temperature, 37.25, 37.2, 37.2}, // 372.5 goes to 372
        {Temperature, 38.36, 38.4, 38.4},
        {Respiration, 35.84, 18, 35.8},
        {Systolic, 38.1, 122, 38.1},
        {Diastolic, 36.0, 80, 36.0},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(valueOfChartY(c.kind, c.y), c.value) << c.kind << " " << c.y;
        EXPECT_DOUBLE_EQ(drawnYOfClick(c.y), c.drawn) << c.y;
    }
    // Drawn at 37.3, the pulse point still stands for 85, not for the 86
    // that height would read.
    EXPECT_DOUBLE_EQ(valueOfChartY(Pulse, drawnYOfClick(37.26)), 86);
}

TEST(SignRules, TheReadOutNamesTheSignAndItsUnit)
{
    EXPECT_EQ(valueText(Temperature, 37.26), QStringLiteral("温度:37.3度"));
    EXPECT_EQ(valueText(Temperature, 37.0), QStringLiteral("温度:37度"));
    EXPECT_EQ(valueText(Pulse, 37.26), QStringLiteral("脉搏:85次/分"));
    EXPECT_EQ(valueText(Respiration, 35.8), QStringLiteral("呼吸:18次/分"));
    EXPECT_EQ(valueText(Diastolic, 36.0), QStringLiteral("舒张压:80mmHg"));
    // Both pressures use 20 mmHg per unit: 36.0 gives 80 and 38.0 gives 120. A temperature drops a
    // trailing .0, so 37.0 shows as 37.
    EXPECT_EQ(valueText(Systolic, 38.0), QStringLiteral("收缩压:120mmHg"));
}

TEST(SignRules, AnXIsADayAndAnHourOfTheWeek)
{
    const QDate s = d(2002, 8, 5);
    struct Case {
        double x;
        int day, hour;
    };
    // x counts hours from the week's start and is rounded to the nearest hour. Halves go to even,
    // so 12.5 gives 12 and 13.5 gives 14, while 23.5 gives 24, which is day 1 at hour 0.
    const Case cases[] = {{0, 0, 0},     {0.4, 0, 0},   {12.5, 0, 12},  {13.5, 0, 14}, {23.4, 0, 23},
                          {23.5, 1, 0},  {47.9, 2, 0},  {100.2, 4, 4},  {167.4, 6, 23}, {167.6, 7, 0}};
    for (const Case &c : cases) {
        const ChartMoment m = momentOfX(s, c.x);
        EXPECT_EQ(m.day, s.addDays(c.day)) << c.x;
        EXPECT_EQ(m.hour, c.hour) << c.x;
    }
    // Two days after the start, at 14:00, gives 2 × 24 + 14 = 62.
    EXPECT_DOUBLE_EQ(xOfRecord(s, d(2002, 8, 7), 14), 62);
    EXPECT_EQ(momentText({d(2002, 8, 5), 14}), QStringLiteral("2002.08.05 14时"));
    EXPECT_EQ(momentText({d(2002, 8, 5), 6}), QStringLiteral("2002.08.05 06时"));
    // Hour 0 shows only the date, and other hours are padded to two digits.
    EXPECT_EQ(momentText({d(2002, 8, 6), 0}), QStringLiteral("2002.08.06"));
}

TEST(SignRules, WeeksBeginOnTheAdmissionWeekday)
{
    const QDate admitted = d(2002, 7, 22);
    const QDate today = d(2002, 8, 20);
    struct Case {
        QDate target, discharge;
        QDate first, last;
        int days;
        bool admissionWeek, lastWeek;
    };
    // Weeks run seven days from the admission date, starting 07.22, 07.29, 08.05, 08.12 and 08.19.
    // Today, 08.20, and a discharge date both cut short the week they fall in.
    const Case cases[] = {
        {d(2002, 7, 22), {}, d(2002, 7, 22), d(2002, 7, 28), 7, true, false},
        {d(2002, 7, 28), {}, d(2002, 7, 22), d(2002, 7, 28), 7, true, false},
        {d(2002, 8, 5), {}, d(2002, 8, 5), d(2002, 8, 11), 7, false, false},
        {d(2002, 8, 11), {}, d(2002, 8, 5), d(2002, 8, 11), 7, false, false},
        {d(2002, 8, 12), {}, d(2002, 8, 12), d(2002, 8, 18), 7, false, false},
        // the week of today holds three days and is the last one
        {d(2002, 8, 20), {}, d(2002, 8, 19), d(2002, 8, 20), 2, false, true},
        // discharged on the seventh day of a week: that week is the last
        {d(2002, 8, 11), d(2002, 8, 11), d(2002, 8, 5), d(2002, 8, 11), 7, false, true},
        // discharged mid-week: the week stops at the discharge
        {d(2002, 8, 9), d(2002, 8, 7), d(2002, 8, 5), d(2002, 8, 7), 3, false, true},
        // a target before the admission shows no week
        {d(2002, 7, 21), {}, {}, {}, 0, false, true},
    };
    for (const Case &c : cases) {
        const WeekSpan w = weekOf(admitted, c.target, today, c.discharge);
        const QString what = c.target.toString(Qt::ISODate);
        EXPECT_EQ(w.days, c.days) << what.toStdString();
        // First and last are compared only for weeks that have days.
        if (c.days > 0) {
            EXPECT_EQ(w.first, c.first) << what.toStdString();
            EXPECT_EQ(w.last, c.last) << what.toStdString();
        }
        EXPECT_EQ(isAdmissionWeek(w, admitted), c.admissionWeek) << what.toStdString();
        EXPECT_EQ(isLastShowableWeek(w, today, c.discharge), c.lastWeek) << what.toStdString();
    }
    const WeekSpan third = weekOf(admitted, d(2002, 8, 8), today, {});
    // The admission day counts as day 1, so 08.05, which is 14 days after 07.22, is day 15.
    EXPECT_EQ(dayOfStay(admitted, third.first), 15);
    EXPECT_EQ(dayOfStay(admitted, third.last), 21);
}

TEST(SignRules, APatientAdmittedTodayShowsOneDay)
{
    const QDate today = d(2026, 3, 4);
    const WeekSpan w = weekOf(today, today, today, {});
    EXPECT_EQ(w.days, 1);
    EXPECT_EQ(w.first, today);
    EXPECT_TRUE(isAdmissionWeek(w, today));
    EXPECT_TRUE(isLastShowableWeek(w, today, {}));
}

TEST(SignRules, DailyValuesMustBeNumbers)
{
    struct Case {
        const char *text;
        bool ok;
        double value;
    };
    const Case cases[] = {{"37.5", true, 37.5}, {" 12 ", true, 12}, {"", true, 0},       {"  ", true, 0},
                          {"abc", false, 0},    {"1,5", false, 0},  {"12a", false, 0}, {"-3", true, -3}};
    for (const Case &c : cases) {
        double v = 0;
        // Surrounding blanks are trimmed and an empty text reads as 0. A comma decimal or trailing
        // letters fail.
        EXPECT_EQ(parseDailyValue(QString::fromUtf8(c.text), &v), c.ok) << c.text;
        if (c.ok)
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
    EXPECT_EQ(numberText(65.5), QStringLiteral("65.5"));
    // Whole numbers are written without a decimal part.
    EXPECT_EQ(numberText(85), QStringLiteral("85"));
    EXPECT_EQ(numberText(1500), QStringLiteral("1500"));
}

// The scale's titles and units left of the plot show whole in their
// columns, on the A4 print's chart and on a screen's, drawn as the page
// renderer draws them ("mmHg" was printed cut to "nmH(").
TEST(SignRules, TheScaleTitlesAndUnitsShowWholeInTheirColumns)
{
    // Each area is laid out with empty chart data and checked on its own, and SCOPED_TRACE labels
    // any failure with the area's size.
    for (const QRect area : {QRect(168, 420, 1764, 1495), QRect(0, 0, 6000, 3500), QRect(0, 0, 4000, 2600)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(area.width()).arg(area.height()).toStdString());
        ward::Page page;
        ward::signs::layoutChart(page, area, ward::signs::ChartData{});
        int found = 0;
        for (const ward::PageItem &item : page.items) {
            const auto *t = std::get_if<ward::PageText>(&item);
            if (!t || !QStringList{QStringLiteral("mmHg"), QStringLiteral("血压"), QStringLiteral("呼吸"),
                                   QStringLiteral("脉搏"), QStringLiteral("体温")}
                           .contains(t->text))
                continue;
            ++found;
            // A label passes only when its measured width fits inside its own rectangle.
            EXPECT_LE(ward::textWidthUnits(t->font, t->text), t->rect.width()) << t->text.toStdString();
        }
        // Five matching text items are expected in each area.
        EXPECT_EQ(found, 5);
    }
}

} // namespace

} // namespace sign_rules_tests
