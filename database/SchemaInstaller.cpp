/*
 * Installs and upgrades the database schema from SQL files built into the resources under
 * :/schema. ensure first refuses a database made by a newer build. If the stored fingerprint
 * differs from this build's, it then works in one transaction: drop the views, run the base and
 * back-end files, run the numbered upgrades above the installed version, and make the views again.
 * Last, it records the version, the fingerprint and the file names in WARD_SCHEMA and
 * WARD_SCHEMA_FILE. On SQLite, sequences are kept as rows of WARD_SEQUENCE and a column's type
 * change rebuilds its table. Static helpers read the same files for fingerprints, per-file hashes,
 * recorded fingerprints and declared text widths.
 */
#include "database/SchemaInstaller.h"
#include "database/Query.h"
#include "database/StatementCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace db {

namespace {

QStringList resourceFiles(const QString &dir)
{
    // Only the *.sql files directly in dir, not in subfolders, sorted by name and given full
    // resource paths; this name order is the order scripts run in.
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
    // For "002_schema_files.sql" three digits are counted and "002" gives 2; a name with no
    // leading digit gives an empty text, which converts to 0.
    return base.left(digits).toInt();
}

QString relativeName(const QString &resource)
{
    // ":/schema/" is nine characters long, so ":/schema/views/a_views.sql" becomes
    // "views/a_views.sql"; any other path stays whole.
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
    // Starting at 1 makes a build without upgrade files version 1, and an upgrade numbered 0
    // cannot lower it.
    int v = 1;
    for (const int n : upgradeNumbers())
        v = qMax(v, n);
    return v;
}

QStringList SchemaInstaller::schemaFiles()
{
    QStringList files;
    // Unlike resourceFiles, this walks every subfolder; the list is sorted after the names are
    // shortened, so its order does not depend on the iteration.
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
    // Every file under :/schema counts, not only *.sql, and the paths are sorted so the hash does
    // not depend on iteration order.
    QDirIterator it(QStringLiteral(":/schema"), QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    for (const QString &f : files) {
        QFile file(f);
        if (file.open(QIODevice::ReadOnly)) {
            // The path is hashed with the contents, so renaming or moving a file changes the
            // fingerprint as much as editing it does. A file that cannot be opened adds nothing.
            h.addData(f.toUtf8());
            h.addData(file.readAll());
        }
    }
    return QString::fromLatin1(h.result().toHex());
}

QMap<QString, QString> SchemaInstaller::schemaFileHashes()
{
    QMap<QString, QString> out;
    QDirIterator it(QStringLiteral(":/schema"), {QStringLiteral("*.sql")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            out.insert(relativeName(path),
                       QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex()));
    }
    return out;
}

SchemaInstaller::RecordedVersion SchemaInstaller::recordedVersion(int version)
{
    RecordedVersion out;
    QFile file(QStringLiteral(":/schema_fingerprints.txt"));
    // Without the resource, nothing is recorded for any version.
    if (!file.open(QIODevice::ReadOnly))
        return out;
    const QString wanted = QString::number(version);
    for (const QString &raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // A line reads "<version> <key> <value>": key "fingerprint" adds a fingerprint, any other
        // key is a file name with its hash. Lines of other versions, or with other than three
        // words, are skipped.
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() != 3 || parts.at(0) != wanted)
            continue;
        if (parts.at(1) == QLatin1String("fingerprint"))
            out.fingerprints << parts.at(2);
        else
            out.files.insert(parts.at(1), parts.at(2));
    }
    return out;
}

int SchemaInstaller::declaredTextWidth(const QString &table, const QString &column)
{
    // Read once, on the first question (a width error), from the files.
    static const QHash<QString, int> widths = [] {
        QHash<QString, int> out;
        static const QRegularExpression createTable(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?([\\w$]+)"),
                                                    QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression textColumn(
            QStringLiteral("[(,]\\s*(\\w+)\\s+(?:VARCHAR2?|NVARCHAR2?|CHARACTER\\s+VARYING|CHARACTER|CHAR)\\s*\\(\\s*(\\d+)\\s*\\)"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression alter(
            QStringLiteral("^\\s*ALTER\\s+TABLE\\s+([\\w$]+)\\s+(?:ADD\\s+(?:COLUMN\\s+)?(\\w+)|ALTER\\s+(?:COLUMN\\s+)?(\\w+)\\s+TYPE)"
                           "\\s+(?:VARCHAR2?|NVARCHAR2?|CHARACTER\\s+VARYING|CHARACTER|CHAR)\\s*\\(\\s*(\\d+)\\s*\\)"),
            QRegularExpression::CaseInsensitiveOption);
        QStringList files = resourceFiles(QStringLiteral(":/schema"));
        // Base files first, then upgrades in name order, so a width set by a later ALTER
        // overwrites the one from CREATE.
        files += resourceFiles(QStringLiteral(":/schema/upgrades"));
        for (const QString &f : std::as_const(files)) {
            QFile file(f);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            static const QRegularExpression trailingComment(QStringLiteral("--[^\\n]*"));
            for (QString stmt : splitStatements(QString::fromUtf8(file.readAll()))) {
                stmt.remove(trailingComment);
                const auto t = createTable.match(stmt);
                if (t.hasMatch()) {
                    // The first creation of a table is the one made.
                    const QString name = t.captured(1).toUpper() + QLatin1Char('.');
                    // Each "(" or "," after the table name that is followed by a name and a text
                    // type with a width gives a key; "CREATE TABLE T (ID INTEGER, NAME
                    // VARCHAR2(40))" yields "T.NAME" = 40.
                    for (auto it = textColumn.globalMatch(stmt, t.capturedEnd()); it.hasNext();) {
                        const auto c = it.next();
                        const QString key = name + c.captured(1).toUpper();
                        // The same table may be created in more than one file with IF NOT EXISTS;
                        // only the first creation took effect, so later ones do not overwrite it.
                        if (!out.contains(key))
                            out.insert(key, c.captured(2).toInt());
                    }
                    continue;
                }
                const auto a = alter.match(stmt);
                if (a.hasMatch()) {
                    // Group 2 is the column of ADD, group 3 that of ALTER ... TYPE; only one of
                    // them is filled.
                    const QString col = a.captured(2).isEmpty() ? a.captured(3) : a.captured(2);
                    // insert overwrites, so the latest file's width wins.
                    out.insert(a.captured(1).toUpper() + QLatin1Char('.') + col.toUpper(), a.captured(4).toInt());
                }
            }
        }
        return out;
    }();
    // Keys are "TABLE.COLUMN" in upper case; an unknown column gives 0.
    return widths.value(table.toUpper() + QLatin1Char('.') + column.toUpper(), 0);
}

QStringList SchemaInstaller::splitStatements(const QString &script)
{
    QStringList out;
    QString current;
    // Each apostrophe flips the state, so a doubled '' inside a literal flips twice and leaves it
    // unchanged.
    bool inQuote = false;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        QString line = rawLine;
        // Whole-line comments are dropped only outside a literal; inside one, the line is part of
        // the text.
        if (!inQuote && line.trimmed().startsWith(QLatin1String("--")))
            continue;
        for (QChar ch : line) {
            if (ch == QLatin1Char('\''))
                inQuote = !inQuote;
        }
        current += line + QLatin1Char('\n');
        // A statement ends at a line whose last non-blank character is ';' outside a literal. In
        // "INSERT INTO A VALUES ('a;" followed by "b');" the first line ends inside the quote, so
        // both lines form one statement.
        if (!inQuote && line.trimmed().endsWith(QLatin1Char(';'))) {
            QString s = current.trimmed();
            // Drops the final ';' itself.
            s.chop(1);
            if (!s.trimmed().isEmpty())
                out << s.trimmed();
            current.clear();
        }
    }
    // Text after the last ';' is kept as a last statement.
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

int SchemaInstaller::installedVersion()
{
    try {
        const QVariant v = selectValue(m_c, QStringLiteral("SELECT MAX(VERSION) FROM WARD_SCHEMA"));
        // MAX over an empty table is NULL, read as 0.
        return v.isNull() ? 0 : v.toInt();
    } catch (const DbError &) {
        // A missing WARD_SCHEMA, as on an empty database, reads as version 0.
        return 0;
    }
}

bool SchemaInstaller::isCurrent()
{
    try {
        const QVariant v = selectValue(m_c, QStringLiteral("SELECT FINGERPRINT FROM WARD_SCHEMA WHERE VERSION = :v"),
                                       {{QStringLiteral("v"), version()}});
        // No row, or an error, counts as not current, so ensure runs the creation again.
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
    static const QRegularExpression alterType(
        QStringLiteral("^\\s*ALTER\\s+TABLE\\s+(\\w+)\\s+ALTER\\s+(?:COLUMN\\s+)?(\\w+)\\s+TYPE\\s+(.+)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    for (const QString &stmt : splitStatements(readResource(resource))) {
        const auto seq = createSeq.match(stmt);
        if (seq.hasMatch() && m_c.dialect().isSQLite()) {
            // SQLite has no sequences: one row per sequence in WARD_SEQUENCE.
            const qint64 start = seq.captured(2).isEmpty() ? 1 : seq.captured(2).toLongLong();
            // ON CONFLICT keeps an existing sequence's value when the script runs again.
            execSql(m_c,
                    QStringLiteral("INSERT INTO WARD_SEQUENCE (SEQNAME, LASTVAL, INCRBY) VALUES (:n, :v, 1) "
                                   "ON CONFLICT (SEQNAME) DO NOTHING"),
                    {{QStringLiteral("n"), seq.captured(1).toUpper()}, {QStringLiteral("v"), start - 1}});
            continue;
        }
        // A column's new type: PostgreSQL alters it; SQLite, which cannot,
        // has its table made again with the new declaration.
        const auto retype = alterType.match(stmt);
        if (retype.hasMatch() && m_c.dialect().isSQLite()) {
            retypeSqliteColumn(retype.captured(1), retype.captured(2), retype.captured(3).trimmed());
            continue;
        }
        // An added column is added once: a database made after the column
        // came into its table's creation already has it, and SQLite knows
        // no "ADD COLUMN IF NOT EXISTS".
        const auto add = addColumn.match(stmt);
        if (add.hasMatch() && hasColumn(add.captured(1), add.captured(2)))
            continue;
        try {
            // The dialect adapts the statement to the back end; an error is raised again with the
            // file name and the first 200 characters of the statement.
            m_c.execRaw(m_c.dialect().adaptDdl(stmt));
        } catch (const DbError &e) {
            throw DbError(QStringLiteral("%1\n%2: %3").arg(e.text(), resource, stmt.left(200)));
        }
    }
}

bool SchemaInstaller::hasColumn(const QString &table, const QString &column)
{
    // Both queries compare upper-cased names; on PostgreSQL only the schemas of the current search
    // path count.
    const QString sql = m_c.dialect().isSQLite()
        ? QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(:t) WHERE UPPER(name) = :c")
        : QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = ANY (current_schemas(false)) "
                         "AND UPPER(table_name) = :t AND UPPER(column_name) = :c");
    return selectValue(m_c, sql, {{QStringLiteral("t"), table.toUpper()}, {QStringLiteral("c"), column.toUpper()}})
               .toInt()
        > 0;
}

void SchemaInstaller::retypeSqliteColumn(const QString &table, const QString &column, const QString &type)
{
    const QString created =
        selectValue(m_c, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND UPPER(name) = :t"),
                    {{QStringLiteral("t"), table.toUpper()}})
            .toString();
    // No stored CREATE TABLE text means the table does not exist.
    if (created.isEmpty())
        throw DbError(QStringLiteral("无法修改列 %1.%2 的类型：表不存在").arg(table, column));
    // The column's declaration, with the width check the dialect gives a
    // text column on SQLite (Dialect::adaptDdl), in its new type.
    const QString col = QRegularExpression::escape(column);
    // Group 1 keeps the preceding "(" or ","; group 2 is the declaration: the name, quoted or not,
    // a type word, an optional VARYING, an optional width and the optional WIDTH_ check.
    const QRegularExpression declared(
        QStringLiteral("([(,]\\s*)(\"?%1\"?\\s+\\w+(?:\\s+VARYING)?(?:\\s*\\(\\s*[\\d,\\s]+\\))?"
                       "(?:\\s+CONSTRAINT\\s+WIDTH_%1_\\d+\\s+CHECK\\s*\\(\\s*length\\(\\s*%1\\s*\\)\\s*<=\\s*\\d+\\s*\\))?)")
            .arg(col),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = declared.match(created);
    if (!m.hasMatch())
        throw DbError(QStringLiteral("无法修改列 %1.%2 的类型：表中没有这一列").arg(table, column));
    // The new declaration is the dialect's own output for a one-column table. "CREATE TABLE X
    // (NAME VARCHAR(80))" is adapted, the text after its first "(" is taken, and chopped(1) drops
    // the closing ")".
    const QString wanted = m_c.dialect().adaptDdl(QStringLiteral("CREATE TABLE X (%1 %2)").arg(column, type));
    const QString declaration = wanted.mid(wanted.indexOf(QLatin1Char('(')) + 1).chopped(1).trimmed();
    // Compared without quotes, extra spaces or case, so a rerun of the same upgrade changes
    // nothing.
    if (m.captured(2).simplified().remove(QLatin1Char('"')).compare(declaration.simplified(), Qt::CaseInsensitive) == 0)
        return; // declared so already
    QString rebuilt = created;
    // Only the declaration is replaced; the rest of the table text, including its other columns
    // and constraints, stays as it was.
    rebuilt.replace(m.capturedStart(2), m.capturedLength(2), declaration);
    // A table other tables point at cannot be made again inside the
    // installer's transaction (foreign keys stay on there).
    const int referenced =
        selectValue(m_c,
                    QStringLiteral("SELECT COUNT(*) FROM sqlite_master m, pragma_foreign_key_list(m.name) f "
                                   "WHERE m.type = 'table' AND UPPER(f.\"table\") = :t"),
                    {{QStringLiteral("t"), table.toUpper()}})
            .toInt();
    if (referenced > 0)
        throw DbError(QStringLiteral("无法修改列 %1.%2 的类型：其他表的外键引用表 %1").arg(table, column));
    // The table made again under the new declaration, its rows, indexes and
    // triggers as they were.
    QStringList dependents;
    {
        // Indexes and triggers go with the dropped table, so their texts are read before it.
        // Indexes SQLite makes itself have no text, are left out, and come back from the table's
        // own constraints.
        Query q(m_c, QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') "
                                    "AND UPPER(tbl_name) = :t AND sql IS NOT NULL"));
        q.bind(QStringLiteral("t"), table.toUpper()).exec();
        while (q.next())
            dependents << q.value(0).toString();
    }
    static const QRegularExpression tableName(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?(\"[^\"]+\"|[\\w$]+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    const auto name = tableName.match(rebuilt);
    if (!name.hasMatch())
        throw DbError(QStringLiteral("无法修改列 %1.%2 的类型：不能读取表的定义").arg(table, column));
    const QString scratch = table.toUpper() + QStringLiteral("_RETYPE");
    // A scratch table left from an earlier attempt is dropped first.
    m_c.execRaw(QStringLiteral("DROP TABLE IF EXISTS ") + scratch);
    // The text after the table's name is its column list, so the scratch table has the old
    // definition with the one changed declaration.
    m_c.execRaw(QStringLiteral("CREATE TABLE ") + scratch + rebuilt.mid(name.capturedEnd()));
    // SELECT * copies by position, which holds because the order of the columns is unchanged.
    m_c.execRaw(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(scratch, table));
    m_c.execRaw(QStringLiteral("DROP TABLE ") + table);
    m_c.execRaw(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(scratch, table));
    for (const QString &sql : std::as_const(dependents))
        m_c.execRaw(sql);
}

QList<QPair<QString, QString>> SchemaInstaller::viewStatements() const
{
    // Shared views first, then those over each back end's own catalogue.
    QStringList files = resourceFiles(QStringLiteral(":/schema/views"));
    // Shared views come first, then those in the back end's own folder, in name order within each.
    files += resourceFiles(QStringLiteral(":/schema/views/") + Dialect::backendName(m_c.backend()).toLower());
    static const QRegularExpression viewName(QStringLiteral("CREATE\\s+(?:OR\\s+REPLACE\\s+)?VIEW\\s+([\\w$]+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    QList<QPair<QString, QString>> views;
    for (const QString &f : files) {
        for (const QString &stmt : splitStatements(readResource(f))) {
            const auto m = viewName.match(stmt);
            // A statement that creates no view keeps an empty name: it still runs, but dropViews
            // skips it.
            views.append({m.hasMatch() ? m.captured(1) : QString(), stmt});
        }
    }
    return views;
}

void SchemaInstaller::dropViews()
{
    // Views may read each other: dropped in reverse order.
    const QList<QPair<QString, QString>> views = viewStatements();
    for (auto it = views.crbegin(); it != views.crend(); ++it) {
        if (!it->first.isEmpty())
            m_c.execRaw(QStringLiteral("DROP VIEW IF EXISTS ") + it->first);
    }
}

void SchemaInstaller::createViews()
{
    // The views are dropped first, so CREATE VIEW without OR REPLACE also succeeds.
    dropViews();
    for (const auto &v : viewStatements()) {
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
        // The recorded file names are compared with this build's list; any name this build lacks
        // comes from a newer one.
        Query q(m_c, QStringLiteral("SELECT NAME00 FROM WARD_SCHEMA_FILE ORDER BY NAME00"));
        q.exec();
        while (q.next())
            recorded << q.value(0).toString();
    } catch (const DbError &) {
        // Databases made before WARD_SCHEMA_FILE existed skip this check and the fingerprint check
        // below.
        return; // made before databases recorded their files
    }
    const QStringList known = schemaFiles();
    for (const QString &name : recorded) {
        if (!known.contains(name))
            throw DbError(QStringLiteral("数据库由较新的程序建立（含本程序没有的结构文件 %1）：请使用新版本的程序。").arg(name));
    }
    // A build of this version made it from schema files that this build
    // and every earlier build of the version know, or a newer build changed
    // them without raising the version.
    if (have != version())
        return;
    const QString stored =
        selectValue(m_c, QStringLiteral("SELECT FINGERPRINT FROM WARD_SCHEMA WHERE VERSION = :v"), {{QStringLiteral("v"), have}})
            .toString();
    // The stored fingerprint is accepted when it equals this build's or is listed for the version
    // in schema_fingerprints.txt.
    if (stored != schemaFingerprint() && !recordedVersion(have).fingerprints.contains(stored))
        throw DbError(QStringLiteral("数据库结构版本 %1 与本程序相同，但它的结构（指纹 %2）不是本版本的程序建立的：它由较新的程序建立，"
                                     "请使用新版本的程序。")
                          .arg(have)
                          .arg(stored.isEmpty() ? QStringLiteral("空") : stored.left(12)));
}

bool SchemaInstaller::ensure()
{
    // Refuses before the transaction begins, so a newer database is never touched.
    refuseNewerSchema();
    // Any change of the schema files runs the (idempotent) creation again, so
    // an existing database gains the tables, indexes and views added since.
    if (isCurrent())
        return false;
    // Read before the transaction: 0 for a new database.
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
        // The views go first: a column they read cannot change its type
        // under them. They are made again at the end.
        dropViews();
        for (const QString &f : resourceFiles(QStringLiteral(":/schema")))
            runScript(f);
        // Objects that only one back end needs in its own dialect (functions).
        for (const QString &f : resourceFiles(QStringLiteral(":/schema/") + Dialect::backendName(m_c.backend()).toLower()))
            runScript(f);
        // A new database skips the upgrades, since the base files already hold what they add.
        if (have > 0) {
            for (const QString &f : resourceFiles(QStringLiteral(":/schema/upgrades"))) {
                const int n = upgradeNumber(f);
                // With version 3 installed and upgrades 002, 004 and 005, only 004 and 005 run.
                if (n > have)
                    runScript(f);
            }
        }
        createViews();
        // A statement kept from before may have outlived the tables and
        // views it was prepared on.
        StatementCache::of(m_c).clear();
        // WARD_SCHEMA keeps one row: the old one is deleted before this build's version and
        // fingerprint are written.
        execSql(m_c, QStringLiteral("DELETE FROM WARD_SCHEMA"));
        execSql(m_c, QStringLiteral("INSERT INTO WARD_SCHEMA (VERSION, FINGERPRINT) VALUES (:v, :f)"),
                {{QStringLiteral("v"), version()}, {QStringLiteral("f"), schemaFingerprint()}});
        m_c.execRaw(QStringLiteral("CREATE TABLE IF NOT EXISTS WARD_SCHEMA_FILE (NAME00 VARCHAR(200) NOT NULL PRIMARY KEY)"));
        // The list of file names is written again in full, so it matches schemaFiles exactly.
        execSql(m_c, QStringLiteral("DELETE FROM WARD_SCHEMA_FILE"));
        for (const QString &name : schemaFiles())
            execSql(m_c, QStringLiteral("INSERT INTO WARD_SCHEMA_FILE (NAME00) VALUES (:n)"), {{QStringLiteral("n"), name}});
        m_c.commit();
    } catch (...) {
        // Any failure rolls back every step, the dropped views included, and the error goes on to
        // the caller.
        m_c.rollback();
        throw;
    }
    return true;
}

} // namespace db
