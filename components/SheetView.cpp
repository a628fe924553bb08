/*
 * Connects a SheetDocument to a Qt table view. The table model turns Qt's zero-based indexes into
 * the document's one-based cells and serves each cell's format as display roles. The view copies
 * row heights, column widths, hidden columns, merges, grid lines and edit triggers from the
 * document each time it refreshes. A delegate paints cell borders on top of the default item
 * painting and reads formats through the view's current sheet. The model keeps a pointer to the
 * document but does not own it, so after any direct change to the document, refresh() must run to
 * reset the model and rebuild the spans.
 */
#include "components/SheetView.h"

#include "components/SheetXlsx.h"

#include <QFont>
#include <QHeaderView>
#include <QItemSelection>
#include <QPainter>
#include <QStyledItemDelegate>
#include <climits>
#include <cmath>

namespace ward {

namespace {

// Paints the cell borders over the item, each side of the cell itself.
class BorderDelegate : public QStyledItemDelegate {
public:
    // The view is kept rather than a sheet so that each paint reads the sheet the view shows now,
    // even after setSheet has swapped the model.
    explicit BorderDelegate(SheetView *view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The option is copied so the wrap flag can be added for this cell alone.
        QStyleOptionViewItem o(option);
        const SheetDocument *sheet = m_view->sheet();
        if (sheet) {
            const CellFormat f = sheet->format(index.row() + 1, index.column() + 1);
            if (f.wrap)
                o.features |= QStyleOptionViewItem::WrapText;
        }
        QStyledItemDelegate::paint(p, o, index);
        if (!sheet)
            return;
        // A merge draws the borders of its outer cells.
        const SheetRange m = sheet->mergeAt(index.row() + 1, index.column() + 1);
        // Left and top sides come from the merge's top-left cell, right and bottom from its
        // bottom-right cell. For a merge over B2:C3, the sides come from B2 and C3. A plain cell
        // uses its own format for all four sides.
        const int r1 = m.isEmpty() ? index.row() + 1 : m.row1, c1 = m.isEmpty() ? index.column() + 1 : m.col1;
        const int r2 = m.isEmpty() ? r1 : m.row2, c2 = m.isEmpty() ? c1 : m.col2;
        const CellBorders tl = sheet->format(r1, c1).borders;
        const CellBorders br = sheet->format(r2, c2).borders;
        const QRect r = option.rect;
        // Saving and restoring the painter keeps the border pens from reaching whatever the view
        // paints next.
        p->save();
        // Medium and double borders are 2 px wide, thick is 3 px and every other style is 1 px.
        // Double is drawn as one 2 px line. Dashed uses a dash pen, while dotted and hair use a
        // dot pen. An invalid color falls back to black.
        auto line = [p](int style, const QColor &color, QPoint a, QPoint b) {
            if (style == BorderNone)
                return;
            QPen pen(color.isValid() ? color : QColor(Qt::black));
            pen.setWidth(style == BorderMedium || style == BorderDouble ? 2 : style == BorderThick ? 3 : 1);
            if (style == BorderDashed)
                pen.setStyle(Qt::DashLine);
            else if (style == BorderDotted || style == BorderHair)
                pen.setStyle(Qt::DotLine);
            p->setPen(pen);
            p->drawLine(a, b);
        };
        line(tl.left, tl.leftColor, r.topLeft(), r.bottomLeft());
        line(tl.top, tl.topColor, r.topLeft(), r.topRight());
        line(br.right, br.rightColor, r.topRight(), r.bottomRight());
        line(br.bottom, br.bottomColor, r.bottomLeft(), r.bottomRight());
        p->restore();
    }

private:
    SheetView *m_view;
};

} // namespace

SheetTableModel::SheetTableModel(SheetDocument *sheet, QObject *parent) : QAbstractTableModel(parent), m_sheet(sheet) {}

void SheetTableModel::reload()
{
    // An empty reset pair makes attached views re-query every count and value from the document.
    beginResetModel();
    endResetModel();
}

int SheetTableModel::rowCount(const QModelIndex &parent) const
{
    // Rows run to the document's maxRow, so the table shows exactly the used extent. A child index
    // or a missing sheet has no rows.
    return parent.isValid() || !m_sheet ? 0 : m_sheet->maxRow();
}

int SheetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_sheet ? 0 : m_sheet->maxCol();
}

QVariant SheetTableModel::data(const QModelIndex &index, int role) const
{
    if (!m_sheet || !index.isValid())
        return QVariant();
    // Qt row 0, column 0 is document cell (1,1).
    const int r = index.row() + 1, c = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return m_sheet->text(r, c);
    case Qt::EditRole: {
        const QVariant v = m_sheet->value(r, c);
        // A stored number is edited as text in the general format rather than in the cell's
        // display format.
        return v.typeId() == QMetaType::Double ? QVariant(formatSheetNumber(v.toDouble(), kFormatGeneral)) : v;
    }
    case Qt::FontRole: {
        const SheetFont f = m_sheet->format(r, c).font;
        QFont font(f.name);
        // The font size follows the sheet zoom: 10 pt at viewScale 150 becomes 15 pt. It never
        // drops below 1 pt.
        font.setPointSizeF(std::max(1.0, f.size * m_sheet->viewScale / 100.0));
        font.setBold(f.bold);
        font.setItalic(f.italic);
        font.setUnderline(f.underline);
        font.setStrikeOut(f.strikeout);
        return font;
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(cellAlignment(m_sheet->format(r, c), m_sheet->isNumber(r, c)));
    case Qt::BackgroundRole: {
        const QColor fill = m_sheet->format(r, c).fill;
        // An invalid fill returns an empty variant, so the view keeps its own background.
        return fill.isValid() ? QVariant(fill) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor color = m_sheet->format(r, c).font.color;
        return color.isValid() ? QVariant(color) : QVariant();
    }
    default:
        return QVariant();
    }
}

bool SheetTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Checking flags here as well means an edit made through code is also refused on a read-only
    // sheet or a locked cell.
    if (!m_sheet || !index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString text = value.toString();
    bool number = false;
    // The trimmed text decides the type: " 12.5 " is stored as the number 12.5, while "12a" is
    // stored as the untrimmed text.
    const double d = text.trimmed().toDouble(&number);
    if (number)
        m_sheet->setNumber(index.row() + 1, index.column() + 1, d);
    else
        m_sheet->setText(index.row() + 1, index.column() + 1, text);
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags SheetTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A locked cell is still editable while the sheet is unprotected.
    if (m_sheet && m_sheet->allowEditing &&
        !(m_sheet->protectedSheet && m_sheet->format(index.row() + 1, index.column() + 1).locked))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant SheetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical)
        return QString::number(section + 1);
    // The header uses the name of the row-1 cell without its last character, which leaves the
    // column letters.
    const QString name = cellName(1, section + 1);
    return name.left(name.size() - 1);
}

SheetView::SheetView(QWidget *parent) : QTableView(parent)
{
    setItemDelegate(new BorderDelegate(this));
    setWordWrap(true);
    // A minimum section size of 0 lets zero-height rows and narrow columns at low zoom keep their
    // computed size instead of being clamped.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
}

SheetView::~SheetView() = default;

void SheetView::setSheet(SheetDocument *sheet)
{
    // The new model is installed before the old one is deleted, so the view never points at a
    // deleted model.
    auto *old = m_model;
    m_model = new SheetTableModel(sheet, this);
    setModel(m_model);
    delete old;
    refresh();
}

void SheetView::refresh()
{
    if (!m_model)
        return;
    m_model->reload();
    SheetDocument *s = m_model->sheet();
    if (!s)
        return;
    // Spans left over from an earlier document or merge list are cleared before the current merges
    // are applied.
    clearSpans();
    const double zoom = s->viewScale / 100.0;
    for (int c = 1; c <= s->maxCol(); ++c) {
        setColumnHidden(c - 1, s->isColumnHidden(c));
        if (!s->isColumnHidden(c))
            setColumnWidth(c - 1, int(std::lround(s->columnWidth(c) * zoom / kTwipsPerPixel)));
    }
    for (int r = 1; r <= s->maxRow(); ++r)
        setRowHeight(r - 1, int(std::lround(s->rowHeight(r) * zoom / kTwipsPerPixel)));
    for (const SheetRange &m : s->merges()) {
        // A merge that reaches past the used extent is skipped, because its span would fall
        // outside the model.
        if (m.row2 <= s->maxRow() && m.col2 <= s->maxCol())
            setSpan(m.row1 - 1, m.col1 - 1, m.rows(), m.cols());
    }
    setShowGrid(s->showGridLines);
    setEditTriggers(s->allowEditing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                          QAbstractItemView::AnyKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
}

SheetRange SheetView::selectedRange() const
{
    const QModelIndexList sel = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (sel.isEmpty()) {
        const QModelIndex cur = currentIndex();
        if (cur.isValid())
            return {cur.row() + 1, cur.column() + 1, cur.row() + 1, cur.column() + 1};
        return sheet() ? sheet()->selection : SheetRange{};
    }
    // This is the bounding box of every selected index, which under ContiguousSelection is the
    // selected block. The INT_MAX and 0 start values let the first index set every side.
    SheetRange r{INT_MAX, INT_MAX, 0, 0};
    for (const QModelIndex &i : sel) {
        r.row1 = std::min(r.row1, i.row() + 1);
        r.col1 = std::min(r.col1, i.column() + 1);
        r.row2 = std::max(r.row2, i.row() + 1);
        r.col2 = std::max(r.col2, i.column() + 1);
    }
    return r;
}

void SheetView::selectRange(const SheetRange &range)
{
    // The document's selection is stored even when the view cannot show it, so selectedRange can
    // fall back to it.
    if (sheet())
        sheet()->selection = range;
    // An empty range, or one beyond the model's rows or columns, changes nothing in the view.
    if (!m_model || range.isEmpty() || range.row2 > m_model->rowCount() || range.col2 > m_model->columnCount())
        return;
    const QModelIndex tl = m_model->index(range.row1 - 1, range.col1 - 1);
    const QModelIndex br = m_model->index(range.row2 - 1, range.col2 - 1);
    setCurrentIndex(tl);
    selectionModel()->select(QItemSelection(tl, br), QItemSelectionModel::ClearAndSelect);
}

} // namespace ward
