#pragma once
#include "database/Connection.h"

#include <QDate>

namespace db::demo {

// The ward charging of the demo hospital:
//  - account categories (the deposit account as the default, one agency
//    category), the insured patients' self-pay shares of the charge items,
//    a surcharge and two materials that fit the oxygen treatment, the
//    materials allowed in arrears and the first ward's common items;
//  - on every in-hospital patient running charge items from the day of
//    admission: a bed (bed item), the nursing level, oxygen for every third
//    patient, a sporadic material for every fourth, and an agency item on
//    the first patient of each ward;
//  - the regular and bed items posted up to three days ago (fee bills and
//    lines written by the posting procedures), so that the last days are
//    left to post.
// Dates count back from `today`. Runs inside the caller's transaction and
// does not commit.
void fillDemoCharges(db::Connection &c, const QDate &today);

} // namespace db::demo
