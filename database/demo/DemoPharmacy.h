#pragma once
#include "database/Connection.h"

namespace db::demo {

// What the demo hospital's road from a checked order to the pharmacy needs:
// stock of every drug in the inpatient pharmacy and of the western and
// patent drugs in the outpatient pharmacy, which also serves every ward as
// a second (non-default) pharmacy for those classes; deposits for the
// in-ward patients whose money runs low (the patient kept in arrears stays
// so, to show a requisition the deposit does not cover).
//
// Runs inside the caller's transaction and does not commit.
void fillDemoPharmacy(db::Connection &c);

} // namespace db::demo
