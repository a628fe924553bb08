#include "database/procedures/Procedures.h"
#include "database/Query.h"
#include "database/StoredProc.h"

namespace db {

namespace {

// The columns of a stay that the patient header returns.
const QString kStaySelect = QStringLiteral(
    "SELECT b.ZYID00, b.BRID00, b.ZYH000, b.XM0000, b.XB0000, b.RYCWH0, b.CSRQ00, "
    "COALESCE(b.YBZXLB, '0') AS YBZXLB, b.YBBRLB, k.BMMC00, f.FBMC00, "
    "COALESCE(z.YKZYE0, 0) AS YKZYE0 "
    "FROM ZY_BRXXB0 b "
    "LEFT JOIN BM_BMBM00 k ON k.BMBH00 = b.DQKS00 "
    "LEFT JOIN BM_BRFBB0 f ON f.FBBH00 = b.FBBH00 "
    "LEFT JOIN ZY_BRZHXX z ON z.BRID00 = b.BRID00 AND z.JFLBID = 2 ");

void putStay(ProcCall &call, Query &q)
{
    call.out(QStringLiteral("PBRID00"), q.value(QStringLiteral("BRID00")).toDouble());
    call.out(QStringLiteral("PZYGHID"), q.value(QStringLiteral("ZYID00")).toDouble());
    call.out(QStringLiteral("PZYHGHH"), q.text(QStringLiteral("ZYH000")));
    call.out(QStringLiteral("PXM0000"), q.text(QStringLiteral("XM0000")));
    call.out(QStringLiteral("PXB0000"), q.text(QStringLiteral("XB0000")));
    call.out(QStringLiteral("PCH0000"), q.text(QStringLiteral("RYCWH0")));
    call.out(QStringLiteral("PYBLB00"), q.text(QStringLiteral("YBZXLB")));
    call.out(QStringLiteral("PKSMC00"), q.text(QStringLiteral("BMMC00")));
    call.out(QStringLiteral("PCSRQ00"), q.text(QStringLiteral("CSRQ00")));
    // A stay is paid from its deposit account; the card account is an outpatient's.
    call.out(QStringLiteral("PMZYE00"), 0.0);
    call.out(QStringLiteral("PZYYE00"), q.value(QStringLiteral("YKZYE0")).toDouble());
    call.out(QStringLiteral("PFBMC00"), q.text(QStringLiteral("FBMC00")));
    call.out(QStringLiteral("PMZZYBZ"), QStringLiteral("1"));
    call.out(QStringLiteral("PYBBRLB"), q.text(QStringLiteral("YBBRLB")));
}

// An outpatient's header from the patient master: no stay, the record
// number as the number, and the card account (JFLBID 1) as the outpatient
// balance.
const QString kPatientSelect = QStringLiteral(
    "SELECT p.BRID00, p.BRXM00, p.BRXB00, p.CSRQ00, COALESCE(p.YBLB00, '0') AS YBLB00, p.MRN000, "
    "COALESCE(a.YKZYE0, 0) AS MZYE00 FROM BM_BRXXB0 p "
    "LEFT JOIN ZY_BRZHXX a ON a.BRID00 = p.BRID00 AND a.JFLBID = 1 ");

void putOutpatient(ProcCall &call, Query &m)
{
    call.out(QStringLiteral("PBRID00"), m.value(QStringLiteral("BRID00")).toDouble());
    call.out(QStringLiteral("PZYGHID"), QVariant());
    call.out(QStringLiteral("PZYHGHH"), m.text(QStringLiteral("MRN000")));
    call.out(QStringLiteral("PXM0000"), m.text(QStringLiteral("BRXM00")));
    call.out(QStringLiteral("PXB0000"), m.text(QStringLiteral("BRXB00")));
    call.out(QStringLiteral("PCH0000"), QString());
    call.out(QStringLiteral("PYBLB00"), m.text(QStringLiteral("YBLB00")));
    call.out(QStringLiteral("PKSMC00"), QString());
    call.out(QStringLiteral("PCSRQ00"), m.text(QStringLiteral("CSRQ00")));
    call.out(QStringLiteral("PMZYE00"), m.value(QStringLiteral("MZYE00")).toDouble());
    call.out(QStringLiteral("PZYYE00"), 0.0);
    call.out(QStringLiteral("PFBMC00"), QString());
    call.out(QStringLiteral("PMZZYBZ"), QStringLiteral("0"));
    call.out(QStringLiteral("PYBBRLB"), QString());
}

// The patient header, found in one of two ways:
//  - by number (PZYHGHH not empty, which wins over a PBRID00 left over from
//    an earlier call): PMZZYBZ '1' or empty looks for the latest stay (the
//    greatest ZYID00) with that admission number; '0' looks for an
//    outpatient, whose registration number here is his record number
//    (BM_BRXXB0.MRN000), and gives the outpatient header;
//  - by patient id (PBRID00, as read from a patient card): the person's
//    latest stay that is not yet settled (state below '4') gives an
//    inpatient header; without one the patient master gives an outpatient
//    header (PMZZYBZ '0', no stay id, the record number as the number).
// Nothing found is refused with an application error.
void spBqGetbrxx(ProcCall &call)
{
    const QString number = call.text(QStringLiteral("PZYHGHH")).trimmed();
    if (!number.isEmpty()) {
        const QString kind = call.text(QStringLiteral("PMZZYBZ")).trimmed();
        if (kind == QLatin1String("0")) {
            Query m(call.conn, kPatientSelect + QStringLiteral("WHERE p.MRN000 = :mrn ORDER BY p.BRID00"));
            m.bind(QStringLiteral("mrn"), number).exec();
            if (!m.next())
                call.refuse(QStringLiteral("门诊号为%1的病人不存在！").arg(number));
            putOutpatient(call, m);
            return;
        }
        Query q(call.conn, kStaySelect + QStringLiteral("WHERE b.ZYH000 = :zyh ORDER BY b.ZYID00 DESC"));
        q.bind(QStringLiteral("zyh"), number).exec();
        if (!q.next())
            call.refuse(QStringLiteral("住院号为%1的病人不存在！").arg(number));
        putStay(call, q);
        return;
    }
    if (call.isNull(QStringLiteral("PBRID00")) || call.integer(QStringLiteral("PBRID00")) == 0)
        call.refuse(QStringLiteral("没有指定病人：请给出住院号或病人编号！"));
    const qint64 patient = call.integer(QStringLiteral("PBRID00"));
    Query q(call.conn, kStaySelect
                           + QStringLiteral("WHERE b.BRID00 = :brid AND b.BRZT00 < '4' ORDER BY b.ZYID00 DESC"));
    q.bind(QStringLiteral("brid"), patient).exec();
    if (q.next()) {
        putStay(call, q);
        return;
    }
    Query m(call.conn, kPatientSelect + QStringLiteral("WHERE p.BRID00 = :brid"));
    m.bind(QStringLiteral("brid"), patient).exec();
    if (!m.next())
        call.refuse(QStringLiteral("病人编号为%1的病人不存在！").arg(patient));
    putOutpatient(call, m);
}

} // namespace

void registerBqProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_BQ_GETBRXX"),
                           {{QStringLiteral("PBRID00"), ParamType::Number, ParamDir::InOut},
                            {QStringLiteral("PZYGHID"), ParamType::Number, ParamDir::Out},
                            {QStringLiteral("PZYHGHH"), ParamType::Text, ParamDir::InOut},
                            {QStringLiteral("PXM0000"), ParamType::Text, ParamDir::Out},
                            {QStringLiteral("PXB0000"), ParamType::Text, ParamDir::Out},
                            {QStringLiteral("PCH0000"), ParamType::Text, ParamDir::Out},
                            {QStringLiteral("PYBLB00"), ParamType::Text, ParamDir::Out},
                            {QStringLiteral("PKSMC00"), ParamType::Text, ParamDir::Out},
                            {QStringLiteral("PCSRQ00"), ParamType::Text, ParamDir::Out},
                            {QStringLiteral("PMZYE00"), ParamType::Number, ParamDir::Out},
                            {QStringLiteral("PZYYE00"), ParamType::Number, ParamDir::Out},
                            {QStringLiteral("PFBMC00"), ParamType::Text, ParamDir::Out},
                            {QStringLiteral("PMZZYBZ"), ParamType::Text, ParamDir::InOut},
                            {QStringLiteral("PYBBRLB"), ParamType::Text, ParamDir::Out}},
                           spBqGetbrxx);
    markReadOnlyProcedure(QStringLiteral("SP_BQ_GETBRXX"));
}

} // namespace db
