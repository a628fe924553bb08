/*
 * Prints a grid page by page through a BandedReport built from GridPrintOptions. The columns come
 * from PrintDBGridEhOnReport across the page width less the report's margins. The page header
 * holds the optional title and the header lines; the column header and detail bands are painted by
 * the GridReportBands. Each detail index is mapped to a grid row that is not hidden. The band
 * painters capture locals by reference, so they hold only while buildGridPrint runs, and
 * report.build is called before it returns.
 */
#include "components/GridPagePrint.h"

#include "components/GridListing.h"
#include "components/PageRenderer.h"

#include <QTableView>

namespace ward {

PageDocument buildGridPrint(const QTableView *grid, const GridPrintOptions &o)
{
    BandedReport report;
    report.setup = o.setup;
    const int width = o.setup.pageWidth() - report.margins.left() - report.margins.right();
    GridReportBands bands = PrintDBGridEhOnReport(grid, width, o.title);
    // Set after the layout, so only the text size changes and the column widths stay the same.
    bands.fontSize = o.fontSize;
    if (bands.isEmpty())
        return PageDocument();
    const QList<int> rows = bands.rows();

    PageFont titleFont;
    titleFont.pointSize = 16;
    titleFont.bold = true;
    PageFont lineFont;
    lineFont.pointSize = o.fontSize;
    const int titleHeight = o.title.isEmpty() ? 0 : 120;
    const int lineHeight = 60;
    // For example, a title with two header lines gives 120 + 2 × 60 = 240 units.
    report.pageHeader.height = titleHeight + int(o.headerLines.size()) * lineHeight;
    report.pageHeader.paint = [&](Page &page, const QRect &band) {
        int y = band.top();
        if (titleHeight > 0) {
            page.addText(QRect(band.left(), y, band.width(), titleHeight), o.title, titleFont, Qt::AlignCenter);
            y += titleHeight;
        }
        for (const QString &line : o.headerLines) {
            page.addText(QRect(band.left(), y, band.width(), lineHeight), line, lineFont);
            y += lineHeight;
        }
    };
    report.columnHeader.height = o.rowHeight;
    report.columnHeader.paint = [&](Page &page, const QRect &band) {
        bands.addHeader(page, band.topLeft(), band.height());
    };
    report.detail.height = o.rowHeight;
    report.detail.paint = [&](Page &page, const QRect &band, int row) {
        // The report counts rows from 0, and rows.at turns that count into the grid row, skipping
        // rows the grid hides.
        bands.addRow(page, band.topLeft(), band.height(), rows.at(row));
    };
    // The footer band takes 60 units only when there is text; the default text carries the page
    // counters.
    report.pageFooterHeight = o.footer.isEmpty() ? 0 : 60;
    report.pageFooterText = o.footer;
    report.pageFooterFont = lineFont;
    return report.build(int(rows.size()));
}

bool PrintGridPages(QTableView *grid, const GridPrintOptions &options)
{
    const PageDocument doc = buildGridPrint(grid, options);
    if (doc.isEmpty())
        return false;
    // A null grid gives an empty document earlier on, so the preview is never reached without a
    // grid.
    previewDocument(doc, grid ? grid->window() : nullptr);
    return true;
}

} // namespace ward
