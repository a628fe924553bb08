#pragma once
#include "database/Connection.h"

#include <QDate>

namespace db::demo {

// What the admission to a bed and the skin-test screen need of the demo
// hospital: the disease dictionary for the admission diagnosis, the charge
// items of the bed classes, and on every ward three patients waiting for a
// bed (a new admission registered for an empty bed of the ward, one without
// a registered bed, and, when there are several wards, one transferred in
// from the next ward); the skin tests of the in-ward patients' drug orders
// are spread over every course (waiting, given, positive, negative). The
// admission diagnosis is required of insured patients (BQ_SZYS_RYZD 'M').
// Runs inside the caller's transaction, after the wards and the orders.
void fillDemoAdmissions(db::Connection &c, const QDate &today);

} // namespace db::demo
