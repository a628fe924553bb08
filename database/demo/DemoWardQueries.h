#pragma once
#include "database/Connection.h"

#include <QDate>

namespace db::demo {

// What the first ward's queries show on first start, dated today, on the
// ward's latest patients whose deposit covers them:
// - the most expensive stocked drug kept as valuable;
// - order requisition lines of three of the ward's patients that the
//   pharmacy has dispensed, or issued and the ward collected (one of them
//   the valuable drug), in three dispensing batches;
// - a bed change this morning of a patient discharged today (the stretch
//   on his earlier bed ends '换出', the one on his last bed begins '换入');
// - allergy records of two patients;
// - a main diagnosis for four of them that have none;
// - two treatment items done by appointment, ordered for two patients,
//   one already arranged for tomorrow.
// Lines and documents are of states that no other demo screen acts on by
// default (nothing waits to be charged). Runs inside the caller's
// transaction and does not commit.
void fillDemoWardQueries(db::Connection &c, const QDate &today);

} // namespace db::demo
