#pragma once
#include <QDate>
#include <QList>
#include <QString>

namespace db {

class Connection;
class ProcCall;

// What a bed costs a stay: the charge items of the bed's class (BM_CWJM00)
// become the stay's bed charge items (kind '1', long-term, the bed named),
// beginning on `day`, each with the class's count and the item's price.
// Items no longer in force are skipped. `entered` is the entry date written
// (`day` when empty). Runs inside the caller's transaction and commits
// nothing. Returns the number of items made.
int addBedChargeItems(Connection &c, qint64 stay, const QString &bed, const QString &day, const QString &operatorName,
                      const QString &time, const QString &entered = QString());

// The last day the stay's bed items on `bed` (on any bed when empty) have
// charged for: an item's posted-to day, or the day before its start while
// it has not been posted. Invalid when the stay has no such item.
QDate bedChargedThrough(Connection &c, qint64 stay, const QString &bed = QString());

// A bed taken on `day` charges from that day, unless the stay's bed was
// already charged for it (posted ahead): then from the first day not yet
// charged, so that no day is charged twice.
QDate firstBedChargeDay(const QDate &day, const QDate &chargedThrough);

// The stay gives up `bed` on `day`: its bed items on it still in force are
// first posted up to the day before (the days it held the bed and nobody
// posted yet), then stop on `day`. A missing or short account refuses
// with a text that names the bed, so that no held day goes uncharged. Runs
// inside the caller's transaction. Returns the day the bed has charged
// through afterwards (bedChargedThrough). With `only`, just those of the
// bed's items (by ID0000) end, as when the bed's class drops an item.
QDate endBedChargeItems(const ProcCall &call, qint64 stay, qint64 ward, const QString &bed, const QDate &day,
                        qint64 operatorId, const QString &operatorName, const QString &time,
                        const QList<qint64> &only = {});

} // namespace db
