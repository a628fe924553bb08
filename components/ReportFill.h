#pragma once
#include "components/SheetDocument.h"

#include <QList>
#include <QPair>
#include <QString>

namespace ward {

class TQueryTableModel;

// Pours the rows of a report into its template, as the report sheet window
// shows them. The template marks its footer rows between a row holding
// "{起始注脚}" and one holding "{结束注脚}" (looked for within the ten rows
// and columns from the first data cell); those rows are repeated after the
// data. Every "[" + name + "]" in the head rows and the footers is replaced
// by its value from the placeholder list (the first entry of a name wins).
//
// The fill is a pure function of the template, the rows and the input, so
// that it can be tested without a window.

struct ReportFillInput {
    QString reportName;
    int firstDataRow = 1; // R0
    int firstDataCol = 1; // C0
    int titleRow = 0;
    int columnCount = 0;  // 0 or more than the query gives: every column
    bool refill = false;  // "重新统计": no bed blanking, the footer text kept for the page footer
    // ("[name]", value) in lookup order.
    QList<QPair<QString, QString>> placeholders;
};

struct ReportFillResult {
    bool hasRows = false;
    int lastDataCol = 0;
    int lastRow = 0;      // the last row written (data or footer)
    int footerRows = 0;
};

// The footer markers of the template.
inline const QString kFooterStart = QStringLiteral("{起始注脚}");
inline const QString kFooterEnd = QStringLiteral("{结束注脚}");

// Fills `sheet` (the loaded template). Without rows the sheet keeps the
// template as loaded (hasRows false) and the caller says so.
ReportFillResult fillReport(SheetDocument &sheet, const TQueryTableModel &rows, const ReportFillInput &input);

// The names between "[" and "]" in a text, in order (at most 50).
QStringList placeholderNames(const QString &text);

// Replaces every placeholder of the list that occurs in the cells of rows
// row1..row2, columns col1..col2.
void replacePlaceholders(SheetDocument &sheet, const SheetRange &range,
                         const QList<QPair<QString, QString>> &placeholders);

} // namespace ward
