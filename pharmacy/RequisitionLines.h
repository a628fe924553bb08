#pragma once
// The line grid of the ward's drug-document screens (borrowing, drug-store
// requisition, department requisition to a pharmacy): the document's lines
// held as ReqLines and shown in an editing grid, the drug look-up laid over
// the name cell, the unit drop-down laid over the unit cell, and Enter
// moving along a line. A screen says which columns it shows, how a line
// reads in them and what its keys do; the handling of the lines is here
// once.
#include "app/BaseForms.h"
#include "components/TOrderGridModel.h"
#include "pharmacy/RequisitionDocument.h"

#include <QList>
#include <QPoint>

#include <functional>
#include <initializer_list>
#include <tuple>
#include <utility>
#include <vector>

class QKeyEvent;
class QLabel;
class QLayout;
class QVBoxLayout;

namespace ward {

class TExpandComboBox;
class TInputEditBDE;
class TWardGrid;

// A text column of a line grid.
TOrderGridModel::Column LineColumn(const QString &title, int width, bool hidden, bool readOnly);

class TfrmRequisitionLines : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmRequisitionLines(QWidget *parent = nullptr);
    ~TfrmRequisitionLines() override;

    TWardGrid *DBGridEh1 = nullptr;
    TExpandComboBox *ECMBDW = nullptr;

    TOrderGridModel *Grid() const { return m_grid; }
    const QList<ReqLine> &LinesHeld() const { return m_lines; }

protected:
    // The grid over `columns` (column 0 is the drug name), its keys coming
    // to gridKey and its typed cells to cellChanged.
    void buildLineGrid(const std::vector<TOrderGridModel::Column> &columns);
    // The document's title over the form, centred and larger.
    QLabel *buildHeading(const QString &text);
    // The form from the top: tool bar, heading, header fields, the grid.
    QVBoxLayout *layOutForm(QLayout *tools, QWidget *heading, QLayout *header);
    // A hidden drug look-up in the grid's cells over `table`: name, spec,
    // code and pinyin shown first, then `more`; the typed text matches the
    // name, pinyin, wubi and code.
    TInputEditBDE *buildDrugPick(const char *name, const QString &table,
                                 const QList<std::tuple<QString, QString, int, bool>> &more);
    // The unit drop-down in the grid's cells; made after the look-ups, as
    // the screens' focus order has it.
    void buildUnitCombo();

    // The row's cells from m_lines.
    virtual void showLine(int row) = 0;
    virtual void cellChanged(int row, int column) = 0;
    // Enter in the unit drop-down, or the drop-down losing the focus.
    virtual void unitChosen() = 0;
    virtual bool gridKey(QKeyEvent *key) = 0;
    // The drop-down, then the grid's keys; the rest goes to the form.
    bool eventFilter(QObject *watched, QEvent *event) override;

    int currentColumn() const;
    void focusCell(int row, int column);
    // All lines dropped, the stored ones no longer counted as removed.
    void clearLines();
    // `lines` shown in place of what the grid held.
    void showLines(const QList<ReqLine> &lines);
    void appendBlankLine();
    // The line goes; a stored one is remembered for the save to delete.
    void removeLine(int row);

    // The drug look-up over the current cell, starting from `typed`; its
    // width is the cell's plus `widthPad`, at least 160.
    void openPick(TInputEditBDE *edit, const QString &typed, int widthPad);
    // The look-up closed and its choice read: the drug (value 7), its name
    // (value `nameIndex`) and its spec (value 1) made a line of `kind`
    // that keeps the row's key, quantity and remark. The row, or -1 where
    // nothing usable was chosen (fewer than `minValues` values, or a drug
    // whose units cannot be read).
    int takePick(TInputEditBDE *edit, int minValues, const DocKind &kind, int nameIndex, ReqLine *picked);

    // The current line's drug's three units offered over the unit cell,
    // moved by `offset`; nothing for a line without a drug.
    void showUnitChoices(QPoint offset);
    // The drop-down hidden and its item read: the item, or -1 where it
    // was not open over a line; `row` the line it was opened on.
    int takeUnitChoice(int *row);
    // The drop-down's choice taken where it is still open (before a save).
    void takeOpenUnitChoice();

    // Enter on `column` of `row`: to the column `next` pairs it with; from
    // any other column to the next row's name, past the last row `grow`
    // where given.
    void enterMove(int row, int column, std::initializer_list<std::pair<int, int>> next,
                   const std::function<void()> &grow);

    TOrderGridModel *m_grid = nullptr;
    QList<ReqLine> m_lines;
    QList<qint64> m_removed;
    bool m_filling = false;

private:
    int m_pickRow = -1;
    int m_unitRow = -1;
};

} // namespace ward
