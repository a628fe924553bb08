
/*
 * Changes the state of saved orders through the order procedures. stateProcedure picks the drug or
 * non-drug procedure from LB0000 and sets mode and key; CallStopProcedure, the stop runs and the
 * sort-time swap build on it. Runs holding a transaction end with an explicit Commit, and a
 * db::DbError goes to RollBackAndShowError, whose result the run returns. The drug return reads
 * each order's extraction documents first, then calls its procedure once per document, reporting
 * failures and going on.
 */
#include "app/ErrorReporting.h"
#include "app/MessageBoxes.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "orders/OrderPendingOrders.h"
#include "orders/OrderSaveCalls.h"
#include "orders/OrderStateChanges.h"
#include "platform/Utf8.h"

namespace ward {

namespace {

using platform::u;

// Only LB0000 "1" counts as non-drug; any other value, empty included, goes to the drug
// procedures.
bool isNonDrug(const t_GroupXXRecord &order) { return order.LB0000 == QLatin1String("1"); }

// The state procedure of an order with its key set.
db::StoredProc stateProcedure(db::Connection &c, const t_GroupXXRecord &order, int mode)
{
    const bool nonDrug = isNonDrug(order);
    db::StoredProc p(c, nonDrug ? QStringLiteral("SP_BQ_YJYZQT") : QStringLiteral("SP_BQ_YPYZQT"));
    // The same YZID00 value is the key for both: P_YZMXID for non-drug orders, P_YZID00 for drug
    // orders.
    p.setParam(QStringLiteral("P_MODE00"), mode)
        .setParam(nonDrug ? QStringLiteral("P_YZMXID") : QStringLiteral("P_YZID00"), qint64(order.YZID00));
    return p;
}

} // namespace

StopFieldRefusal CheckStopFields(int doctorId, const QString &maskTime, bool cancel)
{
    const QString what = cancel ? u("撤消") : u("停止");
    // The doctor is checked first, so with no doctor and a bad time the doctor's message is
    // returned and onTime stays false, focusing the doctor.
    if (doctorId == 0)
        return {what + u("医生不能为空"), false};
    if (!IsValidMaskDateTime(maskTime))
        return {what + u("时间输入有误,请重新输入"), true};
    if (!IsDateNearServerDate(maskTime))
        return {what + u("时间超出范围,请重新输入"), true};
    return {};
}

void CallStopProcedure(db::Connection &c, const t_GroupXXRecord &order, const StopCallValues &v)
{
    db::StoredProc p = stateProcedure(c, order, v.mode);
    p.setParam(QStringLiteral("P_TZYS00"), v.doctor)
        .setParam(QStringLiteral("P_TZRXM0"), v.userName)
        .setParam(QStringLiteral("P_TZRQ00"), v.date)
        .setParam(QStringLiteral("P_TZSJ00"), v.time);
    // Drug calls never get P_CZY000; non-drug calls get it only when operatorId holds a value.
    if (isNonDrug(order) && v.operatorId.isValid())
        p.setParam(QStringLiteral("P_CZY000"), v.operatorId);
    p.execProc();
}

bool StopOrdersOneByOne(db::Connection &c, const QList<t_GroupXXRecord> &rows, const QList<bool> &ticked,
                        const StopCallValues &values, QList<int> *done)
{
    for (int i = 0; i < rows.size(); ++i) {
        // QList::value gives false past ticked's end, so rows without a tick entry are left
        // unchanged.
        if (!ticked.value(i))
            continue;
        try {
            CallStopProcedure(c, rows.at(i), values);
            ExecSQLText(QStringLiteral("Commit"));
        } catch (const db::DbError &e) {
            // The orders before it stay changed; this one and the rest do not.
            return RollBackAndShowError(QString(), e);
        }
        // Only a committed order's index reaches done; a failure returns before adding it.
        if (done)
            *done << i;
    }
    return true;
}

bool StopOrdersInOneRun(db::Connection &c, const QList<t_GroupXXRecord> &rows, const StopCallValues &values)
{
    try {
        // No commit until every call succeeded; the first failure skips the commit and the
        // remaining orders.
        for (const t_GroupXXRecord &order : rows)
            CallStopProcedure(c, order, values);
        ExecSQLText(QStringLiteral("Commit"));
    } catch (const db::DbError &e) {
        return RollBackAndShowError(QString(), e);
    }
    return true;
}

bool PauseOrResumeOrders(db::Connection &c, bool pause, const QList<t_GroupXXRecord> &orders, qint64 operatorId)
{
    // No Commit here: the pause and resume procedures commit each order themselves, so orders
    // before a refusal stay paused or resumed.
    for (const t_GroupXXRecord &order : orders) {
        try {
            if (isNonDrug(order)) {
                db::StoredProc p(c, pause ? QStringLiteral("SP_BQ_YJYZZT") : QStringLiteral("SP_BQ_YJYZQY"));
                p.setParam(QStringLiteral("P_YZMXID"), qint64(order.YZID00)).setParam(QStringLiteral("P_CZY000"), operatorId);
                p.execProc();
            } else {
                db::StoredProc p(c, pause ? QStringLiteral("SP_BQ_YPYZZT") : QStringLiteral("SP_BQ_YPYZQY"));
                p.setParam(QStringLiteral("PYZID00"), qint64(order.YZID00)).setParam(QStringLiteral("PCZY000"), operatorId);
                p.execProc();
            }
        } catch (const db::DbError &e) {
            return RollBackAndShowError(u("调用药品医嘱明细存储过程出错"), e);
        }
    }
    return true;
}

bool SwapOrderSortTimes(db::Connection &c, const t_GroupXXRecord &current, const t_GroupXXRecord &neighbour)
{
    try {
        // Each order gets the other's PXSJ00 as read from the records passed in, so both records
        // must hold their sort times from before the swap; the commit follows only both calls.
        db::StoredProc first = stateProcedure(c, current, StateModeSortTime);
        first.setParam(QStringLiteral("P_PXSJ00"), neighbour.PXSJ00);
        first.execProc();
        db::StoredProc second = stateProcedure(c, neighbour, StateModeSortTime);
        second.setParam(QStringLiteral("P_PXSJ00"), current.PXSJ00);
        second.execProc();
        ExecSQLText(QStringLiteral("Commit"));
    } catch (const db::DbError &e) {
        return RollBackAndShowError(QString(), e);
    }
    return true;
}

int ReturnDrugsOfCancelledOrders(db::Connection &c, const QList<t_GroupXXRecord> &cancelled, qint64 operatorId,
                                 const QString &caption)
{
    int calls = 0;
    for (const t_GroupXXRecord &order : cancelled) {
        // Only drug orders with LB0000 "0" and a non-blank extraction time TQSJ00 are returned.
        if (order.LB0000 != QLatin1String("0") || order.TQSJ00.trimmed().isEmpty())
            continue;
        QList<qint64> documents;
        {
            // The query lives in its own block, so it ends before the procedures run on the same
            // connection.
            db::Query q(c, QStringLiteral("SELECT DISTINCT TQDJH0 FROM BQ_YZZXJL WHERE YZID00 = :id AND TQDJH0 IS NOT "
                                          "NULL ORDER BY TQDJH0 DESC"));
            q.bind(QStringLiteral("id"), qint64(order.YZID00)).exec();
            while (q.next())
                documents << q.integer(QStringLiteral("TQDJH0"));
        }
        for (qint64 document : std::as_const(documents)) {
            // Counted before the call, so failed returns count too.
            ++calls;
            try {
                db::StoredProc p(c, QStringLiteral("SP_BQ_YZYPTY"));
                p.setParam(QStringLiteral("PTQDJH0"), document)
                    .setParam(QStringLiteral("PYZID00"), qint64(order.YZID00))
                    .setParam(QStringLiteral("PCZY000"), operatorId)
                    .setParam(QStringLiteral("PYPQLPC"), QVariant())
                    .setParam(QStringLiteral("PZYID00"), QVariant())
                    .setParam(QStringLiteral("PSFBFTY"), QVariant());
                p.execProc();
            } catch (const db::DbError &e) {
                // The failure is reported without rollback and the loop goes on with the next
                // document.
                HandleDBError(caption, e.text());
            }
        }
    }
    return calls;
}

} // namespace ward
