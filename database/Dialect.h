#pragma once
#include <QString>

namespace db {

enum class Backend { SQLite, PostgreSQL };

// The few places where the two back ends truly differ. Everything else the
// screens, views and procedures write is plain standard SQL.
class Dialect {
public:
    explicit Dialect(Backend backend) : m_backend(backend) {}
    Backend backend() const { return m_backend; }
    bool isSQLite() const { return m_backend == Backend::SQLite; }
    bool isPostgres() const { return m_backend == Backend::PostgreSQL; }

    // A statement returning one row with the server's local date and time
    // as 'YYYY-MM-DD HH:MM:SS' in its first column.
    QString serverNowSql() const;
    // `sql` limited to its first `rows` rows.
    QString limitRows(const QString &sql, int rows) const;
    // The statement opening a write transaction.
    QString beginSql() const;
    // A create-table/index/sequence/view statement of the schema files made
    // runnable on this back end (types, IF NOT EXISTS). On SQLite every
    // text column of a declared width gets a check of that width, named
    // WIDTH_<column>_<width>, so that too long a value is refused as the
    // server refuses it.
    QString adaptDdl(const QString &statement) const;
    // The Qt driver name.
    QString driverName() const;

    static QString backendName(Backend b);
    static bool parseBackend(const QString &name, Backend *out);

private:
    Backend m_backend;
};

} // namespace db
