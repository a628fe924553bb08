/*
 * Checks and saves an edited saved order. The check functions test the fields in a fixed order and
 * return the first refusal, which names either a field by objectName or a cell of the edit grid;
 * an EditRefusal with an empty message means the edit passed. The save functions run their
 * stored-procedure sequence inside rollBackOnAnyFailure, so that any exception other than a
 * database error rolls the shared transaction back before it is rethrown. Each step catches its
 * own database error, rolls back, shows the error, and returns at once, so later steps do not run.
 * The drug save removes lines, updates the header, updates or inserts the lines, rebuilds the
 * extra fees and commits; the non-drug save updates the line, rebuilds its fees and commits.
 */
#include "orders/OrderEditRules.h"

#include "app/ErrorReporting.h"
#include "app/MessageBoxes.h"
#include "components/OrderGrids.h"
#include "database/DbError.h"
#include "database/StoredProc.h"
#include "orders/OrderEntryRules.h"
#include "orders/OrderPendingOrders.h"
#include "orders/OrderSaveCalls.h"
#include "platform/Utf8.h"

namespace ward {

namespace {

using platform::u;

// A field refusal keeps row and column at -1, so the caller focuses the widget whose objectName
// matches `field`.
EditRefusal refuse(const char *message, const char *field) { return {u(message), QLatin1String(field)}; }
// A cell refusal always names the edit grid, with the row counted from 0, which matches the index
// into DrugEditFields::lines.
EditRefusal refuseCell(const char *message, int row, int column)
{
    return {u(message), QStringLiteral("tsGridYZXG"), row, column};
}

// Dose and quantity share one rule and one ceiling, kMaxQuantity. The refusal messages that use it
// say the value must be above 0.
bool positive(const QString &text) { return DecimalInRange(text, kMaxQuantity); }


} // namespace

// The time and doctor are checked before anything kind-specific. The lines are checked last, so a
// header fault is reported even when a line is also wrong.
EditRefusal CheckDrugOrderEdit(const DrugEditFields &f)
{
    if (!IsValidMaskDateTime(f.time))
        return refuse("时间输入有误,请重新输入", "MaskEditYZXG");
    if (!IsDateNearServerDate(f.time))
        return refuse("时间不能超出范围,请重新输入", "MaskEditYZXG");
    if (f.doctor.trimmed().isEmpty())
        return refuse("医师不能为空", "IEditYSXG");
    // The herbal checks come first: a herbal order checks doses and decoctions but never frequency
    // or usage, whatever its term.
    if (f.herbal) {
        if (f.doses.trimmed().isEmpty())
            return refuse("中药贴数不能为空", "SEditZYTSZXG");
        // The bound is exclusive: WholeBelow with 100000 accepts "99999" and refuses "100000",
        // which matches the message's ceiling.
        if (!WholeBelow(f.doses, 100000))
            return refuse("中药贴数不能大于99999", "SEditZYTSZXG");
        if (f.decoctions.trimmed().isEmpty())
            return refuse("煎药次数不能为空", "SEditJYCSZXG");
        if (!WholeBelow(f.decoctions, 100))
            return refuse("煎药次数不能大于99", "SEditJYCSZXG");
    } else if (f.longTerm) {
        if (f.frequency.trimmed().isEmpty())
            return refuse("频次不能为空", "IEditPCXG");
        if (f.usage.trimmed().isEmpty())
            return refuse("用法不能为空", "IEditYFXG");
    }
    // The disease is demanded only when the panel showed and enabled the field (diseaseAsked). It
    // is never demanded on a short-term western order, even when that field is visible.
    if ((f.herbal || f.longTerm) && f.diseaseAsked && f.disease.trimmed().isEmpty())
        return refuse("毒麻药品请输入病症", "IEditBZXG");
    for (int i = 0; i < f.lines.size(); ++i) {
        const DrugEditFields::Line &l = f.lines.at(i);
        if (l.drug.trimmed().isEmpty())
            return refuseCell("医嘱名称不能为空", i, DrugEditCol::Drug);
        // Herbal and long-term lines are judged by their dose, and their quantity is not looked
        // at. Short-term western lines are judged by their quantity, and their dose is not looked
        // at.
        if (f.herbal || f.longTerm) {
            if (!positive(l.dose))
                return refuseCell("剂量必须大于0", i, DrugEditCol::Dose);
            // This rule applies to long-term western lines only. For example, a frequency whose
            // cycle unit is 小时 with a line kind other than 嘱托 is refused on the handling-kind
            // cell.
            if (!f.herbal && f.cycleUnit.trimmed() == u("小时") && l.kind.trimmed() != u("嘱托"))
                return refuseCell("频次单位为小时的长期医嘱处理只能为嘱托", i, DrugEditCol::HandlingKind);
        } else if (KindFetchesNothing(l.kind)) {
            // A kind that fetches nothing must leave the quantity blank. Any other short-term kind
            // needs a quantity above 0.
            if (!l.quantity.trimmed().isEmpty())
                return refuseCell("领药量必须为空", i, DrugEditCol::Quantity);
        } else if (!positive(l.quantity)) {
            return refuseCell("领药量必须大于0", i, DrugEditCol::Quantity);
        }
    }
    // A default-built refusal has an empty message, so refused() is false.
    return {};
}

EditRefusal CheckNonDrugOrderEdit(const NonDrugEditFields &f)
{
    if (!IsValidMaskDateTime(f.time))
        return refuse("时间输入有误,请重新输入", "MaskEditFXG");
    if (!IsDateNearServerDate(f.time))
        return refuse("时间不能超出范围,请重新输入", "MaskEditFXG");
    if (f.doctor.trimmed().isEmpty())
        return refuse("医师不能为空", "IEditKZYSFXG");
    if (f.item.trimmed().isEmpty())
        return refuse("医嘱名称不能为空", "IEditZLXMMCFXG");
    // Only the trimmed text "0" is refused, and only on a short-term order. An empty days field
    // passes this check.
    if (f.shortTerm && f.days.trimmed() == QLatin1String("0"))
        return refuse("非药品医嘱持续不能为0", "UMEditTSFXG");
    if (!f.departmentChosen)
        return refuse("执行科室不能为空", "EdCmbBoxZXKSFXG");
    return {};
}

QList<std::pair<QString, QString>> EditLineKinds(int row, bool shortTerm, const QString &firstLineKind)
{
    // Long-term lines always get list 0, whatever the first line holds.
    if (!shortTerm)
        return HandlingKindList(0);
    // The first line of a short-term order gets the full list 1. Later lines follow the kind the
    // first line chose.
    if (row == 0)
        return HandlingKindList(1);
    // The first line's kind is compared trimmed, so padding in the grid cell does not change the
    // list offered.
    const QString first = firstLineKind.trimmed();
    if (first == u("出院带药"))
        return HandlingKindList(2);
    if (first == u("应急领药"))
        return HandlingKindList(3);
    // Any other first-line kind gives later short-term lines list 0.
    return HandlingKindList(0);
}

namespace {

// The save's calls run in the shared transaction: whatever else goes wrong
// in them (not a database error, which each step shows) rolls it back before
// the failure goes on to the shell's error reporting, so that no half-saved
// order stays pending for the next commit of any screen.
template <class Save>
bool rollBackOnAnyFailure(Save save)
{
    try {
        return save();
    } catch (...) {
        // The rollback comes before the rethrow, so the shell's error reporting sees a transaction
        // with nothing left pending.
        RollBackAfterFailure();
        throw;
    }
}

bool saveDrugOrderEdit(db::Connection &c, const DrugEditSave &e, const QString &userName,
                       const std::function<void(db::StoredProc &)> &beforeCall);
bool saveNonDrugOrderEdit(db::Connection &c, const NonDrugEditSave &e, const QString &userName);

} // namespace

bool SaveDrugOrderEdit(db::Connection &c, const DrugEditSave &e, const QString &userName,
                       const std::function<void(db::StoredProc &)> &beforeCall)
{
    return rollBackOnAnyFailure([&] { return saveDrugOrderEdit(c, e, userName, beforeCall); });
}

bool SaveNonDrugOrderEdit(db::Connection &c, const NonDrugEditSave &e, const QString &userName)
{
    return rollBackOnAnyFailure([&] { return saveNonDrugOrderEdit(c, e, userName); });
}

namespace {

bool saveDrugOrderEdit(db::Connection &c, const DrugEditSave &e, const QString &userName,
                       const std::function<void(db::StoredProc &)> &beforeCall)
{
    // Every call goes through `run`, so the `beforeCall` hook (when one is set) sees each
    // procedure with all its parameters bound, just before it executes.
    auto run = [&beforeCall](db::StoredProc &p) {
        if (beforeCall)
            beforeCall(p);
        p.execProc();
    };
    // The order id is held as a double in DrugEditSave and is passed to every procedure as a
    // 64-bit integer.
    const qint64 order = qint64(e.orderId);
    try {
        // The removed lines are deleted first, one mode-0 call each, before the header and the
        // remaining lines are written.
        for (double removed : e.removedLineIds) {
            db::StoredProc p(c, QStringLiteral("SP_BQ_YPMXQT"));
            p.setParam(QStringLiteral("P_MODE00"), 0)
                .setParam(QStringLiteral("P_YZID00"), order)
                .setParam(QStringLiteral("P_YZMXID"), qint64(removed));
            run(p);
        }
    } catch (const db::DbError &err) {
        // The function returns whatever RollBackAndShowError returns, so a failed delete skips the
        // header, line and fee steps.
        return RollBackAndShowError(u("调用删除药品存储过程出错"), err);
    }
    try {
        db::StoredProc p(c, QStringLiteral("SP_BQ_YPYZ00"));
        p.setParam(QStringLiteral("P_MODE00"), 1).setParam(QStringLiteral("P_YZID00"), order);
        SetDrugOrderParams(p, e, userName);
        run(p);
    } catch (const db::DbError &err) {
        return RollBackAndShowError(u("调用药品医嘱存储过程出错"), err);
    }
    try {
        for (const t_YPYZRecord &l : e.lines) {
            db::StoredProc p(c, QStringLiteral("SP_BQ_YPYZMX"));
            // A line with YZMXID above 0 was saved before: it is updated (mode 1) under its id. A
            // new line is inserted (mode 0) with a null id.
            const bool saved = l.YZMXID > 0;
            p.setParam(QStringLiteral("P_MODE00"), saved ? 1 : 0)
                .setParam(QStringLiteral("P_YZID00"), order)
                .setParam(QStringLiteral("P_YZMXID"), saved ? QVariant(qint64(l.YZMXID)) : QVariant());
            SetDrugLineParams(p, l, e);
            run(p);
        }
    } catch (const db::DbError &err) {
        return RollBackAndShowError(u("调用药品医嘱明细存储过程出错"), err);
    }
    try {
        // The fee rebuild runs after all lines are written. The Commit sits in the same try block,
        // so a failing commit is also rolled back and shown; its caption is empty.
        db::StoredProc p(c, QStringLiteral("SP_BQ_YPFJFY"));
        p.setParam(QStringLiteral("P_YZID00"), order).setParam(QStringLiteral("P_CZY000"), 0);
        run(p);
        ExecSQLText(QStringLiteral("Commit"));
    } catch (const db::DbError &err) {
        return RollBackAndShowError(QString(), err);
    }
    return true;
}

bool saveNonDrugOrderEdit(db::Connection &c, const NonDrugEditSave &e, const QString &userName)
{
    try {
        db::StoredProc p(c, QStringLiteral("SP_BQ_YJYZ00"));
        // The non-drug edit always updates (mode 1) the single line named by lineId. It has no
        // delete or insert step and no beforeCall hook.
        p.setParam(QStringLiteral("P_MODE00"), 1).setParam(QStringLiteral("P_YZMXID"), qint64(e.lineId));
        SetNonDrugOrderParams(p, e, userName);
        p.execProc();
    } catch (const db::DbError &err) {
        return RollBackAndShowError(u("调用非药品存储过程出错"), err);
    }
    try {
        db::StoredProc p(c, QStringLiteral("SP_BQ_YJFJFY"));
        p.setParam(QStringLiteral("P_YZMXID"), qint64(e.lineId)).setParam(QStringLiteral("P_CZY000"), 0);
        p.execProc();
        ExecSQLText(QStringLiteral("Commit"));
    } catch (const db::DbError &err) {
        return RollBackAndShowError(QString(), err);
    }
    return true;
}

} // namespace

} // namespace ward
