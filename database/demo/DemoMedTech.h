#pragma once
#include "database/Connection.h"

#include <QDate>

namespace db::demo {

// The medical-technology items of the demo hospital, ordered today:
// - for the first ward to carry out (its department 101 executes): items of
//   the second ward's in-ward patients (an ECG priced but not charged, a
//   charged blood count with two sub-items and report sub-items, a dressing
//   change routed to 101 by the item routing, an executed ECG and an
//   executed penicillin skin test waiting for their reports), and two
//   outpatients' ECGs: one of a card holder (not paid; his card account
//   holds 200.00), one of a patient without a card, paid at the desk;
// - for the second ward to withdraw (ordered by its department 102): besides
//   the above, an ECG not yet charged, a charged and executed ECG, a group
//   of a priced and a charged item, and an ECG reversed by its reversing row.
// Charged items carry a real fee bill that the patient's deposit paid; only
// the second ward's patients are charged.
//
// Runs inside the caller's transaction and does not commit.
void fillDemoMedTech(db::Connection &c, const QDate &today);

} // namespace db::demo
