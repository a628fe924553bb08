// The guard every user's or setting's file passes before the program opens
// it: the files of an open database are refused by what they are, however
// they are named.
#include "platform/DatabaseFileGuard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

bool makeGuardTestFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

// Plain files stand for a database and its three side files: the guard
// looks at names and inodes only, never at contents.
class DatabaseFileGuard : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub")));
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            ASSERT_TRUE(makeGuardTestFile(database + QLatin1String(suffix)));
        ASSERT_TRUE(makeGuardTestFile(at("report.xlsx")));
    }
    void TearDown() override
    {
        while (guarded-- > 0)
            platform::UnguardDatabaseFile(database);
    }
    void guard()
    {
        platform::GuardDatabaseFile(database);
        ++guarded;
    }
    QString at(const char *name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("demo.db"));
    int guarded = 0;
};

TEST_F(DatabaseFileGuard, RefusesTheDatabasesFilesByIdentityAndNothingElse)
{
    ASSERT_EQ(::link(QFile::encodeName(database).constData(), QFile::encodeName(at("hard.xlsx")).constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(database + QStringLiteral("-shm")).constData(),
                     QFile::encodeName(at("hard-shm.xlsx")).constData()),
              0);
    ASSERT_TRUE(QFile::link(database, at("soft.xlsx")));
    ASSERT_TRUE(QFile::link(database + QStringLiteral("-wal"), at("sub/soft-wal.xlsx")));
    const struct Case {
        QString path;
        bool refused;
    } cases[] = {
        {database, true},
        {database + QStringLiteral("-wal"), true},
        {database + QStringLiteral("-shm"), true},
        {database + QStringLiteral("-journal"), true},
        {at("hard.xlsx"), true},
        {at("hard-shm.xlsx"), true},
        {at("soft.xlsx"), true},
        {at("sub/soft-wal.xlsx"), true},
        {at("sub/../demo.db"), true},
        {at("sub/./../demo.db-wal"), true},
        {at("report.xlsx"), false},
        {at("new.xlsx"), false}, // a file written new is no database file
        {at("demo.db-wal2"), false},
        {dir.path(), false},
        {QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_TRUE(platform::DatabaseFileRefusal(c.path).isEmpty());
    }
    guard();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString refusal = platform::DatabaseFileRefusal(c.path);
        EXPECT_EQ(!refusal.isEmpty(), c.refused) << refusal.toStdString();
        if (c.refused) {
            EXPECT_TRUE(refusal.contains(QStringLiteral("本系统正在使用的数据库文件"))) << refusal.toStdString();
            EXPECT_TRUE(refusal.contains(QDir::toNativeSeparators(c.path))) << refusal.toStdString();
        }
    }
}

// A relative name and the working folder it was opened in: the guard keeps
// the file it meant, wherever the program goes afterwards.
TEST_F(DatabaseFileGuard, KeepsTheFileARelativeNameMeantWhenOpened)
{
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    platform::GuardDatabaseFile(QStringLiteral("demo.db"));
    ASSERT_TRUE(QDir::setCurrent(dir.filePath(QStringLiteral("sub"))));
    EXPECT_FALSE(platform::DatabaseFileRefusal(database).isEmpty());
    EXPECT_FALSE(platform::DatabaseFileRefusal(QStringLiteral("../demo.db-shm")).isEmpty());
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    platform::UnguardDatabaseFile(QStringLiteral("demo.db"));
    QDir::setCurrent(old);
    EXPECT_TRUE(platform::DatabaseFileRefusal(database).isEmpty());
}

// A database opened through a link has its side files beside the file the
// link points to, where SQLite keeps them.
TEST_F(DatabaseFileGuard, ADatabaseOpenedThroughALinkGuardsTheSideFilesOfItsTarget)
{
    const QString viaLink = at("sub/his.db");
    ASSERT_TRUE(QFile::link(database, viaLink));
    platform::GuardDatabaseFile(viaLink);
    EXPECT_FALSE(platform::DatabaseFileRefusal(database + QStringLiteral("-wal")).isEmpty());
    EXPECT_FALSE(platform::DatabaseFileRefusal(database + QStringLiteral("-shm")).isEmpty());
    EXPECT_FALSE(platform::DatabaseFileRefusal(database).isEmpty());
    platform::UnguardDatabaseFile(viaLink);
    EXPECT_TRUE(platform::DatabaseFileRefusal(database).isEmpty());
}

// Several connections on one file (the working one, the report one): the
// file stays guarded until the last of them is closed.
TEST_F(DatabaseFileGuard, StaysUntilTheLastConnectionOnTheFileCloses)
{
    guard();
    guard();
    platform::UnguardDatabaseFile(database);
    --guarded;
    EXPECT_FALSE(platform::DatabaseFileRefusal(database).isEmpty());
    platform::UnguardDatabaseFile(database);
    --guarded;
    EXPECT_TRUE(platform::DatabaseFileRefusal(database).isEmpty());
    EXPECT_TRUE(platform::DatabaseFileRefusal(database + QStringLiteral("-wal")).isEmpty());
}

} // namespace
