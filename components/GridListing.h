#pragma once
#include "components/PageModel.h"

#include <QDate>
#include <QList>
#include <QString>

class QTableView;

namespace ward {

// Quick listings of a grid's visible columns, and grid columns laid onto the
// bands of a report page. Both read any QTableView: the columns in their
// shown order, hidden columns and hidden rows left out, cell texts as the
// grid shows them.

// The widest listing, in screen pixels of the grid's columns, that fits on
// an A4 portrait page.
constexpr int kGridListingMaxWidth = 820;
inline const QString kGridListingTooWide = QStringLiteral("您选择的字段太多,无法正常打印,请用[选项]按钮!");

// Sum of the widths of the grid's visible columns, in the design pixels of
// its columns (TWardGrid::designWidth), so that the limit is the same on
// every machine.
int gridListingWidth(const QTableView *grid);

// The listing on A4 portrait: on every page the title centred, the parameter
// line, "第 n 页" and the framed column titles; one framed row per record;
// after the last row the footer text and "制表日期: " with `printDate`
// ("yyyy.MM.dd"). Rows that run past a page continue on the next. Empty
// (no page) when the grid has no model, no visible column or no rows, or
// its columns are wider than kGridListingMaxWidth.
PageDocument buildGridListing(const QTableView *grid, const QString &title, const QString &paramLine,
                              const QString &footerText, const QDate &printDate);

// Builds the listing with the server's date and shows it in the print
// preview. Too wide a grid is refused with kGridListingTooWide; an empty grid
// prints nothing. Returns whether the preview was shown.
bool PrintGridEh(QTableView *grid, const QString &title, const QString &paramLine, const QString &footerText);

// One grid column placed on a report band, in 0.1 mm from the band's left.
struct ReportBandColumn {
    int column = -1; // the model column
    int left = 0;
    int width = 0;
    QString title;
    bool data = true; // false: frames and title only (a hidden column of a plain grid)
};

// A grid's columns laid across a report band: header frames with the column
// titles and, per record, framed data cells, and the report's title. A
// report page puts the title, the header band and the rows where its own
// layout wants them.
class GridReportBands {
public:
    const QTableView *grid = nullptr;
    QList<ReportBandColumn> columns;
    double fontSize = 9;
    QString title;

    bool isEmpty() const { return columns.isEmpty(); }
    // The title in the report's title label `label`.
    void addTitle(Page &page, const QRect &label, const PageFont &font) const;
    // Frames and titles, the band's top-left corner at `topLeft`.
    void addHeader(Page &page, const QPoint &topLeft, int height) const;
    // The frames and cell texts of grid row `row`.
    void addRow(Page &page, const QPoint &topLeft, int height, int row) const;
    // The grid rows a report prints: every row the grid does not hide.
    QList<int> rows() const;
};

// Lays the grid's visible columns across `bandWidth` (0.1 mm), each in
// proportion to its width (design pixels of the grid, see
// TWardGrid::designWidth); neighbouring frames share their border; captions
// and data in 9 points. Empty when the grid has no model or no visible column.
GridReportBands PrintDBGridEhOnReport(const QTableView *grid, int bandWidth, const QString &title);
// The same for a plain grid: every column is laid out, a hidden one with its
// frames and title but no data, each in proportion to the width of the
// visible columns; captions and data in 8 points.
GridReportBands PrintDBGridOnReport(const QTableView *grid, int bandWidth, const QString &title);

} // namespace ward
