/*
 * Wraps one report statement on a PostgreSQL connection in a read-only transaction with a
 * statement timeout, and undoes it all when the wrapper is destroyed. The constructor drops any
 * open transaction, begins the read-only one and sets the timeout for it alone. The destructor
 * rolls back and, when the role may, releases the session's advisory locks. Whether it may is
 * asked once and cached on the connection's driver. postgresRoleWrites names, in words, the rights
 * beyond reading that the current role holds.
 */
#include "database/ReportStatement.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace db {

namespace {

// Whether the session may release advisory locks (and so may have taken
// them): asked once per open connection, kept on its driver.
bool releasesAdvisoryLocks(Connection &c)
{
    QSqlDriver *driver = c.database().driver();
    static const char *const kProperty = "wardReleasesAdvisoryLocks";
    const QVariant known = driver ? driver->property(kProperty) : QVariant();
    // An invalid property means this driver was never asked; a stored false is valid and is
    // returned without a query.
    if (known.isValid())
        return known.toBool();
    QSqlQuery q(c.database());
    // A failed query or a missing row counts as not allowed, so the unlock is skipped instead of
    // raising.
    const bool may = q.exec(QStringLiteral("SELECT has_function_privilege('pg_catalog.pg_advisory_unlock_all()', 'EXECUTE')"))
        && q.next() && q.value(0).toBool();
    if (driver)
        driver->setProperty(kProperty, may);
    return may;
}

} // namespace

ReportStatement::ReportStatement(Connection &c) : m_c(c)
{
    // A report connection holds no work of its own to keep.
    if (c.inTransaction())
        c.rollback();
    // The connection's own timeout is used when positive; zero or below falls back to
    // kReportStatementMs (120000 ms).
    const int timeout = c.settings().statementTimeoutMs > 0 ? c.settings().statementTimeoutMs : kReportStatementMs;
    c.execRaw(QStringLiteral("BEGIN TRANSACTION READ ONLY"));
    try {
        // SET LOCAL lasts only until the transaction ends, so the destructor's rollback also
        // restores the session's timeout.
        c.execRaw(QStringLiteral("SET LOCAL statement_timeout = %1").arg(timeout));
    } catch (const DbError &) {
        // No destructor runs for a constructor that throws, so the transaction just begun is
        // rolled back here before the error goes on.
        c.execRaw(QStringLiteral("ROLLBACK"));
        throw;
    }
}

ReportStatement::~ReportStatement()
{
    try {
        m_c.execRaw(QStringLiteral("ROLLBACK"));
        // Advisory locks outlive the rollback, so they are released in a separate statement after
        // it.
        if (releasesAdvisoryLocks(m_c))
            m_c.execRaw(QStringLiteral("SELECT pg_advisory_unlock_all()"));
    } catch (const DbError &) {
        // The connection is gone; the next statement reports it.
    }
}

QStringList postgresRoleWrites(Connection &c)
{
    QSqlQuery q(c.database());
    const QString sql = QStringLiteral(
        "SELECT r.rolsuper, "
        "EXISTS (SELECT 1 FROM pg_class t JOIN pg_namespace n ON n.oid = t.relnamespace "
        "        WHERE t.relkind IN ('r', 'p') AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
        "          AND n.nspname NOT LIKE 'pg\\_%' "
        "          AND has_table_privilege(t.oid, 'INSERT, UPDATE, DELETE, TRUNCATE')), "
        "has_function_privilege('pg_catalog.set_config(text, text, boolean)', 'EXECUTE'), "
        "has_function_privilege('pg_catalog.lo_create(oid)', 'EXECUTE'), "
        "has_function_privilege('pg_catalog.pg_advisory_lock(bigint)', 'EXECUTE'), "
        "has_function_privilege('pg_catalog.pg_sleep(double precision)', 'EXECUTE') "
        "FROM pg_roles r WHERE r.rolname = current_user");
    if (!q.exec(sql))
        throw DbError::fromSql(q.lastError(), c.backend(), sql);
    QStringList out;
    // No row for current_user gives an empty list.
    if (!q.next())
        return out;
    // Labels in the order of the six selected columns; each true column adds its label.
    const char *const what[] = {"超级用户", "写表", "修改会话设置(set_config)", "建立大对象", "持有咨询锁", "休眠(pg_sleep)"};
    for (int i = 0; i < 6; ++i) {
        if (q.value(i).toBool())
            out << QString::fromUtf8(what[i]);
    }
    return out;
}

} // namespace db
