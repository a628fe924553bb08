#pragma once
// The loose prescription sheet: one prescription laid out on four columns
// of the sheet model, the western layout one drug a row, the herbal layout
// two drugs a row, with the header rows, the footer and, for herbs, the
// counts; the print area spans exactly the rows written.
#include <QString>

namespace db {
class Connection;
}

namespace ward {

class SheetDocument;

// Builds the sheet of prescription `serial` for the ward (the header is
// read only for a prescription of the ward's patient; the lines as the line
// view returns them). Returns the last row written. Raises db::DbError.
int BuildPrescriptionSheet(db::Connection &c, const QString &serial, qint64 ward, const QString &wardName,
                           SheetDocument &sheet);

} // namespace ward
