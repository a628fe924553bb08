/*
 * Evaluates print-template expressions. With '||', each piece is a field's text, a computed
 * arithmetic piece or literal text, and the pieces are joined; without it, the whole expression is
 * arithmetic. Arithmetic has no parentheses: runs of * and / form products, which are added or
 * subtracted left to right. A term is looked up through the caller's TermLookup first, then read
 * as a number; a term that is neither is left out. Rounding is half-to-even to two decimals.
 */
#include "components/TplExpression.h"

#include <QList>
#include <cmath>

namespace ward {

namespace {

bool isArithmeticOp(QChar c)
{
    return c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*') || c == QLatin1Char('/');
}

// One arithmetic expression cut into terms and the operators between them.
struct Arithmetic {
    QStringList terms;
    QList<QChar> ops; // ops[i] stands between terms[i] and terms[i + 1]
};

// Every operator character splits and signs are not recognised: '-5' gives terms '' and '5' with
// op '-', and 'a+b*c' gives a, b, c with ops +, *.
Arithmetic cutArithmetic(const QString &expr)
{
    Arithmetic a;
    QString term;
    for (const QChar c : expr) {
        if (isArithmeticOp(c)) {
            a.terms.append(term);
            a.ops.append(c);
            term.clear();
        } else {
            term.append(c);
        }
    }
    a.terms.append(term);
    return a;
}

bool isNumberText(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

class Evaluator {
public:
    Evaluator(const TermLookup &lookup, ExprRounding rounding) : m_lookup(lookup), m_rounding(rounding) {}

    // nullopt: the term contributes nothing.
    std::optional<double> termValue(const QString &term, bool divisor) const
    {
        const QString name = term.trimmed();
        if (name.isEmpty())
            return std::nullopt;
        // A field whose text is not a number counts as 0, or as 1 when it is a divisor, so the
        // quotient stays unchanged.
        if (const std::optional<QString> text = m_lookup(name))
            return StrToFloatDefault(text->trimmed(), divisor ? 1.0 : 0.0);
        bool ok = false;
        const double v = name.toDouble(&ok);
        if (ok)
            return v;
        return std::nullopt;
    }

    // A product or quotient of terms[from..to].
    std::optional<double> product(const Arithmetic &a, int from, int to) const
    {
        // A missing first term acts as 1 through value_or, so with x unknown 'x*3' gives 3.
        std::optional<double> value = termValue(a.terms.at(from), false);
        for (int i = from + 1; i <= to; ++i) {
            const bool divide = a.ops.at(i - 1) == QLatin1Char('/');
            const std::optional<double> v = termValue(a.terms.at(i), divide);
            if (!v)
                continue;
            if (divide) {
                if (*v == 0)
                    continue; // division by 0 is skipped
                // Quotients are always rounded to two decimals; products are rounded only under
                // Summary.
                value = RoundHalfEven2(value.value_or(1.0) / *v);
            } else {
                value = value.value_or(1.0) * *v;
                if (m_rounding == ExprRounding::Summary)
                    value = RoundHalfEven2(*value);
            }
        }
        return value;
    }

    QString evaluate(const Arithmetic &a) const
    {
        // Sums and differences of products.
        std::optional<double> total;
        QChar pendingOp = QLatin1Char('+');
        bool first = true;
        int from = 0;
        // Operators * and / are skipped, so each + or -, and the end, closes a product of
        // terms[from..i]: 'a+b*c-d' gives parts a, b*c and d.
        for (int i = 0; i <= int(a.ops.size()); ++i) {
            const bool end = i == int(a.ops.size());
            if (!end && (a.ops.at(i) == QLatin1Char('*') || a.ops.at(i) == QLatin1Char('/')))
                continue;
            const std::optional<double> part = product(a, from, i);
            // The first part is kept even when empty, so '-5' (terms '' and '5') becomes 0 - 5 =
            // -5.
            if (first) {
                total = part;
                first = false;
            } else if (part) {
                total = pendingOp == QLatin1Char('-') ? total.value_or(0.0) - *part : total.value_or(0.0) + *part;
            }
            if (!end)
                pendingOp = a.ops.at(i);
            from = i + 1;
        }
        // When every term is unknown, 'x*y' gives 1 and 'x+y' gives 0.
        double result = total.value_or(identity(a));
        if (m_rounding == ExprRounding::Summary)
            result = RoundHalfEven2(result);
        return FormatGeneral(result);
    }

    // The value of an expression whose terms all name nothing: the empty sum
    // or the empty product, as the operator says.
    static double identity(const Arithmetic &a)
    {
        for (const QChar op : a.ops)
            if (op == QLatin1Char('+') || op == QLatin1Char('-'))
                return 0.0;
        return 1.0;
    }

    // A piece of a concatenation is computed only when it is truly arithmetic.
    bool isComputablePiece(const Arithmetic &a) const
    {
        if (a.ops.isEmpty())
            return false;
        bool named = false;
        for (int i = 0; i < a.terms.size(); ++i) {
            const QString name = a.terms.at(i).trimmed();
            if (name.isEmpty()) {
                // Only a leading sign may stand without a term before it.
                if (i == 0 && a.ops.first() == QLatin1Char('-'))
                    continue;
                return false;
            }
            if (m_lookup(name))
                named = true;
            else if (!isNumberText(name))
                return false;
        }
        // At least one term must be a field, so plain literal arithmetic such as '3-4' stays as
        // the text '3-4'.
        return named;
    }

    QString concatenate(const QString &expr) const
    {
        QString out;
        QString rest = expr;
        while (true) {
            // Tested before SplitFirst shortens rest, so the piece after the last '||' is still
            // handled; a trailing '||' adds one empty piece.
            const bool last = !rest.contains(QStringLiteral("||"));
            const QString piece = SplitFirst(rest, QStringLiteral("||"));
            // The piece is looked up untrimmed; a field's text is trimmed, while literal pieces
            // keep their spaces.
            if (const std::optional<QString> text = m_lookup(piece)) {
                out += text->trimmed();
            } else {
                const Arithmetic a = cutArithmetic(piece);
                out += isComputablePiece(a) ? evaluate(a) : piece;
            }
            if (last)
                break;
        }
        return out;
    }

private:
    const TermLookup &m_lookup;
    ExprRounding m_rounding;
};

} // namespace

bool isOperatorExpr(const QString &expr)
{
    // Any '-' counts, so a plain negative number such as '-5' is treated as an operator expression
    // too.
    if (expr.contains(QStringLiteral("||")))
        return true;
    for (const QChar c : expr)
        if (isArithmeticOp(c))
            return true;
    return false;
}

QString evalTemplateExpr(const QString &expr, const TermLookup &lookup, ExprRounding rounding)
{
    const Evaluator e(lookup, rounding);
    if (expr.contains(QStringLiteral("||")))
        return e.concatenate(expr);
    return e.evaluate(cutArithmetic(expr));
}

double StrToFloatDefault(const QString &text, double defaultValue)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : defaultValue;
}

QString FormatGeneral(double value)
{
    if (value == 0 || std::abs(value) < 1e-300)
        return QStringLiteral("0");
    QString s = QString::number(value, 'g', 15);
    // For example, 1e-05 from 'g' becomes 0.000010000000000 with 'f', then 0.00001 once the
    // trailing zeros are cut.
    if (s.contains(QLatin1Char('e'))) {
        // No exponent: the plain decimal form, trailing zeros cut.
        s = QString::number(value, 'f', 15);
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
    }
    return s;
}

double RoundHalfEven2(double value)
{
    const double scaled = value * 100.0;
    const double low = std::floor(scaled);
    const double diff = scaled - low;
    double r;
    // The tolerance treats 234.49999… from 2.345 * 100 as an exact half, which goes to the even
    // neighbour: 2.345 gives 2.34, 2.355 gives 2.36, -2.345 gives -2.34.
    if (std::abs(diff - 0.5) < 1e-7)
        r = std::fmod(low, 2.0) == 0 ? low : low + 1;
    else
        r = std::round(scaled);
    return r / 100.0;
}

QString SplitFirst(QString &text, const QString &sep)
{
    // 'a||b||c' returns 'a' and leaves 'b||c' in text; with no separator the whole text is
    // returned and text is left empty.
    const int at = text.indexOf(sep);
    if (at < 0) {
        const QString all = text;
        text.clear();
        return all;
    }
    const QString head = text.left(at);
    text = text.mid(at + sep.size());
    return head;
}

// Empty text counts as one part.
int CountSeparatedParts(const QString &text, QChar sep) { return int(text.count(sep)) + 1; }

} // namespace ward
