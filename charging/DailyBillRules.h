#pragma once
// The rules of the daily bills (日清单), as functions over plain values: which
// layout prints a run, the page geometry of the ward's setting, how two
// items share a printed line, the footer texts, and the summing of a
// patient's lines over several days. The screen and the layouts call these;
// the tests read them as tables.
#include "app/PatientMoney.h"

#include <QDate>
#include <QList>
#include <QString>
#include <utility>

namespace ward {

// The eight bill layouts, four of daily bills and four of summary bills.
enum class DailyBillLayout { MX_MC, MX_MC2, MX_SC, RQD_NEW, HZ_MC, HZ_NEW, HZ_SC, DL1 };
// Its form name ("TfrmBQ_PreviewRQDMX_MC").
QString DailyBillLayoutName(DailyBillLayout layout);
bool IsSummaryLayout(DailyBillLayout layout);

// The page of the ward's setting BQ_RQDGSCS, in millimetres: six numbers
// separated by ",": width, length, left, right, top, bottom margin. A number
// that cannot be read keeps its default (270, 215, then 10 each).
struct BillPageGeometry {
    double width = 270, length = 215, left = 10, right = 10, top = 10, bottom = 10;
};
BillPageGeometry ParseBillPageGeometry(const QString &value);

// The daily bill print: the first rule that holds of
//   kind "Y" or "NY" and no continuous paper -> two items a line on A4;
//   kind "YN" -> national code and self-pay ratio (always previewed);
//   kind "Y" with continuous paper -> two items a line, a bill a page;
//   anything else -> one item a line.
// All but the first take the page geometry.
struct DailyBillChoice {
    DailyBillLayout layout;
    bool applyGeometry;
    bool alwaysPreview;
};
DailyBillChoice ChooseDailyBillLayout(const QString &kind, double continuousLength);
// The summary print, by the bill kind alone (always previewed).
DailyBillLayout ChooseSummaryLayout(const QString &kind);

// Two items a line: for a bill of n lines (0-based indexes, -1 an empty
// slot), the printed detail lines and the bill footer's row. A bill of one
// or two lines prints one detail line and an empty footer row; a longer one
// prints pairs while lines remain after them, and its last one or two lines
// go into the footer row.
using ItemSlots = std::pair<int, int>;
struct TwoItemRows {
    QList<ItemSlots> detail;
    ItemSlots footer{-1, -1};
};
TwoItemRows SplitTwoItemsALine(int n);

// The footer under a bill: the hospital's short name and, when the ward
// shows the money ("Y"), " (YYYY-MM-DD:预交总额:<deposits>、余额:<balance>)".
QString BillFooterText(const QString &shortName, bool showMoney, const QDate &today, const QString &deposits,
                       const QString &balance);
// The footer of the bills with national code: the short name and, when the
// money is shown, " (<day's payment>、<day's balance>[、<insurance>])"; an
// empty insurance text leaves its part out.
QString NationalCodeFooterText(const QString &shortName, bool showMoney, const QString &dayPayment,
                               const QString &dayBalance, const QString &insurance);

// The date line of the one-item-a-line summary: "日期:" and the first day
// ("YYYY.MM.DD"), with "到" and the second's "MM.DD" when they differ.
QString SummaryDateText(const QDate &from, const QDate &to);

// Decimal texts of exact amounts: `places` decimals, halves away from zero;
// and the shortest text of a quantity or price ("2.5", "3").
QString FixedText(MoneyUnits units, int places);
QString PlainDecimalText(MoneyUnits units);

} // namespace ward
