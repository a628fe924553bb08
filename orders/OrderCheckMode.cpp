
/*
 * Runs the check mode of the order screen, in which a second person checks the patient's new
 * orders in the tsGridYZHD grid. CheckOrderRows holds one entry per order, with its extra fees,
 * and is the shared state that the grid is filled from by refill and that the fee loaders and the
 * delete and refresh handlers change. AttachGrid wires the grid's ticks and double clicks to
 * tsGridYZHDCellEdit and tsGridYZHDDblClickCell, so an order's tick carries over to its fee rows.
 * Confirm runs the optional verification dialog, then the checker rule, then ExecuteOrderChecks,
 * which commits one stored-procedure call per row, and then the optional print.
 */
#include "components/OrderGrids.h"
#include "orders/UnitBQ_DyYzDyOption.h"

#include "orders/OrderCheckMode.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "app/WardParameters.h"
#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "orders/OrderPendingOrders.h"
#include "orders/OrderSaveCalls.h"
#include "orders/UnitBQ_DyYzDyOption.h"
#include "orders/UnitBQ_YZHDYZ.h"
#include "orders/UnitBQ_YZLL.h"
#include "platform/Utf8.h"

#include <QHash>
#include <QKeyEvent>

#include <algorithm>
#include <optional>

namespace ward {

namespace {

using platform::u;

const QString kCaptionCheck = QStringLiteral("医嘱核对");

// Kind "0" is a drug order row and "1" a non-drug order row; the code treats kinds "2" and "3" as
// fee rows.
bool isOrderRow(const QString &kind) { return kind == QLatin1String("0") || kind == QLatin1String("1"); }

} // namespace

// Parented to the screen, so it is destroyed with it; m_screen must outlive it.
TOrderCheckMode::TOrderCheckMode(TfrmBQ_YZLL &screen) : QObject(&screen), m_screen(screen)
{
    setObjectName(QStringLiteral("OrderCheckMode"));
}

TOrderGridModel *TOrderCheckMode::model() const
{
    // Null while the check grid does not exist; every caller returns early on null.
    return m_screen.tsGridYZHD ? orderGridModel(*m_screen.tsGridYZHD) : nullptr;
}

void TOrderCheckMode::AttachGrid()
{
    TOrderGridModel *m = model();
    // The property marks the model, so calling this after each set-up connects only once per
    // model; a new model has no mark and is connected again.
    if (!m || m->property("checkModeAttached").toBool())
        return;
    m->setProperty("checkModeAttached", true);
    connect(m, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        // m_ticking skips the changes that tsGridYZHDCellEdit makes itself, which would otherwise
        // recurse; only ranges that span the tick column are handled.
        if (m_ticking || from.column() > OrderCheckCol::Check || to.column() < OrderCheckCol::Check)
            return;
        for (int row = from.row(); row <= to.row(); ++row)
            tsGridYZHDCellEdit(row);
    });
    m_screen.tsGridYZHD->installEventFilter(this);
    connect(m_screen.tsGridYZHD, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // The view's row is mapped to the model row, which is the row the handlers index.
        tsGridYZHDDblClickCell(m_screen.tsGridYZHD->sourceRow(index.row()), index.column());
    });
}

bool TOrderCheckMode::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_screen.tsGridYZHD || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Returning false lets the grid move with the arrow keys.
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)
        return false;
    const int column = m_screen.tsGridYZHD->currentIndex().column();
    // True swallows the key; in the tick and quantity columns the key goes on to the grid.
    return column != OrderCheckCol::Check && column != OrderCheckCol::Quantity;
}

void TOrderCheckMode::LoadCheckRowFees(int index)
{
    if (index < 0 || index >= CheckOrderRows.size())
        return;
    t_GroupHDRecord &r = CheckOrderRows[index];
    // Any LB0000 other than "1" counts as a drug order, whose fee causes are "0" and "1"; a
    // non-drug order reads cause "2".
    const bool drug = r.LB0000 != QLatin1String("1");
    db::Query q(frmDB()->DBHis(),
                QStringLiteral("SELECT ID0000, SFXMMC, SFJE00, ZCS000, JE0000 FROM VW_BQ_FJZXXM WHERE YZID00 = :id "
                               "AND TZRQ00 IS NULL AND CSLY00 IN %1 ORDER BY ID0000")
                    .arg(drug ? QStringLiteral("('0','1')") : QStringLiteral("('2')")));
    q.bind(QStringLiteral("id"), qint64(r.YZID00)).exec();
    r.ExtraFeeTexts.clear();
    r.ExtraFeeIds.clear();
    // Formats with up to 15 significant digits, so 3.0 gives "3" and 12.5 gives "12.5".
    auto num = [&q](const char *col) { return QString::number(q.number(QLatin1String(col)), 'g', 15); };
    while (q.next()) {
        r.ExtraFeeTexts << FormatExtraFeeText(q.text(QStringLiteral("SFXMMC")).trimmed(), num("SFJE00"), num("ZCS000"),
                                              num("JE0000"));
        r.ExtraFeeIds << IdText(q.number(QStringLiteral("ID0000")));
    }
    // "Y" or "N", depending on whether at least one open fee was found.
    r.HasExtraFees = r.ExtraFeeIds.isEmpty() ? QStringLiteral("N") : QStringLiteral("Y");
}

void TOrderCheckMode::LoadAllFees()
{
    // Check mode begins with printing off; Ctrl+P turns it on again.
    PrintAfterCheck = false;
    // The fees of all the rows in one read (a check lists every new order
    // of the patient), kept by order and by kind: a drug order's usage and
    // skin-test fees, a non-drug order's item fees.
    QList<qint64> ids;
    for (t_GroupHDRecord &r : CheckOrderRows) {
        r.ExtraFeeTexts.clear();
        r.ExtraFeeIds.clear();
        r.HasExtraFees = QStringLiteral("N");
        // Each order id is read once, even when several entries share it.
        if (!ids.contains(qint64(r.YZID00)))
            ids << qint64(r.YZID00);
    }
    // The key pairs the order id with drug-or-not, so a cause "2" fee reaches only non-drug
    // entries and a cause "0" or "1" fee reaches only drug entries.
    QHash<std::pair<qint64, bool>, QList<int>> rowsOf;
    for (int i = 0; i < CheckOrderRows.size(); ++i)
        rowsOf[{qint64(CheckOrderRows.at(i).YZID00), CheckOrderRows.at(i).LB0000 != QLatin1String("1")}] << i;
    // The ids go out in reads of at most 200 bound placeholders; 450 ids give reads of 200, 200
    // and 50.
    constexpr int kPerRead = 200;
    for (qsizetype from = 0; from < ids.size(); from += kPerRead) {
        const QList<qint64> part = ids.mid(from, kPerRead);
        db::Query q(frmDB()->DBHis(),
                    QStringLiteral("SELECT YZID00, CSLY00, ID0000, SFXMMC, SFJE00, ZCS000, JE0000 FROM VW_BQ_FJZXXM "
                                   "WHERE YZID00 IN (%1) AND TZRQ00 IS NULL AND CSLY00 IN ('0','1','2') ORDER BY ID0000")
                        .arg(db::idListPlaceholders(QStringLiteral("P"), int(part.size()))));
        db::bindIdList(q, QStringLiteral("P"), part);
        q.exec();
        auto num = [&q](int col) { return QString::number(q.value(col).toDouble(), 'g', 15); };
        while (q.next()) {
            // Any cause other than "2" counts as a drug fee, as in LoadCheckRowFees.
            const bool drugFee = q.value(1).toString().trimmed() != QLatin1String("2");
            const QList<int> rows = rowsOf.value({q.value(0).toLongLong(), drugFee});
            // A fee whose order and kind match no entry is dropped.
            if (rows.isEmpty())
                continue;
            const QString text = FormatExtraFeeText(q.value(3).toString().trimmed(), num(4), num(5), num(6));
            const QString id = IdText(q.value(2).toDouble());
            // Every entry with the same key gets the same fee text and id.
            for (int i : rows) {
                CheckOrderRows[i].ExtraFeeTexts << text;
                CheckOrderRows[i].ExtraFeeIds << id;
                CheckOrderRows[i].HasExtraFees = QStringLiteral("Y");
            }
        }
    }
}

void TOrderCheckMode::tsGridYZHDCellEdit(int row)
{
    TOrderGridModel *m = model();
    if (!m || row < 0 || row >= m->rowCount())
        return;
    // Set while the ticks are changed here, so the dataChanged handler ignores these changes.
    m_ticking = true;
    const QString group = m->text(row, OrderCheckCol::GroupNo);
    const bool ticked = m->isChecked(row, OrderCheckCol::Check);
    // An order row passes its tick, on or off, to the rows below it with the same group number,
    // stopping at the first row of another group.
    if (isOrderRow(m->text(row, OrderCheckCol::RowKind))) {
        // The order's fee rows follow it.
        for (int r = row + 1; r < m->rowCount() && m->text(r, OrderCheckCol::GroupNo) == group; ++r)
            m->setChecked(r, OrderCheckCol::Check, ticked);
    } else if (ticked) {
        // No fee is kept for an order that is not checked.
        for (int r = row - 1; r >= 0 && m->text(r, OrderCheckCol::GroupNo) == group; --r) {
            if (isOrderRow(m->text(r, OrderCheckCol::RowKind))) {
                if (!m->isChecked(r, OrderCheckCol::Check))
                    m->setChecked(row, OrderCheckCol::Check, false);
                break;
            }
        }
    }
    m_ticking = false;
}

void TOrderCheckMode::tsGridYZHDDblClickCell(int row, int column)
{
    TOrderGridModel *m = model();
    // Only the content column reacts to a double click.
    if (!m || row < 0 || column != OrderCheckCol::Content)
        return;
    // On an order row the edit of the order, on a fee row its fee dialog
    // (the screen's edit command tells the two apart).
    m_screen.tsGridYZHD->setCurrentSourceRow(row);
    m_screen.TBtnEditClick();
}

bool TOrderCheckMode::Confirm()
{
    // With ParamBQ_YZHDQR "Y", the dialog runs while no verification has succeeded yet;
    // CheckVerifyOk afterwards decides.
    if (!CheckVerifyOk && ParamBQ_YZHDQR == QLatin1String("Y")) {
        TfrmBQ_YZHDYZ dialog(&m_screen);
        execDialog(dialog);
    }
    // Only "N" lets an unverified check go on; with "Y" and a failed dialog, or any other value,
    // nothing is checked.
    if (!CheckVerifyOk && ParamBQ_YZHDQR != QLatin1String("N")) {
        CheckVerifyOk = false;
        return false;
    }
    if (!CheckCheckerDiffers()) {
        CheckVerifyOk = false;
        return false;
    }
    ExecuteOrderChecks();
    // Left true after a successful check, so the next Confirm skips the dialog unless the flag is
    // reset.
    CheckVerifyOk = true;
    if (PrintAfterCheck)
        PrintJustCheckedOrders();
    return true;
}

void TOrderCheckMode::PrintJustCheckedOrders()
{
    // Both lists start with "0", so each id can be added after a comma and neither list is empty;
    // ticked drug ids 15 and 17 give "0,15,17".
    QString drugIds = QStringLiteral("0");
    QString itemIds = QStringLiteral("0");
    bool any = false;
    TOrderGridModel *m = model();
    for (int row = 0; m && row < m->rowCount(); ++row) {
        if (!m->isChecked(row, OrderCheckCol::Check))
            continue;
        const QString kind = m->text(row, OrderCheckCol::RowKind);
        if (kind == QLatin1String("0"))
            drugIds += QLatin1Char(',') + m->text(row, OrderCheckCol::Id);
        else if (kind == QLatin1String("1"))
            itemIds += QLatin1Char(',') + m->text(row, OrderCheckCol::Id);
        else
            continue;
        any = true;
    }
    // Nothing is printed when no order row is ticked; ticked fee rows do not count.
    if (!any)
        return;
    TfrmBQ_DyYzDyOption printer(&m_screen);
    printer.PrintNewOrderSheets(drugIds, itemIds);
}

bool TOrderCheckMode::CheckCheckerDiffers()
{
    db::Connection &c = frmDB()->DBHis();
    const QVariant rule = db::selectValue(c, QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = 'YZ_XZHDHS'"));
    // The rule applies only when the system parameter YZ_XZHDHS is "Y"; any other value, or no
    // row, lets every checker pass.
    if (rule.toString().trimmed() != QLatin1String("Y"))
        return true;
    TOrderGridModel *m = model();
    for (int row = 0; m && row < m->rowCount(); ++row) {
        const QString kind = m->text(row, OrderCheckCol::RowKind);
        if (!m->isChecked(row, OrderCheckCol::Check) || !isOrderRow(kind))
            continue;
        // Drug orders are looked up by YZID00, non-drug orders by YZMXID, each giving the name of
        // the person who entered the order.
        const QString sql = kind == QLatin1String("0")
                                ? QStringLiteral("SELECT LRRXM0 FROM BQ_YPYZ00 WHERE YZID00 = :id")
                                : QStringLiteral("SELECT LRRXM0 FROM BQ_YJYZ00 WHERE YZMXID = :id");
        const QVariant enteredBy =
            db::selectValue(c, sql, {{QStringLiteral("id"), m->text(row, OrderCheckCol::Id).toLongLong()}});
        // Names are compared after trimming; the first ticked order the checker entered stops the
        // whole check.
        if (enteredBy.toString().trimmed() == CheckerName.trimmed()) {
            ShowWarning(u("核对人不能与录入人相同"));
            m_screen.tsGridYZHD->setFocus();
            return false;
        }
    }
    return true;
}

void TOrderCheckMode::ExecuteOrderChecks()
{
    TOrderGridModel *m = model();
    if (!m)
        return;
    db::Connection &c = frmDB()->DBHis();
    for (int row = 0; row < m->rowCount(); ++row) {
        const bool ticked = m->isChecked(row, OrderCheckCol::Check);
        const QString kind = m->text(row, OrderCheckCol::RowKind);
        const qint64 id = m->text(row, OrderCheckCol::Id).toLongLong();
        // One branch builds the call, and a single try block runs it; rows that need no call leave
        // it empty.
        std::optional<db::StoredProc> call;
        // Ticked order rows are checked with mode 1; the drug procedure takes the checker's id,
        // the non-drug one the checker's name.
        if (ticked && kind == QLatin1String("0")) {
            call.emplace(c, QStringLiteral("SP_BQ_YPYZQT"));
            call->setParam(QStringLiteral("P_MODE00"), 1).setParam(QStringLiteral("P_YZID00"), id)
                .setParam(QStringLiteral("P_HDR000"), CheckerId);
        } else if (ticked && kind == QLatin1String("1")) {
            call.emplace(c, QStringLiteral("SP_BQ_YJYZQT"));
            call->setParam(QStringLiteral("P_MODE00"), 1).setParam(QStringLiteral("P_YZMXID"), id)
                .setParam(QStringLiteral("P_HDRXM0"), CheckerName);
        } else if (!ticked && (kind == QLatin1String("2") || kind == QLatin1String("3"))) {
            call.emplace(c, QStringLiteral("SP_BQ_FJZXXM"));
            call->setParam(QStringLiteral("P_MODE00"), kind == QLatin1String("2") ? 3 : 5)
                .setParam(QStringLiteral("P_ID0000"), id)
                .setParam(QStringLiteral("P_CZY000"), CurrentUserNumber());
        }
        if (!call)
            continue;
        try {
            call->execProc();
            ExecSQLText(QStringLiteral("Commit"));
        } catch (const db::DbError &e) {
            // That order stays unchecked; the others go on.
            RollBackAndShowError(QString(), e);
        }
    }
}

void TOrderCheckMode::refill(int row)
{
    // The whole grid is rebuilt from CheckOrderRows, so any change to the list must come before
    // this call.
    FillOrderCheckGrid(CheckOrderRows, int(CheckOrderRows.size()) - 1, *m_screen.tsGridYZHD);
    TOrderGridModel *m = model();
    // The cursor goes back to the old row, clamped: row 7 of a grid that now has 5 rows gives row
    // 4. An empty grid gets no current row.
    if (m && m->rowCount() > 0)
        m_screen.tsGridYZHD->setCurrentSourceRow(std::clamp(row, 0, m->rowCount() - 1));
}

void TOrderCheckMode::DeleteInCheckMode()
{
    TOrderGridModel *m = model();
    const int row = m_screen.tsGridYZHD ? m_screen.tsGridYZHD->currentSourceRow() : -1;
    if (!m || row < 0 || CheckOrderRows.isEmpty())
        return;
    if (!AskYesNo(u("是否删除该条医嘱"), kCaptionCheck))
        return;
    const QString kind = m->text(row, OrderCheckCol::RowKind);
    // The group number column holds the entry's index in CheckOrderRows.
    const int group = m->text(row, OrderCheckCol::GroupNo).toInt();
    const qint64 id = m->text(row, OrderCheckCol::Id).toLongLong();
    db::Connection &c = frmDB()->DBHis();
    try {
        if (isOrderRow(kind)) {
            const bool drug = kind == QLatin1String("0");
            db::StoredProc del(c, drug ? QStringLiteral("SP_BQ_YPYZQT") : QStringLiteral("SP_BQ_YJYZQT"));
            // Mode 0 of the order's check procedure deletes the order.
            del.setParam(QStringLiteral("P_MODE00"), 0).setParam(drug ? QStringLiteral("P_YZID00") : QStringLiteral("P_YZMXID"), id);
            del.execProc(); // its fees go with it
        } else {
            db::StoredProc fee(c, QStringLiteral("SP_BQ_FJZXXM"));
            // A fee row is removed with the same modes as an unticked fee in ExecuteOrderChecks.
            fee.setParam(QStringLiteral("P_MODE00"), kind == QLatin1String("2") ? 3 : 5)
                .setParam(QStringLiteral("P_ID0000"), id)
                .setParam(QStringLiteral("P_CZY000"), CurrentUserNumber());
            fee.execProc();
        }
        ExecSQLText(QStringLiteral("Commit"));
    } catch (const db::DbError &e) {
        RollBackAndShowError(QString(), e);
        // After a failed call, CheckOrderRows and the grid stay as they were.
        return;
    }
    if (isOrderRow(kind)) {
        if (group >= 0 && group < CheckOrderRows.size())
            CheckOrderRows.removeAt(group);
    } else {
        // After a fee is removed, only that entry's fees are read again.
        LoadCheckRowFees(group);
    }
    refill(row);
}

void TOrderCheckMode::RefreshCheckedRow()
{
    TOrderGridModel *m = model();
    const int row = m_screen.tsGridYZHD ? m_screen.tsGridYZHD->currentSourceRow() : -1;
    if (!m || row < 0)
        return;
    // The group number is the entry's index; an out-of-range index does nothing.
    const int index = m->text(row, OrderCheckCol::GroupNo).toInt();
    if (index < 0 || index >= CheckOrderRows.size())
        return;
    t_GroupHDRecord &entry = CheckOrderRows[index];
    const qint64 id = m->text(row, OrderCheckCol::Id).toLongLong();
    db::Connection &c = frmDB()->DBHis();
    db::Query q(c, QStringLiteral("SELECT * FROM VW_BQ_YZLL00 WHERE LB0000 = :lb AND YZID00 = :id ORDER BY YZMXID"));
    // The query uses the entry's kind from before the edit; with no result, content and quantities
    // become empty while the other fields stay.
    q.bind(QStringLiteral("lb"), entry.LB0000).bind(QStringLiteral("id"), id).exec();
    QStringList content, quantities;
    bool first = true;
    while (q.next()) {
        content << q.text(QStringLiteral("YZXX00"));
        quantities << q.text(QStringLiteral("LYLXX0"));
        // The first result row refreshes the entry's fields; every row adds one content line and
        // one quantity line.
        if (first) {
            first = false;
            entry.LB0000 = q.text(QStringLiteral("LB0000")).trimmed();
            entry.CLBZ00 = q.text(QStringLiteral("CLBZ00")).trimmed();
            entry.DMBZ00 = q.text(QStringLiteral("DMBZ00")).trimmed();
            // The record keeps the order id as a double.
            entry.YZID00 = double(q.integer(QStringLiteral("YZID00")));
            entry.QYSJ00 = q.text(QStringLiteral("QYSJ00"));
            entry.QYYSHS = q.text(QStringLiteral("QYYSHS"));
            entry.YFNR00 = q.text(QStringLiteral("YFNR00"));
            entry.Advice = q.text(QStringLiteral("BZ0000")) + q.text(QStringLiteral("YEXM00"));
        }
    }
    entry.YZXX00 = content;
    entry.LYLXX0 = quantities;
    try {
        const bool drug = entry.LB0000 != QLatin1String("1");
        db::StoredProc fees(c, drug ? QStringLiteral("SP_BQ_YPFJFY") : QStringLiteral("SP_BQ_YJFJFY"));
        // The server rebuilds the order's extra fees with operator 0; a failure is rolled back and
        // the grid is left unchanged.
        fees.setParam(drug ? QStringLiteral("P_YZID00") : QStringLiteral("P_YZMXID"), qint64(entry.YZID00))
            .setParam(QStringLiteral("P_CZY000"), 0);
        fees.execProc();
        ExecSQLText(QStringLiteral("Commit"));
    } catch (const db::DbError &e) {
        RollBackAndShowError(QString(), e);
        return;
    }
    LoadCheckRowFees(index);
    refill(row);
}

} // namespace ward
