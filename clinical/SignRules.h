#pragma once
// The rules of the temperature chart: how the five charted signs share the
// one temperature scale, how a point of the chart becomes a day, an hour
// and a value, and which days a week of a stay shows. Plain functions over
// dates and numbers, so that the screen calls them and the tests read them
// as tables.
#include <QDate>
#include <QString>

namespace ward::signs {

// The kinds (TZLBID) the chart draws; every other kind is a daily value.
enum Kind : int { Pulse = 0, Temperature = 1, Respiration = 2, Diastolic = 3, Systolic = 4 };
constexpr int kChartedKinds = 5;
inline bool isChartedKind(int kind) { return kind >= 0 && kind < kChartedKinds; }

// The scale of the chart: 34 to 42 degrees up, the 168 hours of a week across.
constexpr double kScaleMin = 34;
constexpr double kScaleMax = 42;
constexpr double kWeekHours = 168;
constexpr int kWeekDays = 7;
// At most this many daily kinds are listed under the chart.
constexpr int kDailyRows = 8;
// Daily kinds are stored at noon.
constexpr int kDailyHour = 12;

// Rounds to the nearest whole number, halves to the even neighbour.
double roundHalfEven(double v);

// Where a stored value of a charted kind stands on the temperature scale.
double chartYOfValue(int kind, double value);
// The value a height of the chart stands for when the nurse clicks there:
// a temperature to 0.1 degree, every other sign a whole number.
double valueOfChartY(int kind, double y);
// The height a new point is drawn at: the click's height to 0.1.
double drawnYOfClick(double y);

// The read-out of a height for the sign chosen: "温度:37.3度",
// "脉搏:85次/分", "呼吸:18次/分", "舒张压:80mmHg", "收缩压:120mmHg".
QString valueText(int kind, double y);

// The name of a charted kind as the radio buttons and series show it.
QString kindName(int kind);

// A moment of the shown week: the day and the hour a chart X stands for
// (X rounded to the hour; 167.6 is hour 0 of the day after the seventh).
struct ChartMoment {
    QDate day;
    int hour = 0;
};
ChartMoment momentOfX(const QDate &weekStart, double x);
// The X of a record of `day` at `hour` in the week starting `weekStart`.
double xOfRecord(const QDate &weekStart, const QDate &day, int hour);
// "2002.08.05 14时"; a moment at midnight is the date alone.
QString momentText(const ChartMoment &m);

// The week of a stay that holds `target`: weeks are counted from the
// admission day, seven days each, and end on the last day the patient can
// have values (the earlier of today and the discharge registration date).
struct WeekSpan {
    QDate first;   // invalid: no week (target before the admission)
    QDate last;    // the last day shown
    int days = 0;  // days shown, 0 to 7
    bool isEmpty() const { return days <= 0; }
    QDate day(int k) const { return first.addDays(k); } // k from 0
};
// The last day a stay can have values: `discharge` is invalid when there is
// no discharge registration.
QDate lastShowableDay(const QDate &today, const QDate &discharge);
WeekSpan weekOf(const QDate &admission, const QDate &target, const QDate &today, const QDate &discharge);
// The day of stay of `day` (the admission day is day 1).
int dayOfStay(const QDate &admission, const QDate &day);
// Whether the week shown is the first one of the stay, and whether it is
// the last one that can be shown (a week of fewer than seven days always is).
bool isAdmissionWeek(const WeekSpan &w, const QDate &admission);
bool isLastShowableWeek(const WeekSpan &w, const QDate &today, const QDate &discharge);

// A daily value as typed: a number, or empty. False when the text is not
// empty and is no number.
bool parseDailyValue(const QString &text, double *value);
// A stored number as the sheets show it ("37.5", "85", "1500").
QString numberText(double v);

} // namespace ward::signs
