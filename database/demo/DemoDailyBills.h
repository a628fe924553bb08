#pragma once
#include "database/Connection.h"

#include <QDate>

namespace db::demo {

// The demo of the daily bills, the charge templates and the admission
// default items:
//  - two charge templates of every ward ("入院常规", and "吸氧护理" whose
//    oxygen line has the quantity 2.5, taken as 2 while editing);
//  - the admission default items of every ward but the first: two
//    sporadic tests and the electrocardiogram as a treatment item;
//  - the first ward's first two in-hospital patients with a week of posted
//    fees of many items up to yesterday (fee bills and lines) and the
//    deposit that paid for them, so that their daily bills are full.
// Runs inside the caller's transaction after the charges and the charge
// rules, and does not commit.
void fillDemoDailyBills(Connection &c, const QDate &today);

} // namespace db::demo
