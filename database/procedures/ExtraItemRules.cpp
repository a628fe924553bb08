#include "database/procedures/ExtraItemRules.h"

#include <algorithm>
#include <cmath>

namespace db {

namespace {
double cents(double v) { return std::round(v * 100.0) / 100.0; }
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

} // namespace db
