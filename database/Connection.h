#pragma once
#include "database/Dialect.h"
#include "database/DbError.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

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
    // SQLite: make the file when it does not exist (a new database). Without
    // it a missing file is an error that names the path, and an existing
    // file is opened without the create flag, so that a typing error or an
    // unmounted share never becomes a new, empty database.
    bool createIfMissing = false;
    // PostgreSQL: seconds to wait for the server before giving up, and TCP
    // keepalives, so that a server that never answers cannot hang the
    // client. Options naming connect_timeout or keepalives take precedence.
    int connectTimeoutSeconds = 10;
    bool keepalives = true;
    // How long a write waits for another workstation's lock before it
    // fails with an error naming the cause: SQLite's busy timeout, and on
    // PostgreSQL the sum of short lock_timeout steps (the wait window shows
    // between them, as on SQLite).
    int busyTimeoutMs = 10000;
    // PostgreSQL: the server cancels a statement that runs longer (0: no
    // limit), so that nothing waits without end.
    int statementTimeoutMs = 300000;
};

// What a SQLite write does while it waits for another workstation's lock:
// the program shows its wait window (true at the start of the wait, false at
// its end) and keeps painting while the wait lasts (called again with true
// about every 50 ms). Without a hook the wait is silent.
using LockWaitHook = std::function<void(bool waiting)>;
void setLockWaitHook(LockWaitHook hook);

// The libpq connect options of `settings`: its own options with the
// connect timeout and keepalives added unless they name them already.
QString postgresConnectOptions(const ConnectionSettings &settings);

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
        // The block is outermost and can be undone alone (a savepoint).
        bool undoable() const
        {
            return !m_savepoint.isEmpty() && m_c.m_inTransaction && m_generation == m_c.m_generation;
        }
    private:
        Connection &m_c;
        QString m_savepoint;
        quint64 m_generation = 0;
        bool m_done = false;
        bool m_outer = false;
    };

    // Runs a statement that is not a bound query (transaction control, DDL).
    void execRaw(const QString &sql);

    // Tests and benchmarks: told of every text this connection sends to the
    // server (statements, prepares, transaction control), one call a round
    // trip. None is set in the program.
    using Trace = std::function<void(const QString &text)>;
    void setTrace(Trace trace) { m_trace = std::move(trace); }
    void traced(const QString &text) const
    {
        if (m_trace)
            m_trace(text);
    }

    // On PostgreSQL a statement waits for another session's row lock one
    // short step (lock_timeout) at a time. A block that failed so, and that
    // its savepoint undid, is run again while the connection's busy timeout
    // lasts, the wait hook telling the program so in between; then the
    // error stands. Used around Atomic blocks:
    //   for (Connection::LockWaitRetry retry(c);;) { Atomic a(c, w); ...
    //       catch the DbError e: if (retry.again(e, a)) continue; throw; }
    class LockWaitRetry {
    public:
        explicit LockWaitRetry(Connection &c) : m_c(c) {}
        ~LockWaitRetry();
        // True when `block` may be run again after `error`.
        bool again(const DbError &error, const Atomic &block);
    private:
        Connection &m_c;
        QElapsedTimer m_clock;
        bool m_waiting = false;
    };
    static constexpr int kLockStepMs = 250;

    // The wait of a SQLite connection for another workstation's lock.
    struct LockWait {
        int timeoutMs = 10000;
        QElapsedTimer clock;
        qint64 lastSignal = 0;
    };

private:
    friend class Atomic;
    QString m_name;
    ConnectionSettings m_settings;
    Dialect m_dialect{Backend::SQLite};
    bool m_inTransaction = false;
    quint64 m_generation = 0; // bumps at every commit/rollback
    int m_atomicDepth = 0;
    int m_savepointCounter = 0;
    // PostgreSQL: the savepoint of the last block, ended (well, or undone to)
    // but not yet released; see Atomic.
    QString m_settledSavepoint;
    Trace m_trace;
    qint64 m_clockShiftMs = 0;
    std::unique_ptr<LockWait> m_lockWait;
    // The SQLite file this connection keeps out of every other open (see
    // platform/DatabaseFileGuard.h) while it is open.
    QString m_guardedFile;
};

// The rule for work that commits itself (a procedure after which its
// callers commit nothing, the logout stamp): it commits only a transaction
// that it opened. Made before the work's first statement, this remembers
// whether a transaction was open then; commit() commits only when none was.
// Called inside an open transaction, the work stays part of it and its
// owner commits or rolls back the whole.
class OwnCommit {
public:
    explicit OwnCommit(Connection &c) : m_c(c), m_owner(!c.inTransaction()) {}
    // True when the work runs in a transaction of its own.
    bool ownsTransaction() const { return m_owner; }
    void commit()
    {
        if (m_owner)
            m_c.commit();
    }

private:
    Connection &m_c;
    bool m_owner;
};

// True for statements that only read (so need no transaction).
bool isReadOnlyStatement(const QString &sql);
// True when `sql` holds one statement (a trailing ';' allowed): no ';'
// outside quotes, quoted names, comments and dollar-quoted texts.
bool isSingleStatement(const QString &sql);
// "Commit" / "RollBack" as the screens send them.
bool isCommitText(const QString &sql);
bool isRollbackText(const QString &sql);

} // namespace db
