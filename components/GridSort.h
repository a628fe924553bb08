#pragma once
#include "database/Connection.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

namespace db {
class Query;
}

namespace ward {

// Sorting a grid on the server: a click on a column title lets the grid set
// its sort markers, then SortQueryByGrid rebuilds the ORDER BY of the grid's
// query from them and runs the query again with its parameter values.

enum class SortMarker { None, Up, Down };

// The marker a grid shows for a sort order: up for descending, down for
// ascending.
inline SortMarker markerForOrder(Qt::SortOrder order)
{
    return order == Qt::DescendingOrder ? SortMarker::Up : SortMarker::Down;
}

// One grid column as the sort sees it: the field it shows and its marker.
struct GridSortColumn {
    QString fieldName;
    SortMarker marker = SortMarker::None;
};

// The SQL text sorted by the marked columns, in column order: an up marker
// sorts descending, a down marker ascending. Only the statement's own
// trailing ORDER BY is replaced (dropped when nothing is marked); literals,
// comments, case and sub-queries stay as written; row-limit clauses after
// the ORDER BY are kept. A column's sort key is the select-list item whose
// alias, or column name, is the whole field name (a quoted alias keeps its
// quotes); the field name itself otherwise, as for "select *".
QString sortedSql(const QString &sql, const QList<GridSortColumn> &columns);

// The query behind a grid, as the sort needs it.
class GridQuery {
public:
    virtual ~GridQuery() = default;
    virtual bool isOpen() const = 0;
    virtual int recordCount() const = 0;
    virtual QString sqlText() const = 0;
    // Closes the query, sets its text and opens it again with the parameter
    // values it had. A failure throws db::DbError and leaves it closed.
    virtual void reopenWithSql(const QString &sql) = 0;
};

// Re-sorts an open query by the markers of the grid's columns (given in
// column order). Does nothing when the query is closed or has no records.
void SortQueryByGrid(const QList<GridSortColumn> &columns, GridQuery &query);

// The select behind a grid: its text and bound values, kept so that the
// select can run again with the same values. `load` reads the rows of the
// executed query into the grid's model (TQueryTableModel::load, for one)
// and returns how many it read.
class BoundSelect : public GridQuery {
public:
    using Loader = std::function<int(db::Query &)>;
    BoundSelect(db::Connection &connection, Loader load);

    // Sets the statement and its values; closed until open().
    void setQuery(const QString &sql, const QVariantMap &binds = {});
    void bind(const QString &name, const QVariant &value) { m_binds.insert(name, value); }
    const QVariantMap &binds() const { return m_binds; }
    // Runs the statement and loads its rows; a failure throws db::DbError
    // and leaves it closed.
    void open();
    void close();

    bool isOpen() const override { return m_open; }
    int recordCount() const override { return m_records; }
    QString sqlText() const override { return m_sql; }
    void reopenWithSql(const QString &sql) override;

private:
    db::Connection &m_conn;
    Loader m_load;
    QString m_sql;
    QVariantMap m_binds;
    bool m_open = false;
    int m_records = 0;
};

} // namespace ward
