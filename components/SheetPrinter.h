#pragma once
#include "components/PageModel.h"
#include "components/SheetDocument.h"

#include <QString>
#include <functional>

class QWidget;

namespace ward {

// Prints the sheet model through the page model: the print area (else the
// used sheet) is laid out on pages of the sheet's paper and margins, the
// print title rows repeated at the top of every page, a block wider than the
// page scaled down to its width, merged cells as one cell, borders as lines,
// fills as boxes, the header and footer texts ("&P" page, "&N" pages) above
// and below. What the preview shows is what the printer prints.

// The pages; empty when the area holds no row or column.
PageDocument layoutSheet(const SheetDocument &sheet);

// Prints on the printer; with `askPrinter` the print dialog comes first (a
// cancelled dialog prints nothing). False when nothing was printed.
bool printSheet(const SheetDocument &sheet, bool askPrinter, QWidget *parent = nullptr);
// Writes the pages as a PDF file.
bool printSheetToPdf(const SheetDocument &sheet, const QString &path);
// The one print preview of the program, on the sheet's pages.
int previewSheet(const SheetDocument &sheet, QWidget *parent = nullptr);

// While set, printSheet hands the laid-out pages to the hook instead of a
// printer (tests, and any front end that prints by other means); the hook
// returns whether they were printed.
using SheetPrintHook = std::function<bool(const PageDocument &pages)>;
void setSheetPrintHook(SheetPrintHook hook);
void clearSheetPrintHook();

// Prints pages laid out elsewhere (the text prints drawn line by line) the
// same way: through the hook while one is set, else on the printer, with the
// print dialog first when `askPrinter`. False when nothing was printed.
bool printPages(const PageDocument &pages, bool askPrinter, QWidget *parent = nullptr);

} // namespace ward
