#pragma once
// The order sheets of order processing on the sheet model: a patient's
// order sheet as the order screens show his orders, and the block sheets
// (one block of title, patient line, headings and order rows per patient)
// of the ward's current valid orders and of the oral-drug orders changed
// on a day. The cells are copied from an order browse grid, so that a sheet
// reads exactly as the order screens; the rules here work on that copy.
#include "app/UnitBQ_YZPublic.h"
#include "components/SheetDocument.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace ward {

class TWardGrid;

// What a sheet takes of an order browse grid: each column's width (pixels)
// and, per row, the cells by grid column and the row's height (pixels).
// The grid lays an order's content out in fixed lines of 49 characters for
// its fixed-width font; a sheet prints in a proportional font, so each row
// also keeps the order's own lines (one per drug, with its fetch quantity)
// and its usage, and the sheet prints one line per order line.
struct OrderGridCopy {
    struct Row {
        QStringList cells;
        int height = 0;
        QStringList lines;      // content lines; empty: print the cells as they stand
        QStringList quantities; // fetch quantity of each line
        QString usage;
    };
    QList<int> widths;
    QList<Row> rows;
    int lineHeight = 14; // pixels of one text line of the grid
    QString cell(int row, int column) const { return rows.value(row).cells.value(column); }
};

// The printed content lines of an order: one line per content line, the
// usage behind the first; the lines of a group marked "┓", "┃", "┛" as the
// order screens mark them.
QStringList OrderPrintLines(const QStringList &lines, const QString &usage);

// The browse grid set up and filled with `records` (the order screens' own
// routines), read back.
OrderGridCopy CopyOrderBrowseGrid(TWardGrid &grid, const QList<t_GroupXXRecord> &records);

// ---- A patient's order sheet (print of the rows an order screen shows) ----

// 7 columns: long/short, start, doctor and nurses, content, fetch quantity,
// stop time and stopping doctor/nurse; title "<bed>床病人医嘱" in row 1, the
// patient in row 2, headings in row 3, from row 4 one row per order line
// (the order's other cells on its first line; a grid row without lines as
// one row of the grid's height × 20 twips). Each column is as wide as the
// grid's (× 15), or as its widest text needs. Texts stand as the grid
// shows them.
void BuildPatientOrderSheet(SheetDocument &sheet, const t_BRXXRecord &patient, const OrderGridCopy &grid,
                            const QString &hospitalName);

// ---- Block sheets ----------------------------------------------------------

enum class OrderBlockSheet {
    ValidOrders,  // 4 columns: mark, start, doctor and nurses, content
    ChangedOral,  // 5 columns: new/stopped, mark, start, content, stop time
};

int OrderBlockColumns(OrderBlockSheet kind);

// One patient's block: the title and patient texts, the grid of his orders
// and, for the changed-order sheet, each grid row's order (for the status).
struct OrderBlock {
    QString title;
    QString patientLine;
    OrderGridCopy grid;
    QList<t_GroupXXRecord> records;
};

// An empty block sheet with its page header (the hospital) and the formats
// of the first block's title and patient rows.
void StartOrderBlockSheet(SheetDocument &sheet, OrderBlockSheet kind, const QString &hospitalName);
// Appends a block after `nextFree` (0 for the first) and returns the new
// next free row: the block's last row.
int AppendOrderBlock(SheetDocument &sheet, OrderBlockSheet kind, int nextFree, const OrderBlock &block);
// The print area over every block and the cursor on A4.
void FinishOrderBlockSheet(SheetDocument &sheet, OrderBlockSheet kind, int lastRow);

// The status of a changed oral order: a short-term order is "新"; a
// long-term one "停" when it is paused or has a stop time, else "新".
QString ChangedOrderStatus(const t_GroupXXRecord &order);
// The day of a changed-order block, "MM月DD日", from the first row's stop
// time when there is one, else its start date (both 'YYMMDD…').
QString ChangedOrderDay(const QString &stopTime, const QString &startDate);

// A cell of the block sheets: a lone "/" (no doctor or nurse yet) is
// printed as an empty cell.
QString BlockCellText(const QString &text);

// ---- Loads -----------------------------------------------------------------

// The current valid orders of a stay on a ward, as order records: drug
// lines of one drug order join its record as further content lines.
QList<t_GroupXXRecord> LoadValidOrders(db::Connection &c, double stayId, const QString &wardId);

// The oral-drug orders of a stay on a ward that changed on `day`
// ('YYYYMMDD': started, stopped or paused that day), as order records (rows
// of one order join as content lines), and the block's day text.
QList<t_GroupXXRecord> LoadChangedOralOrders(db::Connection &c, double stayId, const QString &wardId,
                                             const QString &day, QString *dayText);

// The condition on the changed-order view that makes an order "changed"
// on the day bound as :DAY.
QString ChangedOnDayCondition();

} // namespace ward
