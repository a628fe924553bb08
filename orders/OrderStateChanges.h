#pragma once
// The state changes of saved orders that the order screen and its stop
// dialogs make through the order procedures: stopping, cancelling and
// pre-stopping (SP_BQ_YPYZQT for drug orders by YZID00, SP_BQ_YJYZQT for
// non-drug orders by their YZMXID), pausing and resuming (which commit their
// own work), swapping two orders' sort times, and the drug return after a
// cancel. Each takes the connection and plain records, so that it runs the
// same on the screen and in tests; failures are shown in the screen's own
// words and reported by the return value.
#include "app/UnitBQ_YZPublic.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Connection;
}

namespace ward {

// Modes of the state procedures.
enum OrderStateMode : int { StateModeStop = 2, StateModeCancel = 3, StateModeSortTime = 4, StateModePreStop = 5 };

// What a stop, cancel or pre-stop passes for every order of a run.
struct StopCallValues {
    int mode = StateModeStop;
    qint64 doctor = 0;  // YGBH00 of the stopping doctor
    QString date;       // 'YYYYMMDD'
    QString time;       // 'HH:MM:SS'
    QString userName;   // P_TZRXM0
    QVariant operatorId; // P_CZY000 of the non-drug call; invalid: not passed
};

// The refusal of the stop fields (doctor and time), empty when they pass.
struct StopFieldRefusal {
    QString message;
    bool onTime = false; // the focus goes to the time field, else the doctor
    bool refused() const { return !message.isEmpty(); }
};
// Checks the doctor (`doctorId` 0 = no doctor picked) and the mask time
// 'YYYY.MM.DD HH:MM' of a stop (cancel: the cancel's words): the time must
// be a date and time within 30 days of the server's date.
StopFieldRefusal CheckStopFields(int doctorId, const QString &maskTime, bool cancel);

// One order's call of its state procedure. Raises db::DbError.
void CallStopProcedure(db::Connection &c, const t_GroupXXRecord &order, const StopCallValues &values);

// The screen's stop or cancel of the ticked entries of `rows` (ticked[i]
// for rows[i]): each order is committed on its own; the first order the
// server refuses is rolled back, its error shown, and the run ends there
// (false). `done` receives the indexes of the orders changed and committed.
bool StopOrdersOneByOne(db::Connection &c, const QList<t_GroupXXRecord> &rows, const QList<bool> &ticked,
                        const StopCallValues &values, QList<int> *done);

// The stop-all and pre-stop dialogs: every order of `rows` in one
// transaction, committed after the last; a refusal rolls the whole run back
// and shows the error (false).
bool StopOrdersInOneRun(db::Connection &c, const QList<t_GroupXXRecord> &rows, const StopCallValues &values);

// Pause (true) or resume of each order, in order, through the procedures
// that commit their own work; the first refusal rolls back what is open,
// shows the error and ends the run (false).
bool PauseOrResumeOrders(db::Connection &c, bool pause, const QList<t_GroupXXRecord> &orders, qint64 operatorId);

// Swaps the sort times of two orders (mode 4 of the state procedures) in
// one transaction; a refusal rolls both back and shows the error (false).
bool SwapOrderSortTimes(db::Connection &c, const t_GroupXXRecord &current, const t_GroupXXRecord &neighbour);

// The drug return after a cancel: for every drug order of `cancelled` that
// was extracted (TQSJ00 not empty), SP_BQ_YZYPTY once per extraction
// document of its execution records, the highest document first. A failing
// return is shown (HandleDBError with `caption`) and the others go on; the
// procedure commits its own work. Returns the number of calls made.
int ReturnDrugsOfCancelledOrders(db::Connection &c, const QList<t_GroupXXRecord> &cancelled, qint64 operatorId,
                                 const QString &caption);

} // namespace ward
