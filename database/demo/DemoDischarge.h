#pragma once
#include "database/Connection.h"

#include <QDate>

namespace db::demo {

// What the end of a stay needs of the demo hospital, so that every pending
// page of the discharge screen shows something:
//  - the ward's day counts of the discharge cut-offs (orders and regular
//    postings up to the discharge day, bed postings up to the day before);
//  - the invoice items the fee summary groups by, and the diagnosis
//    dictionaries; the main diagnosis of every other in-ward patient (the
//    rest see the diagnosis reminder);
//  - on each ward, for the first in-ward patients: the ward's unpaid
//    medical-technology documents (requested and priced) and one entered by
//    the executing department, an order requisition the pharmacy has not
//    charged yet, an undispensed loose prescription and another prescription
//    not yet charged.
// Runs inside the caller's transaction, after the orders, the charges and
// the prescriptions; does not commit.
void fillDemoDischarge(db::Connection &c, const QDate &today);

} // namespace db::demo
