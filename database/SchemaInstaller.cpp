#include "database/SchemaInstaller.h"
#include "database/Query.h"
#include "database/StatementCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace db {

namespace {

QStringList resourceFiles(const QString &dir)
{
    QStringList files = QDir(dir).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (QString &f : files)
        f = dir + QLatin1Char('/') + f;
    return files;
}

QString readResource(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("无法读取数据库结构文件 %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

// The number an upgrade file's name starts with ("002_schema_files.sql"),
// 0 when it starts with none.
int upgradeNumber(const QString &file)
{
    const QString base = QFileInfo(file).fileName();
    int digits = 0;
    while (digits < base.size() && base.at(digits).isDigit())
        ++digits;
    return base.left(digits).toInt();
}

QString relativeName(const QString &resource)
{
    return resource.startsWith(QLatin1String(":/schema/")) ? resource.mid(9) : resource;
}

} // namespace

QList<int> SchemaInstaller::upgradeNumbers()
{
    QList<int> numbers;
    for (const QString &f : resourceFiles(QStringLiteral(":/schema/upgrades")))
        numbers << upgradeNumber(f);
    return numbers;
}

int SchemaInstaller::version()
{
    int v = 1;
    for (const int n : upgradeNumbers())
        v = qMax(v, n);
    return v;
}

QStringList SchemaInstaller::schemaFiles()
{
    QStringList files;
    QDirIterator it(QStringLiteral(":/schema"), {QStringLiteral("*.sql")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << relativeName(it.next());
    files.sort();
    return files;
}

QString SchemaInstaller::schemaFingerprint()
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    QStringList files;
    QDirIterator it(QStringLiteral(":/schema"), QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    for (const QString &f : files) {
        QFile file(f);
        if (file.open(QIODevice::ReadOnly)) {
            h.addData(f.toUtf8());
            h.addData(file.readAll());
        }
    }
    return QString::fromLatin1(h.result().toHex());
}

QStringList SchemaInstaller::splitStatements(const QString &script)
{
    QStringList out;
    QString current;
    bool inQuote = false;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        QString line = rawLine;
        if (!inQuote && line.trimmed().startsWith(QLatin1String("--")))
            continue;
        for (QChar ch : line) {
            if (ch == QLatin1Char('\''))
                inQuote = !inQuote;
        }
        current += line + QLatin1Char('\n');
        if (!inQuote && line.trimmed().endsWith(QLatin1Char(';'))) {
            QString s = current.trimmed();
            s.chop(1);
            if (!s.trimmed().isEmpty())
                out << s.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

int SchemaInstaller::installedVersion()
{
    try {
        const QVariant v = selectValue(m_c, QStringLiteral("SELECT MAX(VERSION) FROM WARD_SCHEMA"));
        return v.isNull() ? 0 : v.toInt();
    } catch (const DbError &) {
        return 0;
    }
}

bool SchemaInstaller::isCurrent()
{
    try {
        const QVariant v = selectValue(m_c, QStringLiteral("SELECT FINGERPRINT FROM WARD_SCHEMA WHERE VERSION = :v"),
                                       {{QStringLiteral("v"), version()}});
        return v.toString() == schemaFingerprint();
    } catch (const DbError &) {
        return false;
    }
}

void SchemaInstaller::runScript(const QString &resource)
{
    static const QRegularExpression createSeq(
        QStringLiteral("^\\s*CREATE\\s+SEQUENCE\\s+(\\w+)(?:.*?\\bSTART\\s+WITH\\s+(\\d+))?"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression addColumn(
        QStringLiteral("^\\s*ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+(?:COLUMN\\s+)?(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString &stmt : splitStatements(readResource(resource))) {
        const auto seq = createSeq.match(stmt);
        if (seq.hasMatch() && m_c.dialect().isSQLite()) {
            // SQLite has no sequences: one row per sequence in WARD_SEQUENCE.
            const qint64 start = seq.captured(2).isEmpty() ? 1 : seq.captured(2).toLongLong();
            execSql(m_c,
                    QStringLiteral("INSERT INTO WARD_SEQUENCE (SEQNAME, LASTVAL, INCRBY) VALUES (:n, :v, 1) "
                                   "ON CONFLICT (SEQNAME) DO NOTHING"),
                    {{QStringLiteral("n"), seq.captured(1).toUpper()}, {QStringLiteral("v"), start - 1}});
            continue;
        }
        // An added column is added once: a database made after the column
        // came into its table's creation already has it, and SQLite knows
        // no "ADD COLUMN IF NOT EXISTS".
        const auto add = addColumn.match(stmt);
        if (add.hasMatch() && hasColumn(add.captured(1), add.captured(2)))
            continue;
        try {
            m_c.execRaw(m_c.dialect().adaptDdl(stmt));
        } catch (const DbError &e) {
            throw DbError(QStringLiteral("%1\n%2: %3").arg(e.text(), resource, stmt.left(200)));
        }
    }
}

bool SchemaInstaller::hasColumn(const QString &table, const QString &column)
{
    const QString sql = m_c.dialect().isSQLite()
        ? QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(:t) WHERE UPPER(name) = :c")
        : QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = ANY (current_schemas(false)) "
                         "AND UPPER(table_name) = :t AND UPPER(column_name) = :c");
    return selectValue(m_c, sql, {{QStringLiteral("t"), table.toUpper()}, {QStringLiteral("c"), column.toUpper()}})
               .toInt()
        > 0;
}

void SchemaInstaller::createViews()
{
    // Shared views first, then those over each back end's own catalogue.
    QStringList files = resourceFiles(QStringLiteral(":/schema/views"));
    files += resourceFiles(QStringLiteral(":/schema/views/") + Dialect::backendName(m_c.backend()).toLower());
    // Views may read each other: drop all first (reverse order), then create in order.
    static const QRegularExpression viewName(QStringLiteral("CREATE\\s+(?:OR\\s+REPLACE\\s+)?VIEW\\s+([\\w$]+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    QList<QPair<QString, QString>> views;
    for (const QString &f : files) {
        for (const QString &stmt : splitStatements(readResource(f))) {
            const auto m = viewName.match(stmt);
            views.append({m.hasMatch() ? m.captured(1) : QString(), stmt});
        }
    }
    for (auto it = views.crbegin(); it != views.crend(); ++it) {
        if (!it->first.isEmpty())
            m_c.execRaw(QStringLiteral("DROP VIEW IF EXISTS ") + it->first);
    }
    for (const auto &v : views) {
        try {
            m_c.execRaw(v.second);
        } catch (const DbError &e) {
            throw DbError(QStringLiteral("%1\nview %2").arg(e.text(), v.first));
        }
    }
}

void SchemaInstaller::refuseNewerSchema()
{
    const int have = installedVersion();
    if (have > version())
        throw DbError(QStringLiteral("数据库结构版本为 %1，高于本程序的版本 %2：请使用新版本的程序。").arg(have).arg(version()));
    // A newer build that only added tables or views keeps the version; the
    // names of its schema files tell.
    QStringList recorded;
    try {
        Query q(m_c, QStringLiteral("SELECT NAME00 FROM WARD_SCHEMA_FILE ORDER BY NAME00"));
        q.exec();
        while (q.next())
            recorded << q.value(0).toString();
    } catch (const DbError &) {
        return; // made before databases recorded their files
    }
    const QStringList known = schemaFiles();
    for (const QString &name : recorded) {
        if (!known.contains(name))
            throw DbError(QStringLiteral("数据库由较新的程序建立（含本程序没有的结构文件 %1）：请使用新版本的程序。").arg(name));
    }
}

bool SchemaInstaller::ensure()
{
    refuseNewerSchema();
    // Any change of the schema files runs the (idempotent) creation again, so
    // an existing database gains the tables, indexes and views added since.
    if (isCurrent())
        return false;
    const int have = installedVersion();
    m_c.begin();
    try {
        // Views are replaced while other workstations may read them: the
        // installer waits the whole lock timeout, not one step of it.
        if (m_c.dialect().isPostgres())
            m_c.execRaw(QStringLiteral("SET LOCAL lock_timeout = %1").arg(qMax(0, m_c.settings().busyTimeoutMs)));
        m_c.execRaw(QStringLiteral("CREATE TABLE IF NOT EXISTS WARD_SCHEMA (VERSION INTEGER NOT NULL, FINGERPRINT VARCHAR(64))"));
        if (m_c.dialect().isSQLite())
            m_c.execRaw(QStringLiteral("CREATE TABLE IF NOT EXISTS WARD_SEQUENCE (SEQNAME VARCHAR(64) PRIMARY KEY, "
                                       "LASTVAL INTEGER NOT NULL, INCRBY INTEGER NOT NULL DEFAULT 1)"));
        for (const QString &f : resourceFiles(QStringLiteral(":/schema")))
            runScript(f);
        // Objects that only one back end needs in its own dialect (functions).
        for (const QString &f : resourceFiles(QStringLiteral(":/schema/") + Dialect::backendName(m_c.backend()).toLower()))
            runScript(f);
        if (have > 0) {
            for (const QString &f : resourceFiles(QStringLiteral(":/schema/upgrades"))) {
                const int n = upgradeNumber(f);
                if (n > have)
                    runScript(f);
            }
        }
        createViews();
        // A statement kept from before may have outlived the tables and
        // views it was prepared on.
        StatementCache::of(m_c).clear();
        execSql(m_c, QStringLiteral("DELETE FROM WARD_SCHEMA"));
        execSql(m_c, QStringLiteral("INSERT INTO WARD_SCHEMA (VERSION, FINGERPRINT) VALUES (:v, :f)"),
                {{QStringLiteral("v"), version()}, {QStringLiteral("f"), schemaFingerprint()}});
        m_c.execRaw(QStringLiteral("CREATE TABLE IF NOT EXISTS WARD_SCHEMA_FILE (NAME00 VARCHAR(200) NOT NULL PRIMARY KEY)"));
        execSql(m_c, QStringLiteral("DELETE FROM WARD_SCHEMA_FILE"));
        for (const QString &name : schemaFiles())
            execSql(m_c, QStringLiteral("INSERT INTO WARD_SCHEMA_FILE (NAME00) VALUES (:n)"), {{QStringLiteral("n"), name}});
        m_c.commit();
    } catch (...) {
        m_c.rollback();
        throw;
    }
    return true;
}

} // namespace db
