#pragma once
#include "database/Connection.h"

#include <QDate>

namespace db::demo {

// The supply side the wards requisition goods from: two supply departments
// (供应室 for single-use goods and office supplies, 消毒供应中心 for packs
// and sterilised items), the goods they keep with units, prices and stock,
// and each ward's standard goods list; every ward's list has goods of both
// departments and leaves some goods to be picked by hand. The first ward's
// first nurse has one requisition of today that the supply room handed back
// (state '2', to be requested again).
//
// Runs inside the caller's transaction and does not commit.
void fillDemoSupplyRoom(db::Connection &c, const QDate &today);

} // namespace db::demo
