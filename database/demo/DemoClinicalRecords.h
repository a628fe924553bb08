#pragma once
#include "database/Connection.h"

#include <QDate>

namespace db::demo {

// The clinical records of the demo hospital: the surgery, anaesthesia,
// delivery and pre-operative diagnosis dictionaries; for the first ward's
// first in-ward patient with a discharge diagnosis three diagnoses, an
// operation and a pending surgery application with a main and a secondary
// operation; twins for the mother of the last ward; and a system-generated
// responsible-doctor period for every in-ward stay (its attending doctor
// since admission).
//
// Runs inside the caller's transaction (after the discharge data, which
// holds the diagnosis dictionaries) and does not commit.
void fillDemoClinicalRecords(db::Connection &c, const QDate &today);

} // namespace db::demo
