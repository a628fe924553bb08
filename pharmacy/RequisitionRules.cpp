/*
 * Fixed-point arithmetic for requisition lines: prices, factors and stock in millionths,
 * quantities in hundredths, all held as qint64. Intermediate products are taken in 128 bits so
 * that price × factor × scale cannot overflow. Text is parsed to millionths and printed back
 * without going through double; only ToMillionths starts from a double. It also provides the unit
 * choices of a borrowing line (three units) and of the cycling rule (four positions and a
 * process-wide position).
 */
#include "pharmacy/RequisitionRules.h"

#include <cmath>

namespace ward {

namespace {

constexpr qint64 kMillion = 1000000;

using Wide = __int128;

// a / b rounded up, for a >= 0 and b > 0.
Wide ceilDiv(Wide a, Wide b) { return a <= 0 ? -((-a) / b) : (a + b - 1) / b; }
// a / b rounded half away from zero, b > 0.
Wide roundDiv(Wide a, Wide b) { return a >= 0 ? (a * 2 + b) / (b * 2) : -((-a * 2 + b) / (b * 2)); }

} // namespace

// Examples: "-1.5" gives -1500000, ".5" gives 500000, and "5." gives 5000000. "", "-", "." and
// "+5" give nullopt, as do more than six decimals or more than twelve whole digits; the digit
// limit keeps the result within qint64.
std::optional<qint64> Millionths(const QString &text)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t.remove(0, 1);
    }
    const int dot = t.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? t : t.left(dot);
    const QString part = dot < 0 ? QString() : t.mid(dot + 1);
    if ((whole.isEmpty() && part.isEmpty()) || part.size() > 6 || whole.size() > 12)
        return std::nullopt;
    for (const QChar ch : whole + part)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return std::nullopt;
    const qint64 value = (whole.isEmpty() ? 0 : whole.toLongLong()) * kMillion
                         + (part.isEmpty() ? 0 : part.leftJustified(6, QLatin1Char('0')).toLongLong());
    return negative ? -value : value;
}

// llround takes the nearest millionth, so 0.1, which a double does not hold exactly, still gives
// 100000.
qint64 ToMillionths(double value) { return std::llround(value * double(kMillion)); }

// For example, 1500000 gives "1.5", 10000000 gives "10", and -250 gives "-0.00025".
QString MillionthsText(qint64 value)
{
    const bool negative = value < 0;
    const qint64 v = negative ? -value : value;
    QString text = QString::number(v / kMillion);
    QString part = QString::number(v % kMillion).rightJustified(6, QLatin1Char('0'));
    while (part.endsWith(QLatin1Char('0')))
        part.chop(1);
    if (!part.isEmpty())
        text += QLatin1Char('.') + part;
    return negative && v != 0 ? QLatin1Char('-') + text : text;
}

qint64 BorrowUnitPrice(qint64 stockPrice, qint64 stockFactor, qint64 unitFactor)
{
    // A non-positive stock factor gives price 0 instead of a division.
    if (stockFactor <= 0)
        return 0;
    // p x 100 / k x z in cents, rounded up, back to millionths.
    const Wide cents = ceilDiv(Wide(stockPrice) * 100 * unitFactor, Wide(stockFactor) * kMillion);
    return qint64(cents * (kMillion / 100));
}

qint64 RequisitionUnitPrice(qint64 stockPrice, qint64 stockFactor, qint64 unitFactor)
{
    if (stockFactor <= 0)
        return 0;
    // p / k x z in ten-thousandths, halves upward.
    const Wide tenThousandths = roundDiv(Wide(stockPrice) * unitFactor, Wide(stockFactor) * 100);
    return qint64(tenThousandths * 100);
}

// For example, quantity 2.5 (250) at price 1.234 (1234000) gives 308.5, rounded to 309 cents.
qint64 LineAmountCents(qint64 quantityHundredths, qint64 price)
{
    // hundredths x millionths = 1e-8; to cents divide by 1e6.
    return qint64(roundDiv(Wide(quantityHundredths) * price, kMillion));
}

t_CKDWXX BorrowUnitChoices(const DrugUnitData &d)
{
    auto choice = [&d](const QString &name, qint64 factor) {
        return t_CFDWXX{name, MillionthsText(factor), MillionthsText(BorrowUnitPrice(d.retail, d.stockFactor, factor)),
                        MillionthsText(BorrowUnitPrice(d.purchase, d.stockFactor, factor))};
    };
    t_CKDWXX out;
    // The choices are ordered inpatient, stock, outpatient, and Index 0 selects the inpatient
    // unit.
    out.Units = {choice(d.inpatientUnit, d.inpatientFactor), choice(d.stockUnit, d.stockFactor),
                 choice(d.outpatientUnit, d.outpatientFactor)};
    out.Index = 0;
    return out;
}

int NextBorrowUnit(const t_CKDWXX &choices, const QString &presentUnit)
{
    // An Index outside 0..2 counts as 0. The result is the next of the other two positions whose
    // trimmed name differs from presentUnit, or -1 when both share that name.
    const int c = choices.Index < 0 || choices.Index > 2 ? 0 : choices.Index;
    for (int step = 1; step <= 2; ++step) {
        const int i = (c + step) % 3;
        if (choices.Units[size_t(i)].Name.trimmed() != presentUnit.trimmed())
            return i;
    }
    return -1;
}

int &UnitCyclePosition()
{
    // One position is shared by every caller for the whole process.
    static int position = 0;
    return position;
}

CycleUnit CycleUnitAt(const DrugUnitData &d, int position)
{
    auto unit = [&d](const QString &name, qint64 factor) {
        return CycleUnit{name, factor, RequisitionUnitPrice(d.retail, d.stockFactor, factor),
                         RequisitionUnitPrice(d.purchase, d.stockFactor, factor)};
    };
    // Position 1 returns the stored stock prices unchanged, and the dose unit counts as a factor
    // of one whole (kMillion). Any position other than 0 to 2 gives the outpatient unit.
    switch (position) {
    case 0:
        return unit(d.inpatientUnit, d.inpatientFactor);
    case 1:
        return CycleUnit{d.stockUnit, d.stockFactor, d.retail, d.purchase};
    case 2:
        return unit(d.doseUnit, kMillion);
    default:
        return unit(d.outpatientUnit, d.outpatientFactor);
    }
}

std::optional<CycleUnit> NextCycleUnit(const DrugUnitData &drug, const QString &presentUnit, int &position)
{
    CycleUnit read;
    // Each of the four positions is read at most once, and the position advances past even the
    // unit that is returned, wrapping from 3 to 0. For example, a position of 7 reads the
    // outpatient unit and then becomes 0. The result is nullopt when every name equals
    // presentUnit.
    for (int reads = 0; reads < 4; ++reads) {
        read = CycleUnitAt(drug, position);
        position = position >= 3 ? 0 : position + 1;
        if (read.name.trimmed() != presentUnit.trimmed())
            return read;
    }
    return std::nullopt;
}

std::optional<qint64> TwoDecimalQuantity(const QString &text)
{
    const QString t = text.trimmed();
    const int dot = t.indexOf(QLatin1Char('.'));
    // More than two decimals is rejected here, so "1.234" gives nullopt, while "1.5" gives 150
    // hundredths.
    if (dot >= 0 && t.size() - dot - 1 > 2)
        return std::nullopt;
    const auto m = Millionths(t);
    if (!m)
        return std::nullopt;
    return *m / 10000;
}

bool StockSuffices(std::optional<qint64> stock, qint64 factor, qint64 quantityHundredths)
{
    if (!stock || factor <= 0)
        return false;
    // round(stock / factor, 2) in hundredths.
    const Wide available = roundDiv(Wide(*stock) * 100, factor);
    return available - quantityHundredths >= 0;
}

} // namespace ward
