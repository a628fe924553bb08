// The stored procedures of the end of a stay:
//
//  SP_BQ_CYYZPD  pre-check: how many drug orders are not extracted, non-drug
//                orders not executed and charge items not posted up to
//                their cut-offs. Reads only.
//  SP_BQ_CFZF00  voids uncollected order requisition lines ('S' all of a
//                stay, 'Z' one line) and undispensed loose prescriptions
//                ('R' all of a stay, 'L' one prescription).
//  SP_BQ_CYCFSF  charges what the stay still owes for prescriptions: the
//                applied order requisition lines and the loose
//                prescriptions not yet charged.
//  SP_BQ_CYYJZF  voids the ward's unpaid medical-technology documents of a
//                stay (all of them, or one document).
//  SP_BQ_BRCYDJ  registers the discharge (PQXZYBZ null) or the cancelled
//                admission ('Y').
//
// The discharge and transfer screens issue no commit after these calls, so
// each commits its own work when it opened the transaction itself; called
// inside an open transaction it leaves the commit to that transaction's
// owner. A refusal raises "ORA-20001: <sentence>" and, each call being
// atomic, changes nothing.
//
// States the registration moves:
//   | call            | stay BRZT00 | bed (BM_CWK000) | movement record       |
//   | discharge       | '3'         | freed           | closed '出院'         |
//   | cancel (PQXZYBZ)| '1' waiting | freed           | closed '取消住院'     |
// Both are refused while the stay has drug or non-drug orders in force or
// waiting (new, checked, paused, or long-term ones being fetched; a
// short-term order once fetched is done), naming them: those would be
// checked and run for a patient who left. Charge items would go on
// charging him: the discharge stops, on the discharge day, every item with
// nothing left to post up to its kind's cut-off and is refused over the
// items that still owe days, naming them (LeavingStayCharges.h); the
// cancelled admission is refused while any item runs.

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/ChargeRules.h"
#include "database/procedures/ExtractionRules.h"
#include "database/procedures/LeavingStayCharges.h"
#include "database/procedures/LeavingStayOrders.h"
#include "database/procedures/ProcedureChecks.h"
#include "database/procedures/ProcedureHelpers.h"
#include "database/procedures/Procedures.h"
#include "platform/Utf8.h"

#include <QDateTime>

namespace db {

namespace {

using platform::u;

qint64 countOf(Connection &c, const QString &sql, const BindList &binds)
{
    Query q(c, sql);
    bindAll(q, binds);
    q.exec();
    return q.next() ? q.integer(QStringLiteral("N")) : 0;
}

// The stay must be on the ward and still in hospital (a state beginning
// with '2'): another workstation may have discharged or moved him since
// the list was read.
void requireInWardStay(const ProcCall &call, qint64 stay, qint64 ward)
{
    requireStayOnWard(call, stay, ward);
    const QString state = selectValue(call.conn, QStringLiteral("SELECT BRZT00 FROM ZY_BRXXB0 WHERE ZYID00 = :z"),
                                      {{QStringLiteral("z"), stay}})
                              .toString()
                              .trimmed();
    if (!state.startsWith(QLatin1Char('2')))
        call.refuse(u("病人（住院序号%1）已不在院！").arg(stay));
}

// ---- SP_BQ_CYYZPD ------------------------------------------------------------

void spBqCyyzpd(ProcCall &call)
{
    Connection &c = call.conn;
    const qint64 ward = requireWard(call, QStringLiteral("PBQH000"));
    const qint64 stay = call.integer(QStringLiteral("PZYID00"));
    requireInWardStay(call, stay, ward);
    const SplitTimes times = readSplitTimes(c);
    const BindList who{{QStringLiteral("z"), stay}, {QStringLiteral("w"), ward}};

    // The orders are counted through the stay's index, the ward only
    // checked: the unary plus keeps SQLite (no statistics) from walking
    // every order of the ward.
    BindList drug = who + drugCutoffBinds(dateParam(call, QStringLiteral("PYPYZJZ")), times);
    call.out(QStringLiteral("PWTQYPS"),
             double(countOf(c,
                            QStringLiteral("SELECT COUNT(DISTINCT v.YZID00) AS N FROM VW_BQ_YPYZTQ v "
                                           "WHERE v.ZYID00 = :z AND +v.BQH000 = :w AND ")
                                + dueDrugLineCondition(QStringLiteral("v")),
                            drug)));
    call.out(QStringLiteral("PWZXYPS"),
             double(countOf(c, QStringLiteral("SELECT COUNT(DISTINCT YZID00) AS N FROM VW_BQ_YZZXJL_XYZX WHERE ZYID00 = :z"),
                            {{QStringLiteral("z"), stay}})));
    BindList nonDrug = who + nonDrugCutoffBinds(dateParam(call, QStringLiteral("PFYYZJZ")), times);
    call.out(QStringLiteral("PWZXYJS"),
             double(countOf(c,
                            QStringLiteral("SELECT COUNT(*) AS N FROM VW_BQ_YJYZ00_WTZ v "
                                           "WHERE v.ZYID00 = :z AND +v.BQH000 = :w AND ")
                                + dueNonDrugLineCondition(QStringLiteral("v")),
                            nonDrug)));

    const QString items = QStringLiteral("SELECT COUNT(*) AS N FROM BQ_JZXM00 WHERE ZYID00 = :z AND XMLB00 = :k AND ")
                          + ChargeItemDueCondition();
    const std::pair<const char *, const char *> kinds[] = {
        {"PWGZCGS", "PPTXMJZ"}, {"PWGZCWS", "PCWXMJZ"}, {"PWGZDBS", "PDBXMJZ"}};
    for (int k = 0; k < 3; ++k) {
        const QDate cutoff = dateParam(call, QLatin1String(kinds[k].second));
        call.out(QLatin1String(kinds[k].first),
                 double(countOf(c, items,
                                {{QStringLiteral("z"), stay},
                                 {QStringLiteral("k"), QString::number(k)},
                                 {QStringLiteral("GZRQ00"), ymd(cutoff)}})));
    }
}

// ---- SP_BQ_CFZF00 ------------------------------------------------------------

void spBqCfzf00(ProcCall &call)
{
    Connection &c = call.conn;
    requireOperator(call, QStringLiteral("PCZY000"));
    const qint64 op = call.integer(QStringLiteral("PCZY000"));
    const qint64 ward = requireWard(call, QStringLiteral("PBQH000"));
    const QString code = call.text(QStringLiteral("PCFLB00")).trimmed().toUpper();
    if (code == QLatin1String("S") || code == QLatin1String("R")) {
        const qint64 stay = call.integer(QStringLiteral("PYPQLPC"));
        requireStayOnWard(call, stay, ward);
        if (code == QLatin1String("S"))
            execSql(c,
                    QStringLiteral("UPDATE YF_YZYPSQ SET QLZT00 = '3', CZY000 = :op WHERE ZYID00 = :z AND BQBMBH = :w "
                                   "AND QLZT00 = '0' AND CXBZ00 = 'Z'"),
                    {{QStringLiteral("op"), op}, {QStringLiteral("z"), stay}, {QStringLiteral("w"), ward}});
        else
            execSql(c,
                    QStringLiteral("UPDATE YF_ZYCF00 SET CFZT00 = '3' WHERE ZYID00 = :z AND CFZT00 = '0' "
                                   "AND SFKSLY = 'Y' AND CFSRBZ IN ('4', '5', '6', '7')"),
                    {{QStringLiteral("z"), stay}});
    } else if (code == QLatin1String("Z")) {
        const qint64 line = call.integer(QStringLiteral("PYPQLPC"));
        if (execSql(c,
                    QStringLiteral("UPDATE YF_YZYPSQ SET QLZT00 = '3', CZY000 = :op WHERE YPQLPC = :l AND BQBMBH = :w "
                                   "AND QLZT00 = '0' AND CXBZ00 = 'Z'"),
                    {{QStringLiteral("op"), op}, {QStringLiteral("l"), line}, {QStringLiteral("w"), ward}})
            != 1)
            call.refuse(u("医嘱处方%1已不是本病区未领的处方，不能作废！").arg(line));
    } else if (code == QLatin1String("L")) {
        const QString number = call.text(QStringLiteral("PCFLSH0")).trimmed();
        const QVariant stay = selectValue(c, QStringLiteral("SELECT ZYID00 FROM YF_ZYCF00 WHERE CFLSH0 = :n"),
                                          {{QStringLiteral("n"), number}});
        if (!stay.isValid())
            call.refuse(u("零散处方%1不存在！").arg(number));
        requireStayOnWard(call, stay.toLongLong(), ward);
        if (execSql(c, QStringLiteral("UPDATE YF_ZYCF00 SET CFZT00 = '3' WHERE CFLSH0 = :n AND CFZT00 = '0'"),
                    {{QStringLiteral("n"), number}})
            != 1)
            call.refuse(u("零散处方%1已记账或已作废，不能作废！").arg(number));
    } else {
        call.refuse(u("处方作废类别“%1”不正确！").arg(code));
    }
    call.commitOwnWork();
}

// ---- SP_BQ_CYCFSF ------------------------------------------------------------

void spBqCycfsf(ProcCall &call)
{
    Connection &c = call.conn;
    requireOperator(call, QStringLiteral("PCZY000"));
    const qint64 op = call.integer(QStringLiteral("PCZY000"));
    const qint64 ward = requireWard(call, QStringLiteral("PBQH000"));
    const qint64 stay = call.integer(QStringLiteral("PZYID00"));
    requireInWardStay(call, stay, ward);

    // Order requisition lines the pharmacy has not charged: one fee bill.
    QList<FeeLine> lines;
    QList<qint64> ids;
    {
        Query q(c, QStringLiteral("SELECT r.YPQLPC, r.YPMC00, r.YPGG00, r.QLDW00, r.YPZSL0, r.LSDJ00, l.SFDM00 "
                                  "FROM YF_YZYPSQ r LEFT JOIN BM_YPLB00 l ON l.LBBH00 = r.YPDLBH "
                                  "WHERE r.ZYID00 = :z AND r.BQBMBH = :w AND r.QLZT00 = '0' AND r.CXBZ00 = 'Z' "
                                  "ORDER BY r.YPQLPC"));
        q.bind(QStringLiteral("z"), stay).bind(QStringLiteral("w"), ward).exec();
        while (q.next()) {
            FeeLine f;
            f.item = q.value(QStringLiteral("SFDM00"));
            f.name = q.text(QStringLiteral("YPMC00"));
            f.spec = q.text(QStringLiteral("YPGG00"));
            f.unit = q.text(QStringLiteral("QLDW00"));
            f.quantity = scaled(q.number(QStringLiteral("YPZSL0")));
            f.price = scaled(q.number(QStringLiteral("LSDJ00")));
            f.cents = amountCents(f.quantity, f.price);
            lines.append(f);
            ids.append(q.integer(QStringLiteral("YPQLPC")));
        }
    }
    if (!lines.isEmpty()) {
        qint64 cost = 0;
        for (const FeeLine &f : std::as_const(lines))
            cost += f.cents;
        // Each line is taken by the UPDATE that charges it: one another
        // workstation charged or voided since it was read refuses the call.
        for (const qint64 id : std::as_const(ids))
            if (execSql(c, QStringLiteral("UPDATE YF_YZYPSQ SET QLZT00 = '1' WHERE YPQLPC = :l AND QLZT00 = '0' "
                                          "AND CXBZ00 = 'Z'"),
                        {{QStringLiteral("l"), id}})
                != 1)
                call.refuse(u("医嘱处方%1已被其他工作站修改，请刷新后重试！").arg(id));
        bool frozen = false;
        const qint64 available = availableCents(c, stay, &frozen);
        if (frozen)
            call.refuse(u("病人的账户已冻结，不能收费！"));
        if (cost > available)
            call.refuse(u("病人的可用金额不足，不能对未收费的处方收费！"));
        postFeeBill(c, stay, ward, op, lines);
    }

    // Loose prescriptions: each charged as the prescription screen does.
    QStringList numbers;
    {
        Query q(c, QStringLiteral("SELECT CFLSH0 FROM YF_ZYCF00 WHERE ZYID00 = :z AND CFZT00 = '0' ORDER BY CFLSH0"));
        q.bind(QStringLiteral("z"), stay).exec();
        while (q.next())
            numbers << q.text(QStringLiteral("CFLSH0"));
    }
    for (const QString &number : std::as_const(numbers)) {
        StoredProc p(c, QStringLiteral("SP_BQ_ZYCFSF"));
        p.setParam(QStringLiteral("P_CFLSH0"), number);
        p.setParam(QStringLiteral("P_CZY000"), op);
        p.execProc();
    }
    call.commitOwnWork();
}

// ---- SP_BQ_CYYJZF ------------------------------------------------------------

// Only the ward's own inpatient orders that nobody has charged yet: a
// document once charged needs a reversal at the executing department.
void spBqCyyjzf(ProcCall &call)
{
    Connection &c = call.conn;
    requireOperator(call, QStringLiteral("PCZY000"));
    const qint64 op = call.integer(QStringLiteral("PCZY000"));
    const QString opName = selectValue(c, QStringLiteral("SELECT ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = :id"),
                                       {{QStringLiteral("id"), op}})
                               .toString();
    const qint64 ward = requireWard(call, QStringLiteral("PBQH000"));
    const qint64 stay = call.integer(QStringLiteral("PZYID00"));
    requireStayOnWard(call, stay, ward);
    const QDateTime now = c.serverNow();
    const QString open = QStringLiteral("ZYGHID = :z AND MZZYBZ = '1' AND KDBQ00 = :w AND XMZT00 IN ('0', '1') "
                                        "AND YJLRBZ = 'N' AND COALESCE(SFDJH0, 0) = 0");
    const QString set = QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = '6', ZXRXM0 = :n, ZXR000 = :op, ZXRQ00 = :d, "
                                       "ZXSJ00 = :t WHERE ");
    if (call.isNull(QStringLiteral("PYJDJH0"))) {
        execSql(c, set + open,
                {{QStringLiteral("n"), opName},
                 {QStringLiteral("op"), op},
                 {QStringLiteral("d"), now.toString(QStringLiteral("yyyyMMdd"))},
                 {QStringLiteral("t"), now.toString(QStringLiteral("HH:mm:ss"))},
                 {QStringLiteral("z"), stay},
                 {QStringLiteral("w"), ward}});
    } else {
        const qint64 document = call.integer(QStringLiteral("PYJDJH0"));
        if (execSql(c, set + QStringLiteral("YJDJH0 = :j AND ") + open,
                    {{QStringLiteral("n"), opName},
                     {QStringLiteral("op"), op},
                     {QStringLiteral("d"), now.toString(QStringLiteral("yyyyMMdd"))},
                     {QStringLiteral("t"), now.toString(QStringLiteral("HH:mm:ss"))},
                     {QStringLiteral("j"), document},
                     {QStringLiteral("z"), stay},
                     {QStringLiteral("w"), ward}})
            != 1)
            call.refuse(u("医技单%1已不是本病区未收费的医技单，不能作废！").arg(document));
    }
    call.commitOwnWork();
}

// ---- SP_BQ_BRCYDJ ------------------------------------------------------------

void spBqBrcydj(ProcCall &call)
{
    Connection &c = call.conn;
    requireOperator(call, QStringLiteral("PCZY000"));
    const qint64 ward = requireWard(call, QStringLiteral("PBQH000"));
    const qint64 stay = call.integer(QStringLiteral("PZYID00"));
    requireInWardStay(call, stay, ward);
    const bool cancel = call.text(QStringLiteral("PQXZYBZ")).trimmed().toUpper() == QLatin1String("Y");
    const QString what = cancel ? u("取消住院") : u("出院");
    // The stay is locked before the counts below are read: an order saved
    // at the same time (it share-locks the stay) is either committed and
    // counted, or waits and then finds the patient gone.
    selectValue(c, QStringLiteral("SELECT ZYID00 FROM ZY_BRXXB0 WHERE ZYID00 = :z FOR UPDATE"), {{QStringLiteral("z"), stay}});

    const qint64 doctor = call.integer(QStringLiteral("PCYYS00"));
    if (!selectValue(c, QStringLiteral("SELECT YGBH00 FROM BM_YGBM00 WHERE YGBH00 = :id AND CZBZ00 = '1'"),
                     {{QStringLiteral("id"), doctor}})
             .isValid())
        call.refuse(u("同意%1的医生%2不是在职职工！").arg(what).arg(doctor));

    // 'YYYYMMDDHH:00:00'
    const QString when = call.text(QStringLiteral("PCYRQSJ")).trimmed();
    const QDate day = QDate::fromString(when.left(8), QStringLiteral("yyyyMMdd"));
    const QTime time = QTime::fromString(when.mid(8), QStringLiteral("HH:mm:ss"));
    if (when.size() != 16 || !day.isValid() || !time.isValid())
        call.refuse(u("%1日期时间“%2”不正确！").arg(what, when));
    const QString admitted = selectValue(c, QStringLiteral("SELECT RYRQ00 FROM ZY_BRXXB0 WHERE ZYID00 = :z"),
                                         {{QStringLiteral("z"), stay}})
                                 .toString()
                                 .trimmed();
    if (!admitted.isEmpty() && ymd(day) < admitted.left(8))
        call.refuse(u("%1日期不能早于入院日期！").arg(what));

    RefuseWhileOrdersOpen(call, stay, what);
    const QString date = ymd(day);
    const QString hour = time.toString(QStringLiteral("HH:mm:ss"));
    // A cancelled admission stops nothing in its own name: its screen
    // refuses while the charge items page shows any, and so does this.
    if (cancel) {
        if (countOf(c, QStringLiteral("SELECT COUNT(*) AS N FROM BQ_JZXM00 WHERE ZYID00 = :z AND TZRQ00 IS NULL"),
                    {{QStringLiteral("z"), stay}})
            > 0)
            call.refuse(u("病人还有未停止的收费项目，不能%1！").arg(what));
    } else {
        const QString opName = selectValue(c, QStringLiteral("SELECT ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = :id"),
                                           {{QStringLiteral("id"), call.integer(QStringLiteral("PCZY000"))}})
                                   .toString()
                                   .trimmed();
        EndChargeItemsOnLeaving(call, stay, day, hour, opName, what);
    }

    Query upd(c, cancel ? QStringLiteral("UPDATE ZY_BRXXB0 SET BRZT00 = '1', CYRQ00 = NULL, CYDJRQ = NULL, CYDJSJ = NULL "
                                         "WHERE ZYID00 = :z AND DQBQ00 = :w AND BRZT00 IN ('2', '20', '23')")
                        : QStringLiteral("UPDATE ZY_BRXXB0 SET BRZT00 = '3', CYRQ00 = :d, CYDJRQ = :d2, CYDJSJ = :t "
                                         "WHERE ZYID00 = :z AND DQBQ00 = :w AND BRZT00 IN ('2', '20', '23')"));
    upd.bind(QStringLiteral("z"), stay).bind(QStringLiteral("w"), ward);
    if (!cancel)
        upd.bind(QStringLiteral("d"), date).bind(QStringLiteral("d2"), date).bind(QStringLiteral("t"), hour);
    upd.exec();
    if (upd.rowsAffected() != 1)
        call.refuse(u("病人（住院序号%1）已不在本病区，不能%2！").arg(stay).arg(what));
    execSql(c, QStringLiteral("UPDATE BM_CWK000 SET CWZT00 = '0', ZYID00 = NULL WHERE ZYID00 = :z"),
            {{QStringLiteral("z"), stay}});
    execSql(c,
            QStringLiteral("UPDATE BQ_BRLDXX SET JSRQ00 = :d, JSSJ00 = :t, JSZT00 = :k "
                           "WHERE ZYID00 = :z AND BQH000 = :w AND JSRQ00 IS NULL"),
            {{QStringLiteral("d"), date},
             {QStringLiteral("t"), hour},
             {QStringLiteral("k"), what},
             {QStringLiteral("z"), stay},
             {QStringLiteral("w"), ward}});
    call.commitOwnWork();
}

} // namespace

void registerDischargeProcedures()
{
    const ParamDir out = ParamDir::Out;
    ProcedureRegistry::add(QStringLiteral("SP_BQ_CYYZPD"),
                           {num("PZYID00"), num("PBQH000"), date("PYPYZJZ"), date("PFYYZJZ"), date("PPTXMJZ"),
                            date("PCWXMJZ"), date("PDBXMJZ"), num("PWTQYPS", out), num("PWZXYPS", out),
                            num("PWZXYJS", out), num("PWGZCGS", out), num("PWGZCWS", out), num("PWGZDBS", out)},
                           spBqCyyzpd);
    markReadOnlyProcedure(QStringLiteral("SP_BQ_CYYZPD"));
    ProcedureRegistry::add(QStringLiteral("SP_BQ_CFZF00"),
                           {txt("PCFLB00"), num("PYPQLPC"), num("PBQH000"), txt("PCFLSH0"), num("PCZY000")}, spBqCfzf00);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_CYCFSF"), {num("PZYID00"), num("PCZY000"), num("PBQH000")}, spBqCycfsf);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_CYYJZF"), {num("PZYID00"), num("PBQH000"), num("PYJDJH0"), num("PCZY000")},
                           spBqCyyjzf);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_BRCYDJ"),
                           {num("PZYID00"), num("PBQH000"), num("PCYYS00"), txt("PCYRQSJ"), txt("PQXZYBZ"), num("PCZY000")},
                           spBqBrcydj);
}

} // namespace db
