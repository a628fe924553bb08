/*
 * Converts between the five charted signs and the one temperature scale. It also turns chart X
 * positions into days and hours, works out which days a week of a stay shows, and formats and
 * parses the values as text. `chartYOfValue` and `mappedValue` are inverses of each other.
 * `valueOfChartY` rounds the result of `mappedValue` to the precision each sign is kept at.
 * `valueText` and `numberText` build the read-out from that rounded value. `weekOf`,
 * `isAdmissionWeek` and `isLastShowableWeek` all measure the week against `lastShowableDay`.
 */
#include "clinical/SignRules.h"

#include <QLocale>
#include <cmath>

namespace ward::signs {

double roundHalfEven(double v)
{
    // A height read from the screen carries binary noise (85.5 may arrive
    // as 85.49999999); a value within a hair of a half counts as the half.
    const double fl = std::floor(v);
    const double frac = v - fl;
    // An exact half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. For -2.5, the floor
    // is -3 and fmod(-3, 2) is -1, so the result is -2, which is also even.
    if (std::fabs(frac - 0.5) < 1e-9)
        return std::fmod(fl, 2.0) == 0 ? fl : fl + 1;
    // Any other fraction rounds to the nearest whole number, so 85.6 gives 86 and 85.4 gives 85.
    return std::floor(v + 0.5);
}

double chartYOfValue(int kind, double value)
{
    // Each sign has its own step per degree of the scale, and its own value that sits at 34. Pulse
    // is 20 per degree from 20, so 80 sits at 37. Respiration is 10 per degree from 0, so 20 sits
    // at 36. Both pressures are 20 per degree from 40, so 120 sits at 38.
    switch (kind) {
    case Pulse:
        return (value - 20) / 20 + kScaleMin;
    case Respiration:
        return value / 10 + kScaleMin;
    case Diastolic:
    case Systolic:
        return (value - 40) / 20 + kScaleMin;
    default:
        // A temperature is already a height on the scale, and so is any other kind.
        return value;
    }
}

namespace {

double mappedValue(int kind, double y)
{
    // Undoes `chartYOfValue` exactly: a pulse at height 37.33 maps to 3.33 × 20 + 20 = 86.6.
    switch (kind) {
    case Pulse:
        return (y - kScaleMin) * 20 + 20;
    case Respiration:
        return (y - kScaleMin) * 10;
    case Diastolic:
    case Systolic:
        return (y - kScaleMin) * 20 + 40;
    default:
        return y;
    }
}

} // namespace

double drawnYOfClick(double y)
{
    // Rounds on the tenths, so 37.25 becomes 372.5, which rounds half-even to 372, giving 37.2.
    return roundHalfEven(y * 10) / 10;
}

double valueOfChartY(int kind, double y)
{
    if (kind == Temperature)
        return drawnYOfClick(y);
    // Other signs are kept whole, so the pulse of 86.6 above is read as 87.
    return roundHalfEven(mappedValue(kind, y));
}

QString numberText(double v)
{
    // Values are kept to two decimals; the text shows no trailing zeros.
    QString t = QString::number(std::round(v * 100) / 100, 'f', 2);
    // Trailing zeros, then the dot, are chopped only while a dot is present. So "85.00" becomes
    // "85", "37.50" becomes "37.5", and "100.00" stops at "100" without losing the zeros of the
    // integer part.
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
        t.chop(1);
    // A small negative such as -0.001 rounds to "-0.00" and is chopped to "-0", so it is shown as
    // plain zero.
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    return t;
}

QString valueText(int kind, double y)
{
    const QString v = numberText(valueOfChartY(kind, y));
    // The default branch covers Systolic and any kind outside the five.
    switch (kind) {
    case Temperature:
        return QStringLiteral("温度:") + v + QStringLiteral("度");
    case Pulse:
        return QStringLiteral("脉搏:") + v + QStringLiteral("次/分");
    case Respiration:
        return QStringLiteral("呼吸:") + v + QStringLiteral("次/分");
    case Diastolic:
        return QStringLiteral("舒张压:") + v + QStringLiteral("mmHg");
    default:
        return QStringLiteral("收缩压:") + v + QStringLiteral("mmHg");
    }
}

QString kindName(int kind)
{
    switch (kind) {
    case Pulse:
        return QStringLiteral("脉搏");
    case Temperature:
        return QStringLiteral("体温");
    case Respiration:
        return QStringLiteral("呼吸");
    case Diastolic:
        return QStringLiteral("舒张压");
    case Systolic:
        return QStringLiteral("收缩压");
    default:
        return QString();
    }
}

ChartMoment momentOfX(const QDate &weekStart, double x)
{
    const int h = int(roundHalfEven(x));
    // Whole days down also for a point left of the week's first hour.
    const int day = h >= 0 ? h / 24 : -((-h + 23) / 24);
    return {weekStart.addDays(day), h - day * 24};
}

double xOfRecord(const QDate &weekStart, const QDate &day, int hour)
{
    // Hour 14 of the third day of the week gives 2 × 24 + 14 = 62.
    return double(weekStart.daysTo(day)) * 24 + hour;
}

QString momentText(const ChartMoment &m)
{
    const QString date = m.day.toString(QStringLiteral("yyyy.MM.dd"));
    if (m.hour == 0)
        return date;
    // Pads the hour to two digits: hour 9 gives "09时".
    return date + QLatin1Char(' ') + QStringLiteral("%1").arg(m.hour, 2, 10, QLatin1Char('0')) + QStringLiteral("时");
}

QDate lastShowableDay(const QDate &today, const QDate &discharge)
{
    // An invalid discharge date, meaning no registration, leaves today as the limit.
    if (discharge.isValid() && discharge < today)
        return discharge;
    return today;
}

WeekSpan weekOf(const QDate &admission, const QDate &target, const QDate &today, const QDate &discharge)
{
    WeekSpan w;
    // With an invalid date, or a target before admission, the returned span has an invalid `first`
    // and zero days.
    if (!admission.isValid() || !target.isValid() || admission > target)
        return w;
    // Weeks start on whole multiples of seven days after admission. With admission on the 1st and
    // target on the 10th, 9 / 7 = 1, so the week runs from the 8th to the 14th.
    w.first = admission.addDays(7 * (admission.daysTo(target) / 7));
    QDate end = w.first.addDays(kWeekDays - 1);
    const QDate limit = lastShowableDay(today, discharge);
    // If today is the 11th, the week is cut to the 8th through the 11th, which is four days.
    if (limit < end)
        end = limit;
    w.last = end;
    // A discharge before the week's first day leaves `end` before `first`, so no days are shown.
    w.days = end < w.first ? 0 : int(w.first.daysTo(end)) + 1;
    return w;
}

int dayOfStay(const QDate &admission, const QDate &day)
{
    return int(admission.daysTo(day)) + 1;
}

bool isAdmissionWeek(const WeekSpan &w, const QDate &admission)
{
    return w.days > 0 && w.first == admission;
}

bool isLastShowableWeek(const WeekSpan &w, const QDate &today, const QDate &discharge)
{
    if (w.days < kWeekDays)
        return true;
    // A full week is the last showable one when its seventh day reaches or passes the limit.
    return w.day(kWeekDays - 1) >= lastShowableDay(today, discharge);
}

bool parseDailyValue(const QString &text, double *value)
{
    const QString t = text.trimmed();
    // Empty text is accepted, and `*value` is left untouched.
    if (t.isEmpty())
        return true;
    bool ok = false;
    // Always uses the C locale, so "37,5" fails to parse whatever the system language is.
    // Infinities and NaN are rejected as well.
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    if (value)
        *value = v;
    return true;
}

} // namespace ward::signs
