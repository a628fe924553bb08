#pragma once
#include "database/Connection.h"

namespace db::demo {

// The loose prescriptions of the demo hospital:
//  - the three drug categories (西药, 成药, 草药) with the charge items their
//    fee lines are booked to;
//  - the ward shows the charge button (BQ_LSCFSFBZ 'Y');
//  - on the first ward, a prescription not yet charged, a charged one and a
//    void one, written through the same procedures the screens call.
// Runs inside the caller's transaction and does not commit.
void fillDemoPrescriptions(db::Connection &c);

} // namespace db::demo
