#pragma once
#include "database/Connection.h"

namespace db::demo {

// What order entry reads in the demo hospital beside the dictionaries:
//  - the inpatient pharmacy keeps every drug of the dictionary but
//    氯化钾缓释片 (a drug without a stock row, which entry refuses), and
//    硝酸甘油片 is out of stock (entry warns and goes on);
//  - the catalogues of both insurance kinds (class '1') hold most drugs and
//    treatment items, a few as 乙类 with a self-pay part;
//  - two contraindication groups: 阿司匹林 with 布洛芬, and 左氧氟沙星 with
//    氨茶碱;
//  - the default start times of new orders.
// Runs inside the caller's transaction and does not commit.
void fillDemoEntryData(db::Connection &c);

} // namespace db::demo
