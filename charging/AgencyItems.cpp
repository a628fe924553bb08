/*
 * Reads a stay's chargeable accounts, formats one account for the account box, and builds the
 * patient header the agency screens share. ReadAgencyAccounts finds the patient from the stay in a
 * subquery, works out each account's available sum in SQL, and returns the accounts ordered by
 * category.
 */
#include "charging/AgencyItems.h"

#include "components/WidgetHelpers.h"
#include "database/Query.h"

namespace ward {

QList<AgencyAccount> ReadAgencyAccounts(db::Connection &c, double stayId)
{
    QList<AgencyAccount> accounts;
    // SFYX00 is the category's: an account row has no such column.
    db::Query q(c, QStringLiteral("SELECT Z.JFLBID, J.JFLBMC, Z.YKZYE0 + Z.YXQFJE - Z.TYJE00 AS KYJE00, Z.SFDJ00 "
                                  "FROM ZY_BRZHXX Z JOIN BM_BRJFLB J ON J.JFLBID = Z.JFLBID "
                                  "WHERE Z.BRID00 = (SELECT BRID00 FROM ZY_BRXXB0 WHERE ZYID00 = :ZYID00) "
                                  "AND J.SFMZ00 = 'N' AND J.SYBZ00 > 1 AND J.SFYX00 = 'Y' ORDER BY Z.JFLBID"));
    // Binding or running may throw db::DbError, which reaches the caller uncaught. A stay that
    // matches no patient gives an empty list.
    q.bind(QStringLiteral("ZYID00"), stayId).exec();
    while (q.next())
        accounts.append({q.value(0).toLongLong(), q.value(1).toString().trimmed(), q.value(2).toDouble(),
                         q.value(3).toString().trimmed() == QLatin1String("1")});
    return accounts;
}

QString AgencyAccountText(const AgencyAccount &a)
{
    // The amount always has two decimals: an available sum of 1234.5 reads "1234.50元 √".
    return a.name + QLatin1Char(':') + QString::number(a.available, 'f', 2)
           + (a.frozen ? QStringLiteral("元 ×") : QStringLiteral("元 √"));
}

// The struct holds references to the caller's pointers, so assigning through the const struct
// still fills the caller's members.
void AddChargePatientHeader(QWidget *parent, QHBoxLayout *row, const ChargePatientHeader &edits)
{
    // Only the bed edit passes false, and it is the one edit the header describes as typed. The
    // rest keep the default.
    edits.bed = addHeaderEdit(parent, row, "Edtch", QStringLiteral("床号"), false);
    edits.stay = addHeaderEdit(parent, row, "EdtZyh", QStringLiteral("住院号"));
    edits.name = addHeaderEdit(parent, row, "EdtXm", QStringLiteral("姓名"));
    edits.sex = addHeaderEdit(parent, row, "EdtXb", QStringLiteral("性别"));
    edits.feeClass = addHeaderEdit(parent, row, "EdtFb", QStringLiteral("费别"));
    edits.amount = addHeaderEdit(parent, row, "EdtKyje", QStringLiteral("可用金额"));
}

} // namespace ward
