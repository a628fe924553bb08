#pragma once
// The bring-up-to-date steps that the discharge and the transfer run share,
// between their first question and their registration: the pre-check of
// SP_BQ_CYYZPD, then drug orders extracted (or stopped), non-drug orders
// executed (or stopped), charge items posted (or stopped) up to the dates
// the nurse confirms, uncollected prescriptions voided, waiting executions
// abandoned and the ward's unpaid documents voided, each after its
// question. The caller reopens the pages afterwards, whatever happened.
#include "patients/DischargeRules.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace ward {

class TPendingItemsPages;

// False when the nurse cancelled a date dialog or the pre-check failed
// (nothing is registered then); true when the run may register. The
// question about the unpaid documents is asked in the caller's words.
// The ward's day counts (XT_XTCS00) of the cut-offs; a database error is
// shown under the caption, a value that is not a whole number as an error,
// and nothing is returned.
std::optional<CutoffDays> ReadCutoffDays(const QString &caption);

bool RunPendingSteps(TPendingItemsPages *pages, double stay, const QString &caption,
                     const std::function<QString()> &medTechQuestion, QWidget *parent);

} // namespace ward
