#pragma once
#include "database/Connection.h"

namespace db::demo {

// The charge items each treatment item of the demo dictionary carries by
// rule (XT_ZLSFGX): a non-drug order of the demo hospital is priced through
// them until the pricing window prices it, so that its fee lines and extra
// fees show. A treatment item that already has a rule keeps it. Runs inside
// the caller's transaction.
void fillDemoChargeRules(db::Connection &c);

} // namespace db::demo
