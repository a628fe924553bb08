#pragma once
// The ward's execution sheets as fixed-width text for the text printer:
// one boxed table per patient (execution, treatment, special-drug and
// injectable sheets) and the specimen lists, with the widths and the
// notation of the card texts (OrderCardText.h).
#include "orders/OrderCardText.h"

namespace ward {

class TplDataSet;

// Footers: the maker (the logged-in user) and the checker (who entered the
// orders), with the workstation's date and time.
QString MakerFooter(const TextPrintSettings &s);
QString CheckerFooter(const QString &enteredBy, const TextPrintSettings &s);

// Execution sheet (also the temporary and new-order sheets): ZYID00,
// CH0000, XM0000, ZYH000, YYRQ00, YZID00, YZNR00, YZNR01, YYZF00, PCSJ00,
// PCMC00, LRRXM0; ordered by patient and order group.
void LayoutExecutionSheet(TplDataSet &rows, const QString &title, const TextPrintSettings &s, QStringList &memo);
// Treatment sheet: ZYID00, CH0000, XM0000, YYRQ00, YZID00, YZNR00, YZNR01,
// YZNR20 (text that ends the content), YYZF00, PCSJ00, LRRXM0.
void LayoutTreatmentSheet(TplDataSet &rows, const QString &title, const TextPrintSettings &s, QStringList &memo);
// Special-drug sheet: ZYID00, CH0000, XM0000, YZID00, QSRQ00, YZNR00,
// YZNR01, YYZF00; ordered by bed and order.
void LayoutSpecialDrugSheet(TplDataSet &rows, const TextPrintSettings &s, QStringList &memo);
// Injectable sheet: ZYID00, CH0000, XM0000, ZYH000, YYRQ00, YZID00, YZNR00,
// YZNR01, YZNR20, QYRQSJ, KZYSXM, PCSJ00, YYZF00, LRRXM0.
void LayoutInjectableSheet(TplDataSet &rows, const QString &title, const TextPrintSettings &s, QStringList &memo);
// Specimen list: BBID00, CH0000, YZMXID, BRXX00, BBXX00, YZNR00; ordered by
// specimen, bed and order line; `printedAt` is the server's time.
void LayoutSpecimenSheet(TplDataSet &rows, const QString &title, const QDateTime &printedAt, QStringList &memo);

// An order content over one or two lines of 36 bytes: the content C, and
// the text T that ends it right-aligned on the second line when both do
// not fit on one. Second is empty when one line holds both.
struct ContentLines {
    QString first;
    QString second;
};
ContentLines SplitContent(const QString &content, const QString &ending);

} // namespace ward
