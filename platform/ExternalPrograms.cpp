/*
 * Finds, kills and starts external programs on Linux. FindProcessesByName walks the numeric
 * entries of /proc and tests three names of each process: its executable link, the first word of
 * its command line and its kernel short name. KillProcessByName sends SIGKILL to every id found.
 * StartProgramHidden launches a detached child whose three standard streams all go to the null
 * device.
 */
#include "platform/ExternalPrograms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

namespace {

QString normalisedPath(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

QString fileNameOf(const QString &path)
{
    const QString p = normalisedPath(path);
    const int slash = p.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? p : p.mid(slash + 1);
}

// A match is the whole normalised path or its last part, ignoring case. For example, wanted
// "Board.exe" matches argv0 "C:\apps\BOARD.EXE" through its file name. An empty candidate, such as
// a link that could not be read, never matches.
bool matches(const QString &candidate, const QString &wanted)
{
    if (candidate.isEmpty())
        return false;
    const QString c = normalisedPath(candidate);
    return c.compare(wanted, Qt::CaseInsensitive) == 0
        || fileNameOf(c).compare(wanted, Qt::CaseInsensitive) == 0;
}

// Reads at most 64 KiB. A file that cannot be opened gives an empty text, which matches nothing.
QString readSmallFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(f.read(65536));
}

} // namespace

QList<qint64> FindProcessesByName(const QString &exeName)
{
    QList<qint64> found;
    const QString wanted = normalisedPath(exeName.trimmed());
    if (wanted.isEmpty())
        return found;
    const qint64 self = QCoreApplication::applicationPid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        // Entries that are not numbers are not processes. This process is skipped so that a kill
        // by name never ends itself.
        if (!ok || pid == self)
            continue;
        const QString base = QStringLiteral("/proc/") + entry;
        QString exe = QFile::symLinkTarget(base + QStringLiteral("/exe"));
        // The link of a process whose executable file was removed ends in " (deleted)". That
        // 10-character suffix is chopped so the path still compares.
        if (exe.endsWith(QLatin1String(" (deleted)")))
            exe.chop(10);
        const QString cmdline = readSmallFile(base + QStringLiteral("/cmdline"));
        const QString argv0 = cmdline.section(QChar(0), 0, 0);
        // The kernel keeps at most 15 characters of the name.
        const QString comm = readSmallFile(base + QStringLiteral("/comm")).trimmed();
        // A longer name, or one containing a path, could never equal comm, so only the other two
        // names are tried for it.
        const bool commMatches = wanted.size() <= 15 && !wanted.contains(QLatin1Char('/'))
            && comm.compare(wanted, Qt::CaseInsensitive) == 0;
        if (matches(exe, wanted) || matches(argv0, wanted) || commMatches)
            found.append(pid);
    }
    return found;
}

bool KillProcessByName(const QString &exeName)
{
    for (const qint64 pid : FindProcessesByName(exeName))
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    return true;
}

bool StartProgramHidden(const QString &program, const QStringList &arguments, const QString &workingDir)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setWorkingDirectory(workingDir.isEmpty() ? QFileInfo(program).absolutePath() : workingDir);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    return p.startDetached();
}

} // namespace platform
