#pragma once
// The statements a connection keeps prepared, so that a query the program
// runs again and again (a patient's browse, a procedure's insert per line)
// is parsed once per connection instead of once per run. On PostgreSQL a
// prepare is a round trip of its own (and its release another), so keeping
// it saves two of the three round trips of every bound statement.
//
// Internal to the data layer: Query and the procedures' block inserts take
// their statements from here; nothing else should need it.
#include "database/Dialect.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct sqlite3_stmt;

namespace db {

class Connection;

// One prepared statement with what is known of it once: its placeholders,
// whether it writes, and where its result columns are.
struct PreparedStatement {
    QSqlQuery query;
    QString sql;
    // The text sent to the back end (statementText of `sql`).
    QString text;
    // The placeholders in order of first appearance, as written (":ZYID00").
    QStringList placeholders;
    // Kept by the connection's cache (else its query's own, dropped after).
    bool keep = false;
    // Run prepared with bound values; else run as a plain text.
    bool prepareWanted = true;
    bool prepared = false;
    bool write = false;
    // One statement only (checked for report SQL).
    bool single = true;
    // Changes the schema: the kept statements are dropped after it.
    bool schemaChange = false;
    bool inUse = false;
    quint64 lastUse = 0;
    // The result's columns (names and types, no values) and the positions
    // of the names asked for, resolved once per statement.
    QSqlRecord columns;
    QHash<QString, int> positions;
    // A SQLite query's rows after the first are stepped here on the
    // driver's own statement handle and each value made only when it is
    // asked for, not every column of every row as the driver does. Set by
    // each run; null on PostgreSQL and for statements that return no rows.
    sqlite3_stmt *rows = nullptr;
    // The columns of `rows` (set with it).
    int rowColumns = 0;
    enum class Cursor { BeforeFirst, OnDriverRow, OnOwnRow, AfterLast } cursor = Cursor::BeforeFirst;
    // The last few texts made of each column of `rows`, with the UTF-8 they
    // were made of: a column that holds a text it held on a row read
    // shortly before (the ward's doctors, the dates, the units, which take
    // turns over a patient's orders) is handed that text again instead of a
    // copy made anew.
    struct KeptText {
        std::string utf8;
        QString text;
    };
    struct ColumnTexts {
        static constexpr int kKept = 4;
        KeptText kept[kKept];
        int last = 0; // the one made or handed out last
    };
    mutable std::vector<ColumnTexts> lastTexts;

    explicit PreparedStatement(const QSqlDatabase &db) : query(db) {}
    // The position of `column` (any case), -1 when the result has none.
    int position(const QString &column);
};

// A statement lent to one query: given back (reset, free for the next
// query of its text) when the last holder lets it go.
class StatementLease {
public:
    explicit StatementLease(std::shared_ptr<PreparedStatement> st) : m_st(std::move(st)) {}
    ~StatementLease();
    StatementLease(const StatementLease &) = delete;
    StatementLease &operator=(const StatementLease &) = delete;
    PreparedStatement &statement() const { return *m_st; }

private:
    std::shared_ptr<PreparedStatement> m_st;
};
using StatementLeasePtr = std::shared_ptr<StatementLease>;

// A read that locks its rows ("… FOR UPDATE", "… FOR SHARE", optionally
// "OF <table>") is a write for the connection: it opens the write
// transaction first. SQLite has no row locks, but its write transaction
// (BEGIN IMMEDIATE) holds the whole file until the commit, so there the
// clause is dropped from the text sent (statementText).
bool locksRows(const QString &sql);
QString statementText(const QString &sql, Backend backend);

// The placeholders of `sql` in order of first appearance: ":name" outside
// quotes, not a "::" cast, as the Qt drivers find them.
QStringList placeholdersOf(const QString &sql);
// True for the statements worth keeping prepared: queries and row changes
// (DDL and transaction control are run once and left).
bool isKeepableStatement(const QString &sql);

class StatementCache {
public:
    explicit StatementCache(Connection &c) : m_c(c) {}
    ~StatementCache() { clear(); }
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // The cache of a connection, made on first use; dropped (its statements
    // with it) when the connection closes.
    static StatementCache &of(Connection &c);
    static void drop(Connection &c);

    // A statement for `sql`, lent until the lease goes: the kept one when
    // it is free, else a new one kept for later (or, while the kept one is
    // lent to an enclosing query of the same text, one of its own that is
    // not kept). `bound`: the query binds values (else on PostgreSQL a text
    // that is not kept runs as it is).
    StatementLeasePtr acquire(const QString &sql, bool bound);
    // Drops every kept statement (after a change of the schema that a kept
    // statement may have outlived).
    void clear();
    int size() const { return int(m_kept.size()); }

    // How many statements a connection keeps at most; the least recently
    // used are dropped beyond it.
    static constexpr int kCapacity = 400;

private:
    void evict();
    Connection &m_c;
    QHash<QString, std::shared_ptr<PreparedStatement>> m_kept;
    quint64 m_tick = 0;
};

// Benchmarks only: told of every statement a Query runs (its text, its
// values, whether it writes), so that a benchmark can run a screen's own
// queries again without the screen. None is set in the program.
using QueryObserver =
    std::function<void(const QString &sql, const QList<std::pair<QString, QVariant>> &binds, bool write)>;
void setQueryObserver(QueryObserver observer);
const QueryObserver &queryObserver();

} // namespace db

Q_DECLARE_METATYPE(db::StatementLeasePtr)
