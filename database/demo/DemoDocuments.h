#pragma once
#include "database/Connection.h"

namespace db::demo {

// What the ward's drug documents need in the demo hospital: the drug
// store's stock of the western and patent drugs, and for the first ward an
// open borrowing from the inpatient pharmacy and an open requisition to the
// drug store, so that both lists show something on first start.
//
// Runs inside the caller's transaction and does not commit.
void fillDemoDocuments(db::Connection &c);

} // namespace db::demo
