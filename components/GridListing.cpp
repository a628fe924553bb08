/*
 * Turns a QTableView's shown columns and rows into page documents in two ways. buildGridListing
 * lays out an A4 listing in grid pixels at a fixed scale: a header band on each page, framed
 * detail rows, then a footer band after the last row. PrintGridEh checks the width, builds the
 * listing under a wait cursor and previews it. GridReportBands instead holds columns scaled to a
 * caller's band width and paints header and row frames wherever a report page asks. Both paths get
 * columns from shownColumns, rows from shownRows, and text and alignment from the grid's delegate
 * and model.
 */
#include "components/GridListing.h"

#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "components/PageRenderer.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <cmath>

namespace ward {

namespace {

// One listed column: its model column, its width in listing pixels and its header title.
struct ShownColumn {
    int column;
    int widthPx;
    QString title;
};

// A column's width as listings count it: the design pixels of the program's
// grids, the screen width of any other (a hidden one its default width).
int listingWidth(const QTableView *grid, int column)
{
    if (const auto *ward = qobject_cast<const TWardGrid *>(grid))
        return ward->designWidth(column);
    return grid->isColumnHidden(column) ? grid->horizontalHeader()->defaultSectionSize() : grid->columnWidth(column);
}

// The columns in the order the grid shows them, the hidden ones too when asked.
QList<ShownColumn> shownColumns(const QTableView *grid, bool withHidden = false)
{
    QList<ShownColumn> out;
    const QAbstractItemModel *model = grid ? grid->model() : nullptr;
    if (!model)
        return out;
    const QHeaderView *header = grid->horizontalHeader();
    // Walks the visual positions, so columns the user moved come out in the order shown; an
    // invalid logical index is skipped.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        if (c < 0 || (!withHidden && grid->isColumnHidden(c)))
            continue;
        out.append({c, listingWidth(grid, c), model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()});
    }
    return out;
}

// Every record the grid holds, fetching the rest of a model that loads in
// portions, without the rows the grid hides (a filter).
QList<int> shownRows(const QTableView *grid)
{
    QList<int> rows;
    QAbstractItemModel *model = grid ? grid->model() : nullptr;
    if (!model)
        return rows;
    // Loads every remaining portion before counting, so a large query is read in full here.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    for (int r = 0; r < model->rowCount(); ++r) {
        if (!grid->isRowHidden(r))
            rows.append(r);
    }
    return rows;
}

// Aligned like the field: the model's own alignment, else numbers right.
Qt::Alignment fieldAlignment(const QAbstractItemModel *model, int row, int column)
{
    const QModelIndex index = model->index(row, column);
    const QVariant a = model->data(index, Qt::TextAlignmentRole);
    if (a.isValid())
        return Qt::Alignment(a.toInt()) & Qt::AlignHorizontal_Mask;
    return isNumberValue(model->data(index, Qt::DisplayRole)) ? Qt::AlignRight : Qt::AlignLeft;
}

// The text as the grid shows it.
QString cellText(const QTableView *grid, int row, int column)
{
    const QModelIndex index = grid->model()->index(row, column);
    const QVariant v = index.data(Qt::DisplayRole);
    // A styled delegate formats the value as the grid shows it, in the grid's locale; any other
    // delegate gets the plain toString.
    if (const auto *d = qobject_cast<const QStyledItemDelegate *>(grid->itemDelegateForIndex(index)))
        return d->displayText(v, grid->locale());
    return v.toString();
}

PageFont songti(double size)
{
    PageFont f;
    f.family = QStringLiteral("宋体");
    f.pointSize = size;
    return f;
}

// The listing is laid out in the grid's screen pixels and placed on the
// paper at a fixed scale, so that a listing of the widest allowed grid just
// fills the width between the margins.
constexpr int kMargin = 100;           // 10 mm round the page
// For example, the widest allowed grid of 820 pixels takes 820 × 2.3 = 1886 page units.
constexpr double kUnitsPerPixel = 2.3; // 0.23 mm a pixel
constexpr int kFrameWidth = 2;

// Inside the 114-pixel header band, the title sits at 8–44, the parameter line and page number at
// 64–84, and the column titles at 86–114.
constexpr int kHeaderBand = 114;
constexpr int kTitleTop = 8;
constexpr int kTitleHeight = 36;
constexpr int kParamTop = 64;
constexpr int kParamHeight = 20;
constexpr int kPageNoWidth = 90;
constexpr int kColumnTitleTop = 86;
constexpr int kColumnTitleHeight = 28;
constexpr int kDetailBand = 25;
constexpr int kFooterBand = 40;
constexpr int kFooterTop = 10;
// The first page's header starts one pixel lower than on later pages.
constexpr int kFirstTitleBand = 1;

class ListingPainter {
public:
    // The printable area in pixels: each page side minus both margins, divided by 2.3.
    explicit ListingPainter(const PageSetup &setup)
        : clientWidth(int((setup.pageWidth() - 2 * kMargin) / kUnitsPerPixel)),
          clientHeight(int((setup.pageHeight() - 2 * kMargin) / kUnitsPerPixel))
    {
    }
    const int clientWidth;  // pixels
    const int clientHeight; // pixels

    // Converts pixels to page units from the margin: 10 px gives 100 + 23 = 123.
    static int u(int px) { return kMargin + int(std::lround(px * kUnitsPerPixel)); }
    static QRect rect(int x, int y, int w, int h)
    {
        // The far edges stop one unit before the next box begins. For example, rect(0, 0, 10, 25)
        // runs from 100 to 122 across and from 100 to 157 down, so neighbouring frames touch but
        // do not overlap.
        return QRect(QPoint(u(x), u(y)), QPoint(u(x + w) - 1, u(y + h) - 1));
    }
};

} // namespace

// The same sum that buildGridListing and PrintGridEh compare with kGridListingMaxWidth.
int gridListingWidth(const QTableView *grid)
{
    int sum = 0;
    for (const ShownColumn &c : shownColumns(grid))
        sum += c.widthPx;
    return sum;
}

PageDocument buildGridListing(const QTableView *grid, const QString &title, const QString &paramLine,
                              const QString &footerText, const QDate &printDate)
{
    PageDocument doc(PageSetup::a4(PageSetup::Portrait));
    const QList<ShownColumn> columns = shownColumns(grid);
    // Three early returns (no column, too wide, no row) leave the document without a page.
    if (columns.isEmpty())
        return doc;
    int sum = 0;
    for (const ShownColumn &c : columns)
        sum += c.widthPx;
    if (sum > kGridListingMaxWidth)
        return doc;
    const QList<int> rows = shownRows(grid);
    if (rows.isEmpty())
        return doc;

    const QAbstractItemModel *model = grid->model();
    const ListingPainter lp(doc.setup());
    // Centres the table, then moves it left by a quarter of the gap: with clientWidth 780 and sum
    // 600, x = 90 − 22 = 68 and right = 668.
    int x = (lp.clientWidth - sum) / 2;
    x -= x / 4;
    const int right = x + sum;
    const PageFont font10 = songti(10);

    int y = 0; // pixels from the top margin
    // Adds a page, resets y and draws the header band. The page number is read after newPage, so
    // the first page prints 1.
    auto startPage = [&](bool first) {
        Page &page = doc.newPage();
        y = first ? kFirstTitleBand : 0;
        if (!title.isEmpty()) {
            // Unclipped, so a long title may run past its box.
            page.addText(ListingPainter::rect(0, y + kTitleTop, lp.clientWidth, kTitleHeight), title, songti(18),
                         Qt::AlignHCenter | Qt::AlignVCenter)
                .clip = false;
        }
        if (!paramLine.isEmpty()) {
            page.addText(ListingPainter::rect(x, y + kParamTop, std::max(sum - kPageNoWidth, 1), kParamHeight),
                         paramLine, font10, Qt::AlignLeft | Qt::AlignVCenter)
                .clip = false;
        }
        // The page-number box ends 2 pixels inside the table's right edge.
        page.addText(ListingPainter::rect(right - 2 - kPageNoWidth, y + kParamTop, kPageNoWidth, kParamHeight),
                     QStringLiteral("第 %1 页").arg(doc.pageCount()), font10, Qt::AlignRight | Qt::AlignVCenter);
        int cx = x;
        for (const ShownColumn &c : columns) {
            const QRect box = ListingPainter::rect(cx, y + kColumnTitleTop, c.widthPx, kColumnTitleHeight);
            page.addBox(box, kFrameWidth);
            // Trims the text box on the right by int(2.3) = 2 units, so the title keeps off the
            // frame line.
            page.addText(box.adjusted(0, 0, -int(kUnitsPerPixel), 0), c.title, font10, Qt::AlignCenter);
            cx += c.widthPx;
        }
        y += kHeaderBand;
    };

    startPage(true);
    for (int r : rows) {
        // A row that would pass the bottom of the printable area starts a new page with its own
        // header.
        if (y + kDetailBand > lp.clientHeight)
            startPage(false);
        Page &page = doc.lastPage();
        int cx = x;
        for (const ShownColumn &c : columns) {
            page.addBox(ListingPainter::rect(cx, y, c.widthPx, kDetailBand), kFrameWidth);
            // Cell text is inset 3 pixels on each side and 5 from the top, 18 pixels high inside
            // the 25-pixel row.
            page.addText(ListingPainter::rect(cx + 3, y + 5, std::max(c.widthPx - 6, 1), 18),
                         cellText(grid, r, c.column), font10, fieldAlignment(model, r, c.column) | Qt::AlignVCenter);
            cx += c.widthPx;
        }
        y += kDetailBand;
    }

    // The summary band goes on the last page, or on a page of its own when
    // the rows filled the last one.
    if (y + kFooterBand > lp.clientHeight)
        startPage(false);
    Page &last = doc.lastPage();
    // The footer text takes the left half and the date the right: a sum of 601 splits into 300 and
    // 301.
    const int half = sum / 2;
    if (!footerText.isEmpty()) {
        last.addText(ListingPainter::rect(x, y + kFooterTop, half, kParamHeight), footerText, font10,
                     Qt::AlignLeft | Qt::AlignVCenter)
            .clip = false;
    }
    last.addText(ListingPainter::rect(x + half, y + kFooterTop, sum - half, kParamHeight),
                 QStringLiteral("制表日期: ") + printDate.toString(QStringLiteral("yyyy.MM.dd")), font10,
                 Qt::AlignRight | Qt::AlignVCenter)
        .clip = false;
    return doc;
}

bool PrintGridEh(QTableView *grid, const QString &title, const QString &paramLine, const QString &footerText)
{
    // A missing grid or model, or no columns, returns false with no message.
    if (!grid || !grid->model() || grid->model()->columnCount() == 0)
        return false;
    if (gridListingWidth(grid) > kGridListingMaxWidth) {
        ShowMsg(kGridListingTooWide, 3);
        return false;
    }
    PageDocument doc;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor restores the cursor even if building throws.
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        doc = buildGridListing(grid, title, paramLine, footerText, serverNowFromOffset().date());
    }
    // Empty when there are no visible rows.
    if (doc.isEmpty())
        return false;
    previewDocument(doc, grid->window());
    return true;
}

void GridReportBands::addTitle(Page &page, const QRect &label, const PageFont &font) const
{
    page.addText(label, title, font, Qt::AlignHCenter | Qt::AlignVCenter);
}

// Each header frame has a 1-unit line, with its title inset 10 units on each side; the font sets
// only the point size.
void GridReportBands::addHeader(Page &page, const QPoint &topLeft, int height) const
{
    PageFont font;
    font.pointSize = fontSize;
    for (const ReportBandColumn &c : columns) {
        const QRect box(topLeft.x() + c.left, topLeft.y(), c.width, height);
        page.addBox(box, 1);
        page.addText(box.adjusted(10, 0, -10, 0), c.title, font, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void GridReportBands::addRow(Page &page, const QPoint &topLeft, int height, int row) const
{
    PageFont font;
    font.pointSize = fontSize;
    for (const ReportBandColumn &c : columns) {
        const QRect box(topLeft.x() + c.left, topLeft.y(), c.width, height);
        page.addBox(box, 1);
        // Columns marked as not data get their frame but no text.
        if (c.data)
            page.addText(box.adjusted(10, 0, -10, 0), cellText(grid, row, c.column), font,
                         fieldAlignment(grid->model(), row, c.column) | Qt::AlignVCenter);
    }
}

// Loads the whole model, then leaves out the hidden rows.
QList<int> GridReportBands::rows() const { return shownRows(grid); }

namespace {

// Columns across the band in proportion to their widths against the sum of
// the visible ones; neighbouring frames share their border line.
GridReportBands reportBands(const QTableView *grid, int bandWidth, const QString &title, double fontSize,
                            bool withHidden)
{
    GridReportBands bands;
    bands.grid = grid;
    bands.fontSize = fontSize;
    bands.title = title;
    // Widths are shared out against the visible columns only, even when hidden ones are laid out
    // as well.
    int total = 0;
    for (const ShownColumn &c : shownColumns(grid))
        total += c.widthPx;
    // With no visible column the bands stay empty, so isEmpty is true.
    if (total <= 0)
        return bands;
    int x = 0;
    for (const ShownColumn &c : shownColumns(grid, withHidden)) {
        ReportBandColumn b;
        b.column = c.column;
        b.left = x;
        // Uses qint64 so the product cannot overflow. For example, bandWidth 1900, widthPx 100 and
        // total 600 give 316 + 1 = 317. The next column starts at 316, sharing the border line.
        b.width = int(qint64(bandWidth) * c.widthPx / total) + 1;
        b.title = c.title;
        b.data = !grid->isColumnHidden(c.column);
        bands.columns.append(b);
        x += b.width - 1;
    }
    return bands;
}

} // namespace

GridReportBands PrintDBGridEhOnReport(const QTableView *grid, int bandWidth, const QString &title)
{
    // Visible columns only, in 9 points.
    return reportBands(grid, bandWidth, title, 9, false);
}

GridReportBands PrintDBGridOnReport(const QTableView *grid, int bandWidth, const QString &title)
{
    // Hidden columns are laid out too, in 8 points.
    return reportBands(grid, bandWidth, title, 8, true);
}

} // namespace ward
