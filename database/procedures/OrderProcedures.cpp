// The stored procedures of the doctor's orders: saving new orders and their
// lines, the state changes of the order screens (delete, check, stop,
// cancel, sort time, pre-stop, pause, resume), copies, and the orders'
// extra execution fees.
//
// Every procedure runs on the caller's connection inside its open
// transaction and leaves the commit to the caller, except pause and resume:
// the order screen issues no commit after them, so they commit their own
// work before returning. A refusal raises "ORA-20001: <sentence>" and, the
// call being atomic, leaves the transaction as it was before the call.
//
// States kept in YZZT00: '0' new, '1' checked, '2' extracted, '3' stopped,
// '4' cancelled, '5' paused. What each mode accepts:
//
//   mode 0 delete     '0'                  -> the order, its lines, priced
//                                              items and extra fees removed
//   mode 1 check      '0'                  -> '1', checker recorded
//                     '3', '4' unconfirmed -> same state, confirming nurse
//                                              recorded (TYYSHS gets its "/")
//   mode 2 stop       '2'                  -> '3' at the given time
//   mode 3 cancel     '0', '1', '2' never executed -> '4'
//   mode 4 sort time  any state            -> PXSJ00 replaced
//   mode 5 pre-stop   '0', '1', '2'        -> same state, planned stop kept
//                                              in the stop columns
//   pause             long-term '1', '2'   -> '5' (previous state kept)
//   resume            '5'                  -> the state before the pause
//
// A stop or cancel also stops the order's extra fees that are still in
// force, at the order's stop time; a cancel abandons its waiting execution
// records.

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/ProcedureChecks.h"
#include "database/procedures/ExtraItemRules.h"
#include "database/procedures/ProcedureHelpers.h"
#include "database/procedures/Procedures.h"
#include "platform/Utf8.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QTime>

namespace db {

namespace {

using platform::u;

QString orderStateName(const QString &state)
{
    static const char *const names[] = {"新开", "核对", "提取", "停止", "撤消", "暂停", "疑问"};
    const int i = state.toInt();
    if (state.size() == 1 && i >= 0 && i < int(std::size(names)))
        return u(names[i]);
    return state;
}

[[noreturn]] void refuseState(const ProcCall &call, const QString &state, const char *action)
{
    call.refuse(u("该医嘱当前为%1状态，不能%2！").arg(orderStateName(state), u(action)));
}

// The two kinds of order share their state columns; they differ in table,
// key, the causes of their extra fees and what hangs on them.
struct OrderKind {
    const char *table;
    const char *key;
    bool drug;
    QString fees() const { return drug ? QStringLiteral("('0','1','3')") : QStringLiteral("('2')"); }
};
const OrderKind kDrug{"BQ_YPYZ00", "YZID00", true};
const OrderKind kNonDrug{"BQ_YJYZ00", "YZMXID", false};

struct OrderRow {
    bool found = false;
    QString state, executed, term, confirmedBy, startDate, startTime;
    qint64 stay = 0;
};

// Read locked, first of the locks a call takes (see the lock order of the
// extraction): what the call then decides on the order (its state, whether
// it was executed or confirmed, its lines and fees) stays so until the
// caller's commit, and a second workstation acting on the same order waits
// and then reads what the first one left.
OrderRow readOrder(Connection &c, const OrderKind &k, qint64 id)
{
    Query q(c, QStringLiteral("SELECT YZZT00, ZXRQ00, CLBZ00, TZHDXM, QYRQ00, QYSJ00, ZYID00 FROM %1 WHERE %2 = :id "
                              "FOR UPDATE")
                   .arg(QLatin1String(k.table), QLatin1String(k.key)));
    q.bind(QStringLiteral("id"), id).exec();
    OrderRow r;
    if (!q.next())
        return r;
    r.found = true;
    r.state = q.text(QStringLiteral("YZZT00")).trimmed();
    r.executed = q.text(QStringLiteral("ZXRQ00")).trimmed();
    r.term = q.text(QStringLiteral("CLBZ00")).trimmed();
    r.confirmedBy = q.text(QStringLiteral("TZHDXM")).trimmed();
    r.startDate = q.text(QStringLiteral("QYRQ00"));
    r.startTime = q.text(QStringLiteral("QYSJ00"));
    r.stay = q.integer(QStringLiteral("ZYID00"));
    return r;
}

OrderRow existingOrder(const ProcCall &call, const OrderKind &k, qint64 id)
{
    const OrderRow r = readOrder(call.conn, k, id);
    if (!r.found)
        call.refuse(u("医嘱%1不存在！").arg(id));
    return r;
}

// The update of an order's state columns, made only while the order is
// still in the state it was read in; another workstation's change in
// between makes it touch nothing, which is refused.
void updateInState(const ProcCall &call, const OrderKind &k, qint64 id, const QString &state, const QString &set,
                   const QList<std::pair<QString, QVariant>> &binds)
{
    Query q(call.conn, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :ID AND YZZT00 = :OLDSTATE")
                           .arg(QLatin1String(k.table), set, QLatin1String(k.key)));
    for (const auto &b : binds)
        q.bind(b.first, b.second);
    q.bind(QStringLiteral("ID"), id).bind(QStringLiteral("OLDSTATE"), state).exec();
    if (q.rowsAffected() != 1)
        call.refuse(u("医嘱%1已被他人修改，请刷新后重试！").arg(id));
}

QString staffName(Connection &c, qint64 id)
{
    // Only staff still at work (CZBZ00 '1') may order, check or stop.
    const QVariant v = selectValue(c, QStringLiteral("SELECT ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = :id AND CZBZ00 = '1'"),
                                   {{QStringLiteral("id"), id}});
    return v.isValid() ? v.toString() : QString();
}

// The doctor, user and time of a stop, cancel or pre-stop.
struct StopArgs {
    qint64 doctor = 0;
    QString user, date, time;
    QVariant operatorId;
};

StopArgs stopArgs(const ProcCall &call, const char *what, bool hasOperator)
{
    StopArgs a;
    if (call.isNull(QStringLiteral("P_TZYS00")) || call.integer(QStringLiteral("P_TZYS00")) == 0)
        call.refuse(u("%1医生不能为空！").arg(u(what)));
    a.doctor = call.integer(QStringLiteral("P_TZYS00"));
    if (staffName(call.conn, a.doctor).isEmpty())
        call.refuse(u("%1医生%2不存在！").arg(u(what)).arg(a.doctor));
    a.user = call.text(QStringLiteral("P_TZRXM0")).trimmed();
    a.date = call.text(QStringLiteral("P_TZRQ00")).trimmed();
    a.time = call.text(QStringLiteral("P_TZSJ00")).trimmed();
    if (!isYmd(a.date) || !isHms(a.time))
        call.refuse(u("%1时间有误：%2 %3").arg(u(what), a.date, a.time));
    if (hasOperator && !call.isNull(QStringLiteral("P_CZY000")))
        a.operatorId = call.integer(QStringLiteral("P_CZY000"));
    return a;
}

void requireNotBeforeStart(const ProcCall &call, const OrderRow &r, const StopArgs &a, const char *what)
{
    if (a.date + a.time < r.startDate + r.startTime)
        call.refuse(u("%1时间不能早于医嘱的起用时间！").arg(u(what)));
}

// Stops the order's extra fees still in force at the given time.
void stopFees(Connection &c, const OrderKind &k, qint64 id, const QString &date, const QString &time,
              const QVariant &operatorId)
{
    execSql(c,
            QStringLiteral("UPDATE BQ_FJZXXM SET TZRQ00 = :d, TZSJ00 = :t, TZCZY0 = :o "
                           "WHERE YZID00 = :id AND CSLY00 IN %1 AND TZRQ00 IS NULL")
                .arg(k.fees()),
            {{QStringLiteral("d"), date}, {QStringLiteral("t"), time}, {QStringLiteral("o"), operatorId},
             {QStringLiteral("id"), id}});
}

void deleteOrder(const ProcCall &call, const OrderKind &k, qint64 id)
{
    Connection &c = call.conn;
    const Binds key{{QStringLiteral("id"), id}};
    execSql(c, QStringLiteral("DELETE FROM BQ_FJZXXM WHERE YZID00 = :id AND CSLY00 IN %1").arg(k.fees()), key);
    if (k.drug)
        execSql(c, QStringLiteral("DELETE FROM BQ_YPYZMX WHERE YZID00 = :id"), key);
    else
        execSql(c, QStringLiteral("DELETE FROM BQ_YJYZJJ WHERE YZMXID = :id"), key);
    const int n = execSql(c,
                          QStringLiteral("DELETE FROM %1 WHERE %2 = :id AND YZZT00 = '0'")
                              .arg(QLatin1String(k.table), QLatin1String(k.key)),
                          key);
    if (n != 1)
        call.refuse(u("医嘱%1已被他人修改，请刷新后重试！").arg(id));
}

// Modes 0-5 of SP_BQ_YPYZQT and SP_BQ_YJYZQT.
void changeOrderState(ProcCall &call, const OrderKind &k, qint64 id)
{
    if (call.isNull(QStringLiteral("P_MODE00")))
        call.refuse(u("没有指定医嘱操作方式！"));
    const int mode = int(call.integer(QStringLiteral("P_MODE00")));
    if (mode < 0 || mode > 5)
        call.refuse(u("医嘱操作方式%1无效！").arg(mode));
    const OrderRow r = existingOrder(call, k, id);
    const Stamp now = stampOf(call.conn);

    switch (mode) {
    case 0:
        if (r.state != QLatin1String("0"))
            refuseState(call, r.state, "删除");
        deleteOrder(call, k, id);
        return;

    case 1: {
        // The drug check names the checker by id; the pre-stop dialog and
        // the non-drug check by name.
        QString checker;
        QVariant checkerId;
        if (k.drug && !call.isNull(QStringLiteral("P_HDR000"))) {
            checkerId = call.integer(QStringLiteral("P_HDR000"));
            checker = staffName(call.conn, checkerId.toLongLong());
            if (checker.isEmpty())
                call.refuse(u("核对人%1不存在！").arg(checkerId.toLongLong()));
        } else {
            checker = call.text(QStringLiteral("P_HDRXM0")).trimmed();
            if (!k.drug && !call.isNull(QStringLiteral("P_CZY000")))
                checkerId = call.integer(QStringLiteral("P_CZY000"));
        }
        if (checker.isEmpty())
            call.refuse(u("核对人不能为空！"));
        if (r.state == QLatin1String("0")) {
            updateInState(call, k, id, r.state,
                          QStringLiteral("YZZT00 = '1', HDR000 = :HDR, HDRXM0 = :HDRXM, HDRQ00 = :D, HDSJ00 = :T"),
                          {{QStringLiteral("HDR"), checkerId}, {QStringLiteral("HDRXM"), checker},
                           {QStringLiteral("D"), now.date}, {QStringLiteral("T"), now.time}});
            return;
        }
        if (r.state == QLatin1String("3") || r.state == QLatin1String("4")) {
            if (!r.confirmedBy.isEmpty())
                call.refuse(u("该医嘱的%1已由%2核对，不能重复核对！").arg(orderStateName(r.state), r.confirmedBy));
            updateInState(call, k, id, r.state, QStringLiteral("TZHDXM = :HDRXM"), {{QStringLiteral("HDRXM"), checker}});
            return;
        }
        refuseState(call, r.state, "核对");
    }

    case 2: {
        const StopArgs a = stopArgs(call, "停止", !k.drug);
        if (r.state != QLatin1String("2"))
            refuseState(call, r.state, "停止");
        requireNotBeforeStart(call, r, a, "停止");
        updateInState(call, k, id, r.state,
                      QStringLiteral("YZZT00 = '3', TZYS00 = :DOC, TZRXM0 = :USR, TZRQ00 = :D, TZSJ00 = :T, "
                                     "TZCZY0 = :OP, TZHDXM = NULL"),
                      {{QStringLiteral("DOC"), a.doctor}, {QStringLiteral("USR"), a.user}, {QStringLiteral("D"), a.date},
                       {QStringLiteral("T"), a.time}, {QStringLiteral("OP"), a.operatorId}});
        stopFees(call.conn, k, id, a.date, a.time, a.operatorId);
        return;
    }

    case 3: {
        const StopArgs a = stopArgs(call, "撤消", !k.drug);
        if (r.state != QLatin1String("0") && r.state != QLatin1String("1") && r.state != QLatin1String("2"))
            refuseState(call, r.state, "撤消");
        if (!r.executed.isEmpty())
            call.refuse(u("该医嘱已于%1执行，不能撤消！").arg(r.executed));
        updateInState(call, k, id, r.state,
                      QStringLiteral("YZZT00 = '4', TZYS00 = :DOC, TZRXM0 = :USR, TZRQ00 = :D, TZSJ00 = :T, "
                                     "TZCZY0 = :OP, TZHDXM = NULL"),
                      {{QStringLiteral("DOC"), a.doctor}, {QStringLiteral("USR"), a.user}, {QStringLiteral("D"), a.date},
                       {QStringLiteral("T"), a.time}, {QStringLiteral("OP"), a.operatorId}});
        stopFees(call.conn, k, id, a.date, a.time, a.operatorId);
        if (k.drug)
            execSql(call.conn, QStringLiteral("UPDATE BQ_YZZXJL SET ZT0000 = '2' WHERE YZID00 = :id AND ZT0000 = '0'"),
                    {{QStringLiteral("id"), id}});
        return;
    }

    case 4: {
        const QString sortTime = call.text(QStringLiteral("P_PXSJ00")).trimmed();
        if (!isHms(sortTime))
            call.refuse(u("排序时间有误：%1").arg(sortTime));
        updateInState(call, k, id, r.state, QStringLiteral("PXSJ00 = :PX"), {{QStringLiteral("PX"), sortTime}});
        return;
    }

    case 5: {
        const StopArgs a = stopArgs(call, "停止", !k.drug);
        if (r.state != QLatin1String("0") && r.state != QLatin1String("1") && r.state != QLatin1String("2"))
            refuseState(call, r.state, "预停止");
        requireNotBeforeStart(call, r, a, "预停止");
        updateInState(call, k, id, r.state,
                      QStringLiteral("TZYS00 = :DOC, TZRXM0 = :USR, TZRQ00 = :D, TZSJ00 = :T, TZCZY0 = :OP, "
                                     "TZHDXM = NULL"),
                      {{QStringLiteral("DOC"), a.doctor}, {QStringLiteral("USR"), a.user}, {QStringLiteral("D"), a.date},
                       {QStringLiteral("T"), a.time}, {QStringLiteral("OP"), a.operatorId}});
        return;
    }
    }
}

void spBqYpyzqt(ProcCall &call)
{
    changeOrderState(call, kDrug, call.integer(QStringLiteral("P_YZID00")));
}

void spBqYjyzqt(ProcCall &call)
{
    changeOrderState(call, kNonDrug, call.integer(QStringLiteral("P_YZMXID")));
}

// ---------------------------------------------------------------------------
// Extra execution fees.

struct Fee {
    qint64 item = 0;
    double perTime = 0, total = 0;
    QString wardCharged;
};

double roundedToCents(double v) { return double(qRound64(v * 100.0)) / 100.0; }

// Times per cycle of a frequency; 1 without one.
double timesPerCycle(Connection &c, qint64 frequency)
{
    if (frequency == 0)
        return 1;
    const QVariant v = selectValue(c, QStringLiteral("SELECT ZQCS00 FROM BM_PC0000 WHERE PCID00 = :id"),
                                   {{QStringLiteral("id"), frequency}});
    return v.isNull() || v.toDouble() <= 0 ? 1 : v.toDouble();
}

// Adds the fees a rule (cause, code) gives, `administrations` times the
// rule's count, to `wanted`, keyed by cause and charge item.
void addRuleFees(Connection &c, const QString &cause, const QString &code, double administrations,
                 QMap<QPair<QString, qint64>, Fee> &wanted)
{
    if (code.isEmpty())
        return;
    Query q(c, QStringLiteral("SELECT SFXMID, CS0000, BQSFBZ FROM BQ_FJFYGZ "
                              "WHERE CSLY00 = :cause AND GZDM00 = :code AND YXBZ00 = 'Y' ORDER BY GZID00"));
    q.bind(QStringLiteral("cause"), cause).bind(QStringLiteral("code"), code).exec();
    while (q.next()) {
        const qint64 item = q.integer(QStringLiteral("SFXMID"));
        const double count = q.value(QStringLiteral("CS0000")).isNull() ? 1 : q.number(QStringLiteral("CS0000"));
        Fee &f = wanted[{cause, item}];
        f.item = item;
        f.perTime = roundedToCents(f.perTime + count);
        f.total = roundedToCents(f.total + count * administrations);
        f.wardCharged = q.text(QStringLiteral("BQSFBZ")).trimmed().isEmpty() ? QStringLiteral("N")
                                                                             : q.text(QStringLiteral("BQSFBZ")).trimmed();
    }
}

// Adds the fees the extra-item rules (BQ_DCXMGZ) of a cause give, counted
// by each rule's method (extraItemCounts). Only charge items are extra
// items here; a rule whose item is a treatment item gives no fee.
void addExtraItemRuleFees(Connection &c, const QString &cause, const QString &code, int drugs, double timesPerDay,
                          double days, QMap<QPair<QString, qint64>, Fee> &wanted)
{
    if (code.isEmpty())
        return;
    Query q(c, QStringLiteral("SELECT DCXMID, CJFS00, SL0000, BQSFBZ FROM BQ_DCXMGZ WHERE CSLY00 = :cause "
                              "AND TRIM(LYXMID) = :code AND XMLB00 = 0 ORDER BY ID0000"));
    q.bind(QStringLiteral("cause"), cause).bind(QStringLiteral("code"), code).exec();
    while (q.next()) {
        const qint64 item = q.integer(QStringLiteral("DCXMID"));
        const ExtraItemCounts n = extraItemCounts(q.text(QStringLiteral("CJFS00")),
                                                  q.value(QStringLiteral("SL0000")).isNull() ? 1
                                                                                            : q.number(QStringLiteral("SL0000")),
                                                  drugs, timesPerDay, days);
        Fee &f = wanted[{cause, item}];
        f.item = item;
        f.perTime = roundedToCents(f.perTime + n.perTime);
        f.total = roundedToCents(f.total + n.total);
        f.wardCharged = q.text(QStringLiteral("BQSFBZ")).trimmed().isEmpty() ? QStringLiteral("Y")
                                                                             : q.text(QStringLiteral("BQSFBZ")).trimmed();
    }
}

// Brings the order's rule-made fees in line with the rules:
//  - a fee the rules give that the order does not carry yet is added
//    (ZDBZ00 'Y', at the charge item's price);
//  - an open rule-made fee the rules still give is updated (price, counts);
//  - an open rule-made fee the rules no longer give is removed;
//  - fees added by hand, and fees taken off (stopped) by the nurse, are
//    left alone, so that rebuilding never brings back an unticked fee.
// The counts: a usage fee CS0000 times per administration, ZCS000 = CS0000
// × times per cycle of the frequency (1 without) × the days of a
// short-term order (1 for a long-term order: its fees count per day); a
// skin-test fee once per skin test; a non-drug order's fee as a usage fee.
void rebuildFees(const ProcCall &call, const OrderKind &k, qint64 id, const QVariant &operatorId)
{
    Connection &c = call.conn;
    const OrderRow r = existingOrder(call, k, id);
    if (r.state == QLatin1String("3") || r.state == QLatin1String("4"))
        refuseState(call, r.state, "重建附加费用");

    QMap<QPair<QString, qint64>, Fee> wanted;
    if (k.drug) {
        Query o(c, QStringLiteral("SELECT YFID00, PCID00, ZQS000 FROM BQ_YPYZ00 WHERE YZID00 = :id"));
        o.bind(QStringLiteral("id"), id).exec();
        o.next();
        const double days = r.term == QLatin1String("1") ? qMax<qint64>(1, o.integer(QStringLiteral("ZQS000"))) : 1;
        const double administrations = timesPerCycle(c, o.integer(QStringLiteral("PCID00"))) * days;
        addRuleFees(c, QStringLiteral("0"), o.text(QStringLiteral("YFID00")).trimmed(), administrations, wanted);
        Query s(c, QStringLiteral("SELECT DISTINCT PSID00 FROM BQ_YPYZMX WHERE YZID00 = :id AND PSID00 IS NOT NULL"));
        s.bind(QStringLiteral("id"), id).exec();
        QStringList skinTests;
        while (s.next())
            skinTests << s.text(QStringLiteral("PSID00")).trimmed();
        for (const QString &test : skinTests)
            addRuleFees(c, QStringLiteral("1"), test, 1, wanted);
        // The hospital's extra-item rules of the usage and the skin tests.
        const int drugs = int(selectValue(c, QStringLiteral("SELECT COUNT(*) FROM BQ_YPYZMX WHERE YZID00 = :id"),
                                          {{QStringLiteral("id"), id}})
                                  .toLongLong());
        const double times = timesPerCycle(c, o.integer(QStringLiteral("PCID00")));
        addExtraItemRuleFees(c, QStringLiteral("0"), o.text(QStringLiteral("YFID00")).trimmed(), drugs, times, days,
                             wanted);
        for (const QString &test : skinTests)
            addExtraItemRuleFees(c, QStringLiteral("1"), test, 1, 1, 1, wanted);
    } else {
        Query o(c, QStringLiteral("SELECT ZLXMID, PCID00, TS0000 FROM BQ_YJYZ00 WHERE YZMXID = :id"));
        o.bind(QStringLiteral("id"), id).exec();
        o.next();
        const double days = r.term == QLatin1String("1") ? qMax<qint64>(1, o.integer(QStringLiteral("TS0000"))) : 1;
        const double administrations = timesPerCycle(c, o.integer(QStringLiteral("PCID00"))) * days;
        addRuleFees(c, QStringLiteral("2"), QString::number(o.integer(QStringLiteral("ZLXMID"))), administrations, wanted);
    }

    struct Existing {
        qint64 id;
        QString cause;
        qint64 item;
        bool automatic, open;
    };
    QList<Existing> existing;
    {
        Query q(c, QStringLiteral("SELECT ID0000, CSLY00, SFXMID, ZDBZ00, TZRQ00 FROM BQ_FJZXXM "
                                  "WHERE YZID00 = :id AND CSLY00 IN %1")
                       .arg(k.drug ? QStringLiteral("('0','1')") : QStringLiteral("('2')")));
        q.bind(QStringLiteral("id"), id).exec();
        while (q.next())
            existing.append({q.integer(QStringLiteral("ID0000")), q.text(QStringLiteral("CSLY00")).trimmed(),
                             q.integer(QStringLiteral("SFXMID")), q.text(QStringLiteral("ZDBZ00")).trimmed() == QLatin1String("Y"),
                             q.value(QStringLiteral("TZRQ00")).isNull()});
    }

    const Stamp now = stampOf(c);
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const QString &cause = it.key().first;
        const Fee &f = it.value();
        const QVariant price = selectValue(c, QStringLiteral("SELECT SFJE00 FROM BM_YYSFXM WHERE SFXMID = :id"),
                                           {{QStringLiteral("id"), f.item}});
        if (!price.isValid())
            call.refuse(u("附加费用规则中的收费项目%1不存在！").arg(f.item));
        bool carried = false;
        for (const Existing &e : existing) {
            if (e.cause != cause || e.item != f.item)
                continue;
            carried = true;
            if (e.automatic && e.open)
                execSql(c,
                        QStringLiteral("UPDATE BQ_FJZXXM SET SFJE00 = :p, CS0000 = :cs, ZCS000 = :zcs, BQSFBZ = :bq "
                                       "WHERE ID0000 = :id"),
                        {{QStringLiteral("p"), price.isNull() ? QVariant(0) : price}, {QStringLiteral("cs"), f.perTime},
                         {QStringLiteral("zcs"), f.total}, {QStringLiteral("bq"), f.wardCharged},
                         {QStringLiteral("id"), e.id}});
        }
        if (carried)
            continue;
        execSql(c,
                QStringLiteral("INSERT INTO BQ_FJZXXM (ID0000, YZID00, ZYID00, CSLY00, SFXMID, SFJE00, CS0000, ZCS000, "
                               "BQSFBZ, ZDBZ00, LRRQ00, LRSJ00, LRCZY0) VALUES (:fid, :id, :zy, :cause, :item, :p, :cs, "
                               ":zcs, :bq, 'Y', :d, :t, :op)"),
                {{QStringLiteral("fid"), c.nextval(QStringLiteral("SQ_BQ_FJZXXM_ID0000"))}, {QStringLiteral("id"), id},
                 {QStringLiteral("zy"), r.stay}, {QStringLiteral("cause"), cause}, {QStringLiteral("item"), f.item},
                 {QStringLiteral("p"), price.isNull() ? QVariant(0) : price}, {QStringLiteral("cs"), f.perTime},
                 {QStringLiteral("zcs"), f.total}, {QStringLiteral("bq"), f.wardCharged},
                 {QStringLiteral("d"), now.date}, {QStringLiteral("t"), now.time}, {QStringLiteral("op"), operatorId}});
    }
    for (const Existing &e : existing) {
        if (e.automatic && e.open && !wanted.contains({e.cause, e.item}))
            execSql(c, QStringLiteral("DELETE FROM BQ_FJZXXM WHERE ID0000 = :id"), {{QStringLiteral("id"), e.id}});
    }
}

QVariant operatorOrNull(const ProcCall &call)
{
    return call.isNull(QStringLiteral("P_CZY000")) ? QVariant() : QVariant(call.integer(QStringLiteral("P_CZY000")));
}

void spBqYpfjfy(ProcCall &call)
{
    rebuildFees(call, kDrug, call.integer(QStringLiteral("P_YZID00")), operatorOrNull(call));
}

void spBqYjfjfy(ProcCall &call)
{
    rebuildFees(call, kNonDrug, call.integer(QStringLiteral("P_YZMXID")), operatorOrNull(call));
}

// A fee added or taken off by hand names who did it: an active member of
// staff, never an unchecked number.
void requireActiveOperator(const ProcCall &call)
{
    const QVariant op = operatorOrNull(call);
    const bool active =
        !op.isNull()
        && selectValue(call.conn, QStringLiteral("SELECT YGBH00 FROM BM_YGBM00 WHERE YGBH00 = :id AND CZBZ00 = '1'"),
                       {{QStringLiteral("id"), op}})
               .isValid();
    if (!active)
        call.refuse(u("操作员%1不是在职职工！").arg(op.isNull() ? QString() : op.toString()));
}

// Stops one extra fee of the given kind of order at the server's time; a
// fee already stopped keeps its first stop.
void takeFeeOff(const ProcCall &call, const OrderKind &k, qint64 feeId)
{
    requireActiveOperator(call);
    Query q(call.conn, QStringLiteral("SELECT CSLY00 FROM BQ_FJZXXM WHERE ID0000 = :id"));
    q.bind(QStringLiteral("id"), feeId).exec();
    if (!q.next())
        call.refuse(u("附加费用%1不存在！").arg(feeId));
    const bool drugFee = q.text(QStringLiteral("CSLY00")).trimmed() != QLatin1String("2");
    if (drugFee != k.drug)
        call.refuse(k.drug ? u("附加费用%1不是药品医嘱的费用！").arg(feeId)
                           : u("附加费用%1不是非药品医嘱的费用！").arg(feeId));
    const Stamp now = stampOf(call.conn);
    execSql(call.conn,
            QStringLiteral("UPDATE BQ_FJZXXM SET TZRQ00 = :d, TZSJ00 = :t, TZCZY0 = :o WHERE ID0000 = :id AND TZRQ00 IS NULL"),
            {{QStringLiteral("d"), now.date}, {QStringLiteral("t"), now.time}, {QStringLiteral("o"), operatorOrNull(call)},
             {QStringLiteral("id"), feeId}});
}

// Removes every extra fee of an order that was deleted (or is still new).
void removeOrderFees(const ProcCall &call, const OrderKind &k, qint64 orderId)
{
    const OrderRow r = readOrder(call.conn, k, orderId);
    if (r.found && r.state != QLatin1String("0"))
        call.refuse(u("医嘱%1尚未删除，不能清除它的附加费用！").arg(orderId));
    execSql(call.conn, QStringLiteral("DELETE FROM BQ_FJZXXM WHERE YZID00 = :id AND CSLY00 IN %1").arg(k.fees()),
            {{QStringLiteral("id"), orderId}});
}

// Adds a fee by hand (the fee dialog): the count given is per time for a
// long-term order and the whole count for a short-term one.
void addFee(const ProcCall &call, const OrderKind &k)
{
    Connection &c = call.conn;
    requireActiveOperator(call);
    const qint64 orderId = call.integer(QStringLiteral("P_YZID00"));
    const OrderRow r = existingOrder(call, k, orderId);
    if (r.state == QLatin1String("3") || r.state == QLatin1String("4"))
        refuseState(call, r.state, "增加附加费用");
    QString cause = call.text(QStringLiteral("P_CSLY00")).trimmed();
    if (cause.isEmpty())
        cause = k.drug ? QStringLiteral("0") : QStringLiteral("2");
    const bool validCause = k.drug ? (cause == QLatin1String("0") || cause == QLatin1String("1") || cause == QLatin1String("3"))
                                   : cause == QLatin1String("2");
    if (!validCause)
        call.refuse(u("附加费用起因%1有误！").arg(cause));
    const qint64 item = call.integer(QStringLiteral("P_SFXMID"));
    const QVariant standard = selectValue(c, QStringLiteral("SELECT SFJE00 FROM BM_YYSFXM WHERE SFXMID = :id"),
                                          {{QStringLiteral("id"), item}});
    if (!standard.isValid())
        call.refuse(u("收费项目%1不存在！").arg(item));
    const QVariant price = call.isNull(QStringLiteral("P_SFJE00")) ? (standard.isNull() ? QVariant(0) : standard)
                                                                  : QVariant(call.number(QStringLiteral("P_SFJE00")));
    const double count = call.isNull(QStringLiteral("P_CS0000")) ? 1 : call.number(QStringLiteral("P_CS0000"));
    if (count <= 0)
        call.refuse(u("附加费用的次数必须大于0！"));
    double total = count;
    if (r.term != QLatin1String("1")) {
        const QString table = QLatin1String(k.table);
        const qint64 frequency = selectValue(c, QStringLiteral("SELECT PCID00 FROM %1 WHERE %2 = :id")
                                                    .arg(table, QLatin1String(k.key)),
                                             {{QStringLiteral("id"), orderId}})
                                     .toLongLong();
        total = count * timesPerCycle(c, frequency);
    }
    QString ward = call.text(QStringLiteral("P_BQSFBZ")).trimmed();
    if (ward.isEmpty())
        ward = QStringLiteral("N");
    const Stamp now = stampOf(c);
    execSql(c,
            QStringLiteral("INSERT INTO BQ_FJZXXM (ID0000, YZID00, ZYID00, CSLY00, SFXMID, SFJE00, CS0000, ZCS000, "
                           "BQSFBZ, ZDBZ00, LRRQ00, LRSJ00, LRCZY0) VALUES (:fid, :id, :zy, :cause, :item, :p, :cs, "
                           ":zcs, :bq, 'N', :d, :t, :op)"),
            {{QStringLiteral("fid"), c.nextval(QStringLiteral("SQ_BQ_FJZXXM_ID0000"))}, {QStringLiteral("id"), orderId},
             {QStringLiteral("zy"), r.stay}, {QStringLiteral("cause"), cause}, {QStringLiteral("item"), item},
             {QStringLiteral("p"), price}, {QStringLiteral("cs"), roundedToCents(count)}, {QStringLiteral("zcs"), roundedToCents(total)},
             {QStringLiteral("bq"), ward}, {QStringLiteral("d"), now.date}, {QStringLiteral("t"), now.time},
             {QStringLiteral("op"), operatorOrNull(call)}});
}

// Modes: 0 add a fee to a drug order, 1 to a non-drug order (P_YZID00 the
// order); 3 take the fee P_ID0000 off a drug order; 4 remove every fee of
// the deleted drug order P_YZID00; 5 with P_ID0000 take that fee off a
// non-drug order, without it remove every fee of the deleted non-drug order
// P_YZID00. Parameters a mode does not use are ignored.
void spBqFjzxxm(ProcCall &call)
{
    if (call.isNull(QStringLiteral("P_MODE00")))
        call.refuse(u("没有指定附加费用操作方式！"));
    const int mode = int(call.integer(QStringLiteral("P_MODE00")));
    const bool feeGiven = !call.isNull(QStringLiteral("P_ID0000")) && call.integer(QStringLiteral("P_ID0000")) != 0;
    const bool orderGiven = !call.isNull(QStringLiteral("P_YZID00")) && call.integer(QStringLiteral("P_YZID00")) != 0;
    switch (mode) {
    case 0:
    case 1:
        if (!orderGiven)
            call.refuse(u("没有指定医嘱！"));
        addFee(call, mode == 0 ? kDrug : kNonDrug);
        return;
    case 3:
        if (!feeGiven)
            call.refuse(u("没有指定附加费用！"));
        takeFeeOff(call, kDrug, call.integer(QStringLiteral("P_ID0000")));
        return;
    case 4:
        if (!orderGiven)
            call.refuse(u("没有指定医嘱！"));
        removeOrderFees(call, kDrug, call.integer(QStringLiteral("P_YZID00")));
        return;
    case 5:
        if (feeGiven)
            takeFeeOff(call, kNonDrug, call.integer(QStringLiteral("P_ID0000")));
        else if (orderGiven)
            removeOrderFees(call, kNonDrug, call.integer(QStringLiteral("P_YZID00")));
        else
            call.refuse(u("没有指定附加费用或医嘱！"));
        return;
    default:
        call.refuse(u("附加费用操作方式%1无效！").arg(mode));
    }
}

// ---------------------------------------------------------------------------
// Saving new orders.

struct Stay {
    qint64 ward = 0;
};

// The stay must be in hospital (a state beginning with '2') and, when the
// caller names its ward (P_BQH000), on that ward: a patient moved to
// another ward since the screen read him gets no orders from the old one.
Stay inWardStay(const ProcCall &call, qint64 stay)
{
    requireStayOnGivenWard(call, stay, QStringLiteral("P_BQH000"));
    // Share-locked until the caller's commit: a discharge registered at the
    // same time waits for the new order (and then finds it running), or
    // this call waits for the discharge and finds the patient gone.
    Query q(call.conn, QStringLiteral("SELECT BRZT00, DQBQ00 FROM ZY_BRXXB0 WHERE ZYID00 = :id FOR SHARE"));
    q.bind(QStringLiteral("id"), stay).exec();
    if (!q.next())
        call.refuse(u("住院病人%1不存在！").arg(stay));
    if (!q.text(QStringLiteral("BRZT00")).trimmed().startsWith(QLatin1Char('2')))
        call.refuse(u("病人已不在院，不能开医嘱！"));
    return {q.integer(QStringLiteral("DQBQ00"))};
}

void requireBaby(const ProcCall &call, qint64 stay, const QString &baby)
{
    if (baby.isEmpty())
        return;
    const QVariant v = selectValue(call.conn, QStringLiteral("SELECT COUNT(*) FROM BQ_JSXX00 WHERE ZYID00 = :id AND YEXM00 = :b"),
                                   {{QStringLiteral("id"), stay}, {QStringLiteral("b"), baby}});
    if (v.toInt() == 0)
        call.refuse(u("该病人没有名为%1的婴儿！").arg(baby));
}

void requireDoctor(const ProcCall &call, qint64 doctor)
{
    if (doctor == 0)
        call.refuse(u("开嘱医生不能为空！"));
    if (staffName(call.conn, doctor).isEmpty())
        call.refuse(u("开嘱医生%1不存在！").arg(doctor));
}

void requireStart(const ProcCall &call, const QString &date, const QString &time)
{
    if (!isYmd(date) || !isHms(time))
        call.refuse(u("起用时间有误：%1 %2").arg(date, time));
}

QString requireSortTime(const ProcCall &call, const QString &given, const QString &start)
{
    const QString t = given.trimmed().isEmpty() ? start : given.trimmed();
    if (!isHms(t))
        call.refuse(u("排序时间有误：%1").arg(t));
    return t;
}

void requireTerm(const ProcCall &call, const QString &term)
{
    if (term != QLatin1String("0") && term != QLatin1String("1"))
        call.refuse(u("长期/临时医嘱标志有误：%1").arg(term));
}

// The name of a frequency (0 = none).
QVariant frequencyName(const ProcCall &call, qint64 frequency)
{
    if (frequency == 0)
        return QVariant();
    const QVariant v = selectValue(call.conn, QStringLiteral("SELECT PCMC00 FROM BM_PC0000 WHERE PCID00 = :id"),
                                   {{QStringLiteral("id"), frequency}});
    if (!v.isValid())
        call.refuse(u("频次%1不存在！").arg(frequency));
    return v;
}

// What every order header names alike, read from the call and checked in
// this order: the controlling doctor, the start, the sort time (the start's
// time when none is given) and the frequency.
struct OrderStart {
    qint64 doctor = 0;
    QString date, time, sortTime;
    qint64 frequency = 0;
    QVariant frequencyText;
};

OrderStart readOrderStart(const ProcCall &call)
{
    OrderStart o;
    o.doctor = call.integer(QStringLiteral("P_KZYS00"));
    requireDoctor(call, o.doctor);
    o.date = call.text(QStringLiteral("P_QYRQ00")).trimmed();
    o.time = call.text(QStringLiteral("P_QYSJ00")).trimmed();
    requireStart(call, o.date, o.time);
    o.sortTime = requireSortTime(call, call.text(QStringLiteral("P_PXSJ00")), o.time);
    o.frequency = call.integer(QStringLiteral("P_PCID00"));
    o.frequencyText = frequencyName(call, o.frequency);
    return o;
}

// The patient a new order is for: a stay in hospital (on the given ward)
// and, when one is named, a baby of that stay.
struct NewOrderPatient {
    qint64 stay = 0;
    QVariant ward; // the stay's current ward, NULL when it has none
    QString baby;
};

NewOrderPatient newOrderPatient(const ProcCall &call)
{
    NewOrderPatient p;
    p.stay = call.integer(QStringLiteral("P_ZYID00"));
    const Stay s = inWardStay(call, p.stay);
    p.ward = s.ward == 0 ? QVariant() : QVariant(s.ward);
    p.baby = call.text(QStringLiteral("P_YEXM00")).trimmed();
    requireBaby(call, p.stay, p.baby);
    return p;
}

using Values = QList<std::pair<QString, QVariant>>;

// "A = :A, B = :B" for the named columns of `values`; each value is bound
// under its column's name.
QString setList(const Values &values)
{
    QStringList sets;
    for (const auto &v : values)
        sets << v.first + QStringLiteral(" = :") + v.first;
    return sets.join(QStringLiteral(", "));
}

// An insert into `table` of the given leading columns and their value
// texts, followed by the columns of `values` bound under their own names.
QString insertSql(const char *table, QStringList cols, QStringList params, const Values &values)
{
    for (const auto &v : values) {
        cols << v.first;
        params << QLatin1Char(':') + v.first;
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QLatin1String(table), cols.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
}

// SP_BQ_YPYZ00: the header of a drug order. Mode 0 inserts a new order
// (state '0', entered now by the server's clock) and returns its id in
// P_YZID00; mode 1 updates an order still new (its stay, baby and narcotic
// marker stay as they are).
void spBqYpyz00(ProcCall &call)
{
    Connection &c = call.conn;
    const int mode = int(call.integer(QStringLiteral("P_MODE00")));
    if (call.isNull(QStringLiteral("P_MODE00")) || (mode != 0 && mode != 1))
        call.refuse(u("药品医嘱保存方式有误！"));

    const QString category = call.text(QStringLiteral("P_YPLBBH")).trimmed();
    if (category != QLatin1String("0") && category != QLatin1String("1") && category != QLatin1String("2"))
        call.refuse(u("药品类别有误：%1").arg(category));
    const QString term = call.text(QStringLiteral("P_CLBZ00")).trimmed();
    requireTerm(call, term);
    const OrderStart start = readOrderStart(call);
    QString usage = call.text(QStringLiteral("P_YFID00")).trimmed();
    if (usage == QLatin1String("0"))
        usage.clear();
    QVariant usageName;
    if (!usage.isEmpty()) {
        usageName = selectValue(c, QStringLiteral("SELECT YPYFMC FROM BM_YPYF00 WHERE YFID00 = :id"),
                                {{QStringLiteral("id"), usage}});
        if (!usageName.isValid())
            call.refuse(u("用法%1不存在！").arg(usage));
    }
    const qint64 disease = call.integer(QStringLiteral("P_BZID00"));
    if (disease != 0 && !selectValue(c, QStringLiteral("SELECT BZMC00 FROM BM_DMZD00 WHERE BZID00 = :id"),
                                     {{QStringLiteral("id"), disease}})
                             .isValid())
        call.refuse(u("病症%1不存在！").arg(disease));
    const qint64 days = call.isNull(QStringLiteral("P_ZQS000")) || call.integer(QStringLiteral("P_ZQS000")) <= 0
                            ? 1
                            : call.integer(QStringLiteral("P_ZQS000"));
    const qint64 doses = call.isNull(QStringLiteral("P_ZQCYTS")) || call.integer(QStringLiteral("P_ZQCYTS")) <= 0
                             ? 1
                             : call.integer(QStringLiteral("P_ZQCYTS"));
    const qint64 decoctions = call.integer(QStringLiteral("P_JYCS00"));

    const QList<std::pair<QString, QVariant>> common{
        {QStringLiteral("YPLBBH"), category},    {QStringLiteral("CLBZ00"), term},
        {QStringLiteral("PXSJ00"), start.sortTime}, {QStringLiteral("KZYS00"), start.doctor},
        {QStringLiteral("LRRXM0"), call.text(QStringLiteral("P_LRRXM0")).trimmed()},
        {QStringLiteral("QYRQ00"), start.date},  {QStringLiteral("QYSJ00"), start.time},
        {QStringLiteral("ZQS000"), days},        {QStringLiteral("ZQCYTS"), doses},
        {QStringLiteral("JYCS00"), decoctions},  {QStringLiteral("PCID00"), start.frequency},
        {QStringLiteral("PCMC00"), start.frequencyText}, {QStringLiteral("YFID00"), usage},
        {QStringLiteral("YPYFMC"), usageName},   {QStringLiteral("YYZF00"), call.text(QStringLiteral("P_YYZF00")).trimmed()},
        {QStringLiteral("BZID00"), disease},     {QStringLiteral("BZ0000"), call.text(QStringLiteral("P_BZ0000"))},
    };

    if (mode == 0) {
        const NewOrderPatient patient = newOrderPatient(call);
        QString narcotic = call.text(QStringLiteral("P_DMBZ00")).trimmed();
        if (narcotic.isEmpty())
            narcotic = QStringLiteral("0");
        const qint64 id = c.nextval(QStringLiteral("SQ_BQ_YZID00"));
        const Stamp now = stampOf(c);
        Query q(c, QStringLiteral("INSERT INTO BQ_YPYZ00 (YZID00, ZYID00, BQH000, YEXM00, DMBZ00, YZZT00, LRRQ00, LRSJ00, "
                                  "YPLBBH, CLBZ00, PXSJ00, KZYS00, LRRXM0, QYRQ00, QYSJ00, ZQS000, ZQCYTS, JYCS00, PCID00, "
                                  "PCMC00, YFID00, YPYFMC, YYZF00, BZID00, BZ0000) VALUES (:YZID00, :ZYID00, :BQH000, "
                                  ":YEXM00, :DMBZ00, '0', :LRRQ00, :LRSJ00, :YPLBBH, :CLBZ00, :PXSJ00, :KZYS00, :LRRXM0, "
                                  ":QYRQ00, :QYSJ00, :ZQS000, :ZQCYTS, :JYCS00, :PCID00, :PCMC00, :YFID00, :YPYFMC, "
                                  ":YYZF00, :BZID00, :BZ0000)"));
        for (const auto &b : common)
            q.bind(b.first, b.second);
        q.bindAll({{QStringLiteral("YZID00"), id}, {QStringLiteral("ZYID00"), patient.stay},
                   {QStringLiteral("BQH000"), patient.ward},
                   {QStringLiteral("YEXM00"), patient.baby}, {QStringLiteral("DMBZ00"), narcotic},
                   {QStringLiteral("LRRQ00"), now.date}, {QStringLiteral("LRSJ00"), now.time}});
        q.exec();
        call.out(QStringLiteral("P_YZID00"), double(id));
        return;
    }

    const qint64 id = call.integer(QStringLiteral("P_YZID00"));
    const OrderRow r = existingOrder(call, kDrug, id);
    requireStayOnGivenWard(call, r.stay, QStringLiteral("P_BQH000"));
    if (r.state != QLatin1String("0"))
        refuseState(call, r.state, "修改");
    updateInState(call, kDrug, id, r.state, setList(common), common);
}

// A drug of the order: the dictionary's strength and units, the skin
// test's name.
struct DrugInfo {
    QString name, spec, category, doseUnit, wardUnit;
};

DrugInfo drugInfo(const ProcCall &call, qint64 drug)
{
    Query q(call.conn, QStringLiteral("SELECT YPMC00, YPGG00, LBBH00, JLDW00, ZYFYDW FROM BM_YD0000 WHERE YPNM00 = :id"));
    q.bind(QStringLiteral("id"), drug).exec();
    if (!q.next())
        call.refuse(u("药品%1不存在！").arg(drug));
    return {q.text(QStringLiteral("YPMC00")), q.text(QStringLiteral("YPGG00")), q.text(QStringLiteral("LBBH00")).trimmed(),
            q.text(QStringLiteral("JLDW00")), q.text(QStringLiteral("ZYFYDW"))};
}

// A line fetched from the pharmacy needs a drug that one of the ward's
// default pharmacies for its category still keeps (a stock row in use); a
// low stock is only a warning of the entry line, a missing row refuses.
void requireWardStock(const ProcCall &call, qint64 group, qint64 drug, const DrugInfo &info)
{
    const QVariant ward = selectValue(call.conn, QStringLiteral("SELECT BQH000 FROM BQ_YPYZ00 WHERE YZID00 = :g"),
                                      {{QStringLiteral("g"), group}});
    if (!ward.isValid() || ward.isNull())
        return;
    // A ward without a default pharmacy for the category fetches from none.
    const Binds route{{QStringLiteral("w"), ward.toLongLong()}, {QStringLiteral("lb"), info.category}};
    if (selectValue(call.conn,
                    QStringLiteral("SELECT COUNT(*) FROM XT_YPFWFX WHERE SLBMBH = :w AND YPLBBH = :lb AND MRBZ00 = 'Y'"),
                    route)
            .toInt()
        == 0)
        return;
    const QVariant kept = selectValue(
        call.conn,
        QStringLiteral("SELECT COUNT(*) FROM YF_YPKCXX k JOIN XT_YPFWFX r ON r.YFBMBH = k.YFBMBH "
                       "WHERE k.YPNM00 = :d AND k.PDXH00 <> '0' AND r.SLBMBH = :w AND r.YPLBBH = :lb AND r.MRBZ00 = 'Y'"),
        {{QStringLiteral("d"), drug}, {QStringLiteral("w"), ward.toLongLong()}, {QStringLiteral("lb"), info.category}});
    if (kept.toInt() == 0)
        call.refuse(u("药品%1在本病区的药房没有库存，不能开医嘱！").arg(info.name.trimmed()));
}

// The group's handling kind follows its first line.
void syncGroupKind(Connection &c, qint64 group)
{
    execSql(c,
            QStringLiteral("UPDATE BQ_YPYZ00 SET YZCLLB = (SELECT m.YZCLLB FROM BQ_YPYZMX m WHERE m.YZMXID = "
                           "(SELECT MIN(x.YZMXID) FROM BQ_YPYZMX x WHERE x.YZID00 = :id)) WHERE YZID00 = :id"),
            {{QStringLiteral("id"), group}});
}

OrderRow newGroup(const ProcCall &call, qint64 group)
{
    const OrderRow r = existingOrder(call, kDrug, group);
    if (r.state != QLatin1String("0"))
        refuseState(call, r.state, "修改");
    return r;
}

// SP_BQ_YPYZMX: inserts (mode 0; the new id is returned in P_YZMXID) or
// updates (mode 1) one line of a new drug order. The group's own term,
// frequency and days are the header's; the copies of them among the
// parameters are not stored again.
void spBqYpyzmx(ProcCall &call)
{
    Connection &c = call.conn;
    const int mode = int(call.integer(QStringLiteral("P_MODE00")));
    if (call.isNull(QStringLiteral("P_MODE00")) || (mode != 0 && mode != 1))
        call.refuse(u("药品医嘱明细保存方式有误！"));
    const qint64 group = call.integer(QStringLiteral("P_YZID00"));
    newGroup(call, group);
    const qint64 drug = call.integer(QStringLiteral("P_YPNM00"));
    const DrugInfo info = drugInfo(call, drug);
    const qint64 line = mode == 1 ? call.integer(QStringLiteral("P_YZMXID")) : 0;
    if (mode == 1
        && selectValue(c, QStringLiteral("SELECT COUNT(*) FROM BQ_YPYZMX WHERE YZMXID = :l AND YZID00 = :g"),
                       {{QStringLiteral("l"), line}, {QStringLiteral("g"), group}})
                   .toInt()
               == 0)
        call.refuse(u("医嘱%1没有明细%2！").arg(group).arg(line));
    if (selectValue(c, QStringLiteral("SELECT COUNT(*) FROM BQ_YPYZMX WHERE YZID00 = :g AND YPNM00 = :d AND YZMXID <> :l"),
                    {{QStringLiteral("g"), group}, {QStringLiteral("d"), drug}, {QStringLiteral("l"), line}})
            .toInt()
        > 0)
        call.refuse(u("同一组医嘱中药品不能重复：%1").arg(info.name));
    const QString skinTest = call.text(QStringLiteral("P_PSID00")).trimmed();
    QVariant skinTestName;
    if (!skinTest.isEmpty()) {
        skinTestName = selectValue(c, QStringLiteral("SELECT PSMC00 FROM BM_PS0000 WHERE PSID00 = :id"),
                                   {{QStringLiteral("id"), skinTest}});
        if (!skinTestName.isValid())
            call.refuse(u("皮试%1不存在！").arg(skinTest));
    }
    const double dose = call.number(QStringLiteral("P_MCSL00"));
    const double fetch = call.number(QStringLiteral("P_LYL000"));
    if (dose < 0)
        call.refuse(u("剂量不能小于0！"));
    if (fetch < 0)
        call.refuse(u("领药量不能小于0！"));
    QString name = call.text(QStringLiteral("P_YPMC00")).trimmed();
    if (name.isEmpty())
        name = info.name;
    const QString fetchMode = call.text(QStringLiteral("P_TQFS00")).trimmed();
    if (fetchMode == QLatin1String("1"))
        requireWardStock(call, group, drug, info);
    QString sameSpec = call.text(QStringLiteral("P_SFDZGG")).trimmed();
    if (sameSpec.isEmpty())
        sameSpec = QStringLiteral("0");

    const QList<std::pair<QString, QVariant>> values{
        {QStringLiteral("YPNM00"), drug},
        {QStringLiteral("YPMC00"), name},
        {QStringLiteral("YPGG00"), info.spec},
        {QStringLiteral("YPLBBH"), info.category},
        {QStringLiteral("SFDZGG"), sameSpec},
        {QStringLiteral("PSID00"), skinTest},
        {QStringLiteral("PSMC00"), skinTestName},
        {QStringLiteral("MCSL00"), dose},
        {QStringLiteral("JLDW00"), info.doseUnit},
        {QStringLiteral("LYL000"), fetch},
        {QStringLiteral("ZYFYDW"), info.wardUnit},
        {QStringLiteral("XMYFMC"), call.text(QStringLiteral("P_XMYFMC")).trimmed()},
        {QStringLiteral("TQFS00"), call.text(QStringLiteral("P_TQFS00")).trimmed()},
        {QStringLiteral("YZCLLB"), call.text(QStringLiteral("P_YZCLLB")).trimmed()},
        {QStringLiteral("BZ0000"), call.text(QStringLiteral("P_BZ0000"))},
    };
    if (mode == 0) {
        const qint64 id = c.nextval(QStringLiteral("SQ_BQ_YZID00"));
        QStringList cols{QStringLiteral("YZMXID"), QStringLiteral("YZID00")};
        QStringList params{QStringLiteral(":YZMXID"), QStringLiteral(":YZID00")};
        Query q(c, insertSql("BQ_YPYZMX", cols, params, values));
        for (const auto &v : values)
            q.bind(v.first, v.second);
        q.bind(QStringLiteral("YZMXID"), id).bind(QStringLiteral("YZID00"), group).exec();
        call.out(QStringLiteral("P_YZMXID"), double(id));
    } else {
        Query q(c, QStringLiteral("UPDATE BQ_YPYZMX SET %1 WHERE YZMXID = :YZMXID").arg(setList(values)));
        for (const auto &v : values)
            q.bind(v.first, v.second);
        q.bind(QStringLiteral("YZMXID"), line).exec();
    }
    syncGroupKind(c, group);
}

// SP_BQ_YPMXQT mode 0: deletes a saved line of a new drug order. The last
// line may go: an edit that replaces it deletes it before it inserts the
// new one.
void spBqYpmxqt(ProcCall &call)
{
    if (call.isNull(QStringLiteral("P_MODE00")) || call.integer(QStringLiteral("P_MODE00")) != 0)
        call.refuse(u("药品医嘱明细操作方式有误！"));
    const qint64 group = call.integer(QStringLiteral("P_YZID00"));
    const qint64 line = call.integer(QStringLiteral("P_YZMXID"));
    newGroup(call, group);
    const int n = execSql(call.conn, QStringLiteral("DELETE FROM BQ_YPYZMX WHERE YZMXID = :l AND YZID00 = :g"),
                          {{QStringLiteral("l"), line}, {QStringLiteral("g"), group}});
    if (n != 1)
        call.refuse(u("医嘱%1没有明细%2！").arg(group).arg(line));
    syncGroupKind(call.conn, group);
}

// SP_BQ_YJYZ00: a non-drug order. Mode 0 inserts (state '0', entered now;
// the new id in P_YZMXID), mode 1 updates an order still new.
void spBqYjyz00(ProcCall &call)
{
    Connection &c = call.conn;
    const int mode = int(call.integer(QStringLiteral("P_MODE00")));
    if (call.isNull(QStringLiteral("P_MODE00")) || (mode != 0 && mode != 1))
        call.refuse(u("非药品医嘱保存方式有误！"));
    const QString term = call.text(QStringLiteral("P_CLBZ00")).trimmed();
    requireTerm(call, term);
    const qint64 item = call.integer(QStringLiteral("P_ZLXMID"));
    Query it(c, QStringLiteral("SELECT ZLXMJC, DW0000, LBBH00, TZRQ00 FROM BM_ZLZD00 WHERE ZLXMID = :id AND LBBZ00 = '1'"));
    it.bind(QStringLiteral("id"), item).exec();
    if (!it.next())
        call.refuse(u("诊疗项目%1不存在！").arg(item));
    if (mode == 0 && !it.value(QStringLiteral("TZRQ00")).isNull())
        call.refuse(u("诊疗项目%1已停用，不能开医嘱！").arg(it.text(QStringLiteral("ZLXMJC")).trimmed()));
    const qint64 department = call.integer(QStringLiteral("P_ZXKS00"));
    if (department != 0
        && !selectValue(c, QStringLiteral("SELECT BMMC00 FROM BM_BMBM00 WHERE BMBH00 = :id"), {{QStringLiteral("id"), department}})
                .isValid())
        call.refuse(u("执行科室%1不存在！").arg(department));
    const OrderStart start = readOrderStart(call);
    const qint64 days = call.isNull(QStringLiteral("P_TS0000")) ? (term == QLatin1String("1") ? 1 : 0)
                                                                 : call.integer(QStringLiteral("P_TS0000"));
    if (days < 0)
        call.refuse(u("天数不能小于0！"));
    const double quantity = call.isNull(QStringLiteral("P_MCSL00")) || call.number(QStringLiteral("P_MCSL00")) <= 0
                                ? 1.0
                                : call.number(QStringLiteral("P_MCSL00"));

    const QList<std::pair<QString, QVariant>> common{
        {QStringLiteral("YZLB00"), it.value(QStringLiteral("LBBH00"))},
        {QStringLiteral("CLBZ00"), term},
        {QStringLiteral("YZCLLB"), call.text(QStringLiteral("P_YZCLLB")).trimmed()},
        {QStringLiteral("TQFS00"), call.text(QStringLiteral("P_TQFS00")).trimmed()},
        {QStringLiteral("PXSJ00"), start.sortTime},
        {QStringLiteral("ZLXMID"), item},
        {QStringLiteral("ZLXMJC"), it.text(QStringLiteral("ZLXMJC"))},
        {QStringLiteral("DW0000"), it.text(QStringLiteral("DW0000"))},
        {QStringLiteral("ZXKS00"), department == 0 ? QVariant() : QVariant(department)},
        {QStringLiteral("KZYS00"), start.doctor},
        {QStringLiteral("LRRXM0"), call.text(QStringLiteral("P_LRRXM0")).trimmed()},
        {QStringLiteral("QYRQ00"), start.date},
        {QStringLiteral("QYSJ00"), start.time},
        {QStringLiteral("TS0000"), days},
        {QStringLiteral("PCID00"), start.frequency},
        {QStringLiteral("PCMC00"), start.frequencyText},
        {QStringLiteral("MCSL00"), quantity},
        {QStringLiteral("BZ0000"), call.text(QStringLiteral("P_BZ0000"))},
    };

    if (mode == 0) {
        const NewOrderPatient patient = newOrderPatient(call);
        const qint64 id = c.nextval(QStringLiteral("SQ_BQ_YZID00"));
        const Stamp now = stampOf(c);
        QStringList cols{QStringLiteral("YZMXID"), QStringLiteral("ZYID00"), QStringLiteral("BQH000"),
                         QStringLiteral("YEXM00"), QStringLiteral("YZZT00"), QStringLiteral("TSDW00"),
                         QStringLiteral("LRRQ00"), QStringLiteral("LRSJ00")};
        QStringList params{QStringLiteral(":YZMXID"), QStringLiteral(":ZYID00"), QStringLiteral(":BQH000"),
                           QStringLiteral(":YEXM00"), QStringLiteral("'0'"), QStringLiteral(":TSDW00"),
                           QStringLiteral(":LRRQ00"), QStringLiteral(":LRSJ00")};
        Query q(c, insertSql("BQ_YJYZ00", cols, params, common));
        for (const auto &v : common)
            q.bind(v.first, v.second);
        q.bindAll({{QStringLiteral("YZMXID"), id}, {QStringLiteral("ZYID00"), patient.stay},
                   {QStringLiteral("BQH000"), patient.ward}, {QStringLiteral("YEXM00"), patient.baby},
                   {QStringLiteral("TSDW00"), u("天")}, {QStringLiteral("LRRQ00"), now.date},
                   {QStringLiteral("LRSJ00"), now.time}});
        q.exec();
        call.out(QStringLiteral("P_YZMXID"), double(id));
        return;
    }

    const qint64 id = call.integer(QStringLiteral("P_YZMXID"));
    const OrderRow r = existingOrder(call, kNonDrug, id);
    if (!call.isNull(QStringLiteral("P_ZYID00")) && call.integer(QStringLiteral("P_ZYID00")) != r.stay)
        call.refuse(u("医嘱%1不是该病人的医嘱！").arg(id));
    requireStayOnGivenWard(call, r.stay, QStringLiteral("P_BQH000"));
    if (r.state != QLatin1String("0"))
        refuseState(call, r.state, "修改");
    updateInState(call, kNonDrug, id, r.state, setList(common), common);
}

// ---------------------------------------------------------------------------
// Copies: a new order (state '0') with the content of another, a new start
// and sort time, entered now by the given user, with its fees built anew.

struct CopyArgs {
    QString date, time, sortTime, user;
};

CopyArgs copyArgs(const ProcCall &call)
{
    CopyArgs a{call.text(QStringLiteral("P_QYRQ00")).trimmed(), call.text(QStringLiteral("P_QYSJ00")).trimmed(),
               call.text(QStringLiteral("P_PXSJ00")).trimmed(), call.text(QStringLiteral("P_LRRXM0")).trimmed()};
    requireStart(call, a.date, a.time);
    a.sortTime = requireSortTime(call, a.sortTime, a.time);
    return a;
}

const char *const kDrugCopyColumns =
    "ZYID00, YEXM00, YPLBBH, DMBZ00, CLBZ00, YZCLLB, KZYS00, ZQS000, ZQCYTS, JYCS00, PCID00, PCMC00, YFID00, YPYFMC, "
    "YYZF00, BZID00, BZ0000";
const char *const kLineCopyColumns =
    "YPNM00, YPMC00, YPGG00, YPLBBH, SFDZGG, PSID00, PSMC00, MCSL00, JLDW00, LYL000, ZYFYDW, XMYFMC, TQFS00, YZCLLB, BZ0000";
const char *const kNonDrugCopyColumns =
    "ZYID00, YEXM00, YZLB00, CLBZ00, YZCLLB, TQFS00, ZLXMID, ZLXMJC, DW0000, ZXKS00, KZYS00, TS0000, TSDW00, PCID00, "
    "PCMC00, MCSL00, BZ0000";
const char *const kPricedCopyColumns = "SFXMID, SFLB00, FJFYBZ, BQSFBZ, SFCS00, JJJE00, GJBM00, SFXX00, SFSX00, GDBZ00, MXXMID";

// What hangs on an order and is copied with it: the drug order's lines, the
// non-drug order's priced items. Names are program constants, never input.
struct CopiedChildren {
    const char *table;    // the child table
    const char *key;      // its own key
    const char *sequence; // where a copy's new key comes from
    const char *columns;  // the columns copied as they are
};
const CopiedChildren kDrugLines{"BQ_YPYZMX", "YZMXID", "SQ_BQ_YZID00", kLineCopyColumns};
const CopiedChildren kPricedItems{"BQ_YJYZJJ", "ID0000", "SQ_BQ_YJYZJJ_ID0000", kPricedCopyColumns};

// Copies the order `source` of kind `k` with what hangs on it (linked by
// the order's key column) and builds the copy's fees.
void copyOrder(ProcCall &call, const OrderKind &k, qint64 source, const char *columns, const CopiedChildren &children)
{
    Connection &c = call.conn;
    const OrderRow r = readOrder(c, k, source);
    if (!r.found)
        call.refuse(u("要复制的医嘱%1不存在！").arg(source));
    const Stay s = inWardStay(call, r.stay);
    const CopyArgs a = copyArgs(call);
    const qint64 id = c.nextval(QStringLiteral("SQ_BQ_YZID00"));
    const Stamp now = stampOf(c);
    const QString table = QLatin1String(k.table);
    const QString key = QLatin1String(k.key);
    execSql(c,
            QStringLiteral("INSERT INTO %1 (%2, BQH000, YZZT00, QYRQ00, QYSJ00, PXSJ00, LRRXM0, LRRQ00, LRSJ00, %3) "
                           "SELECT :id, :ward, '0', :qyrq, :qysj, :pxsj, :lrr, :lrrq, :lrsj, %3 FROM %1 "
                           "WHERE %2 = :src")
                .arg(table, key, QLatin1String(columns)),
            {{QStringLiteral("id"), id}, {QStringLiteral("ward"), s.ward == 0 ? QVariant() : QVariant(s.ward)},
             {QStringLiteral("qyrq"), a.date}, {QStringLiteral("qysj"), a.time}, {QStringLiteral("pxsj"), a.sortTime},
             {QStringLiteral("lrr"), a.user}, {QStringLiteral("lrrq"), now.date}, {QStringLiteral("lrsj"), now.time},
             {QStringLiteral("src"), source}});
    const QString childTable = QLatin1String(children.table);
    const QString childKey = QLatin1String(children.key);
    QList<qint64> rows;
    {
        Query q(c, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :src ORDER BY %1").arg(childKey, childTable, key));
        q.bind(QStringLiteral("src"), source).exec();
        while (q.next())
            rows << q.integer(childKey);
    }
    const QString childCols = QLatin1String(children.columns);
    for (qint64 row : rows)
        execSql(c,
                QStringLiteral("INSERT INTO %1 (%2, %3, %4) SELECT :nr, :id, %4 FROM %1 WHERE %2 = :r")
                    .arg(childTable, childKey, key, childCols),
                {{QStringLiteral("nr"), c.nextval(QLatin1String(children.sequence))}, {QStringLiteral("id"), id},
                 {QStringLiteral("r"), row}});
    rebuildFees(call, k, id, QVariant());
}

void spBqYpyzfz(ProcCall &call)
{
    copyOrder(call, kDrug, call.integer(QStringLiteral("P_YZID00")), kDrugCopyColumns, kDrugLines);
}

void spBqYjyzfz(ProcCall &call)
{
    copyOrder(call, kNonDrug, call.integer(QStringLiteral("P_YZMXID")), kNonDrugCopyColumns, kPricedItems);
}

// ---------------------------------------------------------------------------
// Pause and resume. The screen commits nothing after them, so they commit.

void pauseOrder(ProcCall &call, const OrderKind &k, qint64 id, const QVariant &stay, const QVariant &operatorId)
{
    const OrderRow r = existingOrder(call, k, id);
    if (stay.isValid() && stay.toLongLong() != 0 && stay.toLongLong() != r.stay)
        call.refuse(u("医嘱%1不是该病人的医嘱！").arg(id));
    if (r.term != QLatin1String("0"))
        call.refuse(u("临时医嘱不能暂停！"));
    if (r.state != QLatin1String("1") && r.state != QLatin1String("2"))
        refuseState(call, r.state, "暂停");
    const Stamp now = stampOf(call.conn);
    updateInState(call, k, id, r.state,
                  QStringLiteral("YZZT00 = '5', ZTQZT0 = :OLD, ZTRQ00 = :D, ZTSJ00 = :T, ZTCZY0 = :OP"),
                  {{QStringLiteral("OLD"), r.state}, {QStringLiteral("D"), now.date}, {QStringLiteral("T"), now.time},
                   {QStringLiteral("OP"), operatorId}});
    call.commitOwnWork();
}

void resumeOrder(ProcCall &call, const OrderKind &k, qint64 id, const QVariant &stay, const QVariant &operatorId)
{
    const OrderRow r = existingOrder(call, k, id);
    if (stay.isValid() && stay.toLongLong() != 0 && stay.toLongLong() != r.stay)
        call.refuse(u("医嘱%1不是该病人的医嘱！").arg(id));
    if (r.state != QLatin1String("5"))
        refuseState(call, r.state, "起用");
    const Stamp now = stampOf(call.conn);
    updateInState(call, k, id, r.state,
                  QStringLiteral("YZZT00 = COALESCE(ZTQZT0, '1'), ZTQZT0 = NULL, ZTRQ00 = :D, ZTSJ00 = :T, ZTCZY0 = :OP"),
                  {{QStringLiteral("D"), now.date}, {QStringLiteral("T"), now.time}, {QStringLiteral("OP"), operatorId}});
    call.commitOwnWork();
}

QVariant optionalInteger(const ProcCall &call, const char *name)
{
    const QString n = QLatin1String(name);
    return call.isNull(n) ? QVariant() : QVariant(call.integer(n));
}

void spBqYpyzzt(ProcCall &call)
{
    pauseOrder(call, kDrug, call.integer(QStringLiteral("PYZID00")), optionalInteger(call, "PZYID00"),
               optionalInteger(call, "PCZY000"));
}

void spBqYpyzqy(ProcCall &call)
{
    resumeOrder(call, kDrug, call.integer(QStringLiteral("PYZID00")), optionalInteger(call, "PZYID00"),
                optionalInteger(call, "PCZY000"));
}

void spBqYjyzzt(ProcCall &call)
{
    pauseOrder(call, kNonDrug, call.integer(QStringLiteral("P_YZMXID")), QVariant(), optionalInteger(call, "P_CZY000"));
}

void spBqYjyzqy(ProcCall &call)
{
    resumeOrder(call, kNonDrug, call.integer(QStringLiteral("P_YZMXID")), QVariant(), optionalInteger(call, "P_CZY000"));
}

} // namespace

void registerOrderProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YPYZQT"),
                           {num("P_MODE00"), num("P_YZID00"), num("P_HDR000"), txt("P_HDRXM0"), num("P_TZYS00"),
                            txt("P_TZRXM0"), txt("P_TZRQ00"), txt("P_TZSJ00"), txt("P_PXSJ00")},
                           spBqYpyzqt);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YJYZQT"),
                           {num("P_MODE00"), num("P_YZMXID"), txt("P_HDRXM0"), num("P_TZYS00"), txt("P_TZRXM0"),
                            txt("P_TZRQ00"), txt("P_TZSJ00"), txt("P_PXSJ00"), num("P_CZY000")},
                           spBqYjyzqt);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_FJZXXM"),
                           {num("P_MODE00"), num("P_ID0000"), num("P_YZID00"), txt("P_CSLY00"), num("P_SFXMID"),
                            txt("P_BQSFBZ"), num("P_SFJE00"), num("P_CS0000"), num("P_CZY000")},
                           spBqFjzxxm);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YPYZ00"),
                           {num("P_MODE00"), num("P_YZID00", ParamDir::InOut), num("P_ZYID00"), txt("P_YEXM00"),
                            txt("P_YPLBBH"), txt("P_DMBZ00"), txt("P_CLBZ00"), txt("P_PXSJ00"), num("P_KZYS00"),
                            txt("P_LRRXM0"), txt("P_QYRQ00"), txt("P_QYSJ00"), num("P_ZQS000"), num("P_ZQCYTS"),
                            num("P_JYCS00"), num("P_PCID00"), txt("P_YFID00"), txt("P_YYZF00"), num("P_BZID00"),
                            txt("P_BZ0000"), num("P_BQH000")},
                           spBqYpyz00);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YPYZMX"),
                           {num("P_MODE00"), num("P_YZID00"), num("P_YZMXID", ParamDir::InOut), num("P_YPNM00"),
                            txt("P_YPMC00"), txt("P_SFDZGG"), txt("P_PSID00"), num("P_MCSL00"), num("P_LYL000"),
                            txt("P_XMYFMC"), txt("P_TQFS00"), txt("P_YZCLLB"), txt("P_BZ0000"), num("P_ZQCYTS"),
                            num("P_PCID00"), txt("P_YPLBBH"), txt("P_CLBZ00"), num("P_ZQS000")},
                           spBqYpyzmx);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YPMXQT"), {num("P_MODE00"), num("P_YZID00"), num("P_YZMXID")},
                           spBqYpmxqt);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YPFJFY"), {num("P_YZID00"), num("P_CZY000")}, spBqYpfjfy);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YJYZ00"),
                           {num("P_MODE00"), num("P_YZMXID", ParamDir::InOut), num("P_ZYID00"), txt("P_YEXM00"),
                            txt("P_CLBZ00"), txt("P_PXSJ00"), num("P_ZLXMID"), num("P_ZXKS00"), num("P_KZYS00"),
                            txt("P_LRRXM0"), txt("P_QYRQ00"), txt("P_QYSJ00"), num("P_TS0000"), num("P_PCID00"),
                            num("P_MCSL00"), txt("P_TQFS00"), txt("P_YZCLLB"), txt("P_BZ0000"), num("P_BQH000")},
                           spBqYjyz00);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YJFJFY"), {num("P_YZMXID"), num("P_CZY000")}, spBqYjfjfy);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YPYZZT"), {num("PYZID00"), num("PZYID00"), num("PCZY000")}, spBqYpyzzt);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YPYZQY"), {num("PYZID00"), num("PZYID00"), num("PCZY000")}, spBqYpyzqy);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YJYZZT"), {num("P_YZMXID"), num("P_CZY000")}, spBqYjyzzt);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YJYZQY"), {num("P_YZMXID"), num("P_CZY000")}, spBqYjyzqy);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YPYZFZ"),
                           {num("P_YZID00"), txt("P_QYRQ00"), txt("P_QYSJ00"), txt("P_PXSJ00"), txt("P_LRRXM0"), num("P_BQH000")},
                           spBqYpyzfz);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_YJYZFZ"),
                           {num("P_YZMXID"), txt("P_QYRQ00"), txt("P_QYSJ00"), txt("P_PXSJ00"), txt("P_LRRXM0"), num("P_BQH000")},
                           spBqYjyzfz);
}

} // namespace db
