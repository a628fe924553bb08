#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace ward {

// The money lines of a patient's account shown on bills and headers, and the
// age text of a birth date. ZYID00 is the stay id; dates are 'YYYYMMDD'.
// Amounts always with two decimals; database errors propagate.
QString GetPrepaymentText(const QString &zyid);
QString GetBalanceText(const QString &zyid);
QString GetDailyPaymentText(const QString &date, const QString &zyid);
QString GetDailyBalanceText(const QString &date, const QString &zyid);
QString GetInsurancePrepaidText(const QString &zyid);
// GetPrepaymentText and GetBalanceText of many stays at once, read in one
// statement (a run of bills prints both on every bill's footer); a stay
// with no rows gets the texts of nothing paid and no balance.
struct AccountTexts {
    QString prepayment, balance;
};
QHash<qint64, AccountTexts> GetAccountTexts(const QList<qint64> &stays);
QString GetAgeText(const QString &birthDate);

// Money kept exactly: a whole number of millionths of a yuan, so that sums
// and the rounding to the cent never meet a binary fraction.
using MoneyUnits = qint64;
// An amount read from the database (a decimal text, or SQLite's binary
// value read as the decimal it was stored as); empty for null or no number.
// Places past the sixth are rounded half away from zero.
std::optional<MoneyUnits> moneyUnits(const QVariant &value);
std::optional<MoneyUnits> parseMoneyUnits(const QString &text);
// Two decimals, rounded half away from zero on the cent.
QString formatMoneyUnits(MoneyUnits units);
// Money as the program shows it: two decimals.
QString formatMoney(double amount);

} // namespace ward
