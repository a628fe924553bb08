/*
 * Implements the sheet model on a sparse hash of cells, keyed by row in the high 32 bits and
 * column in the low 32. Each stored cell holds an optional value and an optional format of its
 * own; without its own format, a cell shows the default format. Every write goes through cellRef
 * or grow, which widen m_maxRow/m_maxCol and never shrink them; only setMaxRow/setMaxCol shrink
 * the sheet and drop what lies beyond. Block formatting funnels through modifyFormat, and an empty
 * range means the whole sheet for clearValues, find and replace.
 */
#include "components/SheetDocument.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace ward {

namespace {

// The order matches the left, right, top, bottom arrays in setSide and setBorders, so a Side value
// indexes them directly.
enum Side { SideLeft, SideRight, SideTop, SideBottom };

// An empty range stands for the whole sheet at its current size: on a 20×5 sheet, {} becomes {1,
// 1, 20, 5}. A non-empty range is returned as given.
SheetRange clipped(const SheetRange &r, int maxRow, int maxCol)
{
    if (r.isEmpty())
        return {1, 1, maxRow, maxCol};
    return r;
}

} // namespace

QString formatSheetNumber(double value, const QString &numberFormat)
{
    const QString f = numberFormat.trimmed();
    if (f.isEmpty() || f.compare(kFormatGeneral, Qt::CaseInsensitive) == 0) {
        // Whole, finite values below 1e15 print through qint64 without decimals: 3.0 gives "3".
        if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
            return QString::number(qint64(value));
        // Other values get ten fixed decimals, then trailing zeros and a bare dot are cut. For
        // example, 2.5 gives "2.5000000000", then "2.5"; 1e-11 ends as "0".
        QString s = QString::number(value, 'f', 10);
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        return s;
    }
    // The part before the first digit placeholder is a prefix ("¥"), quotes dropped.
    const int firstPlace = int(f.indexOf(QRegularExpression(QStringLiteral("[#0]"))));
    QString prefix = firstPlace > 0 ? f.left(firstPlace) : QString();
    prefix.remove(QLatin1Char('"'));
    const bool percent = f.contains(QLatin1Char('%'));
    const bool grouped = f.contains(QLatin1Char(','));
    // Decimals are the 0 and # placeholders right after the dot: in "0.00%" the count stops at
    // '%', giving 2.
    const int dot = int(f.indexOf(QLatin1Char('.')));
    int decimals = 0;
    if (dot >= 0) {
        for (int i = dot + 1; i < f.size() && (f[i] == QLatin1Char('0') || f[i] == QLatin1Char('#')); ++i)
            ++decimals;
    }
    // A percent format scales by 100: 0.125 with "0.00%" shows as "12.50%".
    const double shown = percent ? value * 100 : value;
    QString number;
    if (grouped) {
        QLocale c(QLocale::C);
        // The C locale omits group separators by default, and resetting the options turns them
        // back on: 1234.5 with "#,##0.00" gives "1,234.50".
        c.setNumberOptions(QLocale::DefaultNumberOptions);
        number = c.toString(shown, 'f', decimals);
    } else {
        number = QString::number(shown, 'f', decimals);
    }
    // The minus sign goes before the prefix, so −3 in the currency format reads as '-', the sign,
    // then "3.00".
    if (number.startsWith(QLatin1Char('-')) && !prefix.isEmpty())
        return QLatin1Char('-') + prefix + number.mid(1) + (percent ? QStringLiteral("%") : QString());
    return prefix + number + (percent ? QStringLiteral("%") : QString());
}

Qt::Alignment cellAlignment(const CellFormat &f, bool number)
{
    Qt::Alignment a;
    switch (f.horizontal) {
    case HAlign::Left: a = Qt::AlignLeft; break;
    case HAlign::Center: a = Qt::AlignHCenter; break;
    case HAlign::Right: a = Qt::AlignRight; break;
    // General alignment, like any code not listed, puts numbers right and texts left.
    default: a = number ? Qt::AlignRight : Qt::AlignLeft;
    }
    switch (f.vertical) {
    case VAlign::Top: a |= Qt::AlignTop; break;
    case VAlign::Center: a |= Qt::AlignVCenter; break;
    default: a |= Qt::AlignBottom;
    }
    return a;
}

SheetDocument::SheetDocument() = default;

// Replacing the whole object also resets the view settings, the print setup and the default
// formats.
void SheetDocument::clear()
{
    *this = SheetDocument();
}

void SheetDocument::grow(int row, int col)
{
    // Callers pass 0 for the dimension they do not touch, since grow only ever raises the maximum.
    m_maxRow = std::max(m_maxRow, row);
    m_maxCol = std::max(m_maxCol, col);
}

// A negative size counts as 0. Shrinking drops cells, merges that start beyond the new size and
// row heights beyond it, and cuts the remaining merges to fit. For example, a merge over rows 3–6
// becomes rows 3–4 at setMaxRow(4); at setMaxRow(3) a one-column merge turns 1×1 and is removed.
void SheetDocument::setMaxRow(int rows)
{
    rows = std::max(rows, 0);
    if (rows < m_maxRow) {
        for (auto it = m_cells.begin(); it != m_cells.end();) {
            if (int(it.key() >> 32) > rows)
                it = m_cells.erase(it);
            else
                ++it;
        }
        m_merges.removeIf([rows](const SheetRange &m) { return m.row1 > rows; });
        for (SheetRange &m : m_merges)
            m.row2 = std::min(m.row2, rows);
        m_merges.removeIf([](const SheetRange &m) { return m.rows() == 1 && m.cols() == 1; });
        for (auto it = m_rowHeights.begin(); it != m_rowHeights.end();) {
            if (it.key() > rows)
                it = m_rowHeights.erase(it);
            else
                ++it;
        }
    }
    m_maxRow = rows;
}

void SheetDocument::setMaxCol(int cols)
{
    cols = std::max(cols, 0);
    if (cols < m_maxCol) {
        for (auto it = m_cells.begin(); it != m_cells.end();) {
            // Columns shrink the same way, but widths and hidden flags beyond the new size are
            // kept.
            if (int(it.key() & 0xffffffffu) > cols)
                it = m_cells.erase(it);
            else
                ++it;
        }
        m_merges.removeIf([cols](const SheetRange &m) { return m.col1 > cols; });
        for (SheetRange &m : m_merges)
            m.col2 = std::min(m.col2, cols);
        m_merges.removeIf([](const SheetRange &m) { return m.rows() == 1 && m.cols() == 1; });
    }
    m_maxCol = cols;
}

// Only cells holding a value count, so format-only cells do not raise the result; it can therefore
// be smaller or larger than maxRow.
int SheetDocument::lastUsedRow() const
{
    int last = 0;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (it->value.isValid())
            last = std::max(last, int(it.key() >> 32));
    }
    return last;
}

int SheetDocument::lastUsedCol() const
{
    int last = 0;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (it->value.isValid())
            last = std::max(last, int(it.key() & 0xffffffffu));
    }
    return last;
}

// A missing cell is inserted empty, so merely taking a reference stores the cell and grows the
// sheet to include it.
SheetDocument::Cell &SheetDocument::cellRef(int row, int col)
{
    grow(row, col);
    return m_cells[key(row, col)];
}

const SheetDocument::Cell *SheetDocument::cellAt(int row, int col) const
{
    auto it = m_cells.constFind(key(row, col));
    // The pointer points into the hash and stays valid only until the next insert or erase.
    return it == m_cells.cend() ? nullptr : &*it;
}

QVariant SheetDocument::value(int row, int col) const
{
    const Cell *c = cellAt(row, col);
    return c ? c->value : QVariant();
}

bool SheetDocument::isNumber(int row, int col) const
{
    // setValue stores every numeric type as double, so a double type id is the only test needed.
    return value(row, col).typeId() == QMetaType::Double;
}

QString SheetDocument::text(int row, int col) const
{
    const Cell *c = cellAt(row, col);
    if (!c || !c->value.isValid())
        return QString();
    // The cell's own number format applies if it has one; otherwise the default's does.
    if (c->value.typeId() == QMetaType::Double)
        return formatSheetNumber(c->value.toDouble(), c->format ? c->format->numberFormat : m_default.numberFormat);
    return c->value.toString();
}

void SheetDocument::setText(int row, int col, const QString &text)
{
    if (row < 1 || col < 1)
        return;
    // Clearing with an empty text still grows the sheet to this cell, just as writing a text
    // would.
    if (text.isEmpty()) {
        clearValue(row, col);
        grow(row, col);
        return;
    }
    cellRef(row, col).value = text;
}

void SheetDocument::setNumber(int row, int col, double number)
{
    if (row < 1 || col < 1)
        return;
    cellRef(row, col).value = number;
}

void SheetDocument::setValue(int row, int col, const QVariant &v)
{
    // Null and invalid values clear the cell. The listed numeric types become doubles, and every
    // other type is stored as its toString text.
    if (!v.isValid() || v.isNull()) {
        clearValue(row, col);
        grow(row, col);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        setNumber(row, col, v.toDouble());
        break;
    default:
        setText(row, col, v.toString());
    }
}

void SheetDocument::clearValue(int row, int col)
{
    auto it = m_cells.find(key(row, col));
    if (it == m_cells.end())
        return;
    // A cell with its own format keeps its entry with an empty value so the format survives;
    // otherwise the entry goes. The sheet size does not change.
    if (it->format)
        it->value = QVariant();
    else
        m_cells.erase(it);
}

void SheetDocument::clearValues(const SheetRange &range)
{
    const SheetRange r = clipped(range, m_maxRow, m_maxCol);
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (r.contains(int(it.key() >> 32), int(it.key() & 0xffffffffu))) {
            if (!it->format) {
                it = m_cells.erase(it);
                continue;
            }
            it->value = QVariant();
        }
        ++it;
    }
}

void SheetDocument::setDefaultFontName(const QString &name)
{
    const QString old = m_default.font.name;
    m_default.font.name = name;
    // Cells that only took the old default keep following it.
    for (Cell &c : m_cells) {
        if (c.format && c.format->font.name == old)
            c.format->font.name = name;
    }
}

CellFormat SheetDocument::format(int row, int col) const
{
    const Cell *c = cellAt(row, col);
    return c && c->format ? *c->format : m_default;
}

bool SheetDocument::hasOwnFormat(int row, int col) const
{
    const Cell *c = cellAt(row, col);
    return c && c->format;
}

void SheetDocument::setFormat(int row, int col, const CellFormat &f)
{
    if (row < 1 || col < 1)
        return;
    cellRef(row, col).format = f;
}

void SheetDocument::setFormat(const SheetRange &range, const CellFormat &f)
{
    modifyFormat(range, [&f](CellFormat &c) { c = f; });
}

// An empty range is ignored. Each cell in the block first gets a copy of the default as its own
// format, so the whole block becomes stored, grows the sheet to its corner, and no longer follows
// later default changes (setDefaultFontName aside).
void SheetDocument::modifyFormat(const SheetRange &range, const std::function<void(CellFormat &)> &change)
{
    if (range.isEmpty())
        return;
    for (int r = range.row1; r <= range.row2; ++r) {
        for (int c = range.col1; c <= range.col2; ++c) {
            Cell &cell = cellRef(r, c);
            if (!cell.format)
                cell.format = m_default;
            change(*cell.format);
        }
    }
}

void SheetDocument::setFont(const SheetRange &range, const SheetFont &font)
{
    modifyFormat(range, [&font](CellFormat &f) { f.font = font; });
}

void SheetDocument::setAlignment(const SheetRange &range, std::optional<HAlign> h, std::optional<VAlign> v,
                                 std::optional<bool> wrap)
{
    modifyFormat(range, [&](CellFormat &f) {
        if (h)
            f.horizontal = *h;
        if (v)
            f.vertical = *v;
        if (wrap)
            f.wrap = *wrap;
    });
}

void SheetDocument::setNumberFormat(const SheetRange &range, const QString &numberFormat)
{
    modifyFormat(range, [&numberFormat](CellFormat &f) { f.numberFormat = numberFormat; });
}

void SheetDocument::setFill(const SheetRange &range, const QColor &color)
{
    modifyFormat(range, [&color](CellFormat &f) { f.fill = color; });
}

void SheetDocument::setSide(int row, int col, int side, int style, const std::optional<QColor> &color)
{
    Cell &cell = cellRef(row, col);
    if (!cell.format)
        cell.format = m_default;
    // The color is replaced only when one is given; otherwise the side keeps the color it had.
    CellBorders &b = cell.format->borders;
    int *styles[] = {&b.left, &b.right, &b.top, &b.bottom};
    QColor *colors[] = {&b.leftColor, &b.rightColor, &b.topColor, &b.bottomColor};
    *styles[side] = style;
    if (color)
        *colors[side] = *color;
}

// Inner sides are applied to every cell first, and the outline then overwrites the outer edge. For
// example, left=thin with outline=thick leaves the first column's left sides thick.
void SheetDocument::setBorders(const SheetRange &range, const BorderCommand &cmd)
{
    if (range.isEmpty())
        return;
    const std::optional<int> sides[] = {cmd.left, cmd.right, cmd.top, cmd.bottom};
    for (int r = range.row1; r <= range.row2; ++r) {
        for (int c = range.col1; c <= range.col2; ++c) {
            for (int s = SideLeft; s <= SideBottom; ++s) {
                if (sides[s])
                    setSide(r, c, s, *sides[s], cmd.lineColor);
            }
        }
    }
    if (!cmd.outline)
        return;
    for (int r = range.row1; r <= range.row2; ++r) {
        setSide(r, range.col1, SideLeft, *cmd.outline, cmd.outlineColor);
        setSide(r, range.col2, SideRight, *cmd.outline, cmd.outlineColor);
    }
    for (int c = range.col1; c <= range.col2; ++c) {
        setSide(range.row1, c, SideTop, *cmd.outline, cmd.outlineColor);
        setSide(range.row2, c, SideBottom, *cmd.outline, cmd.outlineColor);
    }
}

void SheetDocument::mergeCells(const SheetRange &range)
{
    if (range.isEmpty() || (range.rows() == 1 && range.cols() == 1))
        return;
    // Merges overlapping the new block are removed first, so stored merges do not overlap. Empty
    // and 1×1 blocks are never stored.
    m_merges.removeIf([&range](const SheetRange &m) { return m.intersects(range); });
    m_merges.append(range);
    grow(range.row2, range.col2);
}

void SheetDocument::unmergeCells(const SheetRange &range)
{
    // Any merge touching the block, even by one cell, is removed whole.
    m_merges.removeIf([&range](const SheetRange &m) { return m.intersects(range); });
}

SheetRange SheetDocument::mergeAt(int row, int col) const
{
    // This is a linear scan; since merges do not overlap, at most one can contain the cell.
    for (const SheetRange &m : m_merges) {
        if (m.contains(row, col))
            return m;
    }
    return {};
}

int SheetDocument::rowHeight(int row) const
{
    return m_rowHeights.value(row, m_defaultRowHeight);
}

void SheetDocument::setRowHeight(int row, int twips)
{
    if (row < 1)
        return;
    // A negative height is stored as 0; grow(row, 0) extends only the row count.
    m_rowHeights.insert(row, std::max(0, twips));
    grow(row, 0);
}

void SheetDocument::setRowHeight(int row1, int row2, int twips)
{
    // Nothing happens when row1 > row2.
    for (int r = row1; r <= row2; ++r)
        setRowHeight(r, twips);
}

int SheetDocument::columnWidth(int col) const
{
    return m_colWidths.value(col, m_defaultColWidth);
}

void SheetDocument::setColumnWidth(int col, int twips)
{
    if (col < 1)
        return;
    m_colWidths.insert(col, std::max(0, twips));
    grow(0, col);
}

void SheetDocument::setColumnWidth(int col1, int col2, int twips)
{
    for (int c = col1; c <= col2; ++c)
        setColumnWidth(c, twips);
}

bool SheetDocument::isColumnHidden(int col) const
{
    // Hiding keeps the width, so unhiding restores the column as it was.
    return m_hidden.value(col, false) || columnWidth(col) == 0;
}

void SheetDocument::hideColumns(int col1, int col2, bool hidden)
{
    for (int c = col1; c <= col2; ++c) {
        if (hidden)
            m_hidden.insert(c, true);
        else
            m_hidden.remove(c);
    }
}

SheetDocument::Found SheetDocument::find(const QString &needle, const SheetRange &range) const
{
    // An empty needle finds nothing.
    if (needle.isEmpty())
        return {};
    const SheetRange r = clipped(range, m_maxRow, m_maxCol);
    Found best;
    // The hash has no order, so the smallest row, then the smallest column, is kept to give the
    // row-by-row first match. Only text values are searched; numbers are not.
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        const int row = int(it.key() >> 32), col = int(it.key() & 0xffffffffu);
        if (!r.contains(row, col) || it->value.typeId() != QMetaType::QString)
            continue;
        if (!it->value.toString().contains(needle))
            continue;
        if (!best || row < best.row || (row == best.row && col < best.col))
            best = Found{row, col};
    }
    return best;
}

// The count is of cells, not occurrences: "ab ab" with "ab"→"x" becomes "x x" and counts 1. A text
// that ends up empty becomes an invalid value, but its cell entry stays.
int SheetDocument::replace(const QString &needle, const QString &replacement, const SheetRange &range)
{
    if (needle.isEmpty())
        return 0;
    const SheetRange r = clipped(range, m_maxRow, m_maxCol);
    int changed = 0;
    for (auto it = m_cells.begin(); it != m_cells.end(); ++it) {
        if (!r.contains(int(it.key() >> 32), int(it.key() & 0xffffffffu)) ||
            it->value.typeId() != QMetaType::QString)
            continue;
        QString s = it->value.toString();
        if (!s.contains(needle))
            continue;
        s.replace(needle, replacement);
        it->value = s.isEmpty() ? QVariant() : QVariant(s);
        ++changed;
    }
    return changed;
}

QList<std::pair<int, int>> SheetDocument::storedCells() const
{
    QList<std::pair<int, int>> out;
    out.reserve(m_cells.size());
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        out.append({int(it.key() >> 32), int(it.key() & 0xffffffffu)});
    // The pairs sort by row, then column. Format-only cells and entries left with empty values are
    // included.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace ward
