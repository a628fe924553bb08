#pragma once
// The bring-up-to-date steps that the discharge and the transfer run share,
// between their first question and their registration: the pre-check of
// SP_BQ_CYYZPD, then drug orders extracted (or stopped), non-drug orders
// executed (or stopped), charge items posted (or stopped) up to the dates
// the nurse confirms, uncollected prescriptions voided, waiting executions
// abandoned and the ward's unpaid documents voided, each after its
// question. The caller reopens the pages afterwards, whatever happened.
//
// The run works on a record the pages fill when it starts; the only thing
// it asks of them on the way is to show a page it changed again.
#include "patients/DischargeRules.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace db {
class StoredProc;
}

namespace ward {

// What the run starts from, as the pending-items pages show it.
struct PendingRunStart {
    double stay = 0;
    qint64 ward = 0;
    // The cut-offs on the pages' pickers.
    CutoffDates cutoffs;
    PageVisibility shown{};
    // Whether the uncollected page lists order requisitions (upper list)
    // and loose prescriptions (lower list).
    bool requisitionsUncollected = false, looseUncollected = false;
};

// Shows one page again; true when it now has something to say.
using ReopenPendingPage = std::function<bool(PendingPage)>;

// The ward's day counts (XT_XTCS00) of the cut-offs; a database error is
// shown under the caption, a value that is not a whole number as an error,
// and nothing is returned.
std::optional<CutoffDays> ReadCutoffDays(const QString &caption);

// False when the nurse cancelled a date dialog or the pre-check failed
// (nothing is registered then); true when the run may register. The
// question about the unpaid documents is asked in the caller's words.
bool RunPendingSteps(const PendingRunStart &start, const QString &caption,
                     const std::function<QString()> &medTechQuestion, const ReopenPendingPage &reopen,
                     QWidget *parent);

// ---- the steps the pages' own commands share --------------------------------

// Runs one statement and commits it; a failure is rolled back alone and
// shown under the caption (in `failureText`'s words when given). False on
// failure.
bool CommitPendingStep(const QString &caption, const std::function<void()> &statement,
                       const QString &failureText = QString());
// Calls one procedure with the parameters `params` sets; a failure is
// shown under the caption. False on failure.
bool CallPendingProc(const QString &caption, const QString &name,
                     const std::function<void(db::StoredProc &)> &params);
// SP_BQ_YPYZTQ for the stay up to `date`, its batch handed to the
// extraction context; a failure is shown and nothing is returned.
std::optional<double> StageDrugBatch(double stay, qint64 ward, const QDate &date, const QString &caption);
// Shows the batch confirmation of the extraction context; `owner` keeps
// the window for its next batch (it reads its batch on every show).
void OpenBatchConfirmation(QObject *owner);

} // namespace ward
