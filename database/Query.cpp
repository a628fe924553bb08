#include "database/Query.h"
#include "database/ReportStatement.h"
#include "database/StatementCache.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlResult>
#include <QStringDecoder>

#include <sqlite3.h>

#include <cstring>
#include <optional>

namespace db {

QVariant bindable(const QVariant &v)
{
    if (!v.isValid())
        return QVariant(QMetaType::fromType<QString>());
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    return v;
}

QString ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }
QString hms(const QTime &t) { return t.toString(QStringLiteral("HH:mm:ss")); }

QVariant textOrNull(const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); }

QVariant wholeNumberOrNull(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

// A query's statement is lent by the connection (StatementCache) and rides
// first in the query's list of values, under a null name that no value
// ever has: whatever ends the query (its end, a new text, a copy's end)
// ends the lease with the list, and the statement goes back reset. The
// values themselves follow it.
namespace {

using LeasedValues = QList<std::pair<QString, QVariant>>;

PreparedStatement *statementIn(const LeasedValues &binds)
{
    if (binds.isEmpty() || !binds.first().first.isNull())
        return nullptr;
    const QVariant &v = binds.first().second;
    if (v.metaType() != QMetaType::fromType<StatementLeasePtr>())
        return nullptr;
    return &(*static_cast<const StatementLeasePtr *>(v.constData()))->statement();
}

bool hasValues(const LeasedValues &binds)
{
    return binds.size() > (statementIn(binds) ? 1 : 0);
}

// The driver's statement behind a SQLite query that returns rows.
sqlite3_stmt *sqliteRows(const QSqlQuery &q)
{
    const QSqlResult *r = q.result();
    if (!r || !q.isSelect())
        return nullptr;
    const QVariant h = r->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(h.constData());
}

// The text column `i` holds on the current row of `st.rows`.
const QString &sqliteText(const PreparedStatement &st, int i)
{
    sqlite3_stmt *s = st.rows;
    const char *text = reinterpret_cast<const char *>(sqlite3_column_text(s, i));
    const size_t bytes = size_t(sqlite3_column_bytes(s, i));
    PreparedStatement::ColumnTexts &column = st.lastTexts[size_t(i)];
    constexpr int kKept = PreparedStatement::ColumnTexts::kKept;
    // The one handed out last first: a run of equal texts finds it at once.
    for (int k = 0, at = column.last; k < kKept; ++k, at = (at + 1) % kKept) {
        const PreparedStatement::KeptText &kept = column.kept[at];
        if (!kept.text.isNull() && kept.utf8.size() == bytes && std::memcmp(kept.utf8.data(), text, bytes) == 0) {
            column.last = at;
            return kept.text;
        }
    }
    // Made anew in place of the one after the last: the oldest.
    column.last = (column.last + 1) % kKept;
    PreparedStatement::KeptText &made = column.kept[column.last];
    made.utf8.assign(text, bytes);
    made.text = QString::fromUtf8(text, qsizetype(bytes));
    return made.text;
}

// Appends UTF-8 to `out`, growing it by what the text decodes to rather
// than by the most it could (three times a Chinese text's length), so that
// a caller's reserved room is not outgrown by the estimate. A short text of
// one to three byte characters (Chinese among Latin: the ward's texts) is
// decoded here on the stack; anything else (four byte characters,
// non-characters, bytes that are not UTF-8, a leading byte order mark) as
// Qt decodes it.
void appendUtf8(QString &out, const char *text, qsizetype bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(text);
    qsizetype ascii = 0;
    for (quint64 word; ascii + 8 <= bytes; ascii += 8) {
        std::memcpy(&word, text + ascii, 8);
        if (word & 0x8080808080808080ULL)
            break;
    }
    while (ascii < bytes && b[ascii] < 0x80)
        ++ascii;
    if (ascii == bytes) {
        out.append(QLatin1StringView(text, bytes));
        return;
    }
    constexpr qsizetype kOnStack = 256;
    if (bytes <= kOnStack) {
        char16_t decoded[kOnStack];
        qsizetype n = 0;
        for (; n < ascii; ++n)
            decoded[n] = b[n];
        qsizetype i = ascii;
        const auto follows = [b](qsizetype at) { return (b[at] & 0xC0) == 0x80; };
        while (i < bytes) {
            const unsigned c = b[i];
            if (c < 0x80) {
                decoded[n++] = char16_t(c);
                i += 1;
            } else if (c >= 0xC2 && c < 0xE0 && i + 1 < bytes && follows(i + 1)) {
                decoded[n++] = char16_t(((c & 0x1F) << 6) | (b[i + 1] & 0x3F));
                i += 2;
            } else if (c >= 0xE0 && c < 0xF0 && i + 2 < bytes && follows(i + 1) && follows(i + 2)) {
                const unsigned cp = ((c & 0x0F) << 12) | ((b[i + 1] & 0x3F) << 6) | (b[i + 2] & 0x3F);
                if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0xFDD0 && cp <= 0xFDEF) || cp >= 0xFFFE
                    || (cp == 0xFEFF && i == 0))
                    break;
                decoded[n++] = char16_t(cp);
                i += 3;
            } else {
                break;
            }
        }
        if (i == bytes) {
            out.append(reinterpret_cast<const QChar *>(decoded), n);
            return;
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const qsizetype room = utf8.requiredSpace(bytes);
    const qsizetype at = out.size();
    out.resize(at + room);
    QChar *end = utf8.appendToBuffer(out.data() + at, QByteArrayView(text, bytes));
    out.truncate(end - out.constData());
}

// One value of the current row as the Qt driver makes it: whole numbers as
// qint64, reals as double, NULL as a null text. Texts are taken as SQLite
// stores them (UTF-8) rather than converted to UTF-16 by SQLite first, and
// a text the column held on a row shortly before is not made again.
QVariant sqliteValue(const PreparedStatement &st, int i)
{
    sqlite3_stmt *s = st.rows;
    if (i < 0 || i >= st.rowColumns)
        return QVariant();
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, i));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i)));
    default:
        return QVariant(sqliteText(st, i));
    }
}

} // namespace

Query::Query(Connection &c) : m_c(c) {}

Query::Query(Connection &c, const QString &sql) : Query(c)
{
    prepare(sql);
}

void Query::prepare(const QString &sql)
{
    m_sql = sql;
    m_binds.clear();
    m_st = nullptr;
}

Query &Query::bind(const QString &name, const QVariant &value)
{
    QString n = name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
    if (value.typeId() == QMetaType::QString && value.toString().contains(QChar(0)))
        throw DbError::nulCharacter(n);
    for (auto &b : m_binds) {
        if (b.first == n) {
            b.second = bindable(value);
            return *this;
        }
    }
    m_binds.append({n, bindable(value)});
    return *this;
}

Query &Query::bindAll(std::initializer_list<std::pair<QString, QVariant>> values)
{
    for (const auto &v : values)
        bind(v.first, v.second);
    return *this;
}

Query &Query::exec()
{
    if (isCommitText(m_sql)) {
        m_c.commit();
        return *this;
    }
    if (isRollbackText(m_sql)) {
        m_c.rollback();
        return *this;
    }
    // Report SQL (the read-only connection) is one statement, always
    // prepared: a text that smuggles in a second statement is refused.
    const bool report = m_c.settings().readOnly;
    const bool bound = report || hasValues(m_binds);
    PreparedStatement *lent = statementIn(m_binds);
    if (lent && (lent->sql != m_sql || (bound && !lent->prepareWanted))) {
        m_binds.removeFirst();
        lent = nullptr;
        m_st = nullptr;
    }
    if (!lent) {
        m_binds.prepend({QString(), QVariant::fromValue(StatementCache::of(m_c).acquire(m_sql, bound))});
        lent = statementIn(m_binds);
        m_st = lent;
    }
    PreparedStatement &st = *lent;
    st.rows = nullptr;
    st.rowColumns = 0;
    st.cursor = PreparedStatement::Cursor::BeforeFirst;
    if (const QueryObserver &observer = queryObserver())
        observer(m_sql, m_binds.mid(1), st.write);
    if (report && !st.single)
        throw DbError(QStringLiteral("ORA-00933: SQL 命令未正确结束（报表 SQL 只能是一条语句）"));
    // ... and a query: no SET, DO, CALL or write reaches the server from it.
    if (report && st.write)
        throw DbError(QStringLiteral("ORA-01031: 权限不足（报表 SQL 只能查询）"));
    std::optional<ReportStatement> reportRun;
    if (report && m_c.dialect().isPostgres())
        reportRun.emplace(m_c);
    for (Connection::LockWaitRetry retry(m_c);;) {
        Connection::Atomic atomic(m_c, st.write);
        st.query.finish();
        bool ok;
        if (!st.prepareWanted) {
            m_c.traced(st.text);
            ok = st.query.exec(st.text);
        } else {
            if (!st.prepared && m_c.dialect().isPostgres())
                m_c.traced(QStringLiteral("PREPARE ") + st.text);
            ok = st.prepared || (st.prepared = st.query.prepare(st.text));
            if (ok) {
                // Every placeholder is bound on every run, so that a kept
                // statement never runs with a value left from its last run.
                for (const QString &p : std::as_const(st.placeholders)) {
                    const QVariant *v = nullptr;
                    for (const auto &b : std::as_const(m_binds)) {
                        if (b.first == p) {
                            v = &b.second;
                            break;
                        }
                    }
                    if (!v) {
                        for (const auto &b : std::as_const(m_binds)) {
                            if (!b.first.isNull() && b.first.compare(p, Qt::CaseInsensitive) == 0) {
                                v = &b.second;
                                break;
                            }
                        }
                    }
                    st.query.bindValue(p, v ? *v : bindable(QVariant()));
                }
                m_c.traced(st.text);
                ok = st.query.exec();
            }
        }
        if (!ok) {
            const DbError error = DbError::fromSql(st.query.lastError(), m_c.backend(), m_sql, m_binds.mid(1));
            // Waited one step for another workstation's lock: undone, run again.
            if (retry.again(error, atomic))
                continue;
            throw error;
        }
        // The result's columns, read before the first row (names and types, no
        // values). A kept SQLite statement is prepared again by SQLite itself
        // when the schema changes, so its columns are looked at on every run; a
        // prepared PostgreSQL statement keeps its columns or fails.
        if (st.query.isSelect() && (st.columns.isEmpty() || m_c.dialect().isSQLite())) {
            const QSqlRecord columns = st.query.record();
            if (columns != st.columns) {
                st.columns = columns;
                st.positions.clear();
            }
        }
        if (m_c.dialect().isSQLite()) {
            st.rows = sqliteRows(st.query);
            st.rowColumns = st.rows ? sqlite3_column_count(st.rows) : 0;
            if (st.lastTexts.size() != size_t(st.rowColumns))
                st.lastTexts.assign(size_t(st.rowColumns), {});
        }
        atomic.done();
        if (st.schemaChange)
            StatementCache::of(m_c).clear();
        return *this;
    }
}

bool Query::next()
{
    using Cursor = PreparedStatement::Cursor;
    PreparedStatement *st = m_st;
    if (!st)
        return false;
    if (!st->rows)
        return st->query.next();
    switch (st->cursor) {
    case Cursor::BeforeFirst:
        // The driver has read the first row while running the statement.
        st->cursor = st->query.next() ? Cursor::OnDriverRow : Cursor::AfterLast;
        return st->cursor == Cursor::OnDriverRow;
    case Cursor::OnDriverRow:
    case Cursor::OnOwnRow:
        if (sqlite3_step(st->rows) == SQLITE_ROW) {
            st->cursor = Cursor::OnOwnRow;
            return true;
        }
        // The end, or an error that ends the rows, as the driver treats both.
        sqlite3_reset(st->rows);
        st->cursor = Cursor::AfterLast;
        return false;
    case Cursor::AfterLast:
        break;
    }
    return false;
}

bool Query::first()
{
    PreparedStatement *st = m_st;
    if (st && st->rows)
        return st->cursor == PreparedStatement::Cursor::BeforeFirst && next();
    return st && st->query.first();
}

bool Query::isActive() const
{
    const PreparedStatement *st = m_st;
    return st && st->query.isActive();
}

bool Query::isSelect() const
{
    const PreparedStatement *st = m_st;
    return st && st->query.isSelect();
}

int Query::rowsAffected() const
{
    const PreparedStatement *st = m_st;
    return st ? st->query.numRowsAffected() : -1;
}

QSqlRecord Query::record() const
{
    const PreparedStatement *st = m_st;
    return st ? st->query.record() : QSqlRecord();
}

namespace {
QVariant valueAt(const PreparedStatement &st, int column)
{
    using Cursor = PreparedStatement::Cursor;
    if (st.rows && st.cursor == Cursor::OnOwnRow)
        return sqliteValue(st, column);
    if (st.rows && st.cursor == Cursor::AfterLast)
        return QVariant();
    return st.query.value(column);
}
} // namespace

QVariant Query::value(int column) const
{
    const PreparedStatement *st = m_st;
    return st ? valueAt(*st, column) : QVariant();
}

QVariant Query::value(const QString &column) const
{
    PreparedStatement *st = m_st;
    const int i = st ? st->position(column) : -1;
    if (i < 0)
        throw DbError(QStringLiteral("ORA-00904: 标识符无效 (%1)").arg(column));
    return valueAt(*st, i);
}

QString Query::text(const QString &column) const { return value(column).toString(); }
double Query::number(const QString &column) const { return value(column).toDouble(); }
qint64 Query::integer(const QString &column) const { return value(column).toLongLong(); }

namespace {
// The SQLite statement when `column` of its current row can be read from it
// directly; null where the reader goes through value() (PostgreSQL, no row,
// a column out of range). The driver's first row is still the statement's
// current row, but its values were made by the driver: they are read there,
// so that every row reads one way whatever the driver does with its first.
sqlite3_stmt *ownRow(const PreparedStatement *st, int column)
{
    if (!st || !st->rows || st->cursor != PreparedStatement::Cursor::OnOwnRow)
        return nullptr;
    if (unsigned(column) >= unsigned(st->rowColumns))
        return nullptr;
    return st->rows;
}
} // namespace

bool Query::isNull(int column) const
{
    if (sqlite3_stmt *s = ownRow(m_st, column))
        return sqlite3_column_type(s, column) == SQLITE_NULL;
    return value(column).isNull();
}

QString Query::text(int column) const
{
    if (sqlite3_stmt *s = ownRow(m_st, column)) {
        const int type = sqlite3_column_type(s, column);
        if (type == SQLITE_TEXT)
            return sqliteText(*m_st, column);
        if (type == SQLITE_NULL)
            return QString();
    }
    // NULL of any type is no text (toString() of a NULL number is "0" on PostgreSQL).
    const QVariant v = value(column);
    return v.isNull() ? QString() : v.toString();
}

double Query::number(int column) const
{
    if (sqlite3_stmt *s = ownRow(m_st, column)) {
        switch (sqlite3_column_type(s, column)) {
        case SQLITE_INTEGER:
            return double(sqlite3_column_int64(s, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(s, column);
        case SQLITE_NULL:
            return 0;
        default:
            break;
        }
    }
    return value(column).toDouble();
}

qint64 Query::integer(int column) const
{
    if (sqlite3_stmt *s = ownRow(m_st, column)) {
        switch (sqlite3_column_type(s, column)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(s, column);
        case SQLITE_NULL:
            return 0;
        default:
            break;
        }
    }
    return value(column).toLongLong();
}

bool Query::appendText(int column, QString &out) const
{
    if (sqlite3_stmt *s = ownRow(m_st, column)) {
        switch (sqlite3_column_type(s, column)) {
        case SQLITE_NULL:
            return false;
        case SQLITE_TEXT: {
            const char *text = reinterpret_cast<const char *>(sqlite3_column_text(s, column));
            const qsizetype bytes = sqlite3_column_bytes(s, column);
            if (out.isNull())
                out = QLatin1String(""); // an empty text is not NULL, as value() gives it
            appendUtf8(out, text, bytes);
            return true;
        }
        default:
            break;
        }
    }
    const QVariant v = value(column);
    if (v.isNull())
        return false;
    out += v.toString();
    return true;
}

void Query::finish()
{
    if (PreparedStatement *st = m_st) {
        st->rows = nullptr;
        st->query.finish();
    }
}

QVariant selectValue(Connection &c, const QString &sql, std::initializer_list<std::pair<QString, QVariant>> binds)
{
    Query q(c, sql);
    q.bindAll(binds);
    q.exec();
    if (!q.next())
        return QVariant();
    return q.value(0);
}

int execSql(Connection &c, const QString &sql, std::initializer_list<std::pair<QString, QVariant>> binds)
{
    Query q(c, sql);
    q.bindAll(binds);
    q.exec();
    return q.rowsAffected();
}

QList<qint64> parseIdList(const QString &text)
{
    QList<qint64> ids;
    for (QString item : text.split(QLatin1Char(','))) {
        item = item.trimmed();
        if (item.size() >= 2 && item.startsWith(QLatin1Char('\'')) && item.endsWith(QLatin1Char('\'')))
            item = item.mid(1, item.size() - 2).trimmed();
        bool ok = false;
        const qint64 id = item.toLongLong(&ok);
        if (ok && !item.isEmpty() && item.at(0).isDigit())
            ids << id;
    }
    return ids;
}

QString idListPlaceholders(const QString &prefix, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QLatin1Char(':') + prefix + QString::number(i);
    return names.join(QStringLiteral(", "));
}

void bindIdList(Query &q, const QString &prefix, const QList<qint64> &ids)
{
    for (qsizetype i = 0; i < ids.size(); ++i)
        q.bind(prefix + QString::number(i), ids.at(i));
}

} // namespace db
