#pragma once
#include "components/TFieldList.h"

#include <QObject>
#include <QPointer>

namespace ward {

class TWardGrid;

// Asks a condition for the grid's focused column ("查询条件") and narrows the
// grid's rows by it. Conditions accumulate: each one added must hold. They
// belong to the grid alone, so clearing one grid never lets another show
// rows its own conditions exclude. Rows are filtered in the grid; the SQL of
// the screen is never touched.
bool ShowFilterDialog(TWardGrid *grid);
// Removes every condition of this grid; all its rows show again.
void ClearGridFilter(TWardGrid *grid);
// The conditions of a grid, in the order they were added.
QList<TFieldList> GridFilterConditions(const TWardGrid *grid);

// The component a screen places for one grid: `Filter` from its filter
// button, `ClearFilter` from its refresh button and when it closes.
class TDbGridEhFilter : public QObject {
    Q_OBJECT
public:
    explicit TDbGridEhFilter(QObject *parent = nullptr);

    TWardGrid *DbGridEh() const { return m_grid; }
    void setDbGridEh(TWardGrid *grid) { m_grid = grid; }

    // True when a condition was added.
    bool Filter();
    void ClearFilter();

private:
    QPointer<TWardGrid> m_grid;
};

} // namespace ward
