#pragma once
#include "components/TWardSortProxy.h"

#include <QHash>
#include <QTableView>
#include <functional>

namespace ward {

class GridQuery;

// The grid every screen of the program uses: a read-only QTableView on a
// model, with its own proxy for client-side sorting and the grid's filter
// conditions. A click on a column title sorts by that column (a second click
// reverses the order) and shows the sort marker on the header. Screens whose
// rows are sorted by the server plug in a sort callback that re-queries.
class TWardGrid : public QTableView {
    Q_OBJECT
public:
    // Called on a click on a column title with the column, its field name and
    // the order asked for; returns true when it re-sorted the rows itself
    // (the grid then only shows the marker), false to sort in the grid.
    using SortCallback = std::function<bool(int column, const QString &field, Qt::SortOrder order)>;
    // Prints the grid as a listing under a title.
    using PrintHandler = std::function<void(TWardGrid &grid, const QString &title)>;

    explicit TWardGrid(QWidget *parent = nullptr);

    // The model shown; the grid's proxy sits in between. Not owned.
    void setSourceModel(QAbstractItemModel *model);
    QAbstractItemModel *sourceModel() const;
    // Setting a model puts it behind the grid's proxy as well.
    void setModel(QAbstractItemModel *model) override;
    TWardSortProxy *proxy() const { return m_proxy; }

    // Rows of the model behind the rows shown.
    int sourceRow(int viewRow) const;
    int currentSourceRow() const;
    int viewRowOfSource(int sourceRow) const;
    void setCurrentSourceRow(int sourceRow);
    int visibleRowCount() const;

    // Columns
    int columnByField(const QString &field) const; // -1 when none
    QString fieldName(int column) const;
    QString columnTitle(int column) const;
    void setColumnTitle(int column, const QString &title);
    void setColumnTitles(const QStringList &titles);
    // Widths as the screens give them: pixels laid out for a 9-point 宋体,
    // scaled to the grid's font (DesignColumnWidth) so that the texts they
    // were meant to hold fit on any machine, whatever the header's minimum
    // section size. They follow later changes of the grid's font.
    void setDesignColumnWidth(int column, int pixels);
    void setColumnWidths(const QList<int> &widths);
    // A column showing a number of print columns (a Chinese character
    // taking two), in the grid's font; follows font changes as well.
    void setPrintColumnsWidth(int column, int printColumns);
    // A column's width in design pixels (as given, while the column keeps
    // it; else its screen width scaled back), also for a hidden column, so
    // that listings and report bands lay grids out alike on every machine.
    int designWidth(int column) const;

    // Sorting
    void setSortCallback(SortCallback callback) { m_sortCallback = std::move(callback); }
    // Sorts by re-running `query` with the clicked column's ORDER BY
    // (SortQueryByGrid); a failing query is shown as a database error.
    void sortOnServer(GridQuery *query);
    // As a click on the title: sorts by that column alone (again: reversed).
    void sortByColumnTitle(int column);
    // As a Shift+click on the title: adds the column as a further key after
    // the ones marked (again: reverses that key). Each key shows its marker.
    void addSortColumn(int column);
    const QList<TWardSortProxy::SortKey> &sortKeys() const { return m_sortKeys; }
    void clearSort();

    // Printing as a listing through the program-wide handler registered by
    // the listing printer. Returns false when there is none.
    static void setDefaultPrintHandler(PrintHandler handler);
    bool printListing(const QString &title = QString());

signals:
    // The current row changed (a source row, -1 when none).
    void currentSourceRowChanged(int sourceRow);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void changeEvent(QEvent *event) override;

private:
    TWardSortProxy *m_proxy;
    SortCallback m_sortCallback;
    void applyWidth(int column);
    void titleClicked(int column);
    void sortBy(QList<TWardSortProxy::SortKey> keys, int clicked);

    // Given widths per column: design pixels, or print columns (negative).
    QHash<int, int> m_givenWidths;
    bool m_widthsPending = false;
    QList<TWardSortProxy::SortKey> m_sortKeys;
};

} // namespace ward
