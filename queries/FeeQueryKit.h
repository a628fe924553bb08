#pragma once
// The pieces the fee and order queries put together: a read-only grid on
// the rows of one bound select (sorted on the server by its titles), its
// footer of sums, tool buttons, and the money and date texts they show.
#include "components/TQueryTableModel.h"
#include "queries/QueryScreenKit.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QLabel;
class QToolButton;
class QWidget;

namespace ward {

class BoundSelect;
class TWardGrid;

// A tool button of a query screen's tool bar.
QToolButton *QueryToolButton(QWidget *parent, const char *objectName, const QString &text);

// The query rows of a grid; a colour hook paints whole rows.
class QueryRowsModel : public TQueryTableModel {
    Q_OBJECT
public:
    using RowRole = std::function<QVariant(const QueryRowsModel &model, int row, int role)>;
    explicit QueryRowsModel(QObject *parent = nullptr) : TQueryTableModel(parent) {}
    void setRowRole(RowRole hook) { m_hook = std::move(hook); }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    RowRole m_hook;
};

// One grid column: the field the select gives and its title.
struct ShownColumn {
    const char *field;
    const char *title;
};

// A grid on the rows of one select. The select names its columns: those
// given here are shown with their titles in this order, any other field is
// kept hidden. Sums named for the footer are added exactly (to 0.0001).
class QueryGrid {
public:
    QueryGrid(QWidget *parent, const char *gridName, std::vector<ShownColumn> columns);
    ~QueryGrid();

    TWardGrid *grid() const { return m_grid; }
    QueryRowsModel *model() const { return m_model; }
    BoundSelect &select() { return *m_select; }

    // A footer line under the grid: `caption` and, for each field, its title
    // and the sum of its values.
    QLabel *addFooter(const char *labelName, const QString &caption, const QStringList &sumFields);
    QLabel *footer() const { return m_footer; }

    // Runs the select (throws db::DbError) and shows its rows.
    void open(const QString &sql, const QVariantMap &binds = {});
    void close();
    bool isOpen() const;
    int rowCount() const;
    QVariant value(int row, const QString &field) const;
    // The value of a field in the grid's current row (invalid when none).
    QVariant current(const QString &field) const;
    // The exact sum of a field over the rows, as scaled ten-thousandths.
    qint64 sumScaled(const QString &field) const;

private:
    void loaded();

    TWardGrid *m_grid = nullptr;
    QueryRowsModel *m_model = nullptr;
    std::unique_ptr<BoundSelect> m_select;
    std::vector<ShownColumn> m_columns;
    QLabel *m_footer = nullptr;
    QString m_footerCaption;
    QStringList m_sumFields;
};

} // namespace ward
