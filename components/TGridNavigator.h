#pragma once
// The record navigator of the screens' tool bars: first, prior, next and
// last row of a grid, with the hints "首记录", "上一记录", "下一记录" and
// "末记录". A screen with several lists says before each move which grid it
// works on (by the widget that has the focus, for one), and hears which
// grid was moved, so that a new current patient is loaded as if chosen in
// the grid. Its buttons never take the focus, so that the focus still
// tells the list.
#include <QWidget>
#include <functional>

class QToolButton;

namespace ward {

class TWardGrid;

class TGridNavigator : public QWidget {
    Q_OBJECT
public:
    enum class Move { First, Prior, Next, Last };

    explicit TGridNavigator(QWidget *parent = nullptr);

    // Asked before each move; null: nothing moves.
    void setTarget(std::function<TWardGrid *()> target) { m_target = std::move(target); }
    // Moves the target grid's current row; false when there was nothing to do.
    bool moveBy(Move move);

    QToolButton *button(Move move) const;

signals:
    void moved(TWardGrid *grid, int sourceRow);

private:
    std::function<TWardGrid *()> m_target;
    QToolButton *m_buttons[4] = {};
};

} // namespace ward
