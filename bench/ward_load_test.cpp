// The workstation load test: N workstation processes (default 20) work on
// the same ward of one database for a given time, each doing a nurse's mix
// (saving and checking order groups, extracting and confirming, posting
// the ward's charges and a patient's new charge item, charging loose
// prescriptions, returning drugs), a medical-technology department's
// (executing, reversing and undoing reversals of the ward's examinations)
// and, now and then, a cashier's deposit or a delivery to the pharmacy.
//
// Money and stock are kept short on purpose, so that two workstations
// often want the last of something at once: half the ward's patients start
// with a little on their accounts and get a deposit only when nearly
// empty (the other half can pay for anything, so that their orders press
// on the stock), no charge item may run into arrears, and every drug the
// ward uses starts with a few days' need and is restocked only when it is
// nearly out. The workstations make their deciding calls on the same ticks
// of the clock, for the same patient, many of them the same kind of work;
// every eighth tick all of them confirm an extraction, and four ticks later
// all of them charge a prescription of the tick's drug.
//
// Afterwards the data is checked, and each broken rule prints one line
// "FAILED\t<rule>: …":
//   bills          every bill equals its lines
//   accounts       the accounts moved by the new bills and deposits only
//   account overdrawn        an account's available amount below zero, at
//                            the end or whenever a workstation looked
//   stock promises the promised stock moved by the new requisition lines
//                  and charged prescriptions only
//   stock over-promised      a stock row promising more than it holds, at
//                            the end or whenever a workstation looked
//   order spans    no span of an order sent twice, no extracted-to date
//                  behind its last execution, no order moved without its
//                  requisition line
//   medical-technology count an examination executed more often than
//                            ordered, or its executed count not the sum of
//                            the executions that succeeded
//   refund or reversal made twice  an examination reversed or refunded
//                            twice, a reversal undone twice, or its money
//                            not what its state says
//   drug return made twice   two drug returns of one order in one batch
//                            both reported success
// Operations and errors are reported by kind, and how many of the
// whole-ward confirmations ran out of the lock wait.
//
// On PostgreSQL it works on the server HIS_TEST_PG names
// ("host=127.0.0.1 port=54999 user=postgres"), in a database of its own
// owned by a working role that is not superuser, both dropped at the end.
//
//   ward_load_test [--backend sqlite|postgresql] [--workstations N] [--seconds S]
//
// Exit code 0 when every check holds and no deadlock or serialization
// failure reached a workstation, 1 otherwise, 77 when PostgreSQL is asked
// for and HIS_TEST_PG is not set.
#include "BenchDatabase.h"

#include "database/Connection.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/demo/DemoHospital.h"
#include "pharmacy/PrescriptionRules.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace {

constexpr int kWard = 201;
constexpr int kWardDept = 101;            // the ward's department, which orders examinations
constexpr int kExamDept = 102;            // the department that carries them out
constexpr qint64 kExamItem = 990001;      // the examination (treatment item)
constexpr qint64 kExamCharge = 990001;    // its charge item
constexpr qint64 kNursingCharge = 990002; // a charge item the ward adds and posts
constexpr int kTickMs = 40;               // workstations start their work together on these
constexpr int kExamCount = 10;            // times each examination is ordered

// Money in yuan: what an account starts with, the level below which the
// cashier takes a deposit, and the deposit; what the patients with money
// enough for anything hold.
constexpr double kStartMoney = 60;
constexpr double kLowMoney = 30;
constexpr double kDeposit = 40;
constexpr double kRichMoney = 1000000;
// Stock in a drug's own units (its dose units divided by its factor).
constexpr double kStartStock = 20;
constexpr double kLowStock = 4;
constexpr double kDelivery = 6;

using Binds = std::initializer_list<std::pair<QString, QVariant>>;

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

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

// ---- What the workstations share --------------------------------------------

struct Ward {
    qint64 nurse = 0, checker = 0, doctor = 0, frequency = 0, pharmacy = 0;
    QString badge; // the nurse's, which the examination department signs with
    struct Stay {
        qint64 id, patient;
        QString number, name;
    };
    QList<Stay> stays;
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
        badge = db::selectValue(c, QStringLiteral("SELECT XKH000 FROM BM_YGBM00 WHERE YGBH00 = :n"),
                                {{QStringLiteral("n"), nurse}})
                    .toString()
                    .trimmed();
        doctor = value(QStringLiteral("SELECT MIN(YGBH00) FROM BM_YGBM00 WHERE YSLB00 IS NOT NULL AND CZBZ00 = '1'"));
        frequency = value(QStringLiteral("SELECT MIN(PCID00) FROM BM_PC0000 WHERE ZQCS00 = 1"));
        pharmacy = value(QStringLiteral("SELECT YFBMBH FROM XT_YPFWFX WHERE SLBMBH = :w AND YPLBBH = '0' "
                                        "ORDER BY CASE WHEN MRBZ00 = 'Y' THEN 0 ELSE 1 END, YFBMBH"),
                         {{QStringLiteral("w"), kWard}});
        db::Query s(c, QStringLiteral("SELECT ZYID00, BRID00, ZYH000, XM0000 FROM ZY_BRXXB0 "
                                      "WHERE DQBQ00 = :w AND BRZT00 LIKE '2%' ORDER BY ZYID00"));
        s.bind(QStringLiteral("w"), kWard).exec();
        while (s.next())
            stays.append({s.integer(QStringLiteral("ZYID00")), s.integer(QStringLiteral("BRID00")),
                          s.text(QStringLiteral("ZYH000")).trimmed(), s.text(QStringLiteral("XM0000")).trimmed()});
        db::Query d(c, QStringLiteral("SELECT d.YPNM00, d.YPMC00, d.Z2J000, d.ZYFYDW FROM BM_YD0000 d JOIN YF_YPKCXX k "
                                      "ON k.YPNM00 = d.YPNM00 AND k.YFBMBH = :p WHERE d.LBBH00 = '0' AND d.YXBZ00 = 'Y' "
                                      "AND COALESCE(d.CFJB00, 0) = 0 AND COALESCE(d.DMBZ00, '0') = '0' AND d.Z2J000 > 0 "
                                      "AND COALESCE(d.SFPSYY, 'N') <> 'Y' ORDER BY d.YPNM00"));
        d.bind(QStringLiteral("p"), pharmacy).exec();
        while (d.next() && drugs.size() < 6)
            drugs.append({d.integer(QStringLiteral("YPNM00")), d.text(QStringLiteral("YPMC00")),
                          d.text(QStringLiteral("ZYFYDW")), d.number(QStringLiteral("Z2J000"))});
        // Nothing of the reading stays open: a procedure commits its own
        // work only in a transaction it opened.
        c.commit();
    }
};

// ---- A workstation ----------------------------------------------------------

class Workstation {
public:
    Workstation(int index, const db::ConnectionSettings &settings)
        : m_index(index), m_rng(quint32(index * 7919 + 17)), m_c(QStringLiteral("ws%1").arg(index))
    {
        m_c.open(settings);
        m_ward.read(m_c);
    }

    void run(int seconds)
    {
        using Op = void (Workstation::*)();
        static const struct {
            const char *name;
            int weight;
            Op op;
        } mix[] = {
            {"save+check", 14, &Workstation::saveAndCheck},
            {"extract+confirm", 16, &Workstation::extractAndConfirm},
            {"post", 5, &Workstation::post},
            {"charge item", 7, &Workstation::chargeItem},
            {"prescription", 12, &Workstation::prescription},
            {"drug return", 5, &Workstation::drugReturn},
            {"examination order", 6, &Workstation::examOrder},
            {"examination execute", 12, &Workstation::examExecute},
            {"examination reverse", 8, &Workstation::examReverse},
            {"examination undo", 7, &Workstation::examUndo},
            {"deposit", 6, &Workstation::deposit},
            {"delivery", 3, &Workstation::delivery},
        };
        int total = 0;
        for (const auto &m : mix)
            total += m.weight;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < qint64(seconds) * 1000) {
            // Workstations start their work on the same ticks of the clock,
            // for the same patient, and about half of them the same kind of
            // work: nurses pressing the same button at once, or drawing on
            // one account or one stock row at once by different roads, where
            // a check that does not hold its row lets two pass. On every
            // eighth tick all of them extract and confirm, each for a patient
            // of its own: batches of different patients meet on the stock.
            // Four ticks later all of them charge a prescription, each for a
            // patient of its own who can pay, all of the tick's drug: charges
            // meet on one stock row, which no more than one may empty.
            const qint64 tick = waitForTick();
            m_tick.seed(quint32(tick));
            int pick = int(m_tick.bounded(total));
            if (m_rng.bounded(2))
                pick = int(m_rng.bounded(total));
            const auto *m = std::begin(mix);
            while (pick >= m->weight)
                pick -= (m++)->weight;
            m_allAtOnce = tick % 8 == 0 || tick % 8 == 4;
            if (m_allAtOnce) {
                const Op all = tick % 8 == 0 ? &Workstation::extractAndConfirm : &Workstation::prescription;
                m = std::find_if(std::begin(mix), std::end(mix), [all](const auto &k) { return k.op == all; });
            }
            const QLatin1String op(m->name);
            ++m_ops[op];
            try {
                (this->*(m->op))();
            } catch (const db::DbError &e) {
                QString kind = e.oraCode().isEmpty() ? QStringLiteral("other") : QStringLiteral("ORA-") + e.oraCode();
                if (kind == QLatin1String("ORA-20001"))
                    kind += QLatin1Char(' ') + e.text().mid(11, 14);
                refused(op, kind, e.text());
                try {
                    m_c.rollback();
                } catch (const db::DbError &) {
                }
            }
            look();
        }
        for (auto it = m_ops.cbegin(); it != m_ops.cend(); ++it)
            out() << "op\t" << it.key() << '\t' << it.value() << '\n';
        for (auto it = m_errors.cbegin(); it != m_errors.cend(); ++it)
            out() << "error\t" << it.key() << '\t' << it.value() << '\n';
        for (auto it = m_samples.cbegin(); it != m_samples.cend(); ++it)
            out() << "sample\t" << it.key() << '\t' << QString(it.value()).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
        for (auto it = m_done.cbegin(); it != m_done.cend(); ++it)
            out() << "done\t" << it.key() << '\t' << it.value() << '\n';
        for (auto it = m_seen.cbegin(); it != m_seen.cend(); ++it)
            out() << "seen\t" << it.key() << '\t' << it.value() << '\n';
        out().flush();
    }

private:
    // Sleeps until the next tick of the clock; its number.
    static qint64 waitForTick()
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const qint64 tick = now / kTickMs + 1;
        QThread::msleep(quint32(tick * kTickMs - now));
        return tick;
    }

    // The tick's patient: mostly one of those who run low (every other
    // one, from the first), so that charges meet on an account near empty.
    const Ward::Stay &patient()
    {
        const int n = int(m_ward.stays.size());
        const int i = int(m_tick.bounded(n));
        return m_ward.stays.at(m_tick.bounded(4) ? i - i % 2 : i);
    }
    qint64 stay() { return patient().id; }
    // A patient of the workstation's own choice, one with money enough for
    // anything (every other one, from the second).
    qint64 ownPatient() { return m_ward.stays.at(1 + 2 * int(m_rng.bounded(m_ward.stays.size() / 2))).id; }
    const Ward::Drug &drug() { return m_ward.drugs.at(int(m_rng.bounded(m_ward.drugs.size()))); }
    QString today() { return m_c.serverNow().date().toString(QStringLiteral("yyyyMMdd")); }

    void refused(const QString &op, const QString &kind, const QString &text)
    {
        ++m_errors[op + QLatin1Char('\t') + kind];
        m_samples.insert(kind, text.left(160));
    }

    db::StoredProc call(const char *name, Binds params)
    {
        db::StoredProc p(m_c, QLatin1String(name));
        for (const auto &v : params)
            p.setParam(v.first, v.second);
        p.execProc();
        return p;
    }

    // One of the few newest rows a query lists (its first column), so that
    // workstations often pick the same one at once; 0 when it lists none.
    // The reading is ended, so that the procedure called next opens (and
    // commits) its own transaction, and the next tick awaited, on which the
    // other workstations' calls go out too.
    qint64 newest(const QString &sql, Binds binds, int few = 2)
    {
        QList<qint64> ids;
        {
            db::Query q(m_c, sql);
            q.bindAll(binds);
            q.exec();
            while (ids.size() < few && q.next())
                ids << q.value(0).toLongLong();
        }
        m_c.commit();
        waitForTick();
        return ids.isEmpty() ? 0 : ids.at(int(m_rng.bounded(ids.size())));
    }

    // What a workstation may see at any moment between two commits: no
    // stock row promising more than it holds, no account below zero. A
    // later delivery or deposit would hide what the end alone finds.
    void look()
    {
        try {
            db::Query s(m_c, QStringLiteral("SELECT YFBMBH, YPNM00, COALESCE(YKKCSL, 0), COALESCE(SJKCSL, 0) FROM YF_YPKCXX "
                                            "WHERE COALESCE(YKKCSL, 0) > COALESCE(SJKCSL, 0) + 0.00005"));
            s.exec();
            while (s.next())
                m_seen.insert(QStringLiteral("stock\t%1/%2").arg(s.value(0).toLongLong()).arg(s.value(1).toLongLong()),
                              QStringLiteral("promised %1 of %2").arg(s.value(2).toDouble()).arg(s.value(3).toDouble()));
            db::Query a(m_c, QStringLiteral("SELECT BRID00, JFLBID, YKZYE0 + YXQFJE FROM ZY_BRZHXX "
                                            "WHERE YKZYE0 + YXQFJE < -0.005"));
            a.exec();
            while (a.next())
                m_seen.insert(QStringLiteral("account\t%1/%2").arg(a.value(0).toLongLong()).arg(a.value(1).toLongLong()),
                              QStringLiteral("available %1").arg(a.value(2).toDouble(), 0, 'f', 2));
            m_c.commit();
        } catch (const db::DbError &e) {
            refused(QStringLiteral("look"), QStringLiteral("other"), e.text());
            try {
                m_c.rollback();
            } catch (const db::DbError &) {
            }
        }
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
        const bool wholeWard = m_rng.bounded(6) == 0;
        // A patient of its own, one with money enough: two batches of one
        // patient's orders take their turns on the orders, two of different
        // patients meet on the stock.
        const qint64 ownStay = ownPatient();
        const qint64 batch = qint64(call("SP_BQ_YPYZTQ", {{QStringLiteral("PCZY000"), m_ward.nurse},
                                                          {QStringLiteral("PZYID00"), wholeWard ? QVariant() : QVariant(ownStay)},
                                                          {QStringLiteral("PBQH000"), kWard},
                                                          {QStringLiteral("PTQRQ00"), cutoff}})
                                        .paramNumber(QStringLiteral("PBCTQID")));
        if (batch <= 0)
            return;
        // A nurse looks at the batch before she confirms it; the
        // confirmations go out on a tick, with the other workstations' work.
        waitForTick();
        if (wholeWard)
            ++m_done[QStringLiteral("ward confirmation\tcalled")];
        try {
            call("SP_BQ_YPYZTQQR", {{QStringLiteral("PTQID00"), batch},
                                    {QStringLiteral("PCZY000"), m_ward.nurse},
                                    {QStringLiteral("PBQH000"), kWard},
                                    {QStringLiteral("PTQRQ00"), cutoff},
                                    {QStringLiteral("PHLFFBR"), QStringLiteral("Y")}});
        } catch (const db::DbError &e) {
            // A whole-ward confirmation that ran out of the lock wait.
            if (wholeWard && e.oraCode() == QLatin1String("00054"))
                ++m_done[QStringLiteral("ward confirmation\ttimed out")];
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

    // Two or three drugs, saved, then charged; the first is the tick's drug,
    // so that the workstations charging on one tick draw on one stock row.
    // When all of them charge at once, that drug alone: a stock that covers
    // one of their prescriptions then lets no other drug refuse them.
    void prescription()
    {
        ward::ScripHeader h;
        h.patient.ZYID00 = m_allAtOnce ? ownPatient() : stay();
        h.patient.YBZXLB = QStringLiteral("0");
        h.pharmacy = QString::number(m_ward.pharmacy);
        h.doctor = QString::number(m_ward.doctor);
        h.category = QStringLiteral("0");
        QList<ward::ScripLine> lines;
        QList<qint64> taken;
        const int n = m_allAtOnce ? 1 : 2 + int(m_rng.bounded(2));
        while (lines.size() < n && taken.size() < m_ward.drugs.size()) {
            const Ward::Drug &d = lines.isEmpty() ? m_ward.drugs.at(int(m_tick.bounded(m_ward.drugs.size()))) : drug();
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
        waitForTick();
        call("SP_BQ_ZYCFSF", {{QStringLiteral("P_CFLSH0"), number},
                              {QStringLiteral("P_CZY000"), m_ward.nurse},
                              {QStringLiteral("P_ZXKS00"), QVariant()},
                              {QStringLiteral("P_ZXYS00"), m_ward.doctor}});
        m_c.commit(); // as the prescription screen does after the charge
    }

    // A sporadic charge item added to a patient and that item posted at
    // once (as the posting of chosen items does); an account that cannot
    // cover it leaves it due.
    void chargeItem()
    {
        const QString day = today();
        const qint64 z = stay();
        const QString mark = QStringLiteral("负载%1-%2").arg(m_index).arg(++m_items);
        db::execSql(m_c,
                    QStringLiteral("INSERT INTO BQ_JZXM00 (ZYID00, XMLB00, CLBZ00, SFXMID, XMMC00, CS0000, DW0000, SFJE00, "
                                   "QSRQ00, LRRXM0, LRRQ00, LRSJ00, BZ0000) SELECT :z, '0', '1', SFXMID, XMMC00, 1, DW0000, "
                                   "SFJE00, :d, '负载', :d2, '08:00:00', :m FROM BM_YYSFXM WHERE SFXMID = :s"),
                    {{QStringLiteral("z"), z}, {QStringLiteral("d"), day}, {QStringLiteral("d2"), day},
                     {QStringLiteral("m"), mark}, {QStringLiteral("s"), kNursingCharge}});
        const qint64 item = db::selectValue(m_c, QStringLiteral("SELECT ID0000 FROM BQ_JZXM00 WHERE BZ0000 = :m"),
                                            {{QStringLiteral("m"), mark}})
                                .toLongLong();
        m_c.commit();
        waitForTick();
        const db::StoredProc p = call("SP_BQ_JZXMGZ_XZ", {{QStringLiteral("PZYID00"), z},
                                                           {QStringLiteral("PBQH000"), kWard},
                                                           {QStringLiteral("PCZY000"), m_ward.nurse},
                                                           {QStringLiteral("PCLBZ00"), QString()},
                                                           {QStringLiteral("PXMLB00"), QStringLiteral("0")},
                                                           {QStringLiteral("PSTRIID"), QString::number(item)},
                                                           {QStringLiteral("PGZRQ00"), m_c.serverNow().date()}});
        const int result = int(p.paramNumber(QStringLiteral("PRETURN")));
        if (result != 0)
            refused(QStringLiteral("charge item"), QStringLiteral("PRETURN %1").arg(result), QStringLiteral("posting returned %1").arg(result));
    }

    // The drugs of one order of a recent batch asked back from the pharmacy.
    void drugReturn()
    {
        qint64 batch = 0, group = 0;
        {
            db::Query q(m_c, QStringLiteral("SELECT TQDJH0, YZID00 FROM YF_YZYPSQ WHERE BQBMBH = :w AND CXBZ00 = 'Z' "
                                            "AND QLZT00 <> '3' AND FYBZ00 = '0' ORDER BY TQDJH0 DESC, YZID00 DESC"));
            q.bind(QStringLiteral("w"), kWard).exec();
            QList<std::pair<qint64, qint64>> few;
            while (few.size() < 2 && q.next()) {
                const std::pair<qint64, qint64> k{q.value(0).toLongLong(), q.value(1).toLongLong()};
                if (!few.contains(k))
                    few << k;
            }
            if (!few.isEmpty())
                std::tie(batch, group) = few.at(int(m_rng.bounded(few.size())));
        }
        m_c.commit();
        if (batch == 0)
            return;
        waitForTick();
        call("SP_BQ_YZYPTY", {{QStringLiteral("PTQDJH0"), batch},
                              {QStringLiteral("PYZID00"), group},
                              {QStringLiteral("PCZY000"), m_ward.nurse},
                              {QStringLiteral("PZYID00"), QVariant()},
                              {QStringLiteral("PYPQLPC"), QVariant()},
                              {QStringLiteral("PSFBFTY"), QVariant()}});
        ++m_done[QStringLiteral("return\t%1/%2").arg(batch).arg(group)];
    }

    // The ward orders an examination, ten times, as the order screen
    // hands it to the examination department.
    void examOrder()
    {
        const Ward::Stay &s = patient();
        const QDateTime now = m_c.serverNow();
        db::execSql(m_c,
                    QStringLiteral("INSERT INTO YJ_YW0000 (YJDJH0, YJFZH0, ZYGHID, BRID00, ZYHGHH, MZZYBZ, XMZT00, KDBQ00, "
                                   "KDKSBH, YJKSBH, CXDJH0, YJLRBZ, ZLXMID, ZLXMJC, SL0000, DW0000, ZJE000, SFDJH0, KDRQ00, "
                                   "KDSJ00, KDYS00, LRXM00, BRXM00, FBZXBZ, JGBGBZ) VALUES (:id, 0, :z, :b, :n, '1', '1', "
                                   ":w, :k, :x, 0, 'N', :i, '负载检查', :q, '次', 0, 0, :d, :t, :doc, '负载', :name, 'Y', 'N')"),
                    {{QStringLiteral("id"), m_c.nextval(QStringLiteral("SQ_YJ_YW0000_YJDJH0"))},
                     {QStringLiteral("z"), s.id},
                     {QStringLiteral("b"), s.patient},
                     {QStringLiteral("n"), s.number},
                     {QStringLiteral("w"), kWard},
                     {QStringLiteral("k"), kWardDept},
                     {QStringLiteral("x"), kExamDept},
                     {QStringLiteral("i"), kExamItem},
                     {QStringLiteral("q"), kExamCount},
                     {QStringLiteral("d"), now.toString(QStringLiteral("yyyyMMdd"))},
                     {QStringLiteral("t"), now.toString(QStringLiteral("HH:mm:ss"))},
                     {QStringLiteral("doc"), m_ward.doctor},
                     {QStringLiteral("name"), s.name}});
        m_c.commit();
    }

    // The examinations of this run that are not reversals themselves: the
    // patient's (:z) first, so that their charges meet his other charges,
    // then those in state `first` (when given), the newest first.
    static QString exams(const QString &condition, const char *first = nullptr)
    {
        return QStringLiteral("SELECT b.YJDJH0 FROM YJ_YW0000 b WHERE b.ZLXMID = :i AND b.KDBQ00 = :w "
                              "AND COALESCE(b.CXDJH0, 0) = 0 AND ")
               + condition + QStringLiteral(" ORDER BY CASE WHEN b.ZYGHID = :z THEN 0 ELSE 1 END, ")
               + (first ? QStringLiteral("CASE WHEN b.XMZT00 = '%1' THEN 0 ELSE 1 END, ").arg(QLatin1String(first)) : QString())
               + QStringLiteral("b.YJDJH0 DESC");
    }
    static QString reversed() { return QStringLiteral("EXISTS (SELECT 1 FROM YJ_YW0000 r WHERE r.CXDJH0 = b.YJDJH0)"); }

    // The department executes a recent examination once, one already under
    // way first; the first execution charges it.
    void examExecute()
    {
        const qint64 doc = newest(exams(QStringLiteral("b.XMZT00 IN ('1', '2') AND NOT ") + reversed(), "2"),
                                  {{QStringLiteral("i"), kExamItem}, {QStringLiteral("w"), kWard}, {QStringLiteral("z"), stay()}});
        if (doc == 0)
            return;
        call("SP_YJ_YWZX00", {{QStringLiteral("PYJDJH0"), doc},
                              {QStringLiteral("PZLXMID"), QVariant()},
                              {QStringLiteral("PZXSL00"), 1},
                              {QStringLiteral("PZXMBZ"), 0},
                              {QStringLiteral("PXKH000"), m_ward.badge},
                              {QStringLiteral("PZXKS00"), kExamDept}});
        ++m_done[QStringLiteral("execute\t%1").arg(doc)];
    }

    // The ward reverses a recent charged examination, one carried out to
    // the end first (so that those under way stay for the executions): its
    // money goes back.
    void examReverse()
    {
        const qint64 doc = newest(exams(QStringLiteral("b.XMZT00 IN ('2', '3', '4') AND COALESCE(b.SFDJH0, 0) <> 0 AND NOT ")
                                            + reversed(),
                                        "3"),
                                  {{QStringLiteral("i"), kExamItem}, {QStringLiteral("w"), kWard}, {QStringLiteral("z"), stay()}});
        if (doc == 0)
            return;
        call("SP_YJ_YWCX", {{QStringLiteral("PYJDJH0"), doc},
                            {QStringLiteral("PCZY000"), m_ward.nurse},
                            {QStringLiteral("PCZYKS0"), kWardDept}});
        ++m_done[QStringLiteral("reverse\t%1").arg(doc)];
    }

    // The ward undoes a recent reversal: the examination is charged again.
    void examUndo()
    {
        const qint64 doc = newest(exams(reversed()), {{QStringLiteral("i"), kExamItem}, {QStringLiteral("w"), kWard}, {QStringLiteral("z"), stay()}});
        if (doc == 0)
            return;
        call("SP_YJ_CXCX00", {{QStringLiteral("PYJDJH0"), doc},
                              {QStringLiteral("PCZY000"), m_ward.nurse},
                              {QStringLiteral("PCZYKS0"), kWard}});
        ++m_done[QStringLiteral("undo\t%1").arg(doc)];
    }

    // The cashier takes a deposit from the ward's patient whose account
    // runs lowest, when it is nearly empty.
    void deposit()
    {
        qint64 patientId = 0, stayId = 0;
        {
            db::Query q(m_c, QStringLiteral("SELECT a.BRID00, b.ZYID00, a.YKZYE0 + a.YXQFJE FROM ZY_BRZHXX a "
                                            "JOIN ZY_BRXXB0 b ON b.BRID00 = a.BRID00 WHERE a.JFLBID = 2 AND b.DQBQ00 = :w "
                                            "AND b.BRZT00 LIKE '2%' ORDER BY 3, 1"));
            q.bind(QStringLiteral("w"), kWard).exec();
            if (q.next() && q.value(2).toDouble() < kLowMoney) {
                patientId = q.value(0).toLongLong();
                stayId = q.value(1).toLongLong();
            }
        }
        m_c.commit();
        if (patientId == 0)
            return;
        const QDateTime now = m_c.serverNow();
        db::execSql(m_c, QStringLiteral("UPDATE ZY_BRZHXX SET ZYE000 = ZYE000 + :a, YKZYE0 = YKZYE0 + :a2 "
                                        "WHERE BRID00 = :b AND JFLBID = 2"),
                    {{QStringLiteral("a"), kDeposit}, {QStringLiteral("a2"), kDeposit}, {QStringLiteral("b"), patientId}});
        db::execSql(m_c,
                    QStringLiteral("INSERT INTO ZY_BRJFB0 (JFID00, BRID00, ZYID00, JFLBID, JFJE00, ZFFS00, ZFFSMC, JFRQ00, "
                                   "JFSJ00, CZYXM0, JFBZ00, JZDH00) VALUES (:id, :b, :z, 2, :a, '1', '现金', :d, :t, '负载', "
                                   "'0', 0)"),
                    {{QStringLiteral("id"), m_c.nextval(QStringLiteral("SQ_ZY_BRJFB0_JFID00"))},
                     {QStringLiteral("b"), patientId},
                     {QStringLiteral("z"), stayId},
                     {QStringLiteral("a"), kDeposit},
                     {QStringLiteral("d"), now.toString(QStringLiteral("yyyyMMdd"))},
                     {QStringLiteral("t"), now.toString(QStringLiteral("HH:mm:ss"))}});
        m_c.commit();
    }

    // The pharmacy receives the ward's drug that is nearest to running
    // out, when it nearly has.
    void delivery()
    {
        const Ward::Drug *low = nullptr;
        double lowest = 0;
        for (const Ward::Drug &d : m_ward.drugs) {
            const double free = db::selectValue(m_c, QStringLiteral("SELECT COALESCE(SJKCSL, 0) - COALESCE(YKKCSL, 0) "
                                                                    "FROM YF_YPKCXX WHERE YFBMBH = :p AND YPNM00 = :d"),
                                                {{QStringLiteral("p"), m_ward.pharmacy}, {QStringLiteral("d"), d.id}})
                                    .toDouble()
                                / d.factor;
            if (!low || free < lowest) {
                low = &d;
                lowest = free;
            }
        }
        m_c.commit();
        if (!low || lowest >= kLowStock)
            return;
        db::execSql(m_c, QStringLiteral("UPDATE YF_YPKCXX SET SJKCSL = COALESCE(SJKCSL, 0) + :q WHERE YFBMBH = :p AND YPNM00 = :d"),
                    {{QStringLiteral("q"), kDelivery * low->factor}, {QStringLiteral("p"), m_ward.pharmacy},
                     {QStringLiteral("d"), low->id}});
        m_c.commit();
    }

    int m_index, m_items = 0;
    bool m_allAtOnce = false; // this tick, every workstation does the same work
    QRandomGenerator m_rng, m_tick;
    db::Connection m_c;
    Ward m_ward;
    QMap<QString, int> m_ops, m_errors, m_done;
    QMap<QString, QString> m_samples, m_seen;
};

// ---- The checks -------------------------------------------------------------

struct Start {
    qint64 bill = 0, execution = 0, requisition = 0, deposit = 0, exam = 0;
    std::map<qint64, double> balance, available; // patient -> sums over accounts
    std::map<std::pair<qint64, qint64>, double> promised;
};

// What the workstations told: what succeeded ("execute\t<doc>" -> times)
// and what they saw between commits ("stock\t<row>" -> what).
struct Reports {
    QMap<QString, int> done;
    QMap<QString, QString> seen;
    int doneOf(const QString &kind, qint64 key) const { return done.value(kind + QLatin1Char('\t') + QString::number(key)); }
};

Start readStart(db::Connection &c)
{
    Start s;
    s.bill = db::selectValue(c, QStringLiteral("SELECT COALESCE(MAX(DJH000), 0) FROM ZY_BRFY00")).toLongLong();
    s.execution = db::selectValue(c, QStringLiteral("SELECT COALESCE(MAX(ID0000), 0) FROM BQ_YZZXJL")).toLongLong();
    s.requisition = db::selectValue(c, QStringLiteral("SELECT COALESCE(MAX(YPQLPC), 0) FROM YF_YZYPSQ")).toLongLong();
    s.deposit = db::selectValue(c, QStringLiteral("SELECT COALESCE(MAX(JFID00), 0) FROM ZY_BRJFB0")).toLongLong();
    s.exam = db::selectValue(c, QStringLiteral("SELECT COALESCE(MAX(YJDJH0), 0) FROM YJ_YW0000")).toLongLong();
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

class Checker {
public:
    Checker(db::Connection &c, const Start &s, const Reports &r) : m_c(c), m_s(s), m_r(r) {}

    int run()
    {
        bills();
        accounts();
        overdrawn();
        stockPromises();
        overPromised();
        orderSpans();
        examinations();
        drugReturns();
        return m_failures;
    }

private:
    // A broken rule, what broke it, and the first few cases.
    void fail(const char *rule, const QString &what, const QStringList &cases = {})
    {
        ++m_failures;
        out() << "FAILED\t" << rule << ": " << what << '\n';
        for (const QString &c : cases.mid(0, 10))
            out() << "  " << c << '\n';
        if (cases.size() > 10)
            out() << "  … " << cases.size() - 10 << " more\n";
    }
    qint64 count(const QString &sql, Binds binds) { return db::selectValue(m_c, sql, binds).toLongLong(); }

    // Every bill equals its lines.
    void bills()
    {
        const qint64 bad = count(QStringLiteral("SELECT COUNT(*) FROM ZY_BRFY00 b WHERE b.DJH000 > :m AND ABS(b.HJJE00 - "
                                                "COALESCE((SELECT SUM(f.HJJE00) FROM ZY_FYMX00 f WHERE f.DJH000 = b.DJH000), 0)) > 0.005"),
                                 {{QStringLiteral("m"), m_s.bill}});
        if (bad)
            fail("bills", QStringLiteral("%1 bills differ from their lines").arg(bad));
    }

    // What each patient's accounts lost is what their new bills came to,
    // less the deposits taken since the start.
    void accounts()
    {
        std::map<qint64, double> billed;
        {
            db::Query q(m_c, QStringLiteral("SELECT BRID00, SUM(HJJE00) FROM ZY_BRFY00 WHERE DJH000 > :m GROUP BY BRID00"));
            q.bind(QStringLiteral("m"), m_s.bill).exec();
            while (q.next())
                billed[q.value(0).toLongLong()] = q.value(1).toDouble();
            db::Query d(m_c, QStringLiteral("SELECT BRID00, SUM(JFJE00) FROM ZY_BRJFB0 WHERE JFID00 > :m GROUP BY BRID00"));
            d.bind(QStringLiteral("m"), m_s.deposit).exec();
            while (d.next())
                billed[d.value(0).toLongLong()] -= d.value(1).toDouble();
        }
        db::Query a(m_c, QStringLiteral("SELECT BRID00, SUM(ZYE000), SUM(YKZYE0) FROM ZY_BRZHXX GROUP BY BRID00"));
        a.exec();
        QStringList cases;
        while (a.next()) {
            const qint64 patient = a.value(0).toLongLong();
            const double spent = m_s.balance.count(patient) ? m_s.balance.at(patient) - a.value(1).toDouble() : 0;
            const double spentAvailable = m_s.available.count(patient) ? m_s.available.at(patient) - a.value(2).toDouble() : 0;
            const double bills = billed.count(patient) ? billed.at(patient) : 0;
            if (std::abs(spent - bills) > 0.005 || std::abs(spentAvailable - bills) > 0.005) {
                cases.append(QStringLiteral("patient %1: accounts down %2 / %3, bills less deposits %4")
                                  .arg(patient)
                                  .arg(spent, 0, 'f', 2)
                                  .arg(spentAvailable, 0, 'f', 2)
                                  .arg(bills, 0, 'f', 2));
            }
        }
        if (!cases.isEmpty())
            fail("accounts", QStringLiteral("%1 patients' accounts do not balance with their bills and deposits").arg(cases.size()),
                 cases);
    }

    // No item may run into arrears in this run, so no account may ever
    // stand below zero: not at the end, not whenever a workstation looked.
    void overdrawn()
    {
        QMap<QString, QString> found;
        for (auto it = m_r.seen.cbegin(); it != m_r.seen.cend(); ++it)
            if (it.key().startsWith(QLatin1String("account\t")))
                found.insert(it.key().mid(8), it.value() + QStringLiteral(" seen during the run"));
        db::Query a(m_c, QStringLiteral("SELECT BRID00, JFLBID, YKZYE0 + YXQFJE FROM ZY_BRZHXX WHERE YKZYE0 + YXQFJE < -0.005"));
        a.exec();
        while (a.next())
            found.insert(QStringLiteral("%1/%2").arg(a.value(0).toLongLong()).arg(a.value(1).toLongLong()),
                         QStringLiteral("available %1 at the end").arg(a.value(2).toDouble(), 0, 'f', 2));
        QStringList cases;
        for (auto it = found.cbegin(); it != found.cend(); ++it)
            cases.append(QStringLiteral("account %1 (patient/category): %2").arg(it.key(), it.value()));
        if (!found.isEmpty())
            fail("account overdrawn",
                 QStringLiteral("%1 accounts went below zero, where no charge may run into arrears").arg(found.size()), cases);
    }

    // What was promised since the start is what the new requisition lines
    // (not the return lines, which the pharmacy settles) and the
    // prescriptions charged since then hold (dose units).
    void stockPromises()
    {
        std::map<std::pair<qint64, qint64>, double> expected = m_s.promised;
        db::Query q(m_c, QStringLiteral("SELECT YFBMBH, YPNM00, YPZSL0 * ZHL000 FROM YF_YZYPSQ WHERE YPQLPC > :m "
                                        "AND COALESCE(CXBZ00, 'Z') <> '-'"));
        q.bind(QStringLiteral("m"), m_s.requisition).exec();
        while (q.next())
            expected[{q.value(0).toLongLong(), q.value(1).toLongLong()}] += q.value(2).toDouble();
        db::Query p(m_c, QStringLiteral("SELECT h.YFBMBH, m.YPNM00, m.YPZSL0 * m.ZHL000 FROM YF_ZYCF00 h JOIN YF_ZYCFMX m "
                                        "ON m.CFLSH0 = h.CFLSH0 WHERE h.CFZT00 = '1' AND h.DJH000 > :m"));
        p.bind(QStringLiteral("m"), m_s.bill).exec();
        while (p.next())
            expected[{p.value(0).toLongLong(), p.value(1).toLongLong()}] += p.value(2).toDouble();
        db::Query k(m_c, QStringLiteral("SELECT YFBMBH, YPNM00, COALESCE(YKKCSL, 0) FROM YF_YPKCXX"));
        k.exec();
        QStringList cases;
        while (k.next()) {
            const std::pair<qint64, qint64> key{k.value(0).toLongLong(), k.value(1).toLongLong()};
            const double want = expected.count(key) ? expected.at(key) : 0;
            if (std::abs(want - k.value(2).toDouble()) > 0.01) {
                cases.append(QStringLiteral("stock %1/%2: promised %3, lines %4")
                                  .arg(key.first)
                                  .arg(key.second)
                                  .arg(k.value(2).toDouble())
                                  .arg(want));
            }
        }
        if (!cases.isEmpty())
            fail("stock promises",
                 QStringLiteral("%1 stock rows do not balance with the requisitions and prescriptions").arg(cases.size()), cases);
    }

    // No stock row ever promises more than it holds.
    void overPromised()
    {
        QMap<QString, QString> found;
        for (auto it = m_r.seen.cbegin(); it != m_r.seen.cend(); ++it)
            if (it.key().startsWith(QLatin1String("stock\t")))
                found.insert(it.key().mid(6), it.value() + QStringLiteral(" seen during the run"));
        db::Query k(m_c, QStringLiteral("SELECT YFBMBH, YPNM00, COALESCE(YKKCSL, 0), COALESCE(SJKCSL, 0) FROM YF_YPKCXX "
                                        "WHERE COALESCE(YKKCSL, 0) > COALESCE(SJKCSL, 0) + 0.00005"));
        k.exec();
        while (k.next())
            found.insert(QStringLiteral("%1/%2").arg(k.value(0).toLongLong()).arg(k.value(1).toLongLong()),
                         QStringLiteral("promised %1 of %2 at the end").arg(k.value(2).toDouble()).arg(k.value(3).toDouble()));
        QStringList cases;
        for (auto it = found.cbegin(); it != found.cend(); ++it)
            cases.append(QStringLiteral("stock %1 (pharmacy/drug): %2").arg(it.key(), it.value()));
        if (!found.isEmpty())
            fail("stock over-promised", QStringLiteral("%1 stock rows promised more than they hold").arg(found.size()), cases);
    }

    void orderSpans()
    {
        // No span of an order sent twice: each confirmation of an order
        // sends the span that begins where the one before it ended. (A
        // first span covers its start day whole, so an order begun after
        // the day's split time has a first span that "ends" before its
        // start time; spans are therefore followed in the order they were
        // made, not compared by time.)
        db::Query q(m_c, QStringLiteral("SELECT YZID00, QSRQ00 || ' ' || COALESCE(QSSJ00, ''), JSRQ00 || ' ' || COALESCE(JSSJ00, '') "
                                        "FROM BQ_YZZXJL WHERE ID0000 > :m AND TQDJH0 IS NOT NULL ORDER BY YZID00, ID0000"));
        q.bind(QStringLiteral("m"), m_s.execution).exec();
        qint64 group = -1;
        QString end;
        QStringList cases;
        while (q.next()) {
            const qint64 g = q.value(0).toLongLong();
            if (g == group && q.value(1).toString() != end) {
                cases.append(QStringLiteral("order %1: span from %2 does not begin at %3, where the one before it ends")
                                  .arg(g)
                                  .arg(q.value(1).toString(), end));
            }
            group = g;
            end = q.value(2).toString();
        }
        if (!cases.isEmpty()) {
            fail("order spans", QStringLiteral("%1 order spans sent twice").arg(cases.size()), cases);
            // Every span of the orders concerned, for the one who looks into it.
            db::Query d(m_c, QStringLiteral("SELECT e.YZID00, e.ID0000, e.TQDJH0, e.QSRQ00, e.QSSJ00, e.JSRQ00, e.JSSJ00, e.ZT0000, "
                                            "o.QYRQ00, o.QYSJ00, o.TQRQ00, o.TQSJ00, o.YZZT00 FROM BQ_YZZXJL e "
                                            "JOIN BQ_YPYZ00 o ON o.YZID00 = e.YZID00 WHERE e.ID0000 > :m AND e.YZID00 IN "
                                            "(SELECT YZID00 FROM BQ_YZZXJL WHERE ID0000 > :m2 GROUP BY YZID00 HAVING COUNT(*) > 1) "
                                            "ORDER BY e.YZID00, e.QSRQ00, e.QSSJ00"));
            d.bind(QStringLiteral("m"), m_s.execution).bind(QStringLiteral("m2"), m_s.execution).exec();
            while (d.next()) {
                QStringList l;
                for (int i = 0; i < 13; ++i)
                    l << d.value(i).toString();
                out() << "    " << l.join(QLatin1Char(' ')) << '\n';
            }
        }
        // No extracted-to date behind the end of the order's last execution.
        const qint64 behind = count(QStringLiteral("SELECT COUNT(*) FROM BQ_YPYZ00 z WHERE z.TQRQ00 IS NOT NULL AND "
                                                   "z.TQRQ00 || ' ' || COALESCE(z.TQSJ00, '') < (SELECT MAX(x.JSRQ00 || ' ' || "
                                                   "COALESCE(x.JSSJ00, '')) FROM BQ_YZZXJL x WHERE x.YZID00 = z.YZID00 AND x.ID0000 > :m)"),
                                    {{QStringLiteral("m"), m_s.execution}});
        if (behind)
            fail("order spans", QStringLiteral("%1 orders' extracted-to dates lie behind their last execution").arg(behind));
        // No order moved without its requisition line (drugs the pharmacy supplies).
        const qint64 unsent = count(QStringLiteral("SELECT COUNT(*) FROM BQ_YZZXJL x JOIN BQ_YPYZ00 z ON z.YZID00 = x.YZID00 "
                                                   "WHERE x.ID0000 > :m AND x.TQDJH0 IS NOT NULL "
                                                   "AND COALESCE(z.YZCLLB, '正常') NOT IN ('自备药', '嘱托') AND NOT EXISTS "
                                                   "(SELECT 1 FROM YF_YZYPSQ r WHERE r.YZID00 = x.YZID00 AND r.TQDJH0 = x.TQDJH0)"),
                                    {{QStringLiteral("m"), m_s.execution}});
        if (unsent)
            fail("order spans", QStringLiteral("%1 orders moved without a requisition line").arg(unsent));
    }

    // The examinations ordered in this run, each against what the
    // workstations did with it: executed no more often than ordered and its
    // count the sum of the executions that succeeded; reversals and undoings
    // taking turns (reversed now exactly when one more reversal than undoing
    // succeeded), one reversing row and one refund at most; and the money of
    // each patient's examinations what their states say.
    void examinations()
    {
        db::Query q(m_c, QStringLiteral("SELECT b.YJDJH0, b.ZYGHID, b.SL0000, COALESCE(b.ZXSL00, 0), COALESCE(b.SFDJH0, 0), "
                                        "COALESCE(b.ZJE000, 0), (SELECT COUNT(*) FROM YJ_YW0000 r WHERE r.CXDJH0 = b.YJDJH0) "
                                        "FROM YJ_YW0000 b WHERE b.YJDJH0 > :m AND b.ZLXMID = :i AND COALESCE(b.CXDJH0, 0) = 0 "
                                        "ORDER BY b.YJDJH0"));
        q.bind(QStringLiteral("m"), m_s.exam).bind(QStringLiteral("i"), kExamItem).exec();
        QStringList counts, twice;
        int docs = 0;
        std::map<qint64, double> owed; // stay -> what its examinations' states say it paid
        while (q.next()) {
            ++docs;
            const qint64 doc = q.value(0).toLongLong();
            const double ordered = q.value(2).toDouble(), counted = q.value(3).toDouble();
            const int executions = m_r.doneOf(QStringLiteral("execute"), doc);
            if (executions > ordered + 0.00005 || std::abs(counted - executions) > 0.00005) {
                counts.append(QStringLiteral("examination %1: ordered %2, %3 executions succeeded, its count says %4")
                                       .arg(doc)
                                       .arg(ordered)
                                       .arg(executions)
                                       .arg(counted));
            }
            const int reversals = m_r.doneOf(QStringLiteral("reverse"), doc), undone = m_r.doneOf(QStringLiteral("undo"), doc);
            const qint64 reversingRows = q.value(6).toLongLong();
            if (reversingRows > 1 || reversals - undone != (reversingRows > 0 ? 1 : 0)) {
                twice.append(QStringLiteral("examination %1: %2 reversals and %3 undoings succeeded, %4 reversing rows")
                                       .arg(doc)
                                       .arg(reversals)
                                       .arg(undone)
                                       .arg(reversingRows));
            }
            if (q.value(4).toLongLong() != 0 && reversingRows == 0)
                owed[q.value(1).toLongLong()] += q.value(5).toDouble();
        }
        // A bill refunded twice.
        db::Query r(m_c, QStringLiteral("SELECT CXDJH0, COUNT(*) FROM ZY_BRFY00 WHERE DJH000 > :m AND COALESCE(CXDJH0, 0) <> 0 "
                                        "GROUP BY CXDJH0 HAVING COUNT(*) > 1"));
        r.bind(QStringLiteral("m"), m_s.bill).exec();
        while (r.next()) {
            twice.append(QStringLiteral("bill %1 refunded %2 times").arg(r.value(0).toLongLong()).arg(r.value(1).toLongLong()));
        }
        // The examinations' fee lines of each stay against their states.
        std::map<qint64, double> paid;
        db::Query f(m_c, QStringLiteral("SELECT ZYID00, SUM(HJJE00) FROM ZY_FYMX00 WHERE DJH000 > :m AND XMBH00 = :i GROUP BY ZYID00"));
        f.bind(QStringLiteral("m"), m_s.bill).bind(QStringLiteral("i"), kExamCharge).exec();
        while (f.next())
            paid[f.value(0).toLongLong()] = f.value(1).toDouble();
        for (const auto &[z, amount] : owed)
            paid.try_emplace(z, 0.0);
        for (const auto &[z, amount] : paid) {
            const double want = owed.count(z) ? owed.at(z) : 0;
            if (std::abs(amount - want) > 0.005) {
                twice.append(QStringLiteral("stay %1: examinations' fee lines come to %2, their states to %3")
                                       .arg(z)
                                       .arg(amount, 0, 'f', 2)
                                       .arg(want, 0, 'f', 2));
            }
        }
        if (!counts.isEmpty())
            fail("medical-technology count",
                 QStringLiteral("%1 of %2 examinations executed beyond their ordered count or counted wrong").arg(counts.size()).arg(docs),
                 counts);
        if (!twice.isEmpty())
            fail("refund or reversal made twice",
                 QStringLiteral("%1 examinations, bills or stays reversed, refunded or charged again twice").arg(twice.size()), twice);
    }

    // Two returns of one order of one batch cannot both have taken drugs:
    // the second must be refused, not told "成功！".
    void drugReturns()
    {
        QStringList cases;
        for (auto it = m_r.done.cbegin(); it != m_r.done.cend(); ++it) {
            if (!it.key().startsWith(QLatin1String("return\t")) || it.value() < 2)
                continue;
            cases.append(QStringLiteral("batch/order %1: %2 returns succeeded").arg(it.key().mid(7)).arg(it.value()));
        }
        if (!cases.isEmpty())
            fail("drug return made twice", QStringLiteral("%1 orders' drugs returned twice from one batch").arg(cases.size()), cases);
    }

    db::Connection &m_c;
    const Start &m_s;
    const Reports &m_r;
    int m_failures = 0;
};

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

// A database of the run's own on the server HIS_TEST_PG names, owned by a
// working role that is not superuser; both go again at the end.
class PgDatabase {
public:
    ~PgDatabase()
    {
        if (m_name.isEmpty())
            return;
        try {
            db::Connection admin(QStringLiteral("admin_drop"));
            admin.open(benchdb::postgresSettings(QStringLiteral("postgres")));
            admin.execRaw(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
            admin.execRaw(QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_name));
        } catch (const db::DbError &) {
        }
    }

    db::ConnectionSettings make()
    {
        m_name = QStringLiteral("ward_load_%1").arg(QCoreApplication::applicationPid());
        db::Connection admin(QStringLiteral("admin"));
        admin.open(benchdb::postgresSettings(QStringLiteral("postgres")));
        admin.execRaw(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        admin.execRaw(QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_name));
        admin.execRaw(QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE").arg(m_name));
        admin.execRaw(QStringLiteral("CREATE DATABASE %1 OWNER %1").arg(m_name));
        admin.close();
        db::ConnectionSettings s = benchdb::postgresSettings(m_name);
        s.user = m_name;
        return s;
    }

private:
    QString m_name;
};

// The demo hospital, made short of money and stock.
Start prepare(const db::ConnectionSettings &settings)
{
    db::ConnectionSettings make = settings;
    make.createIfMissing = true;
    db::Connection c(QStringLiteral("setup"));
    c.open(make);
    db::demo::createDemoHospital(c);
    // Every account holds a little, and no item may run into arrears; but
    // every other patient of the ward has money enough for anything, so
    // that his orders and prescriptions press on the stock.
    db::execSql(c, QStringLiteral("UPDATE ZY_BRZHXX SET ZYE000 = :m, YKZYE0 = :m2, YXQFJE = 0, TYJE00 = 0"),
                {{QStringLiteral("m"), kStartMoney}, {QStringLiteral("m2"), kStartMoney}});
    db::execSql(c, QStringLiteral("DELETE FROM BQ_YXQFXM"));
    Ward ward;
    ward.read(c);
    for (int i = 1; i < ward.stays.size(); i += 2)
        db::execSql(c, QStringLiteral("UPDATE ZY_BRZHXX SET ZYE000 = :m, YKZYE0 = :m2 WHERE BRID00 = :b"),
                    {{QStringLiteral("m"), kRichMoney}, {QStringLiteral("m2"), kRichMoney},
                     {QStringLiteral("b"), ward.stays.at(i).patient}});
    // The ward's pharmacy holds a few days' need of each drug beside what
    // it has promised.
    for (const Ward::Drug &d : ward.drugs)
        db::execSql(c, QStringLiteral("UPDATE YF_YPKCXX SET SJKCSL = COALESCE(YKKCSL, 0) + :q WHERE YFBMBH = :p AND YPNM00 = :d"),
                    {{QStringLiteral("q"), kStartStock * d.factor}, {QStringLiteral("p"), ward.pharmacy},
                     {QStringLiteral("d"), d.id}});
    // The examination the ward orders and a charge item it adds, charge
    // items of their own, so that their fee lines are theirs alone.
    db::execSql(c, QStringLiteral("INSERT INTO BM_YYSFXM (SFXMID, XMMC00, BH0000, FLAG00, SFJE00, DW0000, PYSM00) VALUES "
                                  "(:e, '负载检查费', '9901', '1', 3.75, '次', 'FZJCF'), "
                                  "(:n, '负载护理费', '9902', '1', 18, '次', 'FZHLF')"),
                {{QStringLiteral("e"), kExamCharge}, {QStringLiteral("n"), kNursingCharge}});
    db::execSql(c, QStringLiteral("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMBH, ZLXMJC, LBBZ00, LBBH00, DW0000, PYSM00, QYRQ00) "
                                  "VALUES (:i, '099001', '负载检查', '1', 3, '次', 'FZJC', '20200101')"),
                {{QStringLiteral("i"), kExamItem}});
    db::execSql(c, QStringLiteral("INSERT INTO XT_ZLSFGX (GXID00, ZLXMID, SFXMID, GDBZ00, FJFYBZ, BQSFBZ, SFCS00) "
                                  "VALUES (:id, :i, :s, 'N', 'N', 'N', 1)"),
                {{QStringLiteral("id"), c.nextval(QStringLiteral("SQ_XT_ZLSFGX_GXID00"))},
                 {QStringLiteral("i"), kExamItem},
                 {QStringLiteral("s"), kExamCharge}});
    c.commit();
    const Start start = readStart(c);
    c.close();
    return start;
}

int runLoad(const Options &o, const QString &program)
{
    PgDatabase pg;
    std::unique_ptr<QTemporaryDir> dir;
    db::ConnectionSettings settings;
    Start start;
    try {
        if (o.backend == db::Backend::PostgreSQL) {
            if (qEnvironmentVariableIsEmpty("HIS_TEST_PG")) {
                out() << "PostgreSQL not available: HIS_TEST_PG names no server\n";
                return 77;
            }
            settings = pg.make();
        } else {
            dir = std::make_unique<QTemporaryDir>();
            settings.database = dir->filePath(QStringLiteral("ward.db"));
        }
        start = prepare(settings);
    } catch (const db::DbError &e) {
        out() << "load test FAILED: the database could not be prepared: " << e.text() << '\n';
        return 1;
    }

    out() << "ward load test: " << o.workstations << " workstations, " << o.seconds << " s, "
          << (o.backend == db::Backend::PostgreSQL ? QStringLiteral("PostgreSQL (role %1, not superuser)").arg(settings.user)
                                                   : QStringLiteral("SQLite"))
          << '\n';
    out().flush();
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < o.workstations; ++i) {
        auto p = std::make_unique<QProcess>();
        QStringList args{QStringLiteral("--worker"), QString::number(i), QStringLiteral("--seconds"), QString::number(o.seconds)};
        if (settings.backend == db::Backend::PostgreSQL)
            args << QStringLiteral("--pg-host") << settings.host << QStringLiteral("--pg-port") << QString::number(settings.port)
                 << QStringLiteral("--pg-user") << settings.user << QStringLiteral("--pg-database") << settings.database;
        else
            args << QStringLiteral("--file") << settings.database;
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(program, args);
        workers.push_back(std::move(p));
    }
    QMap<QString, int> ops, errors;
    QMap<QString, QString> samples;
    Reports reports;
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
            else if (f.value(0) == QLatin1String("done"))
                reports.done[f.value(1) + QLatin1Char('\t') + f.value(2)] += f.value(3).toInt();
            else if (f.value(0) == QLatin1String("seen"))
                reports.seen[f.value(1) + QLatin1Char('\t') + f.value(2)] = f.value(3);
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
    int succeeded[4] = {};
    const char *kinds[4] = {"execute", "reverse", "undo", "return"};
    for (auto it = reports.done.cbegin(); it != reports.done.cend(); ++it)
        for (int k = 0; k < 4; ++k)
            if (it.key().startsWith(QLatin1String(kinds[k]) + QLatin1Char('\t')))
                succeeded[k] += it.value();
    out() << "  succeeded: " << succeeded[0] << " examination executions, " << succeeded[1] << " reversals, " << succeeded[2]
          << " undoings, " << succeeded[3] << " drug returns\n";
    const int wardConfirmations = reports.done.value(QStringLiteral("ward confirmation\tcalled"));
    const int wardTimeouts = reports.done.value(QStringLiteral("ward confirmation\ttimed out"));
    out() << "  whole-ward confirmations: " << wardConfirmations << ", " << wardTimeouts << " ran out of the lock wait ("
          << QString::number(wardConfirmations ? 100.0 * wardTimeouts / wardConfirmations : 0.0, 'f', 1) << " %)\n";
    if (crashed)
        out() << "FAILED\tworkstations: " << crashed << " workstations did not finish cleanly\n";
    if (conflicts)
        out() << "FAILED\tconflicts: " << conflicts << " deadlocks or serialization failures reached a workstation\n";

    int failures = crashed + (conflicts ? 1 : 0);
    try {
        db::Connection c(QStringLiteral("check"));
        c.open(settings);
        failures += Checker(c, start, reports).run();
        c.close();
    } catch (const db::DbError &e) {
        out() << "FAILED\tchecks: " << e.text() << '\n';
        ++failures;
    }
    out() << (failures ? "load test FAILED\n"
                       : "load test passed: bills, accounts, stock, order spans, examinations and returns all hold\n");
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
        if (args.contains(QStringLiteral("--pg-host"))) {
            o.settings.backend = db::Backend::PostgreSQL;
            o.settings.host = argValue(args, QStringLiteral("--pg-host"));
            o.settings.port = argValue(args, QStringLiteral("--pg-port")).toInt();
            o.settings.user = argValue(args, QStringLiteral("--pg-user"));
            o.settings.database = argValue(args, QStringLiteral("--pg-database"));
        } else {
            o.settings.database = argValue(args, QStringLiteral("--file"));
        }
        return runWorker(o);
    }
    return runLoad(o, app.applicationFilePath());
}
