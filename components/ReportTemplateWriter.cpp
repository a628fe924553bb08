/*
 * Turns a demo report template into workbook bytes. sheetOf copies the template's column widths,
 * row heights, formatted cells and merges into a fresh SheetDocument. installReportTemplateWriter
 * registers a callback with the demo code that passes that sheet to xlsxBytes.
 */
#include "components/ReportTemplateWriter.h"

#include "components/SheetXlsx.h"
#include "database/demo/DemoReports.h"

namespace ward {

namespace {

SheetDocument sheetOf(const db::demo::ReportTemplate &t)
{
    SheetDocument sheet;
    // Template widths are whole pixels indexed from 0, while sheet columns count from 1. For
    // example, 80 px in entry 0 becomes column 1 at 1200 twips.
    for (int c = 0; c < t.columnPixels.size(); ++c)
        sheet.setColumnWidth(c + 1, t.columnPixels.at(c) * kTwipsPerPixel);
    for (auto it = t.rowTwips.cbegin(); it != t.rowTwips.cend(); ++it)
        sheet.setRowHeight(it.key(), it.value());
    for (const db::demo::TemplateCell &cell : t.cells) {
        CellFormat f = sheet.defaultFormat();
        f.font.bold = cell.bold;
        f.font.size = cell.size;
        // The template's align number is cast directly to HAlign, so it carries the codes 1
        // (General) to 4 (Right).
        f.horizontal = HAlign(cell.align);
        f.vertical = VAlign::Center;
        if (cell.border)
            f.borders = {BorderThin, BorderThin, BorderThin, BorderThin, {}, {}, {}, {}};
        sheet.setFormat(cell.row, cell.col, f);
        sheet.setText(cell.row, cell.col, cell.text);
    }
    for (const QList<int> &m : t.merges) {
        // Only four-number entries are merged, read as row1, col1, row2, col2; any other entry is
        // skipped.
        if (m.size() == 4)
            sheet.mergeCells({m[0], m[1], m[2], m[3]});
    }
    return sheet;
}

} // namespace

void installReportTemplateWriter()
{
    db::demo::setReportTemplateWriter([](const db::demo::ReportTemplate &t) { return xlsxBytes(sheetOf(t)); });
}

} // namespace ward
