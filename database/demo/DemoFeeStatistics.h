#pragma once
#include "database/Connection.h"

#include <QDate>

namespace db::demo {

// What the fee statistics need of the demo hospital besides its fees: the
// invoice items' two-digit column codes, the accounting items (two first
// levels, one second-level item per invoice item) that the charge items
// name, and, for every discharged insured stay, today's settlement of a
// closing bill with the insurance's payments (a personal-account and a
// pooled-fund share). Runs inside the caller's transaction, after the
// discharge data; does not commit.
void fillDemoFeeStatistics(db::Connection &c, const QDate &today);

} // namespace db::demo
