/*
 * Runs a test's work on a connection of its own in a thread of its own, sharing atomics with the
 * test thread: the worker publishes its backend pid, its error text and m_done, and on SQLite the
 * lock-wait hook raises m_sqliteWaiting. result() joins once, then clears the hook and closes the
 * monitor; the destructor calls it.
 */
#include "support/SecondWorkstation.h"

#include "database/Query.h"

#include <QElapsedTimer>
#include <QThread>

namespace testsupport {

namespace {
constexpr qint64 kBoundMs = 60000;
std::atomic<int> g_counter{0};
} // namespace

SecondWorkstation::SecondWorkstation(const TestDatabase &database, std::function<void(db::Connection &)> work)
    : m_database(database)
{
    // Numbers both connection names, so each workstation in the process gets names of its own.
    const int n = ++g_counter;
    if (database.backend() == db::Backend::PostgreSQL) {
        m_monitor = database.connect(QStringLiteral("second_workstation_monitor_%1").arg(n));
    } else {
        // The hook only raises the flag, so a wait seen once stays seen; result() removes the hook
        // after the join.
        db::setLockWaitHook([this](bool waiting) {
            if (waiting)
                m_sqliteWaiting = true;
        });
    }
    const db::ConnectionSettings settings = database.settings();
    m_thread = std::thread([this, settings, n, work = std::move(work)] {
        try {
            db::Connection c(QStringLiteral("second_workstation_%1").arg(n));
            c.open(settings);
            if (settings.backend == db::Backend::PostgreSQL) {
                // One long wait instead of the connection's short steps (each
                // of which would undo the call and run it again): the first
                // workstation's commit then lands while this one is still in
                // the statement that waits, whatever the machine's load.
                c.execRaw(QStringLiteral("SET lock_timeout = %1").arg(kBoundMs));
                // Read after the lock timeout is set; until then m_pid stays 0 and
                // waitUntilWaitingOrDone polls nothing.
                m_pid = db::selectValue(c, QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
            }
            try {
                work(c);
            } catch (const db::DbError &e) {
                m_error = e.text();
                // Ends an open transaction so no lock of the work outlives it.
                if (c.inTransaction())
                    c.rollback();
            }
            c.close();
        } catch (const db::DbError &e) {
            m_error = e.text();
        } catch (const std::exception &e) {
            m_error = QString::fromUtf8(e.what());
        }
        m_done = true;
    });
}

SecondWorkstation::~SecondWorkstation()
{
    result();
}

bool SecondWorkstation::waitUntilWaitingOrDone()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kBoundMs) {
        if (m_database.backend() == db::Backend::SQLite) {
            if (m_sqliteWaiting)
                return true;
        } else if (const qint64 pid = m_pid) {
            const qint64 waiting =
                db::selectValue(*m_monitor, QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE pid = :p AND NOT granted"),
                                {{QStringLiteral("p"), pid}})
                    .toLongLong();
            if (waiting > 0)
                return true;
        }
        // A work that waited and ended between two polls reads as not waiting.
        if (m_done)
            return false;
        QThread::msleep(2);
    }
    ADD_FAILURE() << "the second workstation neither waited for a lock nor ended";
    return false;
}

QString SecondWorkstation::result()
{
    // Repeated calls, the destructor's included, return the stored error without a second join.
    if (!m_joined) {
        m_thread.join();
        m_joined = true;
        if (m_database.backend() == db::Backend::SQLite)
            db::setLockWaitHook({});
        if (m_monitor)
            m_monitor->close();
    }
    return m_error;
}

} // namespace testsupport
