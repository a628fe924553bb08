#pragma once
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace ward {

// The sheet model: one worksheet of cells with texts and numbers, formats,
// borders, merges, row heights, column widths, print area and titles. Every
// spreadsheet-like output of the program is built on it: the spreadsheet
// reports defined in the database (ReportRunner, TfrmShowReport), grid
// printing (TfrmPrintGrid), the order and prescription sheets and the fee
// reports.
//
// How a screen uses it:
//   SheetDocument sheet;                       // or readXlsxFile(template)
//   sheet.setText(1, 1, "标题");
//   sheet.setNumber(2, 3, 12.5);
//   sheet.mergeCells({1, 1, 1, 4});
//   sheet.modifyFormat({1, 1, 1, 4}, [](CellFormat &f) { f.font.bold = true; });
//   sheet.setColumnWidth(1, 4, 1500);          // twips
//   sheet.print.area = {1, 1, sheet.maxRow(), 4};
// then show it in a SheetView, print it with printSheet/previewSheet
// (SheetPrinter.h: through the page model and the one preview window), and
// save it with writeXlsxFile (SheetXlsx.h), which any spreadsheet program
// opens. The windows TfrmShowReport and TfrmPrintGrid wrap all of this with
// the toolbar the user formats, saves and prints with.
//
// Rows and columns count from 1. Row heights and column widths are in twips
// (1/20 point); font sizes are points.

// Horizontal alignment codes as the report definitions use them.
enum class HAlign { General = 1, Left = 2, Center = 3, Right = 4 };
// Vertical alignment codes.
enum class VAlign { Top = 1, Center = 2, Bottom = 3 };

// Line styles of cell borders (the spreadsheet file's numbering).
enum BorderStyle { BorderNone = 0, BorderThin = 1, BorderMedium = 2, BorderDashed = 3, BorderDotted = 4,
                   BorderThick = 5, BorderDouble = 6, BorderHair = 7 };

struct SheetFont {
    QString name = QStringLiteral("宋体");
    double size = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    QColor color; // invalid: automatic (black)
    bool operator==(const SheetFont &) const = default;
};

struct CellBorders {
    int left = BorderNone, right = BorderNone, top = BorderNone, bottom = BorderNone;
    QColor leftColor, rightColor, topColor, bottomColor; // invalid: automatic
    bool operator==(const CellBorders &) const = default;
};

// Number formats the toolbar sets; any other text is kept and written out.
inline const QString kFormatGeneral = QStringLiteral("General");
inline const QString kFormatCurrency = QStringLiteral("\"¥\"#,##0.00");
inline const QString kFormatPercent = QStringLiteral("0.00%");
inline const QString kFormatThousands = QStringLiteral("#,##0.00");

struct CellFormat {
    SheetFont font;
    HAlign horizontal = HAlign::General;
    VAlign vertical = VAlign::Bottom;
    bool wrap = false;
    QString numberFormat = kFormatGeneral;
    CellBorders borders;
    QColor fill;        // invalid: no fill
    bool locked = true; // protection: the cell cannot be edited when the sheet is protected
    bool operator==(const CellFormat &) const = default;
};

// A block of cells, inclusive; empty when row1 > row2 or col1 > col2.
struct SheetRange {
    int row1 = 0, col1 = 0, row2 = -1, col2 = -1;
    bool isEmpty() const { return row1 > row2 || col1 > col2 || row1 < 1 || col1 < 1; }
    bool contains(int r, int c) const { return r >= row1 && r <= row2 && c >= col1 && c <= col2; }
    bool intersects(const SheetRange &o) const
    {
        return !(o.row2 < row1 || o.row1 > row2 || o.col2 < col1 || o.col1 > col2);
    }
    int rows() const { return row2 - row1 + 1; }
    int cols() const { return col2 - col1 + 1; }
    bool operator==(const SheetRange &) const = default;
};

// A border command over a block: each line style that is set is applied;
// an unset one leaves the cells as they are. `inner*` apply to every cell's
// side inside the block (its outer sides too), `outline` afterwards to the
// block's outer edge.
struct BorderCommand {
    std::optional<int> outline;
    std::optional<int> left, right, top, bottom;
    std::optional<QColor> outlineColor;
    std::optional<QColor> lineColor;
};

struct PrintSetup {
    SheetRange area;            // empty: the used part of the sheet
    int titleRow1 = 0, titleRow2 = 0; // rows printed at the top of every page; 0: none
    QString header;             // "&P" page number, "&N" page count
    QString footer;
    bool landscape = false;
    int paperWidth = 2100, paperHeight = 2970; // 0.1 mm, as loaded
    int marginLeft = 150, marginRight = 150, marginTop = 200, marginBottom = 200; // 0.1 mm
    bool fitToWidth = true;     // scale a block wider than the page down to its width
    bool operator==(const PrintSetup &) const = default;
};

class SheetDocument {
public:
    SheetDocument();

    // Size of the sheet: the rows and columns it shows and saves. Writing a
    // cell beyond grows it; lowering it drops what lies beyond.
    int maxRow() const { return m_maxRow; }
    int maxCol() const { return m_maxCol; }
    void setMaxRow(int rows);
    void setMaxCol(int cols);
    // The last row and column that hold a value, 0 when the sheet is empty.
    int lastUsedRow() const;
    int lastUsedCol() const;
    void clear(); // empty sheet, default formats

    // Values. A cell is empty, a text or a number.
    QVariant value(int row, int col) const;
    bool isNumber(int row, int col) const;
    // The text as shown: numbers through the cell's number format.
    QString text(int row, int col) const;
    void setText(int row, int col, const QString &text);
    void setNumber(int row, int col, double number);
    // A number for numeric values, else a text (an invalid value empties).
    void setValue(int row, int col, const QVariant &value);
    void clearValue(int row, int col);
    void clearValues(const SheetRange &range);

    // Formats. Cells without a format of their own have the default format.
    const CellFormat &defaultFormat() const { return m_default; }
    void setDefaultFormat(const CellFormat &f) { m_default = f; }
    void setDefaultFontName(const QString &name);
    CellFormat format(int row, int col) const;
    void setFormat(int row, int col, const CellFormat &f);
    void setFormat(const SheetRange &range, const CellFormat &f);
    void modifyFormat(const SheetRange &range, const std::function<void(CellFormat &)> &change);
    void setFont(const SheetRange &range, const SheetFont &font);
    // Alignment; an unset part keeps each cell's own.
    void setAlignment(const SheetRange &range, std::optional<HAlign> h, std::optional<VAlign> v,
                      std::optional<bool> wrap);
    void setNumberFormat(const SheetRange &range, const QString &numberFormat);
    void setFill(const SheetRange &range, const QColor &color);
    void setBorders(const SheetRange &range, const BorderCommand &command);

    // Merged blocks. Merging a block that overlaps earlier merges replaces them.
    void mergeCells(const SheetRange &range);
    void unmergeCells(const SheetRange &range); // every merge touching the block
    const QList<SheetRange> &merges() const { return m_merges; }
    // The merged block holding the cell, or an empty range.
    SheetRange mergeAt(int row, int col) const;

    // Rows and columns.
    int defaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(int twips) { m_defaultRowHeight = twips; }
    int rowHeight(int row) const;
    void setRowHeight(int row, int twips);
    void setRowHeight(int row1, int row2, int twips);
    bool hasRowHeight(int row) const { return m_rowHeights.contains(row); }
    // The width as set, also for a hidden column.
    int columnWidth(int col) const;
    void setColumnWidth(int col, int twips);
    void setColumnWidth(int col1, int col2, int twips);
    bool hasColumnWidth(int col) const { return m_colWidths.contains(col); }
    // A column with width 0 counts as hidden too.
    bool isColumnHidden(int col) const;
    void hideColumns(int col1, int col2, bool hidden);
    // The width the column takes on screen and paper: 0 when hidden.
    int shownColumnWidth(int col) const { return isColumnHidden(col) ? 0 : columnWidth(col); }

    // Find and replace over a block (empty block: the whole sheet), row by
    // row. Find matches a part of the cell's text; replace changes every
    // occurrence in the texts of the block and returns how many cells changed.
    struct Found {
        int row = 0, col = 0;
        explicit operator bool() const { return row > 0; }
    };
    Found find(const QString &text, const SheetRange &range = {}) const;
    int replace(const QString &text, const QString &replacement, const SheetRange &range = {});

    // The whole used block, (1, 1) to (maxRow, maxCol).
    SheetRange all() const { return {1, 1, m_maxRow, m_maxCol}; }

    // View settings kept with the sheet.
    int fixedRows = 0;            // rows that stay in view while scrolling
    bool showGridLines = true;
    bool allowEditing = true;
    bool protectedSheet = false;  // locked cells cannot be edited
    int viewScale = 100;          // percent
    SheetRange selection{1, 1, 1, 1};

    PrintSetup print;

    // Cells that hold a value or a format of their own, by (row, col).
    QList<std::pair<int, int>> storedCells() const;
    bool hasOwnFormat(int row, int col) const;

private:
    struct Cell {
        QVariant value;
        std::optional<CellFormat> format;
    };
    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
    Cell &cellRef(int row, int col);
    const Cell *cellAt(int row, int col) const;
    void grow(int row, int col);
    void setSide(int row, int col, int side, int style, const std::optional<QColor> &color);

    QHash<quint64, Cell> m_cells;
    QList<SheetRange> m_merges;
    QHash<int, int> m_rowHeights;
    QHash<int, int> m_colWidths;
    QHash<int, bool> m_hidden;
    CellFormat m_default;
    int m_defaultRowHeight = 270; // 13.5 pt
    int m_defaultColWidth = 1080; // 72 px
    int m_maxRow = 0;
    int m_maxCol = 0;
};

// Screen pixels (at 96 dpi) and sheet twips: column widths that come from
// grids and go into files are whole pixels.
constexpr int kTwipsPerPixel = 15;

// Where a cell's text sits: its own alignment, numbers right and texts left
// where it has none.
Qt::Alignment cellAlignment(const CellFormat &f, bool number);

// A number as a format shows it: "General" without exponent or trailing
// zeros; "0.00", "#,##0.00", "0%", "0.00%" and a currency prefix as written.
QString formatSheetNumber(double value, const QString &numberFormat);

} // namespace ward
