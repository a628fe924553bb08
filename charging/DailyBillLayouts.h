#pragma once
// The daily bill layouts: one engine on the banded report of the page
// model, and a description per layout (paper, title, header fields,
// columns, footer) in place of eight drawing codes. The screen gives a run
// its bills, already read and with their footer texts; the engine lays them
// out on pages that the preview shows and the printer prints.
#include "charging/DailyBillRules.h"
#include "components/PageModel.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace ward {

// One line of a bill, or of a summary (summed over its days).
struct BillLine {
    QString code;         // XMBH00
    QString nationalCode; // GJBM00
    QString name, spec, unit;
    MoneyUnits price = 0, quantity = 0, amount = 0, selfPaid = 0;
    MoneyUnits ratio = 0; // ZFBL00, the self-pay share (1 = 1000000)
    int feeOrder = 0;     // BH0000
    QString feeClass;     // FPXMMC
};

} // namespace ward

// A run holds some eight hundred lines: its lists grow by moving memory.
Q_DECLARE_TYPEINFO(ward::BillLine, Q_RELOCATABLE_TYPE);

namespace ward {

// One daily bill (a patient's day), or the summary of a patient's days.
struct BillData {
    QString day;      // QDH000, 'yyyymmdd' (a summary: its last bill day)
    QString stay;     // ZYID00
    QString number;   // ZYH000
    QString name, ward, bed, department;
    QString firstDay; // a summary: the CZRQ00 of its first bill
    QList<BillLine> lines;
    QString footer;   // the text under the bill
    MoneyUnits total() const;
    MoneyUnits selfPaidTotal() const;
};

} // namespace ward

Q_DECLARE_TYPEINFO(ward::BillData, Q_RELOCATABLE_TYPE);

namespace ward {

struct DailyBillRun {
    DailyBillLayout layout = DailyBillLayout::MX_SC;
    QList<BillData> bills; // a summary run holds one
    QString title;         // the layouts whose title the screen sets
    std::optional<BillPageGeometry> geometry;
    bool newPagePerBill = false;
    bool hidePageFooter = false;
    QString operatorName;
    QDateTime printedAt;
    QDate from, to; // the days of a summary
};

// The pages of a run. A run without bills gives an empty document.
PageDocument LayoutDailyBills(const DailyBillRun &run);

// A summary's lines summed per item (name, 规格, unit, price,
// code, national code, ratio, invoice item); items whose summed quantity is
// 0 are left out unless `keepZero`. The order is that of each item's first
// line.
QList<BillLine> SumBillLines(const QList<BillLine> &lines, bool keepZero);

} // namespace ward
