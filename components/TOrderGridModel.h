#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

namespace ward {

class TWardGrid;

// The cell store of an order grid: the grid keeps its own texts (the order
// screens write and read cells by column number), one colour and one height
// per row. Shown in a TWardGrid; it answers the grid tools' header roles
// (field name and kind) so that find/filter, the column chooser and grid
// listings work on it as on a query's grid.
//
// Check columns hold "Y" or "N" and show a check box; pick-list columns are
// edited with a drop-down list that only accepts its items; a wrapped column
// shows its text in lines of a fixed number of print columns.
class TOrderGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class ColumnKind { Text, Check, PickList };
    struct Column {
        QString title;
        int width = 60;
        ColumnKind kind = ColumnKind::Text;
        bool hidden = false;
        bool readOnly = false;
        QStringList pickList;  // items of a pick-list column
        int visibleItems = 8;  // rows the drop-down shows
    };

    explicit TOrderGridModel(QObject *parent = nullptr);

    // Replaces the columns; the grid is emptied.
    void setColumns(const std::vector<Column> &columns);
    const Column &column(int column) const { return m_columns.at(size_t(column)); }
    int columnCountTotal() const { return int(m_columns.size()); }
    // An edit grid lets the user change cells of columns that are not read-only.
    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }
    // A column shown in lines of `lineWidth` print columns (-1 for none):
    // the order content. Further such columns (the quantities, one per drug
    // line) are added with addLineColumn.
    void setWrapColumn(int column, int lineWidth);
    int wrapColumn() const { return m_lineColumns.empty() ? -1 : m_lineColumns.front().column; }
    void addLineColumn(int column, int lineWidth);
    bool isLineColumn(int column) const { return lineSlot(column) >= 0; }

    // Items of a pick-list column, for all rows or computed per row.
    void setPickList(int column, const QStringList &items);
    using PickListProvider = std::function<QStringList(int row)>;
    void setPickListProvider(int column, PickListProvider provider);
    QStringList pickList(int row, int column) const;

    // Row store. Rows count from 0; cells are texts.
    struct Row {
        QStringList cells;
        QColor color;   // font colour of the row; invalid = the grid's
        int height = 0; // pixels; 0 = the grid's default
    };
    void clearRows();
    // Replaces every row at once (one removal and one insertion for the view).
    void setRows(std::vector<Row> rows);
    int appendRow(const QStringList &cells, const QColor &color = QColor(), int height = 0);
    void insertRowAt(int row, const QStringList &cells, const QColor &color = QColor(), int height = 0);
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    QString text(int row, int column) const;
    void setText(int row, int column, const QString &text);
    bool isChecked(int row, int column) const { return text(row, column) == QLatin1String("Y"); }
    void setChecked(int row, int column, bool checked);
    QColor rowColor(int row) const;
    void setRowColor(int row, const QColor &color);
    int rowHeight(int row) const;
    void setRowHeight(int row, int height);
    // Background of a row; invalid (the grid's own) for every new row.
    QColor rowBackground(int row) const;
    void setRowBackground(int row, const QColor &color);

    // Cells that a screen locks row by row in an edit grid (a saved line
    // beside new ones): true keeps the cell from being edited or ticked.
    using CellLock = std::function<bool(int row, int column)>;
    void setCellLock(CellLock lock) { m_cellLock = std::move(lock); }
    // The background of single cells (a grouped line's inherited cells, a
    // cell that takes no input), asked whenever a cell is drawn; an invalid
    // colour leaves the row's background.
    using CellBackground = std::function<QColor(int row, int column)>;
    void setCellBackground(CellBackground background) { m_cellBackground = std::move(background); }

    // The grid's default row height and the height of one wrapped line.
    void setDefaultRowHeight(int height) { m_defaultRowHeight = height; }
    int defaultRowHeight() const { return m_defaultRowHeight; }
    void setLineHeight(int height) { m_lineHeight = height; }
    int lineHeight() const { return m_lineHeight; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A row's height changed (the grid applies it).
    void rowHeightChanged(int row);

private:
    struct LineColumn {
        int column;
        int lineWidth;
    };
    int lineSlot(int column) const;
    QStringList wrappedCells(const Row &row) const;
    const QString &wrappedText(size_t row, int slot) const;
    void rewrap();
    void normalise(Row &row) const;

    std::vector<Column> m_columns;
    QStringList m_fieldNames;
    std::vector<Row> m_rows;
    // Per row: the shown text of each line column, made the first time the
    // row's text is asked for (a fill of hundreds of rows shows a few dozen);
    // empty until then.
    mutable std::vector<QStringList> m_wrapped;
    std::vector<QColor> m_backgrounds; // background per row
    std::vector<PickListProvider> m_pickProviders;
    CellLock m_cellLock;
    CellBackground m_cellBackground;
    bool m_editable = false;
    std::vector<LineColumn> m_lineColumns;
    int m_defaultRowHeight = 20;
    int m_lineHeight = 14;
};

// Draws an order grid's cells: a selected row keeps its text colour, the
// current cell gets the focus colour and always its focus frame; edits
// pick-list columns with a drop-down list of their items.
class TOrderGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TOrderGridDelegate(TWardGrid *grid);
    void setFocusColor(const QColor &color) { m_focusColor = color; }
    QColor focusColor() const { return m_focusColor; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    void paintContent(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                      int lineHeight) const;

    TWardGrid *m_grid;
    QColor m_focusColor;
};

// The order grid model of a grid set up by one of the order grid set-ups;
// null for any other grid.
TOrderGridModel *orderGridModel(const TWardGrid &grid);
TOrderGridDelegate *orderGridDelegate(const TWardGrid &grid);
// Puts the rows' own heights on the grid's rows as shown (after a fill, a
// filter or an added row); the set-ups keep it applied.
void applyOrderRowHeights(TWardGrid &grid);

} // namespace ward
