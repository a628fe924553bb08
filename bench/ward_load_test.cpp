// The workstation load test: N workstation processes (default 20) work on
// the same ward of one database for a given time, each doing a nurse's mix
// (saving and checking order groups, extracting and confirming, posting the
// ward's charges, charging loose prescriptions), and afterwards the data
// is checked: every bill equals its lines, accounts and stock balance
// against the start, no order span went to the pharmacy twice, no
// extracted-to date lies behind its last execution, no order moved without
// its requisition line. Operations and errors are reported by kind.
//
// On PostgreSQL it starts its own server on loopback (fsync off, as the
// tests' server), with a working role that is not superuser and only the
// connections the workstations need.
//
//   ward_load_test [--backend sqlite|postgresql] [--workstations N] [--seconds S]
//
// Exit code 0 when every check holds and no deadlock or serialization
// failure reached a workstation, 1 otherwise, 77 when PostgreSQL is asked
// for and its programs are missing.
#include "database/Connection.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/demo/DemoHospital.h"
#include "pharmacy/PrescriptionRules.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWard = 201;

using Binds = std::initializer_list<std::pair<QString, QVariant>>;

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// ---- The database and its server -------------------------------------------

struct Options {
    db::Backend backend = db::Backend::SQLite;
    int workstations = 20;
    int seconds = 60;
    int worker = -1; // >= 0: this process is a workstation
    db::ConnectionSettings settings;
};

QString argValue(const QStringList &args, const QString &name, const QString &def = QString())
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : def;
}

int freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// A PostgreSQL server of its own in a temporary folder.
class PgServer {
public:
    ~PgServer() { stop(); }

    bool start(int connections, QString *error)
    {
        const QStringList bins = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QStringList sorted = bins;
        std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        if (sorted.isEmpty()) {
            *error = QStringLiteral("no PostgreSQL programs in /usr/lib/postgresql");
            return false;
        }
        m_bin = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(sorted.last());
        if (!QFileInfo::exists(m_bin + QStringLiteral("initdb"))) {
            *error = QStringLiteral("no initdb in ") + m_bin;
            return false;
        }
        m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/ward-load-XXXXXX"));
        m_data = m_dir->filePath(QStringLiteral("data"));
        if (geteuid() == 0)
            QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres"), m_dir->path()});
        port = freePort();
        if (!run(m_bin + QStringLiteral("initdb"), {QStringLiteral("-D"), m_data, QStringLiteral("-A"), QStringLiteral("trust"),
                                                    QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-E"),
                                                    QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8")},
                 error))
            return false;
        // The workstations' connections and one for the administrator.
        const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off "
                                               "-c max_connections=%3 -c superuser_reserved_connections=1")
                                    .arg(port)
                                    .arg(m_dir->path())
                                    .arg(connections + 1);
        if (!run(m_bin + QStringLiteral("pg_ctl"),
                 {QStringLiteral("-D"), m_data, QStringLiteral("-l"), m_dir->filePath(QStringLiteral("log")), QStringLiteral("-w"),
                  QStringLiteral("-o"), options, QStringLiteral("start")},
                 error))
            return false;
        m_running = true;
        return true;
    }

    void stop()
    {
        if (!m_running)
            return;
        QString ignored;
        run(m_bin + QStringLiteral("pg_ctl"), {QStringLiteral("-D"), m_data, QStringLiteral("-m"), QStringLiteral("fast"),
                                               QStringLiteral("stop")},
            &ignored);
        m_running = false;
    }

    int port = 0;

private:
    bool run(const QString &program, const QStringList &args, QString *error)
    {
        QProcess p;
        if (geteuid() == 0)
            p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + args);
        else
            p.start(program, args);
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            *error = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError());
            return false;
        }
        return true;
    }

    QString m_bin, m_data;
    std::unique_ptr<QTemporaryDir> m_dir;
    bool m_running = false;
};

// ---- What the workstations share --------------------------------------------

struct Ward {
    qint64 nurse = 0, checker = 0, doctor = 0, frequency = 0, pharmacy = 0;
    QList<qint64> stays;
    struct Drug {
        qint64 id;
        QString name, unit;
        double factor;
    };
    QList<Drug> drugs;

    void read(db::Connection &c)
    {
        const auto value = [&](const QString &sql, Binds binds = {}) { return db::selectValue(c, sql, binds).toLongLong(); };
        nurse = value(QStringLiteral("SELECT MIN(g.YGBH00) FROM BM_YGBM00 g JOIN XT_YHZB00 z ON z.YGBH00 = g.YGBH00 "
                                     "WHERE g.BMBH00 = :w AND g.CZBZ00 = '1'"),
                      {{QStringLiteral("w"), kWard}});
        checker = value(QStringLiteral("SELECT MAX(g.YGBH00) FROM BM_YGBM00 g JOIN XT_YHZB00 z ON z.YGBH00 = g.YGBH00 "
                                       "WHERE g.BMBH00 = :w AND g.CZBZ00 = '1'"),
                        {{QStringLiteral("w"), kWard}});
        doctor = value(QStringLiteral("SELECT MIN(YGBH00) FROM BM_YGBM00 WHERE YSLB00 IS NOT NULL AND CZBZ00 = '1'"));
        frequency = value(QStringLiteral("SELECT MIN(PCID00) FROM BM_PC0000 WHERE ZQCS00 = 1"));
        pharmacy = value(QStringLiteral("SELECT YFBMBH FROM XT_YPFWFX WHERE SLBMBH = :w AND YPLBBH = '0' "
                                        "ORDER BY CASE WHEN MRBZ00 = 'Y' THEN 0 ELSE 1 END, YFBMBH"),
                         {{QStringLiteral("w"), kWard}});
        db::Query s(c, QStringLiteral("SELECT ZYID00 FROM ZY_BRXXB0 WHERE DQBQ00 = :w AND BRZT00 LIKE '2%' ORDER BY ZYID00"));
        s.bind(QStringLiteral("w"), kWard).exec();
        while (s.next())
            stays << s.integer(QStringLiteral("ZYID00"));
        db::Query d(c, QStringLiteral("SELECT d.YPNM00, d.YPMC00, d.Z2J000, d.ZYFYDW FROM BM_YD0000 d JOIN YF_YPKCXX k "
                                      "ON k.YPNM00 = d.YPNM00 AND k.YFBMBH = :p WHERE d.LBBH00 = '0' AND d.YXBZ00 = 'Y' "
                                      "AND COALESCE(d.CFJB00, 0) = 0 AND COALESCE(d.DMBZ00, '0') = '0' AND d.Z2J000 > 0 "
                                      "AND COALESCE(d.SFPSYY, 'N') <> 'Y' ORDER BY d.YPNM00"));
        d.bind(QStringLiteral("p"), pharmacy).exec();
        while (d.next() && drugs.size() < 6)
            drugs.append({d.integer(QStringLiteral("YPNM00")), d.text(QStringLiteral("YPMC00")),
                          d.text(QStringLiteral("ZYFYDW")), d.number(QStringLiteral("Z2J000"))});
    }
};

// ---- A workstation ----------------------------------------------------------

class Workstation {
public:
    Workstation(int index, const db::ConnectionSettings &settings)
        : m_rng(quint32(index * 7919 + 17)), m_c(QStringLiteral("ws%1").arg(index))
    {
        m_c.open(settings);
        m_ward.read(m_c);
    }

    void run(int seconds)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < qint64(seconds) * 1000) {
            const int pick = int(m_rng.bounded(10));
            const char *op = pick < 3 ? "save+check" : pick < 6 ? "extract+confirm" : pick < 8 ? "post" : "prescription";
            try {
                if (pick < 3)
                    saveAndCheck();
                else if (pick < 6)
                    extractAndConfirm();
                else if (pick < 8)
                    post();
                else
                    prescription();
                ++m_ops[QLatin1String(op)];
            } catch (const db::DbError &e) {
                ++m_ops[QLatin1String(op)];
                QString kind = e.oraCode().isEmpty() ? QStringLiteral("other") : QStringLiteral("ORA-") + e.oraCode();
                if (kind == QLatin1String("ORA-20001"))
                    kind += QLatin1Char(' ') + e.text().mid(11, 14);
                ++m_errors[QLatin1String(op) + QLatin1Char('\t') + kind];
                m_samples.insert(kind, e.text().left(160));
                try {
                    m_c.rollback();
                } catch (const db::DbError &) {
                }
            }
        }
        for (auto it = m_ops.cbegin(); it != m_ops.cend(); ++it)
            out() << "op\t" << it.key() << '\t' << it.value() << '\n';
        for (auto it = m_errors.cbegin(); it != m_errors.cend(); ++it)
            out() << "error\t" << it.key() << '\t' << it.value() << '\n';
        for (auto it = m_samples.cbegin(); it != m_samples.cend(); ++it)
            out() << "sample\t" << it.key() << '\t' << QString(it.value()).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
        out().flush();
    }

private:
    qint64 stay() { return m_ward.stays.at(int(m_rng.bounded(m_ward.stays.size()))); }
    const Ward::Drug &drug() { return m_ward.drugs.at(int(m_rng.bounded(m_ward.drugs.size()))); }

    db::StoredProc call(const char *name, Binds params)
    {
        db::StoredProc p(m_c, QLatin1String(name));
        for (const auto &v : params)
            p.setParam(v.first, v.second);
        p.execProc();
        return p;
    }

    // A long-term oral order of one or two drugs, saved and committed, then
    // checked by another nurse and committed, as the order screen does.
    void saveAndCheck()
    {
        const QString day = m_c.serverNow().date().toString(QStringLiteral("yyyyMMdd"));
        const qint64 group = qint64(call("SP_BQ_YPYZ00", {{QStringLiteral("P_MODE00"), 0},
                                                           {QStringLiteral("P_ZYID00"), stay()},
                                                           {QStringLiteral("P_YPLBBH"), QStringLiteral("0")},
                                                           {QStringLiteral("P_DMBZ00"), QStringLiteral("0")},
                                                           {QStringLiteral("P_CLBZ00"), QStringLiteral("0")},
                                                           {QStringLiteral("P_PXSJ00"), QStringLiteral("08:00:00")},
                                                           {QStringLiteral("P_KZYS00"), m_ward.doctor},
                                                           {QStringLiteral("P_LRRXM0"), QStringLiteral("负载")},
                                                           {QStringLiteral("P_QYRQ00"), day},
                                                           {QStringLiteral("P_QYSJ00"), QStringLiteral("08:00:00")},
                                                           {QStringLiteral("P_ZQS000"), 1},
                                                           {QStringLiteral("P_ZQCYTS"), 1},
                                                           {QStringLiteral("P_JYCS00"), 0},
                                                           {QStringLiteral("P_PCID00"), m_ward.frequency},
                                                           {QStringLiteral("P_YFID00"), QStringLiteral("1")}})
                                        .paramNumber(QStringLiteral("P_YZID00")));
        const int lines = 1 + int(m_rng.bounded(2));
        const Ward::Drug *first = nullptr;
        for (int i = 0; i < lines; ++i) {
            // A group holds a drug once (the procedure refuses a second).
            const Ward::Drug *pick = &drug();
            while (m_ward.drugs.size() > 1 && pick == first)
                pick = &drug();
            first = first ? first : pick;
            const Ward::Drug &d = *pick;
            call("SP_BQ_YPYZMX", {{QStringLiteral("P_MODE00"), 0},
                                  {QStringLiteral("P_YZID00"), group},
                                  {QStringLiteral("P_YPNM00"), d.id},
                                  {QStringLiteral("P_SFDZGG"), QStringLiteral("0")},
                                  {QStringLiteral("P_MCSL00"), d.factor},
                                  {QStringLiteral("P_LYL000"), 0},
                                  {QStringLiteral("P_TQFS00"), QStringLiteral("1")},
                                  {QStringLiteral("P_YZCLLB"), QStringLiteral("正常")}});
        }
        m_c.commit();
        call("SP_BQ_YPYZQT", {{QStringLiteral("P_MODE00"), 1}, {QStringLiteral("P_YZID00"), group},
                              {QStringLiteral("P_HDR000"), m_ward.checker}});
        m_c.commit();
    }

    // The ward or one patient to today or a day or two ahead, confirmed,
    // and what could not be sent deleted as the confirmation screen does
    // when it closes.
    void extractAndConfirm()
    {
        const QDate cutoff = m_c.serverNow().date().addDays(int(m_rng.bounded(3)));
        const bool wholeWard = m_rng.bounded(3) == 0;
        const qint64 batch = qint64(call("SP_BQ_YPYZTQ", {{QStringLiteral("PCZY000"), m_ward.nurse},
                                                          {QStringLiteral("PZYID00"), wholeWard ? QVariant() : QVariant(stay())},
                                                          {QStringLiteral("PBQH000"), kWard},
                                                          {QStringLiteral("PTQRQ00"), cutoff}})
                                        .paramNumber(QStringLiteral("PBCTQID")));
        if (batch <= 0)
            return;
        // A nurse looks at the batch before she confirms it.
        QThread::msleep(m_rng.bounded(200));
        try {
            call("SP_BQ_YPYZTQQR", {{QStringLiteral("PTQID00"), batch},
                                    {QStringLiteral("PCZY000"), m_ward.nurse},
                                    {QStringLiteral("PBQH000"), kWard},
                                    {QStringLiteral("PTQRQ00"), cutoff},
                                    {QStringLiteral("PHLFFBR"), QStringLiteral("Y")}});
        } catch (const db::DbError &) {
            closeBatch(batch);
            throw;
        }
        closeBatch(batch);
    }

    void closeBatch(qint64 batch)
    {
        db::execSql(m_c, QStringLiteral("DELETE FROM BQ_YZYPSQ WHERE ID0000 = :b"), {{QStringLiteral("b"), batch}});
        db::execSql(m_c, QStringLiteral("DELETE FROM BQ_ZBTQYZ WHERE ID0000 = :b"), {{QStringLiteral("b"), batch}});
        m_c.commit();
    }

    void post()
    {
        call("SP_BQ_JZXMGZ_BQ", {{QStringLiteral("PBQH000"), kWard},
                                 {QStringLiteral("PCZY000"), m_ward.nurse},
                                 {QStringLiteral("PCLBZ00"), QString()},
                                 {QStringLiteral("PXMLB00"), QString::number(m_rng.bounded(2))},
                                 {QStringLiteral("PGZRQ00"), m_c.serverNow().date()}});
    }

    // Two or three drugs in any order, saved, then charged.
    void prescription()
    {
        ward::ScripHeader h;
        h.patient.ZYID00 = stay();
        h.patient.YBZXLB = QStringLiteral("0");
        h.pharmacy = QString::number(m_ward.pharmacy);
        h.doctor = QString::number(m_ward.doctor);
        h.category = QStringLiteral("0");
        QList<ward::ScripLine> lines;
        QList<qint64> taken;
        const int n = 2 + int(m_rng.bounded(2));
        while (lines.size() < n && taken.size() < m_ward.drugs.size()) {
            const Ward::Drug &d = drug();
            if (taken.contains(d.id))
                continue;
            taken << d.id;
            ward::ScripLine l;
            l.drug = double(d.id);
            l.name = d.name;
            l.dose = QString::number(d.factor);
            l.quantity = QString::number(1 + m_rng.bounded(3));
            l.unitName = d.unit;
            l.factor = QString::number(d.factor);
            l.group = QStringLiteral("0");
            lines << l;
        }
        ward::ScripSaveStep step;
        const QString number = ward::SavePrescription(m_c, h, lines, m_ward.nurse, {}, &step);
        call("SP_BQ_ZYCFSF", {{QStringLiteral("P_CFLSH0"), number},
                              {QStringLiteral("P_CZY000"), m_ward.nurse},
                              {QStringLiteral("P_ZXKS00"), QVariant()},
                              {QStringLiteral("P_ZXYS00"), m_ward.doctor}});
        m_c.commit(); // as the prescription screen does after the charge
    }

    QRandomGenerator m_rng;
    db::Connection m_c;
    Ward m_ward;
    QMap<QString, int> m_ops, m_errors;
    QMap<QString, QString> m_samples;
};

// ---- The checks -------------------------------------------------------------

struct Start {
    qint64 bill = 0, execution = 0, requisition = 0;
    std::map<qint64, double> balance, available; // patient -> sums over accounts
    std::map<std::pair<qint64, qint64>, double> promised;
};

Start readStart(db::Connection &c)
{
    Start s;
    s.bill = db::selectValue(c, QStringLiteral("SELECT COALESCE(MAX(DJH000), 0) FROM ZY_BRFY00")).toLongLong();
    s.execution = db::selectValue(c, QStringLiteral("SELECT COALESCE(MAX(ID0000), 0) FROM BQ_YZZXJL")).toLongLong();
    s.requisition = db::selectValue(c, QStringLiteral("SELECT COALESCE(MAX(YPQLPC), 0) FROM YF_YZYPSQ")).toLongLong();
    db::Query a(c, QStringLiteral("SELECT BRID00, SUM(ZYE000), SUM(YKZYE0) FROM ZY_BRZHXX GROUP BY BRID00"));
    a.exec();
    while (a.next()) {
        s.balance[a.value(0).toLongLong()] = a.value(1).toDouble();
        s.available[a.value(0).toLongLong()] = a.value(2).toDouble();
    }
    db::Query k(c, QStringLiteral("SELECT YFBMBH, YPNM00, COALESCE(YKKCSL, 0) FROM YF_YPKCXX"));
    k.exec();
    while (k.next())
        s.promised[{k.value(0).toLongLong(), k.value(1).toLongLong()}] = k.value(2).toDouble();
    return s;
}

int check(db::Connection &c, const Start &s)
{
    int failures = 0;
    const auto fail = [&](const QString &what) {
        ++failures;
        out() << "FAILED\t" << what << '\n';
    };
    const auto count = [&](const QString &sql, Binds binds) { return db::selectValue(c, sql, binds).toLongLong(); };

    // Every bill equals its lines.
    const qint64 badBills = count(QStringLiteral("SELECT COUNT(*) FROM ZY_BRFY00 b WHERE b.DJH000 > :m AND ABS(b.HJJE00 - "
                                                 "COALESCE((SELECT SUM(f.HJJE00) FROM ZY_FYMX00 f WHERE f.DJH000 = b.DJH000), 0)) > 0.005"),
                                  {{QStringLiteral("m"), s.bill}});
    if (badBills)
        fail(QStringLiteral("%1 bills differ from their lines").arg(badBills));

    // Accounts: what each patient's accounts lost is what their new bills
    // came to.
    std::map<qint64, double> billed;
    {
        db::Query q(c, QStringLiteral("SELECT BRID00, SUM(HJJE00) FROM ZY_BRFY00 WHERE DJH000 > :m GROUP BY BRID00"));
        q.bind(QStringLiteral("m"), s.bill).exec();
        while (q.next())
            billed[q.value(0).toLongLong()] = q.value(1).toDouble();
    }
    db::Query a(c, QStringLiteral("SELECT BRID00, SUM(ZYE000), SUM(YKZYE0) FROM ZY_BRZHXX GROUP BY BRID00"));
    a.exec();
    int accountFaults = 0;
    while (a.next()) {
        const qint64 patient = a.value(0).toLongLong();
        const double spent = s.balance.count(patient) ? s.balance.at(patient) - a.value(1).toDouble() : 0;
        const double spentAvailable = s.available.count(patient) ? s.available.at(patient) - a.value(2).toDouble() : 0;
        const double bills = billed.count(patient) ? billed.at(patient) : 0;
        if (std::abs(spent - bills) > 0.005 || std::abs(spentAvailable - bills) > 0.005) {
            ++accountFaults;
            out() << "  patient " << patient << ": accounts down " << spent << " / " << spentAvailable << ", bills " << bills << '\n';
        }
    }
    if (accountFaults)
        fail(QStringLiteral("%1 patients' accounts do not balance with their bills").arg(accountFaults));

    // Stock: what was promised since the start is what the new requisition
    // lines and the prescriptions charged since then hold (dose units).
    std::map<std::pair<qint64, qint64>, double> expected = s.promised;
    {
        db::Query q(c, QStringLiteral("SELECT YFBMBH, YPNM00, YPZSL0 * ZHL000 FROM YF_YZYPSQ WHERE YPQLPC > :m"));
        q.bind(QStringLiteral("m"), s.requisition).exec();
        while (q.next())
            expected[{q.value(0).toLongLong(), q.value(1).toLongLong()}] += q.value(2).toDouble();
        db::Query p(c, QStringLiteral("SELECT h.YFBMBH, m.YPNM00, m.YPZSL0 * m.ZHL000 FROM YF_ZYCF00 h JOIN YF_ZYCFMX m "
                                      "ON m.CFLSH0 = h.CFLSH0 WHERE h.CFZT00 = '1' AND h.DJH000 > :m"));
        p.bind(QStringLiteral("m"), s.bill).exec();
        while (p.next())
            expected[{p.value(0).toLongLong(), p.value(1).toLongLong()}] += p.value(2).toDouble();
    }
    db::Query k(c, QStringLiteral("SELECT YFBMBH, YPNM00, COALESCE(YKKCSL, 0) FROM YF_YPKCXX"));
    k.exec();
    int stockFaults = 0;
    while (k.next()) {
        const std::pair<qint64, qint64> key{k.value(0).toLongLong(), k.value(1).toLongLong()};
        const double want = expected.count(key) ? expected.at(key) : 0;
        if (std::abs(want - k.value(2).toDouble()) > 0.01) {
            ++stockFaults;
            out() << "  stock " << key.first << '/' << key.second << ": promised " << k.value(2).toDouble() << ", lines " << want << '\n';
        }
    }
    if (stockFaults)
        fail(QStringLiteral("%1 stock rows do not balance with the requisitions and prescriptions").arg(stockFaults));

    // No span of an order sent twice: each confirmation of an order sends
    // the span that begins where the one before it ended. (A first span
    // covers its start day whole, so an order begun after the day's split
    // time has a first span that "ends" before its start time; spans are
    // therefore followed in the order they were made, not compared by time.)
    {
        db::Query q(c, QStringLiteral("SELECT YZID00, QSRQ00 || ' ' || COALESCE(QSSJ00, ''), JSRQ00 || ' ' || COALESCE(JSSJ00, '') "
                                      "FROM BQ_YZZXJL WHERE ID0000 > :m AND TQDJH0 IS NOT NULL ORDER BY YZID00, ID0000"));
        q.bind(QStringLiteral("m"), s.execution).exec();
        qint64 group = -1;
        QString end;
        int twice = 0;
        while (q.next()) {
            const qint64 g = q.value(0).toLongLong();
            if (g == group && q.value(1).toString() != end) {
                ++twice;
                out() << "  order " << g << ": span from " << q.value(1).toString() << " does not begin at "
                      << end << ", where the one before it ends\n";
            }
            group = g;
            end = q.value(2).toString();
        }
        if (twice) {
            // Every span of the orders concerned, for the one who looks into it.
            db::Query d(c, QStringLiteral("SELECT e.YZID00, e.ID0000, e.TQDJH0, e.QSRQ00, e.QSSJ00, e.JSRQ00, e.JSSJ00, e.ZT0000, "
                                          "o.QYRQ00, o.QYSJ00, o.TQRQ00, o.TQSJ00, o.YZZT00 FROM BQ_YZZXJL e "
                                          "JOIN BQ_YPYZ00 o ON o.YZID00 = e.YZID00 WHERE e.ID0000 > :m AND e.YZID00 IN "
                                          "(SELECT YZID00 FROM BQ_YZZXJL WHERE ID0000 > :m2 GROUP BY YZID00 HAVING COUNT(*) > 1) "
                                          "ORDER BY e.YZID00, e.QSRQ00, e.QSSJ00"));
            d.bind(QStringLiteral("m"), s.execution).bind(QStringLiteral("m2"), s.execution).exec();
            while (d.next()) {
                QStringList l;
                for (int i = 0; i < 13; ++i)
                    l << d.value(i).toString();
                out() << "    " << l.join(QLatin1Char(' ')) << '\n';
            }
            fail(QStringLiteral("%1 order spans sent twice").arg(twice));
        }
    }
    // No extracted-to date behind the end of the order's last execution.
    const qint64 behind = count(QStringLiteral("SELECT COUNT(*) FROM BQ_YPYZ00 z WHERE z.TQRQ00 IS NOT NULL AND "
                                               "z.TQRQ00 || ' ' || COALESCE(z.TQSJ00, '') < (SELECT MAX(x.JSRQ00 || ' ' || "
                                               "COALESCE(x.JSSJ00, '')) FROM BQ_YZZXJL x WHERE x.YZID00 = z.YZID00 AND x.ID0000 > :m)"),
                                {{QStringLiteral("m"), s.execution}});
    if (behind)
        fail(QStringLiteral("%1 orders' extracted-to dates lie behind their last execution").arg(behind));
    // No order moved without its requisition line (drugs the pharmacy supplies).
    const qint64 unsent = count(QStringLiteral("SELECT COUNT(*) FROM BQ_YZZXJL x JOIN BQ_YPYZ00 z ON z.YZID00 = x.YZID00 "
                                               "WHERE x.ID0000 > :m AND x.TQDJH0 IS NOT NULL "
                                               "AND COALESCE(z.YZCLLB, '正常') NOT IN ('自备药', '嘱托') AND NOT EXISTS "
                                               "(SELECT 1 FROM YF_YZYPSQ r WHERE r.YZID00 = x.YZID00 AND r.TQDJH0 = x.TQDJH0)"),
                                {{QStringLiteral("m"), s.execution}});
    if (unsent)
        fail(QStringLiteral("%1 orders moved without a requisition line").arg(unsent));
    return failures;
}

// ---- The run ----------------------------------------------------------------

int runWorker(const Options &o)
{
    try {
        Workstation w(o.worker, o.settings);
        w.run(o.seconds);
    } catch (const db::DbError &e) {
        out() << "error\tstart\t" << e.text() << "\t1\n";
        return 1;
    }
    return 0;
}

int runLoad(const Options &o, const QString &program)
{
    PgServer server;
    std::unique_ptr<QTemporaryDir> dir;
    db::ConnectionSettings settings;
    if (o.backend == db::Backend::PostgreSQL) {
        QString error;
        if (!server.start(o.workstations, &error)) {
            out() << "PostgreSQL not available: " << error << '\n';
            return 77;
        }
        db::Connection admin(QStringLiteral("admin"));
        db::ConnectionSettings a;
        a.backend = db::Backend::PostgreSQL;
        a.host = QStringLiteral("127.0.0.1");
        a.port = server.port;
        a.user = QStringLiteral("postgres");
        a.database = QStringLiteral("postgres");
        admin.open(a);
        admin.execRaw(QStringLiteral("CREATE ROLE ward_load LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE"));
        admin.execRaw(QStringLiteral("CREATE DATABASE ward_load OWNER ward_load"));
        admin.close();
        settings = a;
        settings.user = QStringLiteral("ward_load");
        settings.database = QStringLiteral("ward_load");
    } else {
        dir = std::make_unique<QTemporaryDir>();
        settings.database = dir->filePath(QStringLiteral("ward.db"));
    }

    Start start;
    {
        db::ConnectionSettings make = settings;
        make.createIfMissing = true;
        db::Connection c(QStringLiteral("setup"));
        c.open(make);
        db::demo::createDemoHospital(c);
        // Money and stock enough that most work goes through.
        db::execSql(c, QStringLiteral("UPDATE ZY_BRZHXX SET ZYE000 = ZYE000 + 100000, YKZYE0 = YKZYE0 + 100000"));
        db::execSql(c, QStringLiteral("UPDATE YF_YPKCXX SET SJKCSL = SJKCSL + 10000000"));
        c.commit();
        start = readStart(c);
        c.close();
    }

    out() << "ward load test: " << o.workstations << " workstations, " << o.seconds << " s, "
          << (o.backend == db::Backend::PostgreSQL ? "PostgreSQL (role ward_load, not superuser)" : "SQLite") << '\n';
    out().flush();
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < o.workstations; ++i) {
        auto p = std::make_unique<QProcess>();
        QStringList args{QStringLiteral("--worker"), QString::number(i), QStringLiteral("--seconds"), QString::number(o.seconds)};
        if (settings.backend == db::Backend::PostgreSQL)
            args << QStringLiteral("--pg") << QString::number(server.port);
        else
            args << QStringLiteral("--file") << settings.database;
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(program, args);
        workers.push_back(std::move(p));
    }
    QMap<QString, int> ops, errors;
    QMap<QString, QString> samples;
    int crashed = 0;
    for (auto &p : workers) {
        if (!p->waitForFinished(qMax(60, o.seconds * 4) * 1000)) {
            p->kill();
            p->waitForFinished();
        }
        if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            ++crashed;
        for (const QString &line : QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList f = line.split(QLatin1Char('\t'));
            if (f.value(0) == QLatin1String("op"))
                ops[f.value(1)] += f.value(2).toInt();
            else if (f.value(0) == QLatin1String("error"))
                errors[f.value(1) + QStringLiteral("  ") + f.value(2)] += f.value(3).toInt();
            else if (f.value(0) == QLatin1String("sample"))
                samples[f.value(1)] = f.value(2);
        }
    }

    int total = 0;
    for (auto it = ops.cbegin(); it != ops.cend(); ++it) {
        out() << "  " << it.key() << ": " << it.value() << '\n';
        total += it.value();
    }
    out() << "  operations: " << total << " (" << QString::number(double(total) / o.seconds, 'f', 1) << "/s)\n";
    int conflicts = 0, failed = 0;
    for (auto it = errors.cbegin(); it != errors.cend(); ++it) {
        out() << "  error " << it.key() << ": " << it.value() << '\n';
        failed += it.value();
        if (it.key().contains(QLatin1String("ORA-00060")) || it.key().contains(QLatin1String("ORA-08177")))
            conflicts += it.value();
    }
    for (auto it = samples.cbegin(); it != samples.cend(); ++it)
        out() << "  e.g. " << it.value() << '\n';
    out() << "  operations refused or failed: " << failed << '\n';
    if (crashed)
        out() << "FAILED\t" << crashed << " workstations did not finish cleanly\n";
    if (conflicts)
        out() << "FAILED\t" << conflicts << " deadlocks or serialization failures reached a workstation\n";

    int failures = crashed + (conflicts ? 1 : 0);
    {
        db::Connection c(QStringLiteral("check"));
        c.open(settings);
        failures += check(c, start);
        c.close();
    }
    out() << (failures ? "load test FAILED\n" : "load test passed: bills, accounts, stock and order spans all hold\n");
    out().flush();
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    Options o;
    o.backend = argValue(args, QStringLiteral("--backend"), QStringLiteral("sqlite")).startsWith(QLatin1String("post"))
                    ? db::Backend::PostgreSQL
                    : db::Backend::SQLite;
    o.workstations = qMax(1, argValue(args, QStringLiteral("--workstations"), QStringLiteral("20")).toInt());
    o.seconds = qMax(1, argValue(args, QStringLiteral("--seconds"), QStringLiteral("60")).toInt());
    o.worker = argValue(args, QStringLiteral("--worker"), QStringLiteral("-1")).toInt();
    if (o.worker >= 0) {
        if (args.contains(QStringLiteral("--pg"))) {
            o.settings.backend = db::Backend::PostgreSQL;
            o.settings.host = QStringLiteral("127.0.0.1");
            o.settings.port = argValue(args, QStringLiteral("--pg")).toInt();
            o.settings.user = QStringLiteral("ward_load");
            o.settings.database = QStringLiteral("ward_load");
        } else {
            o.settings.database = argValue(args, QStringLiteral("--file"));
        }
        return runWorker(o);
    }
    return runLoad(o, app.applicationFilePath());
}
