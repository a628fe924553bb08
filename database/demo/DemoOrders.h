#pragma once
#include "database/Connection.h"
#include "database/demo/DemoHospital.h"

namespace db::demo {

// The doctor's orders of the demo hospital, for the patients already in it
// (in the ward, in surgery or on leave):
//  - every such patient gets one order in each state the order screens
//    show: new, checked, extracted, extracted and executed today, executed
//    yesterday, stopped today (not yet confirmed) and yesterday (confirmed),
//    cancelled today and yesterday, paused, extracted with a planned stop;
//    long-term and short-term; drug groups of several lines, a herbal order,
//    a patent drug brought by the patient, non-drug orders; the first
//    patient of each ward also a narcotic order; a mother also orders for
//    her baby;
//  - with `ordersPerPatient` above 0 the in-ward patients of the first ward
//    get instead a year of orders each (admitted a year ago): one 2-line
//    infusion, one tablet, one non-drug order and one 2-line short-term
//    infusion in every four orders, so 1.5 browse rows per order; the
//    older ones done (stopped or executed), those of the last days running.
// Also the rules of the extra execution fees (drip and injection usages,
// the nebuliser treatment) and the orders' fees and execution records.
//
// Dates count back from the server's date; everything else is the same on
// every run. Runs inside the caller's transaction and does not commit.
void fillDemoOrders(db::Connection &c, const DemoOptions &o);

} // namespace db::demo
