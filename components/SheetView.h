#pragma once
#include "components/SheetDocument.h"

#include <QAbstractTableModel>
#include <QTableView>

namespace ward {

// The sheet model as a table model: one row and column per sheet row and
// column, cell texts, fonts, alignment and fills; the headers read "A", "B"…
// and "1", "2"…. Edits of the user reach the document (as a number when the
// text reads as one) unless the sheet forbids editing or protects the cell.
class SheetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SheetTableModel(SheetDocument *sheet, QObject *parent = nullptr);
    SheetDocument *sheet() const { return m_sheet; }
    // Re-reads the whole document after a change made to it directly.
    void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    SheetDocument *m_sheet;
};

// Shows a sheet document: merged cells as spans, row heights and column
// widths (twips at the sheet's zoom), hidden columns, borders, grid lines
// and the rows that stay in view. Call refresh() after changing the
// document; the view's selection is the range the formatting commands use.
class SheetView : public QTableView {
    Q_OBJECT
public:
    explicit SheetView(QWidget *parent = nullptr);
    ~SheetView() override;

    void setSheet(SheetDocument *sheet);
    SheetDocument *sheet() const { return m_model ? m_model->sheet() : nullptr; }
    void refresh();

    // The selected block (the current cell when nothing is selected); the
    // sheet's own selection when the view shows no cell.
    SheetRange selectedRange() const;
    void selectRange(const SheetRange &range);

private:
    SheetTableModel *m_model = nullptr;
};

} // namespace ward
