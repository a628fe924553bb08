/*
 * Holds the parts the patient fee flow screens share. LoadFeeFlowOrderRows reads a stay's order
 * rows into the shared FeeFlowOrderRows list, and ShowFeeFlowOrderRows later draws the grid from
 * that list, so the load must come first for the grid to show the stay. The SQL and column helpers
 * supply the fee-line and charge-item selects and their grid columns. Two event filters are
 * installed by InstallFeeGridKeys and InstallSearchKeys and parented to the widget they watch. One
 * turns Enter and Tab in a grid into cell moves; the other turns Enter in a search edit into a
 * search.
 */
#include "queries/FeeFlowParts.h"

#include "app/Startup.h"
#include "components/OrderGrids.h"
#include "components/TWardGrid.h"
#include "database/Query.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace ward {

QList<t_GroupXXRecord> LoadFeeFlowOrderRows(db::Connection &c, qint64 stayId, bool hideDoctors)
{
    // Only the view name varies. The WHERE and ORDER BY are the same for both views, so hiding
    // doctors changes which view is read but not the order of the rows.
    db::Query q(c, QStringLiteral("SELECT * FROM ") + (hideDoctors ? QStringLiteral("VW_BQ_YZLL00_PBYSXM")
                                                                   : QStringLiteral("VW_BQ_YZLL00"))
                       + QStringLiteral(" WHERE ZYID00 = :zyid00 ORDER BY QYRQ00, PXSJ00, YZID00, YZMXID"));
    q.bind(QStringLiteral("zyid00"), stayId).exec();
    // The stored copy is what ShowFeeFlowOrderRows reads; the return value is the same list.
    FeeFlowOrderRows = ReadOrderGroups(q);
    return FeeFlowOrderRows;
}

void ShowFeeFlowOrderRows(TWardGrid &grid)
{
    // Taken before the refill so that the former row number can be restored afterwards.
    const int before = grid.currentSourceRow();
    if (FeeFlowOrderRows.isEmpty()) {
        FillOrderBrowseGrid({}, -1, grid);
        return;
    }
    FillOrderBrowseGrid(FeeFlowOrderRows, int(FeeFlowOrderRows.size()) - 1, grid);
    // Clamped into the new rows: with 5 rows, a former row 7 becomes 4, and -1 (no current row)
    // becomes 0.
    grid.setCurrentSourceRow(qBound(0, before, int(FeeFlowOrderRows.size()) - 1));
}

QString FeeLinesSql()
{
    // Also selects XMBH00, ZYID00 and MXID00, though FeeLineColumns gives them no column.
    return QStringLiteral("SELECT CZRQ00, CZSJ00, DJH000, XMMC00, XMDW00, XMDJ00, XMSL00, HJJE00, ZFJE00, GFJE00, "
                          "JZJE00, JMJE00, KDYSXM, XMBH00, ZYID00, MXID00 FROM VW_BQ_BRFY00 WHERE ZYID00 = :zyid00 "
                          "ORDER BY CZRQ00, CZSJ00");
}

QString ChargeItemsSql()
{
    return QStringLiteral("SELECT CLBZMC, QSRQ00, GZRQ00, GZSJ00, XMLBMC, XMMC00, CS0000, DW0000, SFJE00, ZFJE00, "
                          "JZJE00, GFJE00, LRRXM0, BZ0000, ID0000, ZYID00 FROM VW_BQ_JZXM00 WHERE ZYID00 = :zyid00 "
                          "ORDER BY GZRQ00, GZSJ00");
}

// Both layouts keep the nine amount columns in the same order and put the ordering doctor last.
// dateFirst only moves the booking date and time from after the amounts to before the bill number.
QList<WardQueryColumn> FeeLineColumns(bool dateFirst)
{
    const QList<WardQueryColumn> money{{"XMMC00", "项目名称"}, {"XMDW00", "单位"},     {"XMDJ00", "单价"},
                                       {"XMSL00", "数量"},     {"HJJE00", "合计金额"}, {"ZFJE00", "自费金额"},
                                       {"GFJE00", "公费金额"}, {"JZJE00", "记帐金额"}, {"JMJE00", "减免金额"}};
    QList<WardQueryColumn> cols;
    if (dateFirst) {
        cols = {{"CZRQ00", "记账日期"}, {"CZSJ00", "记账时间"}, {"DJH000", "单据号"}};
        cols += money;
    } else {
        cols = {{"DJH000", "单据号"}};
        cols += money;
        cols.push_back({"CZRQ00", "记账日期"});
        cols.push_back({"CZSJ00", "记账时间"});
    }
    cols.push_back({"KDYSXM", "开单医生"});
    return cols;
}

QList<WardQueryColumn> ChargeItemColumns()
{
    return {{"CLBZMC", "标志"},   {"QSRQ00", "起始日期"}, {"GZRQ00", "过账日期"}, {"GZSJ00", "过账时间"},
            {"XMLBMC", "类别"},   {"XMMC00", "项目名称"}, {"CS0000", "次数"},     {"DW0000", "单位"},
            {"SFJE00", "收费金额"}, {"ZFJE00", "自费金额"}, {"JZJE00", "记账金额"}, {"GFJE00", "公费金额"},
            {"LRRXM0", "录入人"}, {"BZ0000", "备注"}};
}

// All five sum fields are selected by FeeLinesSql, and each has a column in FeeLineColumns.
QStringList FeeLineSumFields()
{
    return {QStringLiteral("HJJE00"), QStringLiteral("ZFJE00"), QStringLiteral("GFJE00"), QStringLiteral("JZJE00"),
            QStringLiteral("JMJE00")};
}

namespace {

class GridKeys : public QObject {
public:
    // Parented to the grid, so the filter is destroyed together with the grid.
    explicit GridKeys(TWardGrid *grid) : QObject(grid), m_grid(grid) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto *k = static_cast<QKeyEvent *>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Shift+Tab can arrive either as Backtab or as Tab with Shift, so both count as back, and
        // a shifted Tab is kept out of `tab`.
        const bool back = k->key() == Qt::Key_Backtab || (k->key() == Qt::Key_Tab && (k->modifiers() & Qt::ShiftModifier));
        const bool tab = k->key() == Qt::Key_Tab && !back;
        if (!enter && !tab && !back)
            return QObject::eventFilter(watched, event);
        // The move kinds are 0 for Enter, 1 for Tab and 2 for Shift+Tab. Returning true consumes
        // the key, so the grid's own Enter and Tab handling never sees it.
        move(enter ? 0 : (tab ? 1 : 2));
        return true;
    }

private:
    // Visible columns in their shown order.
    QList<int> columns() const
    {
        QList<int> cols;
        const QHeaderView *h = m_grid->horizontalHeader();
        // Walks the visual positions and maps each one to its logical column, so moved columns are
        // followed in their shown order and hidden ones are skipped.
        for (int v = 0; v < h->count(); ++v) {
            const int logical = h->logicalIndex(v);
            if (!m_grid->isColumnHidden(logical))
                cols << logical;
        }
        return cols;
    }
    void move(int kind)
    {
        const QList<int> cols = columns();
        QAbstractItemModel *m = m_grid->model();
        if (cols.isEmpty() || !m || m->rowCount() == 0)
            return;
        QModelIndex cur = m_grid->currentIndex();
        // Without a current cell the move starts from the first visible column of row 0. A current
        // cell in a hidden column also counts as position 0.
        int row = cur.isValid() ? cur.row() : 0;
        int pos = cur.isValid() ? int(cols.indexOf(cur.column())) : -1;
        if (pos < 0)
            pos = 0;
        // At the very first cell of the grid, Shift+Tab leaves the position unchanged.
        if (kind == 2) {
            if (pos > 0)
                --pos;
            else if (row > 0) {
                --row;
                pos = int(cols.size()) - 1;
            }
        } else if (pos + 1 < cols.size()) {
            ++pos;
        } else if (row + 1 < m->rowCount()) {
            ++row;
            // When wrapping to the next row, Tab lands on the second visible column (the first,
            // when only one is visible) and Enter on the first. At the last cell of the last row,
            // neither key moves.
            pos = kind == 1 && cols.size() > 1 ? 1 : 0;
        }
        // cols.at(pos) maps the visible position back to the model's column.
        m_grid->setCurrentIndex(m->index(row, cols.at(pos)));
    }
    TWardGrid *m_grid;
};

class SearchKeys : public QObject {
public:
    SearchKeys(QLineEdit *edit, std::function<void()> search) : QObject(edit), m_search(std::move(search)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // The search runs before the focus moves, and the Enter key is consumed, so the
                // edit does not handle it itself.
                RunGuarded(m_search);
                if (auto *w = qobject_cast<QWidget *>(watched))
                    w->nextInFocusChain()->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_search;
};

} // namespace

void InstallSearchKeys(QLineEdit *edit, std::function<void()> search)
{
    // The filter is parented to the edit, so it is destroyed together with the edit.
    edit->installEventFilter(new SearchKeys(edit, std::move(search)));
}

void InstallFeeGridKeys(TWardGrid *grid) { grid->installEventFilter(new GridKeys(grid)); }

} // namespace ward
