/*
 * Pours query rows into a loaded sheet template. fillReport first snapshots the footer rows
 * between the markers and the cell formats of the first data row, because the data it then writes
 * from row r0 down overwrites both. It then writes each row, fills placeholders in the head rows,
 * and repeats the footers after the data. Last, it sets row heights, merges, the print area and
 * sheet protection. placeholderNames and replacePlaceholders do the placeholder work both here and
 * for callers.
 */
#include "components/ReportFill.h"

#include "components/TQueryTableModel.h"

#include <algorithm>

namespace ward {

namespace {

// placeholderNames stops after this many names, even when more brackets follow.
constexpr int kMaxNamesPerCell = 50;

// Snapshot of one template footer row, taken at column c0: its height, format, whether a merge
// covers that cell, and its text.
struct FooterRow {
    int height = 0;
    CellFormat format;
    bool merged = false;
    QString text;
};

// Linear search in which the first matching entry wins. *found tells an absent name apart from one
// whose value is empty.
QString lookup(const QList<QPair<QString, QString>> &list, const QString &name, bool *found)
{
    for (const auto &p : list) {
        if (p.first == name) {
            *found = true;
            return p.second;
        }
    }
    *found = false;
    return QString();
}

// Layouts whose consecutive rows for the same bed get the bed and name cells blanked.
bool isBedLayout(const QString &name)
{
    return name == QStringLiteral("临时医嘱单") || name == QStringLiteral("注射单") || name == QStringLiteral("药物卡");
}

} // namespace

// Each pass takes the first '[' and the first ']' of the remaining text. A ']' before any '['
// yields an empty name, and the scan goes on after it: "a]b[c]" gives "" and then "c".
QStringList placeholderNames(const QString &text)
{
    QStringList names;
    QString rest = text;
    while (names.size() < kMaxNamesPerCell) {
        const int open = int(rest.indexOf(QLatin1Char('['))), close = int(rest.indexOf(QLatin1Char(']')));
        if (open < 0 || close < 0)
            break;
        names.append(close > open ? rest.mid(open + 1, close - open - 1) : QString());
        rest = rest.mid(close + 1);
    }
    return names;
}

// Numeric cells and cells without '[' are skipped. Names missing from the list stay in the text as
// they are. Only cells whose text changed are written back.
void replacePlaceholders(SheetDocument &sheet, const SheetRange &range, const QList<QPair<QString, QString>> &list)
{
    for (int r = range.row1; r <= range.row2; ++r) {
        for (int c = range.col1; c <= range.col2; ++c) {
            if (sheet.isNumber(r, c))
                continue;
            const QString text = sheet.text(r, c);
            if (!text.contains(QLatin1Char('[')))
                continue;
            QString out = text;
            for (const QString &name : placeholderNames(text)) {
                bool found = false;
                const QString key = QLatin1Char('[') + name + QLatin1Char(']');
                const QString value = lookup(list, key, &found);
                if (found)
                    out.replace(key, value);
            }
            if (out != text)
                sheet.setText(r, c, out);
        }
    }
}

ReportFillResult fillReport(SheetDocument &sheet, const TQueryTableModel &rows, const ReportFillInput &in)
{
    ReportFillResult result;
    // Row and column numbers are 1-based, so values below 1 are raised to 1.
    const int r0 = std::max(1, in.firstDataRow), c0 = std::max(1, in.firstDataCol);
    sheet.setDefaultFontName(QStringLiteral("宋体"));

    // Footer rows of the template, between the two markers.
    const SheetRange markerArea{r0, c0, r0 + 10, c0 + 10};
    const SheetDocument::Found start = sheet.find(kFooterStart, markerArea);
    const SheetDocument::Found end = sheet.find(kFooterEnd, markerArea);
    // A missing start marker falls back to r0. A missing end marker also falls back to r0, which
    // leaves the loop below with no footer rows.
    const int s = start ? start.row : r0, e = end ? end.row : r0;
    // This is the height of the row just below the start marker, the first footer row. It is later
    // given to the last written row.
    const int lastHeight = sheet.rowHeight(s + 1);
    QList<FooterRow> footers;
    for (int r = s + 1; r <= e - 1; ++r)
        footers.append({sheet.rowHeight(r), sheet.format(r, c0), !sheet.mergeAt(r, c0).isEmpty(), sheet.text(r, c0)});
    const int dataHeight = sheet.rowHeight(r0);
    // The head rows above the first data row become the sheet's fixed rows.
    sheet.fixedRows = r0 - 1;

    // Returns before any cell is written, though the default font and fixed rows are already set.
    if (rows.rowCount() == 0)
        return result;
    result.hasRows = true;

    const int fields = rows.fieldCount();
    // columnCount is used only when it is positive and the query has at least that many fields.
    // For example, 8 of 10 fields gives 8, while 12 of 10 gives all 10.
    const int n = in.columnCount > 0 && fields >= in.columnCount ? in.columnCount : fields;
    const int lastCol = c0 + n - 1;
    result.lastDataCol = lastCol;

    // The look of each data column, from the template's first data row; the
    // data cells are never merged.
    QList<CellFormat> captured;
    for (int c = c0; c <= lastCol; ++c)
        captured.append(sheet.format(r0, c));
    // Unmerges everything from r0 down, including the template footer rows, which were captured
    // above.
    sheet.unmergeCells({r0, 1, std::max(sheet.maxRow(), r0), std::max(sheet.maxCol(), lastCol)});

    const bool bedBlanking = !in.refill && isBedLayout(in.reportName);
    const bool orderSheet = in.reportName == QStringLiteral("临时医嘱单");
    // For these layouts each cell keeps the border already drawn in the template row it lands on.
    const bool keepBorders = !in.refill && (in.reportName == QStringLiteral("注射单") ||
                                           in.reportName == QStringLiteral("药物卡"));
    const int idField = rows.fieldIndex(QStringLiteral("ID0000"));
    // The bed column of the layouts is CWH000; reports over the ward's
    // views call it RYCWH0. A report with neither blanks nothing, since
    // every row would look like the previous bed.
    int bedField = rows.fieldIndex(QStringLiteral("CWH000"));
    if (bedField < 0)
        bedField = rows.fieldIndex(QStringLiteral("RYCWH0"));
    const QString bedName = bedField >= 0 ? rows.fieldName(bedField).toUpper() : QString();
    QString prevId, prevBed;
    int r = r0;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString id = idField >= 0 ? rows.text(row, idField).trimmed() : QString();
        const QString bed = bedField >= 0 ? rows.text(row, bedField).trimmed() : QString();
        for (int i = 0; i < n; ++i) {
            const int c = c0 + i;
            const QString field = rows.fieldName(i).toUpper();
            QString text = rows.text(row, i).trimmed();
            CellFormat f = captured.at(i);
            if (keepBorders)
                f.borders = sheet.format(r, c).borders;
            if (orderSheet && (field == QLatin1String("YZNR00") || field == QLatin1String("YZNR01"))) {
                // The content spans two columns: no line between them, and a
                // line above only where a new order begins.
                f.borders.left = field == QLatin1String("YZNR00") ? BorderThin : BorderNone;
                f.borders.right = field == QLatin1String("YZNR01") ? BorderThin : BorderNone;
                // A line is drawn above the content only on the first row or where ID0000 changes.
                f.borders.top = row == 0 || id != prevId ? BorderThin : BorderNone;
                f.borders.bottom = BorderNone;
            }
            // For example, beds 3, 3, 4 blank the bed and XM0000 cells of the second row only.
            // prevBed still advances on every row.
            if (bedBlanking && bedField >= 0 && (field == bedName || field == QLatin1String("XM0000")) && row > 0 &&
                bed == prevBed)
                text.clear();
            f.font.name = QStringLiteral("宋体");
            sheet.setFormat(r, c, f);
            const QVariant v = rows.value(row, i);
            // A blanked or empty cell is always written as text, even in a numeric column.
            if (!text.isEmpty() && isNumericKind(rows.fieldKind(i)) && isNumberValue(v))
                sheet.setNumber(r, c, v.toDouble());
            else
                sheet.setText(r, c, text);
        }
        prevId = id;
        prevBed = bed;
        ++r;
    }

    // Placeholders of the head rows.
    for (int hr = 1; hr <= r0; ++hr) {
        QStringList names;
        for (int c = 1; c <= lastCol; ++c)
            names += placeholderNames(sheet.text(hr, c));
        if (!names.isEmpty())
            replacePlaceholders(sheet, {hr, c0, hr, lastCol}, in.placeholders);
    }

    // Footer rows after the data.
    QString printFooter;
    for (const FooterRow &foot : footers) {
        sheet.clearValues({r, 1, r, std::max(lastCol, sheet.maxCol())});
        sheet.setRowHeight(r, foot.height);
        CellFormat f = foot.format;
        f.font.name = QStringLiteral("宋体");
        f.font.size = 9;
        sheet.setFormat({r, 1, r, lastCol}, f);
        if (foot.merged)
            sheet.mergeCells({r, 1, r, lastCol});
        sheet.setText(r, 1, foot.text);
        // printFooter keeps the c0 cell of the last footer, after replacement.
        replacePlaceholders(sheet, {r, 1, r, c0 + 1}, in.placeholders);
        printFooter = sheet.text(r, c0);
        ++r;
    }
    result.footerRows = int(footers.size());

    const int last = r - 1;
    result.lastRow = last;
    sheet.setMaxCol(lastCol);
    sheet.setMaxRow(last);
    // The data rows, r0 through the last data row, get the template's data row height.
    sheet.setRowHeight(r0, last - result.footerRows, dataHeight);
    if (result.footerRows > 0) {
        sheet.setRowHeight(last, lastHeight);
        sheet.mergeCells({last, c0, last, lastCol});
    }
    sheet.print.header.clear();
    sheet.print.footer = in.refill ? printFooter : QString();
    sheet.allowEditing = false;
    sheet.showGridLines = false;
    sheet.protectedSheet = true;
    // The head rows repeat on each printed page; 0 for both means there are none.
    sheet.print.titleRow1 = r0 > 1 ? 1 : 0;
    sheet.print.titleRow2 = r0 > 1 ? r0 - 1 : 0;
    sheet.print.area = {1, c0, last, lastCol};
    sheet.selection = {r0, c0, r0, c0};
    return result;
}

} // namespace ward
