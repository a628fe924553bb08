#pragma once
#include "database/Connection.h"

#include <QStringList>

namespace db {

// Creates the substitute hospital database on an empty database and brings
// an older one up to date; refuses a database made by a newer build.
//
// How to change the schema (read this again after every rebase):
//
// * A new table, index or sequence: put it in a new file of your own,
//   database/schema/<area>.sql (views: database/schema/views/<area>_views.sql).
//   Nothing else is needed: every start creates what is missing (CREATE
//   TABLE/INDEX/SEQUENCE are made idempotent), and a database records the
//   names of the schema files it was made with, so an older build that
//   lacks your file refuses the database instead of rewriting it.
// * A column added to an existing table (or any other change to something
//   that exists: a column's type, a view of an existing file whose older
//   definition would now be wrong): change the CREATE TABLE (new
//   databases get it from there) AND add one numbered upgrade file
//   database/schema/upgrades/NNN_<what>.sql, NNN the number after the
//   highest one in that folder, holding the ALTER TABLE for databases made
//   before (it runs once, on databases whose version is below NNN; a view
//   change needs only a comment there, views are made again anyway).
//   The highest NNN is the schema version: a database of a higher version
//   is refused by this build. Upgrade files hold SQL that runs unchanged on
//   both back ends (ALTER TABLE t ADD COLUMN c <type>, one per statement).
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

    explicit SchemaInstaller(Connection &c) : m_c(c) {}
    // The stored version, 0 for an empty database.
    int installedVersion();
    // True when the database was made from exactly these schema files.
    bool isCurrent();
    // Raises when the database was made by a newer build of the program
    // (its stored version is above version(), or it records a schema file
    // this build does not have), naming what is newer: an older program
    // must never rewrite it.
    void refuseNewerSchema();
    // Installs or upgrades and commits; returns true when anything was done.
    // Refuses a newer database as refuseNewerSchema does.
    bool ensure();

    static QStringList splitStatements(const QString &script);

private:
    void runScript(const QString &resource);
    bool hasColumn(const QString &table, const QString &column);
    void createViews();
    Connection &m_c;
};

} // namespace db
