/*
 * Tests that a SingleInstance lock for one name in one folder has at most one holder, between
 * objects of one process and between processes. The second process is this same test program, run
 * filtered down to SingleInstanceChild.Probe; the folder and the crash request reach it through
 * environment variables, and its answer comes back on standard output. A child that ends with
 * _exit stands for a crashed instance, and the tests check it leaves no lasting block.
 */
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using platform::SingleInstance;

namespace {

const QString kName = QStringLiteral("病区护理系统");

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstReleases)
{
    QTemporaryDir dir;
    SingleInstance first(kName, dir.path());
    SingleInstance second(kName, dir.path());
    ASSERT_TRUE(first.tryAcquire());
    // Asking again while already holding the lock succeeds.
    EXPECT_TRUE(first.tryAcquire()); // holding it already
    EXPECT_FALSE(second.tryAcquire());
    EXPECT_FALSE(second.isHeld());
    // After release the lock passes to the other holder, and the first one is now refused.
    first.release();
    EXPECT_TRUE(second.tryAcquire());
    EXPECT_FALSE(first.tryAcquire());
}

TEST(SingleInstance, OtherNamesAndFoldersDoNotInterfere)
{
    // Locks with another name or another folder are independent, so all three succeed at once.
    QTemporaryDir dir, other;
    SingleInstance a(kName, dir.path());
    SingleInstance b(QStringLiteral("另一个系统"), dir.path());
    SingleInstance c(kName, other.path());
    EXPECT_TRUE(a.tryAcquire());
    EXPECT_TRUE(b.tryAcquire());
    EXPECT_TRUE(c.tryAcquire());
}

TEST(SingleInstance, LockFileNameIsStableAndSafe)
{
    // Same name, same file name; another name gives another. Every character must be a letter, a
    // digit, '-' or '.'.
    const QString n = SingleInstance::lockFileName(kName);
    EXPECT_EQ(n, SingleInstance::lockFileName(kName));
    EXPECT_NE(n, SingleInstance::lockFileName(QStringLiteral("病区护理系统2")));
    for (const QChar ch : n)
        EXPECT_TRUE(ch.isLetterOrNumber() || ch == QLatin1Char('-') || ch == QLatin1Char('.')) << n.toStdString();
}

// Runs this test program as a second process that tries the lock; it prints
// ACQUIRED or REFUSED (and with `leaveLocked` ends without releasing).
QString probeInChild(const QString &folder, bool leaveLocked = false)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WARD_SI_PROBE_FOLDER"), folder);
    if (leaveLocked)
        env.insert(QStringLiteral("WARD_SI_PROBE_CRASH"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=SingleInstanceChild.Probe"), QStringLiteral("--gtest_brief=1")});
    // Thirty seconds for the child to finish; a hang is reported as TIMEOUT instead of blocking
    // the test.
    if (!p.waitForFinished(30000))
        return QStringLiteral("TIMEOUT");
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    if (out.contains(QLatin1String("ACQUIRED")))
        return QStringLiteral("ACQUIRED");
    if (out.contains(QLatin1String("REFUSED")))
        return QStringLiteral("REFUSED");
    // Neither word found: the raw output is returned so the failing assertion shows what the child
    // printed.
    return out;
}

TEST(SingleInstanceChild, Probe)
{
    const QString folder = qEnvironmentVariable("WARD_SI_PROBE_FOLDER");
    // In an ordinary run this test has no folder to work in and is skipped.
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as the child of another test";
    SingleInstance guard(kName, folder);
    const bool got = guard.tryAcquire();
    std::printf("%s\n", got ? "ACQUIRED" : "REFUSED");
    // Flushes before a possible _exit, which ends the process without flushing stdio buffers and
    // would lose the answer.
    std::fflush(stdout);
    // _exit skips destructors, so the guard never releases its lock.
    if (got && qEnvironmentVariableIsSet("WARD_SI_PROBE_CRASH"))
        ::_exit(0); // ends like a crashed instance: the lock file stays behind
}

TEST(SingleInstance, AnotherProcessIsRefusedWhileHeldAndACrashedHolderDoesNotBlock)
{
    QTemporaryDir dir;
    {
        SingleInstance mine(kName, dir.path());
        ASSERT_TRUE(mine.tryAcquire());
        // Refused while mine holds the lock; the block's end destroys mine before the next probe.
        EXPECT_EQ(probeInChild(dir.path()), QStringLiteral("REFUSED"));
    }
    // This child takes the lock and ends without releasing it.
    EXPECT_EQ(probeInChild(dir.path(), true), QStringLiteral("ACQUIRED"));
    // The child ended without giving the lock back; its lock is stale now.
    SingleInstance next(kName, dir.path());
    // The lock file the child left behind does not stop a new holder.
    EXPECT_TRUE(next.tryAcquire());
}

} // namespace
