#include "app/DialogSizing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTreeView>

#include <algorithm>

namespace ward {

namespace {

// A grid of the dialog's own (not of a pop-up or another window inside it)
// that is meant to be seen.
QList<QAbstractItemView *> shownGrids(QWidget *dialog)
{
    QList<QAbstractItemView *> out;
    for (QAbstractItemView *v : dialog->findChildren<QAbstractItemView *>()) {
        if (v->window() != dialog || v->isHidden() || (!qobject_cast<QTableView *>(v) && !qobject_cast<QTreeView *>(v)))
            continue;
        out << v;
    }
    return out;
}

// How much wider the grid must be to show all its columns.
int missingWidth(QAbstractItemView *v)
{
    int columns = 0;
    int rowHeader = 0;
    if (auto *t = qobject_cast<QTableView *>(v)) {
        columns = t->horizontalHeader()->length();
        if (!t->verticalHeader()->isHidden())
            rowHeader = t->verticalHeader()->sizeHint().width();
    } else if (auto *t = qobject_cast<QTreeView *>(v)) {
        columns = t->header()->length();
    }
    if (columns <= 0)
        return 0;
    int scrollBar = 0;
    if (v->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        scrollBar = v->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, v);
    const int needed = columns + rowHeader + scrollBar + 2 * v->frameWidth();
    return std::max(0, needed - v->width());
}

QRect freeArea(QWidget *dialog)
{
    QScreen *screen = nullptr;
    if (QWidget *p = dialog->parentWidget())
        screen = p->screen();
    if (!screen)
        screen = dialog->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

void FitDialogSize(QWidget *dialog)
{
    if (!dialog || !dialog->isWindow())
        return;
    QLayout *layout = dialog->layout();
    if (!layout)
        return; // placed by hand: its own code sizes it
    const QRect area = freeArea(dialog);
    // Room for the window frame the window system draws around it.
    const QSize room(std::max(200, area.width() - 16), std::max(150, area.height() - 40));
    const bool fixed = dialog->minimumSize() == dialog->maximumSize();
    layout->activate();
    // A window never resized has no size of its own yet: it would open at
    // its layout's wish.
    const QSize own = dialog->testAttribute(Qt::WA_Resized) ? dialog->size() : QSize();
    QSize target = own.expandedTo(layout->sizeHint()).expandedTo(dialog->minimumSizeHint());
    const QList<QAbstractItemView *> grids = shownGrids(dialog);
    // A dialog around a grid shows a good part of its rows.
    if (!grids.isEmpty() && !fixed)
        target.setHeight(std::max(target.height(), area.height() * 3 / 5));
    target = target.boundedTo(room);
    // Widen until every grid shows all its columns (each round lets the
    // layout hand the new width out), within the screen.
    for (int round = 0; round < 3 && !grids.isEmpty(); ++round) {
        if (fixed)
            dialog->setFixedSize(target);
        else
            dialog->resize(target);
        // A hidden window gets no resize event: the layout is redone here.
        layout->invalidate();
        layout->activate();
        int missing = 0;
        for (QAbstractItemView *v : grids)
            missing = std::max(missing, missingWidth(v));
        if (missing == 0 || target.width() >= room.width())
            break;
        target.setWidth(std::min(room.width(), target.width() + missing));
    }
    if (fixed)
        dialog->setFixedSize(target);
    else {
        dialog->resize(target);
        // Changing the flags of a shown window would hide it.
        if (!dialog->isVisible() && !dialog->windowFlags().testFlag(Qt::Popup))
            dialog->setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    }
}

} // namespace ward
