#include "components/TWardGrid.h"

#include "app/ErrorReporting.h"
#include "components/GridSort.h"
#include "components/TQueryTableModel.h"
#include "components/WidgetHelpers.h"

#include <QApplication>
#include <QAbstractItemDelegate>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QSet>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ward {

namespace {
TWardGrid::PrintHandler &defaultPrintHandler()
{
    static TWardGrid::PrintHandler h;
    return h;
}

// The grids' scroll bars drawn flat: the application style's own are
// filled with gradients on every repaint of a grid, which costs a grid of
// rows about half again its rows' own painting. The parts keep the
// application style's sizes and places.
class FlatScrollBarStyle : public QProxyStyle {
public:
    FlatScrollBarStyle() { setParent(qApp); }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QPalette &pal = bar->palette;
        const bool enabled = bar->state & State_Enabled;
        painter->fillRect(bar->rect, pal.color(QPalette::Window).darker(104));
        const QRect slider = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
        if (enabled && slider.isValid() && bar->maximum > bar->minimum) {
            const bool pressed = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_Sunken);
            const QRect face = slider.adjusted(1, 1, -1, -1);
            painter->fillRect(face, pal.color(QPalette::Button).darker(pressed ? 115 : 100));
            painter->save();
            painter->setPen(pal.color(QPalette::Mid));
            painter->drawRect(face.adjusted(0, 0, -1, -1));
            painter->restore();
        }
        const bool horizontal = bar->orientation == Qt::Horizontal;
        const std::pair<SubControl, PrimitiveElement> buttons[] = {
            {SC_ScrollBarSubLine, horizontal ? PE_IndicatorArrowLeft : PE_IndicatorArrowUp},
            {SC_ScrollBarAddLine, horizontal ? PE_IndicatorArrowRight : PE_IndicatorArrowDown}};
        for (const auto &[part, arrow] : buttons) {
            const QRect r = subControlRect(CC_ScrollBar, bar, part, widget);
            if (!r.isValid())
                continue;
            painter->fillRect(r, pal.color(QPalette::Button));
            QStyleOption o(*bar);
            o.rect = r.adjusted(2, 2, -2, -2);
            o.state = bar->state & State_Enabled;
            proxy()->drawPrimitive(arrow, &o, painter, widget);
        }
    }
};

QStyle *flatScrollBarStyle()
{
    static QPointer<FlatScrollBarStyle> style;
    if (!style)
        style = new FlatScrollBarStyle;
    return style;
}

// Free space beside a grid's columns goes to the columns whose texts (of
// the rows in view) or titles are cut, so that nothing is cut while room
// stands empty; the columns go back to their widths when the room goes, a
// width the user drags stays his, and a column keeps its design width for
// listings. Runs once after each change of rows, texts, widths or size.
class FreeSpaceSpreader : public QObject {
public:
    explicit FreeSpaceSpreader(TWardGrid *grid) : QObject(grid), m_grid(grid)
    {
        setObjectName(QStringLiteral("FreeSpaceSpreader"));
        grid->installEventFilter(this);
        QAbstractItemModel *m = grid->proxy();
        connect(m, &QAbstractItemModel::modelReset, this, [this] { schedule(); });
        connect(m, &QAbstractItemModel::layoutChanged, this, [this] { schedule(); });
        connect(m, &QAbstractItemModel::rowsInserted, this, [this] { schedule(); });
        connect(m, &QAbstractItemModel::dataChanged, this, [this] { schedule(); });
        connect(m, &QAbstractItemModel::headerDataChanged, this, [this] { schedule(); });
        connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
            if (m_own)
                return;
            m_spread.remove(column);
            m_userSized.insert(column);
        });
    }
    // The program sets a column's width (its design width): the column is
    // the program's again.
    void programWidth(int column, int width)
    {
        m_spread.remove(column);
        m_userSized.remove(column);
        m_own = true;
        m_grid->setColumnWidth(column, width);
        m_own = false;
        schedule();
    }
    // The width a column had before it was widened into free space.
    int unspreadWidth(int column) const
    {
        const auto it = m_spread.constFind(column);
        const int now = m_grid->columnWidth(column);
        return it != m_spread.constEnd() && it->after == now ? it->before : now;
    }
    void schedule()
    {
        if (m_pending)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_pending = false;
                spread();
            },
            Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_grid && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            schedule();
        return QObject::eventFilter(watched, event);
    }

private:
    struct Spread {
        int before;
        int after;
    };

    int neededWidth(int column, int firstRow, int lastRow)
    {
        QHeaderView *h = m_grid->horizontalHeader();
        int need = std::max(0, h->sectionSizeHint(column));
        QStyleOptionViewItem option;
        option.initFrom(m_grid);
        option.font = m_grid->font();
        option.fontMetrics = QFontMetrics(option.font);
        option.features = QStyleOptionViewItem::HasDisplay;
        const int grid = m_grid->showGrid() ? 1 : 0;
        for (int r = firstRow; r <= lastRow; ++r) {
            const QModelIndex i = m_grid->proxy()->index(r, column);
            if (QAbstractItemDelegate *d = m_grid->itemDelegateForIndex(i))
                need = std::max(need, cellWidth(d, option, i) + grid);
        }
        return need;
    }

    // A plain text cell's width depends on its column and text alone, and
    // measuring it lays the text out: rows seen before, and texts that
    // repeat down a column, are measured once.
    int cellWidth(QAbstractItemDelegate *d, const QStyleOptionViewItem &option, const QModelIndex &i)
    {
        const QVariant text = i.data(Qt::DisplayRole);
        const bool plain = (!text.isValid() || text.canConvert<QString>())
                           && !i.data(Qt::DecorationRole).isValid() && !i.data(Qt::CheckStateRole).isValid()
                           && !i.data(Qt::FontRole).isValid() && !i.data(Qt::SizeHintRole).isValid();
        if (!plain)
            return d->sizeHint(option, i).width();
        if (option.font != m_widthsFont || m_widths.size() > 20000) {
            m_widths.clear();
            m_widthsFont = option.font;
        }
        const WidthKey key{d, i.column(), text.typeId(), text.toString()};
        auto it = m_widths.constFind(key);
        if (it == m_widths.constEnd())
            it = m_widths.insert(key, d->sizeHint(option, i).width());
        return it.value();
    }

    void spread()
    {
        QHeaderView *h = m_grid->horizontalHeader();
        if (!m_grid->isVisible() || m_grid->proxy()->columnCount() == 0)
            return;
        m_own = true;
        // Back to the widths before the last spread, then hand the room out anew.
        for (auto it = m_spread.cbegin(); it != m_spread.cend(); ++it)
            if (m_grid->columnWidth(it.key()) == it->after)
                m_grid->setColumnWidth(it.key(), it->before);
        m_spread.clear();
        // Only the rows in view are measured: a long list costs no more than a short one.
        const int rows = m_grid->proxy()->rowCount();
        const int first = std::max(0, m_grid->rowAt(0));
        int last = m_grid->rowAt(m_grid->viewport()->height() - 1);
        if (last < 0)
            last = rows - 1;
        last = std::min(last, first + 80);
        int lastShown = -1;
        for (int v = h->count() - 1; v >= 0 && lastShown < 0; --v)
            if (!h->isSectionHidden(h->logicalIndex(v)))
                lastShown = h->logicalIndex(v);
        QList<std::pair<int, int>> cut; // column, pixels missing
        int missing = 0;
        int free = m_grid->viewport()->width() - h->length();
        for (int v = 0; v < h->count(); ++v) {
            const int c = h->logicalIndex(v);
            if (h->isSectionHidden(c) || m_userSized.contains(c))
                continue;
            const int need = neededWidth(c, first, last);
            const int width = m_grid->columnWidth(c);
            // A stretched last column gives up what it does not need.
            if (c == lastShown && h->stretchLastSection()) {
                free += std::max(0, width - need);
                continue;
            }
            if (need > width) {
                cut.append({c, need - width});
                missing += need - width;
            }
        }
        if (free > 0 && missing > 0) {
            for (const auto &[c, gap] : cut) {
                const int add = missing <= free ? gap : int(qint64(gap) * free / missing);
                if (add <= 0)
                    continue;
                const int before = m_grid->columnWidth(c);
                m_grid->setColumnWidth(c, before + add);
                m_spread.insert(c, {before, before + add});
            }
        }
        m_own = false;
    }

    struct WidthKey {
        const QAbstractItemDelegate *delegate;
        int column;
        int type; // a number is shown in the locale's form, a text as it stands
        QString text;
        bool operator==(const WidthKey &o) const
        {
            return delegate == o.delegate && column == o.column && type == o.type && text == o.text;
        }
        friend size_t qHash(const WidthKey &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.delegate, k.column, k.type, k.text);
        }
    };

    TWardGrid *m_grid;
    QHash<WidthKey, int> m_widths;
    QFont m_widthsFont;
    QHash<int, Spread> m_spread;
    QSet<int> m_userSized;
    bool m_pending = false;
    bool m_own = false;
};

FreeSpaceSpreader *spreaderOf(const TWardGrid &grid)
{
    // Named, and made only by the grid itself.
    return static_cast<FreeSpaceSpreader *>(
        grid.findChild<QObject *>(QStringLiteral("FreeSpaceSpreader"), Qt::FindDirectChildrenOnly));
}

// The column titles' header keeps its size hint while nothing it is made
// of changes. Qt drops its own on every hide and show of the grid (each
// change of a screen's mode) and works it out again from every title's
// text, shaped in the font, on the grid's next layout.
class TitleHeader : public QHeaderView {
public:
    explicit TitleHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

    QSize sizeHint() const override
    {
        QString key = hintKey();
        if (key.isNull()) // a title with an icon: worked out every time, as Qt does
            return QHeaderView::sizeHint();
        if (!m_hint.isValid() || key != m_key) {
            m_hint = QHeaderView::sizeHint();
            m_key = std::move(key);
        }
        return m_hint;
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::StyleChange || e->type() == QEvent::FontChange || e->type() == QEvent::Polish)
            m_hint = QSize();
        return QHeaderView::event(e);
    }

private:
    // What the titles' sizes are made of: the font and style, the sort
    // marker, and each section's shown state and header data; null when a
    // title has an icon, which no text can stand for.
    QString hintKey() const
    {
        QString key = font().key();
        key += QStringLiteral("|%1|%2|%3|%4|%5|%6|%7")
                   .arg(quintptr(style()))
                   .arg(int(defaultAlignment()))
                   .arg(int(textElideMode()))
                   .arg(isSortIndicatorShown() ? sortIndicatorSection() : -2)
                   .arg(int(sortIndicatorOrder()))
                   .arg(iconSize().width())
                   .arg(count());
        const QAbstractItemModel *m = model();
        if (!m)
            return key;
        for (int i = 0; i < count(); ++i) {
            key += isSectionHidden(i) ? QLatin1Char('\x1e') : QLatin1Char('\x1f');
            if (isSectionHidden(i))
                continue;
            for (int role : {int(Qt::DisplayRole), int(Qt::DecorationRole), int(Qt::FontRole),
                             int(Qt::SizeHintRole), int(Qt::TextAlignmentRole)}) {
                const QVariant v = m->headerData(i, Qt::Horizontal, role);
                key += QLatin1Char('\x1d');
                if (!v.isValid())
                    continue;
                if (role == Qt::DisplayRole)
                    key += v.toString();
                else if (role == Qt::FontRole)
                    key += v.value<QFont>().key();
                else if (role == Qt::SizeHintRole) {
                    const QSize size = v.toSize();
                    key += QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
                } else if (role == Qt::TextAlignmentRole)
                    key += QString::number(v.toInt());
                else
                    return QString();
            }
        }
        return key;
    }

    mutable QSize m_hint;
    mutable QString m_key;
};
} // namespace

TWardGrid::TWardGrid(QWidget *parent) : QTableView(parent), m_proxy(new TWardSortProxy(this))
{
    setHorizontalHeader(new TitleHeader(this));
    QTableView::setModel(m_proxy);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid; arrows, Page Up/Down, Home/End move in it.
    setTabKeyNavigation(false);
    setAlternatingRowColors(false);
    setWordWrap(false);
    verticalScrollBar()->setStyle(flatScrollBarStyle());
    horizontalScrollBar()->setStyle(flatScrollBarStyle());
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView *h = horizontalHeader();
    h->setSectionsClickable(true);
    h->setSortIndicatorShown(false);
    h->setHighlightSections(false);
    // The widths the screens give are honoured as scaled, never widened to
    // the style's minimum section.
    h->setMinimumSectionSize(1);
    connect(h, &QHeaderView::sectionClicked, this, &TWardGrid::titleClicked);
    // A new set of columns starts from the header's defaults: the given
    // widths are put back.
    const auto reapply = [this] {
        for (auto it = m_givenWidths.cbegin(); it != m_givenWidths.cend(); ++it)
            applyWidth(it.key());
    };
    connect(m_proxy, &QAbstractItemModel::modelReset, this, reapply);
    connect(m_proxy, &QAbstractItemModel::columnsInserted, this, reapply);
    new FreeSpaceSpreader(this);
}

void TWardGrid::setSourceModel(QAbstractItemModel *model)
{
    m_proxy->setSourceModel(model);
    clearSort();
}

void TWardGrid::setModel(QAbstractItemModel *model)
{
    if (model == m_proxy)
        QTableView::setModel(m_proxy);
    else
        setSourceModel(model);
}

QAbstractItemModel *TWardGrid::sourceModel() const
{
    return m_proxy->sourceModel();
}

int TWardGrid::sourceRow(int viewRow) const
{
    if (viewRow < 0 || viewRow >= m_proxy->rowCount())
        return -1;
    return m_proxy->mapToSource(m_proxy->index(viewRow, 0)).row();
}

int TWardGrid::currentSourceRow() const
{
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? m_proxy->mapToSource(cur).row() : -1;
}

int TWardGrid::viewRowOfSource(int sourceRow) const
{
    if (!sourceModel() || sourceRow < 0 || sourceRow >= sourceModel()->rowCount())
        return -1;
    return m_proxy->mapFromSource(sourceModel()->index(sourceRow, 0)).row();
}

void TWardGrid::setCurrentSourceRow(int sourceRow)
{
    const int row = viewRowOfSource(sourceRow);
    if (row < 0)
        return;
    const int col = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(m_proxy->index(row, col));
}

int TWardGrid::visibleRowCount() const
{
    return m_proxy->rowCount();
}

int TWardGrid::columnByField(const QString &field) const
{
    return sourceModel() ? modelColumnOfField(*sourceModel(), field) : -1;
}

QString TWardGrid::fieldName(int column) const
{
    if (!sourceModel())
        return QString();
    const QVariant name = sourceModel()->headerData(column, Qt::Horizontal, FieldNameRole);
    return name.isValid() ? name.toString() : sourceModel()->headerData(column, Qt::Horizontal).toString();
}

QString TWardGrid::columnTitle(int column) const
{
    return m_proxy->headerData(column, Qt::Horizontal).toString();
}

void TWardGrid::setColumnTitle(int column, const QString &title)
{
    m_proxy->setHeaderData(column, Qt::Horizontal, title);
}

void TWardGrid::setColumnTitles(const QStringList &titles)
{
    for (int i = 0; i < titles.size(); ++i)
        setColumnTitle(i, titles.at(i));
}

void TWardGrid::setDesignColumnWidth(int column, int pixels)
{
    m_givenWidths.insert(column, std::max(pixels, 0));
    applyWidth(column);
}

void TWardGrid::setColumnWidths(const QList<int> &widths)
{
    for (int i = 0; i < widths.size(); ++i)
        setDesignColumnWidth(i, widths.at(i));
}

void TWardGrid::setPrintColumnsWidth(int column, int printColumns)
{
    m_givenWidths.insert(column, -std::max(printColumns, 1));
    applyWidth(column);
}

int TWardGrid::designWidth(int column) const
{
    const auto it = m_givenWidths.constFind(column);
    const bool given = it != m_givenWidths.constEnd();
    // A column widened into free space keeps its design width.
    const FreeSpaceSpreader *spreader = spreaderOf(*this);
    const int width = spreader ? spreader->unspreadWidth(column) : columnWidth(column);
    if (given && *it >= 0 && (isColumnHidden(column) || width == DesignColumnWidth(*this, *it)))
        return *it;
    int shown = width;
    if (isColumnHidden(column))
        shown = given ? (*it < 0 ? PrintColumnsWidth(*this, -*it) : DesignColumnWidth(*this, *it))
                      : horizontalHeader()->defaultSectionSize();
    return int(std::lround(shown / DesignScale(font())));
}

void TWardGrid::applyWidth(int column)
{
    const int given = m_givenWidths.value(column);
    const int width = given < 0 ? PrintColumnsWidth(*this, -given) : DesignColumnWidth(*this, given);
    if (FreeSpaceSpreader *spreader = spreaderOf(*this))
        spreader->programWidth(column, width);
    else
        setColumnWidth(column, width);
}

void TWardGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    // A new font or style arrives while Qt walks the widget tree (a change of
    // parent passes the font down): the widths follow once that is done.
    if ((event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) && !m_givenWidths.isEmpty()
        && !m_widthsPending) {
        m_widthsPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_widthsPending = false;
                for (auto it = m_givenWidths.cbegin(); it != m_givenWidths.cend(); ++it)
                    applyWidth(it.key());
            },
            Qt::QueuedConnection);
    }
}

void TWardGrid::titleClicked(int column)
{
    if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)
        addSortColumn(column);
    else
        sortByColumnTitle(column);
}

void TWardGrid::sortByColumnTitle(int column)
{
    if (!sourceModel() || column < 0 || column >= m_proxy->columnCount())
        return;
    const bool alone = m_sortKeys.size() == 1 && m_sortKeys.first().column == column;
    const Qt::SortOrder order =
        alone && m_sortKeys.first().order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortBy({{column, order}}, column);
}

void TWardGrid::addSortColumn(int column)
{
    if (!sourceModel() || column < 0 || column >= m_proxy->columnCount())
        return;
    QList<TWardSortProxy::SortKey> keys = m_sortKeys;
    auto it = std::find_if(keys.begin(), keys.end(), [column](const auto &k) { return k.column == column; });
    if (it != keys.end())
        it->order = it->order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else
        keys.append({column, Qt::AscendingOrder});
    sortBy(keys, column);
}

void TWardGrid::sortBy(QList<TWardSortProxy::SortKey> keys, int clicked)
{
    const int keep = currentSourceRow();
    m_sortKeys = std::move(keys);
    Qt::SortOrder clickedOrder = Qt::AscendingOrder;
    for (const auto &k : m_sortKeys)
        if (k.column == clicked)
            clickedOrder = k.order;
    bool sortedByServer = false;
    if (m_sortCallback)
        sortedByServer = m_sortCallback(clicked, fieldName(clicked), clickedOrder);
    m_proxy->setSortKeys(m_sortKeys, !sortedByServer);
    QHeaderView *h = horizontalHeader();
    h->setSortIndicatorShown(true);
    h->setSortIndicator(m_sortKeys.first().column, m_sortKeys.first().order);
    if (!sortedByServer && keep >= 0)
        setCurrentSourceRow(keep);
}

void TWardGrid::sortOnServer(GridQuery *query)
{
    if (!query) {
        m_sortCallback = nullptr;
        return;
    }
    // Every marked column goes to the query, each with its own marker.
    m_sortCallback = [this, query](int, const QString &, Qt::SortOrder) {
        if (!query->isOpen() || query->recordCount() == 0)
            return false;
        QList<GridSortColumn> columns;
        const int n = sourceModel() ? sourceModel()->columnCount() : 0;
        for (int i = 0; i < n; ++i) {
            SortMarker marker = SortMarker::None;
            for (const auto &k : m_sortKeys)
                if (k.column == i)
                    marker = markerForOrder(k.order);
            columns.append({fieldName(i), marker});
        }
        try {
            SortQueryByGrid(columns, *query);
        } catch (const db::DbError &e) {
            HandleDBError(QString(), e.text());
        }
        return true;
    };
}

void TWardGrid::clearSort()
{
    m_sortKeys.clear();
    m_proxy->setSortKeys({}, false);
    horizontalHeader()->setSortIndicatorShown(false);
}

void TWardGrid::setDefaultPrintHandler(PrintHandler handler)
{
    defaultPrintHandler() = std::move(handler);
}

bool TWardGrid::printListing(const QString &title)
{
    const PrintHandler &h = defaultPrintHandler();
    if (!h)
        return false;
    h(*this, title);
    return true;
}

void TWardGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    emit currentSourceRowChanged(current.isValid() ? m_proxy->mapToSource(current).row() : -1);
}

} // namespace ward
