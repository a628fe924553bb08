/*
 * Keeps an order grid's cells and draws them. TOrderGridModel holds rows of texts, each with a
 * font colour, a height and a background, and answers Qt's model roles from them. The shown text
 * of each line column is built per row on first display and thrown away when a cell of that column
 * changes. Row insertion and removal keep m_rows, m_wrapped and m_backgrounds aligned.
 * TOrderGridDelegate paints one-line cells and line columns from a process-wide per-font cache of
 * laid-out texts, and edits pick-list cells with a combo box; the free functions reach both
 * through a TWardGrid.
 */
#include "components/TOrderGridModel.h"

#include "app/UnitBQ_YZPublic.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"

#include <QApplication>
#include <QFontMetrics>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPainter>
#include <QPen>
#include <QSet>
#include <QStaticText>
#include <QStringTokenizer>

#include <cmath>
#include <memory>

namespace ward {

// ---------------------------------------------------------------------------
// TOrderGridModel
// ---------------------------------------------------------------------------

TOrderGridModel::TOrderGridModel(QObject *parent) : QAbstractTableModel(parent) {}

// Resets the whole model: rows and their line caches go, there is one empty pick-list provider per
// new column, and no line columns remain, so setWrapColumn and addLineColumn must be called again
// afterwards.
void TOrderGridModel::setColumns(const std::vector<Column> &columns)
{
    beginResetModel();
    m_rows.clear();
    m_wrapped.clear();
    m_columns = columns;
    m_pickProviders.assign(columns.size(), PickListProvider());
    m_lineColumns.clear();
    // Field names for the grid tools: the title, made unique; untitled
    // columns by number.
    m_fieldNames.clear();
    QSet<QString> seen;
    for (size_t i = 0; i < columns.size(); ++i) {
        QString name = columns[i].title;
        // The marker "(&7)" is taken out of the title before names are compared.
        name.remove(QStringLiteral("(&7)"));
        // An empty or repeated title gets its 1-based column number: titles "Dose", "" and "Dose"
        // give "Dose", "#2" and "Dose#3".
        if (name.isEmpty() || seen.contains(name))
            name += QStringLiteral("#%1").arg(i + 1);
        seen.insert(name);
        m_fieldNames << name;
    }
    endResetModel();
}

// Replaces every line column with this one; a negative column leaves none. rewrap drops the texts
// built for the old set.
void TOrderGridModel::setWrapColumn(int column, int lineWidth)
{
    m_lineColumns.clear();
    if (column >= 0)
        m_lineColumns.push_back({column, lineWidth});
    rewrap();
}

// A negative column, or one that is already a line column, is ignored. Its slot is its position in
// m_lineColumns, which indexes each row's m_wrapped list.
void TOrderGridModel::addLineColumn(int column, int lineWidth)
{
    if (column < 0 || isLineColumn(column))
        return;
    m_lineColumns.push_back({column, lineWidth});
    rewrap();
}

// Linear search; the result is the slot used by wrappedText, or -1 when the column is not shown in
// lines.
int TOrderGridModel::lineSlot(int column) const
{
    for (size_t i = 0; i < m_lineColumns.size(); ++i)
        if (m_lineColumns[i].column == column)
            return int(i);
    return -1;
}

// One text per line column, in slot order. A missing cell counts as empty, and the lines from
// SplitOrderLines are joined with newlines for the delegate to split again.
QStringList TOrderGridModel::wrappedCells(const Row &row) const
{
    QStringList out;
    out.reserve(qsizetype(m_lineColumns.size()));
    for (const LineColumn &l : m_lineColumns)
        out << SplitOrderLines(row.cells.value(l.column), l.lineWidth).join(u'\n');
    return out;
}

// A const method that fills the mutable cache. An empty list means "not built yet". Callers pass a
// row in range and a slot from lineSlot, so the built list always has that slot.
const QString &TOrderGridModel::wrappedText(size_t row, int slot) const
{
    QStringList &texts = m_wrapped[row];
    if (texts.isEmpty())
        texts = wrappedCells(m_rows[row]);
    return texts.at(slot);
}

// Every row's cache becomes empty, and the view is told that all display texts may have changed.
// With no rows nothing is signalled.
void TOrderGridModel::rewrap()
{
    m_wrapped.assign(m_rows.size(), QStringList());
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

// Columns out of range are ignored. A provider set for the column overrides this list in pickList.
void TOrderGridModel::setPickList(int column, const QStringList &items)
{
    if (column < 0 || size_t(column) >= m_columns.size())
        return;
    m_columns[size_t(column)].pickList = items;
}

void TOrderGridModel::setPickListProvider(int column, PickListProvider provider)
{
    if (column < 0 || size_t(column) >= m_columns.size())
        return;
    m_pickProviders[size_t(column)] = std::move(provider);
}

// A per-row provider, when set, wins over the column's fixed list; an out-of-range column gives an
// empty list.
QStringList TOrderGridModel::pickList(int row, int column) const
{
    if (column < 0 || size_t(column) >= m_columns.size())
        return {};
    if (const auto &p = m_pickProviders[size_t(column)])
        return p(row);
    return m_columns[size_t(column)].pickList;
}

// Pads with empty strings or truncates so every row has exactly one cell per column. This keeps
// cells.at(column) in range in data and setText. With three columns, {"a"} becomes {"a", "", ""}.
void TOrderGridModel::normalise(Row &row) const
{
    const qsizetype n = qsizetype(m_columns.size());
    if (row.cells.size() < n) {
        row.cells.reserve(n);
        while (row.cells.size() < n)
            row.cells << QString();
    } else if (row.cells.size() > n) {
        row.cells.resize(n);
    }
}

// Returns early on no rows, because beginRemoveRows with last row -1 would be invalid.
void TOrderGridModel::clearRows()
{
    if (m_rows.empty())
        return;
    beginRemoveRows(QModelIndex(), 0, rowCount() - 1);
    m_rows.clear();
    m_wrapped.clear();
    m_backgrounds.clear();
    endRemoveRows();
}

// Rows are taken by value and moved in, so a filled vector is not copied again.
void TOrderGridModel::setRows(std::vector<Row> rows)
{
    // Removal and insertion, not a reset: a reset would make the view forget
    // its column widths and hidden columns.
    clearRows();
    if (rows.empty())
        return;
    for (Row &r : rows)
        normalise(r);
    beginInsertRows(QModelIndex(), 0, int(rows.size()) - 1);
    // Every new row starts with an invalid background and an empty line cache.
    m_backgrounds.assign(rows.size(), QColor());
    m_wrapped.assign(rows.size(), QStringList());
    m_rows = std::move(rows);
    endInsertRows();
}

// Returns the index the row was given, which is the old row count.
int TOrderGridModel::appendRow(const QStringList &cells, const QColor &color, int height)
{
    const int row = rowCount();
    insertRowAt(row, cells, color, height);
    return row;
}

void TOrderGridModel::insertRowAt(int row, const QStringList &cells, const QColor &color, int height)
{
    // Out-of-range positions are pulled to the nearest end: with 5 rows, 9 inserts at 5 and -2 at
    // 0.
    row = std::clamp(row, 0, rowCount());
    Row r{cells, color, height};
    normalise(r);
    beginInsertRows(QModelIndex(), row, row);
    // All three row vectors get the entry at the same position between begin and end, so indexes
    // stay aligned.
    m_wrapped.insert(m_wrapped.begin() + row, QStringList());
    m_rows.insert(m_rows.begin() + row, std::move(r));
    m_backgrounds.insert(m_backgrounds.begin() + row, QColor());
    endInsertRows();
}

bool TOrderGridModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // Rejects child indexes, negative starts, empty counts and ranges past the end. With 5 rows,
    // row 3 and count 3 reach 6 and fail.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + row + count);
    m_wrapped.erase(m_wrapped.begin() + row, m_wrapped.begin() + row + count);
    m_backgrounds.erase(m_backgrounds.begin() + row, m_backgrounds.begin() + row + count);
    endRemoveRows();
    return true;
}

QString TOrderGridModel::text(int row, int column) const
{
    // An out-of-range row gives an empty text; an out-of-range column does too, through value().
    if (row < 0 || size_t(row) >= m_rows.size())
        return QString();
    return m_rows[size_t(row)].cells.value(column);
}

void TOrderGridModel::setText(int row, int column, const QString &text)
{
    // Out-of-range cells are ignored. An unchanged text emits nothing, so the view does not
    // repaint.
    if (row < 0 || size_t(row) >= m_rows.size() || column < 0 || size_t(column) >= m_columns.size())
        return;
    Row &r = m_rows[size_t(row)];
    if (r.cells.at(column) == text)
        return;
    r.cells[column] = text;
    // The row's lines are made again from its cells when it is next shown.
    if (lineSlot(column) >= 0)
        m_wrapped[size_t(row)].clear();
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i);
}

void TOrderGridModel::setChecked(int row, int column, bool checked)
{
    // Check columns store "Y" or "N"; data reads only "Y" as ticked.
    setText(row, column, checked ? QStringLiteral("Y") : QStringLiteral("N"));
}

QColor TOrderGridModel::rowColor(int row) const
{
    return row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)].color : QColor();
}

// Only ForegroundRole is signalled for the row. With no columns, index() would be invalid, so
// nothing is emitted.
void TOrderGridModel::setRowColor(int row, const QColor &color)
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return;
    m_rows[size_t(row)].color = color;
    if (!m_columns.empty())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::ForegroundRole});
}

// A row out of range, or one whose height is 0 or less, gets the default height.
int TOrderGridModel::rowHeight(int row) const
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return m_defaultRowHeight;
    const int h = m_rows[size_t(row)].height;
    return h > 0 ? h : m_defaultRowHeight;
}

// No dataChanged is emitted: the height reaches the view through rowHeightChanged and
// applyOrderRowHeights, not through a model role.
void TOrderGridModel::setRowHeight(int row, int height)
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return;
    m_rows[size_t(row)].height = height;
    emit rowHeightChanged(row);
}

QColor TOrderGridModel::rowBackground(int row) const
{
    return row >= 0 && size_t(row) < m_backgrounds.size() ? m_backgrounds[size_t(row)] : QColor();
}

void TOrderGridModel::setRowBackground(int row, const QColor &color)
{
    // Checked against m_backgrounds, which is sized with the rows by setRows and insertRowAt.
    if (row < 0 || size_t(row) >= m_backgrounds.size())
        return;
    m_backgrounds[size_t(row)] = color;
    if (!m_columns.empty())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::BackgroundRole});
}

int TOrderGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TOrderGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TOrderGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_rows.size() || size_t(index.column()) >= m_columns.size())
        return QVariant();
    const Row &r = m_rows[size_t(index.row())];
    const Column &c = m_columns[size_t(index.column())];
    const bool check = c.kind == ColumnKind::Check;
    switch (role) {
    case Qt::DisplayRole:
        // Check columns show no text, only the check box from CheckStateRole.
        if (check)
            return QVariant();
        // Line columns show their wrapped text; EditRole below still gives the raw cell.
        if (const int slot = lineSlot(index.column()); slot >= 0)
            return wrappedText(size_t(index.row()), slot);
        return r.cells.at(index.column());
    case Qt::EditRole:
        return r.cells.at(index.column());
    case Qt::CheckStateRole:
        if (!check)
            return QVariant();
        // Only "Y" is ticked; any other text, including empty, shows unticked.
        return r.cells.at(index.column()) == QLatin1String("Y") ? Qt::Checked : Qt::Unchecked;
    case Qt::ForegroundRole:
        return r.color.isValid() ? QVariant(r.color) : QVariant();
    case Qt::BackgroundRole:
        // The per-cell callback wins; an invalid colour from it falls back to the row's
        // background, then to none.
        if (m_cellBackground) {
            const QColor cell = m_cellBackground(index.row(), index.column());
            if (cell.isValid())
                return cell;
        }
        return m_backgrounds[size_t(index.row())].isValid() ? QVariant(m_backgrounds[size_t(index.row())]) : QVariant();
    case Qt::TextAlignmentRole:
        // Top alignment makes multi-line cells start at their first line.
        return int(Qt::AlignLeft | Qt::AlignTop);
    default:
        return QVariant();
    }
}

bool TOrderGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // flags gates both paths, so read-only, locked or non-editable-grid cells are never changed
    // here.
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const Column &c = m_columns[size_t(index.column())];
    if (role == Qt::CheckStateRole && c.kind == ColumnKind::Check) {
        setChecked(index.row(), index.column(), value.toInt() == Qt::Checked);
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    QString t = value.toString();
    // Any text except "Y" is stored as "N" in a check column.
    if (c.kind == ColumnKind::Check)
        t = (t == QLatin1String("Y")) ? t : QStringLiteral("N");
    else if (c.kind == ColumnKind::PickList && !pickList(index.row(), index.column()).contains(t))
        return false; // only the list's items are accepted
    setText(index.row(), index.column(), t);
    return true;
}

Qt::ItemFlags TOrderGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || size_t(index.column()) >= m_columns.size())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Column &c = m_columns[size_t(index.column())];
    // A cell is changeable only when the grid is editable, the column is not read-only and no lock
    // callback refuses it. Check columns become user-checkable instead of editable.
    if (m_editable && !c.readOnly && !(m_cellLock && m_cellLock(index.row(), index.column())))
        f |= c.kind == ColumnKind::Check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

QVariant TOrderGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal headers for existing columns are answered.
    if (orientation != Qt::Horizontal || section < 0 || size_t(section) >= m_columns.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_columns[size_t(section)].title;
    case FieldNameRole:
        // Unique names from setColumns; every column reports the string kind to the grid tools.
        return m_fieldNames.value(section);
    case FieldKindRole:
        return int(FieldKind::String);
    default:
        return QVariant();
    }
}

// ---------------------------------------------------------------------------
// TOrderGridDelegate
// ---------------------------------------------------------------------------

TOrderGridDelegate::TOrderGridDelegate(TWardGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void TOrderGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // Setting HighlightedText to Text keeps a selected row's text in the row's own colour.
    QStyledItemDelegate::initStyleOption(option, index);
    // The selected text keeps its colour (the row's state colour).
    const QBrush text = option->palette.brush(QPalette::Text);
    option->palette.setBrush(QPalette::HighlightedText, text);
}

namespace {
bool paintOneLineCell(QPainter *painter, const QStyleOptionViewItem &o);
QColor textColor(const QStyleOptionViewItem &o);
} // namespace

void TOrderGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The current cell is detected on the grid's own index, so it works through the proxy.
    const bool current = m_grid && index == m_grid->currentIndex();
    QStyleOptionViewItem opt(option);
    // With a focus colour, the fill is drawn first and the selected state is removed so the
    // style's selection panel does not paint over it.
    if (current && m_focusColor.isValid()) {
        painter->fillRect(opt.rect, m_focusColor);
        opt.state &= ~QStyle::State_Selected;
    }
    opt.state &= ~QStyle::State_HasFocus; // the frame is drawn below, focused or not
    const TOrderGridModel *m = m_grid ? orderGridModel(*m_grid) : nullptr;
    if (m && m->isLineColumn(index.column()))
        paintContent(painter, opt, index, m->lineHeight());
    else {
        // The texts drawn here take the selected row's colour from textColor,
        // so the cell's palette is left as the view's (changing it copies it).
        QStyleOptionViewItem cell(opt);
        // The copy is filled in here because paintOneLineCell reads its text, features and font;
        // the base paint fills in its own option.
        QStyledItemDelegate::initStyleOption(&cell, index);
        if (!paintOneLineCell(painter, cell))
            QStyledItemDelegate::paint(painter, opt, index);
    }
    // The dotted frame is inset one pixel at right and bottom so it stays inside the cell's
    // rectangle.
    if (current) {
        painter->save();
        QPen pen(opt.palette.color(QPalette::WindowText));
        pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        painter->drawRect(opt.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
}

namespace {

// Texts laid out once for each of the grids' fonts, by text: a one-line
// cell's text with its width and its elided forms, a line column's cell as
// its runs on their print columns. A repaint of the same rows lays out,
// measures and builds no text again.
struct OneLineText {
    // Pixel width from horizontalAdvance, compared with the cell's inner width to decide on
    // eliding.
    QStaticText whole;
    int advance = 0;
    // Keyed by the pixel width elided to, so each column width lays out its elided text once.
    QHash<int, QStaticText> elided; // by the width elided to
};
struct LineRun {
    // The print column the run starts at; paintContent multiplies it by PrintColumnWidth.
    int column = 0;
    QStaticText text;
};
using CellLines = std::vector<std::vector<LineRun>>;

QStaticText prepared(const QString &text, const QFont &font)
{
    // Plain text format keeps markup-like cell text from being interpreted; the text is prepared
    // for this font at identity transform.
    QStaticText t(text);
    t.setTextFormat(Qt::PlainText);
    t.setPerformanceHint(QStaticText::AggressiveCaching);
    t.prepare(QTransform(), font);
    return t;
}

struct FontTexts {
    QFont font;
    // QFontMetrics height of the font, used as the height of a one-line text box.
    int height = 0;
    QHash<QString, OneLineText> oneLine;
    QHash<QString, CellLines> lines;
};

FontTexts &textsFor(const QFont &font)
{
    // Shared by every grid in the process. Fonts are matched by equality; at most 8 are kept, and
    // the oldest is dropped when a ninth arrives.
    static std::vector<std::unique_ptr<FontTexts>> fonts;
    for (const auto &f : fonts) {
        if (f->font == font) {
            // Past 20000 cached texts for a font, both of its tables are emptied rather than
            // trimmed.
            if (f->oneLine.size() + f->lines.size() > 20000) {
                f->oneLine.clear();
                f->lines.clear();
            }
            return *f;
        }
    }
    if (fonts.size() >= 8)
        fonts.erase(fonts.begin());
    fonts.push_back(std::make_unique<FontTexts>());
    fonts.back()->font = font;
    fonts.back()->height = QFontMetrics(font).height();
    return *fonts.back();
}

const OneLineText &oneLineText(FontTexts &texts, const QString &text)
{
    // Lays out and measures the text on its first use only.
    auto it = texts.oneLine.find(text);
    if (it == texts.oneLine.end()) {
        OneLineText t;
        t.whole = prepared(text, texts.font);
        t.advance = QFontMetrics(texts.font).horizontalAdvance(text);
        it = texts.oneLine.insert(text, std::move(t));
    }
    return it.value();
}

const QStaticText &elidedText(FontTexts &texts, const QString &text, int width)
{
    // operator[] adds an entry if missing; here the entry already exists because oneLineText ran
    // first. With an 80-pixel area and a 120-pixel text, the 80-pixel elided form is stored under
    // 80.
    OneLineText &t = texts.oneLine[text];
    auto it = t.elided.find(width);
    if (it == t.elided.end())
        it = t.elided.insert(width, prepared(QFontMetrics(texts.font).elidedText(text, Qt::ElideRight, width),
                                             texts.font));
    return it.value();
}

const CellLines &cellLines(FontTexts &texts, const QString &text)
{
    auto it = texts.lines.find(text);
    if (it == texts.lines.end()) {
        CellLines lines;
        // Each newline-separated line becomes a list of runs from OrderLineRuns; the whole cell
        // text is the key.
        for (QStringView line : QStringTokenizer(text, u'\n')) {
            std::vector<LineRun> runs;
            for (const OrderTextRun &run : OrderLineRuns(line.toString()))
                runs.push_back({run.column, prepared(run.text, texts.font)});
            lines.push_back(std::move(runs));
        }
        it = texts.lines.insert(text, std::move(lines));
    }
    return it.value();
}

// The text colour of a cell as the grid shows it: a selected row keeps its
// own text colour (the row's state colour).
QColor textColor(const QStyleOptionViewItem &o)
{
    // A selected cell uses the Text brush of the current group, matching what initStyleOption put
    // into HighlightedText.
    if (o.state & QStyle::State_Selected)
        return o.palette.brush(QPalette::Text).color();
    // Otherwise the colour group follows the state: disabled, then active window as Normal,
    // otherwise Inactive.
    const QPalette::ColorGroup group = !(o.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (o.state & QStyle::State_Active) ? QPalette::Normal
                                                                          : QPalette::Inactive;
    return o.palette.color(group, QPalette::Text);
}

// A one-line text cell (`o` as the delegate sets it up): the style draws
// the cell's panel, the text goes on as laid out once, elided to
// the cell's width as the style would (or cut at its edge where the grid
// elides nothing). False for any other cell.
bool paintOneLineCell(QPainter *painter, const QStyleOptionViewItem &o)
{
    // Check boxes, icons, wrapping, other elide modes and multi-line text are left to the base
    // delegate, which paint calls when this returns false.
    if ((o.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration
                       | QStyleOptionViewItem::WrapText))
        || (o.textElideMode != Qt::ElideRight && o.textElideMode != Qt::ElideNone)
        || o.text.contains(QLatin1Char('\n')))
        return false;
    const QString &text = o.text;
    const QWidget *w = o.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    // Without a check box or an icon the text takes the whole cell, and the
    // style draws nothing but the cell's panel (background, selection); asking
    // the style for the text's rectangle would lay the text out first.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &o, painter, w);
    if (text.isEmpty())
        return true;
    // The text is kept one pixel beyond the focus frame margin from each side: a margin of 2 turns
    // a 100-pixel cell into a 96-pixel area.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    const QRect area = o.rect.adjusted(margin, 0, -margin, 0);
    FontTexts &texts = textsFor(o.font);
    const OneLineText &line = oneLineText(texts, text);
    // Only ElideRight elides; with ElideNone a too-wide text is cut by the clip at the area's
    // edge.
    const bool elide = o.textElideMode == Qt::ElideRight && line.advance > area.width();
    const QStaticText &t = elide ? elidedText(texts, text, area.width()) : line.whole;
    // The laid-out width is rounded up to whole pixels, and the height is the font's line height.
    const QSize size(int(std::ceil(t.size().width())), texts.height);
    // The model's left/top alignment places the text at the area's top-left corner.
    const QRect at = QStyle::alignedRect(o.direction, o.displayAlignment, size, area);
    painter->save();
    painter->setClipRect(area);
    painter->setFont(o.font);
    painter->setPen(textColor(o));
    painter->drawStaticText(at.topLeft(), t);
    painter->restore();
    return true;
}

} // namespace

// A line column (the content, the quantities) draws its lines on the grid
// of print columns: each run of characters at its column, so that brackets,
// usage and quantities stand in line whatever the widths of the font's
// Latin and Chinese glyphs.
void TOrderGridDelegate::paintContent(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                                      int lineHeight) const
{
    QStyleOptionViewItem o(option);
    QStyledItemDelegate::initStyleOption(&o, index);
    // The text comes from DisplayRole, which is the wrapped text. o.text is cleared so the style
    // draws no text of its own.
    const QString text = index.data(Qt::DisplayRole).toString();
    o.text.clear();
    const QWidget *w = o.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    // With a check box or icon the style draws the whole item, without text, and its selected text
    // colour is forced to the row's colour first.
    if (o.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration)) {
        // The style draws the selected text colour of its own here.
        o.palette.setBrush(QPalette::HighlightedText, o.palette.brush(QPalette::Text));
        style->drawControl(QStyle::CE_ItemViewItem, &o, painter, w);
    } else {
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &o, painter, w); // all the style would draw
    }
    if (text.isEmpty())
        return;

    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    // A run at print column 12, with a column width of 7.0 pixels, starts 84 pixels right of the
    // left margin.
    const double column = PrintColumnWidth(o.font);
    painter->save();
    painter->setClipRect(o.rect);
    painter->setFont(o.font);
    painter->setPen(textColor(o));
    const double left = o.rect.left() + margin;
    // Lines start one pixel below the top and step by lineHeight. Drawing stops once a line would
    // start below the cell, and the clip cuts a partly shown last line.
    double top = o.rect.top() + 1;
    for (const std::vector<LineRun> &line : cellLines(textsFor(o.font), text)) {
        if (top > o.rect.bottom())
            break;
        for (const LineRun &run : line)
            painter->drawStaticText(QPointF(left + run.column * column, top), run.text);
        top += lineHeight;
    }
    painter->restore();
}

QWidget *TOrderGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    const auto *m = m_grid ? orderGridModel(*m_grid) : nullptr;
    // The view's index is a proxy index; the source index gives the column kind and the row for a
    // per-row pick list.
    const QModelIndex src = m_grid ? m_grid->proxy()->mapToSource(index) : QModelIndex();
    if (m && src.isValid() && m->column(src.column()).kind == TOrderGridModel::ColumnKind::PickList) {
        auto *combo = new QComboBox(parent);
        // A non-editable combo lets the user choose only the list's items.
        combo->setEditable(false);
        combo->addItems(m->pickList(src.row(), src.column()));
        combo->setMaxVisibleItems(m->column(src.column()).visibleItems);
        return combo;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void TOrderGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // A cell text not in the list gives index -1, so no item is selected.
        combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TOrderGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // With nothing selected the cell is left as it was; setData still rejects items no longer
        // in the list.
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

// ---------------------------------------------------------------------------
// Grid access
// ---------------------------------------------------------------------------

TOrderGridModel *orderGridModel(const TWardGrid &grid)
{
    // Null when the grid's source model is another type.
    return qobject_cast<TOrderGridModel *>(grid.sourceModel());
}

TOrderGridDelegate *orderGridDelegate(const TWardGrid &grid)
{
    return qobject_cast<TOrderGridDelegate *>(grid.itemDelegate());
}

void applyOrderRowHeights(TWardGrid &grid)
{
    TOrderGridModel *m = orderGridModel(grid);
    if (!m)
        return;
    QHeaderView *vh = grid.verticalHeader();
    // Walks the rows as the view shows them and maps each to its source row, so filtered or sorted
    // views get the right heights.
    const int n = grid.proxy()->rowCount();
    for (int r = 0; r < n; ++r) {
        const int h = m->rowHeight(grid.sourceRow(r));
        // Sections are resized only when their size differs, which avoids needless relayouts.
        if (vh->sectionSize(r) != h)
            vh->resizeSection(r, h);
    }
}

} // namespace ward
