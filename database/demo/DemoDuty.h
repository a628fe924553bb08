#pragma once
#include "database/Connection.h"

#include <QDate>

namespace db::demo {

// The ward's duty rules and the small dictionaries kept beside them: the
// duty periods, weekly rules for every ward's nurses and every department's
// doctors, the nurse schedules of the coming week generated from them, the
// specimens, the common diseases of each ward and each doctor, and a
// combination of treatment items for the first categories that have items.
//
// Runs inside the caller's transaction and does not commit.
void fillDemoDuty(db::Connection &c, const QDate &today);

} // namespace db::demo
