#pragma once
#include <QString>

namespace ward {

// The money lines of a patient's account shown on bills and headers, and the
// age text of a birth date. ZYID00 is the stay id; dates are 'YYYYMMDD'.
// Amounts always with two decimals; database errors propagate.
QString GetPrepaymentText(const QString &zyid);
QString GetBalanceText(const QString &zyid);
QString GetDailyPaymentText(const QString &date, const QString &zyid);
QString GetDailyBalanceText(const QString &date, const QString &zyid);
QString GetInsurancePrepaidText(const QString &zyid);
QString GetAgeText(const QString &birthDate);

// Money as the program shows it: two decimals.
QString formatMoney(double amount);

} // namespace ward
