#pragma once
#include <QString>
#include <functional>
#include <optional>

namespace ward {

// The small expression language of print templates: a field expression is a
// concatenation ("||") of pieces, a piece an arithmetic expression over
// terms with "+", "-", "*" and "/" ("*" and "/" binding tighter), a term the
// name of a field (or, in summary rows, of a column) or a number.
//
// A concatenation is never taken for arithmetic: in "CH0000||-||XM0000" the
// "-" is text. A piece is computed only when it is arithmetic over terms that
// all name something or are numbers and at least one names something;
// otherwise it is written as it stands (literal pieces carry no quotes).

// Resolves a term to its text; nullopt when the term names nothing.
using TermLookup = std::function<std::optional<QString>(const QString &term)>;

enum class ExprRounding {
    DivisionOnly, // field expressions: each division rounds to 2 decimals
    Summary,      // summary rows: products and quotients after each step, every result at the end
};

// True when `expr` holds an operator of the language.
bool isOperatorExpr(const QString &expr);

// Evaluates an expression that holds an operator. Terms that name nothing in
// an arithmetic expression without "||" contribute nothing (a missing first
// term of a difference counts as 0, of a quotient as 1); numbers that are
// not numbers read as 0 (1 as divisors); division by 0 is skipped.
QString evalTemplateExpr(const QString &expr, const TermLookup &lookup, ExprRounding rounding);

// The number in a text, or `defaultValue` when the text is not one.
double StrToFloatDefault(const QString &text, double defaultValue);
// The shortest general decimal form: up to 15 significant digits, no
// trailing zeros, no thousands separator.
QString FormatGeneral(double value);
// Rounds to 2 decimals, a half going to the even neighbour.
double RoundHalfEven2(double value);

// The part of `text` before the first `sep`; `text` keeps what follows it.
// Without `sep` the whole text, and `text` becomes empty.
QString SplitFirst(QString &text, const QString &sep);
// The number of characters of `text` equal to `sep`, plus 1.
int CountSeparatedParts(const QString &text, QChar sep);

} // namespace ward
