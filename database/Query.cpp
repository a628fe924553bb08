#include "database/Query.h"

#include <QSqlError>
#include <QSqlField>

namespace db {

QVariant bindable(const QVariant &v)
{
    if (!v.isValid())
        return QVariant(QMetaType::fromType<QString>());
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    return v;
}

Query::Query(Connection &c) : m_c(c), m_q(c.database())
{
    // Forward-only saves SQLite a row cache. On PostgreSQL it would switch the
    // driver to single-row mode, where the next statement on the connection
    // (a nested query, a savepoint) silently drops the rows not yet read.
    m_q.setForwardOnly(c.dialect().isSQLite());
}

Query::Query(Connection &c, const QString &sql) : Query(c)
{
    prepare(sql);
}

void Query::prepare(const QString &sql)
{
    m_q.finish();
    m_sql = sql;
    m_binds.clear();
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
    if (report && !isSingleStatement(m_sql))
        throw DbError(QStringLiteral("ORA-00933: SQL 命令未正确结束（报表 SQL 只能是一条语句）"));
    const bool write = !isReadOnlyStatement(m_sql);
    // ... and a query: no SET, DO, CALL or write reaches the server from it.
    if (report && write)
        throw DbError(QStringLiteral("ORA-01031: 权限不足（报表 SQL 只能查询）"));
    for (Connection::LockWaitRetry retry(m_c);;) {
        Connection::Atomic atomic(m_c, write);
        m_q.finish();
        bool ok;
        if (m_binds.isEmpty() && !report) {
            ok = m_q.exec(m_sql);
        } else {
            ok = m_q.prepare(m_sql);
            if (ok) {
                for (const auto &b : m_binds) {
                    if (m_sql.contains(b.first, Qt::CaseInsensitive))
                        m_q.bindValue(b.first, b.second);
                }
                ok = m_q.exec();
            }
        }
        if (!ok) {
            const DbError error = DbError::fromSql(m_q.lastError(), m_c.backend(), m_sql, m_binds);
            // Waited one step for another workstation's lock: undone, run again.
            if (retry.again(error, atomic))
                continue;
            throw error;
        }
        atomic.done();
        return *this;
    }
}

bool Query::next() { return m_q.next(); }
bool Query::first() { return m_q.first(); }
bool Query::isActive() const { return m_q.isActive(); }
bool Query::isSelect() const { return m_q.isSelect(); }
int Query::rowsAffected() const { return m_q.numRowsAffected(); }
QSqlRecord Query::record() const { return m_q.record(); }
QVariant Query::value(int column) const { return m_q.value(column); }

QVariant Query::value(const QString &column) const
{
    const int i = m_q.record().indexOf(column);
    if (i < 0)
        throw DbError(QStringLiteral("ORA-00904: 标识符无效 (%1)").arg(column));
    return m_q.value(i);
}

QString Query::text(const QString &column) const { return value(column).toString(); }
double Query::number(const QString &column) const { return value(column).toDouble(); }
qint64 Query::integer(const QString &column) const { return value(column).toLongLong(); }
void Query::finish() { m_q.finish(); }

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
