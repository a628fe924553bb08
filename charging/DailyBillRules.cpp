/*
 * Holds the plain rules behind the daily bills: mapping parameter kinds to layouts, parsing page
 * geometry, splitting lines into pairs, building footer and date texts, and formatting MoneyUnits.
 * MoneyUnits is a fixed-point integer with six decimals, and FixedText rounds it half away from
 * zero. PlainDecimalText builds on FixedText and strips trailing zeros.
 */
#include "charging/DailyBillRules.h"

#include <QStringList>
#include <charconv>
#include <cstdlib>

namespace ward {

namespace {

// One unit of money is 10^6 MoneyUnits, so 1234567 stands for 1.234567.
constexpr int kPlaces = 6; // the decimals of MoneyUnits

qint64 pow10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

QString DailyBillLayoutName(DailyBillLayout layout)
{
    switch (layout) {
    case DailyBillLayout::MX_MC: return QStringLiteral("TfrmBQ_PreviewRQDMX_MC");
    case DailyBillLayout::MX_MC2: return QStringLiteral("TfrmBQ_PreviewRQDMX_MC2");
    case DailyBillLayout::MX_SC: return QStringLiteral("TfrmBQ_PreviewRQDMX_SC");
    case DailyBillLayout::RQD_NEW: return QStringLiteral("TfrmBQ_PreviewRQD_NEW");
    case DailyBillLayout::HZ_MC: return QStringLiteral("TfrmBQ_PreviewRQDHZ_MC");
    case DailyBillLayout::HZ_NEW: return QStringLiteral("TfrmBQ_PreviewRQDHZ_NEW");
    case DailyBillLayout::HZ_SC: return QStringLiteral("TfrmBQ_PreviewRQDHZ_SC");
    case DailyBillLayout::DL1: return QStringLiteral("TfrmZYSF_PreviewZYRQD_DL1");
    }
    return QString();
}

bool IsSummaryLayout(DailyBillLayout layout)
{
    return layout == DailyBillLayout::HZ_MC || layout == DailyBillLayout::HZ_NEW || layout == DailyBillLayout::HZ_SC
           || layout == DailyBillLayout::DL1;
}

// Reads up to six comma-separated numbers in the order width, length, left, right, top, bottom. A
// part that is missing, unparsable or negative, or a zero width or length, keeps the struct's
// default. So "210,297,5,5,,x" sets only the first four fields.
BillPageGeometry ParseBillPageGeometry(const QString &value)
{
    BillPageGeometry g;
    double *fields[] = {&g.width, &g.length, &g.left, &g.right, &g.top, &g.bottom};
    const QStringList parts = value.split(QLatin1Char(','));
    for (int i = 0; i < 6 && i < parts.size(); ++i) {
        bool ok = false;
        const double v = parts.at(i).trimmed().toDouble(&ok);
        // A page or margin cannot be negative; a length of 0 is no page.
        if (ok && v >= 0 && (i >= 2 || v > 0))
            *fields[i] = v;
    }
    return g;
}

// The checks run in order. "Y" or "NY" with no continuous length gives MX_MC, "YN" gives RQD_NEW,
// and "Y" with a positive length gives MX_MC2. Anything else, including "NY" with a length, gives
// MX_SC.
DailyBillChoice ChooseDailyBillLayout(const QString &kind, double continuousLength)
{
    const QString k = kind.trimmed();
    if ((k == QLatin1String("Y") || k == QLatin1String("NY")) && continuousLength == 0)
        return {DailyBillLayout::MX_MC, false, false};
    if (k == QLatin1String("YN"))
        return {DailyBillLayout::RQD_NEW, true, true};
    if (k == QLatin1String("Y") && continuousLength > 0)
        return {DailyBillLayout::MX_MC2, true, false};
    return {DailyBillLayout::MX_SC, true, false};
}

DailyBillLayout ChooseSummaryLayout(const QString &kind)
{
    const QString k = kind.trimmed();
    if (k == QLatin1String("Y"))
        return DailyBillLayout::HZ_MC;
    if (k == QLatin1String("YN"))
        return DailyBillLayout::HZ_NEW;
    if (k == QLatin1String("NY"))
        return DailyBillLayout::DL1;
    return DailyBillLayout::HZ_SC;
}

// The detail rows take pairs, and the footer row takes the last line (odd count) or last two lines
// (even count). For n = 5 the detail is {0,1},{2,3} and the footer {4,-1}; for n = 6 the footer is
// {4,5}. Up to two lines go entirely into one detail row.
TwoItemRows SplitTwoItemsALine(int n)
{
    TwoItemRows rows;
    if (n <= 0)
        return rows;
    if (n <= 2) {
        rows.detail.append({0, n == 2 ? 1 : -1});
        return rows;
    }
    const int footerStart = n % 2 == 1 ? n - 1 : n - 2;
    for (int i = 0; i < footerStart; i += 2)
        rows.detail.append({i, i + 1});
    rows.footer = n % 2 == 1 ? ItemSlots{n - 1, -1} : ItemSlots{n - 2, n - 1};
    return rows;
}

QString BillFooterText(const QString &shortName, bool showMoney, const QDate &today, const QString &deposits,
                       const QString &balance)
{
    if (!showMoney)
        return shortName;
    return shortName + QStringLiteral(" (") + today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(":预交总额:")
           + deposits + QStringLiteral("、余额:") + balance + QLatin1Char(')');
}

QString NationalCodeFooterText(const QString &shortName, bool showMoney, const QString &dayPayment,
                               const QString &dayBalance, const QString &insurance)
{
    if (!showMoney)
        return shortName;
    QString money = dayPayment + QStringLiteral("、") + dayBalance;
    // A patient who is not insured has no insurance part, not an empty one.
    if (!insurance.isEmpty())
        money += QStringLiteral("、") + insurance;
    return shortName + QStringLiteral(" (") + money + QLatin1Char(')');
}

// When the range spans more than one day, the end date keeps only its last five characters, the
// "MM.dd" part.
QString SummaryDateText(const QDate &from, const QDate &to)
{
    const QString first = from.toString(QStringLiteral("yyyy.MM.dd"));
    if (from == to)
        return QStringLiteral("日期:") + first;
    return QStringLiteral("日期:") + first + QStringLiteral("到") + to.toString(QStringLiteral("yyyy.MM.dd")).right(5);
}

// The digits written straight into a buffer: a day's bills print some
// three thousand amounts, and formatting each through QString::arg cost
// more than reading it.
QString FixedText(MoneyUnits units, int places)
{
    // Places are clamped to 0..6. For 1234567 with 2 places, step is 10000 and a =
    // (1234567+5000)/10000 = 123, which prints "1.23". The minus sign is dropped when the rounded
    // value is 0, so -4000 prints "0.00".
    places = qBound(0, places, kPlaces);
    const qint64 step = pow10(kPlaces - places);
    const bool negative = units < 0;
    qint64 a = std::llabs(units);
    a = (a + step / 2) / step; // halves away from zero
    const qint64 scale = pow10(places);
    char text[48];
    int n = 0;
    if (negative && a != 0)
        text[n++] = '-';
    n = int(std::to_chars(text + n, text + sizeof text, a / scale).ptr - text);
    if (places > 0) {
        text[n++] = '.';
        qint64 fraction = a % scale;
        // The fraction digits are written right to left, which zero-pads them, so 5 hundredths
        // prints as "05".
        for (int i = places - 1; i >= 0; --i, fraction /= 10)
            text[n + i] = char('0' + fraction % 10);
        n += places;
    }
    return QString::fromLatin1(text, n);
}

QString PlainDecimalText(MoneyUnits units)
{
    QString text = FixedText(units, kPlaces);
    qsizetype end = text.size();
    // Removes trailing zeros and then a bare point. 2500000 gives "2.5" and 3000000 gives "3". The
    // loop always stops at the point, so 0 gives "0".
    while (text.at(end - 1) == u'0')
        --end;
    if (text.at(end - 1) == u'.')
        --end;
    text.truncate(end);
    return text;
}

} // namespace ward
