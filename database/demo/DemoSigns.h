#pragma once
#include "database/Connection.h"

#include <QDate>

namespace db::demo {

// The kinds of vital signs (the five the chart draws, then the daily kinds)
// and the signs of each ward's longest-staying in-ward patient (two weeks
// and more on the second ward): every day from the admission to today, four temperatures a day with fever on
// the fourth to sixth day, pulse and respiration twice a day, one blood
// pressure, the daily kinds, no values at all on the third day of stay,
// and two stool counts on the second day. The first ward's next patient
// has three days of temperatures.
//
// Runs inside the caller's transaction and does not commit.
void fillDemoSigns(db::Connection &c, const QDate &today);

} // namespace db::demo
