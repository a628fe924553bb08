/*
 * Copies a pending drug group or non-drug order into a plain values struct and puts those values
 * into a procedure's parameters. Because the header setter and the line setter both read the same
 * DrugOrderValues, each line carries its group's term, days, doses and frequency. Each order call
 * also gets the login ward from LoginWardParam. RollBackAndShowError gives a failed write its
 * rollback and error dialog in one call.
 */
#include "orders/OrderSaveCalls.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "database/DbError.h"
#include "database/StoredProc.h"
#include "orders/OrderPendingOrders.h"

namespace ward {

// A field-by-field copy; the stay id, baby name and narcotic marker are not taken, since the
// caller sets them directly.
DrugOrderValues DrugOrderValuesOf(const t_GroupYPXXRecord &g)
{
    DrugOrderValues v;
    v.term = g.CLBZ00;
    v.sortTime = g.PXSJ00;
    v.doctor = g.KZYS00;
    v.startDate = g.QYRQ00;
    v.startTime = g.QYSJ00;
    v.days = g.ZQS000;
    v.category = g.YPLBBH;
    v.doses = g.ZQCYTS;
    v.decoctions = g.JYCS00;
    v.frequency = g.PCID00;
    v.usage = g.YFID00;
    v.instruction = g.YYZF00;
    v.disease = g.BZID00;
    v.remark = g.BZ0000;
    return v;
}

void SetDrugOrderParams(db::StoredProc &p, const DrugOrderValues &o, const QString &userName)
{
    // userName fills the entry-person parameter. The instruction is trimmed before it is passed,
    // while the other strings go in as stored.
    p.setParam(QStringLiteral("P_YPLBBH"), o.category)
        .setParam(QStringLiteral("P_CLBZ00"), o.term)
        .setParam(QStringLiteral("P_PXSJ00"), o.sortTime)
        .setParam(QStringLiteral("P_KZYS00"), o.doctor)
        .setParam(QStringLiteral("P_LRRXM0"), userName)
        .setParam(QStringLiteral("P_QYRQ00"), o.startDate)
        .setParam(QStringLiteral("P_QYSJ00"), o.startTime)
        .setParam(QStringLiteral("P_ZQS000"), o.days)
        .setParam(QStringLiteral("P_ZQCYTS"), o.doses)
        .setParam(QStringLiteral("P_JYCS00"), o.decoctions)
        .setParam(QStringLiteral("P_PCID00"), o.frequency)
        .setParam(QStringLiteral("P_YFID00"), o.usage)
        .setParam(QStringLiteral("P_YYZF00"), o.instruction.trimmed())
        .setParam(QStringLiteral("P_BZID00"), o.disease)
        .setParam(QStringLiteral("P_BZ0000"), o.remark)
        .setParam(QStringLiteral("P_BQH000"), LoginWardParam());
}

void SetDrugLineParams(db::StoredProc &p, const t_YPYZRecord &l, const DrugOrderValues &o)
{
    // The drug id is cast to qint64, so any fraction it holds is dropped.
    p.setParam(QStringLiteral("P_YPNM00"), qint64(l.YPNM00))
        .setParam(QStringLiteral("P_YPMC00"), l.YPMC00)
        .setParam(QStringLiteral("P_SFDZGG"), l.SFDZGG)
        .setParam(QStringLiteral("P_PSID00"), l.PSID00)
        .setParam(QStringLiteral("P_MCSL00"), l.MCSL00)
        .setParam(QStringLiteral("P_LYL000"), l.LYL000)
        .setParam(QStringLiteral("P_XMYFMC"), l.XMYFMC)
        .setParam(QStringLiteral("P_TQFS00"), l.TQFS00)
        .setParam(QStringLiteral("P_YZCLLB"), l.YZCLLB)
        .setParam(QStringLiteral("P_BZ0000"), l.BZ0000)
        .setParam(QStringLiteral("P_YPLBBH"), o.category)
        .setParam(QStringLiteral("P_CLBZ00"), o.term)
        .setParam(QStringLiteral("P_ZQS000"), o.days)
        // Only a herbal order has doses of its own.
        .setParam(QStringLiteral("P_ZQCYTS"), o.category == QLatin1String("2") ? o.doses : 1)
        .setParam(QStringLiteral("P_PCID00"), o.frequency);
}

// Unlike the drug values, these carry the stay id, which SetNonDrugOrderParams sends as P_ZYID00.
NonDrugOrderValues NonDrugOrderValuesOf(const t_FYPXXRecord &o)
{
    NonDrugOrderValues v;
    v.stayId = o.ZYID00;
    v.term = o.CLBZ00;
    v.sortTime = o.PXSJ00;
    v.item = o.ZLXMID;
    v.department = o.ZXKS00;
    v.doctor = o.KZYS00;
    v.startDate = o.QYRQ00;
    v.startTime = o.QYSJ00;
    v.days = o.TS0000;
    v.frequency = o.PCID00;
    v.quantity = o.MCSL00;
    v.fetchMode = o.TQFS00;
    v.kind = o.YZCLLB;
    v.remark = o.BZ0000;
    return v;
}

void SetNonDrugOrderParams(db::StoredProc &p, const NonDrugOrderValues &o, const QString &userName)
{
    // The stay and item ids are cast to qint64, while the quantity stays a double.
    p.setParam(QStringLiteral("P_ZYID00"), qint64(o.stayId))
        .setParam(QStringLiteral("P_CLBZ00"), o.term)
        .setParam(QStringLiteral("P_PXSJ00"), o.sortTime)
        .setParam(QStringLiteral("P_ZLXMID"), qint64(o.item))
        .setParam(QStringLiteral("P_ZXKS00"), o.department)
        .setParam(QStringLiteral("P_KZYS00"), o.doctor)
        .setParam(QStringLiteral("P_LRRXM0"), userName)
        .setParam(QStringLiteral("P_QYRQ00"), o.startDate)
        .setParam(QStringLiteral("P_QYSJ00"), o.startTime)
        .setParam(QStringLiteral("P_TS0000"), o.days)
        .setParam(QStringLiteral("P_PCID00"), o.frequency)
        .setParam(QStringLiteral("P_MCSL00"), o.quantity)
        .setParam(QStringLiteral("P_TQFS00"), o.fetchMode)
        .setParam(QStringLiteral("P_YZCLLB"), o.kind)
        .setParam(QStringLiteral("P_BZ0000"), o.remark)
        .setParam(QStringLiteral("P_BQH000"), LoginWardParam());
}

QVariant LoginWardParam()
{
    bool ok = false;
    // After trimming, the whole text must parse as a 64-bit integer, so " 12 " gives 12. Empty or
    // non-numeric text gives a null QVariant.
    const qint64 ward = CurrentWardId.trimmed().toLongLong(&ok);
    return ok ? QVariant(ward) : QVariant();
}

bool RollBackAndShowError(const QString &caption, const db::DbError &e)
{
    // Rolls back first, then shows one dialog with the caption, the call's error and the
    // rollback's own failure text. The constant false lets callers write return
    // RollBackAndShowError(...).
    const QString rollbackError = RollBackAfterFailure();
    ShowErrorDetail(caption, e.text(), rollbackError);
    return false;
}

} // namespace ward
