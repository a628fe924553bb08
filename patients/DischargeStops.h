#pragma once
// The statements with which the end of a stay stops what is still running
// and abandons or voids what will not happen: stopping drug and non-drug
// orders and charge items up to a date or one by one, and abandoning the
// waiting drug executions. Every value is bound; the stop date and time
// are the server's. Each returns the rows it changed and leaves the commit
// to its caller, who commits each statement on its own (a failing one is
// rolled back alone, never what an earlier step committed).
#include <QDate>
#include <QString>

namespace db {
class Connection;
}

namespace ward {

// Running orders ('1', '2') of the stay whose coverage reaches `date`: a
// running order ('2') covered up to `date` or later, a checked one ('1')
// that starts after it; and every new ('0') or paused ('5') order, which
// must not stay open on a stay that leaves the ward. They get state '3',
// the server's date and time, the ordering doctor as stopping doctor and
// `userName`.
int StopDrugOrdersToDate(db::Connection &c, qint64 stay, const QDate &date, const QString &userName);
int StopNonDrugOrdersToDate(db::Connection &c, qint64 stay, const QDate &date, const QString &userName);
// The running charge items of kind `kind` ('0' regular, '1' bed, '2'
// agency) posted up to `date` or later (never posted: starting after it).
int StopChargeItemsToDate(db::Connection &c, qint64 stay, const QString &kind, const QDate &date,
                          const QString &userName);
// Every running charge item of the stay.
int StopAllChargeItems(db::Connection &c, qint64 stay, const QString &userName);

// One row of a page, whatever its coverage.
int StopDrugOrder(db::Connection &c, qint64 stay, qint64 orderId, const QString &userName);
int StopNonDrugOrder(db::Connection &c, qint64 stay, qint64 lineId, const QString &userName);
int StopChargeItem(db::Connection &c, qint64 stay, qint64 itemId, const QString &userName);

// The stay's waiting drug executions ('0') abandoned ('2'): all of them,
// or those of one order and end date.
int AbandonExecutions(db::Connection &c, qint64 stay);
int AbandonExecution(db::Connection &c, qint64 stay, qint64 orderId, const QString &endDate);

} // namespace ward
