#include "components/TWardGrid.h"

#include "app/ErrorReporting.h"
#include "components/GridSort.h"
#include "components/TQueryTableModel.h"

#include <QHeaderView>

namespace ward {

namespace {
TWardGrid::PrintHandler &defaultPrintHandler()
{
    static TWardGrid::PrintHandler h;
    return h;
}
} // namespace

TWardGrid::TWardGrid(QWidget *parent) : QTableView(parent), m_proxy(new TWardSortProxy(this))
{
    QTableView::setModel(m_proxy);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid; arrows, Page Up/Down, Home/End move in it.
    setTabKeyNavigation(false);
    setAlternatingRowColors(false);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView *h = horizontalHeader();
    h->setSectionsClickable(true);
    h->setSortIndicatorShown(false);
    h->setHighlightSections(false);
    connect(h, &QHeaderView::sectionClicked, this, &TWardGrid::sortByColumnTitle);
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

void TWardGrid::setColumnWidths(const QList<int> &widths)
{
    for (int i = 0; i < widths.size(); ++i)
        setColumnWidth(i, widths.at(i));
}

void TWardGrid::sortByColumnTitle(int column)
{
    if (!sourceModel() || column < 0 || column >= m_proxy->columnCount())
        return;
    const Qt::SortOrder order =
        column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    const int keep = currentSourceRow();
    bool sortedByServer = false;
    if (m_sortCallback)
        sortedByServer = m_sortCallback(column, fieldName(column), order);
    if (sortedByServer)
        m_proxy->sort(-1);
    else
        m_proxy->sort(column, order);
    m_sortColumn = column;
    m_sortOrder = order;
    QHeaderView *h = horizontalHeader();
    h->setSortIndicatorShown(true);
    h->setSortIndicator(column, order);
    if (!sortedByServer && keep >= 0)
        setCurrentSourceRow(keep);
}

void TWardGrid::sortOnServer(GridQuery *query)
{
    if (!query) {
        m_sortCallback = nullptr;
        return;
    }
    m_sortCallback = [this, query](int column, const QString &, Qt::SortOrder order) {
        if (!query->isOpen() || query->recordCount() == 0)
            return false;
        QList<GridSortColumn> columns;
        const int n = sourceModel() ? sourceModel()->columnCount() : 0;
        for (int i = 0; i < n; ++i)
            columns.append({fieldName(i), i == column ? markerForOrder(order) : SortMarker::None});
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
    m_proxy->sort(-1);
    m_sortColumn = -1;
    m_sortOrder = Qt::AscendingOrder;
    horizontalHeader()->setSortIndicatorShown(false);
}

void TWardGrid::setDefaultPrintHandler(PrintHandler handler)
{
    defaultPrintHandler() = std::move(handler);
}

bool TWardGrid::printListing(const QString &title)
{
    emit printRequested(title);
    PrintHandler h = m_printHandler ? m_printHandler : defaultPrintHandler();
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
