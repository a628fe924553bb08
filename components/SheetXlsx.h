#pragma once
#include "components/SheetDocument.h"

#include <QByteArray>
#include <QString>

namespace ward {

// The sheet model as a spreadsheet file (xlsx, the first worksheet): the
// report templates are stored this way in the database, and the sheet
// windows save and open such files. Writing keeps values, formats, borders,
// merges, row heights, column widths (to the screen pixel, 15 twips),
// hidden columns, print area, print title rows, header and footer and page
// orientation; reading takes the same back. Colours, fonts and the other
// attributes that the model has no field for are not read.

// Writes the sheet; false (with *error set) when the file cannot be written.
bool writeXlsxFile(const SheetDocument &sheet, const QString &path, QString *error = nullptr);
// The file's bytes; empty on failure.
QByteArray xlsxBytes(const SheetDocument &sheet, QString *error = nullptr);

// Reads the first worksheet of a file; false (with *error set) when it is
// no spreadsheet file this model reads.
bool readXlsxFile(const QString &path, SheetDocument &sheet, QString *error = nullptr);
bool readXlsxBytes(const QByteArray &bytes, SheetDocument &sheet, QString *error = nullptr);

// "A1"-style cell names, 1-based.
QString cellName(int row, int col);
// Parses "B12" (also "$B$12"); false when the text is no cell name.
bool parseCellName(const QString &name, int *row, int *col);

} // namespace ward
