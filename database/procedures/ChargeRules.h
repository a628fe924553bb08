#pragma once
// The rules of ward charging that the posting procedures and the charging
// screens share: when a charge item is due, and the money arithmetic of a
// fee line.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace db {

// The SQL condition "the charge item is due on the cut-off day": not
// stopped; after its posted-to day when that is set and not earlier than
// its start day (a sporadic item, CLBZ00 not '0', is then done), else on
// or after its start day. `alias` is the item
// table's alias with its dot ("J.") or empty; the cut-off is bound as
// :GZRQ00 ('YYYYMMDD'). Uses SF_BQ_COMPARE, as the screens' lists do.
QString ChargeItemDueCondition(const QString &alias = QString());

// The same rule in C++ (dates 'YYYYMMDD'; empty posted-to or stop date:
// none; `term` the item's CLBZ00, '0' long-term).
bool ChargeItemDue(const QString &startYmd, const QString &postedYmd, const QString &stopYmd, const QDate &cutoff,
                   const QString &term = QStringLiteral("0"));

// The first day a due item charges for: the day after its posted-to day
// when that is set and not earlier than the start, else the start day.
QDate FirstDayToCharge(const QString &startYmd, const QString &postedYmd);

// Money and quantities as whole numbers of ten-thousandths (prices,
// quantities, shares) and cents (amounts), so that no binary fraction
// creeps into a bill.
qint64 ToTenThousandths(double value);
// Price x quantity to the cent, half away from zero.
qint64 LineAmountCents(qint64 price4, qint64 quantity4);
// The patient's own part of an amount at a self-pay share (to the cent).
qint64 OwnShareCents(qint64 amountCents, qint64 share4);


class Connection;

// Several rows in one INSERT, in blocks that stay far below either back
// end's limit of bound values, the values bound by position.
void insertRows(Connection &c, const QString &table, const QStringList &columns,
                const std::vector<std::vector<QVariant>> &rows);

} // namespace db
