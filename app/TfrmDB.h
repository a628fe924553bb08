#pragma once
#include "database/Connection.h"
#include "database/Query.h"
#include "database/StoredProc.h"

#include <functional>
#include <memory>

namespace ward {

// Where the workstation's database is: read from Login.INI.
struct DbLocation {
    QString driver;   // MAIN/DRIVER: SQLITE (default) or POSTGRESQL
    QString server;   // MAIN/SERVERNAME: the SQLite file, or PostgreSQL "host[:port]/dbname" or "service=NAME"
    QString user;     // MAIN/USERNAME
    QString bootUser; // MAIN/BOOTUSER: the account that reads XT_DBMS00 (default: USERNAME)
    // MAIN/REPORTUSER: PostgreSQL only, the role of the report connection,
    // which holds SELECT rights only.
    QString reportUser = QStringLiteral("ward_report");
    // MAIN/LOCKTIMEOUT: seconds a write waits for another workstation's
    // lock before it fails naming the cause; MAIN/STATEMENTTIMEOUT:
    // PostgreSQL only, seconds after which the server cancels a statement.
    int lockTimeoutSeconds = 10;
    int statementTimeoutSeconds = 300;
};

// The data module: owns the working connection "His_DB" with the shared
// SQL-runner query `qryGeneral`, the scratch query `qryCmd` and the
// patient-header procedure `SProcGetBrxx`, and the bootstrap connection
// "Login" used only while connecting.
class TfrmDB {
public:
    TfrmDB();
    ~TfrmDB();

    db::Connection &DBHis() { return *m_his; }
    db::Query &qryGeneral() { return *m_qryGeneral; }
    db::Query &qryCmd() { return *m_qryCmd; }
    db::StoredProc &SProcGetBrxx() { return *m_getBrxx; }

    // Settings of a location, relative file names taken from `baseDir`.
    static db::ConnectionSettings settingsFor(const DbLocation &loc, const QString &user, const QString &baseDir);

    // The connection sequence of the login: bootstrap connection, the
    // account row of XT_DBMS00, the working connection. Each failing step
    // shows its message and returns false (the caller ends the program).
    bool connect(const DbLocation &loc, const QString &baseDir);
    // Reads INSTANCE_NAME and HOST_NAME of V$INSTANCE; throws on failure.
    void ReadDbInstance();

    // Opens the working connection directly (tests, the demo database set-up).
    void openWorking(const db::ConnectionSettings &settings);

    // Work that commits itself beside the screens' work (the login and
    // logout stamps, error reports): on the working connection when no
    // screen holds an open transaction there, else on a connection of its
    // own to the same database, so that a screen's pending work is neither
    // published nor undone by it. Commits; on failure rolls back its own
    // work and raises db::DbError.
    void RunOwnWork(const std::function<void(db::Connection &)> &work);

    // The report connection: a second, read-only connection to the working
    // connection's database. Report SQL runs here, so that its closing
    // rollback can never undo another screen's pending work and SQL stored
    // in report definitions can only read. Closed until opened.
    db::Connection &DBReport() { return *m_report; }
    // (Re)opens it from the working connection's settings; false when that
    // fails (nothing is shown). Sets ReportConnectionOpen.
    bool OpenReportConnection();
    // The PostgreSQL role of the report connection (DbLocation::reportUser).
    void setReportUser(const QString &user) { m_reportUser = user; }

private:
    QString m_reportUser = DbLocation().reportUser;
    std::unique_ptr<db::Connection> m_his;
    std::unique_ptr<db::Connection> m_login;
    std::unique_ptr<db::Connection> m_report;
    std::unique_ptr<db::Query> m_qryGeneral;
    std::unique_ptr<db::Query> m_qryCmd;
    std::unique_ptr<db::StoredProc> m_getBrxx;
};

// True while the report connection is open (set by OpenReportConnection).
inline bool ReportConnectionOpen = false;
// The data module's OpenReportConnection; false without a data module.
bool OpenReportConnection();

// The one data module of the program (created by the start-up).
TfrmDB *frmDB();
void setFrmDB(TfrmDB *module);

} // namespace ward
