#pragma once
#include <QString>

#include <optional>
#include <stdexcept>

namespace ward {

// An exact rational number for drug quantities and prices read from decimal
// texts. Binary floating point turns 0.3 / 0.1 into 2.9999999999999996 or
// 3.0000000000000004, and a quantity rounded up from that fetches one unit
// too many; a fraction of whole numbers keeps 0.3 / 0.1 exactly 3.
//
// Numerator and denominator are 128-bit integers kept in lowest terms with a
// positive denominator. An operation whose result no longer fits throws
// std::overflow_error; a division by zero throws std::domain_error.
class ExactFraction {
public:
    ExactFraction() = default; // zero
    static ExactFraction fromInteger(long long value);

    // A decimal text: optional blanks around, an optional sign, digits with
    // an optional decimal point (".5" and "2." included) and an optional
    // exponent ("1.5E2"). Empty when the text is no such number, or has more
    // digits or a larger exponent than a quantity ever needs.
    static std::optional<ExactFraction> parseDecimal(const QString &text);

    bool isZero() const { return m_num == 0; }
    bool isWhole() const { return m_den == 1; }
    bool isNegative() const { return m_num < 0; }

    // The smallest whole number not below the value.
    long long ceil() const;

    // The value as the shortest decimal text: whole numbers without
    // decimals, a value with a finite decimal expansion exactly ("4.5",
    // "0.125"), any other value to 15 significant digits ("0.333333333333333").
    QString toText() const;

    friend ExactFraction operator+(const ExactFraction &a, const ExactFraction &b);
    friend ExactFraction operator*(const ExactFraction &a, const ExactFraction &b);
    friend ExactFraction operator/(const ExactFraction &a, const ExactFraction &b);
    friend bool operator==(const ExactFraction &a, const ExactFraction &b)
    {
        return a.m_num == b.m_num && a.m_den == b.m_den;
    }
    // Negative, zero or positive as a is below, equal to or above b.
    friend int compare(const ExactFraction &a, const ExactFraction &b);

private:
    ExactFraction(__int128 num, __int128 den); // normalises
    __int128 m_num = 0;
    __int128 m_den = 1;
};

} // namespace ward
