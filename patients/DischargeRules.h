#pragma once
// The rules of the end of a stay, as functions over plain values so that
// the discharge and transfer screens and their tests share them: the
// registration's date-and-hour text, the cut-off dates from the ward's day
// counts, which pending page refuses a cancelled admission, which page
// buttons a page enables, and how the cost estimates are shown and summed.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace ward {

// The pages of the pending items, in tab order.
enum class PendingPage {
    Fees,         // 住院费用
    DrugOrders,   // 药品医嘱
    NonDrugOrders,// 非药医嘱
    ChargeItems,  // 记账项目
    Unexecuted,   // 未执行医嘱
    Uncollected,  // 未领药品
    Diagnoses,    // 诊断信息
    MedTech,      // 医技单
    OtherDrugs,   // 其他未领药品
    OtherMedTech, // 其他医技单
};
constexpr int kPendingPageCount = 10;
QString pendingPageTitle(PendingPage page);

// Which pages were shown at their last opening.
using PageVisibility = std::array<bool, kPendingPageCount>;

// The discharge date and hour as the registration takes them:
// 'YYYYMMDDHH:00:00', the hour always in two digits.
QString dischargeDateHourText(const QDate &date, int hour);

// The day counts of the ward (XT_XTCS00): drug and non-drug orders
// (BQ_YZTZTS), other postings (BQ_CGGZTS) and bed postings (BQ_CWGZTS). A
// key without a row counts 0; a value that is not a whole number is an
// error that names it (`error` set, nothing returned).
struct CutoffDays {
    int orders = 0, otherPosting = 0, bedPosting = 0;
};
std::optional<CutoffDays> cutoffDaysFrom(const QHash<QString, QString> &values, QString *error);

// Each cut-off is the discharge date minus its day count.
struct CutoffDates {
    QDate drugs, nonDrugs, bedPosting, otherPosting;
};
CutoffDates cutoffsFor(const QDate &discharge, const CutoffDays &days);

// The warning that refuses a cancelled admission, tested in the order of
// the pages (drug orders, non-drug orders, charge items, prescriptions,
// waiting executions, documents); empty when no shown page refuses. The
// fee summary and the diagnoses never refuse.
QString cancelAdmissionRefusal(const PageVisibility &shown);

// The page tool buttons a page enables.
struct PageButtons {
    bool post = false, extract = false, execute = false, discard = false, stop = false;
};
PageButtons pageButtonsFor(PendingPage page);

// The text of an estimate label that holds no estimate.
inline const QString kNoEstimate = QStringLiteral("_.__");
// An amount in cents as a plain decimal without trailing zeros ("12.5",
// "0", "-3.05").
QString estimateText(qint64 cents);
// A decimal amount to whole cents, an exact half to the even cent.
qint64 centsHalfEven(double amount);
// The total of estimate labels: the sum of those that hold a number, in
// cents ("_.__" adds nothing).
qint64 sumEstimateTexts(const QStringList &texts);

} // namespace ward

namespace ward {

// SQL of the whole days from a 'YYYYMMDD' text column to the bound day
// :name, given as its Julian day number (QDate::toJulianDay): integer
// arithmetic that truncates alike on every back end.
QString daysSinceSql(const QString &column, const QString &name);

} // namespace ward
