/*
 * Lays a QTableView out on a SheetDocument for printing and shows it in a sheet window.
 * fillGridSheet writes the title, subtitle, column titles in visual order, the grid's visible
 * rows, the footer and note rows, then the borders, print titles and print area, ending with a
 * 2-high spacer row. TfrmPrintGrid::Fill starts from the optional base sheet, calls fillGridSheet
 * with the global GridPrintData and copies the layout into ReportInfo. Fill runs at the first show
 * and again through Refill. sheetToSave drops the spacer row again.
 */
#include "components/TfrmPrintGrid.h"

#include "components/SheetView.h"
#include "components/TWardGrid.h"

#include "app/ErrorReporting.h"
#include "app/MessageBoxes.h"
#include "components/SheetXlsx.h"
#include "platform/Gbk.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QShowEvent>
#include <QTableView>
#include <cstdlib>

namespace ward {

namespace {

// The width total of the height rule of the subtitle and note rows counts
// 38 per screen pixel, 310 to a printed byte.
constexpr int kWidthUnitsPerPixel = 38;
// With these two constants one printed byte equals about 8.2 screen pixels of column width.
constexpr int kWidthUnitsPerByte = 310;

// Rows a wrapped text needs at the given width total, at least one.
int wrappedLines(const QString &text, int widthTotal)
{
    // For example, columns 500 pixels wide give 19000 units, or 61 bytes per line, so a 130-byte
    // text needs 130 / 61 + 1 = 3 lines. The max(1, ...) keeps a total of zero (every column
    // hidden) from dividing by zero.
    const int perLine = std::max(1, widthTotal / kWidthUnitsPerByte);
    return platform::gbkWidth(text) / perLine + 1;
}

// A text over the whole row, left, wrapped, 11 points.
void putWrappedRow(SheetDocument &sheet, int row, int cols, const QString &text, int height)
{
    // The text row spans columns 1 to cols as one merged cell.
    sheet.mergeCells({row, 1, row, cols});
    sheet.modifyFormat({row, 1, row, cols}, [](CellFormat &f) {
        f.horizontal = HAlign::Left;
        f.vertical = VAlign::Center;
        f.font.size = 11;
        f.wrap = true;
    });
    sheet.setText(row, 1, text);
    sheet.setRowHeight(row, height);
}

// An exact sum of decimal texts (up to four places).
QString decimalSum(const QList<QString> &values)
{
    // Sums in ten-thousandths as integers, so decimal texts add without floating-point rounding.
    // For example, "1,234.5" is 12345000 and "-0.25" is -2500, and the sum prints as "1234.25".
    qint64 total = 0; // 1/10000
    for (const QString &raw : values) {
        QString t = raw.trimmed();
        t.remove(QLatin1Char(','));
        if (t.isEmpty())
            continue;
        const bool negative = t.startsWith(QLatin1Char('-'));
        if (negative)
            t.remove(0, 1);
        const QStringList parts = t.split(QLatin1Char('.'));
        bool ok = false;
        const qint64 whole = parts.value(0).isEmpty() ? 0 : parts.value(0).toLongLong(&ok);
        // A text whose whole part is not an integer is skipped. Fraction digits past the fourth
        // are cut off, not rounded.
        if (!parts.value(0).isEmpty() && !ok)
            continue;
        const QString frac = (parts.value(1) + QStringLiteral("0000")).left(4);
        const qint64 part = whole * 10000 + frac.toLongLong();
        total += negative ? -part : part;
    }
    // The sign is taken from total, not from whole. For -2500, whole is 0 and the text still comes
    // out as "-0.25".
    const qint64 whole = total / 10000, frac = std::llabs(total % 10000);
    QString text = QString::number(std::llabs(whole));
    if (frac) {
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        text += QLatin1Char('.') + f;
    }
    return (total < 0 ? QStringLiteral("-") : QString()) + text;
}

} // namespace

GridSheetResult fillGridSheet(SheetDocument &sheet, const QTableView *grid, const QString &title,
                              const QString &subTitle, const QString &note, const QList<GridFooter> &footers)
{
    GridSheetResult result;
    if (!grid || !grid->model())
        return result;
    const QAbstractItemModel *model = grid->model();
    const QHeaderView *header = grid->horizontalHeader();
    const int n = model->columnCount();
    // An extended grid right-aligns its number cells; a plain one keeps all left.
    const bool extended = qobject_cast<const TWardGrid *>(grid) != nullptr;
    // r0 is the first data row, and the column titles sit on r0 - 1. With title and subtitle r0 =
    // 4 (titles on row 3); with neither, r0 = 2 (titles on row 1).
    const int r0 = 4 - (title.isEmpty() ? 1 : 0) - (subTitle.isEmpty() ? 1 : 0);
    result.firstDataRow = r0;
    result.columns = n;
    sheet.setMaxCol(n);
    sheet.setDefaultFontName(QStringLiteral("宋体"));
    // A font set in pixels has no point size, so the size falls back to 9.
    const double headFont = header->font().pointSizeF() > 0 ? header->font().pointSizeF() : 9;
    const double cellFont = grid->font().pointSizeF() > 0 ? grid->font().pointSizeF() : 9;

    QList<int> logical; // sheet column t shows logical grid column logical[t - 1]
    int widthTotal = 0;
    // Iterates visual positions so the sheet follows columns the user has moved. A hidden column
    // keeps its sheet column with width 0, so logical and sheet positions stay aligned.
    for (int v = 0; v < n; ++v) {
        const int col = header->logicalIndex(v);
        logical.append(col);
        const int t = v + 1;
        if (grid->isColumnHidden(col)) {
            sheet.setColumnWidth(t, 0);
            continue;
        }
        sheet.setColumnWidth(t, grid->columnWidth(col) * kTwipsPerPixel);
        widthTotal += grid->columnWidth(col) * kWidthUnitsPerPixel;
        sheet.modifyFormat({r0 - 1, t, r0 - 1, t}, [headFont](CellFormat &f) {
            f.horizontal = HAlign::Center;
            f.vertical = VAlign::Center;
            f.font.bold = true;
            f.wrap = true;
            f.font.name = QStringLiteral("宋体");
            f.font.size = headFont;
        });
        sheet.setText(r0 - 1, t, model->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString());
    }
    if (!title.isEmpty()) {
        sheet.setRowHeight(1, 600);
        sheet.setRowHeight(2, 400);
        sheet.mergeCells({1, 1, 1, n});
        sheet.modifyFormat({1, 1, 1, n}, [](CellFormat &f) {
            f.horizontal = HAlign::Center;
            f.vertical = VAlign::Center;
            f.font.bold = true;
            f.wrap = true;
            f.font.size = 16;
        });
        sheet.setText(1, 1, title);
    }
    if (!subTitle.isEmpty()) {
        // Under the title, or on the first row when there is none, so that
        // it never shares the row of the column titles.
        const int row = title.isEmpty() ? 1 : 2;
        // With a subtitle, the column-title row is made higher.
        sheet.setRowHeight(r0 - 1, 500);
        putWrappedRow(sheet, row, n, subTitle, wrappedLines(subTitle, widthTotal) * 400);
    }
    sheet.fixedRows = r0 - 1;

    // Rows hidden in the grid are left out, and the Count footer counts only the rows kept.
    QList<int> rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        if (!grid->isRowHidden(r))
            rows.append(r);
    }
    // The sheet keeps only its titles. The result already carries firstDataRow and columns, but
    // hasRows stays false.
    if (rows.isEmpty()) {
        sheet.setMaxRow(std::max(sheet.maxRow(), r0 - 1));
        ShowError(QStringLiteral("没有您要的统计结果！"));
        return result;
    }
    result.hasRows = true;
    int R = r0;
    for (int r : rows) {
        for (int t = 1; t <= n; ++t) {
            const int col = logical.at(t - 1);
            if (grid->isColumnHidden(col))
                continue;
            const QString text = model->index(r, col).data(Qt::DisplayRole).toString().trimmed();
            CellFormat f = sheet.defaultFormat();
            f.horizontal = extended && IsNumber(text) ? HAlign::Right : HAlign::Left;
            f.vertical = VAlign::Center;
            f.font.size = cellFont;
            f.font.name = QStringLiteral("宋体");
            sheet.setFormat(R, t, f);
            sheet.setText(R, t, text);
        }
        ++R;
    }
    if (!footers.isEmpty()) {
        for (int t = 1; t <= n; ++t) {
            const int col = logical.at(t - 1);
            // Footers are indexed by logical column; a column past the footer list gets a default
            // GridFooter.
            const GridFooter foot = footers.value(col);
            QString text;
            if (foot.kind == GridFooter::Text) {
                text = foot.text;
            } else if (foot.kind == GridFooter::Sum) {
                QList<QString> values;
                for (int r : rows)
                    values.append(model->index(r, col).data(Qt::DisplayRole).toString());
                text = decimalSum(values);
            } else if (foot.kind == GridFooter::Count) {
                text = QString::number(rows.size());
            }
            CellFormat f = sheet.defaultFormat();
            // Footer cells are right-aligned and written for hidden columns too, which have width
            // 0 on the sheet.
            f.horizontal = HAlign::Right;
            f.vertical = VAlign::Center;
            f.font.size = cellFont;
            sheet.setFormat(R, t, f);
            sheet.setText(R, t, text);
        }
        ++R;
    }
    if (!note.isEmpty()) {
        // The note row is 300 high per wrapped line.
        putWrappedRow(sheet, R, n, note, wrappedLines(note, widthTotal) * 300);
        ++R;
    }
    const int v = R;
    sheet.setMaxCol(n);
    sheet.setMaxRow(v);
    // Rows r0 to v - 2 get height 300, and row v - 1 keeps its own height (the note's wrapped
    // height when there is a note). For example, r0 = 4, ten rows, a footer and a note: data on 4
    // to 13, footer on 14, note on 15, spacer v = 16.
    if (v - 2 >= r0)
        sheet.setRowHeight(r0, v - 2, 300);
    // sheetToSave recognizes the spacer row by this height of 2.
    sheet.setRowHeight(v, 2);
    // The frame runs from the column-title row to the last content row, so the spacer row is left
    // outside it.
    sheet.setBorders({r0 - 1, 1, v - 1, n}, {BorderThin, BorderThin, BorderThin, BorderThin, BorderThin,
                                             QColor(Qt::black), QColor(Qt::black)});
    // A line over the first row: cell (1, 1) keeps only its top line.
    sheet.setBorders({1, 1, 1, 1}, {std::nullopt, BorderNone, BorderNone, BorderThin, BorderNone, std::nullopt,
                                    std::nullopt});
    sheet.print.header.clear();
    sheet.print.footer.clear();
    sheet.allowEditing = false;
    sheet.showGridLines = false;
    // Rows 1 to r0 - 1 (titles and column titles) repeat on every printed page.
    sheet.print.titleRow1 = r0 > 1 ? 1 : 0;
    sheet.print.titleRow2 = r0 > 1 ? r0 - 1 : 0;
    sheet.setFill({1, 1, v, n}, QColor(Qt::white));
    sheet.print.area = {1, 1, v, n};
    // Cell (1, 1) selected last, so that the view opens at the top, and the
    // outer border of the toolbar's command drawn around the selection.
    sheet.selection = {1, 1, 1, 1};
    sheet.setBorders(sheet.selection, OuterBorderCommand());
    return result;
}

// The path depends on the process's current directory, not on the program's folder.
QString GridBaseSheetPath() { return QDir::current().filePath(QStringLiteral("F1Book.vts")); }

TfrmPrintGrid::TfrmPrintGrid(QWidget *parent) : SheetWindow(parent)
{
    setObjectName(QStringLiteral("frmPrintGrid"));
    setWindowTitle(GridPrintData.Title);
    setWindowState(windowState() | Qt::WindowMaximized);
    // The preview check box is hidden, so printing from this window goes to the printer dialog.
    chkPrinter->hide();
}

void TfrmPrintGrid::showEvent(QShowEvent *event)
{
    SheetWindow::showEvent(event);
    if (m_firstShown)
        return;
    m_firstShown = true;
    Fill();
}

void TfrmPrintGrid::Fill()
{
    setWindowTitle(GridPrintData.Title);
    ReportInfo.ReportName = GridPrintData.Title;
    // Without a grid only the titles change, and the sheet is left as it was.
    if (!GridPrintData.Grid)
        return;
    // The workstation's base sheet (page set-up, default formats) when it
    // keeps one; a file this program cannot read stops the fill.
    m_sheet.clear();
    // m_sheet is cleared before this, so a Refill never builds on the previous fill.
    const QString base = GridBaseSheetPath();
    if (QFileInfo::exists(base)) {
        QString error;
        // When the base sheet cannot be read, the view is still given m_sheet before the error is
        // shown.
        if (!readXlsxFile(base, m_sheet, &error)) {
            F1Book1->setSheet(&m_sheet);
            ShowErrorDetail(QStringLiteral("提示"), QStringLiteral("找不到模板！"), error);
            return;
        }
    }
    const GridSheetResult r = fillGridSheet(m_sheet, GridPrintData.Grid, GridPrintData.Title, GridPrintData.SubTitle,
                                            GridPrintData.Note, GridPrintData.Footers);
    // ReportInfo takes the layout even when the grid had no rows.
    ReportInfo.FirstDataRow = r.firstDataRow;
    ReportInfo.FirstDataCol = 1;
    ReportInfo.ColumnCount = r.columns;
    ReportInfo.LastDataCol = r.columns;
    F1Book1->setSheet(&m_sheet);
    selectRange(m_sheet.selection);
}

SheetDocument TfrmPrintGrid::sheetToSave() const
{
    // The spacer row under the frame is not part of the saved sheet.
    SheetDocument copy = m_sheet;
    // Only a last row exactly 2 high is treated as the spacer; any other last row is saved.
    if (copy.maxRow() > 0 && copy.rowHeight(copy.maxRow()) == 2)
        copy.setMaxRow(copy.maxRow() - 1);
    return copy;
}

} // namespace ward
