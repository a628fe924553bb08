// The order screen's rules over its browse: which orders each command acts
// on, the right each command needs, the browse select with its filters and
// the ward's patient list.
#include "orders/UnitBQ_YZLL.h"
#include "orders/UnitBQ_YZLLShared.h"

#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MenuRights.h"
#include "app/MessageBoxes.h"
#include "app/PatientMoney.h"
#include "app/ScreenRegistry.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/TfrmMain.h"
#include "app/WardParameters.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"
#include "components/TWardPatientList.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "orders/OrderCheckMode.h"
#include "orders/OrderLookups.h"
#include "orders/OrderStopMode.h"
#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace ward {

using namespace yzll;

// ---------------------------------------------------------------------------
// The rule of each command
// ---------------------------------------------------------------------------

QString OrderScreenCommandRight(OrderScreenCommand command)
{
    // Add, Delete, Edit, Save, Copy and Reorder share one right code, and any command not listed
    // falls to the default code.
    switch (command) {
    case OrderScreenCommand::Add:
    case OrderScreenCommand::Delete:
    case OrderScreenCommand::Edit:
    case OrderScreenCommand::Save:
    case OrderScreenCommand::Copy:
    case OrderScreenCommand::Reorder:
        return QStringLiteral("BQ_Z_YZZSG");
    case OrderScreenCommand::Extract:
        return QStringLiteral("BQ_Z_YZTQ");
    case OrderScreenCommand::Execute:
        return QStringLiteral("BQ_Z_ZXYZ");
    case OrderScreenCommand::SkinTest:
        return QStringLiteral("BQ_Z_PSYZCL");
    default:
        return QStringLiteral("BQ_Z_YZWH");
    }
}

// Returns the row indexes a command may act on in rule.rows, and a message in rule.refusal when it
// is refused; Edit and Fee never set a refusal, so an empty rows list is their only sign that
// nothing qualifies.
OrderCommandRule QualifyOrderRows(OrderCommand command, const QList<t_GroupXXRecord> &records,
                                  const QList<int> &selected, int current)
{
    OrderCommandRule rule;
    // Cleans the selection first: indexes outside records are dropped, duplicates are kept once
    // and the rest sorted, so {3, 1, 3, 9} over five records becomes {1, 3}.
    QList<int> sel;
    for (int i : selected) {
        if (i >= 0 && i < records.size() && !sel.contains(i))
            sel << i;
    }
    std::sort(sel.begin(), sel.end());
    // Every row index, for the commands that scan the whole browse whatever is selected (Check and
    // StopAll).
    QList<int> all;
    for (int i = 0; i < records.size(); ++i)
        all << i;
    const bool currentValid = current >= 0 && current < records.size();
    // Appends each row whose record passes the test, in the order of `from`, which is ascending
    // for both lists.
    auto pick = [&](const QList<int> &from, const std::function<bool(const t_GroupXXRecord &)> &qualifies) {
        for (int i : from) {
            if (qualifies(records.at(i)))
                rule.rows << i;
        }
    };

    switch (command) {
    case OrderCommand::Delete:
        // Counts the cleaned selection, so selecting the same row twice still counts as one.
        if (sel.size() != 1) {
            rule.refusal = QStringLiteral("医嘱删除只能删除一条医嘱，选择有误请重选");
            break;
        }
        pick(sel, [](const t_GroupXXRecord &r) { return r.YZZT00 == OrderNew; });
        if (rule.rows.isEmpty())
            rule.refusal = QStringLiteral("该医嘱不能删除，请重新选择！说明：新开医嘱才能删除");
        break;
    // Edit reads only the current row, not the selection, and a current row that is not new leaves
    // the rule empty with no message.
    case OrderCommand::Edit:
        // Other rows: nothing happens.
        if (currentValid && records.at(current).YZZT00 == OrderNew)
            rule.rows << current;
        break;
    case OrderCommand::Check:
        // New orders qualify, and stopped or cancelled ones qualify only while TYYSHS holds no
        // '/'.
        pick(all, [](const t_GroupXXRecord &r) {
            return r.YZZT00 == OrderNew
                || (stateIn(r.YZZT00, {OrderStopped, OrderCancelled}) && !r.TYYSHS.contains(QLatin1Char('/')));
        });
        if (rule.rows.isEmpty())
            rule.refusal = QStringLiteral("没有新开医嘱，不能核对！");
        break;
    case OrderCommand::Stop:
        pick(sel, [](const t_GroupXXRecord &r) { return stateIn(r.YZZT00, {OrderExtracted, OrderExecutedToday}); });
        if (rule.rows.isEmpty())
            rule.refusal = QStringLiteral("医嘱不能停止，请重新选择！提取医嘱才能停止");
        break;
    case OrderCommand::Cancel:
        pick(sel, [](const t_GroupXXRecord &r) {
            // A cancel also needs a blank ZXRQ00 after trimming, so an order with any execution
            // date is left out even in an allowed state.
            return stateIn(r.YZZT00, {OrderNew, OrderChecked, OrderExtracted}) && r.ZXRQ00.trimmed().isEmpty();
        });
        if (rule.rows.isEmpty())
            rule.refusal = QStringLiteral("医嘱不能撤消，请重新选择！新开医嘱核对医嘱才能撤消");
        break;
    case OrderCommand::StopAll:
        pick(all, [](const t_GroupXXRecord &r) { return stateIn(r.YZZT00, {OrderExtracted, OrderExecutedToday}); });
        if (rule.rows.isEmpty())
            rule.refusal = QStringLiteral("没有可以停止医嘱！提取医嘱才能停止");
        break;
    case OrderCommand::PreStop:
        pick(sel, [](const t_GroupXXRecord &r) {
            return stateIn(r.YZZT00, {OrderNew, OrderChecked, OrderExtracted, OrderExecutedToday});
        });
        if (rule.rows.isEmpty())
            rule.refusal = QStringLiteral("没有可以预停止医嘱！");
        break;
    case OrderCommand::Pause:
        pick(sel, [](const t_GroupXXRecord &r) {
            // Only rows whose CLBZ00 is exactly "0" can be paused, and only in the checked,
            // extracted or executed-today states.
            return r.CLBZ00 == QLatin1String("0") && stateIn(r.YZZT00, {OrderChecked, OrderExtracted, OrderExecutedToday});
        });
        if (rule.rows.isEmpty())
            rule.refusal = QStringLiteral("选中医嘱不是刚核对的或正在执行中的长嘱，不能暂停请重选");
        break;
    case OrderCommand::Resume:
        pick(sel, [](const t_GroupXXRecord &r) { return r.YZZT00 == OrderPaused; });
        if (rule.rows.isEmpty())
            rule.refusal = QStringLiteral("选中医嘱不是暂停医嘱不能起用");
        break;
    case OrderCommand::Copy:
        // Copy takes the whole cleaned selection with no state test.
        rule.rows = sel;
        if (rule.rows.isEmpty())
            rule.refusal = QStringLiteral("医嘱不能复制，请重新选择！");
        break;
    case OrderCommand::Fee: {
        // States below 6 pass, plus OrderExecutedToday; with nothing selected, rows stay empty and
        // no refusal is set.
        auto hasFees = [](const t_GroupXXRecord &r) { return r.YZZT00 < 6 || r.YZZT00 == OrderExecutedToday; };
        if (sel.size() == 1) {
            // One row: the current row's order.
            const int row = currentValid ? current : sel.first();
            if (hasFees(records.at(row)))
                rule.rows << row;
        } else {
            pick(sel, hasFees);
        }
        break;
    }
    }
    return rule;
}

// ---------------------------------------------------------------------------
// The browse and the patient list
// ---------------------------------------------------------------------------

QStringList OrderStateFilterItems()
{
    // The entries' positions are the stateIndex values that OrderBrowseSql reads, so their order
    // must stay in step with its mapping.
    return {QStringLiteral("全部医嘱"), QStringLiteral("今日医嘱"), QStringLiteral("新开医嘱"),
            QStringLiteral("已核对医嘱"), QStringLiteral("已提取医嘱"), QStringLiteral("停止医嘱"),
            QStringLiteral("撤消医嘱"), QStringLiteral("暂停医嘱")};
}

// Starts from the shared select over VW_BQ_YZLL00 for the stay and today, then appends the term,
// category, state and baby filters in that order, each with named binds, before the ORDER BY.
BoundSql OrderBrowseSql(const OrderBrowseFilter &f)
{
    BoundSql out = OrderRowsSelect(QStringLiteral("VW_BQ_YZLL00"), QString(), qint64(f.stayId), f.today);
    AddOrderTermFilter(out, f.term);
    QString &sql = out.sql;
    // A category value of "-1" or empty adds no category condition.
    if (f.categoryValue != QLatin1String("-1") && !f.categoryValue.isEmpty()) {
        if (f.categoryKind != QLatin1String("-1")) {
            sql += QStringLiteral(" AND LB0000 = :LB0000 AND YZLB00 = :YZLB00");
            // YZLB00 is bound as a number through toLongLong, so a category value that is not a
            // number binds 0.
            out.binds << std::pair{QStringLiteral("LB0000"), QVariant(f.categoryKind)}
                      << std::pair{QStringLiteral("YZLB00"), QVariant(f.categoryValue.toLongLong())};
        } else {
            sql += QStringLiteral(" AND LB0000 = :LB0000");
            out.binds << std::pair{QStringLiteral("LB0000"), QVariant(f.categoryValue)};
        }
    }
    // Index 0, and any index outside 1 to 7, adds no state condition.
    if (f.stateIndex == 1) {
        // Running orders, and the stops and cancels of today.
        sql += QStringLiteral(" AND (YZZT00 IN ('0','1','2','5','8') OR (YZZT00 IN ('3','4') AND TZRQ00 = :TODAYF))");
        out.binds << std::pair{QStringLiteral("TODAYF"), QVariant(f.today)};
    } else if (f.stateIndex >= 2 && f.stateIndex <= 7) {
        // Indexes 2 to 7 map to states "0" to "5"; index 4 gives "2", which takes the branch
        // below.
        const QString state = QString::number(f.stateIndex - 2);
        if (state == QLatin1String("2")) {
            // Extracted, not executed today (that is state 9).
            sql += QStringLiteral(" AND YZZT00 = '2' AND (ZXRQ00 IS NULL OR ZXRQ00 <> :TODAYX)");
            out.binds << std::pair{QStringLiteral("TODAYX"), QVariant(f.today)};
        } else {
            sql += QStringLiteral(" AND YZZT00 = :YZZT00");
            out.binds << std::pair{QStringLiteral("YZZT00"), QVariant(state)};
        }
    }
    AddOrderBabyFilter(out, f.babyFilter, f.baby);
    // Rows with a higher CLBZ00 come first, then by LRRQ00 and PXSJ00, with ties broken by YZID00
    // and YZMXID.
    sql += QStringLiteral(" ORDER BY CLBZ00 DESC, LRRQ00, PXSJ00, YZID00, YZMXID");
    return out;
}

} // namespace ward
