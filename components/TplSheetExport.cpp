/*
 * Writes a print template's export layout into a spreadsheet. The order is: titles marked
 * aboveGrid, one head row for the template's first grid, one row per exported detail entry, then
 * the remaining titles. Sheet columns are the chosen template columns in ascending index order.
 * Template sizes become twips for row heights and column widths.
 */
#include "components/TplPageDrawer.h"

#include <algorithm>

namespace ward {

namespace {

// Template sizes are 0.1 mm; the sheet's row heights and column widths are
// twips, so the exported sheet keeps the printed proportions.
int twips(int tenthsOfMm) { return int(tenthsOfMm * 1440.0 / 254.0 + 0.5); }

// Alignment codes: 1 is right, 2 is centre, and any other value (0 included) is left.
HAlign sheetAlign(int tplAlign)
{
    return tplAlign == 1 ? HAlign::Right : tplAlign == 2 ? HAlign::Center : HAlign::Left;
}

} // namespace

// For example, with m_exportColumns {5, 2}, template column 2 becomes sheet column 1, column 5
// becomes sheet column 2, and each title spans two merged cells. The titleRow lambda and the loops
// share row, so each of them writes to the next free sheet row.
SheetDocument TplPageDrawer::exportSheet() const
{
    SheetDocument sheet;
    QList<int> columns(m_exportColumns.begin(), m_exportColumns.end());
    std::sort(columns.begin(), columns.end());
    // At least one column, so a title still gets a valid one-cell range when no column was chosen.
    const int across = std::max(1, int(columns.size()));
    int row = 1;
    auto titleRow = [&](const Ttitle &t) {
        const SheetRange range{row, 1, row, across};
        sheet.setText(row, 1, t.text);
        if (across > 1)
            sheet.mergeCells(range);
        sheet.modifyFormat(range, [&t](CellFormat &f) {
            f.font.name = QStringLiteral("宋体");
            f.font.size = t.fontSize > 0 ? t.fontSize : 9;
            f.font.bold = t.bold;
            f.horizontal = t.bold ? HAlign::Center : HAlign::Left;
        });
        if (t.height > 0)
            sheet.setRowHeight(row, twips(t.height));
        ++row;
    };
    for (const Ttitle &t : m_exportTitles)
        if (t.aboveGrid)
            titleRow(t);
    // Without chosen columns or a grid, no head or detail rows are written, and the lower titles
    // follow the upper ones directly.
    if (!columns.isEmpty() && !m_tpl.Grids.isEmpty()) {
        const TxxGrid &grid = m_tpl.Grids.first();
        for (int k = 0; k < columns.size(); ++k) {
            const TxxGridCol &c = grid.columns.at(columns.at(k));
            // When a column has several head lines, only the last one is shown; a column with none
            // gets an empty cell.
            sheet.setText(row, k + 1, c.heads.isEmpty() ? QString() : c.heads.last().text);
            sheet.setColumnWidth(k + 1, twips(c.width));
            sheet.modifyFormat({row, k + 1, row, k + 1}, [&grid, &c](CellFormat &f) {
                f.font.name = grid.headFont.name.isEmpty() ? f.font.name : grid.headFont.name;
                f.font.size = grid.headFont.size > 0 ? grid.headFont.size : 9;
                f.font.bold = grid.headFont.bold;
                f.horizontal = sheetAlign(c.align);
            });
        }
        if (grid.fixHeight > 0)
            sheet.setRowHeight(row, twips(grid.fixHeight));
        ++row;
        for (const auto &[key, cells] : m_exportRows) {
            for (int k = 0; k < columns.size(); ++k) {
                const auto it = cells.constFind(columns.at(k));
                // A column with no value in this entry is left empty but keeps its position.
                if (it == cells.constEnd())
                    continue;
                sheet.setText(row, k + 1, *it);
                const int align = grid.columns.at(columns.at(k)).align;
                sheet.modifyFormat({row, k + 1, row, k + 1}, [align](CellFormat &f) { f.horizontal = sheetAlign(align); });
            }
            if (grid.detailHeight > 0)
                sheet.setRowHeight(row, twips(grid.detailHeight));
            ++row;
        }
    }
    for (const Ttitle &t : m_exportTitles)
        if (!t.aboveGrid)
            titleRow(t);
    return sheet;
}

} // namespace ward
