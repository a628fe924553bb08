/*
 * Builds four tool buttons in a row, one per Move, and routes every click through moveBy. moveBy
 * asks the target callback for the grid at click time, works out the new row from the grid's
 * current index, keeps its column and emits moved. Nothing is stored about the grid between moves.
 */
#include "components/TGridNavigator.h"

#include "components/TWardGrid.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace ward {

TGridNavigator::TGridNavigator(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Each button is stored at m_buttons[int(move)], so the array order follows the enum values (0
    // to 3), not the order of this table.
    const struct {
        Move move;
        const char *name, *arrow, *hint;
    } parts[] = {
        {Move::First, "BtnFirst", "|◀", "首记录"},
        {Move::Prior, "BtnPrior", "◀", "上一记录"},
        {Move::Next, "BtnNext", "▶", "下一记录"},
        {Move::Last, "BtnLast", "▶|", "末记录"},
    };
    for (const auto &p : parts) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(p.name));
        b->setText(QString::fromUtf8(p.arrow));
        b->setToolTip(QString::fromUtf8(p.hint));
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
        m_buttons[int(p.move)] = b;
        // The Move is copied into the lambda because the parts table is a local array that is gone
        // once the constructor returns.
        const Move move = p.move;
        connect(b, &QToolButton::clicked, this, [this, move] { moveBy(move); });
    }
}

QToolButton *TGridNavigator::button(Move move) const { return m_buttons[int(move)]; }

bool TGridNavigator::moveBy(Move move)
{
    TWardGrid *grid = m_target ? m_target() : nullptr;
    if (!grid || !grid->model())
        return false;
    const int rows = grid->model()->rowCount();
    if (rows == 0)
        return false;
    // With no current row, current is -1, so Prior gives max(0, -2) = 0 and Next gives min(rows -
    // 1, 0) = 0: both select the first row.
    const int current = grid->currentIndex().isValid() ? grid->currentIndex().row() : -1;
    int row = current;
    switch (move) {
    case Move::First: row = 0; break;
    case Move::Prior: row = std::max(0, current - 1); break;
    case Move::Next: row = std::min(rows - 1, current + 1); break;
    case Move::Last: row = rows - 1; break;
    }
    // At an edge the row does not change (for example Prior on row 0, or Last on the last row), so
    // nothing is set and moved is not emitted.
    if (row == current)
        return false;
    const int column = grid->currentIndex().isValid() ? grid->currentIndex().column() : 0;
    grid->setCurrentIndex(grid->model()->index(row, column));
    // The signal carries the row as mapped by grid->sourceRow, not the view row.
    emit moved(grid, grid->sourceRow(row));
    return true;
}

} // namespace ward
