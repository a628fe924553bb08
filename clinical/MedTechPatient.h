#pragma once
// The patient header of the medical-technology screens, through the
// patient-header procedure (SP_BQ_GETBRXX), called either by number and
// kind or by patient id (as read from a card).
#include <QString>

namespace db {
class Connection;
}

namespace ward {

struct MedTechPatient {
    double patientId = 0; // BRID00
    double stayId = 0;    // ZYGHID
    QString number;       // PZYHGHH
    QString name, sex, birthDate, bed, department, feeClass;
    QString kind; // PMZZYBZ: '0' outpatient, '1' inpatient
    double outpatientBalance = 0, inpatientBalance = 0;
};

// By admission ("1") or registration number ("0"); a database error raises.
MedTechPatient LookupPatientByNumber(db::Connection &c, const QString &number, const QString &kind);
// By patient id; a database error raises.
MedTechPatient LookupPatientById(db::Connection &c, double patientId);

// A balance as the header shows it: two decimals.
QString BalanceText(double value);

} // namespace ward
