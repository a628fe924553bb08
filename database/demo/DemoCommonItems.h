#pragma once
#include "database/Connection.h"

namespace db::demo {

// The coding rule of the demo charge items (two characters a category, two
// more an item), by which a category of the charge-item tree is expanded,
// and the first ward's common treatment items (一级护理, 心电图检查,
// 血常规), and the charge items of the examination category (X线摄片,
// B超检查) that the pricing offers to add to an examination.
//
// Runs inside the caller's transaction and does not commit.
void fillDemoCommonItems(db::Connection &c);

} // namespace db::demo
