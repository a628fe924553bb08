#include "processing/OrderSheetLayout.h"

#include "components/OrderGrids.h"
#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"
#include "database/Query.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <functional>

namespace ward {

namespace {

// Grid columns of the order browse that the sheets print.
enum : int { GTerm = 0, GStart = 1, GDoctor = 2, GContent = 3, GQuantity = 4, GStop = 7, GStopper = 8 };

// Heights of the first block's rows as the sheet template keeps them; later
// blocks copy them.
constexpr int kTitleTwips = 340;
constexpr int kPatientTwips = 300;
constexpr int kHeadingTwips = 300;

SheetFont songti(double size, bool bold = false)
{
    SheetFont f;
    f.name = QStringLiteral("宋体");
    f.size = size;
    f.bold = bold;
    return f;
}

// A title or patient row of a block: one merged cell over the columns,
// centred, 宋体 11, the title bold.
void formatBlockHead(SheetDocument &sheet, int row, int columns, bool bold)
{
    const SheetRange r{row, 1, row, columns};
    sheet.mergeCells(r);
    sheet.modifyFormat(r, [bold](CellFormat &f) {
        f.horizontal = HAlign::Center;
        f.wrap = true;
        f.font = songti(11, bold);
        f.borders = CellBorders();
    });
}

QStringList blockHeadings(OrderBlockSheet kind)
{
    if (kind == OrderBlockSheet::ValidOrders)
        return {QString(), QStringLiteral("起用时间"), QStringLiteral("医生/护士"), QStringLiteral("医嘱内容")};
    return {QString(), QString(), QStringLiteral("起用时间"), QStringLiteral("医嘱内容"), QStringLiteral("停用时间")};
}

// Order records from rows of the valid-order or changed-order view, in the
// view's order. `joins` says whether a row adds a content line to the record
// before it.
template <typename Joins>
QList<t_GroupXXRecord> readOrderRecords(db::Query &q, Joins joins,
                                        const std::function<void(db::Query &)> &onFirst = {})
{
    QList<t_GroupXXRecord> out;
    QString lastKind;
    qint64 lastId = 0;
    bool first = true;
    while (q.next()) {
        if (first && onFirst)
            onFirst(q);
        const QString kind = q.text(QStringLiteral("LB0000"));
        const qint64 id = std::llround(q.number(QStringLiteral("YZID00")));
        if (!first && joins(lastKind, lastId, kind, id)) {
            out.last().YZXX00 << q.text(QStringLiteral("YZXX00"));
        } else {
            t_GroupXXRecord r;
            r.YEXM00 = q.text(QStringLiteral("YEXM00"));
            r.LB0000 = kind;
            r.CLBZ00 = q.text(QStringLiteral("CLBZ00"));
            r.DMBZ00 = q.text(QStringLiteral("DMBZ00"));
            r.YZLB00 = int(q.integer(QStringLiteral("YZLB00")));
            r.YZZT00 = q.text(QStringLiteral("YZZT00")).toInt();
            r.YZID00 = q.number(QStringLiteral("YZID00"));
            r.QYSJ00 = q.text(QStringLiteral("QYSJ00"));
            r.QYYSHS = q.text(QStringLiteral("QYYSHS"));
            r.YFNR00 = q.text(QStringLiteral("YFNR00"));
            r.YZXX00 = QStringList{q.text(QStringLiteral("YZXX00"))};
            r.TYSJ00 = q.text(QStringLiteral("TYSJ00"));
            r.TYYSHS = q.text(QStringLiteral("TYYSHS"));
            r.Advice = q.text(QStringLiteral("BZ0000")) + r.YEXM00;
            r.ZXRQ00 = q.text(QStringLiteral("ZXRQ00"));
            r.TQSJ00 = q.text(QStringLiteral("TQSJ00"));
            r.LRSJ00 = q.text(QStringLiteral("LRSJ00"));
            out << r;
        }
        first = false;
        lastKind = kind;
        lastId = id;
    }
    return out;
}

// The twips a text takes in a sheet font, with room for the cell's inner
// margins even when the page scales the sheet down to its width: a column
// this wide prints the text whole on one line.
int textTwips(const QString &text, const SheetFont &font)
{
    if (text.isEmpty())
        return 0;
    constexpr int kPixels = 200; // measured large, so that hinting does not count
    QFont f(font.name);
    f.setPixelSize(kPixels);
    f.setBold(font.bold);
    const QFontMetricsF fm(f);
    qreal widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    // The page insets a cell's text by 1 mm (57 twips) at any scale: room
    // for it down to a scale of 0.6.
    constexpr int kMarginTwips = 96;
    return int(std::ceil(widest / kPixels * font.size * 20 * 1.02)) + kMarginTwips;
}

// Widens a column to its widest text (never narrows it below the grid's).
void fitColumn(SheetDocument &sheet, int column, int firstRow, int lastRow)
{
    int twips = sheet.columnWidth(column);
    for (int r = firstRow; r <= lastRow; ++r)
        twips = std::max(twips, textTwips(sheet.text(r, column), sheet.format(r, column).font));
    sheet.setColumnWidth(column, twips);
}

// One sheet row of an order: the grid row it comes from and the line of
// the order it prints (-1: the grid's cells as they stand).
struct SheetLine {
    int gridRow = 0;
    int line = -1;
    QString content;
    QString quantity;
};

QList<SheetLine> sheetLines(const OrderGridCopy &grid)
{
    QList<SheetLine> out;
    for (int r = 0; r < grid.rows.size(); ++r) {
        const OrderGridCopy::Row &g = grid.rows.at(r);
        if (g.lines.isEmpty()) {
            out << SheetLine{r, -1, {}, {}};
            continue;
        }
        const QStringList content = OrderPrintLines(g.lines, g.usage);
        for (int i = 0; i < content.size(); ++i)
            out << SheetLine{r, i, content.at(i), g.quantities.value(i).trimmed()};
    }
    return out;
}

// The text of a sheet line in grid column `column`: the order's cell on its
// first line, its content line and quantity on every line.
QString lineCell(const OrderGridCopy &grid, const SheetLine &l, int column)
{
    if (l.line < 0)
        return grid.cell(l.gridRow, column);
    if (column == GContent)
        return l.content;
    if (column == GQuantity)
        return l.quantity;
    return l.line == 0 ? grid.cell(l.gridRow, column) : QString();
}

// The height in grid pixels of a sheet line: a printed order line is one
// text line of the grid; a grid row printed whole keeps its height.
int lineHeightPixels(const OrderGridCopy &grid, const SheetLine &l)
{
    return l.line < 0 ? grid.rows.at(l.gridRow).height : grid.lineHeight + 3;
}

} // namespace

QStringList OrderPrintLines(const QStringList &lines, const QString &usage)
{
    QStringList out;
    const QString use = usage.trimmed();
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i).trimmed();
        if (lines.size() > 1)
            line += i == 0 ? QStringLiteral(" ┓") : (i == lines.size() - 1 ? QStringLiteral(" ┛") : QStringLiteral(" ┃"));
        if (i == 0 && !use.isEmpty())
            line += QLatin1Char(' ') + use;
        out << line;
    }
    return out;
}

OrderGridCopy CopyOrderBrowseGrid(TWardGrid &grid, const QList<t_GroupXXRecord> &records)
{
    SetupOrderBrowseGrid(grid);
    FillOrderBrowseGrid(records, int(records.size()) - 1, grid);
    OrderGridCopy copy;
    const TOrderGridModel *m = orderGridModel(grid);
    if (!m)
        return copy;
    copy.lineHeight = m->lineHeight();
    for (int c = 0; c < m->columnCountTotal(); ++c)
        copy.widths << m->column(c).width;
    for (int r = 0; r < m->rowCount(); ++r) {
        OrderGridCopy::Row row;
        for (int c = 0; c < m->columnCountTotal(); ++c)
            row.cells << m->text(r, c);
        row.height = m->rowHeight(r);
        // The grid has one row per record, in order.
        if (r < records.size()) {
            const t_GroupXXRecord &o = records.at(r);
            row.lines = o.YZXX00;
            row.quantities = o.LYLXX0;
            row.usage = o.YFNR00;
        }
        copy.rows << row;
    }
    return copy;
}

void BuildPatientOrderSheet(SheetDocument &sheet, const t_BRXXRecord &patient, const OrderGridCopy &grid,
                            const QString &hospitalName)
{
    static const int kFrom[] = {GTerm, GStart, GDoctor, GContent, GQuantity, GStop, GStopper};
    constexpr int columns = 7;
    sheet.clear();
    sheet.setMaxCol(columns);
    const QList<SheetLine> lines = sheetLines(grid);
    const int last = int(lines.size()) + 3;
    sheet.setMaxRow(last);

    sheet.setText(1, 1, patient.RYCWH0.trimmed() + QStringLiteral("床病人医嘱"));
    sheet.mergeCells({1, 1, 1, columns});
    sheet.modifyFormat({1, 1, 1, columns}, [](CellFormat &f) {
        f.horizontal = HAlign::Center;
        f.wrap = true;
        f.font = songti(15, true);
    });
    sheet.setRowHeight(1, 420);
    sheet.setText(2, 1, QStringLiteral("住院号:") + patient.ZYH000.trimmed() + QStringLiteral("  姓名:")
                            + patient.XM0000.trimmed() + QStringLiteral("  性别:") + patient.XB0000.trimmed()
                            + QStringLiteral("  入院日期:") + patient.RYRQ00.trimmed());
    sheet.mergeCells({2, 1, 2, columns});
    sheet.modifyFormat({2, 1, 2, columns}, [](CellFormat &f) { f.font = songti(10); });
    const QStringList headings{QString(),          QStringLiteral("起用时间"), QStringLiteral("医生/护士"),
                               QStringLiteral("医嘱内容"), QStringLiteral("领药量"), QStringLiteral("停用时间"),
                               QStringLiteral("医生/护士")};
    for (int c = 0; c < columns; ++c)
        sheet.setText(3, c + 1, headings.at(c));
    sheet.modifyFormat({3, 1, 3, columns}, [](CellFormat &f) {
        f.horizontal = HAlign::Center;
        f.font = songti(10, true);
    });
    sheet.print.header = hospitalName;

    for (int c = 0; c < columns; ++c)
        sheet.setColumnWidth(c + 1, grid.widths.value(kFrom[c]) * kTwipsPerPixel);
    for (int i = 0; i < lines.size(); ++i) {
        const int row = i + 4;
        sheet.setRowHeight(row, lineHeightPixels(grid, lines.at(i)) * 20);
        // The grid's texts as they stand, "/" included.
        for (int c = 0; c < columns; ++c)
            sheet.setText(row, c + 1, lineCell(grid, lines.at(i), kFrom[c]));
    }
    sheet.print.area = {1, 1, last, columns};
    if (last >= 4) {
        sheet.setAlignment({4, 1, last, columns}, HAlign::Left, VAlign::Center, true);
        for (int c = 1; c <= columns; ++c)
            fitColumn(sheet, c, 3, last);
    }
    sheet.selection = {4, 1, 4, 1};
}

int OrderBlockColumns(OrderBlockSheet kind)
{
    return kind == OrderBlockSheet::ValidOrders ? 4 : 5;
}

void StartOrderBlockSheet(SheetDocument &sheet, OrderBlockSheet kind, const QString &hospitalName)
{
    const int columns = OrderBlockColumns(kind);
    sheet.clear();
    sheet.setMaxCol(columns);
    // The first block's title and patient rows as the template has them:
    // the later blocks are formatted alike.
    sheet.setAlignment({1, 1, 2, columns}, std::nullopt, std::nullopt, true);
    sheet.setFont({1, 1, 2, columns}, songti(11));
    formatBlockHead(sheet, 1, columns, true);
    formatBlockHead(sheet, 2, columns, false);
    sheet.setRowHeight(1, kTitleTwips);
    sheet.setRowHeight(2, kPatientTwips);
    sheet.setRowHeight(3, kHeadingTwips);
    sheet.print.header = hospitalName;
}

int AppendOrderBlock(SheetDocument &sheet, OrderBlockSheet kind, int nextFree, const OrderBlock &block)
{
    const int columns = OrderBlockColumns(kind);
    const int n = nextFree;
    const QList<SheetLine> lines = sheetLines(block.grid);
    const int last = int(lines.size()) + n + 3;
    sheet.setMaxRow(last);
    if (n > 3) {
        sheet.setRowHeight(n + 1, sheet.rowHeight(1));
        formatBlockHead(sheet, n + 1, columns, true);
        sheet.setRowHeight(n + 2, sheet.rowHeight(2));
        formatBlockHead(sheet, n + 2, columns, false);
    }
    sheet.setText(n + 1, 1, block.title);
    sheet.setText(n + 2, 1, block.patientLine);
    const QStringList headings = blockHeadings(kind);
    for (int c = 0; c < columns; ++c)
        sheet.setText(n + 3, c + 1, headings.at(c));
    sheet.setRowHeight(n + 3, sheet.rowHeight(3));

    const OrderGridCopy &g = block.grid;
    for (int i = 0; i < lines.size(); ++i) {
        const int row = n + 4 + i;
        const SheetLine &l = lines.at(i);
        const int r = l.gridRow;
        if (kind == OrderBlockSheet::ValidOrders) {
            sheet.setRowHeight(row, int(lineHeightPixels(g, l) * 15 * 1.5));
            static const int kFrom[] = {GTerm, GStart, GDoctor, GContent};
            for (int c = 0; c < columns; ++c) {
                sheet.setText(row, c + 1, BlockCellText(lineCell(g, l, kFrom[c])));
                if (!sheet.hasColumnWidth(c + 1))
                    sheet.setColumnWidth(c + 1, g.widths.value(kFrom[c]) * kTwipsPerPixel);
            }
        } else {
            sheet.setRowHeight(row, int(lineHeightPixels(g, l) * 15 * 1.2));
            const QString status =
                l.line <= 0 && r < block.records.size() ? ChangedOrderStatus(block.records.at(r)) : QString();
            sheet.setText(row, 1, status);
            if (!sheet.hasColumnWidth(1))
                sheet.setColumnWidth(1, g.widths.value(GTerm) * 16);
            static const int kFrom[] = {GTerm, GStart, GContent, GStop};
            for (int c = 0; c < 4; ++c) {
                sheet.setText(row, c + 2, BlockCellText(lineCell(g, l, kFrom[c])));
                if (!sheet.hasColumnWidth(c + 2))
                    sheet.setColumnWidth(c + 2, g.widths.value(kFrom[c]) * 16);
            }
        }
    }
    sheet.setAlignment({n + 3, 1, last, columns}, HAlign::Left, VAlign::Center, true);
    // Every block's texts fit the sheet's columns.
    for (int c = 1; c <= columns; ++c)
        fitColumn(sheet, c, n + 3, last);
    return last;
}

void FinishOrderBlockSheet(SheetDocument &sheet, OrderBlockSheet kind, int lastRow)
{
    sheet.print.area = {1, 1, lastRow, OrderBlockColumns(kind)};
    sheet.selection = {4, 1, 4, 1};
}

QString ChangedOrderStatus(const t_GroupXXRecord &order)
{
    if (order.CLBZ00 != QLatin1String("0"))
        return QStringLiteral("新");
    const bool stopped = order.YZZT00 == OrderPaused || !order.TYSJ00.trimmed().isEmpty();
    return stopped ? QStringLiteral("停") : QStringLiteral("新");
}

QString ChangedOrderDay(const QString &stopTime, const QString &startDate)
{
    const QString from = stopTime.trimmed().isEmpty() ? startDate : stopTime;
    return from.mid(2, 2) + QStringLiteral("月") + from.mid(4, 2) + QStringLiteral("日");
}

QString BlockCellText(const QString &text)
{
    return text == QLatin1String("/") ? QString() : text;
}

QList<t_GroupXXRecord> LoadValidOrders(db::Connection &c, double stayId, const QString &wardId)
{
    db::Query q(c, QStringLiteral("SELECT YEXM00, LB0000, CLBZ00, DMBZ00, YZLB00, YZZT00, YZID00, QYSJ00, QYYSHS, "
                                  "YFNR00, YZXX00, TYSJ00, TYYSHS, BZ0000, ZXRQ00, TQSJ00, LRSJ00 FROM VW_BQ_DQYXYZ "
                                  "WHERE ZYID00 = :ZYID00 AND BQH000 = :BQH000 "
                                  "ORDER BY QYRQ00, PXSJ00, YZID00, YZMXID"));
    q.bind(QStringLiteral("ZYID00"), qint64(std::llround(stayId))).bind(QStringLiteral("BQH000"), db::wholeNumberOrNull(wardId));
    q.exec();
    // Lines of one drug order follow each other; a non-drug order stands alone.
    return readOrderRecords(q, [](const QString &lastKind, qint64 lastId, const QString &kind, qint64 id) {
        return kind == QLatin1String("0") && lastKind == QLatin1String("0") && id == lastId;
    });
}

QString ChangedOnDayCondition()
{
    return QStringLiteral("(QYRQ00 = :DAY OR TZRQ00 = :DAY OR ZTRQ00 = :DAY)");
}

QList<t_GroupXXRecord> LoadChangedOralOrders(db::Connection &c, double stayId, const QString &wardId,
                                             const QString &day, QString *dayText)
{
    db::Query q(c, QStringLiteral("SELECT YEXM00, LB0000, CLBZ00, DMBZ00, YZLB00, YZZT00, YZID00, QYSJ00, QYYSHS, "
                                  "YFNR00, YZXX00, TYSJ00, TYYSHS, BZ0000, ZXRQ00, TQSJ00, LRSJ00, SJQSRQ "
                                  "FROM VW_BQ_BGYPYZ WHERE YFLBID = '0' AND ZYID00 = :ZYID00 AND BQH000 = :BQH000 AND ")
                       + ChangedOnDayCondition() + QStringLiteral(" ORDER BY QYRQ00, YZID00, YZMXID"));
    q.bind(QStringLiteral("ZYID00"), qint64(std::llround(stayId)))
        .bind(QStringLiteral("BQH000"), db::wholeNumberOrNull(wardId))
        .bind(QStringLiteral("DAY"), day);
    q.exec();
    QString stop, start;
    // Every row of one order adds to it.
    QList<t_GroupXXRecord> rows = readOrderRecords(
        q, [](const QString &, qint64 lastId, const QString &, qint64 id) { return id == lastId; },
        [&](db::Query &first) {
            stop = first.text(QStringLiteral("TYSJ00"));
            start = first.text(QStringLiteral("SJQSRQ"));
        });
    if (dayText)
        *dayText = ChangedOrderDay(stop, start);
    return rows;
}

} // namespace ward
