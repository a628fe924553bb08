/*
 * Performs the login and logout bookkeeping on the working connection and parses the card-reader
 * settings. The calls depend on one another's globals. RegisterSessionConnection sets the audit id
 * that WriteLoginLog reads back through V$SESSION, and WriteLoginLog stores the LoginLogSerial
 * that WriteLogoutLog stamps. CheckMachineRights sets CurrentMachineNo and the counter window that
 * WriteLogoutLog later marks. Stamps go through writeSilently, so their failures never stop a
 * login or logout.
 */
#include "app/LoginValues.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginIni.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "database/Connection.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "platform/ExternalPrograms.h"
#include "platform/Gbk.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>

namespace ward {

namespace {

// The audit id under which this program's working connection registered its
// server session; 0 before the registration succeeded.
qint64 g_sessionAuditId = 0;

db::Connection &working() { return frmDB()->DBHis(); }

// A login or logout stamp, whose failure is not shown: committed on its
// own, never together with a screen's pending work (TfrmDB::RunOwnWork).
template <typename Write>
bool writeSilently(Write &&write)
{
    // Only std::exception is caught; a failed stamp gives false and the caller carries on.
    try {
        frmDB()->RunOwnWork(write);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// The session's audit id as the server reports it: empty when the session is
// not registered or cannot be read.
QString readSessionId()
{
    // Without a registered session, nothing is queried.
    if (g_sessionAuditId == 0)
        return QString();
    try {
        const QVariant v = db::selectValue(working(), QStringLiteral("Select AUDSID from V$SESSION where AUDSID=:AUDSID"),
                                           {{QStringLiteral("AUDSID"), g_sessionAuditId}});
        // The id passes through loginNumberText, so a numeric or a text column gives the same
        // digits; a DbError gives an empty id.
        return loginNumberText(v).trimmed();
    } catch (const db::DbError &) {
        return QString();
    }
}

} // namespace

// ---- Login values as numbers ----------------------------------------------

QVariant loginNumber(const QString &text)
{
    bool ok = false;
    // " 42 " gives 42; empty or non-numeric text gives a null QVariant rather than 0.
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(v) : QVariant();
}

QString loginNumberText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    if (ok)
        return QString::number(n);
    const double d = value.toDouble(&ok);
    return ok ? QString::number(qint64(d)) : value.toString().trimmed();
}

// ---- The session record -------------------------------------------------

void FillSessionRecord()
{
    Tallvar v;
    // Texts are stored GBK-encoded. The ids go through toLongLong, so a non-numeric id becomes 0,
    // and are then narrowed to 32 bits.
    v.userName = platform::toGbk(CurrentUserName);
    v.badgeNo = platform::toGbk(CurrentBadgeNo);
    v.userId = qint32(CurrentUserId.trimmed().toLongLong());
    v.hospitalName = platform::toGbk(HospitalName);
    v.wardName = platform::toGbk(CurrentWardName);
    v.wardId = qint32(CurrentWardId.trimmed().toLongLong());
    // The record is built in full before one assignment replaces AllVar.
    AllVar = v;
}

// ---- Writes of login and logout ------------------------------------------

void RegisterSessionConnection()
{
    // The server keeps no session list of its own that both back ends share:
    // the client enters its session into WARD_SESSION (read as V$SESSION) and
    // the register copies that row, as it would copy the server's.
    const QString ip = GetLocalIP();
    writeSilently([&ip](db::Connection &c) {
        // One sequence value serves as both AUDSID and SERIAL.
        const qint64 audsid = c.nextval(QStringLiteral("SQ_WARD_SESSION_AUDSID"));
        // SID is the server backend's process id on PostgreSQL and this program's own process id
        // otherwise.
        QVariant sid = QCoreApplication::applicationPid();
        if (c.dialect().isPostgres())
            sid = db::selectValue(c, QStringLiteral("SELECT pg_backend_pid()"));
        QString program = QCoreApplication::applicationName();
        if (program.isEmpty())
            program = QStringLiteral("ward-client");
        db::Query reg(c, QStringLiteral("Insert into WARD_SESSION(AUDSID,SID,SERIAL,PROGRAM,MACHINE,LOGON_TIME) "
                                        "Values(:AUDSID,:SID,:SERIAL,:PROGRAM,:MACHINE,:LOGON_TIME)"));
        // PROGRAM and MACHINE are cut to 64 characters; LOGON_TIME is the server's clock written
        // as text.
        reg.bindAll({{QStringLiteral("AUDSID"), audsid},
                     {QStringLiteral("SID"), sid.toLongLong()},
                     {QStringLiteral("SERIAL"), audsid},
                     {QStringLiteral("PROGRAM"), program.left(64)},
                     {QStringLiteral("MACHINE"), CurrentMachineName.left(64)},
                     {QStringLiteral("LOGON_TIME"), c.serverNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}});
        reg.exec();
        // Copies PROGRAM, SID and SERIAL from the row just entered, read back through V$SESSION,
        // together with the address and SystemCode.
        db::Query q(c, QStringLiteral(" Insert into XT_XTLJ00(IP0000,XTDM00,PROGRAM,SID000,serial) "
                                      " Select :IP0000,:XTDM00,PROGRAM,SID,SERIAL from V$SESSION where AUDSID=:AUDSID"));
        q.bindAll({{QStringLiteral("IP0000"), ip},
                   {QStringLiteral("XTDM00"), SystemCode},
                   {QStringLiteral("AUDSID"), audsid}});
        q.exec();
        // Set only after both inserts have run. If either throws, writeSilently catches it, the id
        // stays 0 and readSessionId then returns empty.
        g_sessionAuditId = audsid;
    });
}

void WriteLoginLog()
{
    // Read before the write and outside it, so a failing read leaves DbSessionId empty without
    // stopping the log row.
    DbSessionId = readSessionId();
    writeSilently([](db::Connection &c) {
        // The serial is kept in LoginLogSerial, by which WriteLogoutLog finds this row.
        LoginLogSerial = QString::number(c.nextval(QStringLiteral("SQ_XT_XTRZ00_LSH000")));
        db::Query q(c, QStringLiteral(" Insert into XT_XTRZ00(LSH000,YGBH00,DLJSJ0,XTDM00,JCID00,BZ0000,DLKS00) "
                                      "Values(:LSH000,:YGBH00,:DLJSJ0,:XTDM00,:JCID00,:BZ0000,:DLKS00)"));
        // A single space is stored in JCID00 when there is no session id.
        q.bindAll({{QStringLiteral("LSH000"), LoginLogSerial.toLongLong()},
                   {QStringLiteral("YGBH00"), loginNumber(CurrentUserId)},
                   {QStringLiteral("DLJSJ0"), CurrentMachineName},
                   {QStringLiteral("XTDM00"), SystemCode},
                   {QStringLiteral("JCID00"), DbSessionId.isEmpty() ? QStringLiteral(" ") : DbSessionId},
                   {QStringLiteral("BZ0000"), LoginIni.kpkh.trimmed()},
                   {QStringLiteral("DLKS00"), loginNumber(CurrentWardId)}});
        q.exec();
    });
}

void WriteLogoutLog()
{
    writeSilently([](db::Connection &c) {
        // One server time gives both the date (yyyyMMdd) and the time (HH:mm:ss), so the two
        // always match.
        const QDateTime now = c.serverNow();
        db::Query q(c, QStringLiteral(" Update XT_XTRZ00 Set TCRQ00=:TCRQ00,TCSJ00=:TCSJ00 where LSH000=:LSH000"));
        q.bindAll({{QStringLiteral("TCRQ00"), now.toString(QStringLiteral("yyyyMMdd"))},
                   {QStringLiteral("TCSJ00"), now.toString(QStringLiteral("HH:mm:ss"))},
                   {QStringLiteral("LSH000"), loginNumber(LoginLogSerial)}});
        q.exec();
    });
    // Each stamp is its own unit of work: a failed logout time does not keep the machine from
    // being set back to '0'.
    writeSilently([](db::Connection &c) {
        db::execSql(c, QStringLiteral(" update XT_SQIPDZ set ZT0000='0' where JQBH00=:JQBH00"),
                    {{QStringLiteral("JQBH00"), loginNumber(CurrentMachineNo)}});
    });
    // The state becomes "3", or "2" when CKTCXG is "Y" and a window is held; the local state
    // changes even if the update fails.
    CounterWindowState = QStringLiteral("3");
    if (LoginIni.cktcxg == QLatin1String("Y") && !CounterWindowNo.trimmed().isEmpty()) {
        CounterWindowState = QStringLiteral("2");
        writeSilently([](db::Connection &c) {
            db::execSql(c, QStringLiteral(" update BM_CKBM00 set ZT0000='2' where CKBH00=:CKBH00"),
                        {{QStringLiteral("CKBH00"), loginNumber(CounterWindowNo)}});
        });
    }
}

bool CheckMachineRights()
{
    db::Connection &c = working();
    bool result = true;

    // 1. The machine by its address. A failing read refuses the login: an
    //    unchecked machine right is no right.
    CurrentMachineIP = GetLocalIP();
    const QString ip = CurrentMachineIP.trimmed();
    try {
        db::Query q(c, QStringLiteral(" Select JQBH00 from XT_SQIPDZ where IP0000=:IP0000"));
        q.bind(QStringLiteral("IP0000"), ip);
        q.exec();
        if (q.next()) {
            CurrentMachineNo = loginNumberText(q.value(0));
        } else {
            CurrentMachineNo = QStringLiteral("0");
            result = false;
        }
    } catch (const db::DbError &e) {
        HandleDBError(QString(), e.text());
        return false;
    }

    // 2. The switch of the machine check and the counter-window parameter.
    QString machineCheck;
    {
        // Both parameters come from one query, with names compared upper-cased after trimming. A
        // missing XT_SQIPDZ row leaves the machine check off.
        db::Query q(c, QStringLiteral("select NAME00,VALUE0 from XT_XTCS00 where NAME00 in ('XT_SQIPDZ','YF_CKJRZTXG')"));
        q.exec();
        while (q.next()) {
            const QString name = q.text(QStringLiteral("NAME00")).trimmed().toUpper();
            const QString value = q.text(QStringLiteral("VALUE0")).trimmed();
            if (name == QLatin1String("XT_SQIPDZ"))
                machineCheck = value;
            else if (name == QLatin1String("YF_CKJRZTXG"))
                ParamYF_CKJRZTXG = value;
        }
    }

    // 3. Only registered machines may log in.
    if (machineCheck == QLatin1String("Y") && !result) {
        ShowError(QStringLiteral("本机") + ip + QStringLiteral("无权在该部门操作该系统！"));
        return false;
    }

    // 4. Granted.
    result = true;
    // A registered machine is marked '1' in XT_SQIPDZ; WriteLogoutLog sets it back to '0'.
    if (CurrentMachineNo != QLatin1String("0")) {
        writeSilently([](db::Connection &conn) {
            db::execSql(conn, QStringLiteral(" update XT_SQIPDZ set ZT0000='1' where JQBH00=:JQBH00"),
                        {{QStringLiteral("JQBH00"), loginNumber(CurrentMachineNo)}});
        });
    }

    // The current window is saved so that a refused choice can restore it and a window that is
    // left can be marked '2'.
    const QString previousNo = CounterWindowNo;
    const QString previousName = CounterWindowName;
    const QString previousState = CounterWindowState;

    // The workstation's default window first, then the one of this machine,
    // then by state (working first) and number.
    try {
        // Only the first row is taken; when there is none, no window is held and the state is "3".
        db::Query q(c, QStringLiteral("select CKBH00,CKMC00,ZT0000 from BM_CKBM00 where BMBH00=:BMBH00"
                                      " and FLAG00 like '%'"
                                      " order by CASE WHEN CKBH00=:MRCKBH THEN 0 ELSE 1 END,"
                                      "CASE WHEN JQBH00=:JQBH00 THEN 0 ELSE 1 END,ZT0000 desc,CKBH00"));
        q.bindAll({{QStringLiteral("BMBH00"), loginNumber(CurrentWardId)},
                   {QStringLiteral("MRCKBH"), loginNumber(LoginIni.mrckbh)},
                   {QStringLiteral("JQBH00"), loginNumber(CurrentMachineNo)}});
        q.exec();
        if (q.next()) {
            CounterWindowNo = loginNumberText(q.value(QStringLiteral("CKBH00")));
            CounterWindowName = q.text(QStringLiteral("CKMC00"));
            CounterWindowState = q.text(QStringLiteral("ZT0000"));
        } else {
            CounterWindowNo.clear();
            CounterWindowName.clear();
            CounterWindowState = QStringLiteral("3");
        }
    } catch (const db::DbError &) {
        // A failing read keeps the previous window and still grants the login.
        return true;
    }

    const bool held = !CounterWindowNo.trimmed().isEmpty();
    // A newly chosen window whose state is "0" needs confirmation. Answering no restores the saved
    // window and refuses the login.
    if (held && CounterWindowNo != previousNo && CounterWindowState.trimmed() == QLatin1String("0")) {
        if (!AskYesNo(QStringLiteral("请确认该窗口已退出工作！"),
                      CounterWindowName.trimmed() + QStringLiteral("可能还在工作中！"))) {
            CounterWindowNo = previousNo;
            CounterWindowName = previousName;
            CounterWindowState = previousState;
            return false;
        }
    }
    // With YF_CKJRZTXG "Y", a held window not yet in state "0" is set to it; the local state
    // follows only when the update succeeded.
    if (ParamYF_CKJRZTXG == QLatin1String("Y") && held && CounterWindowState.trimmed() != QLatin1String("0")) {
        if (writeSilently([](db::Connection &conn) {
                db::execSql(conn, QStringLiteral("update BM_CKBM00 set ZT0000='0' where CKBH00=:CKBH00"),
                            {{QStringLiteral("CKBH00"), loginNumber(CounterWindowNo)}});
            }))
            CounterWindowState = QStringLiteral("0");
    }
    // With CKTCXG "Y", a window that was held before and has now been left is set to '2'.
    if (LoginIni.cktcxg == QLatin1String("Y") && !previousNo.trimmed().isEmpty() && previousNo != CounterWindowNo) {
        writeSilently([&previousNo](db::Connection &conn) {
            db::execSql(conn, QStringLiteral(" update BM_CKBM00 set ZT0000='2' where CKBH00=:CKBH00"),
                        {{QStringLiteral("CKBH00"), loginNumber(previousNo)}});
        });
    }
    return result;
}

QString GetLocalIP()
{
    // Resolves this host's own name and returns the first IPv4 address in the order given, or
    // empty when there is none; the lookup blocks until it finishes.
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress &a : info.addresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a.toString();
    }
    return QString();
}

bool IsProcessRunning(const QString &exeName)
{
    try {
        // Any exception from the process search counts as not running.
        return !platform::FindProcessesByName(exeName).isEmpty();
    } catch (...) {
        return false;
    }
}

// ---- Card-reader settings -------------------------------------------------

namespace {

// The pieces of `text` each ended by ";" (a last piece without one is not
// taken), at most four.
QStringList endedPieces(const QString &text)
{
    // split always gives at least one element, so removeLast always has one to drop. "1;2;3" gives
    // "1" and "2", "" gives none, and "1;2;3;4;5;" keeps the first four.
    QStringList pieces = text.split(QLatin1Char(';'));
    pieces.removeLast(); // what follows the last ";"
    return pieces.mid(0, 4);
}

} // namespace

QList<int> ParseComPorts(const QString &text)
{
    QList<int> ports;
    for (const QString &piece : endedPieces(text)) {
        bool ok = false;
        const int port = piece.trimmed().toInt(&ok);
        // A piece that is not a number becomes port 1: "1;x;" gives 1 and 1.
        ports.append(ok ? port : 1);
    }
    return ports;
}

QStringList ParseReaderTypes(const QString &text) { return endedPieces(text); }

QStringList ParsePatientCardTypes(const QString &text) { return endedPieces(text); }

QList<QStringList> ParseCardKindGroups(db::Connection &c, const QString &text)
{
    // The group names themselves are excluded, so expanding ALL lists real kinds only, and kinds
    // with SYBZ00 0 are never offered.
    static const QString kNotKinds = QStringLiteral(" and KLDH00 not in ('ALL','YY-ALL','YB-ALL','CK','JMCK')");
    const auto kinds = [&c](const QString &condition, const QString &code) {
        QStringList found;
        db::Query q(c, QStringLiteral("select KLDH00 from IC_KLDM00 where SYBZ00<>0") + kNotKinds + condition
                           + QStringLiteral(" order by SYBZ00,KLDH00"));
        // Only the named-code condition has a parameter; the group expansions pass a null code and
        // bind nothing.
        if (!code.isNull())
            q.bind(QStringLiteral("KLDH00"), code);
        q.exec();
        while (q.next())
            found << q.text(QStringLiteral("KLDH00")).trimmed();
        return found;
    };
    QList<QStringList> lists;
    bool anyKind = false;
    for (const QString &group : endedPieces(text)) {
        QStringList list;
        for (const QString &raw : group.split(QLatin1Char(','))) {
            const QString code = raw.trimmed();
            if (code.isEmpty())
                continue;
            // ALL takes every kind, YY-ALL those with KLLB00 '0' and YB-ALL those with '1'. Any
            // other code yields itself when it exists with SYBZ00 not 0, and nothing otherwise.
            if (code == QLatin1String("ALL"))
                list << kinds(QString(), QString());
            else if (code == QLatin1String("YY-ALL"))
                list << kinds(QStringLiteral(" and KLLB00='0'"), QString());
            else if (code == QLatin1String("YB-ALL"))
                list << kinds(QStringLiteral(" and KLLB00='1'"), QString());
            else
                list << kinds(QStringLiteral(" and KLDH00=:KLDH00"), code);
        }
        // Only the first two groups count toward the warning, because lists.size() is checked
        // before this group is appended.
        if (lists.size() < 2 && !list.isEmpty())
            anyKind = true;
        // Every group's list ends with "END", even one that found no kinds.
        list << QStringLiteral("END");
        lists.append(list);
    }
    if (!anyKind)
        ShowWarning(QStringLiteral("该ICKL卡类型在数据库中不存在"));
    return lists;
}

} // namespace ward
