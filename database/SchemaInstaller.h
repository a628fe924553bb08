#pragma once
#include "database/Connection.h"

#include <QMap>
#include <QPair>
#include <QStringList>

namespace db {

// Creates the substitute hospital database on an empty database and brings
// an older one up to date; refuses a database made by a newer build.
//
// How to change the schema (read this again after every rebase):
//
// * A new table, index or sequence: put it in a new file of your own,
//   database/schema/<area>.sql (views: database/schema/views/<area>_views.sql).
//   Every start creates what is missing (CREATE TABLE/INDEX/SEQUENCE are
//   made idempotent), and a database records the names of the schema files
//   it was made with, so an older build that lacks your file refuses the
//   database instead of rewriting it. Record the new file and the new
//   fingerprint in database/schema_fingerprints.txt (the test of the
//   schema versions fails until you do, and prints the lines).
// * Any change to a file that is already installed (a column added to an
//   existing table, a column's type or width, a view whose older definition
//   would now be wrong, a table moved to another file): change the file
//   (new databases get it from there) AND add one numbered upgrade file
//   database/schema/upgrades/NNN_<what>.sql, NNN the number after the
//   highest one in that folder, holding what databases made before need
//   (it runs once, on databases whose version is below NNN; a view change
//   needs only a comment there, views are made again anyway), and write
//   the new version's lines of database/schema_fingerprints.txt. Upgrade
//   files hold SQL that runs on both back ends: ALTER TABLE t ADD COLUMN c
//   <type> (skipped where the column exists), ALTER TABLE t ALTER COLUMN c
//   TYPE <type> (SQLite, which cannot alter a column, has the table made
//   again), one per statement.
//   The highest NNN is the schema version: a database of a higher version
//   is refused by this build, and so is one of the same version whose
//   fingerprint schema_fingerprints.txt does not list.
// * Two engineers who picked the same number: the test of the upgrade
//   numbers fails after the rebase; the one who lands second renumbers.
//
// The files are plain SQL, statements ending with ';' at the end of a line:
// database/schema/*.sql (run in file-name order), database/schema/views/*.sql
// (dropped and created again on every upgrade), the objects of one back end
// in database/schema/<backend>/ and database/schema/views/<backend>/. A file
// whose lines repeat by number is made at build time from <name>.sql.in
// (database/CMakeLists.txt) and installed under <name>.sql.
class SchemaInstaller {
public:
    // The schema version of this build: the highest number of the upgrade
    // files (1 before there were any).
    static int version();
    // The numbers of the upgrade files, in file-name order.
    static QList<int> upgradeNumbers();
    // Every schema file of this build, as the database records them.
    static QStringList schemaFiles();
    static QString schemaFingerprint();
    // Each schema file of this build (named as schemaFiles names them) with
    // the SHA-1 of its text.
    static QMap<QString, QString> schemaFileHashes();
    // What database/schema_fingerprints.txt records of a version: the
    // fingerprints of the builds of that version, and its installed files
    // with their SHA-1.
    struct RecordedVersion {
        QStringList fingerprints;
        QMap<QString, QString> files;
    };
    static RecordedVersion recordedVersion(int version);
    // The width a text column of `table` is declared with in this build's
    // schema files (their tables, then the upgrade files in order), 0 when
    // the files do not declare it. Names are matched in any letter case.
    static int declaredTextWidth(const QString &table, const QString &column);

    explicit SchemaInstaller(Connection &c) : m_c(c) {}
    // The stored version, 0 for an empty database.
    int installedVersion();
    // True when the database was made from exactly these schema files.
    bool isCurrent();
    // Raises when the database was made by a newer build of the program
    // (its stored version is above version(), it records a schema file this
    // build does not have, or it is of this version but made from schema
    // files that no build of this version had), naming what is newer: an
    // older program must never rewrite it.
    void refuseNewerSchema();
    // Installs or upgrades and commits; returns true when anything was done.
    // Refuses a newer database as refuseNewerSchema does.
    bool ensure();

    static QStringList splitStatements(const QString &script);

private:
    void runScript(const QString &resource);
    bool hasColumn(const QString &table, const QString &column);
    void retypeSqliteColumn(const QString &table, const QString &column, const QString &type);
    QList<QPair<QString, QString>> viewStatements() const;
    void dropViews();
    void createViews();
    Connection &m_c;
};

} // namespace db
