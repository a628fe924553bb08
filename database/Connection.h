#pragma once
#include "database/Dialect.h"
#include "database/DbError.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace db {

struct ConnectionSettings {
    Backend backend = Backend::SQLite;
    // SQLite: the database file. PostgreSQL: the database name.
    QString database;
    // PostgreSQL only; the password never comes from here but from libpq's
    // own password or service file.
    QString host;
    int port = 0;
    QString user;
    QString options; // extra libpq connect options ("service=his", "sslmode=...")
    bool readOnly = false;
};

// One database connection that never autocommits: the first writing statement
// after a commit or rollback opens the transaction, and only commit() or
// rollback() end it (the "SHARED NOAUTOCOMMIT" behaviour the screens rely on).
//
// Reads outside a transaction run on their own, so they always see what other
// sessions have committed. Each statement and each procedure call is atomic
// as on the hospital's server: a failing one leaves the transaction as it was
// before it, with earlier uncommitted work intact.
class Connection {
public:
    explicit Connection(const QString &name);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void open(const ConnectionSettings &settings); // throws DbError
    void close();
    bool isOpen() const;

    const QString &name() const { return m_name; }
    const ConnectionSettings &settings() const { return m_settings; }
    const Dialect &dialect() const { return m_dialect; }
    Backend backend() const { return m_dialect.backend(); }
    QSqlDatabase database() const;

    bool inTransaction() const { return m_inTransaction; }
    // Opens the transaction unless one is open.
    void begin();
    void commit();   // throws DbError
    void rollback(); // throws DbError

    // Next value of a sequence (SQ_...): native on PostgreSQL, a row of
    // WARD_SEQUENCE on SQLite.
    qint64 nextval(const QString &sequence);
    // `count` next values of a sequence in one round trip, in order.
    QList<qint64> nextvals(const QString &sequence, int count);
    // The server's local date and time.
    QDateTime serverNow();
    // Moves this connection's view of the server clock (tests that need the
    // server at a given instant).
    void setServerClockShift(qint64 msecs) { m_clockShiftMs = msecs; }

    // Statement-level atomicity. Used by Query and StoredProc; a block opened
    // while another is open relies on the outer one.
    class Atomic {
    public:
        Atomic(Connection &c, bool write);
        ~Atomic();
        void done();
    private:
        Connection &m_c;
        QString m_savepoint;
        quint64 m_generation = 0;
        bool m_done = false;
        bool m_outer = false;
    };

    // Runs a statement that is not a bound query (transaction control, DDL).
    void execRaw(const QString &sql);

private:
    friend class Atomic;
    QString m_name;
    ConnectionSettings m_settings;
    Dialect m_dialect{Backend::SQLite};
    bool m_inTransaction = false;
    quint64 m_generation = 0; // bumps at every commit/rollback
    int m_atomicDepth = 0;
    int m_savepointCounter = 0;
    qint64 m_clockShiftMs = 0;
};

// True for statements that only read (so need no transaction).
bool isReadOnlyStatement(const QString &sql);
// "Commit" / "RollBack" as the screens send them.
bool isCommitText(const QString &sql);
bool isRollbackText(const QString &sql);

} // namespace db
