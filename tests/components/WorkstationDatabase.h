#pragma once
// A workstation's own SQLite database, as the tests of the program's file
// handling need it: demo.db in a folder of its own, in WAL, with a committed
// row still in the log (no checkpoint), as on a ward's computer between two
// saves. Closing any handle of its files but SQLite's drops the process's
// locks on them, and the next reader on the machine then deletes the log.
#include "database/Connection.h"
#include "database/Query.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace componenttest {

struct WorkstationDatabase {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("demo.db"));
    db::Connection c{QStringLiteral("workstation")};

    WorkstationDatabase()
    {
        db::ConnectionSettings s;
        s.database = file;
        s.createIfMissing = true;
        c.open(s);
        c.execRaw(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
        c.execRaw(QStringLiteral("CREATE TABLE T (A INTEGER)"));
        db::execSql(c, QStringLiteral("INSERT INTO T VALUES (1)"));
        c.commit();
    }
    ~WorkstationDatabase() { c.close(); }
};

// Another process reads the database and closes it, as a second
// workstation on the same machine would. SQLite removes the write-ahead
// log when it believes it was the last connection.
inline void readFromAnotherProcess(const QString &file)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3 *db = nullptr;
        int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, "SELECT COUNT(*) FROM T", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        _exit(rc == SQLITE_OK ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The POSIX locks this process holds on the database and its -shm, as the
// kernel lists them (/proc/locks opens neither file). An open SQLite
// connection in WAL holds two: a read lock on the database, one on the -shm.
inline int sqliteLocksOf(const QString &file)
{
    QSet<QString> inodes;
    for (const QString &f : {file, file + QStringLiteral("-shm")}) {
        struct stat st;
        if (::stat(QFile::encodeName(f).constData(), &st) == 0)
            inodes << QString::number(qulonglong(st.st_ino));
    }
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return -1;
    const QString pid = QString::number(qlonglong(::getpid()));
    int n = 0;
    // "1: POSIX  ADVISORY  READ 22045 fe:00:10985944 128 128"
    for (const QString &line : QString::fromLatin1(locks.readAll()).split(QLatin1Char('\n'))) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() >= 6 && f.at(1) == QLatin1String("POSIX") && f.at(4) == pid
            && inodes.contains(f.at(5).section(QLatin1Char(':'), 2)))
            ++n;
    }
    return n;
}

// What the database's files are on disk, read without opening them.
inline QString databaseFilesState(const QString &file)
{
    QString out;
    for (const QString &f : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")}) {
        struct stat st;
        if (::stat(QFile::encodeName(f).constData(), &st) != 0) {
            out += QStringLiteral("%1 missing\n").arg(QFileInfo(f).fileName());
            continue;
        }
        out += QStringLiteral("%1 %2 bytes, ino %3").arg(QFileInfo(f).fileName()).arg(qlonglong(st.st_size)).arg(qulonglong(st.st_ino));
        // The shared memory is written through its mapping, the files only by statements.
        if (!f.endsWith(QLatin1String("-shm")))
            out += QStringLiteral(", changed %1.%2").arg(qlonglong(st.st_mtim.tv_sec)).arg(qlonglong(st.st_mtim.tv_nsec));
        out += QLatin1Char('\n');
    }
    return out;
}

// The workstation's later commit survives another process's read: its log
// was never deleted under it.
inline void expectALaterCommitSurvives(WorkstationDatabase &w)
{
    readFromAnotherProcess(w.file);
    EXPECT_TRUE(QFileInfo::exists(w.file + QStringLiteral("-wal"))) << "another connection removed the log in use";
    db::execSql(w.c, QStringLiteral("INSERT INTO T VALUES (2)"));
    w.c.commit();
    readFromAnotherProcess(w.file);
    EXPECT_EQ(db::selectValue(w.c, QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 2);
}

} // namespace componenttest
