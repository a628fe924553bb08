// The patient-flow procedures of a stay on the ward, after the admission:
//
//  SP_BQ_BRHC00  bed change: the patient of a bed moves to another bed of
//                the ward (his own bed with the doctors given, or an extra
//                bed with the doctors kept). Only a free bed is a target:
//                a bed that another patient holds, or that another
//                workstation filled since the list was read, is refused.
//  SP_BQ_BRBC00  extra bed: the patient of a bed holds an empty bed too.
//  SP_BQ_BRTC00  release of an extra bed.
//  SP_BQ_BRQJ    leave with the bed kept: what still runs is stopped.
//  SP_BQ_BRXZ    resumed stay after a leave, in the kept bed or an empty one.
//  SP_BQ_BRQNZK  department and doctor change inside the ward.
//  SP_BQ_BRZKDJ  transfer to another ward: the stay waits there for a bed.
//
// The screens issue no commit after any of these, so each commits its own
// work when it opened the transaction itself (inside a caller's transaction
// it leaves the commit to that caller). A refusal raises "ORA-20001:
// <sentence>" and, the call being atomic, changes nothing. A bed is taken
// only by an UPDATE that still finds it free, so a bed another workstation
// took since the list was read is refused rather than shared.
//
// States moved (beds BM_CWK000.CWZT00: '0' empty, '1' own bed, '2' extra
// bed, '3' free; stay ZY_BRXXB0.BRZT00):
//   | call        | stay                         | beds                    | movement record BQ_BRLDXX    |
//   | BRHC00 own  | bed and doctors as given     | old '0', new '1'        | closed '换出', opened '换入'  |
//   | BRHC00 extra| unchanged                    | old '0', new '2'        | none (not the patient's bed) |
//   | BRBC00      | unchanged                    | new '2'                 | none                         |
//   | BRTC00      | unchanged                    | extra bed '0'           | none                         |
//   | BRQJ        | '20' -> '23'                 | kept                    | closed '请假'; BQ_BRGCJL row  |
//   | BRXZ        | '23' -> '20', bed and doctors| kept one or a new one   | opened '续住'; BQ_BRGCJL closed|
//   | BRQNZK      | department and doctors       | unchanged               | none                         |
//   | BRZKDJ      | '20' -> '1' on the new ward  | every bed of the stay '0'| closed '转出'               |
//
// Bed charge items (kind '1', one set per bed held) move with the beds in
// the same call, by the rules of BedCharges.cpp:
//   | BRHC00      | the old bed's posted to the day before and stopped; the new bed's begin |
//   | BRBC00      | the extra bed's begin                                                  |
//   | BRTC00      | the extra bed's posted to the day before and stopped                   |
//   | BRQJ        | every bed's posted to the day before, then stopped with all else       |
//   | BRXZ        | the bed resumed and every extra bed still held begin again             |
//   | BRZKDJ      | stopped on the day when posted up to the bed cut-off; one behind refuses it |

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/BedItems.h"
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

QVariant idOrNull(qint64 id) { return id <= 0 ? QVariant() : QVariant(id); }

QDate dayOf(const Stamp &s) { return QDate::fromString(s.date, QStringLiteral("yyyyMMdd")); }

Operator operatorOf(const ProcCall &call)
{
    const QString name = requireActiveStaff(call, QStringLiteral("PCZY000"));
    return {call.integer(QStringLiteral("PCZY000")), name};
}

// The bed's class items begin for the stay on `first` (BedCharges.cpp).
void startBedCharges(const ProcCall &call, qint64 stay, const QString &bed, const QDate &first, const Stamp &s,
                     const Operator &op)
{
    addBedChargeItems(call.conn, stay, bed, first.toString(QStringLiteral("yyyyMMdd")), op.name, s.time, s.date);
}

// The bed charges follow the stay from one bed to the other: the old bed's
// stop on the day of the move, the new bed's begin with the first day the
// old one has not charged.
void moveBedCharges(const ProcCall &call, qint64 stay, qint64 ward, const QString &from, const QString &to,
                    const Stamp &s, const Operator &op)
{
    const QDate day = dayOf(s);
    const QDate through = endBedChargeItems(call, stay, ward, from, day, op.id, op.name, s.time);
    startBedCharges(call, stay, to, firstBedChargeDay(day, through), s, op);
}

// A doctor of the call: none (null or 0) gives an empty name; any other
// must be an active member of staff.
QString doctorName(const ProcCall &call, qint64 id, const char *role)
{
    if (id <= 0)
        return QString();
    const QVariant name = selectValue(call.conn,
                                      QStringLiteral("SELECT ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = :id AND CZBZ00 = '1'"),
                                      {{QStringLiteral("id"), id}});
    if (!name.isValid())
        call.refuse(u("%1%2不是在职职工！").arg(u(role)).arg(id));
    return name.toString().trimmed();
}

struct Bed {
    QString number;
    qint64 ward = 0;
    QString state;
    qint64 stay = 0;
};

Bed bedOf(const ProcCall &call, const QString &number)
{
    Query q(call.conn, QStringLiteral("SELECT CH0000, BQH000, CWZT00, ZYID00 FROM BM_CWK000 WHERE CH0000 = :ch"));
    q.bind(QStringLiteral("ch"), number).exec();
    if (!q.next())
        call.refuse(u("床位%1不存在！").arg(number));
    Bed b;
    b.number = number;
    b.ward = q.integer(QStringLiteral("BQH000"));
    b.state = q.text(QStringLiteral("CWZT00")).trimmed();
    b.stay = q.value(QStringLiteral("ZYID00")).isNull() ? 0 : q.integer(QStringLiteral("ZYID00"));
    return b;
}

bool isFree(const Bed &b) { return b.state == QLatin1String("0") || b.state == QLatin1String("3"); }

// The stay that holds a bed must still be an in-ward patient of the bed's
// ward ('2' or '20').
void requireInWard(const ProcCall &call, const Bed &bed)
{
    const QVariant state = selectValue(call.conn,
                                       QStringLiteral("SELECT BRZT00 FROM ZY_BRXXB0 WHERE ZYID00 = :z AND DQBQ00 = :w"),
                                       {{QStringLiteral("z"), bed.stay}, {QStringLiteral("w"), bed.ward}});
    const QString s = state.toString().trimmed();
    if (!state.isValid() || (s != QLatin1String("2") && s != QLatin1String("20")))
        call.refuse(u("床位%1的病人已不在本病区！").arg(bed.number));
}

// Takes a free bed for a stay in the given state ('1' own, '2' extra),
// refusing it when it is no longer free.
void takeFreeBed(const ProcCall &call, const QString &bed, qint64 ward, qint64 stay, const char *state)
{
    const int taken = execSql(call.conn,
                              QStringLiteral("UPDATE BM_CWK000 SET CWZT00 = :s, ZYID00 = :z "
                                             "WHERE CH0000 = :ch AND BQH000 = :w AND CWZT00 IN ('0', '3')"),
                              {{QStringLiteral("s"), QLatin1String(state)},
                               {QStringLiteral("z"), stay},
                               {QStringLiteral("ch"), bed},
                               {QStringLiteral("w"), ward}});
    if (taken != 1)
        call.refuse(u("床位%1已不是本病区的空床，请另选床位！").arg(bed));
}

void freeBed(const ProcCall &call, const QString &bed)
{
    execSql(call.conn, QStringLiteral("UPDATE BM_CWK000 SET CWZT00 = '0', ZYID00 = NULL WHERE CH0000 = :ch"),
            {{QStringLiteral("ch"), bed}});
}

// The open movement record of a stay on a ward is closed for `reason`.
void closeMovement(const ProcCall &call, qint64 stay, qint64 ward, const Stamp &s, const QString &reason)
{
    execSql(call.conn,
            QStringLiteral("UPDATE BQ_BRLDXX SET JSRQ00 = :d, JSSJ00 = :t, JSZT00 = :k "
                           "WHERE ZYID00 = :z AND BQH000 = :w AND JSRQ00 IS NULL"),
            {{QStringLiteral("d"), s.date},
             {QStringLiteral("t"), s.time},
             {QStringLiteral("k"), reason},
             {QStringLiteral("z"), stay},
             {QStringLiteral("w"), ward}});
}

void openMovement(const ProcCall &call, qint64 stay, qint64 ward, const QString &bed, const Stamp &s,
                  const QString &reason)
{
    execSql(call.conn,
            QStringLiteral("INSERT INTO BQ_BRLDXX (BQH000, ZYID00, CH0000, QSRQ00, QSSJ00, QSZT00) "
                           "VALUES (:w, :z, :ch, :d, :t, :k)"),
            {{QStringLiteral("w"), ward},
             {QStringLiteral("z"), stay},
             {QStringLiteral("ch"), bed},
             {QStringLiteral("d"), s.date},
             {QStringLiteral("t"), s.time},
             {QStringLiteral("k"), reason}});
}

void moveOwnBed(const ProcCall &call, qint64 stay, qint64 ward, const QString &to, const Stamp &s)
{
    execSql(call.conn, QStringLiteral("UPDATE ZY_BRXXB0 SET RYCWH0 = :ch WHERE ZYID00 = :z"),
            {{QStringLiteral("ch"), to}, {QStringLiteral("z"), stay}});
    closeMovement(call, stay, ward, s, u("换出"));
    openMovement(call, stay, ward, to, s, u("换入"));
}

// The three doctors of a stay become those given (none given: none).
struct Doctors {
    qint64 attending = 0, director = 0, resident = 0;
};
void setDoctors(const ProcCall &call, qint64 stay, const Doctors &d)
{
    const QString resident = doctorName(call, d.resident, "住院医生");
    const QString attending = doctorName(call, d.attending, "主治医生");
    const QString director = doctorName(call, d.director, "主任医生");
    Query q(call.conn, QStringLiteral("UPDATE ZY_BRXXB0 SET ZYYS00 = :ry, ZYYSXM = :rn, SXYS00 = :ry2, SXYSXM = :rn2, "
                                      "ZZYS00 = :ay, ZZYSXM = :an, ZRYS00 = :dy, ZRYSXM = :dn WHERE ZYID00 = :z"));
    q.bindAll({{QStringLiteral("ry"), idOrNull(d.resident)},
               {QStringLiteral("rn"), textOrNull(resident)},
               {QStringLiteral("ry2"), idOrNull(d.resident)},
               {QStringLiteral("rn2"), textOrNull(resident)},
               {QStringLiteral("ay"), idOrNull(d.attending)},
               {QStringLiteral("an"), textOrNull(attending)},
               {QStringLiteral("dy"), idOrNull(d.director)},
               {QStringLiteral("dn"), textOrNull(director)},
               {QStringLiteral("z"), stay}});
    q.exec();
}

// SP_BQ_BRHC00: the patient of bed PCH0000 moves to bed PBHCH00 of the
// same ward. From his own bed he takes the doctors given (null or 0: none);
// from an extra bed only that bed moves and the stay keeps its doctors.
// Refused: an unknown operator, a bed without an in-ward patient, the same
// bed, a bed of another ward, a bed that is not free (occupied, held as an
// extra bed or disabled).
void spBqBrhc00(ProcCall &call)
{
    const Operator op = operatorOf(call);
    const QString fromNo = call.text(QStringLiteral("PCH0000")).trimmed();
    const QString toNo = call.text(QStringLiteral("PBHCH00")).trimmed();
    if (fromNo.isEmpty() || toNo.isEmpty())
        call.refuse(u("新床号和现床号必须填写！"));
    if (fromNo == toNo)
        call.refuse(u("新床号和现床号一样，换床无效！"));
    const Bed from = bedOf(call, fromNo);
    const Bed to = bedOf(call, toNo);
    if ((from.state != QLatin1String("1") && from.state != QLatin1String("2")) || from.stay == 0)
        call.refuse(u("床位%1没有病人，不能换床！").arg(fromNo));
    requireInWard(call, from);
    if (to.ward != from.ward)
        call.refuse(u("床位%1不是本病区的床位！").arg(toNo));
    const Stamp s = stampOf(call.conn);
    const bool extra = from.state == QLatin1String("2");
    const Doctors doctors{call.integer(QStringLiteral("PZZYS00")), call.integer(QStringLiteral("PZRYS00")),
                          call.integer(QStringLiteral("PSXYS00"))};

    if (to.stay == from.stay && to.stay != 0)
        call.refuse(u("床位%1已是该病人的床位！").arg(toNo));
    if (!isFree(to))
        call.refuse(u("床位%1不是空床，不能换床！").arg(toNo));
    takeFreeBed(call, toNo, from.ward, from.stay, extra ? "2" : "1");
    freeBed(call, fromNo);
    if (!extra) {
        moveOwnBed(call, from.stay, from.ward, toNo, s);
        setDoctors(call, from.stay, doctors);
    }
    moveBedCharges(call, from.stay, from.ward, fromNo, toNo, s, op);
    call.commitOwnWork();
}

// SP_BQ_BRBC00: the patient of bed PXCH000 holds empty bed PBCH000 of the
// same ward as an extra bed. Refused: the same bed, a bed without an
// in-ward patient, a bed of another ward, a bed that is not free.
void spBqBrbc00(ProcCall &call)
{
    const Operator op = operatorOf(call);
    const QString ownNo = call.text(QStringLiteral("PXCH000")).trimmed();
    const QString extraNo = call.text(QStringLiteral("PBCH000")).trimmed();
    if (ownNo.isEmpty() || extraNo.isEmpty())
        call.refuse(u("床号不能为空！"));
    if (ownNo == extraNo)
        call.refuse(u("包床号和现床号一样，包床无效！"));
    const Bed own = bedOf(call, ownNo);
    if ((own.state != QLatin1String("1") && own.state != QLatin1String("2")) || own.stay == 0)
        call.refuse(u("床位%1没有病人，不能包床！").arg(ownNo));
    requireInWard(call, own);
    const Bed extra = bedOf(call, extraNo);
    if (extra.ward != own.ward)
        call.refuse(u("床位%1不是本病区的床位！").arg(extraNo));
    if (!isFree(extra))
        call.refuse(u("床位%1不是空床，不能包床！").arg(extraNo));
    takeFreeBed(call, extraNo, own.ward, own.stay, "2");
    const Stamp s = stampOf(call.conn);
    startBedCharges(call, own.stay, extraNo,
                    firstBedChargeDay(dayOf(s), bedChargedThrough(call.conn, own.stay, extraNo)), s, op);
    call.commitOwnWork();
}

// SP_BQ_BRTC00: the extra bed PCH0000 is given back. Refused: a bed that is
// not an extra bed.
void spBqBrtc00(ProcCall &call)
{
    const Operator op = operatorOf(call);
    const QString no = call.text(QStringLiteral("PCH0000")).trimmed();
    if (no.isEmpty())
        call.refuse(u("床号不能为空！"));
    const Bed bed = bedOf(call, no);
    const int freed = execSql(call.conn,
                              QStringLiteral("UPDATE BM_CWK000 SET CWZT00 = '0', ZYID00 = NULL "
                                             "WHERE CH0000 = :ch AND CWZT00 = '2'"),
                              {{QStringLiteral("ch"), no}});
    if (freed != 1)
        call.refuse(u("床位%1不是包床，不能退床！").arg(no));
    if (bed.stay != 0) {
        const Stamp s = stampOf(call.conn);
        endBedChargeItems(call, bed.stay, bed.ward, no, dayOf(s), op.id, op.name, s.time);
    }
    call.commitOwnWork();
}

// SP_BQ_BRQJ: stay PZYID00 of ward PBQH000 goes on leave with his bed kept,
// approved by doctor PQJYS00. What still runs is stopped as the screen's
// questions said (checked and running drug and non-drug orders, charge
// items without a stop date). Refused: an unknown operator or doctor, a
// stay not on the ward or not in the ward ('20').
void spBqBrqj(ProcCall &call)
{
    const Operator who = operatorOf(call);
    const QString op = who.name;
    const qint64 stay = call.integer(QStringLiteral("PZYID00"));
    const qint64 ward = call.integer(QStringLiteral("PBQH000"));
    requireStayOnWard(call, stay, ward);
    const qint64 doctor = call.integer(QStringLiteral("PQJYS00"));
    if (doctor <= 0 || doctorName(call, doctor, "同意挂床的医生").isEmpty())
        call.refuse(u("同意挂床的医生不能为空！"));
    const Stamp s = stampOf(call.conn);
    Query upd(call.conn, QStringLiteral("UPDATE ZY_BRXXB0 SET BRZT00 = '23' WHERE ZYID00 = :z AND DQBQ00 = :w "
                                        "AND BRZT00 = '20'"));
    upd.bind(QStringLiteral("z"), stay).bind(QStringLiteral("w"), ward).exec();
    if (upd.rowsAffected() != 1)
        call.refuse(u("病人（住院序号%1）不是在院病人，不能挂床！").arg(stay));
    auto stop = [&](const QString &sql) {
        Query q(call.conn, sql);
        q.bindAll({{QStringLiteral("d"), s.date},
                   {QStringLiteral("t"), s.time},
                   {QStringLiteral("n"), op},
                   {QStringLiteral("z"), stay}});
        q.exec();
    };
    // The beds he keeps charge up to the day before the leave.
    QStringList held;
    {
        Query q(call.conn, QStringLiteral("SELECT CH0000 FROM BM_CWK000 WHERE ZYID00 = :z ORDER BY CH0000"));
        q.bind(QStringLiteral("z"), stay).exec();
        while (q.next())
            held << q.value(0).toString().trimmed();
    }
    for (const QString &bed : std::as_const(held))
        endBedChargeItems(call, stay, ward, bed, dayOf(s), who.id, op, s.time);
    for (const char *table : {"BQ_YPYZ00", "BQ_YJYZ00"})
        stop(QStringLiteral("UPDATE %1 SET YZZT00 = '3', TZYS00 = KZYS00, TZRQ00 = :d, TZSJ00 = :t, TZRXM0 = :n "
                            "WHERE ZYID00 = :z AND YZZT00 IN ('1', '2')")
                 .arg(QLatin1String(table)));
    stop(QStringLiteral("UPDATE BQ_JZXM00 SET TZRQ00 = :d, TZSJ00 = :t, TZRXM0 = :n WHERE ZYID00 = :z "
                        "AND TZRQ00 IS NULL"));
    const QVariant bed = selectValue(call.conn, QStringLiteral("SELECT RYCWH0 FROM ZY_BRXXB0 WHERE ZYID00 = :z"),
                                     {{QStringLiteral("z"), stay}});
    closeMovement(call, stay, ward, s, u("请假"));
    execSql(call.conn,
            QStringLiteral("INSERT INTO BQ_BRGCJL (ZYID00, BQH000, CH0000, GCRQ00, GCSJ00, GCYS00, GCCZY0) "
                           "VALUES (:z, :w, :ch, :d, :t, :ys, :op)"),
            {{QStringLiteral("z"), stay},
             {QStringLiteral("w"), ward},
             {QStringLiteral("ch"), bed},
             {QStringLiteral("d"), s.date},
             {QStringLiteral("t"), s.time},
             {QStringLiteral("ys"), doctor},
             {QStringLiteral("op"), call.integer(QStringLiteral("PCZY000"))}});
    call.commitOwnWork();
}

// SP_BQ_BRXZ: the patient on leave with admission number PZYH000 (his
// latest stay) comes back to ward PBQH000 into bed PCH0000: the bed he kept
// or an empty bed of the ward (the kept one is then freed), with the
// doctors given and, when given, a new nursing level. Refused: an unknown
// operator, doctor or nursing level, a patient not on leave on the ward, a
// bed that is neither his nor still empty.
void spBqBrxz(ProcCall &call)
{
    const Operator op = operatorOf(call);
    const qint64 ward = call.integer(QStringLiteral("PBQH000"));
    const QString number = call.text(QStringLiteral("PZYH000")).trimmed();
    const QString bed = call.text(QStringLiteral("PCH0000")).trimmed();
    if (number.isEmpty())
        call.refuse(u("住院号不能为空！"));
    if (bed.isEmpty())
        call.refuse(u("病人的床号不能为空！"));
    Query stayQ(call.conn, QStringLiteral("SELECT ZYID00, BRZT00, DQBQ00, RYCWH0 FROM ZY_BRXXB0 WHERE ZYH000 = :n "
                                          "ORDER BY ZYID00 DESC"));
    stayQ.bind(QStringLiteral("n"), number).exec();
    if (!stayQ.next())
        call.refuse(u("住院号为%1的病人不存在！").arg(number));
    const qint64 stay = stayQ.integer(QStringLiteral("ZYID00"));
    const QString kept = stayQ.text(QStringLiteral("RYCWH0")).trimmed();
    if (stayQ.text(QStringLiteral("BRZT00")).trimmed() != QLatin1String("23")
        || stayQ.integer(QStringLiteral("DQBQ00")) != ward)
        call.refuse(u("病人%1不是本病区的挂床病人！").arg(number));
    stayQ.finish();
    const qint64 nursing = call.integer(QStringLiteral("PHLJBID"));
    if (nursing > 0
        && !selectValue(call.conn, QStringLiteral("SELECT ZLXMID FROM VW_BQ_HLYZXM WHERE ZLXMID = :id"),
                        {{QStringLiteral("id"), nursing}})
                .isValid())
        call.refuse(u("护理级别%1不存在！").arg(nursing));

    const bool ownKeptBed =
        selectValue(call.conn,
                    QStringLiteral("SELECT CH0000 FROM BM_CWK000 WHERE CH0000 = :ch AND ZYID00 = :z AND CWZT00 = '1'"),
                    {{QStringLiteral("ch"), bed}, {QStringLiteral("z"), stay}})
            .isValid();
    if (!ownKeptBed) {
        takeFreeBed(call, bed, ward, stay, "1");
        // The bed kept during the leave is given up for the new one.
        execSql(call.conn,
                QStringLiteral("UPDATE BM_CWK000 SET CWZT00 = '0', ZYID00 = NULL WHERE ZYID00 = :z AND CWZT00 = '1' "
                               "AND CH0000 <> :ch"),
                {{QStringLiteral("z"), stay}, {QStringLiteral("ch"), bed}});
    }
    setDoctors(call, stay,
               {call.integer(QStringLiteral("PZZYS00")), call.integer(QStringLiteral("PZRYS00")),
                call.integer(QStringLiteral("PSXYS00"))});
    Query upd(call.conn, QStringLiteral("UPDATE ZY_BRXXB0 SET BRZT00 = '20', RYCWH0 = :ch, "
                                        "HLJBID = COALESCE(:hl, HLJBID) WHERE ZYID00 = :z AND BRZT00 = '23'"));
    upd.bindAll({{QStringLiteral("ch"), bed}, {QStringLiteral("hl"), idOrNull(nursing)}, {QStringLiteral("z"), stay}});
    upd.exec();
    if (upd.rowsAffected() != 1)
        call.refuse(u("病人%1不是本病区的挂床病人！").arg(number));
    const Stamp s = stampOf(call.conn);
    // The bed charges begin again: the bed he comes back to after the last
    // day his kept bed charged, every extra bed still held after its own.
    startBedCharges(call, stay, bed,
                    firstBedChargeDay(dayOf(s), bedChargedThrough(call.conn, stay, kept.isEmpty() ? bed : kept)), s,
                    op);
    QStringList extras;
    {
        Query q(call.conn, QStringLiteral("SELECT CH0000 FROM BM_CWK000 WHERE ZYID00 = :z AND CWZT00 = '2' "
                                          "ORDER BY CH0000"));
        q.bind(QStringLiteral("z"), stay).exec();
        while (q.next())
            extras << q.value(0).toString().trimmed();
    }
    for (const QString &extra : std::as_const(extras))
        startBedCharges(call, stay, extra, firstBedChargeDay(dayOf(s), bedChargedThrough(call.conn, stay, extra)), s,
                        op);
    // A record the leave did not close (a leave registered elsewhere) ends
    // with it, so that the stay has one open record.
    closeMovement(call, stay, ward, s, u("请假"));
    openMovement(call, stay, ward, bed, s, u("续住"));
    execSql(call.conn,
            QStringLiteral("UPDATE BQ_BRGCJL SET XZRQ00 = :d, XZSJ00 = :t, XZCH00 = :ch, XZCZY0 = :op "
                           "WHERE ZYID00 = :z AND XZRQ00 IS NULL"),
            {{QStringLiteral("d"), s.date},
             {QStringLiteral("t"), s.time},
             {QStringLiteral("ch"), bed},
             {QStringLiteral("op"), call.integer(QStringLiteral("PCZY000"))},
             {QStringLiteral("z"), stay}});
    call.commitOwnWork();
}

// SP_BQ_BRQNZK: stay PZYID00 of ward PBQH000 moves to department PKSH000 of
// the same ward, with the three doctors given (null: none). Refused: an
// unknown operator or doctor, a stay not in the ward, a department the
// ward does not serve.
void spBqBrqnzk(ProcCall &call)
{
    requireActiveStaff(call, QStringLiteral("PCZY000"));
    const qint64 stay = call.integer(QStringLiteral("PZYID00"));
    const qint64 ward = call.integer(QStringLiteral("PBQH000"));
    requireStayOnWard(call, stay, ward);
    const qint64 department = call.integer(QStringLiteral("PKSH000"));
    if (!selectValue(call.conn, QStringLiteral("SELECT KSH000 FROM BM_BQKS00 WHERE BQH000 = :w AND KSH000 = :k"),
                     {{QStringLiteral("w"), ward}, {QStringLiteral("k"), department}})
             .isValid())
        call.refuse(u("科室%1不属于本病区！").arg(department));
    Query upd(call.conn, QStringLiteral("UPDATE ZY_BRXXB0 SET DQKS00 = :k WHERE ZYID00 = :z AND BRZT00 IN ('2', '20')"));
    upd.bind(QStringLiteral("k"), department).bind(QStringLiteral("z"), stay).exec();
    if (upd.rowsAffected() != 1)
        call.refuse(u("病人（住院序号%1）不是在院病人，不能转科！").arg(stay));
    setDoctors(call, stay,
               {call.integer(QStringLiteral("PZZYS00")), call.integer(QStringLiteral("PZRYS00")),
                call.integer(QStringLiteral("PZYYS00"))});
    call.commitOwnWork();
}

// SP_BQ_BRZKDJ: stay PZYID00 leaves ward PZCBQ00 for ward PZRBQ00 and its
// department PKSH000, the doctor PZKYS00 becoming his attending doctor. The
// stay waits there for a bed (BRZT00 '1', a transferred patient of the
// admission list); every bed it held here is freed and its movement record
// closed '转出'. Refused as a discharge is while orders are in force or
// waiting (named); its charge items end as a discharge's do, on the day of
// the transfer (LeavingStayCharges.h); also refused: an unknown operator
// or doctor, a stay not in this ward, the same or an unknown ward, a
// department the target ward does not serve.
void spBqBrzkdj(ProcCall &call)
{
    const QString operatorName = requireActiveStaff(call, QStringLiteral("PCZY000"));
    const qint64 stay = call.integer(QStringLiteral("PZYID00"));
    const qint64 from = call.integer(QStringLiteral("PZCBQ00"));
    const qint64 to = call.integer(QStringLiteral("PZRBQ00"));
    requireStayOnWard(call, stay, from);
    if (to == from)
        call.refuse(u("转入病区不能是本病区！"));
    if (!selectValue(call.conn, QStringLiteral("SELECT BMBH00 FROM VW_BQ_BQBM00 WHERE BMBH00 = :w"),
                     {{QStringLiteral("w"), to}})
             .isValid())
        call.refuse(u("转入病区%1不存在！").arg(to));
    const qint64 department = call.integer(QStringLiteral("PKSH000"));
    if (!selectValue(call.conn, QStringLiteral("SELECT KSH000 FROM BM_BQKS00 WHERE BQH000 = :w AND KSH000 = :k"),
                     {{QStringLiteral("w"), to}, {QStringLiteral("k"), department}})
             .isValid())
        call.refuse(u("科室%1不属于转入病区！").arg(department));
    const qint64 doctor = call.integer(QStringLiteral("PZKYS00"));
    const QString doctorText = doctorName(call, doctor, "转科医生");
    if (doctorText.isEmpty())
        call.refuse(u("医生不能为空！"));
    // The stay is locked before the orders below are read: an order saved
    // at the same time (it share-locks the stay) is either committed and
    // counted, or waits and then finds the patient on the other ward.
    selectValue(call.conn, QStringLiteral("SELECT ZYID00 FROM ZY_BRXXB0 WHERE ZYID00 = :z FOR UPDATE"),
                {{QStringLiteral("z"), stay}});
    RefuseWhileOrdersOpen(call, stay, u("转区"));
    const Stamp s = stampOf(call.conn);
    EndChargeItemsOnLeaving(call, stay, dayOf(s), s.time, operatorName, u("转区"));

    Query upd(call.conn, QStringLiteral("UPDATE ZY_BRXXB0 SET BRZT00 = '1', DQBQ00 = :to, DQKS00 = :k, RYCWH0 = NULL, "
                                        "ZZYS00 = :y, ZZYSXM = :yn WHERE ZYID00 = :z AND DQBQ00 = :from "
                                        "AND BRZT00 = '20'"));
    upd.bindAll({{QStringLiteral("to"), to},
                 {QStringLiteral("k"), department},
                 {QStringLiteral("y"), doctor},
                 {QStringLiteral("yn"), doctorText},
                 {QStringLiteral("z"), stay},
                 {QStringLiteral("from"), from}});
    upd.exec();
    if (upd.rowsAffected() != 1)
        call.refuse(u("病人（住院序号%1）不是在院病人，不能转区！").arg(stay));
    execSql(call.conn, QStringLiteral("UPDATE BM_CWK000 SET CWZT00 = '0', ZYID00 = NULL WHERE ZYID00 = :z"),
            {{QStringLiteral("z"), stay}});
    closeMovement(call, stay, from, s, u("转出"));
    call.commitOwnWork();
}

} // namespace

void registerBedProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_BQ_BRHC00"),
                           {txt("PCH0000"), txt("PBHCH00"), num("PZZYS00"), num("PZRYS00"), num("PSXYS00"),
                            num("PCZY000")},
                           spBqBrhc00);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_BRBC00"), {txt("PXCH000"), txt("PBCH000"), num("PCZY000")}, spBqBrbc00);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_BRTC00"), {txt("PCH0000"), num("PCZY000")}, spBqBrtc00);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_BRQJ"), {num("PZYID00"), num("PBQH000"), num("PQJYS00"), num("PCZY000")},
                           spBqBrqj);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_BRXZ"),
                           {txt("PZYH000"), txt("PCH0000"), num("PZZYS00"), num("PZRYS00"), num("PSXYS00"),
                            num("PCZY000"), num("PHLJBID"), num("PBQH000")},
                           spBqBrxz);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_BRQNZK"),
                           {num("PZYID00"), num("PBQH000"), num("PKSH000"), num("PZYYS00"), num("PZZYS00"),
                            num("PZRYS00"), num("PCZY000")},
                           spBqBrqnzk);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_BRZKDJ"),
                           {num("PZYID00"), num("PZCBQ00"), num("PZRBQ00"), num("PKSH000"), num("PZKYS00"),
                            num("PCZY000")},
                           spBqBrzkdj);
}

} // namespace db
