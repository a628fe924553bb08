#include "database/StatementCache.h"
#include "database/Connection.h"

#include <QMutex>
#include <QRegularExpression>

#include <algorithm>

namespace db {

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

QString firstWordOf(const QString &sql)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(?:--[^\\n]*\\n\\s*|/\\*.*?\\*/\\s*)*\\(?\\s*([A-Za-z]+)"),
                                       QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(sql);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

} // namespace

QStringList placeholdersOf(const QString &sql)
{
    QStringList out;
    const qsizetype n = sql.size();
    QChar closing;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = sql.at(i);
        if (!closing.isNull()) {
            if (ch == closing)
                closing = QChar();
            continue;
        }
        if (ch == u'\'' || ch == u'"' || ch == u'`') {
            closing = ch;
            continue;
        }
        if (ch == u':' && (i == 0 || sql.at(i - 1) != u':') && i + 1 < n && isNameChar(sql.at(i + 1))) {
            qsizetype end = i + 2;
            while (end < n && isNameChar(sql.at(end)))
                ++end;
            const QString name = sql.mid(i, end - i);
            if (!out.contains(name))
                out << name;
            i = end - 1;
        }
    }
    return out;
}

bool isKeepableStatement(const QString &sql)
{
    const QString w = firstWordOf(sql);
    return w == QLatin1String("SELECT") || w == QLatin1String("WITH") || w == QLatin1String("INSERT")
           || w == QLatin1String("UPDATE") || w == QLatin1String("DELETE") || w == QLatin1String("VALUES");
}

namespace {
const QRegularExpression &rowLockClause()
{
    static const QRegularExpression re(
        QStringLiteral("\\s+FOR\\s+(?:UPDATE|SHARE)(?:\\s+OF\\s+\\w+(?:\\s*,\\s*\\w+)*)?\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}
} // namespace

bool locksRows(const QString &sql)
{
    return sql.contains(QLatin1String("FOR"), Qt::CaseInsensitive) && sql.contains(rowLockClause());
}

QString statementText(const QString &sql, Backend backend)
{
    if (backend != Backend::SQLite || !locksRows(sql))
        return sql;
    QString s = sql;
    s.remove(rowLockClause());
    return s;
}

namespace {
QueryObserver &observerSlot()
{
    static QueryObserver observer;
    return observer;
}
} // namespace

void setQueryObserver(QueryObserver observer) { observerSlot() = std::move(observer); }
const QueryObserver &queryObserver() { return observerSlot(); }

int PreparedStatement::position(const QString &column)
{
    const auto it = positions.constFind(column);
    if (it != positions.cend())
        return it.value();
    if (columns.isEmpty())
        columns = query.record();
    const int i = columns.indexOf(column);
    positions.insert(column, i);
    return i;
}

StatementLease::~StatementLease()
{
    // Reset at once: a SQLite statement left mid-read would hold its read
    // snapshot (and keep later reads from seeing other sessions' commits).
    m_st->rows = nullptr;
    m_st->query.finish();
    m_st->inUse = false;
}

namespace {
QMutex registryLock;
QHash<const Connection *, StatementCache *> &registry()
{
    static QHash<const Connection *, StatementCache *> caches;
    return caches;
}
} // namespace

StatementCache &StatementCache::of(Connection &c)
{
    QMutexLocker lock(&registryLock);
    StatementCache *&cache = registry()[&c];
    if (!cache)
        cache = new StatementCache(c);
    return *cache;
}

void StatementCache::drop(Connection &c)
{
    StatementCache *cache = nullptr;
    {
        QMutexLocker lock(&registryLock);
        cache = registry().take(&c);
    }
    delete cache;
}

StatementLeasePtr StatementCache::acquire(const QString &sql, bool bound)
{
    const auto it = m_kept.constFind(sql);
    if (it != m_kept.cend() && !it.value()->inUse) {
        const std::shared_ptr<PreparedStatement> &st = it.value();
        st->inUse = true;
        st->lastUse = ++m_tick;
        return std::make_shared<StatementLease>(st);
    }
    auto st = std::make_shared<PreparedStatement>(m_c.database());
    st->sql = sql;
    st->text = statementText(sql, m_c.backend());
    st->inUse = true;
    // Forward-only saves SQLite a row cache. On PostgreSQL it would switch
    // the driver to single-row mode, where the next statement on the
    // connection (a nested query, a savepoint) silently drops the rows not
    // yet read.
    st->query.setForwardOnly(m_c.dialect().isSQLite());
    const bool keepable = it != m_kept.cend() || isKeepableStatement(sql);
    // On PostgreSQL a text without values goes as it is (one round trip);
    // on SQLite every statement is prepared anyway, so keeping it is free.
    st->prepareWanted = bound || (keepable && m_c.dialect().isSQLite());
    st->single = !m_c.settings().readOnly || isSingleStatement(sql);
    st->write = !isReadOnlyStatement(sql);
    if (st->prepareWanted)
        st->placeholders = placeholdersOf(sql);
    if (!keepable) {
        const QString w = firstWordOf(sql);
        st->schemaChange = w == QLatin1String("CREATE") || w == QLatin1String("ALTER") || w == QLatin1String("DROP");
    }
    // A second query of the same text while the kept one is still lent
    // gets a statement of its own.
    if (keepable && st->prepareWanted && it == m_kept.cend()) {
        if (m_kept.size() >= kCapacity)
            evict();
        st->keep = true;
        st->lastUse = ++m_tick;
        m_kept.insert(sql, st);
    }
    return std::make_shared<StatementLease>(st);
}

void StatementCache::evict()
{
    // The least recently used quarter goes, except what is being read.
    QList<std::pair<quint64, QString>> idle;
    for (auto it = m_kept.cbegin(); it != m_kept.cend(); ++it)
        if (!it.value()->inUse)
            idle.append({it.value()->lastUse, it.key()});
    std::sort(idle.begin(), idle.end());
    const qsizetype drop = std::max<qsizetype>(1, kCapacity / 4);
    for (qsizetype i = 0; i < std::min(drop, idle.size()); ++i)
        m_kept.remove(idle.at(i).second);
}

void StatementCache::clear()
{
    // A statement still being read stays with its query, which drops it.
    for (auto &st : m_kept)
        st->keep = false;
    m_kept.clear();
}

} // namespace db
