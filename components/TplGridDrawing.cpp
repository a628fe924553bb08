/*
 * Draws the template's first grid page by page. DrawGridPages, or DrawLabelSheetGrid on label
 * sheets, repeats static elements, FitGridColumns, DrawGridHeadings and DrawGridRows until the
 * detail set ends and no column page is pending. Paging state lives in the grid itself:
 * firstScrollCol and lastDrawnCol pick a page's columns, pageFirstRow lets pageColumns rewind the
 * rows so further columns of the same rows follow on the next page, and rowAfterPage carries the
 * row number. DrawGridRows adds each row to the columns' summaries, which drawSummaryRow prints
 * and then clears. With keepExport set, drawn rows are also recorded by (instance, row, kind) for
 * the spreadsheet export.
 */
#include "components/TplExpression.h"
#include "components/TplPageDrawer.h"
#include "platform/Gbk.h"

#include <QFontMetricsF>
#include <cmath>
#include <limits>

namespace ward {

namespace {

// Found in the first heading of an invisible column, this text makes the column a rule column.
const QString kRuleMark = QStringLiteral("打印横线");

// Width and height of the character 高 in the font at `size` points, in 0.1 mm.
QSizeF measureHigh(const TplFont &font, int size)
{
    TplFont f = font;
    f.size = size;
    const PageFont pf = tplPageFont(f);
    QFont qf(pf.family);
    // The pixel size is in 0.1 mm, since one point is 254/72 tenths of a millimetre: 9 pt gives
    // 31.75, rounded to 32. The floor of 1 keeps tiny sizes drawable.
    qf.setPixelSize(std::max(1, int(std::lround(pf.pointSize * 254.0 / 72.0))));
    qf.setBold(pf.bold);
    qf.setItalic(pf.italic);
    const QFontMetricsF fm(qf);
    // Callers use the advance of 高 as the width of one full-width character in their text width
    // estimates.
    return QSizeF(fm.horizontalAdvance(QStringLiteral("高")), fm.height());
}

// A rule column's values are never drawn. DrawGridRows draws a rule across the grid where its
// value changes, and DrawGridHeadings adds a top and a bottom border to the heading block.
bool isRuleColumn(const TxxGridCol &c)
{
    return !c.visible && !c.heads.isEmpty() && c.heads.first().text.contains(kRuleMark);
}

} // namespace

// A fixed column repeats on every column page. A scrolling column appears only inside
// firstScrollCol..lastDrawnCol as set by FitGridColumns.
bool TplPageDrawer::isShown(const TxxGrid &grid, int index, bool drawAll) const
{
    const TxxGridCol &c = grid.columns.at(index);
    return c.visible && (drawAll || c.print)
           && (c.fixed || (index >= grid.firstScrollCol && index <= grid.lastDrawnCol));
}

// Restricts the detail rows to those matching the main set's current record on masterField.
// Nothing is filtered without a master field, an open main set, a detail set, or the field in both
// sets.
void TplPageDrawer::applyMasterDetail(const TxxGrid &grid)
{
    TplDataSet *detail = m_tpl.DetailQuery.get();
    TplDataSet *main = m_tpl.MainDataSet.get();
    if (grid.masterField.isEmpty() || !main || !main->isOpen() || !detail)
        return;
    if (!main->hasField(grid.masterField) || !detail->hasField(grid.masterField))
        return;
    detail->setFilter(grid.masterField, main->value(grid.masterField));
}

// Picks the page's last scrolling column by adding the widths of fixed columns and of shown
// scrolling columns from firstScrollCol until they pass grid.width. Widths 300, 400 and 500 in a
// grid 800 wide pass it at the third column (sum 1200), so lastDrawnCol is 1 and the next page
// starts at 2. Without overflow, lastDrawnCol ends on the last index.
void TplPageDrawer::FitGridColumns(TxxGrid &grid)
{
    grid.lastDrawnCol = 0;
    int sum = 0;
    for (int i = 0; i < grid.columns.size(); ++i) {
        grid.lastDrawnCol = std::max(grid.lastDrawnCol, i);
        const TxxGridCol &c = grid.columns.at(i);
        if (!c.visible || !(m_drawAll || c.print) || (!c.fixed && i < grid.firstScrollCol))
            continue;
        sum += c.width;
        // The overflowing column goes to the next page. If the first scrolling column overflows
        // alone, i - 1 falls below firstScrollCol and the max keeps that column anyway.
        if (sum > grid.width) {
            // At least one scrolling column on every page, so that paging ends.
            grid.lastDrawnCol = std::max(i - 1, grid.firstScrollCol);
            break;
        }
    }
}

// With columns left over, the next page shows them for the same rows, so the cursor goes back to
// the first row this page drew. Otherwise the range resets so the next page starts with the first
// columns for the rows that follow.
void TplPageDrawer::pageColumns(TxxGrid &grid)
{
    TplDataSet *detail = m_tpl.DetailQuery.get();
    if (grid.lastDrawnCol < int(grid.columns.size()) - 1) {
        // The remaining columns of the same rows on the next page.
        grid.firstScrollCol = grid.lastDrawnCol + 1;
        if (detail)
            detail->moveTo(grid.pageFirstRow);
    } else {
        grid.firstScrollCol = 0;
        grid.lastDrawnCol = 0;
    }
}

// Draws the grid for the current main record on as many pages as it needs. Each pass draws the
// static elements, then one page of rows for the current column range. Passes continue while rows
// remain or a column page is pending (firstScrollCol > 0).
void TplPageDrawer::DrawGridPages(bool drawAll)
{
    m_drawAll = drawAll;
    TplDataSet *detail = m_tpl.DetailQuery.get();
    if (!detail || !detail->isOpen()) {
        // A grid without rows to show still leaves the page its own texts.
        DrawStaticElements(QPoint(0, 0), drawAll);
        return;
    }
    TxxGrid &grid = m_tpl.Grids.first();
    applyMasterDetail(grid);
    // Each call gets its own instance number, keeping its export rows apart from other calls' rows
    // in m_exportRows.
    ++m_exportInstance;
    if (grid.visible) {
        grid.clearPaging();
        // An empty list still prints its page with the headings and totals.
        bool firstPage = true;
        while (firstPage || !detail->eof() || grid.firstScrollCol > 0) {
            // The first pass uses the page the caller already has open; only later passes start a
            // new page.
            if (!firstPage)
                NewPreviewPage();
            firstPage = false;
            DrawStaticElements(QPoint(0, 0), drawAll);
            keepExportTitles();
            FitGridColumns(grid);
            if (drawAll || grid.printHeader)
                DrawGridHeadings(grid, QPoint(0, 0), drawAll);
            // Without detail printing, the cursor is moved past the rows to recordCount so the
            // loop can end.
            if (drawAll || grid.printDetail)
                DrawGridRows(grid, QPoint(0, 0), drawAll);
            else
                detail->moveTo(detail->recordCount());
            pageColumns(grid);
        }
    }
    // Resetting paging makes the next call start with the first columns.
    grid.clearPaging();
}

// Works like DrawGridPages, but each pass goes into the next label cell instead of a new page. col
// and row are the caller's cell position and persist across calls; they wrap to the next row of
// cells and then to a new sheet. Unlike DrawGridPages, an empty detail set draws nothing here.
void TplPageDrawer::DrawLabelSheetGrid(int &col, int &row, bool drawAll)
{
    m_drawAll = drawAll;
    TplDataSet *detail = m_tpl.DetailQuery.get();
    if (!detail || !detail->isOpen())
        return;
    TxxGrid &grid = m_tpl.Grids.first();
    applyMasterDetail(grid);
    if (!grid.visible)
        return;
    ++m_exportInstance;
    grid.clearPaging();
    // A count of 0 or less is taken as one cell, so the wrapping below always advances.
    const int across = std::max(1, m_tpl.ModelColCount);
    const int down = std::max(1, m_tpl.ModelRowCount);
    while (!detail->eof() || grid.firstScrollCol > 0) {
        // Wrapping happens before a cell is drawn, so a col left equal to across by the previous
        // pass moves on only when something follows.
        if (col >= across) {
            col = 0;
            ++row;
            if (row >= down) {
                row = 0;
                NewPreviewPage();
            }
        }
        // All elements and the grid shift by the cell's offset: col 1 with a cell width of 700
        // starts at x 700.
        const QPoint origin(cellWidth() * col, cellHeight() * row);
        DrawStaticElements(origin, drawAll);
        keepExportTitles();
        FitGridColumns(grid);
        if (drawAll || grid.printHeader)
            DrawGridHeadings(grid, origin, drawAll);
        if (drawAll || grid.printDetail)
            DrawGridRows(grid, origin, drawAll);
        else
            detail->moveTo(detail->recordCount());
        pageColumns(grid);
        ++col;
    }
    grid.clearPaging();
}

// Draws the heading cells of the shown columns and merges equal texts. A cell reaches down over
// its column's following levels with the same text. It reaches right over following shown columns
// whose heading at that level matches. Covered cells are marked merged and skipped.
void TplPageDrawer::DrawGridHeadings(TxxGrid &grid, const QPoint &origin, bool drawAll)
{
    const bool vlines = drawAll || grid.printVLine;
    const bool hlines = drawAll || grid.printHLine;
    const int top = grid.top + origin.y();
    const int left = grid.left + origin.x();
    int levels = 1;
    QList<int> shown;
    for (int i = 0; i < grid.columns.size(); ++i) {
        // Merge flags belong to one drawing, so they are cleared first.
        for (TGridHead &h : grid.columns[i].heads)
            h.merged = false;
        if (isShown(grid, i, drawAll)) {
            shown << i;
            levels = std::max(levels, int(grid.columns.at(i).heads.size()));
        }
    }
    const QColor fill = tplColor(grid.fixColor, QColor(0xF0, 0xF0, 0xF0));
    int x = left;
    for (int s = 0; s < shown.size(); ++s) {
        TxxGridCol &col = grid.columns[shown.at(s)];
        for (int k = 0; k < col.heads.size(); ++k) {
            if (col.heads.at(k).merged)
                continue;
            const QString text = col.heads.at(k).text;
            int last = k; // the cell reaches down over equal texts
            while (last + 1 < col.heads.size() && col.heads.at(last + 1).text == text && !col.heads.at(last + 1).merged)
                ++last;
            for (int kk = k + 1; kk <= last; ++kk)
                col.heads[kk].merged = true;
            // Example: if A has headings Amount/Qty and B has Amount/Price, A's level 0 spans over
            // B's level 0 with width A+B, while the level-1 cells stay separate.
            int width = col.width;
            for (int t = s + 1; t < shown.size(); ++t) {
                TxxGridCol &other = grid.columns[shown.at(t)];
                if (k >= other.heads.size() || other.heads.at(k).merged || other.heads.at(k).text != text)
                    break;
                // Only levels of the other column that carry the same text down to last are marked
                // as covered.
                for (int kk = k; kk <= last && kk < other.heads.size() && other.heads.at(kk).text == text; ++kk)
                    other.heads[kk].merged = true;
                width += other.width;
            }
            const QRect cell(x, top + k * grid.fixHeight, width, (last - k + 1) * grid.fixHeight);
            // The filled box and the text are inset by 4 at the top-left and 2 at the
            // bottom-right, inside the cell whose right and bottom edges take the lines.
            page().addBox(cell.adjusted(4, 4, -2, -2), 0, Qt::black, fill);
            // Alignment 2 (centred) is used when vertical lines are drawn; otherwise the column's
            // own alignment applies.
            DrawCellText(text, cell.adjusted(4, 4, -2, -2), grid.headFont, vlines ? 2 : col.align);
            if (vlines)
                line(QPoint(cell.right() + 1, cell.top()), QPoint(cell.right() + 1, cell.bottom() + 1), 1, grid.lineColor);
            if (hlines)
                line(QPoint(cell.left(), cell.bottom() + 1), QPoint(cell.right() + 1, cell.bottom() + 1), 1,
                     grid.lineColor);
        }
        // x advances by this column's own width even after a wider spanning cell; the covered
        // cells are skipped on later columns.
        x += col.width;
    }
    // Any rule column in the grid, shown or not, adds top and bottom borders to the heading block.
    bool headingRules = false;
    for (const TxxGridCol &c : std::as_const(grid.columns))
        headingRules = headingRules || isRuleColumn(c);
    // The block's height comes from the deepest heading count among the shown columns.
    const int bottom = top + levels * grid.fixHeight;
    const int pen = grid.borderWidth + 1;
    if (vlines) {
        line(QPoint(left, top), QPoint(left, bottom), pen, grid.borderColor);
        line(QPoint(x, top), QPoint(x, bottom), pen, grid.borderColor);
    }
    if (hlines || headingRules)
        line(QPoint(left, top), QPoint(x, top), pen, grid.borderColor);
    if (headingRules)
        line(QPoint(left, bottom), QPoint(x, bottom), pen, grid.borderColor);
}

// Copies the titles of the first drawn page once per document. BeginTemplateDoc resets the flag,
// and titles of later pages are not kept.
void TplPageDrawer::keepExportTitles()
{
    if (!keepExport || m_exportTitlesKept)
        return;
    m_exportTitles = ExportTitles;
    m_exportTitlesKept = true;
}

// Prints the page summary row (kind 0) or the total row (kind 1) if some shown column has one of
// that kind, and returns whether it did. Count columns (dataType 1) show their count and sum
// columns (dataType 2) their sum. Other columns show their summary name, or, when that name equals
// the field, the field evaluated over the columns' summaries.
bool TplPageDrawer::drawSummaryRow(TxxGrid &grid, int kind, int left, int top, bool drawAll, int afterRow)
{
    QList<int> shown;
    bool any = false;
    for (int i = 0; i < grid.columns.size(); ++i) {
        if (!isShown(grid, i, drawAll))
            continue;
        shown << i;
        const TxxGridCol &c = grid.columns.at(i);
        any = any || (kind == 0 ? c.hasPageSummary() : c.hasTotalSummary());
    }
    if (any) {
        int x = left;
        bool started = false;
        for (const int i : std::as_const(shown)) {
            const TxxGridCol &c = grid.columns.at(i);
            const bool has = kind == 0 ? c.hasPageSummary() : c.hasTotalSummary();
            if (has) {
                QString value;
                if (c.dataType == 1)
                    value = QString::number(c.sumCount[kind]);
                else if (c.dataType == 2)
                    value = c.sumValue[kind].text();
                else if (c.sumName[kind].compare(c.field, Qt::CaseInsensitive) == 0)
                    value = EvalSummaryExpr(grid, c.field, kind);
                else
                    value = c.sumName[kind];
                DrawCellText(value, QRect(x + 5, top, c.width - 10, grid.detailHeight), grid.detailFont, c.align);
                if (keepExport) {
                    // Summary rows export as kind 1 or 2 under afterRow, so each sorts right after
                    // the detail row it follows.
                    m_exportRows[{m_exportInstance, afterRow, kind + 1}][i] = value;
                    m_exportColumns.insert(i);
                }
                started = true;
            }
            x += c.width;
            // Vertical lines begin at the first summary cell; the columns before it get none.
            if (started && (drawAll || grid.printVLine))
                line(QPoint(x, top), QPoint(x, top + grid.detailHeight), 1, grid.lineColor);
        }
    }
    // clearSummary(kind) runs on every column, even when no row was printed.
    for (TxxGridCol &c : grid.columns)
        c.clearSummary(kind);
    return any;
}

// Draws rows from the current cursor position until the data set ends or the next row would not
// fit together with the page summary. Each row is added to the columns' page and total summaries.
// The summary rows and the border follow.
void TplPageDrawer::DrawGridRows(TxxGrid &grid, const QPoint &origin, bool drawAll)
{
    TplDataSet &detail = *m_tpl.DetailQuery;
    const bool vlines = drawAll || grid.printVLine;
    const bool hlines = drawAll || grid.printHLine;
    const int left = grid.left + origin.x();
    const int bottom = grid.top + grid.height + origin.y();
    const bool headings = drawAll || grid.printHeader;
    // When headings are drawn, the rows start below as many heading levels as the first column
    // has.
    const int firstTop = grid.top + origin.y()
                         + (headings && !grid.columns.isEmpty() ? int(grid.columns.first().heads.size()) * grid.fixHeight : 0);
    // pageColumns returns the cursor here so the next column page redraws the same rows.
    grid.pageFirstRow = detail.recNo();
    // Row numbers continue from the previous page.
    int rowNo = grid.rowAfterPage;
    int n = 0;

    QList<int> shown;
    int right = left;
    for (int i = 0; i < grid.columns.size(); ++i) {
        if (isShown(grid, i, drawAll)) {
            shown << i;
            right += grid.columns.at(i).width;
        }
    }
    QList<int> rules;
    for (int i = 0; i < grid.columns.size(); ++i)
        if (isRuleColumn(grid.columns.at(i)))
            rules << i;
    QStringList ruleValues;
    for (int i = 0; i < rules.size(); ++i)
        ruleValues << QString();

    // Fixed columns repeat on the pages of further columns; they count once.
    const bool countFixed = grid.firstScrollCol == 0;
    const QSizeF high = measureHigh(grid.detailFont, grid.detailFont.size);
    // A horizontal line follows every interval-th row, with 0 meaning every row; 5 gives lines
    // after rows 5, 10 and so on.
    const int hLineRule = grid.interval;
    int top = firstTop;
    while (!detail.eof()) {
        ++n;
        ++rowNo;
        // A row grows when a text needs several lines. Its length is estimated as the
        // platform::gbkWidth width times half the width of 高. In a 200-wide box with 高 32 wide, a
        // width of 20 gives 320, so 2 lines; h becomes 2 line heights plus 4 when that exceeds
        // detailHeight.
        int h = grid.detailHeight;
        QStringList texts;
        for (const int i : std::as_const(shown)) {
            const TxxGridCol &c = grid.columns.at(i);
            const QString text = m_tpl.GetColumnValue(c.field);
            texts << text;
            const int boxWidth = std::max(1, c.width - 10);
            const double textWidth = platform::gbkWidth(text) * high.width() / 2.0;
            if (textWidth > boxWidth)
                h = std::max(h, int(std::ceil(textWidth / boxWidth) * high.height()) + 4);
        }
        // Rule values are read before next() so they can be compared with the following row.
        for (int r = 0; r < rules.size(); ++r)
            ruleValues[r] = m_tpl.GetColumnValue(grid.columns.at(rules.at(r)).field);
        if (keepExport) {
            // Each row exports under (instance, recNo, 0) with its cells keyed by column index. A
            // later column page of the same rows adds its cells to the same entry.
            QMap<int, QString> &cells = m_exportRows[{m_exportInstance, detail.recNo(), 0}];
            for (int s = 0; s < shown.size(); ++s) {
                cells[shown.at(s)] = texts.at(s);
                m_exportColumns.insert(shown.at(s));
            }
        }

        int x = left;
        for (int s = 0; s < shown.size(); ++s) {
            TxxGridCol &c = grid.columns[shown.at(s)];
            DrawCellText(texts.at(s), QRect(x + 5, top, c.width - 10, h), grid.detailFont, c.align);
            // Fixed columns are counted only on the first column page. Count columns add a row,
            // and sum columns add the text, to both the page (0) and total (1) summaries.
            if (countFixed || !c.fixed) {
                if (c.dataType == 1) {
                    ++c.sumCount[0];
                    ++c.sumCount[1];
                } else if (c.dataType == 2) {
                    c.sumValue[0].add(texts.at(s));
                    c.sumValue[1].add(texts.at(s));
                }
            }
            x += c.width;
            if (vlines)
                line(QPoint(x, top), QPoint(x, top + h), 1, grid.lineColor);
        }
        detail.next();
        top += h;

        // A rule across the grid wherever a rule column's value changes.
        bool rule = false;
        for (int r = 0; r < rules.size(); ++r) {
            const QString next = detail.eof() ? QString() : m_tpl.GetColumnValue(grid.columns.at(rules.at(r)).field);
            // An empty current value never draws a rule. At the last row the next value reads as
            // empty, so a nonempty value ends with a rule.
            rule = rule || (!ruleValues.at(r).isEmpty() && next != ruleValues.at(r));
        }
        if (rule)
            line(QPoint(left, top), QPoint(right, top), 1, grid.lineColor);
        if (hlines && (hLineRule == 0 || n % hLineRule == 0))
            line(QPoint(left, top), QPoint(right, top), 1, grid.lineColor);

        // The page ends when the next row and the page summary would not fit.
        const bool pageEnd = detail.eof() || top + h + grid.pageSummaryRows * grid.detailHeight > bottom;
        if (pageEnd) {
            // After the last row, fillAll fills the space above the page summary with empty ruled
            // rows of height h. With 300 left, h 50 and one summary row, that gives 6 - 1 = 5
            // empty rows.
            if (detail.eof() && grid.fillAll && h > 0) {
                const int empty = std::max(0, (bottom - top) / h - grid.pageSummaryRows);
                for (int e = 0; e < empty; ++e) {
                    int ex = left;
                    for (const int i : std::as_const(shown)) {
                        ex += grid.columns.at(i).width;
                        if (vlines)
                            line(QPoint(ex, top), QPoint(ex, top + h), 1, grid.lineColor);
                    }
                    ++n;
                    ++rowNo;
                    top += h;
                    if (hlines)
                        line(QPoint(left, top), QPoint(right, top), 1, grid.lineColor);
                }
            }
            // afterRow is taken after next(), so it equals the last drawn row's recNo when next()
            // advanced it by one, and the page sum sorts right after that row.
            if (drawSummaryRow(grid, 0, left, top, drawAll, detail.recNo() - 1)) {
                top += grid.detailHeight;
                if (hlines)
                    line(QPoint(left, top), QPoint(right, top), 1, grid.lineColor);
            }
            // With rows left, the page is full: the row number is saved for the next page and the
            // loop stops.
            if (!detail.eof()) {
                grid.rowAfterPage = rowNo;
                break;
            }
        }
    }
    // The total row comes only after the last row. INT_MAX keeps its export entry after every row
    // of this instance.
    if (detail.eof() && drawSummaryRow(grid, 1, left, top, drawAll, std::numeric_limits<int>::max())) {
        top += grid.detailHeight;
        if (hlines)
            line(QPoint(left, top), QPoint(right, top), 1, grid.lineColor);
    }
    const int pen = grid.borderWidth + 1;
    if (vlines) {
        line(QPoint(left, firstTop), QPoint(left, top), pen, grid.borderColor);
        line(QPoint(right, firstTop), QPoint(right, top), pen, grid.borderColor);
    }
    if (hlines) {
        // Without headings the top border is drawn here; with them, DrawGridHeadings draws it.
        if (!headings)
            line(QPoint(left, firstTop), QPoint(right, firstTop), pen, grid.borderColor);
        line(QPoint(left, top), QPoint(right, top), pen, grid.borderColor);
    }
}

// Each term is matched case-insensitively to a column's field and replaced by that column's count,
// sum or summary name of this kind. A plain term yields its trimmed value, or empty text when no
// column matches. An operator expression goes to evalTemplateExpr with summary rounding.
QString TplPageDrawer::EvalSummaryExpr(const TxxGrid &grid, const QString &expr, int kind) const
{
    auto columnValue = [&grid, kind](const QString &term) -> std::optional<QString> {
        for (const TxxGridCol &c : grid.columns) {
            if (c.field.compare(term, Qt::CaseInsensitive) != 0)
                continue;
            if (c.dataType == 1)
                return QString::number(c.sumCount[kind]);
            if (c.dataType == 2)
                return c.sumValue[kind].text();
            return c.sumName[kind];
        }
        return std::nullopt;
    };
    if (!isOperatorExpr(expr)) {
        const std::optional<QString> v = columnValue(expr);
        return v ? v->trimmed() : QString();
    }
    return evalTemplateExpr(expr, columnValue, ExprRounding::Summary);
}

// Fits text into a cell by shrinking the font, never below 6 points. It shrinks first until one
// line fits the box height, then while the estimated wrapped lines overflow the box. The text is
// centred vertically by moving the box top.
void TplPageDrawer::DrawCellText(const QString &text, QRect box, const TplFont &font, int alignment)
{
    TplFont f = font;
    // A missing size counts as 9, as in tplPageFont.
    if (f.size <= 0)
        f.size = 9;
    QSizeF high = measureHigh(f, f.size);
    while (box.height() < high.height() && f.size > 6) {
        --f.size;
        high = measureHigh(f, f.size);
    }
    const int bytes = platform::gbkWidth(text);
    while (true) {
        const double textWidth = bytes * high.width() / 2.0;
        const int boxWidth = std::max(1, box.width());
        if (textWidth > boxWidth) {
            const int lines = int(std::ceil(textWidth / boxWidth));
            const double overflow = lines * high.height() - box.height();
            if (overflow > 0) {
                // At size 6 the text is drawn from the box top as it is, even if it overflows.
                if (f.size < 7)
                    break;
                --f.size;
                high = measureHigh(f, f.size);
                continue;
            }
            // The wrapped block fits, so the top moves down by half the spare height; setTop keeps
            // the bottom edge. A box 100 tall holding 2 lines of 40 gives overflow -20 and top +=
            // 10.
            box.setTop(box.top() + int(-overflow / 2));
        } else {
            // A single line is centred the same way: a box 60 tall with a line of 40 gives top +=
            // 10.
            box.setTop(box.top() + int((box.height() - high.height()) / 2));
        }
        break;
    }
    PageText t;
    t.rect = box;
    t.text = text;
    t.font = tplPageFont(f);
    t.color = tplColor(f.color);
    // Vertical placement already happened by moving the box, so the text is top-aligned. Alignment
    // 1 means right, 2 centred and anything else left.
    t.alignment = (alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop;
    t.wordWrap = true;
    page().addText(t);
}

} // namespace ward
