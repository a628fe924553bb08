#pragma once
// The charge items of a stay that leaves its ward (discharge, transfer): an
// item must not go on charging a patient who left, nor leave a day he owes
// unposted.
#include "database/StoredProc.h"

#include <QDate>

namespace db {

// The last day each kind of item must be posted to before the stay leaves
// on `day`: the day less the ward's day counts of the end of a stay
// (XT_XTCS00 BQ_CWGZTS for bed items, BQ_CGGZTS for regular and agency
// items; no row, or a value that is not a whole number, counts 0): the
// cut-offs the discharge and transfer runs post to and pre-check with.
struct LeavingCutoffs {
    QDate bed, other;
};
LeavingCutoffs ReadLeavingCutoffs(Connection &c, const QDate &day);

// Every running item of the stay with nothing left to post up to its kind's
// cut-off (ChargeItemDue) stops on `day` at `time` in the name of the
// operator `operatorName`; when items with unposted days remain, refuses
// "病人还有收费项目未过账（…），请先过账，不能<what>！" naming each one's kind,
// name and first unposted day (the stops are undone with the call). Runs
// inside the caller's transaction.
void EndChargeItemsOnLeaving(const ProcCall &call, qint64 stay, const QDate &day, const QString &time,
                             const QString &operatorName, const QString &what);

} // namespace db
