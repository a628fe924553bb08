#pragma once
// A grid whose rows a bound select reads (re-sorted on the server by a click
// on a column title) and whose columns are titled by their place: the
// query's first columns get the titles given, any further column (a code a
// screen needs) stays hidden. The screens with several such grids over one
// kind of rows keep one pane a grid.
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace db {
class Connection;
} // namespace db

namespace ward {

class BoundSelect;
class TQueryTableModel;
class TWardGrid;

class TitledGridPane {
public:
    TitledGridPane(db::Connection &connection, TWardGrid *grid);
    virtual ~TitledGridPane();

    TWardGrid *grid() const { return m_grid; }
    TQueryTableModel &model() const { return *m_model; }
    BoundSelect &select() const { return *m_select; }

    // The titles of the first columns, in their order.
    QStringList titles;

    // Reads the rows of `sql` with its values bound and titles the columns.
    // A failure empties the grid, is shown under `caption`, and gives false.
    bool open(const QString &sql, const QVariantMap &binds, const QString &caption);
    // Empties the grid (a closed query).
    void close();

private:
    TWardGrid *m_grid;
    std::unique_ptr<TQueryTableModel> m_model;
    std::unique_ptr<BoundSelect> m_select;
};

} // namespace ward
