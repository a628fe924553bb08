/*
 * Fetches one patient's header through the SP_BQ_GETBRXX stored procedure, either by number and
 * kind or by patient id, and copies the procedure's output parameters into a MedTechPatient. Both
 * look-ups bind the same three inputs and share readOutputs, so they fill the same fields the same
 * way.
 */
#include "clinical/MedTechPatient.h"

#include "components/DateEdits.h"
#include "database/StoredProc.h"

namespace ward {

namespace {

MedTechPatient readOutputs(const db::StoredProc &p)
{
    MedTechPatient r;
    r.patientId = p.paramNumber(QStringLiteral("PBRID00"));
    r.stayId = p.paramNumber(QStringLiteral("PZYGHID"));
    r.number = p.paramText(QStringLiteral("PZYHGHH")).trimmed();
    r.name = p.paramText(QStringLiteral("PXM0000")).trimmed();
    r.sex = p.paramText(QStringLiteral("PXB0000")).trimmed();
    // The birth date is passed through ShownDate rather than kept as the procedure's raw text.
    r.birthDate = ShownDate(p.paramText(QStringLiteral("PCSRQ00")).trimmed());
    r.bed = p.paramText(QStringLiteral("PCH0000")).trimmed();
    r.department = p.paramText(QStringLiteral("PKSMC00")).trimmed();
    r.feeClass = p.paramText(QStringLiteral("PFBMC00")).trimmed();
    r.kind = p.paramText(QStringLiteral("PMZZYBZ")).trimmed();
    r.outpatientBalance = p.paramNumber(QStringLiteral("PMZYE00"));
    r.inpatientBalance = p.paramNumber(QStringLiteral("PZYYE00"));
    return r;
}

} // namespace

MedTechPatient LookupPatientByNumber(db::Connection &c, const QString &number, const QString &kind)
{
    db::StoredProc p(c, QStringLiteral("SP_BQ_GETBRXX"));
    // The key that is not searched on is bound as a null QVariant, so only the number and kind are
    // given here, and only the id in the look-up below.
    p.setParam(QStringLiteral("PBRID00"), QVariant());
    p.setParam(QStringLiteral("PZYHGHH"), number);
    p.setParam(QStringLiteral("PMZZYBZ"), kind);
    p.execProc();
    return readOutputs(p);
}

MedTechPatient LookupPatientById(db::Connection &c, double patientId)
{
    db::StoredProc p(c, QStringLiteral("SP_BQ_GETBRXX"));
    p.setParam(QStringLiteral("PBRID00"), patientId);
    p.setParam(QStringLiteral("PZYHGHH"), QVariant());
    p.setParam(QStringLiteral("PMZZYBZ"), QVariant());
    p.execProc();
    return readOutputs(p);
}

QString BalanceText(double value)
{
    // Fixed notation with two decimals: 12.5 gives "12.50", -3 gives "-3.00".
    return QString::number(value, 'f', 2);
}

} // namespace ward
