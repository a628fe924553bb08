#include "database/Dialect.h"

#include <QRegularExpression>

namespace db {

QString Dialect::serverNowSql() const
{
    if (isSQLite())
        return QStringLiteral("SELECT strftime('%Y-%m-%d %H:%M:%S','now','localtime')");
    // clock_timestamp, not now(): now() stands still for the whole transaction.
    return QStringLiteral("SELECT to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS')");
}

QString Dialect::limitRows(const QString &sql, int rows) const
{
    // Both back ends take LIMIT; kept here so that a third back end has one place to change.
    return sql + QStringLiteral(" LIMIT %1").arg(rows);
}

QString Dialect::beginSql() const
{
    // IMMEDIATE takes the write lock at once, so a transaction never fails
    // half-way on a lock upgrade.
    return isSQLite() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
}

QString Dialect::driverName() const
{
    return isSQLite() ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
}

QString Dialect::adaptDdl(const QString &statement) const
{
    QString s = statement;
    static const QRegularExpression createTable(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(?!IF\\s)"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression createIndex(QStringLiteral("^\\s*CREATE\\s+(UNIQUE\\s+)?INDEX\\s+(?!IF\\s)"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression createSeq(QStringLiteral("^\\s*CREATE\\s+SEQUENCE\\s+(?!IF\\s)"),
                                              QRegularExpression::CaseInsensitiveOption);
    s.replace(createTable, QStringLiteral("CREATE TABLE IF NOT EXISTS "));
    s.replace(createIndex, QStringLiteral("CREATE \\1INDEX IF NOT EXISTS "));
    s.replace(createSeq, QStringLiteral("CREATE SEQUENCE IF NOT EXISTS "));
    static const QRegularExpression isCreateTable(QStringLiteral("^\\s*CREATE\\s+TABLE\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
    if (isSQLite() && s.contains(isCreateTable)) {
        // SQLite keeps any length in a text column; the server refuses a
        // value wider than the column. The fixed-width prints and the other
        // back end rely on the declared width, so a named check holds it
        // here too (its name carries the column and the width for the error).
        static const QRegularExpression textColumn(
            QStringLiteral("([(,]\\s*)(\\w+)(\\s+)(VARCHAR2?|NVARCHAR2?|CHAR|CHARACTER)(\\s*\\(\\s*)(\\d+)(\\s*\\))"),
            QRegularExpression::CaseInsensitiveOption);
        s.replace(textColumn, QStringLiteral("\\1\\2\\3\\4\\5\\6\\7 CONSTRAINT WIDTH_\\2_\\6 CHECK (length(\\2) <= \\6)"));
    }
    if (isPostgres()) {
        static const QRegularExpression blob(QStringLiteral("\\bBLOB\\b"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression clob(QStringLiteral("\\bCLOB\\b"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression dt(QStringLiteral("\\bDATETIME\\b"), QRegularExpression::CaseInsensitiveOption);
        s.replace(blob, QStringLiteral("BYTEA"));
        s.replace(clob, QStringLiteral("TEXT"));
        s.replace(dt, QStringLiteral("TIMESTAMP"));
    }
    return s;
}

QString Dialect::backendName(Backend b)
{
    return b == Backend::SQLite ? QStringLiteral("SQLITE") : QStringLiteral("POSTGRESQL");
}

bool Dialect::parseBackend(const QString &name, Backend *out)
{
    const QString n = name.trimmed().toUpper();
    if (n.isEmpty() || n == QLatin1String("SQLITE") || n == QLatin1String("QSQLITE")) {
        *out = Backend::SQLite;
        return true;
    }
    if (n == QLatin1String("POSTGRESQL") || n == QLatin1String("PG") || n == QLatin1String("QPSQL")
        || n == QLatin1String("POSTGRES")) {
        *out = Backend::PostgreSQL;
        return true;
    }
    return false;
}

} // namespace db
