/*
 * Builds the browse-grid text and cells for the unsaved drug groups and non-drug orders, puts each
 * one as a row into the grid, and saves both pending lists through the order procedures. The text
 * helpers feed rowCells, whose cell list PutPendingRow either writes over the grid's last row or
 * appends as a new row. SaveNewOrders reads the shared PendingDrugOrders and PendingNonDrugOrders
 * lists with their counts. For each drug group it runs the header, line and fee calls, then the
 * item and fee calls for each non-drug order, and commits once at the end. Any failure rolls back,
 * shows the error and returns false, leaving the lists as they were.
 */
#include "orders/OrderPendingOrders.h"

#include "app/ErrorReporting.h"
#include "app/MessageBoxes.h"
#include "components/OrderGrids.h"
#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/StoredProc.h"
#include "orders/OrderSaveCalls.h"
#include "platform/Utf8.h"

#include <QItemSelectionModel>

namespace ward {

namespace {

using platform::u;

// Drug category "2" marks a herbal group, which gets its own line layout and usage text and shows
// nothing in the quantity column.
bool isHerbal(const t_GroupYPXXRecord &g) { return g.YPLBBH == QLatin1String("2"); }

// One line of a drug group is the name, spec and dose with its unit, then the handling-kind mark
// (asked for with kind "0", the drug side) and the line's remark.
QString drugLineText(const t_GroupYPXXRecord &g, const t_YPYZRecord &l)
{
    const QString mark = GetHandlingKindMark(QStringLiteral("0"), l.YZCLLB);
    const QString dose = ShortNumberText(l.MCSL00);
    if (isHerbal(g)) {
        // A herbal line brackets the spec only when it has text, the dose follows it directly, and
        // the line's own usage name comes before the mark.
        const QString spec = l.YPGG00.trimmed().isEmpty() ? QString() : QLatin1Char('[') + l.YPGG00 + QLatin1Char(']');
        return l.YPMC00 + spec + dose + l.JLDW00 + QLatin1Char(' ') + l.XMYFMC + mark + l.BZ0000;
    }
    // A short-term line without a dose writes none; a long-term one always does.
    const QString shownDose = g.CLBZ00 == QLatin1String("1") && l.MCSL00 == 0 ? QString() : dose + l.JLDW00;
    // A non-herbal line always brackets its spec, even an empty one, and puts PSMC00 between the
    // spec and the dose.
    return l.YPMC00 + QLatin1Char('[') + l.YPGG00 + QLatin1Char(']') + l.PSMC00 + shownDose + mark + l.BZ0000;
}

// A non-herbal group shows its frequency, then its usage. A herbal group shows counts of doses and
// decoctions, each only when it is above 1. For example, ZQCYTS 3 with JYCS00 1 gives "3贴" and
// then the usage name.
QString drugUsageText(const t_GroupYPXXRecord &g)
{
    if (!isHerbal(g))
        return g.PCMC00 + QLatin1Char(' ') + g.YPYFMC;
    QString text;
    if (g.ZQCYTS > 1)
        text += QString::number(g.ZQCYTS) + u("贴");
    if (g.JYCS00 > 1)
        text += u("煎") + QString::number(g.JYCS00) + u("贴");
    return text + g.YPYFMC;
}

// The list is sized to OrderBrowseCol::Count up front, so every column this function does not name
// stays an empty string.
QStringList rowCells(const QString &term, const QString &startDate, const QString &startTime, const QString &staff,
                     const QString &content, const QString &quantity, const QString &advice,
                     const t_BRXXRecord &patient, bool drug, int number)
{
    QStringList cells(OrderBrowseCol::Count);
    // Term "0" shows as long-term; any other value shows as short-term.
    cells[OrderBrowseCol::Term] = term == QLatin1String("0") ? u("长") : u("短");
    // The narrow column drops the first two characters of the date, so a YYYYMMDD value keeps
    // YYMMDD, and the time keeps only its first five characters.
    cells[OrderBrowseCol::StartTime] = startDate.mid(2, 6) + QLatin1Char(' ') + startTime.left(5);
    cells[OrderBrowseCol::Staff] = staff;
    cells[OrderBrowseCol::Content] = content;
    cells[OrderBrowseCol::Quantity] = quantity;
    // The extract-date column carries the unsaved marker instead of a date.
    cells[OrderBrowseCol::ExtractDate] = u("未保存");
    cells[OrderBrowseCol::Advice] = advice;
    // The entry-time column holds the trimmed bed number and patient name.
    cells[OrderBrowseCol::EntryTime] = patient.RYCWH0.trimmed() + u("床") + patient.XM0000.trimmed();
    cells[OrderBrowseCol::IsNew] = QStringLiteral("1");
    // The sense is inverted here: a drug row gets "0" and a non-drug row gets "1".
    cells[OrderBrowseCol::IsDrug] = drug ? QStringLiteral("0") : QStringLiteral("1");
    cells[OrderBrowseCol::ListIndex] = QString::number(number);
    return cells;
}

} // namespace

// Uses 'g' with 15 significant digits, so whole numbers lose their decimals and 0.5 stays "0.5".
// Very large or very small values can come out in exponent form.
QString ShortNumberText(double value) { return QString::number(value, 'g', 15); }

QString PendingDrugOrderText(const t_GroupYPXXRecord &group)
{
    QStringList lines;
    for (const t_YPYZRecord &l : group.Lines)
        lines << drugLineText(group, l);
    const QString usage = drugUsageText(group);
    // A group of one line uses the single-order layout, and so does a group of none, where
    // value(0) yields an empty string. Two or more lines use the group layout.
    if (lines.size() <= 1)
        return FormatOrderText(lines.value(0), usage);
    return FormatGroupOrderText(lines, usage);
}

QString PendingDrugQuantityText(const t_GroupYPXXRecord &group)
{
    // Only short-term, non-herbal groups show quantities; every other group leaves the column
    // empty.
    if (group.CLBZ00 != QLatin1String("1") || isHerbal(group))
        return {};
    QStringList quantities;
    for (const t_YPYZRecord &l : group.Lines) {
        const QString kind = l.YZCLLB.trimmed();
        // A line of one of these handling kinds shows a no-quantity mark. Any other line shows
        // LYL000 with its unit, giving one entry per line.
        const bool none = kind == u("嘱托") || kind == u("门诊带药") || kind == u("自备药");
        quantities << (none ? u("[无]") : ShortNumberText(l.LYL000) + l.ZYFYDW);
    }
    return JoinQuantityTexts(quantities);
}

QString PendingNonDrugOrderText(const t_FYPXXRecord &order)
{
    // A quantity or day count of exactly 0 or 1 is left out. For example, MCSL00 2 gives "2" plus
    // the unit, while TS0000 1 gives nothing.
    const QString quantity = order.MCSL00 == 0 || order.MCSL00 == 1 ? QString() : ShortNumberText(order.MCSL00) + order.DW0000;
    const QString days = order.TS0000 == 0 || order.TS0000 == 1 ? QString() : QString::number(order.TS0000) + order.TSDW00;
    // The handling-kind mark is asked for with kind "1", the non-drug side, and the executing
    // department goes in brackets at the end.
    return FormatOrderText(order.ItemName + GetHandlingKindMark(QStringLiteral("1"), order.YZCLLB),
                           order.PCMC00 + QLatin1Char(' ') + quantity + days + QLatin1Char('[') + order.DeptName
                               + QLatin1Char(']'));
}

QStringList PendingDrugRowCells(const t_GroupYPXXRecord &group, int number, const QString &doctorText,
                                const QString &userName, const t_BRXXRecord &patient)
{
    // The staff cell joins the doctor field and the entering user with a slash, and the advice
    // cell takes the group's instruction.
    return rowCells(group.CLBZ00, group.QYRQ00, group.QYSJ00, doctorText + QLatin1Char('/') + userName,
                    PendingDrugOrderText(group), PendingDrugQuantityText(group), group.YYZF00, patient, true, number);
}

QStringList PendingNonDrugRowCells(const t_FYPXXRecord &order, int number, const QString &doctorText,
                                   const QString &userName, const t_BRXXRecord &patient)
{
    // A non-drug row has no quantity text and uses the order's remark as its advice.
    return rowCells(order.CLBZ00, order.QYRQ00, order.QYSJ00, doctorText + QLatin1Char('/') + userName,
                    PendingNonDrugOrderText(order), QString(), order.BZ0000, patient, false, number);
}

void PutPendingRow(TWardGrid &grid, const QStringList &cells, bool rewriteLast)
{
    TOrderGridModel *m = orderGridModel(grid);
    // When no order model is behind the grid, nothing is written.
    if (!m)
        return;
    // Lines as high as the grid draws them in its font, so that no line of
    // a group is cut.
    const int height = OrderRowHeight(cells.at(OrderBrowseCol::Content), m->lineHeight());
    const QColor navy = ColorFromBgr(0x800000);
    // Row starts as the last source row. On an empty grid it is -1, so even with rewriteLast set
    // the code appends instead.
    int row = m->rowCount() - 1;
    if (rewriteLast && row >= 0) {
        for (int c = 0; c < cells.size(); ++c)
            m->setText(row, c, cells.at(c));
        m->setRowColor(row, navy);
        m->setRowHeight(row, height);
    } else {
        row = m->appendRow(cells, navy, height);
    }
    // The source row is mapped to its view row before selecting, and a negative view row skips the
    // selection.
    const int viewRow = grid.viewRowOfSource(row);
    if (viewRow >= 0 && grid.selectionModel())
        grid.selectionModel()->setCurrentIndex(grid.model()->index(viewRow, OrderBrowseCol::Content),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool SaveNewOrders(db::Connection &c, const QString &userName, const std::function<void(db::StoredProc &)> &beforeCall)
{
    // With both counts at zero, the function warns and stops before any procedure is called.
    if (PendingDrugOrderCount + PendingNonDrugOrderCount == 0) {
        ShowWarning(u("医嘱录入窗口没有要保存的数据，不能保存！"));
        return false;
    }
    // Every call goes through run, so beforeCall sees each procedure with all its parameters set,
    // just before it executes.
    auto run = [&](db::StoredProc &sp) {
        if (beforeCall)
            beforeCall(sp);
        sp.execProc();
    };
    try {
        // The loop is bounded by both the count and the list size, so it never indexes past the
        // list's end.
        for (int g = 0; g < PendingDrugOrderCount && g < PendingDrugOrders.size(); ++g) {
            const t_GroupYPXXRecord &group = PendingDrugOrders.at(g);
            const DrugOrderValues values = DrugOrderValuesOf(group);
            db::StoredProc header(c, QStringLiteral("SP_BQ_YPYZ00"));
            // Mode 0, stay, baby and narcotic marker are set here; SetDrugOrderParams adds the
            // rest of the header's values.
            header.setParam(QStringLiteral("P_MODE00"), 0)
                .setParam(QStringLiteral("P_ZYID00"), qint64(group.ZYID00))
                .setParam(QStringLiteral("P_YEXM00"), group.YEXM00)
                .setParam(QStringLiteral("P_DMBZ00"), group.DMBZ00);
            SetDrugOrderParams(header, values, userName);
            try {
                run(header);
            } catch (const db::DbError &e) {
                // The rollback runs before the error file is written, and its own failure text is
                // kept for the dialog.
                const QString rollbackError = RollBackAfterFailure();
                try {
                    // The failed group's parameters are written to Error.INI. If that write fails,
                    // the file's message is shown in place of the rollback's.
                    WriteErrorIni(DrugOrderErrorText(group, userName));
                } catch (const OrderFileError &f) {
                    // The save's own error matters more; the file's joins it.
                    ShowErrorDetail(QString(), e.text(), f.message());
                    return false;
                }
                ShowErrorDetail(QString(), e.text(), rollbackError);
                return false;
            }
            // The new group's id comes back in the output parameter P_YZID00 and ties each line
            // call and the fee call to this group.
            const qint64 groupId = qint64(header.paramNumber(QStringLiteral("P_YZID00")));
            for (const t_YPYZRecord &line : group.Lines) {
                db::StoredProc detail(c, QStringLiteral("SP_BQ_YPYZMX"));
                detail.setParam(QStringLiteral("P_MODE00"), 0).setParam(QStringLiteral("P_YZID00"), groupId);
                SetDrugLineParams(detail, line, values);
                try {
                    run(detail);
                } catch (const db::DbError &e) {
                    // A failing line rolls back everything since the last commit, including this
                    // group's header and any earlier groups.
                    return RollBackAndShowError(u("调用药品医嘱明细存储过程出错"), e);
                }
            }
            db::StoredProc fees(c, QStringLiteral("SP_BQ_YPFJFY"));
            fees.setParam(QStringLiteral("P_YZID00"), groupId).setParam(QStringLiteral("P_CZY000"), 0);
            try {
                run(fees);
            } catch (const db::DbError &e) {
                return RollBackAndShowError(QString(), e);
            }
        }
        // Non-drug orders are written only after every drug group has gone through without an
        // error.
        for (int i = 0; i < PendingNonDrugOrderCount && i < PendingNonDrugOrders.size(); ++i) {
            const t_FYPXXRecord &order = PendingNonDrugOrders.at(i);
            db::StoredProc item(c, QStringLiteral("SP_BQ_YJYZ00"));
            item.setParam(QStringLiteral("P_MODE00"), 0).setParam(QStringLiteral("P_YEXM00"), order.YEXM00);
            SetNonDrugOrderParams(item, NonDrugOrderValuesOf(order), userName);
            try {
                run(item);
            } catch (const db::DbError &e) {
                return RollBackAndShowError(u("调用非药品医嘱存储过程出错"), e);
            }
            // The new item line's id comes back in P_YZMXID and drives its fee call.
            const qint64 id = qint64(item.paramNumber(QStringLiteral("P_YZMXID")));
            db::StoredProc fees(c, QStringLiteral("SP_BQ_YJFJFY"));
            fees.setParam(QStringLiteral("P_YZMXID"), id).setParam(QStringLiteral("P_CZY000"), 0);
            try {
                run(fees);
            } catch (const db::DbError &e) {
                return RollBackAndShowError(QString(), e);
            }
        }
        // There is one commit for all the calls, so either every pending order is saved or none
        // is. The pending lists are not cleared here.
        ExecSQLText(QStringLiteral("Commit"));
        return true;
    } catch (const db::DbError &e) {
        // The commit itself, or the connection: nothing stays half-saved,
        // and the failure is said (never a silent loss of the orders).
        return RollBackAndShowError(QString(), e);
    } catch (const std::exception &e) {
        // Not a database error, yet the calls made so far are undone just
        // the same and the pending orders stay for another save.
        const QString rollbackError = RollBackAfterFailure();
        // The exception text is decoded from the local 8-bit encoding.
        ShowErrorDetail(QString(), QString::fromLocal8Bit(e.what()), rollbackError);
        return false;
    }
}

} // namespace ward
