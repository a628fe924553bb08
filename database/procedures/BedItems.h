#pragma once
#include <QString>

namespace db {

class Connection;

// What a bed costs a stay: the charge items of the bed's class (BM_CWJM00)
// become the stay's bed charge items (kind '1', long-term, the bed named),
// beginning on `day`, each with the class's count and the item's price.
// Items no longer in force are skipped. Runs inside the caller's
// transaction and commits nothing. Returns the number of items made.
int addBedChargeItems(Connection &c, qint64 stay, const QString &bed, const QString &day, const QString &operatorName,
                      const QString &time);

} // namespace db
