/*
 * Rebuilds the ORDER BY of a grid's SQL from the grid's column sort markers, then runs the query
 * again. A small lexer splits the text into tokens and tags each with its parenthesis depth.
 * Statement keeps only the significant tokens, and sortedSql uses the top-level ones to find the
 * statement's own ORDER BY, its trailing row-limit clause and its select list, whose aliases map
 * grid field names to sort keys. SortQueryByGrid passes the new text to a GridQuery's
 * reopenWithSql. BoundSelect implements that by keeping its text and bind values, closing,
 * swapping the text and opening again with the same values.
 */
#include "components/GridSort.h"

#include "database/Query.h"

#include <optional>

namespace ward {

namespace {

// A small SQL lexer: enough to tell literals, quoted names, comments and
// parentheses apart from the words of the statement itself.
enum class Tok { Space, Comment, Word, Quoted, String, Open, Close, Comma, Semicolon, Other };

// Offsets point into the lexed string, so a token's text is always read back from the original SQL
// and never stored.
struct Token {
    Tok kind;
    int start;
    int end; // one past the last character
    int depth; // parenthesis depth the token stands at
};

// Any non-ASCII character counts as part of a word, so names written in other scripts lex as one
// Word; '$' and '#' do too.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#')
        || c.unicode() > 127;
}

// Every character lands in exactly one token, so the tokens tile the string with no gaps and their
// offsets can rebuild any span of it.
QList<Token> lex(const QString &s)
{
    QList<Token> out;
    const int n = int(s.size());
    int depth = 0;
    int i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        const int start = i;
        Tok kind;
        if (c.isSpace()) {
            while (i < n && s.at(i).isSpace())
                ++i;
            kind = Tok::Space;
        } else if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            // A line comment stops before the newline, which then starts a Space token.
            while (i < n && s.at(i) != QLatin1Char('\n'))
                ++i;
            kind = Tok::Comment;
        } else if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            const int close = int(s.indexOf(QLatin1String("*/"), i + 2));
            // An unclosed block comment takes in the rest of the text.
            i = close < 0 ? n : close + 2;
            kind = Tok::Comment;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside stands for the quote itself.
            ++i;
            // A quote with no closing partner runs to the end of the text. For example, 'it''s' is
            // one String token seven characters long.
            while (i < n) {
                if (s.at(i) == c) {
                    if (i + 1 < n && s.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            // Single quotes make a String literal; double quotes make a Quoted name, which later
            // code treats like a word.
            kind = c == QLatin1Char('\'') ? Tok::String : Tok::Quoted;
        } else if (isWordChar(c)) {
            while (i < n && isWordChar(s.at(i)))
                ++i;
            kind = Tok::Word;
        } else {
            ++i;
            kind = c == QLatin1Char('(')   ? Tok::Open
                 : c == QLatin1Char(')')   ? Tok::Close
                 : c == QLatin1Char(',')   ? Tok::Comma
                 : c == QLatin1Char(';')   ? Tok::Semicolon
                                           : Tok::Other;
        }
        // The depth is lowered before a Close is appended and raised after an Open, so a pair
        // shares one depth and what lies between is one deeper: in "f(x)", the tokens f, ( and )
        // are at 0 and x is at 1.
        if (kind == Tok::Close && depth > 0)
            --depth;
        out.append({kind, start, i, depth});
        if (kind == Tok::Open)
            ++depth;
    }
    return out;
}

class Statement {
public:
    explicit Statement(const QString &sql) : m_sql(sql)
    {
        // Spaces and comments are dropped, so token indices step over significant tokens only,
        // while their offsets still index the full text.
        for (const Token &t : lex(sql)) {
            if (t.kind != Tok::Space && t.kind != Tok::Comment)
                m_toks.append(t);
        }
    }

    const QString &sql() const { return m_sql; }
    const QList<Token> &tokens() const { return m_toks; }
    int size() const { return int(m_toks.size()); }
    QStringView text(int i) const { return QStringView(m_sql).mid(m_toks[i].start, m_toks[i].end - m_toks[i].start); }
    // The span includes any whitespace and comments between the two tokens, as written.
    QStringView text(int from, int to) const // tokens from..to inclusive
    {
        return QStringView(m_sql).mid(m_toks[from].start, m_toks[to].end - m_toks[from].start);
    }
    // Out-of-range indices give false, so callers can probe i + 1 or i - 1 without bounds checks.
    bool isWord(int i, const char *word) const
    {
        return i >= 0 && i < size() && m_toks[i].kind == Tok::Word
            && text(i).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool topLevel(int i) const { return m_toks[i].depth == 0; }
    // The first top-level `word` at or after `from`; -1 when none.
    int findTop(const char *word, int from = 0) const
    {
        for (int i = std::max(from, 0); i < size(); ++i) {
            if (topLevel(i) && isWord(i, word))
                return i;
        }
        return -1;
    }

private:
    QString m_sql;
    QList<Token> m_toks;
};

// Example: "a""b" becomes a"b; text that is not wrapped in double quotes comes back unchanged.
QString unquote(QStringView name)
{
    if (name.size() >= 2 && name.front() == QLatin1Char('"') && name.back() == QLatin1Char('"'))
        return name.mid(1, name.size() - 2).toString().replace(QLatin1String("\"\""), QLatin1String("\""));
    return name.toString();
}

// One item of the select list: the name it gives its column and the text
// an ORDER BY uses for it.
struct SelectItem {
    // Unquoted, so that it can be compared with a grid field name.
    QString outputName;
    // Text exactly as ORDER BY must repeat it, quotes and qualifier included.
    QString key;
};

bool isNameToken(const Token &t) { return t.kind == Tok::Word || t.kind == Tok::Quoted; }

// Items [from, to] of one select-list entry.
std::optional<SelectItem> selectItem(const Statement &st, int from, int to)
{
    // An empty entry, as in "select a,,b", yields no item.
    if (from > to)
        return std::nullopt;
    const auto &tk = st.tokens();
    // A plain (possibly qualified) column name: name(.name)*
    bool plainName = true;
    // Even offsets must be names and odd offsets must be ".", so "t.col" passes and "a + b" does
    // not.
    for (int i = from; i <= to; ++i) {
        const bool wantName = (i - from) % 2 == 0;
        if (wantName ? !isNameToken(tk[i]) : st.text(i) != QLatin1String(".")) {
            plainName = false;
            break;
        }
    }
    // An even span ends on a name rather than a dot. Example: "t.col" gives outputName col and key
    // t.col.
    if (plainName && (to - from) % 2 == 0)
        return SelectItem{unquote(st.text(to)), st.text(from, to).toString()};
    // An expression followed by an alias, with or without AS: the alias
    // follows a token that ends an expression, never an operator.
    if (to <= from || !isNameToken(tk[to]))
        return std::nullopt;
    // These words can end an expression (as in CASE ... END) but are never taken for an alias.
    static const QStringList notAliases = {QStringLiteral("END"), QStringLiteral("NULL"), QStringLiteral("TRUE"),
                                           QStringLiteral("FALSE")};
    static const QStringList operatorWords = {
        QStringLiteral("AND"),  QStringLiteral("OR"),   QStringLiteral("NOT"),  QStringLiteral("CASE"),
        QStringLiteral("WHEN"), QStringLiteral("THEN"), QStringLiteral("ELSE"), QStringLiteral("IS"),
        QStringLiteral("IN"),   QStringLiteral("LIKE"), QStringLiteral("BETWEEN")};
    if (tk[to].kind == Tok::Word && notAliases.contains(st.text(to).toString(), Qt::CaseInsensitive))
        return std::nullopt;
    const Token &prev = tk[to - 1];
    // Examples: "price total" gives alias total; "count(*) n" qualifies through the Close; in "a +
    // b" the token before b is "+", so there is no item.
    const bool endsExpression = prev.kind == Tok::Quoted || prev.kind == Tok::String || prev.kind == Tok::Close
        || (prev.kind == Tok::Word && !operatorWords.contains(st.text(to - 1).toString(), Qt::CaseInsensitive));
    if (!endsExpression)
        return std::nullopt;
    return SelectItem{unquote(st.text(to)), st.text(to).toString()};
}

// The items of the statement's own select list (the first top-level
// SELECT up to its FROM), split at top-level commas only.
QList<SelectItem> selectList(const Statement &st)
{
    QList<SelectItem> items;
    // Only a top-level SELECT counts, so a SELECT inside a parenthesised CTE or sub-query is
    // skipped.
    const int select = st.findTop("SELECT");
    if (select < 0)
        return items;
    int end = st.findTop("FROM", select + 1);
    if (end < 0)
        end = st.size();
    int from = select + 1;
    if (st.isWord(from, "DISTINCT") || st.isWord(from, "ALL")) {
        ++from;
        // DISTINCT ON (...)
        if (st.isWord(from, "ON") && from + 1 < end && st.tokens()[from + 1].kind == Tok::Open) {
            int i = from + 2;
            // The first top-level Close after the ON list's Open is the one that closes it.
            while (i < end && !(st.tokens()[i].kind == Tok::Close && st.topLevel(i)))
                ++i;
            from = i + 1;
        }
    }
    int itemStart = from;
    // Running i up to end itself flushes the last item, which no comma ends.
    for (int i = from; i <= end; ++i) {
        if (i == end || (st.tokens()[i].kind == Tok::Comma && st.topLevel(i))) {
            if (auto item = selectItem(st, itemStart, i - 1))
                items.append(*item);
            itemStart = i + 1;
        }
    }
    return items;
}

QString sortKey(const QList<SelectItem> &items, const QString &field)
{
    // Searching from the back lets a later item with the same output name win.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        if (it->outputName.compare(field, Qt::CaseInsensitive) == 0)
            return it->key;
    }
    // No match, as with "select *": the field name itself becomes the key.
    return field;
}

} // namespace

QString sortedSql(const QString &sql, const QList<GridSortColumn> &columns)
{
    const Statement st(sql);
    const int n = st.size();

    // The last significant token of the statement, before a closing ';'.
    int last = n - 1;
    while (last >= 0 && st.tokens()[last].kind == Tok::Semicolon)
        --last;
    if (last < 0)
        return sql;

    // The statement's own ORDER BY: top level, so never one of a
    // sub-query, a window or an aggregate.
    int order = -1;
    // Every match overwrites the previous one, so the last top-level ORDER BY wins. Stopping
    // before last guarantees that a BY can follow.
    for (int i = 0; i < last; ++i) {
        if (st.topLevel(i) && st.isWord(i, "ORDER") && st.isWord(i + 1, "BY"))
            order = i;
    }
    // Row-limit and locking clauses stay after the ORDER BY.
    const int from = st.findTop("FROM");
    int tail = -1;
    // The search starts at ORDER or FROM, whichever comes later, so top-level words before them
    // are never taken as the tail.
    for (int i = std::max({order, from, 0}); i <= last && tail < 0; ++i) {
        if (st.topLevel(i)
            && (st.isWord(i, "LIMIT") || st.isWord(i, "OFFSET") || st.isWord(i, "FETCH") || st.isWord(i, "FOR")))
            tail = i;
    }

    // Example: in "select a from t order by a limit 5", the cut is at order. head becomes "select
    // a from t", and rest becomes " limit 5".
    const int cut = order >= 0 ? order : (tail >= 0 ? tail : last + 1);
    const QString head = cut > 0 ? sql.left(st.tokens()[cut - 1].end) : QString();
    // head ends at the previous token's end and drops the whitespace, hence the added space. With
    // no tail, rest keeps whatever follows the last token, such as ';' or a trailing comment.
    const QString rest = tail >= 0 ? QLatin1Char(' ') + sql.mid(st.tokens()[tail].start)
                                   : sql.mid(st.tokens()[last].end);

    const QList<SelectItem> items = selectList(st);
    QStringList keys;
    for (const GridSortColumn &c : columns) {
        if (c.marker == SortMarker::None)
            continue;
        const QString key = sortKey(items, c.fieldName);
        // Up sorts descending; Down relies on SQL's default ascending order.
        keys.append(c.marker == SortMarker::Up ? key + QStringLiteral(" DESC") : key);
    }
    // With no marked column the clause is empty, so an existing ORDER BY is simply dropped.
    const QString clause = keys.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
    return head + clause + rest;
}

void SortQueryByGrid(const QList<GridSortColumn> &columns, GridQuery &query)
{
    if (!query.isOpen() || query.recordCount() == 0)
        return;
    query.reopenWithSql(sortedSql(query.sqlText(), columns));
}

BoundSelect::BoundSelect(db::Connection &connection, Loader load) : m_conn(connection), m_load(std::move(load)) {}

void BoundSelect::setQuery(const QString &sql, const QVariantMap &binds)
{
    close();
    m_sql = sql;
    m_binds = binds;
}

void BoundSelect::open()
{
    // Closing first means that a throw from exec or the loader leaves the select closed with zero
    // records.
    close();
    db::Query q(m_conn, m_sql);
    for (auto it = m_binds.cbegin(); it != m_binds.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    // Without a loader, the count stays 0, so SortQueryByGrid will not re-sort this select.
    m_records = m_load ? m_load(q) : 0;
    m_open = true;
}

void BoundSelect::close()
{
    m_open = false;
    m_records = 0;
}

void BoundSelect::reopenWithSql(const QString &sql)
{
    // The bind values are untouched, so the new text must use the same parameter names.
    close();
    m_sql = sql;
    open();
}

} // namespace ward
