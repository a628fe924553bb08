#pragma once
// The rules of the ward's drug documents (borrowing, drug-store and
// pharmacy requisitions) as functions over plain values: prices per unit
// and line amounts in exact decimals, the two unit switches, the quantity
// and stock checks. The screens call these; they hold no rule of their own.
//
// Exact decimals: prices, factors and stock are held as millionths
// (qint64), quantities as hundredths, so that 12.345 / 10 x 1 is 1.2345 and
// never 1.23449999.
#include "app/UnitBQ_YZPublic.h"

#include <QString>

#include <array>
#include <optional>

namespace ward {

// A decimal text as millionths ("12.345" is 12345000); empty for no number,
// a sign other than a leading '-', or more than six decimals.
std::optional<qint64> Millionths(const QString &text);
// A stored number (as read from the database) as millionths.
qint64 ToMillionths(double value);
// Millionths as the shortest decimal text ("1.24", "12", "0.0001").
QString MillionthsText(qint64 value);

// The price of one unit of `unitFactor` dose units, when a stock unit of
// `stockFactor` dose units costs `stockPrice`, rounded UP to whole cents:
// ceil(p x 100 / k x z) / 100. Borrowing lines use it at the pick and at
// every unit switch, on the entry and change screens alike. Millionths in,
// millionths out; 0 when the stock factor is not above 0.
qint64 BorrowUnitPrice(qint64 stockPrice, qint64 stockFactor, qint64 unitFactor);

// The same price rounded half up to four decimals (p / k x z), as the
// pharmacy requisition's unit switches take it. Millionths in and out.
qint64 RequisitionUnitPrice(qint64 stockPrice, qint64 stockFactor, qint64 unitFactor);

// quantity x price to the cent, halves upward (3 x 0.335 = 1.01): quantity
// in hundredths, price in millionths, result in cents.
qint64 LineAmountCents(qint64 quantityHundredths, qint64 price);

// The three unit choices of a borrowing line, current index 0 (the
// inpatient unit): [0] inpatient, [1] stock, [2] outpatient unit, each with
// its factor and its retail and purchase price by BorrowUnitPrice.
struct DrugUnitData {
    QString stockUnit, inpatientUnit, outpatientUnit, doseUnit;
    qint64 stockFactor = 0, inpatientFactor = 0, outpatientFactor = 0; // millionths
    qint64 retail = 0, purchase = 0;                                     // per stock unit, millionths
};
t_CKDWXX BorrowUnitChoices(const DrugUnitData &drug);

// F12 on a borrowing line: from the current index c, c+1 and then c+2
// (modulo 3); the first choice whose unit name differs from the line's
// present unit is taken. -1 when both bear the present name.
int NextBorrowUnit(const t_CKDWXX &choices, const QString &presentUnit);

// The F5 unit switch of the pharmacy requisition. Its position (0
// inpatient, 1 stock, 2 dose, 3 outpatient unit) is program-wide: it starts
// at 0 when the program is loaded, lives as long as the program and is
// shared by every opening of the screen and every line.
int &UnitCyclePosition();
struct CycleUnit {
    QString name;
    qint64 factor = 0, retail = 0, purchase = 0; // millionths
};
// The unit at a position, prices by RequisitionUnitPrice.
CycleUnit CycleUnitAt(const DrugUnitData &drug, int position);
// Reads the unit at the position and advances it (3 back to 0), at most
// four times while the unit read bears the present unit's name; the last
// unit read when it differs from the present one, else nothing.
std::optional<CycleUnit> NextCycleUnit(const DrugUnitData &drug, const QString &presentUnit, int &position);

// A quantity typed on the pharmacy requisition: a number with at most two
// digits after the point ("1.234" is refused). Empty when refused; the
// value in hundredths otherwise.
std::optional<qint64> TwoDecimalQuantity(const QString &text);

// The largest quantity of a borrowing or drug-store line (999999 passes).
constexpr qint64 kMaxBorrowQuantity = 999999;
// The range of a pharmacy requisition line's quantity.
constexpr qint64 kMaxRequisitionQuantity = 999999999;

// The stock test of a pharmacy requisition line: the pharmacy's stock in
// dose units over the line's factor, rounded to 2 decimals, less the
// quantity, must not be negative. A drug the pharmacy holds no stock row
// of cannot be issued and fails. Stock and factor in millionths, quantity
// in hundredths.
bool StockSuffices(std::optional<qint64> stock, qint64 factor, qint64 quantityHundredths);

} // namespace ward
