/*
 * Keeps the document's lines in m_lines, one ReqLine per grid row in the same order, and shows
 * them in a TWardGrid over a TOrderGridModel. Typed cell changes reach the screen's cellChanged,
 * and grid keys reach its gridKey. The drug look-up and the unit drop-down are children of the
 * grid's viewport placed over the current cell. Between opening and reading them, m_pickRow and
 * m_unitRow remember the row they were opened on. Stored lines that are removed collect their keys
 * in m_removed for the save to delete, and the screen subclass supplies showLine, cellChanged,
 * unitChosen and gridKey.
 */
#include "pharmacy/RequisitionLines.h"

#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "components/EditScreenParts.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "platform/Utf8.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace ward {

using platform::u;

TOrderGridModel::Column LineColumn(const QString &title, int width, bool hidden, bool readOnly)
{
    TOrderGridModel::Column c;
    c.title = title;
    c.width = width;
    c.hidden = hidden;
    c.readOnly = readOnly;
    return c;
}

TfrmRequisitionLines::TfrmRequisitionLines(QWidget *parent) : TfrmOperateModel(parent) {}

TfrmRequisitionLines::~TfrmRequisitionLines() = default;

void TfrmRequisitionLines::buildLineGrid(const std::vector<TOrderGridModel::Column> &columns)
{
    m_grid = new TOrderGridModel(this);
    m_grid->setColumns(columns);
    DBGridEh1 = new TWardGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setSourceModel(m_grid);
    // Each model column's design width and hidden flag are copied to the view, so the columns a
    // screen declares hidden never show.
    for (int c = 0; c < m_grid->columnCountTotal(); ++c) {
        DBGridEh1->setDesignColumnWidth(c, m_grid->column(c).width);
        DBGridEh1->setColumnHidden(c, m_grid->column(c).hidden);
    }
    DBGridEh1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);
    DBGridEh1->installEventFilter(this);
    // While m_filling is set, model changes are not passed on as typing. Otherwise each cell in
    // the changed range reaches cellChanged on its own, row by row and column by column.
    connect(m_grid, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        if (m_filling)
            return;
        for (int r = from.row(); r <= to.row(); ++r)
            for (int c = from.column(); c <= to.column(); ++c)
                RunGuarded([&] { cellChanged(r, c); });
    });
}

QLabel *TfrmRequisitionLines::buildHeading(const QString &text)
{
    auto *heading = new QLabel(text, this);
    heading->setAlignment(Qt::AlignCenter);
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 6);
    heading->setFont(f);
    return heading;
}

QVBoxLayout *TfrmRequisitionLines::layOutForm(QLayout *tools, QWidget *heading, QLayout *header)
{
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addWidget(heading);
    root->addLayout(header);
    root->addWidget(DBGridEh1, 1);
    return root;
}

TInputEditBDE *TfrmRequisitionLines::buildDrugPick(const char *name, const QString &table,
                                                   const QList<std::tuple<QString, QString, int, bool>> &more)
{
    // These four columns lead every screen's look-up, and `more` is appended after them.
    const QList<std::tuple<QString, QString, int, bool>> first{{QStringLiteral("YPMC00"), u("药品名称"), 150, true},
                                                               {QStringLiteral("YPGG00"), u("规格"), 90, true},
                                                               {QStringLiteral("YPBM00"), u("编码"), 70, true},
                                                               {QStringLiteral("PYSM00"), u("拼音"), 60, true}};
    // The look-up is a child of the grid's viewport, so openPick can place it directly with the
    // cell's visualRect, which is in viewport coordinates.
    TInputEditBDE *edit = CreateLookupEdit(DBGridEh1->viewport(), name, table, first + more, QStringLiteral("PYSM00"),
                                           QStringLiteral("WBSM00"), QStringLiteral("YPBM00"));
    edit->hide();
    return edit;
}

void TfrmRequisitionLines::buildUnitCombo()
{
    ECMBDW = new TExpandComboBox(DBGridEh1->viewport());
    ECMBDW->setObjectName(QStringLiteral("ECMBDW"));
    ECMBDW->hide();
    // The filter lets eventFilter see Enter and the loss of focus in the drop-down.
    ECMBDW->installEventFilter(this);
}

bool TfrmRequisitionLines::eventFilter(QObject *watched, QEvent *event)
{
    // Losing the focus takes the choice but returns false, so the focus still moves. Because
    // takeUnitChoice hides the drop-down, the isVisible check stops a later FocusOut from taking
    // the choice a second time.
    if (event->type() == QEvent::FocusOut && watched == ECMBDW && ECMBDW->isVisible()) {
        RunGuarded([&] { unitChosen(); });
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        if (watched == ECMBDW && IsEnterKey(event)) {
            RunGuarded([&] { unitChosen(); });
            return true;
        }
        // handled starts false, so the grid handles the key itself unless gridKey returns true.
        if (watched == DBGridEh1) {
            bool handled = false;
            RunGuarded([&] { handled = gridKey(static_cast<QKeyEvent *>(event)); });
            return handled;
        }
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

int TfrmRequisitionLines::currentColumn() const
{
    const QModelIndex current = DBGridEh1->currentIndex();
    // The view shows a proxy, so the current index is mapped back to the model's column; -1 when
    // there is no current cell.
    return current.isValid() ? DBGridEh1->proxy()->mapToSource(current).column() : -1;
}

void TfrmRequisitionLines::focusCell(int row, int column)
{
    DBGridEh1->setFocus();
    DBGridEh1->setCurrentIndex(DBGridEh1->proxy()->mapFromSource(m_grid->index(row, column)));
}

void TfrmRequisitionLines::clearLines()
{
    m_lines.clear();
    m_removed.clear();
    m_grid->clearRows();
}

void TfrmRequisitionLines::showLines(const QList<ReqLine> &lines)
{
    // Unlike clearLines, m_removed is kept. Each row is appended blank first so that showLine(i)
    // finds row i in the model.
    m_lines = lines;
    m_grid->clearRows();
    for (int i = 0; i < m_lines.size(); ++i) {
        m_grid->appendRow(QStringList(m_grid->columnCountTotal(), QString()));
        showLine(i);
    }
}

void TfrmRequisitionLines::appendBlankLine()
{
    // The new line's key is 0, so removing it adds nothing to m_removed and the save treats it as
    // new.
    m_lines.append(ReqLine());
    m_grid->appendRow(QStringList(m_grid->columnCountTotal(), QString()));
}

void TfrmRequisitionLines::removeLine(int row)
{
    // Only a stored line (key > 0) needs a delete at save; `row` must be a valid index into
    // m_lines.
    if (m_lines.at(row).key > 0)
        m_removed.append(m_lines.at(row).key);
    m_lines.removeAt(row);
    m_grid->removeRows(row, 1);
}

void TfrmRequisitionLines::openPick(TInputEditBDE *edit, const QString &typed, int widthPad)
{
    const int row = DBGridEh1->currentSourceRow();
    if (row < 0)
        return;
    // The row is remembered because the focus moves into the look-up and the grid's current row
    // may change before takePick runs.
    m_pickRow = row;
    const QRect cell = DBGridEh1->visualRect(DBGridEh1->currentIndex());
    // For example, a 100-pixel cell with widthPad 30 gives 130, which is raised to 160.
    edit->setGeometry(cell.left(), cell.top(), std::max(cell.width() + widthPad, 160), cell.height());
    // Clearing the old results means a look-up that closes without a choice yields too few values,
    // so takePick returns -1.
    edit->ResultValues.clear();
    edit->show();
    edit->setText(typed);
    edit->setFocus();
}

int TfrmRequisitionLines::takePick(TInputEditBDE *edit, int minValues, const DocKind &kind, int nameIndex,
                                   ReqLine *picked)
{
    const QStringList values = edit->ResultValues;
    const int row = m_pickRow;
    CloseCellLookup(edit);
    m_pickRow = -1;
    // The row is checked against m_lines again because lines can be removed while the look-up is
    // open.
    if (values.size() < minValues || row < 0 || row >= m_lines.size())
        return -1;
    // toLongLong gives 0 when value 7 is not a number, and the ReadDrugUnits check below decides
    // such a drug.
    const qint64 drug = values.value(7).toLongLong();
    DrugUnitData units;
    if (!ReadDrugUnits(frmDB()->DBHis(), drug, &units))
        return -1;
    *picked = LineFromPick(kind, drug, values.value(nameIndex), values.value(1), units);
    const ReqLine &line = m_lines.at(row);
    // Keeping the key makes a re-picked stored line an update rather than an insert. The quantity
    // and remark typed earlier survive the change of drug.
    picked->key = line.key;
    picked->quantity = line.quantity;
    picked->remark = line.remark;
    return row;
}

void TfrmRequisitionLines::showUnitChoices(QPoint offset)
{
    const int row = DBGridEh1->currentSourceRow();
    if (row < 0 || row >= m_lines.size() || m_lines.at(row).drug <= 0)
        return;
    DrugUnitData d;
    if (!ReadDrugUnits(frmDB()->DBHis(), m_lines.at(row).drug, &d))
        return; // a drug whose units cannot be read keeps its unit; no choice is offered
    // Items read as label#unit, with the factor's text as the value (for example a factor of
    // 10000000 gives "10"). The order is stock, inpatient, outpatient, and the first item is
    // selected.
    ECMBDW->setItemsAndValues({u("库存单位#") + d.stockUnit, u("住院单位#") + d.inpatientUnit,
                               u("门诊单位#") + d.outpatientUnit},
                              {MillionthsText(d.stockFactor), MillionthsText(d.inpatientFactor),
                               MillionthsText(d.outpatientFactor)});
    ECMBDW->setCurrentIndex(0);
    m_unitRow = row;
    const QRect cell = DBGridEh1->visualRect(DBGridEh1->currentIndex());
    ECMBDW->setGeometry(cell.left() + offset.x(), cell.top() + offset.y(), std::max(cell.width(), 140),
                        cell.height() + 4);
    ECMBDW->show();
    ECMBDW->setFocus();
}

// The row is read and reset before any check, and the drop-down is hidden in every case, so a
// second call returns -1.
int TfrmRequisitionLines::takeUnitChoice(int *row)
{
    *row = m_unitRow;
    m_unitRow = -1;
    const int item = ECMBDW->currentIndex();
    ECMBDW->hide();
    if (*row < 0 || *row >= m_lines.size() || item < 0)
        return -1;
    return item;
}

void TfrmRequisitionLines::takeOpenUnitChoice()
{
    // Only a visible drop-down still holds a choice that has not been taken.
    if (ECMBDW->isVisible())
        unitChosen();
}

void TfrmRequisitionLines::enterMove(int row, int column, std::initializer_list<std::pair<int, int>> next,
                                     const std::function<void()> &grow)
{
    // The pairs are searched in order and the first match wins. For example, with {{0,3},{3,5}},
    // Enter on column 3 moves to column 5. Any column not listed moves to column 0 of the next
    // row. On the last row it calls `grow` if one is given, and otherwise leaves the focus where
    // it is.
    for (const auto &[from, to] : next)
        if (column == from) {
            focusCell(row, to);
            return;
        }
    if (row + 1 < m_lines.size())
        focusCell(row + 1, 0);
    else if (grow)
        grow();
}

} // namespace ward
