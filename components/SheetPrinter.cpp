/*
 * Lays a SheetDocument out onto pages of a PageDocument, in 0.1 mm units, and prints, saves as PDF
 * or previews them. SheetLayout::build picks the print area, places the columns scaled to the page
 * width, splits rows into pages with repeated title rows, and calls layoutPage for each page's
 * fills, texts and borders. It then adds the header and footer. printPages hands the document to a
 * hook set by setSheetPrintHook instead of a printer when one is installed.
 */
#include "components/SheetPrinter.h"

#include "components/PageRenderer.h"
#include "app/DialogHook.h"

#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace ward {

namespace {

SheetPrintHook &printHook()
{
    // The hook is empty until setSheetPrintHook sets it. Every print call shares this single
    // instance.
    static SheetPrintHook hook;
    return hook;
}

// 0.1 mm per twip.
constexpr double kUnitsPerTwip = 254.0 / 1440.0;

int lineWidth(int style)
{
    // Thin, dashed, dotted and any unknown style map to width 1.
    switch (style) {
    case BorderHair: return 0;
    case BorderMedium: return 3;
    case BorderThick: return 5;
    case BorderDouble: return 4;
    default: return 1;
    }
}

QString pageText(QString text, int page, int pages)
{
    // The section codes are stripped, since the text is always centred. With "&P/&N" on page 2 of
    // 5, the result is "2/5".
    for (const char *code : {"&L", "&C", "&R", "&l", "&c", "&r"})
        text.remove(QLatin1String(code));
    text.replace(QLatin1String("&P"), QString::number(page));
    text.replace(QLatin1String("&N"), QString::number(pages));
    return text;
}

class SheetLayout {
public:
    explicit SheetLayout(const SheetDocument &s) : sheet(s) {}

    PageDocument build()
    {
        SheetRange area = sheet.print.area;
        if (area.isEmpty())
            area = {1, 1, std::max(sheet.lastUsedRow(), sheet.maxRow()), std::max(sheet.lastUsedCol(), sheet.maxCol())};
        area.row2 = std::min(area.row2, std::max(sheet.maxRow(), sheet.lastUsedRow()));
        area.col2 = std::min(area.col2, std::max(sheet.maxCol(), sheet.lastUsedCol()));
        PageSetup setup{sheet.print.paperWidth, sheet.print.paperHeight,
                        sheet.print.landscape ? PageSetup::Landscape : PageSetup::Portrait};
        PageDocument doc(setup);
        if (area.isEmpty())
            return doc;
        cols = area;
        const PrintSetup &p = sheet.print;
        const int availW = setup.pageWidth() - p.marginLeft - p.marginRight;
        const int availH = setup.pageHeight() - p.marginTop - p.marginBottom;
        double total = 0;
        for (int c = area.col1; c <= area.col2; ++c)
            total += sheet.shownColumnWidth(c) * kUnitsPerTwip;
        // If every column in the area is hidden or has zero width, the result has no pages.
        if (total <= 0)
            return doc;
        // Only a too-wide block shrinks: a total of 2400 units against availW 1800 gives scale
        // 0.75. A narrower block is never enlarged.
        scale = p.fitToWidth && total > availW ? availW / total : 1.0;
        double x = p.marginLeft;
        for (int c = area.col1; c <= area.col2; ++c) {
            colX.append(int(std::lround(x)));
            x += sheet.shownColumnWidth(c) * kUnitsPerTwip * scale;
        }
        // colX holds one more entry than there are columns: each left edge plus the right edge of
        // the last column.
        colX.append(int(std::lround(x)));

        QList<int> titles;
        if (p.titleRow1 > 0 && p.titleRow2 >= p.titleRow1) {
            for (int r = p.titleRow1; r <= p.titleRow2; ++r)
                titles.append(r);
        }
        // When the title rows overlap the area, the first page prints them in their own place
        // rather than prepending them.
        const bool titlesInArea = !titles.isEmpty() && p.titleRow2 >= area.row1 && p.titleRow1 <= area.row2;
        auto heightOf = [this](int r) { return sheet.rowHeight(r) * kUnitsPerTwip * scale; };
        double titleHeight = 0;
        for (int r : titles)
            titleHeight += heightOf(r);

        QList<QList<int>> pages;
        QList<int> current;
        double used = 0;
        // Each page after the first (and the first too when titles lie outside the area) opens
        // with the title rows and their height already used.
        auto startPage = [&](bool first) {
            current.clear();
            used = 0;
            if (!titles.isEmpty() && !(first && titlesInArea)) {
                current = titles;
                used = titleHeight;
            }
        };
        startPage(true);
        int bodyRows = 0;
        for (int r = area.row1; r <= area.row2; ++r) {
            const double h = heightOf(r);
            // A break needs at least one body row on the page, so a row taller than the page still
            // gets a page of its own.
            if (bodyRows > 0 && used + h > availH) {
                pages.append(current);
                startPage(false);
                bodyRows = 0;
            }
            // Repeated titles that lie inside the area are printed once per page.
            if (!(titlesInArea && pages.size() > 0 && titles.contains(r) && current.contains(r))) {
                current.append(r);
                used += h;
                ++bodyRows;
            }
        }
        if (bodyRows > 0)
            pages.append(current);

        // The header band is centred in the top margin (from a quarter to three quarters of it),
        // and the footer band in the bottom margin, both in 9 pt.
        for (int i = 0; i < pages.size(); ++i) {
            Page &page = doc.newPage();
            layoutPage(page, pages.at(i), p.marginTop);
            PageFont f;
            f.pointSize = 9;
            if (!p.header.isEmpty())
                page.addText(QRect(p.marginLeft, p.marginTop / 4, availW, p.marginTop / 2),
                             pageText(p.header, i + 1, int(pages.size())), f, Qt::AlignCenter);
            if (!p.footer.isEmpty())
                page.addText(QRect(p.marginLeft, setup.pageHeight() - p.marginBottom * 3 / 4, availW, p.marginBottom / 2),
                             pageText(p.footer, i + 1, int(pages.size())), f, Qt::AlignCenter);
        }
        return doc;
    }

private:
    int colIndex(int c) const { return c - cols.col1; }

    void layoutPage(Page &page, const QList<int> &rows, int top)
    {
        // Row tops work the same way as colX, starting at the top margin, with one closing entry
        // after the last row.
        QList<int> rowY;
        double y = top;
        for (int r : rows) {
            rowY.append(int(std::lround(y)));
            y += sheet.rowHeight(r) * kUnitsPerTwip * scale;
        }
        rowY.append(int(std::lround(y)));
        // The rect of a cell, or of its merge as far as the merge's rows run
        // on consecutively on this page.
        auto cellRect = [&](int i, int c, const SheetRange &m) {
            int i2 = i, c2 = c;
            if (!m.isEmpty()) {
                while (i2 + 1 < rows.size() && rows.at(i2 + 1) == rows.at(i2) + 1 && rows.at(i2 + 1) <= m.row2)
                    ++i2;
                // The merge is cut to the area's last column, so a merge running past it stops at
                // the area's edge.
                c2 = std::min(m.col2, cols.col2);
            }
            return QRect(QPoint(colX.at(colIndex(c)), rowY.at(i)), QPoint(colX.at(colIndex(c2) + 1), rowY.at(i2 + 1)));
        };
        // Fills, then texts.
        for (int i = 0; i < rows.size(); ++i) {
            const int r = rows.at(i);
            for (int c = cols.col1; c <= cols.col2; ++c) {
                const SheetRange m = sheet.mergeAt(r, c);
                // Only a merge's top-left cell draws it, unless the merge's rows break here: the
                // first row of a page, or a row after a gap, redraws it. A merge split across
                // pages therefore appears on each page.
                if (!m.isEmpty() && (c != m.col1 || (r != m.row1 && !(i == 0 || rows.at(i - 1) != r - 1))))
                    continue;
                if (sheet.shownColumnWidth(c) == 0)
                    continue;
                const CellFormat f = sheet.format(r, c);
                const QRect rect = cellRect(i, c, m);
                // A white fill is treated as no fill.
                if (f.fill.isValid() && f.fill != QColor(Qt::white))
                    page.addBox(rect, 0, Qt::black, f.fill);
                const QString text = sheet.text(r, c);
                if (text.isEmpty())
                    continue;
                PageText t;
                // The text is inset by 5 units (0.5 mm) on each side.
                t.rect = rect.adjusted(5, 0, -5, 0);
                t.text = text;
                t.font.family = f.font.name;
                // Fonts shrink with the page: 9 pt at scale 0.75 prints at 6.75 pt.
                t.font.pointSize = f.font.size * scale;
                t.font.bold = f.font.bold;
                t.font.italic = f.font.italic;
                t.font.underline = f.font.underline;
                if (f.font.color.isValid())
                    t.color = f.font.color;
                const bool number = sheet.isNumber(r, c);
                t.alignment = cellAlignment(f, number);
                t.wordWrap = f.wrap;
                // Only unmerged, unwrapped, left-aligned texts overflow. They stop before the
                // first cell to the right that holds a value or belongs to a merge, or at the
                // area's last column.
                if (m.isEmpty() && !f.wrap && !number && (t.alignment & Qt::AlignLeft)) {
                    // A text runs on over the empty cells to its right.
                    int c2 = c;
                    while (c2 + 1 <= cols.col2 && !sheet.value(r, c2 + 1).isValid() &&
                           sheet.mergeAt(r, c2 + 1).isEmpty())
                        ++c2;
                    t.rect.setRight(colX.at(colIndex(c2) + 1) - 5);
                }
                page.addText(t);
            }
        }
        // Borders: each edge once, the heavier of the two cells' sides; none
        // inside a merge.
        auto sideStyle = [this](int r, int c, int side) {
            // Sides are indexed left 0, right 1, top 2, bottom 3. Positions outside the sheet have
            // no border.
            if (r < 1 || c < 1)
                return 0;
            const CellBorders b = sheet.format(r, c).borders;
            const int s[] = {b.left, b.right, b.top, b.bottom};
            return s[side];
        };
        auto sameMerge = [this](int r1, int c1, int r2, int c2) {
            const SheetRange m = sheet.mergeAt(r1, c1);
            return !m.isEmpty() && m.contains(r2, c2);
        };
        for (int i = 0; i < rows.size(); ++i) {
            const int r = rows.at(i);
            // c runs one past the last column so that the area's right edge is drawn.
            for (int c = cols.col1; c <= cols.col2 + 1; ++c) {
                // Vertical edge left of column c.
                const int left = c - 1 >= cols.col1 ? sideStyle(r, c - 1, 1) : 0;
                const int right = c <= cols.col2 ? sideStyle(r, c, 0) : 0;
                const int style = std::max(left, right);
                if (style > 0 && !(c - 1 >= cols.col1 && c <= cols.col2 && sameMerge(r, c - 1, r, c)))
                    page.addLine(QPoint(colX.at(colIndex(c)), rowY.at(i)), QPoint(colX.at(colIndex(c)), rowY.at(i + 1)),
                                 lineWidth(style));
            }
        }
        // i runs one past the last row so that the page's bottom edge is drawn. At the page's top
        // and bottom only one row supplies the style, and across a title-to-body jump the two
        // non-adjacent rows' sides are compared.
        for (int i = 0; i <= rows.size(); ++i) {
            const int above = i > 0 ? rows.at(i - 1) : 0;
            const int below = i < rows.size() ? rows.at(i) : 0;
            for (int c = cols.col1; c <= cols.col2; ++c) {
                const int style = std::max(above ? sideStyle(above, c, 3) : 0, below ? sideStyle(below, c, 2) : 0);
                if (style == 0 || sheet.shownColumnWidth(c) == 0)
                    continue;
                // No line is drawn between two vertically adjacent rows of the same merge.
                if (above && below && below == above + 1 && sameMerge(above, c, below, c))
                    continue;
                page.addLine(QPoint(colX.at(colIndex(c)), rowY.at(i)), QPoint(colX.at(colIndex(c) + 1), rowY.at(i)),
                             lineWidth(style));
            }
        }
    }

    const SheetDocument &sheet;
    SheetRange cols;
    QList<int> colX;
    double scale = 1;
};

} // namespace

PageDocument layoutSheet(const SheetDocument &sheet)
{
    return SheetLayout(sheet).build();
}

bool printSheet(const SheetDocument &sheet, bool askPrinter, QWidget *parent)
{
    return printPages(layoutSheet(sheet), askPrinter, parent);
}

bool printPages(const PageDocument &doc, bool askPrinter, QWidget *parent)
{
    // An empty document returns false without any dialog. Otherwise the hook's result is returned,
    // or false when the print dialog is not accepted.
    if (doc.isEmpty())
        return false;
    if (printHook())
        return printHook()(doc);
    // The printer takes the document's own page setup before the dialog opens, so the dialog shows
    // those settings.
    QPrinter printer(QPrinter::HighResolution);
    applyPageSetup(printer, doc.setup());
    if (askPrinter) {
        QPrintDialog dialog(&printer, parent);
        dialog.setObjectName(QStringLiteral("SheetPrintDialog"));
        if (execDialog(dialog) != QDialog::Accepted)
            return false;
    }
    return printDocument(doc, printer);
}

bool printSheetToPdf(const SheetDocument &sheet, const QString &path)
{
    return printToPdf(layoutSheet(sheet), path);
}

int previewSheet(const SheetDocument &sheet, QWidget *parent)
{
    const PageDocument doc = layoutSheet(sheet);
    return previewDocument(doc, parent);
}

void setSheetPrintHook(SheetPrintHook hook)
{
    // The installed hook replaces any earlier one and stays until clearSheetPrintHook empties it.
    printHook() = std::move(hook);
}

void clearSheetPrintHook()
{
    printHook() = nullptr;
}

} // namespace ward
