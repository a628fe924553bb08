#pragma once
// Report SQL on PostgreSQL does not rest on the report role alone (a role
// whose set-up an administrator never finished could write, hold locks or
// sleep): each statement of a read-only connection runs in a read-only
// transaction of its own under the report's statement timeout, set for that
// transaction, which is always rolled back, so that nothing the statement
// did to the data or to its session's settings stays; the session's
// advisory locks, which outlive a rollback, are released after it.
#include "database/Connection.h"

#include <QStringList>

namespace db {

// A report statement's time limit where its connection sets none.
constexpr int kReportStatementMs = 120000;

// Made around one statement of a read-only PostgreSQL connection (Query
// does); its end rolls back. The statement's rows are read by then.
class ReportStatement {
public:
    explicit ReportStatement(Connection &c);
    ~ReportStatement();
    ReportStatement(const ReportStatement &) = delete;
    ReportStatement &operator=(const ReportStatement &) = delete;

private:
    Connection &m_c;
};

// What the role of a PostgreSQL connection could change beyond reading, in
// words (empty when nothing): being a superuser, write rights on a table,
// and the functions the report role's set-up (roles.sql) takes from PUBLIC.
// Raises DbError.
QStringList postgresRoleWrites(Connection &c);

} // namespace db
