/*
 * Implements exact rational arithmetic on 128-bit numerators and denominators. Every result passes
 * through the private constructor, which moves the sign to the numerator and reduces by the gcd,
 * so equal values always have equal fields and operator== can compare the fields directly.
 * Products and sums go through mul and add, which throw std::overflow_error instead of wrapping;
 * parseDecimal catches that and returns empty.
 */
#include "app/ExactFraction.h"

#include <climits>
#include <cstdio>

namespace ward {

namespace {

using i128 = __int128;

// Decimal digits and exponents beyond these never occur in a dose or a
// price; refusing them keeps every product within 128 bits' reach.
constexpr int kMaxDigits = 30;
constexpr int kMaxPower = 30;

[[noreturn]] void overflow()
{
    throw std::overflow_error("数值超出范围");
}

i128 absOf(i128 v) { return v < 0 ? -v : v; }

i128 gcdOf(i128 a, i128 b)
{
    a = absOf(a);
    b = absOf(b);
    while (b != 0) {
        const i128 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

i128 mul(i128 a, i128 b)
{
    i128 r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        overflow();
    return r;
}

i128 add(i128 a, i128 b)
{
    i128 r = 0;
    if (__builtin_add_overflow(a, b, &r))
        overflow();
    return r;
}

i128 pow10(int n)
{
    i128 r = 1;
    for (int i = 0; i < n; ++i)
        r = mul(r, 10);
    return r;
}

QString digitsOf(i128 v)
{
    if (v == 0)
        return QStringLiteral("0");
    const bool neg = v < 0;
    // Work on the negative side so that the smallest value has no overflow.
    QString out;
    i128 n = neg ? v : -v;
    while (n != 0) {
        // On the negative side n % 10 lies between -9 and 0, so its negation is the digit.
        out.prepend(QChar(u'0' + int(-(n % 10))));
        n /= 10;
    }
    return neg ? QStringLiteral("-") + out : out;
}

} // namespace

ExactFraction::ExactFraction(__int128 num, __int128 den)
{
    if (den == 0)
        throw std::domain_error("除数不能为零");
    // A negative denominator flips both signs, so 1/-2 is kept as -1/2.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const i128 g = gcdOf(num, den);
    m_num = g > 1 ? num / g : num;
    m_den = g > 1 ? den / g : den;
    // Zero is always stored as 0/1, so every zero compares equal.
    if (m_num == 0)
        m_den = 1;
}

ExactFraction ExactFraction::fromInteger(long long value)
{
    return ExactFraction(value, 1);
}

std::optional<ExactFraction> ExactFraction::parseDecimal(const QString &text)
{
    const QString s = text.trimmed();
    int i = 0;
    const int n = int(s.size());
    bool negative = false;
    if (i < n && (s.at(i) == u'+' || s.at(i) == u'-'))
        negative = s.at(i++) == u'-';
    i128 mantissa = 0;
    int digits = 0;      // significant digits taken into the mantissa
    int fraction = 0;    // digits after the point
    bool anyDigit = false;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = s.at(i);
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            break;
        anyDigit = true;
        // Leading zeros add nothing to the mantissa or the digit count, but after the point they
        // still count as places: "0.005" gives mantissa 5 with three places, so 5/1000 = 1/200.
        if (mantissa == 0 && c == u'0') {
            if (point)
                ++fraction;
            continue;
        }
        if (++digits > kMaxDigits)
            return std::nullopt;
        mantissa = mantissa * 10 + (c.unicode() - u'0');
        if (point)
            ++fraction;
    }
    if (!anyDigit)
        return std::nullopt;
    int exponent = 0;
    if (i < n && (s.at(i) == u'e' || s.at(i) == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (s.at(i) == u'+' || s.at(i) == u'-'))
            expNegative = s.at(i++) == u'-';
        if (i >= n)
            return std::nullopt;
        for (; i < n; ++i) {
            const QChar c = s.at(i);
            if (c < u'0' || c > u'9')
                return std::nullopt;
            exponent = exponent * 10 + (c.unicode() - u'0');
            // Capping the exponent at 1000 keeps the running int value from overflowing.
            if (exponent > 1000)
                return std::nullopt;
        }
        if (expNegative)
            exponent = -exponent;
    }
    if (i != n)
        return std::nullopt;
    if (mantissa == 0)
        return ExactFraction();
    // For "0.30": mantissa 30, two places and no exponent give power -2, so the value is 30/100,
    // stored as 3/10.
    const int power = exponent - fraction;
    // The integer part may have at most 31 digits (digits + power), and the power must lie within
    // -60..30.
    if (power > kMaxPower || power < -kMaxPower - kMaxDigits || digits + power > kMaxDigits + 1)
        return std::nullopt;
    try {
        const i128 num = negative ? -mantissa : mantissa;
        if (power >= 0)
            return ExactFraction(mul(num, pow10(power)), 1);
        if (-power > 38)
            return std::nullopt;
        return ExactFraction(num, pow10(-power));
    } catch (const std::overflow_error &) {
        return std::nullopt;
    }
}

long long ExactFraction::ceil() const
{
    i128 q = m_num / m_den; // rounds toward zero
    // Division truncates toward zero, which is already the ceiling for negative values; a positive
    // value with a remainder goes up by one. So 7/2 gives 4, and -7/2 gives -3.
    if (m_num % m_den != 0 && m_num > 0)
        ++q;
    if (q > LLONG_MAX || q < LLONG_MIN)
        overflow();
    return static_cast<long long>(q);
}

QString ExactFraction::toText() const
{
    if (m_den == 1)
        return digitsOf(m_num);
    // A denominator of only twos and fives has a finite decimal expansion.
    i128 rest = m_den;
    int twos = 0, fives = 0;
    while (rest % 2 == 0) {
        rest /= 2;
        ++twos;
    }
    while (rest % 5 == 0) {
        rest /= 5;
        ++fives;
    }
    if (rest == 1) {
        // For 3/8: eight is 2^3, so three places; 1000/8 = 125, scaled 375, padded to "0375" and
        // given its point as "0.375".
        const int places = twos > fives ? twos : fives;
        try {
            // pow10(places) is an exact multiple of the denominator, because the denominator holds
            // only twos and fives up to that power.
            const i128 scaled = mul(m_num, pow10(places) / m_den);
            QString d = digitsOf(absOf(scaled));
            if (d.size() <= places)
                d = QString(places - d.size() + 1, u'0') + d;
            d.insert(d.size() - places, u'.');
            return (m_num < 0 ? QStringLiteral("-") : QString()) + d;
        } catch (const std::overflow_error &) {
            // fall through to the rounded form
        }
    }
    // Other denominators, or a finite form too large to scale, give 15 significant digits of the
    // long double quotient.
    const long double v = static_cast<long double>(m_num) / static_cast<long double>(m_den);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15Lg", v);
    return QString::fromLatin1(buf);
}

ExactFraction operator+(const ExactFraction &a, const ExactFraction &b)
{
    // Over the least common denominator, so that sums of cents stay small.
    const i128 g = gcdOf(a.m_den, b.m_den);
    // For 1/6 + 1/4: g = 2 and the scales are 2 and 3, giving 5/12 over the least common
    // denominator 12.
    const i128 aScale = b.m_den / g;
    const i128 bScale = a.m_den / g;
    return ExactFraction(add(mul(a.m_num, aScale), mul(b.m_num, bScale)), mul(a.m_den, aScale));
}

ExactFraction operator*(const ExactFraction &a, const ExactFraction &b)
{
    // Cross-reduce first so that the products stay small.
    const i128 g1 = gcdOf(a.m_num, b.m_den);
    const i128 g2 = gcdOf(b.m_num, a.m_den);
    // For 2/3 * 9/4: g1 = 2 and g2 = 3, so the product is 1·3 / 1·2 = 3/2 with no reduction needed
    // afterwards.
    const i128 an = g1 > 1 ? a.m_num / g1 : a.m_num;
    const i128 bd = g1 > 1 ? b.m_den / g1 : b.m_den;
    const i128 bn = g2 > 1 ? b.m_num / g2 : b.m_num;
    const i128 ad = g2 > 1 ? a.m_den / g2 : a.m_den;
    return ExactFraction(mul(an, bn), mul(ad, bd));
}

ExactFraction operator/(const ExactFraction &a, const ExactFraction &b)
{
    if (b.m_num == 0)
        throw std::domain_error("除数不能为零");
    // The reciprocal goes through the private constructor, which moves a negative sign from b's
    // numerator to the numerator.
    return a * ExactFraction(b.m_den, b.m_num);
}

int compare(const ExactFraction &a, const ExactFraction &b)
{
    // Denominators are positive: cross-multiplying keeps the order.
    const i128 l = mul(a.m_num, b.m_den);
    const i128 r = mul(b.m_num, a.m_den);
    return l < r ? -1 : (l > r ? 1 : 0);
}

} // namespace ward
