/*
 * Tests that find, kill and start external programs by name, using copies of the system sleep
 * program under unusual names so that only processes started here can match. copyProgram makes
 * each copy and waitUntil polls, because a process just started or killed is not seen at once in
 * the process list. The kill test starts a target and a bystander from the same binary for each
 * way of writing the name, and checks that only the target ends. The other tests cover names with
 * no process and a program file that does not exist.
 */
#include "platform/ExternalPrograms.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// A copy of a harmless system program under another name.
QString copyProgram(const QTemporaryDir &dir, const QString &tool, const QString &name)
{
    // findExecutable searches PATH; when it finds nothing or the copy fails, the empty result
    // makes the caller skip its test.
    const QString source = QStandardPaths::findExecutable(tool);
    const QString target = dir.filePath(name);
    if (source.isEmpty() || !QFile::copy(source, target))
        return QString();
    // Adds the owner's execute bit to the copy's current permissions so QProcess and
    // StartProgramHidden can run it.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner);
    return target;
}

// Checks the condition, then every 20 ms, until it holds or more than ms have passed; with the
// default of 5000 that is about 250 tries, and it is always checked at least once.
bool waitUntil(const std::function<bool()> &condition, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

TEST(ExternalPrograms, KillsByFileNameOrPathIgnoringCaseAndSparesOthers)
{
    QTemporaryDir dir;
    const QString target = copyProgram(dir, QStringLiteral("sleep"), QStringLiteral("WardKillTest.exe"));
    // Same binary as the target, so nothing but the file name tells the two apart.
    const QString bystander = copyProgram(dir, QStringLiteral("sleep"), QStringLiteral("WardKeepTest.exe"));
    if (target.isEmpty() || bystander.isEmpty())
        GTEST_SKIP() << "no sleep program to copy";

    struct Case {
        QString name;
    } cases[] = {{QStringLiteral("wardkilltest.EXE")}, {target}, {QDir::toNativeSeparators(target).replace(QLatin1Char('/'), QLatin1Char('\\'))}};
    for (const Case &c : cases) {
        QProcess victim, keep;
        victim.start(target, {QStringLiteral("60")});
        keep.start(bystander, {QStringLiteral("60")});
        ASSERT_TRUE(victim.waitForStarted());
        ASSERT_TRUE(keep.waitForStarted());
        // Kill is only tried once the victim's pid is listed, so a slow start cannot make it miss.
        ASSERT_TRUE(waitUntil([&] { return platform::FindProcessesByName(target).contains(victim.processId()); }));

        EXPECT_TRUE(platform::KillProcessByName(c.name));
        EXPECT_TRUE(victim.waitForFinished(5000)) << c.name.toStdString();
        // The bystander shares the target's "Ward" start and ".exe" end, so it still running shows
        // the match is on the whole name.
        EXPECT_EQ(keep.state(), QProcess::Running) << c.name.toStdString();
        // Ends the bystander so each round starts with fresh processes.
        keep.kill();
        keep.waitForFinished();
    }
}

TEST(ExternalPrograms, NothingToKillIsStillTrue)
{
    // No matching process is not a failure: the call reports true.
    EXPECT_TRUE(platform::KillProcessByName(QStringLiteral("NoSuchProgramWard.exe")));
    EXPECT_TRUE(platform::FindProcessesByName(QStringLiteral("NoSuchProgramWard.exe")).isEmpty());
    EXPECT_TRUE(platform::FindProcessesByName(QString()).isEmpty());
}

TEST(ExternalPrograms, StartHiddenRunsDetachedAndReportsAMissingProgram)
{
    QTemporaryDir dir;
    const QString program = copyProgram(dir, QStringLiteral("sleep"), QStringLiteral("WardStartTest"));
    if (program.isEmpty())
        GTEST_SKIP() << "no sleep program to copy";
    ASSERT_TRUE(platform::StartProgramHidden(program, {QStringLiteral("30")}));
    // StartProgramHidden does not wait for the program, so the test polls until it shows up.
    EXPECT_TRUE(waitUntil([&] { return !platform::FindProcessesByName(program).isEmpty(); }));
    platform::KillProcessByName(program);
    EXPECT_TRUE(waitUntil([&] { return platform::FindProcessesByName(program).isEmpty(); }));
    EXPECT_FALSE(platform::StartProgramHidden(dir.filePath(QStringLiteral("missing"))));
}

} // namespace
