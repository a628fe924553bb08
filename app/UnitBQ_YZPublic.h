#pragma once
// The common ground of the ward's order screens: the records in which
// patients, order rows, unsaved orders, fee lines and prescription lines
// travel between screens, the program-wide hand-over variables (the screen
// that opens another fills one immediately before, the opened screen takes a
// copy when it is shown or activated), the order date and fetch-quantity
// helpers and the order texts (the order grids are in
// components/OrderGrids.h).
//
// Records are plain values; the lists inside them are implicitly shared Qt
// containers, so a copy stays valid when the list it came from is emptied or
// reloaded. Ids of stays, orders, order lines, drugs and items are whole
// numbers held as doubles (the database columns are NUMBER); IdText() turns
// them into text without decimals for SQL and grids.
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <array>
#include <optional>
#include <utility>
#include <stdexcept>

namespace db {
class Connection;
class Query;
} // namespace db

namespace ward {

// ---------------------------------------------------------------------------
// Order states (YZZT00) as the order screens use them
// ---------------------------------------------------------------------------
enum OrderState : int {
    OrderNew = 0,
    OrderChecked = 1,
    OrderExtracted = 2,
    OrderStopped = 3,
    OrderCancelled = 4,
    OrderPaused = 5,
    OrderStoppedToo = 8, // shown like a stopped order
    OrderExecutedToday = 9,
};

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

// One in-ward patient: one element per row of the ward patient list.
struct t_BRXXRecord {
    double ZYID00 = 0; // stay id
    QString RYCWH0;    // bed number
    QString XM0000;    // name
    QString XB0000;    // sex
    QString ZYH000;    // admission number
    QString RYRQ00;    // admission date 'YYYYMMDD'
    int DQKS00 = 0;    // current department id
    QString YBZXLB;    // insurance centre kind; "0" not insured (self-paying)
    QString YBBRLB;    // insurance patient class
    QString BRLBJC;    // short name of the patient category
    double YKZYE0 = 0; // available balance
    double BJJE00 = 0; // alarm amount: entry warns below it
    QString FBMC00;    // fee class name
    QString CSRQ00;    // birth date
    QString YBMC00;    // insurance name
};

// One row of an order browse grid: one non-drug order, or one drug order
// group with all its lines.
struct t_GroupXXRecord {
    QString YEXM00;     // baby name, empty for the mother
    QString LB0000;     // "0" drug order, "1" non-drug order
    QString CLBZ00;     // "0" long-term, "1" short-term
    QString DMBZ00;     // narcotic marker
    int YZLB00 = 0;     // order category number
    int YZZT00 = 0;     // order state
    double YZID00 = 0;  // drug order id; a non-drug row carries its YZMXID here
    QString PXSJ00;     // sort time 'HH:MM:SS'
    QString QYSJ00;     // start time as shown
    QString QYYSHS;     // ordering doctor / entering user / checking nurse
    QString YFNR00;     // usage text
    QStringList YZXX00; // content lines: one per drug line (one for a non-drug order)
    QStringList LYLXX0; // fetch quantity text of each line, parallel to YZXX00
    QString TYSJ00;     // stop time as shown
    QString TYYSHS;     // stopping doctor / confirming nurse; no "/" = stop or cancel not yet checked
    QString Advice;     // BZ0000 followed directly by YEXM00 (the 嘱咐 column)
    QString QYRQ00;     // start date 'YYYYMMDD'
    QString ZXRQ00;     // execution date; empty when never executed
    QString TQSJ00;     // extraction time
    QString LRSJ00;     // entry time
};

// One order row of the check grid, built from a t_GroupXXRecord.
struct t_GroupHDRecord {
    QString LB0000;
    QString CLBZ00;
    QString DMBZ00;
    double YZID00 = 0;
    QString PXSJ00;
    QString QYSJ00;
    QString QYYSHS;
    QString YFNR00;
    QStringList YZXX00;            // content lines
    QStringList LYLXX0;            // quantity lines
    QString HasExtraFees = QStringLiteral("N"); // "Y" when the order has extra execution fee items
    QStringList ExtraFeeTexts;     // one per extra fee item (FormatExtraFeeText)
    QStringList ExtraFeeIds;       // ID0000 of each extra fee item, parallel to the texts
    QString Advice;
    int YZZT00 = 0;
};

// One line (one drug) of an unsaved or edited drug order.
struct t_YPYZRecord {
    double YZMXID = 0; // id of the saved line; 0 for a line not yet saved
    double YPNM00 = 0; // drug internal code
    QString SFDZGG;    // "1": another strength of the drug may be dispensed
    QString YPMC00;    // drug name as shown
    QString YPGG00;    // strength
    QString PSID00;    // skin-test id, empty when none
    QString PSMC00;    // skin-test name
    double MCSL00 = 0; // dose per time
    QString JLDW00;    // dose unit
    double LYL000 = 0; // fetch quantity
    QString ZYFYDW;    // inpatient dispensing unit
    QString Z2J000;    // dose per dispensing unit
    QString XMYFMC;    // usage of this line (herbal lines)
    QString TQFS00;    // fetch mode: "0" ward base stock, "1" from the pharmacy, "2" not fetched
    QString YZCLLB;    // handling kind as shown (正常, 嘱托, 基数药 ...)
    QString BZ0000;    // remark
    QString QZFS00;    // rounding mode of the fetch quantity ("0".."4")
};

// One drug order (a group of lines) being entered or edited.
struct t_GroupYPXXRecord {
    double YZID00 = 0; // id of the saved order; 0 while new
    double ZYID00 = 0; // stay id
    QString YEXM00;    // baby name or empty
    QString YPLBBH;    // drug category: "0" western, "1" patent, "2" herbal
    QString DMBZ00;    // "1" narcotic
    QString CLBZ00;    // "0" long-term, "1" short-term
    QString PXSJ00;    // sort time 'HH:MM:SS'
    int KZYS00 = 0;    // ordering doctor id
    QString DoctorName;
    QString QYRQ00;    // start date 'YYYYMMDD'
    QString QYSJ00;    // start time 'HH:MM:SS'
    int JYCS00 = 0;    // decoction count (herbal orders)
    int PCID00 = 0;    // frequency id
    QString ZQCS00;    // times per cycle of the frequency
    QString PCMC00;    // frequency name
    int ZQS000 = 0;    // number of days (1 for herbal orders)
    QString ZQDW00;    // cycle unit of the frequency
    int ZQCYTS = 0;    // doses (贴数) of a herbal order; 1 for western orders
    QString YFID00;    // usage id
    QString YPYFMC;    // usage name
    QString YYZF00;    // usage instruction
    int BZID00 = 0;    // disease id required for narcotic drugs, 0 when none
    QString BZMC00;    // disease name
    QString BZ0000;    // remark
    QList<t_YPYZRecord> Lines;
    int LineCount = 0; // elements of Lines in use
};

// One non-drug order being entered or edited.
struct t_FYPXXRecord {
    double ZYID00 = 0;
    QString YEXM00;
    int YZLB00 = 0;    // item category
    QString CLBZ00;
    QString PXSJ00;
    double ZLXMID = 0; // treatment item id
    QString ItemName;
    int ZXKS00 = 0;    // executing department id
    QString DeptName;  // executing department name
    int KZYS00 = 0;
    QString DoctorName;
    QString QYRQ00;
    QString QYSJ00;
    int TS0000 = 0;    // number of days (short-term default 1, long-term 0)
    QString TSDW00;    // unit of the days count ("天")
    int PCID00 = 0;    // frequency id, 0 when none
    QString ZQDW00;
    double MCSL00 = 0; // quantity per time (1 when not entered)
    QString DW0000;    // unit of the item
    QString PCMC00;
    QString TQFS00;
    QString YZCLLB;    // handling kind as shown (正常, 嘱托, 自备, 门诊处理)
    QString BZ0000;
};

// One line of the order fee dialog.
struct t_FJZXXMRecord {
    QString CLBZ00;
    QString RowKind;          // "0" drug order line, "1" non-drug order, "2" extra fee item
    QString Category;         // LBBH00, or CSLY00 (fee cause) of an extra fee item
    QString CategoryName;     // LBMC00, or CSLYMC
    double RowId = 0;         // YZMXID of a drug line, ZLXMID of a non-drug order, ID0000 of a fee item
    double OrderId = 0;       // YZID00, or YZMXID of a non-drug order
    int ZQCS00 = 0;           // times per cycle
    double ItemId = 0;        // YPNM00 or SFXMID
    QString Name;             // YPMC00, XMMC00 or SFXMMC
    QString Price;            // YPDJ00 or SFJE00
    QString QuantityPerTime;  // MCSL00; CS0000 for a drug order's fee item; empty for a non-drug order's
    QString PCMC00;
    QString TotalQuantity;    // LYL000, ZSL000 or ZCS000
    QString JE0000;           // amount
    QString Cause;            // empty for drug lines, "2" for non-drug orders, CSLY00 for fee items
    QString WardCharged;      // "N", or BQSFBZ of a fee item
    QString LRSJ00;
    QString TZSJ00;
};

// One in-ward patient of the patient fee query (from VW_BQ_BRZHXX).
struct t_BRFYXXRecord {
    QString ZYID00;
    QString BRID00;
    QString RYCWH0;
    QString XM0000;
    QString XB0000;
    QString ZYH000;
    QString RYRQ00;
    QString TYJE00;
    QString ZYE000;
    QString YKZYE0;
};

// One unit in which a drug can be prescribed or borrowed.
struct t_CFDWXX {
    QString Name;          // unit name
    QString Factor;        // conversion factor
    QString RetailPrice;   // LSDJ00 per this unit (borrowing screens)
    QString PurchasePrice; // GJDJ00 per this unit (borrowing screens)
};

// The unit choices of one drug-borrowing line: the second is the stock unit,
// whose prices are the drug's own.
struct t_CKDWXX {
    std::array<t_CFDWXX, 3> Units;
    int Index = 0; // the chosen unit, 0 .. 2; 0 when the drug is picked
};

// One line of a loose prescription being entered or changed.
struct t_CFXXRecord {
    double CFID00 = 0; // id of the saved line; 0 for a new line
    double YPNM00 = 0;
    QString YPMC00;
    double GJDJ00 = 0; // purchase price
    double LSDJ00 = 0; // retail price
    QString CSL000;    // dose per time
    int PCID00 = 0;
    QString YYSJ00;    // days of use
    QString ZHL000;    // conversion factor of the dispensing unit
    QString ZB0000;    // group mark
    QString ZQCS00;    // times per cycle
    QString QZFS00;    // rounding mode of the fetch quantity
    QString PSLBID;    // skin-test category
    double K2J000 = 0; // dose per stock unit
    // Inpatient dispensing unit (ZYFYDW, Z2J000), outpatient dispensing unit
    // (MZFYDW, M2J000), dose unit (JLDW00, factor "1").
    std::array<t_CFDWXX, 3> Units;
    // Two texts the prescription screens keep for their own use.
    QString UserText1;
    QString UserText2;
};

// ---------------------------------------------------------------------------
// Hand-over variables. They live for the whole run, start empty and keep the
// last value written; a writer replaces the whole content.
// ---------------------------------------------------------------------------
inline QList<t_BRXXRecord> WardPatients;
inline t_BRXXRecord PrintOrderPatient;
inline QList<t_GroupXXRecord> PrintOrderRows;
inline t_BRXXRecord InsuranceOrderPrintPatient;
inline QList<t_GroupXXRecord> ValidOrderRows;
inline QList<t_GroupXXRecord> OrderRows; // browse grid row n is element n - 1 (rows counted from 1)
inline QList<t_GroupHDRecord> CheckOrderRows;
inline QList<t_GroupXXRecord> StopOrderRows;
inline t_BRXXRecord StopAllPatient;
inline t_BRXXRecord PreStopPatient;
inline QList<t_GroupXXRecord> CopyOrderRows;
inline t_BRXXRecord CopyOrdersPatient;
inline QList<t_GroupYPXXRecord> PendingDrugOrders;
inline int PendingDrugOrderCount = 0;
inline QList<t_FYPXXRecord> PendingNonDrugOrders;
inline int PendingNonDrugOrderCount = 0;
inline t_GroupYPXXRecord EditDrugOrder;
inline t_FYPXXRecord EditNonDrugOrder;
inline bool CheckVerifyOk = false;
inline QString CheckVerifyCardNo;
inline QString CheckVerifyPassword;
inline int CheckerId = 0;
inline QString CheckerName;
inline QList<t_GroupXXRecord> FeeFlowOrderRows;
inline QList<t_BRFYXXRecord> FeeQueryPatients;
inline QList<t_BRXXRecord> RespDoctorPatients;
inline QList<t_BRXXRecord> ScripWardPatients;
inline t_BRXXRecord ScripEntryPatient;
inline t_BRXXRecord ScripPrintPatient;
inline QString ScripPrintSerial;
inline QString ScripEditSerial;
inline QList<t_CFXXRecord> ScripEntryLines;
inline int ScripEntryLineCount = 0;
inline QList<t_CFXXRecord> ScripEditLines;
inline int ScripEditLineCount = 0;
inline QList<t_FJZXXMRecord> OrderFeeItems;
inline QList<t_CKDWXX> BorrowLineUnits;
inline QList<t_CKDWXX> BorrowEditLineUnits;
// The order fee dialog (TfrmBQ_YPFJFY): "N" one order (FeeDlgOrderId, its
// state and kind), "Y" several orders (the two id lists: ids in single
// quotes joined by ",", drug orders and non-drug orders).
inline QString FeeDlgSingleOrder = QStringLiteral("N");
inline QString FeeDlgOrderId;
inline int FeeDlgOrderState = 0;
inline QString FeeDlgOrderKind;
inline QString FeeDlgDrugOrderIds;
inline QString FeeDlgNonDrugOrderIds;
// The non-drug pricing dialog: the order line (YZMXID) as text, its state and kind.
inline QString PricingOrderId;
inline int PricingOrderState = 0;
inline QString PricingOrderKind;

// ---------------------------------------------------------------------------
// Small helpers
// ---------------------------------------------------------------------------

// An id as text without decimals ("1234"), as SQL and grids take it.
QString IdText(double id);

// "RollBack" after a failed call of an order save; the text of a failing
// rollback (which joins the failure's detail), empty when it went through.
QString RollBackAfterFailure();

// Money compared in whole fen, so that amounts compare as the amounts they
// are (a balance against its alarm amount, arrears against nothing).
inline qint64 fen(double amount) { return qRound64(amount * 100.0); }

// A rights level (of a drug or a doctor) as a whole number: empty counts 0;
// anything else that is not a whole number has no value. Levels compare as
// numbers, never as texts ("10" is above "9").
std::optional<long long> LevelValue(const QString &text);

// Text1 when the code, trimmed, equals Key, else Text2 (exact comparison:
// "01" is not "1").
QString DecodeText2(const QString &code, const QString &key, const QString &text1, const QString &text2);
QString DecodeText3(const QString &code, const QString &key1, const QString &text1, const QString &key2,
                    const QString &text2, const QString &text3);
QString DecodeText4(const QString &code, const QString &key1, const QString &text1, const QString &key2,
                    const QString &text2, const QString &key3, const QString &text3, const QString &text4);

// The bracket mark shown in front of an unsaved order line: kind "0" is a
// drug order, anything else a non-drug order; the handling kind is trimmed.
QString GetHandlingKindMark(const QString &kind, const QString &handlingKind);

// True when the number in drugCode differs from the YPNM00 of every line
// from the first to the one at highIndex (True for an empty group).
bool IsDrugNotInGroup(const QString &drugCode, const QList<t_YPYZRecord> &lines, int highIndex);

// The text of one extra fee item of the check grid:
// name " 单价:" price "元" " " count "次" " 金额:" amount "元".
QString FormatExtraFeeText(const QString &SFXMMC, const QString &SFJE00, const QString &ZCS000,
                           const QString &JE0000);

// A patient from the current row of a query on VW_BQ_BRZYXX: every field
// whose column the query selects; the others stay empty.
t_BRXXRecord ReadPatientRecord(const db::Query &query);

// The browse records of an executed query on VW_BQ_YZLL00 (one row per drug
// line or non-drug order, in the view's order): a drug row following a drug
// row of the same YZID00 adds a content and a quantity line to that record;
// any other row starts a new record.
QList<t_GroupXXRecord> ReadOrderGroups(db::Query &query);
// The same, also giving the text of `column` in each record's first row (a
// mark kept per order), in record order.
QList<t_GroupXXRecord> ReadOrderGroups(db::Query &query, const QString &column, QStringList *firstRowTexts);

// A select with its bound values.
struct BoundSql {
    QString sql;
    QList<std::pair<QString, QVariant>> binds;
};
// What the order browse and the order check share: the select of a
// patient's rows from `view` (the browse grid's columns and `extraColumns`,
// a drug order extracted and executed on `today` reading state 9), and the
// filters of term and of a baby ("filter" false: mother and babies alike).
BoundSql OrderRowsSelect(const QString &view, const QString &extraColumns, qint64 stayId, const QString &today);
void AddOrderTermFilter(BoundSql &out, int term);
void AddOrderBabyFilter(BoundSql &out, bool filter, const QString &baby);

// The in-ward patients of a ward in bed order, and for each whether the
// patient is in arrears. Raises db::DbError.
struct WardPatientList {
    QList<t_BRXXRecord> patients;
    QList<bool> inArrears;
};
WardPatientList LoadWardPatientList(db::Connection &c, const QString &wardId);

// ---------------------------------------------------------------------------
// Order dates and fetch quantity
// ---------------------------------------------------------------------------
// Order times are typed as 'YYYY.MM.DD HH:MM' (16 characters, a blank at
// position 11) and stored as 'YYYYMMDD' plus 'HH:MM:SS'.

// Year as written, month and day with two digits, no separators.
QString DateToYmd(const QDate &date);
QString DateToYmd(const QDateTime &dateTime);
// 'HH:MM:SS'.
QString TimeToHms(const QTime &time);
QString TimeToHms(const QDateTime &dateTime);
// True when characters 1-10 and 12-16 are not blanks, character 11 is one,
// and the text with ":00" appended is a real date and time. Never raises.
bool IsValidMaskDateTime(const QString &maskText);
// True when the date part lies within 30 days of the server's date, both
// ends included. Throws db::DbError when the date part is no date or the
// server cannot be read (callers test IsValidMaskDateTime first).
bool IsDateNearServerDate(const QString &maskText);
QString MaskDateToYmd(const QString &maskText);            // 'YYYYMMDD'
QString MaskTimeToHms(const QString &maskText);            // 'HH:MM:00'
QString YmdHmsToMask(const QString &ymd, const QString &hms); // 'YYYY.MM.DD HH:MM'

// The quantity of a drug to fetch for an order line: Dose per time,
// TimesPerDay of the frequency, Days, the drug's rounding Mode (QZFS00) and
// DosePerUnit (Z2J000), all texts. With u = dose per unit:
//   "0" ceil(dose/u) * times * days       (each time's units rounded up)
//   "1" ceil(dose/u * times) * days       (each day's units rounded up)
//   "2", "4" ceil(dose/u * times * days)  (the whole course rounded up)
//   "3" dose/u * times * days unrounded, as the shortest decimal text
//   any other mode "0".
// Empty Dose or DosePerUnit gives "0"; empty TimesPerDay or Days count as 1.
// Arithmetic is exact (0.3 / 0.1 is 3). A text that does not convert (or a
// decimal times or days) or a DosePerUnit of 0 shows "计算药品领药量出错！"
// in the error dialog and gives "0".
QString CalcDrugFetchQuantity(const QString &dose, const QString &timesPerDay, const QString &days,
                              const QString &mode, const QString &dosePerUnit);

// The price of a drug in another unit, exact and in whole fen rounded up:
// ceil(stockPrice * 100 / stockFactor * unitFactor) / 100, as the shortest
// decimal text ("0.34", "12"). Empty when a text is no number or the stock
// factor is 0.
QString CalcUnitPrice(const QString &stockPrice, const QString &stockFactor, const QString &unitFactor);

// Raised when Error.INI cannot be written.
class OrderFileError : public std::runtime_error {
public:
    explicit OrderFileError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Writes text as the value of key "参数信息" in section "Error" of Error.INI
// in the workstation folder, replacing the previous value and keeping the
// file's other lines. Throws OrderFileError when the file cannot be written.
void WriteErrorIni(const QString &text);
// The value a failed drug order save leaves in Error.INI: "参数:p_mode00:0
// p_zyid00:" + stay id, then each further parameter of the drug order call
// with the value passed for it (numbers without decimals; p_lrrxm0 is the
// logged-in user's name).
QString DrugOrderErrorText(const t_GroupYPXXRecord &order, const QString &userName);

// ---------------------------------------------------------------------------
// Order texts
// ---------------------------------------------------------------------------
// Lengths count in print columns: bytes of the GBK text, a Chinese
// character taking two. A content cell shows its text in lines of 49.
constexpr int kOrderLineWidth = 49;
constexpr int kOrderQuantityWidth = 8; // one drug line's quantity in the quantity column
constexpr int kOrderLineHeight = 14; // pixels per content line at the grids' 9-point font

// Width of a text in print columns.
int OrderTextWidth(const QString &text);
// Each text filled up with blanks to the next multiple of 8 columns, joined.
QString JoinQuantityTexts(const QStringList &texts);
// Content, a blank and Usage, filled up with blanks to the next multiple of 49.
QString FormatOrderText(const QString &content, const QString &usage);
// The lines of a drug group beside their usage, bracketed by ┓ ┃ ┛, each
// line 49 columns; empty when every line is empty.
QString FormatGroupOrderText(const QStringList &lines, const QString &usage);
// FormatOrderText of the first content line for fewer than two lines, else
// FormatGroupOrderText of all lines.
QString OrderContentText(const QStringList &contentLines, const QString &usage);
// The content text cut into its lines of 49 columns, never inside a Chinese
// character (trailing blank lines dropped).
QStringList SplitOrderLines(const QString &contentText, int lineWidth = kOrderLineWidth);
// A line of an order text as runs of characters of one width (one or two
// print columns each), each with the print column it starts at, so that a
// grid can put every run on its column whatever the widths of its font's
// glyphs: the brackets of a group then stand in line.
struct OrderTextRun {
    int column = 0;
    QString text;
};
QList<OrderTextRun> OrderLineRuns(const QString &line);
// Row height of a content text: (width / 49, whole part) * lineHeight + 3.
int OrderRowHeight(const QString &contentText, int lineHeight = kOrderLineHeight);

// The row colour of an order state; invalid for a state without a colour
// (the grid's own colour is kept).
QColor OrderStateColor(int state);
// The legend text of a state ("新开", "核对", ...); empty for 8 and unknown states.
QString OrderStateLegend(int state);
// A colour of the platform's BGR colour values (low byte red).
QColor ColorFromBgr(unsigned int bgr);

} // namespace ward
