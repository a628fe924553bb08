#include "app/TfrmDB.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/TfrmWait.h"
#include "database/ReportStatement.h"
#include "database/SchemaInstaller.h"

#include <QDebug>
#include <QDir>
#include <QSet>
#include <QEventLoop>
#include <QHostInfo>
#include <QTcpSocket>
#include <QTimer>

namespace ward {

namespace {
TfrmDB *g_frmDB = nullptr;

// A PostgreSQL server that never answers would hold the first connect for
// its whole timeout with nothing painted. The server is first asked here,
// in the message loop with the wait window showing: a real server answers
// the SSL question of its protocol at once. Empty when it answered (or the
// location is not a host the program can ask, such as a service name).
QString unansweredServer(const db::ConnectionSettings &s)
{
    if (s.backend != db::Backend::PostgreSQL || s.host.isEmpty() || s.host.startsWith(QLatin1Char('/')))
        return QString();
    const int port = s.port > 0 ? s.port : 5432;
    const int seconds = s.connectTimeoutSeconds > 0 ? s.connectTimeoutSeconds : 10;
    WaitWindowScope wait(QStringLiteral("正在连接数据库服务器 %1:%2…").arg(s.host).arg(port));
    QTcpSocket socket;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QIODevice::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QAbstractSocket::connected, &socket, [&socket] {
        static const char sslRequest[8] = {0, 0, 0, 8, 0x04, char(0xd2), 0x16, 0x2f};
        socket.write(sslRequest, sizeof sslRequest);
    });
    timer.start(seconds * 1000);
    socket.connectToHost(s.host, quint16(port));
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (socket.bytesAvailable() > 0) {
        socket.abort();
        return QString();
    }
    const QString where = QStringLiteral("%1:%2").arg(s.host).arg(port);
    if (socket.state() == QAbstractSocket::UnconnectedState && socket.error() != QAbstractSocket::UnknownSocketError)
        return QStringLiteral("无法连接数据库服务器 %1：%2").arg(where, socket.errorString());
    socket.abort();
    return QStringLiteral("数据库服务器 %1 在 %2 秒内没有应答").arg(where).arg(seconds);
}

void warnOfAWritingReportRole(db::Connection &report, const db::ConnectionSettings &settings)
{
    // Each report statement is rolled back whatever its role (see
    // db::ReportStatement); a role that can write is still the
    // administrator's to mend, said once per server, database and role.
    static QSet<QString> told;
    const QString key = QStringLiteral("%1:%2/%3@%4").arg(settings.host).arg(settings.port).arg(settings.database, settings.user);
    if (told.contains(key))
        return;
    QStringList writes;
    try {
        writes = db::postgresRoleWrites(report);
    } catch (const db::DbError &e) {
        writes << e.text();
    }
    if (writes.isEmpty())
        return;
    told.insert(key);
    const QString role = settings.user.isEmpty() ? QStringLiteral("（连接的默认角色）") : settings.user;
    const QString database = settings.database.isEmpty() ? QStringLiteral("<数据库>") : settings.database;
    qWarning().noquote() << QStringLiteral(
                                "报表连接的数据库角色 %1 不只能读（%2）。报表语句仍在只读、限时并总是回滚的事务中运行，"
                                "但请数据库管理员以超级用户身份对数据库 %3 运行 roles.sql：psql -d %3 -f "
                                "database/schema/postgresql/roles.sql（见 README 的“PostgreSQL roles”一节）。")
                                .arg(role, writes.join(QStringLiteral("、")), database);
}

} // namespace

TfrmDB *frmDB() { return g_frmDB; }
void setFrmDB(TfrmDB *module) { g_frmDB = module; }

TfrmDB::TfrmDB()
    : m_his(std::make_unique<db::Connection>(QStringLiteral("His_DB"))),
      m_login(std::make_unique<db::Connection>(QStringLiteral("Login"))),
      m_report(std::make_unique<db::Connection>(QStringLiteral("His_Report")))
{
}

TfrmDB::~TfrmDB()
{
    m_getBrxx.reset();
    m_qryCmd.reset();
    m_qryGeneral.reset();
    m_report->close();
    m_login->close();
    m_his->close();
    if (g_frmDB == this) {
        g_frmDB = nullptr;
        ReportConnectionOpen = false;
    }
}

db::ConnectionSettings TfrmDB::settingsFor(const DbLocation &loc, const QString &user, const QString &baseDir)
{
    db::ConnectionSettings s;
    db::Backend b = db::Backend::SQLite;
    db::Dialect::parseBackend(loc.driver, &b);
    s.backend = b;
    s.user = user;
    s.busyTimeoutMs = qMax(1, loc.lockTimeoutSeconds) * 1000;
    s.statementTimeoutMs = qMax(0, loc.statementTimeoutSeconds) * 1000;
    if (b == db::Backend::SQLite) {
        const QString file = loc.server.trimmed().isEmpty() ? QStringLiteral("his.db") : loc.server.trimmed();
        s.database = QDir::isAbsolutePath(file) ? file : QDir(baseDir).filePath(file);
        return s;
    }
    QString server = loc.server.trimmed();
    if (server.contains(QLatin1Char('='))) { // libpq options such as "service=his"
        s.options = server;
        return s;
    }
    const int slash = server.indexOf(QLatin1Char('/'));
    QString hostPort = slash < 0 ? server : server.left(slash);
    s.database = slash < 0 ? QStringLiteral("his") : server.mid(slash + 1);
    const int colon = hostPort.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
        s.port = hostPort.mid(colon + 1).toInt();
        hostPort = hostPort.left(colon);
    }
    s.host = hostPort;
    return s;
}

void TfrmDB::openWorking(const db::ConnectionSettings &settings)
{
    m_getBrxx.reset();
    m_qryCmd.reset();
    m_qryGeneral.reset();
    m_his->open(settings);
    m_qryGeneral = std::make_unique<db::Query>(*m_his);
    m_qryCmd = std::make_unique<db::Query>(*m_his);
    m_getBrxx = std::make_unique<db::StoredProc>(*m_his, QStringLiteral("SP_BQ_GETBRXX"));
}

void TfrmDB::RunOwnWork(const std::function<void(db::Connection &)> &work)
{
    std::unique_ptr<db::Connection> own;
    db::Connection *c = m_his.get();
    if (m_his->inTransaction()) {
        db::ConnectionSettings settings = m_his->settings();
        // On SQLite the screen's transaction holds the write lock: wait
        // briefly, never for the whole busy timeout.
        settings.busyTimeoutMs = 2000;
        own = std::make_unique<db::Connection>(QStringLiteral("OwnWork"));
        own->open(settings);
        c = own.get();
    }
    db::OwnCommit commit(*c);
    try {
        work(*c);
        commit.commit();
    } catch (...) {
        if (commit.ownsTransaction()) {
            try {
                c->rollback();
            } catch (const db::DbError &) {
            }
        }
        throw;
    }
}

bool TfrmDB::connect(const DbLocation &loc, const QString &baseDir)
{
    CurrentMachineName = QHostInfo::localHostName();
    m_reportUser = loc.reportUser;
    DbServerName = loc.server;
    DbUserName = loc.user;
    // Bootstrap connection: only reads the account row.
    try {
        const db::ConnectionSettings boot = settingsFor(loc, loc.bootUser.isEmpty() ? loc.user : loc.bootUser, baseDir);
        const QString unanswered = unansweredServer(boot);
        if (!unanswered.isEmpty())
            throw db::DbError(unanswered);
        m_login->open(boot);
    } catch (const db::DbError &e) {
        // The server's own words (or the missing file's path) under the details.
        ShowErrorDetail(QString(), QStringLiteral("第一次连接数据库失败！"), e.text());
        return false;
    }
    bool accountActive = false;
    try {
        db::Query q(*m_login, QStringLiteral("SELECT SJKYH0 FROM XT_DBMS00 WHERE SYZT00 = '1' AND UPPER(SJKYH0) = UPPER(:u)"));
        q.bind(QStringLiteral("u"), DbUserName);
        q.exec();
        accountActive = q.next();
    } catch (const db::DbError &e) {
        m_login->close();
        ShowError(QStringLiteral("    无法打开表XT_DBMS00!    ") + e.text());
        return false;
    }
    // The stored password is not used: the back ends take the account's
    // credentials from their own password or service files.
    DbPassword.clear();
    try {
        if (!accountActive)
            throw db::DbError(QStringLiteral("ORA-01017: 用户 %1 没有可用的数据库帐户").arg(DbUserName));
        openWorking(settingsFor(loc, loc.user, baseDir));
        // A database made by a newer build of the program is not ours to use.
        db::SchemaInstaller(*m_his).refuseNewerSchema();
        m_login->close();
    } catch (const db::DbError &e) {
        m_login->close();
        ShowError(QStringLiteral("数据库连接失败！") + e.text());
        return false;
    }
    return true;
}

bool TfrmDB::OpenReportConnection()
{
    ReportConnectionOpen = false;
    if (!m_his->isOpen())
        return false;
    db::ConnectionSettings settings = m_his->settings();
    settings.readOnly = true;
    // A report that runs away is cancelled rather than left to run.
    constexpr int kReportStatementMs = db::kReportStatementMs;
    if (settings.statementTimeoutMs <= 0 || settings.statementTimeoutMs > kReportStatementMs)
        settings.statementTimeoutMs = kReportStatementMs;
    // On PostgreSQL a read-only session can be made writable again by the
    // report text itself: the report connection logs in as a role that
    // holds SELECT rights only.
    if (settings.backend == db::Backend::PostgreSQL && !m_reportUser.trimmed().isEmpty())
        settings.user = m_reportUser.trimmed();
    try {
        m_report->open(settings);
    } catch (const db::DbError &) {
        return false;
    }
    if (settings.backend == db::Backend::PostgreSQL)
        warnOfAWritingReportRole(*m_report, settings);
    ReportConnectionOpen = true;
    return true;
}


bool OpenReportConnection()
{
    if (!frmDB()) {
        ReportConnectionOpen = false;
        return false;
    }
    return frmDB()->OpenReportConnection();
}

void TfrmDB::ReadDbInstance()
{
    db::Query &q = qryCmd();
    q.prepare(QStringLiteral(" Select INSTANCE_NAME,HOST_NAME from V$INSTANCE"));
    q.exec();
    if (q.next()) {
        DbInstanceName = q.value(0).toString();
        DbHostName = q.value(1).toString();
    } else {
        DbHostName = QStringLiteral("HIS");
    }
    q.finish();
}

} // namespace ward
