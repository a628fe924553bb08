/*
 * Builds the SQL text and the LIKE pattern for a dictionary look-up from a TQueryOption. Table,
 * column and order names are checked against identifier patterns before being spliced into the
 * SQL, and the typed text reaches the query only as the pattern from LookupPattern, bound by the
 * caller. BuildLookupSQL gathers the columns from fieldNames plus the optional memo and colour
 * columns, and picks the input field by kind. It adds a code-field match when the typed text is
 * all digits, then appends the filter, the ordering and the back end's row limit. Every match term
 * uses the same parameter name, so the caller binds one value.
 */
#include "components/TQueryOption.h"

#include "database/Dialect.h"

#include <QRegularExpression>
#include <stdexcept>

namespace ward {

namespace {

// An identifier is a letter or underscore followed by letters, digits, "_", "$" or "#".
const QString kIdent = QStringLiteral("[A-Za-z_][A-Za-z0-9_$#]*");

bool isFieldName(const QString &s)
{
    // Either a bare name or "alias.name". Surrounding spaces are allowed because the text is
    // trimmed first: " t.BM " matches, "t.BM x" does not.
    static const QRegularExpression re(QStringLiteral("^%1(\\.%1)?$").arg(kIdent));
    return re.match(s.trimmed()).hasMatch();
}

bool isTableList(const QString &s)
{
    // Each comma-separated item is a name, optionally qualified, optionally followed by an alias
    // after white space, as in "ypzd a, kc b".
    static const QRegularExpression item(QStringLiteral("^%1(\\.%1)?(\\s+%1)?$").arg(kIdent));
    const QStringList parts = s.split(QLatin1Char(','));
    for (const QString &p : parts)
        if (!item.match(p.trimmed()).hasMatch())
            return false;
    return !parts.isEmpty();
}

bool isOrderList(const QString &s)
{
    // Each item is a column, optionally qualified, with an optional asc or desc in any case, as in
    // "SL desc, t.BM".
    static const QRegularExpression item(QStringLiteral("^%1(\\.%1)?(\\s+(asc|desc))?$").arg(kIdent),
                                         QRegularExpression::CaseInsensitiveOption);
    const QStringList parts = s.split(QLatin1Char(','));
    for (const QString &p : parts)
        if (!item.match(p.trimmed()).hasMatch())
            return false;
    return true;
}

// Returns the trimmed name, so no stray spaces reach the SQL; `what` names the role in the
// exception text.
QString checkedField(const QString &f, const char *what)
{
    if (!isFieldName(f))
        throw std::invalid_argument(std::string("look-up ") + what + " is not a column name: " + f.toStdString());
    return f.trimmed();
}

QString matchExpr(const QString &field, const QString &param)
{
    // Codes may be numbers: compared as text, lower-cased, with the typed
    // wildcards escaped.
    return QStringLiteral("LOWER(CAST(%1 AS VARCHAR(200))) LIKE :%2 ESCAPE '!'").arg(field, param);
}

} // namespace

// Rebuilds FieldList at four lines per tuple, with the shown flag written as "是" or "否", and sets
// FieldNumber to the tuple count.
void TQueryOption::setFields(const QList<std::tuple<QString, QString, int, bool>> &fields)
{
    FieldList.clear();
    for (const auto &[field, title, width, shown] : fields)
        FieldList << field << title << QString::number(width) << (shown ? QStringLiteral("是") : QStringLiteral("否"));
    FieldNumber = int(fields.size());
}

QStringList TQueryOption::fieldNames() const
{
    QStringList out;
    // Stops at whichever runs out first: FieldNumber 3 with only 8 lines yields two names.
    for (int i = 0; i < FieldNumber && 4 * i < FieldList.size(); ++i)
        out << FieldList.at(4 * i).trimmed();
    return out;
}

QString inputFieldFor(const TQueryOption &o, TSRMValue kind)
{
    switch (kind) {
    case svBM: return o.InputFieldBM;
    case svMC: return o.InputFieldMC;
    case svWBM: return o.InputFieldWBM;
    // Pinyin and svALL both fall through to the pinyin field.
    case svPYM:
    case svALL: break;
    }
    return o.InputFieldPYM;
}

QString MakeFuzzyPattern(const QString &text)
{
    QString out = QStringLiteral("%");
    // A surrogate pair is copied as one unit, so no "%" lands between its halves; "ab" gives
    // "%a%b%".
    for (int i = 0; i < text.size(); ++i) {
        out += text.at(i);
        // A character outside the basic plane is one pair of code units.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            out += text.at(++i);
        out += QLatin1Char('%');
    }
    return out;
}

// Compares UTF-16 code units, so only ASCII digits count.
bool IsAllDigits(const QString &text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Example: "50%_x" becomes "50!%!_x".
QString EscapeLike(const QString &text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('!'))
            out += QLatin1Char('!');
        out += c;
    }
    return out;
}

// Examples for "AB": pvXHPP gives "ab%" and pvQHPP gives "%ab%"; with pvWQPP, "a_b" gives
// "%a%!_%b%".
QString LookupPattern(TPPFXValue ppfx, const QString &text)
{
    const QString t = text.toLower();
    switch (ppfx) {
    case pvXHPP: return EscapeLike(t) + QLatin1Char('%');
    case pvQHPP: return QLatin1Char('%') + EscapeLike(t) + QLatin1Char('%');
    case pvWQPP: break;
    }
    // Each character (escaped where it is a wildcard) followed by "%".
    QString out = QStringLiteral("%");
    for (int i = 0; i < t.size(); ++i) {
        QString unit(t.at(i));
        if (t.at(i).isHighSurrogate() && i + 1 < t.size())
            unit += t.at(++i);
        out += EscapeLike(unit) + QLatin1Char('%');
    }
    return out;
}

QString BuildLookupSQL(const TQueryOption &o, TSRMValue inputKind, TPPFXValue ppfx, TDBTValue dbType,
                       const QString &orderField, const QString &typedText, const db::Dialect &dialect,
                       const QString &paramName)
{
    // 1. Columns
    QStringList columns;
    for (const QString &f : o.fieldNames())
        columns << checkedField(f, "field");
    if (columns.isEmpty())
        throw std::invalid_argument("look-up has no fields");
    if (o.DisplayMemo && !o.MemoFieldName.trimmed().isEmpty())
        columns << checkedField(o.MemoFieldName, "memo field");
    if (!o.ColorFieldName.trimmed().isEmpty())
        columns << checkedField(o.ColorFieldName, "colour field");
    if (!isTableList(o.TableName))
        throw std::invalid_argument("look-up table is not a table name: " + o.TableName.toStdString());

    // 2., 3. Input field and the digits rule
    const QString input = checkedField(inputFieldFor(o, inputKind), "input field");
    const QString code = o.InputFieldBM.trimmed();
    // Example: typed "123" with input MC and code BM matches MC or BM. An empty typed text also
    // counts as digits here, because IsAllDigits accepts it.
    const bool digits = IsAllDigits(typedText.trimmed().toLower()) && !code.isEmpty()
                        && code.compare(input, Qt::CaseInsensitive) != 0;
    // The code field is checked only when it will be spliced into the SQL.
    if (digits || inputKind == svALL)
        checkedField(code, "code field");

    // 4. Head
    QString sql = QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" from ")
                  + o.TableName.trimmed();

    // 5. Match
    if (inputKind == svALL) {
        // svALL ORs the code, pinyin and wubi columns against the same bound pattern.
        sql += QStringLiteral(" where (") + matchExpr(code, paramName) + QStringLiteral(" or ")
               + matchExpr(checkedField(o.InputFieldPYM, "pinyin field"), paramName) + QStringLiteral(" or ")
               + matchExpr(checkedField(o.InputFieldWBM, "wubi field"), paramName) + QStringLiteral(")");
    } else {
        sql += QStringLiteral(" where (") + matchExpr(input, paramName);
        if (digits)
            sql += QStringLiteral(" or ") + matchExpr(code, paramName);
        sql += QStringLiteral(")");
    }

    // 6. Filter
    if (!o.FilterStr.trimmed().isEmpty())
        sql += QStringLiteral(" and ( ") + o.FilterStr + QStringLiteral(" ) ");

    // 7. Order and row limit
    const QString order = orderField.trimmed();
    if (!order.isEmpty() && !isOrderList(order))
        throw std::invalid_argument("look-up order is not a column list: " + order.toStdString());
    // Only prefix matching (pvXHPP) adds the code and input fields as tie-breaking sort keys:
    // order "SL desc" with digits typed gives "order by SL desc,BM,MC".
    if (!order.isEmpty() && ppfx != pvXHPP) {
        sql += QStringLiteral(" order by ") + order;
    } else if (!order.isEmpty()) {
        sql += QStringLiteral(" order by ") + order;
        if (digits)
            sql += QLatin1Char(',') + code;
        sql += QLatin1Char(',') + input;
    } else if (ppfx == pvXHPP) {
        sql += QStringLiteral(" order by ");
        if (digits)
            sql += code + QLatin1Char(',');
        sql += input;
    }
    // The row limit goes through the dialect only for a known back end, and a RecordNumber of 0 or
    // less means no limit.
    if (dbType != dvOther && o.RecordNumber > 0)
        sql = dialect.limitRows(sql, o.RecordNumber);
    return sql;
}

} // namespace ward
