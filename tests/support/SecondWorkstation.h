#pragma once
// A second workstation for race tests: its work runs on a connection of its
// own in a thread of its own, so that the test can hold the first
// workstation's transaction open while the second one reads and writes,
// see it wait for the first one's lock, then commit the first and look at
// what the second one did.
//
//   conn().begin(); <the first workstation's call>        // not committed
//   SecondWorkstation second(database(), [](db::Connection &c) { <call> });
//   second.waitUntilWaitingOrDone();
//   conn().commit();
//   EXPECT_EQ(second.result(), ...);
#include "support/TestDatabase.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace testsupport {

class SecondWorkstation {
public:
    SecondWorkstation(const TestDatabase &database, std::function<void(db::Connection &)> work);
    ~SecondWorkstation();
    SecondWorkstation(const SecondWorkstation &) = delete;
    SecondWorkstation &operator=(const SecondWorkstation &) = delete;

    // Waits until the work waits for a lock that another connection holds
    // (true), or has ended without waiting (false). On PostgreSQL the
    // server shows the wait (an ungranted entry of pg_locks), on SQLite the
    // connection's busy handler does. Fails the test after a generous bound.
    bool waitUntilWaitingOrDone();
    // Waits for the end of the work: the error it ended with, empty when
    // it ended well.
    QString result();

private:
    const TestDatabase &m_database;
    std::unique_ptr<db::Connection> m_monitor;
    std::thread m_thread;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_sqliteWaiting{false};
    std::atomic<qint64> m_pid{0};
    QString m_error;
    bool m_joined = false;
};

} // namespace testsupport
