#pragma once
#include "components/BandedReport.h"

#include <QStringList>

class QTableView;

namespace ward {

// The grid's own print on pages: its visible columns in their shown order
// across the page (each in proportion to its screen width), on every page
// the title, the header lines and the column titles, one framed row per
// record the grid shows, and the page footer with its page counters.
struct GridPrintOptions {
    QString title;
    QStringList headerLines;
    QString footer = QStringLiteral("第&[Page]页 共&[Pages]页");
    PageSetup setup = PageSetup::a4();
    double fontSize = 9;
    int rowHeight = 60; // 0.1 mm
};

// Empty (no page) when the grid has no model or no visible column.
PageDocument buildGridPrint(const QTableView *grid, const GridPrintOptions &options);
// Builds it and shows it in the preview; false when there is nothing to print.
bool PrintGridPages(QTableView *grid, const GridPrintOptions &options);

} // namespace ward
