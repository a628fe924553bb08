#pragma once
#include "database/Connection.h"

#include <QStringList>

namespace db {

// Creates the substitute hospital database on an empty database and brings
// an older one up to date. The schema lives in database/schema/*.sql (tables,
// indexes, sequences; run in file-name order), database/schema/views/*.sql
// (dropped and created again on every upgrade), the catalogue views of one
// back end in database/schema/views/sqlite|postgresql/*.sql, and
// database/schema/upgrades/NNN.sql (run once when the stored version is
// below NNN, for changes such as an added column).
//
// The files are plain SQL, statements ending with ';' at the end of a line.
// CREATE TABLE/INDEX/SEQUENCE are made idempotent by the installer.
class SchemaInstaller {
public:
    // Bump when an upgrade file is added; plain additions of tables, indexes
    // and views are picked up by the fingerprint of the schema files.
    static constexpr int kVersion = 1;
    static QString schemaFingerprint();

    explicit SchemaInstaller(Connection &c) : m_c(c) {}
    // The stored version, 0 for an empty database.
    int installedVersion();
    // True when the database was made from exactly these schema files.
    bool isCurrent();
    // Raises when the database was made by a newer build of the program
    // (its stored version is above kVersion), naming both versions: an
    // older program must never rewrite it.
    void refuseNewerSchema();
    // Installs or upgrades and commits; returns true when anything was done.
    // Refuses a newer database as refuseNewerSchema does.
    bool ensure();

    static QStringList splitStatements(const QString &script);

private:
    void runScript(const QString &resource);
    void createViews();
    Connection &m_c;
};

} // namespace db
