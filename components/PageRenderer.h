#pragma once
#include "components/PageModel.h"
#include "components/SheetDocument.h"

#include <QString>

class QPainter;
class QPrinter;
class QWidget;

namespace ward {

// Paints page models. One renderer for the printer, PDF files and the print
// preview, so that what the preview shows is what the printer prints.

// The printer takes the document's paper (a custom size when it is no
// standard form), its orientation, no margins and full-page coordinates.
void applyPageSetup(QPrinter &printer, const PageSetup &setup);

// Paints one page with its top-left corner at the painter's origin;
// `devicePerUnit` is the number of device pixels in 0.1 mm.
void paintPage(QPainter &painter, const Page &page, double devicePerUnit);

// Paints every page of `doc` on `printer` as it is set up, each page on a new
// printer page. False when the printer cannot be painted on.
bool printDocument(const PageDocument &doc, QPrinter &printer);

// Writes `doc` as a PDF file. False for an empty document or when the file
// cannot be written.
bool printToPdf(const PageDocument &doc, const QString &path);

// Shows `doc` in the program's one preview window (TFrm_Tpl_Preview,
// "打印预览", objectName "PageDocumentPreview"), from which the user prints. Returns the dialog's
// result.
int previewDocument(const PageDocument &doc, QWidget *parent = nullptr);
// The same, offering `exportSheet` as the pages' spreadsheet form ("结果导出").
int previewDocument(const PageDocument &doc, const SheetDocument &exportSheet, QWidget *parent = nullptr);

} // namespace ward
