#include "TestDatabase.h"

#include "database/Query.h"
#include "database/SchemaInstaller.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace testsupport {

db::ConnectionSettings postgresSettings(const QString &database)
{
    db::ConnectionSettings s;
    s.backend = db::Backend::PostgreSQL;
    s.database = database;
    const QString spec = qEnvironmentVariable("HIS_TEST_PG");
    for (const QString &part : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = part.section(QLatin1Char('='), 0, 0).trimmed().toLower();
        const QString value = part.section(QLatin1Char('='), 1).trimmed();
        if (key == QLatin1String("host"))
            s.host = value;
        else if (key == QLatin1String("port"))
            s.port = value.toInt();
        else if (key == QLatin1String("user"))
            s.user = value;
    }
    return s;
}

namespace {

int g_connCounter = 0;

// The server's own database, for making and dropping the test databases.
// Its lock on the shared template may be held by another test program for
// as long as that one copies a database: it waits without a time limit.
db::ConnectionSettings adminSettings()
{
    db::ConnectionSettings s = postgresSettings(QStringLiteral("postgres"));
    s.busyTimeoutMs = 0;
    return s;
}

QString uniqueConnName(const char *prefix)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(++g_connCounter);
}

// A new server process is the dearest part of a case's own database (about
// as much as copying the template), so each thread keeps one connection to
// the server's own database for making and dropping them. It is never
// closed: the process's end closes it.
db::Connection &admin()
{
    thread_local db::Connection *c = nullptr;
    if (!c) {
        c = new db::Connection(uniqueConnName("pgadmin"));
        c->open(adminSettings());
    }
    return *c;
}

// Runs `sql` on the kept connection, opening it again once if the server
// dropped it (a restart between cases).
void adminExec(const QString &sql)
{
    try {
        admin().execRaw(sql);
    } catch (const db::DbError &) {
        db::Connection &c = admin();
        c.close();
        c.open(adminSettings());
        c.execRaw(sql);
    }
}

// Installing the schema takes far longer than copying a file, and every test
// case runs in a process of its own: the template is made once per build of
// each test program and kept beside it, keyed by the program's own build and
// the schema, so that a rebuilt program or a changed schema makes it anew.
// It is written under a name of its own and renamed into place, so a process
// never copies a half-written one.
QString sqliteTemplate()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash((exe.fileName() + QString::number(exe.lastModified().toMSecsSinceEpoch())
                                  + QString::number(exe.size()) + db::SchemaInstaller::schemaFingerprint())
                                     .toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(16));
    QDir dir(exe.absolutePath());
    const QString sub = QStringLiteral(".test-templates");
    if (!dir.mkpath(sub) || !dir.cd(sub) || !QFileInfo(dir.path()).isWritable()) {
        static QTemporaryDir own;
        dir = QDir(own.path());
    }
    const QString final = dir.filePath(QStringLiteral("%1-%2.db").arg(exe.fileName(), key));
    if (!QFileInfo::exists(final)) {
        const QString part = dir.filePath(
            QStringLiteral("%1-%2.%3.part").arg(exe.fileName(), key).arg(QCoreApplication::applicationPid()));
        {
            db::Connection c(uniqueConnName("tpl"));
            db::ConnectionSettings s;
            s.database = part;
            s.createIfMissing = true;
            c.open(s);
            db::SchemaInstaller(c).ensure();
            c.execRaw(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            c.close();
        }
        QFile::remove(part + QStringLiteral("-wal"));
        QFile::remove(part + QStringLiteral("-shm"));
        // rename(2) replaces atomically: whichever process finishes last wins
        // with an identical file.
        if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(final).constData()) != 0)
            QFile::remove(part);
    }
    path = final;
    return path;
}

QString pgTemplate()
{
    static QString name;
    if (!name.isEmpty())
        return name;
    const QString wanted = QStringLiteral("ward_tpl_") + db::SchemaInstaller::schemaFingerprint().left(12);
    adminExec(QStringLiteral("SELECT pg_advisory_lock(424242)"));
    db::Connection &admin = testsupport::admin();
    try {
        const QVariant have = db::selectValue(admin, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"),
                                              {{QStringLiteral("n"), wanted}});
        if (!have.isValid()) {
            admin.execRaw(QStringLiteral("CREATE DATABASE %1_build").arg(wanted));
            {
                db::Connection c(uniqueConnName("pgtpl"));
                c.open(postgresSettings(wanted + QStringLiteral("_build")));
                db::SchemaInstaller(c).ensure();
                c.close();
            }
            admin.execRaw(QStringLiteral("ALTER DATABASE %1_build RENAME TO %1").arg(wanted));
        }
    } catch (...) {
        admin.execRaw(QStringLiteral("SELECT pg_advisory_unlock(424242)"));
        throw;
    }
    admin.execRaw(QStringLiteral("SELECT pg_advisory_unlock(424242)"));
    name = wanted;
    return name;
}

} // namespace

bool postgresConfigured()
{
    return !qEnvironmentVariable("HIS_TEST_PG").isEmpty();
}

std::vector<db::Backend> testBackends()
{
    // Both are always listed so that the test names are the same on every
    // machine; PostgreSQL cases skip themselves when no server is named.
    return {db::Backend::SQLite, db::Backend::PostgreSQL};
}

std::string backendLabel(const testing::TestParamInfo<db::Backend> &info)
{
    return info.param == db::Backend::SQLite ? "SQLite" : "PostgreSQL";
}

TestDatabase::TestDatabase(db::Backend backend) : m_backend(backend)
{
    if (backend == db::Backend::SQLite) {
        m_dir = std::make_unique<QTemporaryDir>();
        const QString file = m_dir->filePath(QStringLiteral("his.db"));
        QFile::copy(sqliteTemplate(), file);
        QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_settings.backend = backend;
        m_settings.database = file;
    } else {
        const QString tpl = pgTemplate();
        static int counter = 0;
        m_pgName = QStringLiteral("ward_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_pgName);
        adminExec(QStringLiteral("SELECT pg_advisory_lock(424242)"));
        db::Connection &admin = testsupport::admin();
        try {
            // Copying the template's files takes half the time of writing
            // them through the log (the default since PostgreSQL 15), and
            // every case of the suite waits for the copy under the lock.
            static const bool fileCopy =
                db::selectValue(admin, QStringLiteral("SELECT current_setting('server_version_num')::int"), {})
                    .toInt()
                >= 150000;
            admin.execRaw(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3")
                              .arg(m_pgName, tpl, fileCopy ? QStringLiteral(" STRATEGY FILE_COPY") : QString()));
        } catch (...) {
            admin.execRaw(QStringLiteral("SELECT pg_advisory_unlock(424242)"));
            throw;
        }
        admin.execRaw(QStringLiteral("SELECT pg_advisory_unlock(424242)"));
        m_settings = postgresSettings(m_pgName);
    }
}

TestDatabase::~TestDatabase()
{
    if (!m_pgName.isEmpty()) {
        try {
            adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
        } catch (const db::DbError &) {
        }
    }
}

std::unique_ptr<db::Connection> TestDatabase::connect(const QString &name) const
{
    auto c = std::make_unique<db::Connection>(name + QStringLiteral("_") + QString::number(++g_connCounter));
    c->open(m_settings);
    return c;
}

void DbTest::SetUp()
{
    if (GetParam() == db::Backend::PostgreSQL && !postgresConfigured())
        GTEST_SKIP() << "HIS_TEST_PG names no PostgreSQL server";
    m_db = std::make_unique<TestDatabase>(GetParam());
    m_conn = m_db->connect(QStringLiteral("test"));
}

void DbTest::TearDown()
{
    m_conn.reset();
    m_db.reset();
}

} // namespace testsupport
