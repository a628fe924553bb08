// The patient-flow procedures: admission of a waiting patient to a bed.
//
// The admission screen issues no commit after the call, so the procedure
// commits its own work when it opened the transaction itself (called inside
// a caller's transaction it leaves the commit to that caller). A refusal
// raises "ORA-20001: <sentence>" and, the call being atomic, changes
// nothing.

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/AdmissionItems.h"
#include "database/procedures/BedItems.h"
#include "database/procedures/ProcedureChecks.h"
#include "database/procedures/Procedures.h"
#include "platform/Utf8.h"

#include <QDateTime>

namespace db {

namespace {

using platform::u;

// A doctor id of the call: 0 (or nothing) is "none"; any other must be an
// active member of staff. Returns the name (empty for none).
QString doctorNameOf(const ProcCall &call, qint64 id, const char *role)
{
    if (id == 0)
        return QString();
    const QVariant name = selectValue(call.conn,
                                      QStringLiteral("SELECT ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = :id AND CZBZ00 = '1'"),
                                      {{QStringLiteral("id"), id}});
    if (!name.isValid())
        call.refuse(u("%1%2不是在职职工！").arg(u(role)).arg(id));
    return name.toString().trimmed();
}

QVariant nonZeroOrNull(qint64 id) { return id == 0 ? QVariant() : QVariant(id); }

// SP_BQ_SZBR: the waiting patient with admission number PZYH000 (his latest
// stay) goes into bed PCH0000 of ward PBQH000: the stay is in the ward
// ('20') with the bed, department, doctors, nursing level and diagnosis
// given; the bed is occupied by the stay; a movement record opens today
// ('新入' for a first admission, '转入' for a stay that was on a ward
// before); the bed's class's charge items become the stay's bed items from
// today. Refused: an unknown operator, a patient who is not waiting for
// this ward, a bed that is not an empty bed of the ward (another
// workstation may have taken it since the list was read), a department
// the ward does not serve, an unknown doctor, nursing level or diagnosis.
void spBqSzbr(ProcCall &call)
{
    const QString op = requireActiveStaff(call, QStringLiteral("PCZY000"));
    const qint64 ward = call.integer(QStringLiteral("PBQH000"));
    if (ward == 0)
        call.refuse(u("病区不能为空！"));
    const QString number = call.text(QStringLiteral("PZYH000")).trimmed();
    if (number.isEmpty())
        call.refuse(u("住院号不能为空！"));
    const QString bed = call.text(QStringLiteral("PCH0000")).trimmed();
    if (bed.isEmpty())
        call.refuse(u("病人的床号不能为空！"));

    Query stay(call.conn, QStringLiteral("SELECT ZYID00, BRZT00, DQBQ00, DQKS00 FROM ZY_BRXXB0 WHERE ZYH000 = :zyh "
                                         "ORDER BY ZYID00 DESC"));
    stay.bind(QStringLiteral("zyh"), number).exec();
    if (!stay.next())
        call.refuse(u("住院号为%1的病人不存在！").arg(number));
    const qint64 zyid = stay.integer(QStringLiteral("ZYID00"));
    if (stay.text(QStringLiteral("BRZT00")).trimmed() != QLatin1String("1")
        || stay.integer(QStringLiteral("DQBQ00")) != ward)
        call.refuse(u("病人%1不是本病区等待收治的病人！").arg(number));
    qint64 department = call.integer(QStringLiteral("PSZKS00"));
    if (department == 0) {
        department = stay.integer(QStringLiteral("DQKS00"));
    } else if (!selectValue(call.conn, QStringLiteral("SELECT KSH000 FROM BM_BQKS00 WHERE BQH000 = :w AND KSH000 = :k"),
                            {{QStringLiteral("w"), ward}, {QStringLiteral("k"), department}})
                    .isValid()) {
        call.refuse(u("科室%1不属于本病区！").arg(department));
    }
    stay.finish();

    const qint64 resident = call.integer(QStringLiteral("PSXYS00"));
    const qint64 attending = call.integer(QStringLiteral("PZZYS00"));
    const qint64 director = call.integer(QStringLiteral("PZRYS00"));
    const QString residentName = doctorNameOf(call, resident, "住院医生");
    const QString attendingName = doctorNameOf(call, attending, "主治医生");
    const QString directorName = doctorNameOf(call, director, "主任医生");

    const qint64 nursing = call.integer(QStringLiteral("PHLJBID"));
    if (nursing != 0
        && !selectValue(call.conn, QStringLiteral("SELECT ZLXMID FROM VW_BQ_HLYZXM WHERE ZLXMID = :id"),
                        {{QStringLiteral("id"), nursing}})
                .isValid())
        call.refuse(u("护理级别%1不存在！").arg(nursing));

    // The diagnosis comes as the disease's name; the stay keeps its code.
    // None given keeps the diagnosis the admissions office registered.
    const QString diagnosis = call.text(QStringLiteral("PRYZD00")).trimmed();
    QVariant diagnosisCode;
    if (!diagnosis.isEmpty()) {
        diagnosisCode = selectValue(call.conn, QStringLiteral("SELECT MIN(ICD900) FROM XT_ICD900 WHERE JBMC00 = :n"),
                                    {{QStringLiteral("n"), diagnosis}});
        if (diagnosisCode.isNull())
            call.refuse(u("入院诊断“%1”不在疾病字典中，请从字典中选择！").arg(diagnosis));
    }

    // The bed is taken only while it is still an empty bed of the ward.
    const int taken = execSql(call.conn,
                              QStringLiteral("UPDATE BM_CWK000 SET CWZT00 = '1', ZYID00 = :z "
                                             "WHERE CH0000 = :ch AND BQH000 = :w AND CWZT00 = '0'"),
                              {{QStringLiteral("z"), zyid}, {QStringLiteral("ch"), bed}, {QStringLiteral("w"), ward}});
    if (taken != 1)
        call.refuse(u("床位%1已不是本病区的空床，请另选床位！").arg(bed));

    // The waiting list's kind decides: a stay transferred from another ward
    // comes in as a transfer; a new stay, or one whose admission was
    // cancelled, is a new admission.
    const bool cameBefore = selectValue(call.conn, QStringLiteral("SELECT BRLB00 FROM VW_BQ_DDSZBR WHERE ZYID00 = :z"),
                                        {{QStringLiteral("z"), zyid}})
                                .toString()
                                .trimmed()
                            == u("转入病人");
    const QDateTime now = call.conn.serverNow();
    const QString today = now.toString(QStringLiteral("yyyyMMdd"));
    const QString time = now.toString(QStringLiteral("HH:mm:ss"));

    Query upd(call.conn,
              QStringLiteral("UPDATE ZY_BRXXB0 SET BRZT00 = '20', RYCWH0 = :ch, DQKS00 = :k, "
                             "ZYYS00 = :ry, ZYYSXM = :rn, SXYS00 = :ry2, SXYSXM = :rn2, ZZYS00 = :ay, ZZYSXM = :an, "
                             "ZRYS00 = :dy, ZRYSXM = :dn, HLJBID = :hl, RYZD00 = COALESCE(:zd, RYZD00) "
                             "WHERE ZYID00 = :z AND BRZT00 = '1'"));
    upd.bindAll({{QStringLiteral("ch"), bed},
                 {QStringLiteral("k"), nonZeroOrNull(department)},
                 {QStringLiteral("ry"), nonZeroOrNull(resident)},
                 {QStringLiteral("rn"), textOrNull(residentName)},
                 {QStringLiteral("ry2"), nonZeroOrNull(resident)},
                 {QStringLiteral("rn2"), textOrNull(residentName)},
                 {QStringLiteral("ay"), nonZeroOrNull(attending)},
                 {QStringLiteral("an"), textOrNull(attendingName)},
                 {QStringLiteral("dy"), nonZeroOrNull(director)},
                 {QStringLiteral("dn"), textOrNull(directorName)},
                 {QStringLiteral("hl"), nonZeroOrNull(nursing)},
                 {QStringLiteral("zd"), diagnosisCode},
                 {QStringLiteral("z"), zyid}});
    upd.exec();
    if (upd.rowsAffected() != 1)
        call.refuse(u("病人%1不是本病区等待收治的病人！").arg(number));

    execSql(call.conn,
            QStringLiteral("INSERT INTO BQ_BRLDXX (BQH000, ZYID00, CH0000, QSRQ00, QSSJ00, QSZT00) "
                           "VALUES (:w, :z, :ch, :d, :t, :kind)"),
            {{QStringLiteral("w"), ward},
             {QStringLiteral("z"), zyid},
             {QStringLiteral("ch"), bed},
             {QStringLiteral("d"), today},
             {QStringLiteral("t"), time},
             {QStringLiteral("kind"), cameBefore ? u("转入") : u("新入")}});
    // A first admission brings the ward's default items (a transfer keeps
    // the items the stay has).
    if (!cameBefore)
        addAdmissionDefaultItems(call.conn, zyid, ward, today, op);
    // The bed costs what its class says, from today; a stay whose bed was
    // already charged for today (on the ward it came from, or before its
    // admission was cancelled) begins the day after, so that no day is
    // charged twice.
    const QDate first = firstBedChargeDay(now.date(), bedChargedThrough(call.conn, zyid));
    addBedChargeItems(call.conn, zyid, bed, first.toString(QStringLiteral("yyyyMMdd")), op, time, today);
    call.commitOwnWork();
}

} // namespace

void registerPatientProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_BQ_SZBR"),
                           {{QStringLiteral("PZYH000"), ParamType::Text, ParamDir::In},
                            {QStringLiteral("PCH0000"), ParamType::Text, ParamDir::In},
                            {QStringLiteral("PZZYS00"), ParamType::Number, ParamDir::In},
                            {QStringLiteral("PZRYS00"), ParamType::Number, ParamDir::In},
                            {QStringLiteral("PSXYS00"), ParamType::Number, ParamDir::In},
                            {QStringLiteral("PCZY000"), ParamType::Number, ParamDir::In},
                            {QStringLiteral("PHLJBID"), ParamType::Number, ParamDir::In},
                            {QStringLiteral("PBQH000"), ParamType::Number, ParamDir::In},
                            {QStringLiteral("PSZKS00"), ParamType::Number, ParamDir::In},
                            {QStringLiteral("PRYZD00"), ParamType::Text, ParamDir::In}},
                           spBqSzbr);
}

} // namespace db
