#pragma once
#include <QString>

namespace db {

class Connection;

// The items a ward gives every patient admitted to it (BQ_ZDCSXM) become the
// new stay's regular charge items, beginning on `day`: a charge item as
// itself, a treatment item as the charge items it is charged by
// (XT_ZLSFGX, with their quantities); long-term or sporadic as listed.
// Items no longer in force are skipped. Runs inside the admission's
// transaction and commits nothing. Returns the number of items made.
int addAdmissionDefaultItems(Connection &c, qint64 stay, qint64 ward, const QString &day, const QString &operatorName);

} // namespace db
