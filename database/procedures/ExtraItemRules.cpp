#include "database/procedures/ExtraItemRules.h"

#include <algorithm>
#include <cmath>

namespace db {

namespace {
double cents(double v) { return std::round(v * 100.0) / 100.0; }

// a / b rounded half away from zero to whole hundreds (two places of a
// count scaled by 10 000).
qint64 toHundredths(__int128 a, __int128 b)
{
    if (b <= 0)
        return 0;
    const bool negative = a < 0;
    if (negative)
        a = -a;
    const __int128 units = (a * 2 + b * 100) / (b * 200); // hundreds, half up
    return qint64(negative ? -units * 100 : units * 100);
}
} // namespace

ExtraItemCounts extraItemCounts(const QString &method, double multiplier, int drugsInGroup, double timesPerDay,
                                double days)
{
    const double n = std::max(drugsInGroup, 1);
    const double times = std::max(timesPerDay, 1.0);
    const double d = std::max(days, 1.0);
    const QString m = method.trimmed().toUpper();
    double perTime = 1, perDay = times;
    if (m == QLatin1String("1")) {
        perTime = n;
        perDay = n * times;
    } else if (m == QLatin1String("2") || m == QLatin1String("3") || m == QLatin1String("5")) {
        perTime = n - 1;
        perDay = (n - 1) * times;
    } else if (m == QLatin1String("A")) {
        perTime = 1;
        perDay = 1;
    } else if (m == QLatin1String("B")) {
        perTime = n;
        perDay = (n - 1) + n * (times - 1);
    } else if (m == QLatin1String("C")) {
        perTime = 1;
        perDay = times - 1;
    }
    return {cents(multiplier * perTime), cents(multiplier * perDay * d)};
}

ExecutedFeeCount executedFeeCount(const QString &cause, qint64 perTime, qint64 perCycle,
                                  const ExecutedOrderTerms &order)
{
    const QString c = cause.trimmed();
    if (c == QLatin1String("1"))
        return {toHundredths(perTime, 1), true};
    if (c != QLatin1String("0"))
        return {};
    if (!order.longTerm)
        return {toHundredths(perCycle, 1), true};
    const __int128 cycle = order.timesPerCycle > 0 ? order.timesPerCycle : 10000;
    __int128 numerator = __int128(order.administrations) * perCycle * 10000;
    __int128 denominator = cycle;
    if (order.herbal) {
        if (order.doses <= 0)
            return {};
        numerator *= order.decocted;
        denominator *= order.doses;
    }
    return {toHundredths(numerator, denominator), false};
}

} // namespace db
