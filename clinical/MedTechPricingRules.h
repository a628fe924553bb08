#pragma once
// The rules of the medical-technology pricing screen as functions over
// plain values and SQL conditions with their binds, each tested as a table.
#include "clinical/MedTechRules.h"

namespace ward {

// ---- The item list ---------------------------------------------------------
struct PricingFilter {
    qint64 ward = 0;
    QString number;        // the trimmed number as last looked up
    double patientId = 0;  // BRID00: 0 none, -1 after a failed look-up
    QDate from, to;        // the pickers, in either order
};
// The requested and priced items (XMZT00 '0', '1') of the ward's executing
// side over VW_YJ_YW0000_WZX (alias b), every value bound: never an item the
// ward ordered itself, a reversed item or a reversing row.
ListSql PricingListSql(const PricingFilter &f);

// ---- Editing the lines -----------------------------------------------------
// "估价金额" may be typed into only when the charge item has no standard
// price (SFJE00 null or 0); on entering the cell and on a key press alike.
bool EstimateEditable(const QVariant &standardPrice);

// The check of one line before the save: the message that stops it, empty
// when the line passes. An amount equal to a limit passes; a null lower
// limit is none, a null or 0 upper limit is none. Compared in exact cents.
QString PricingLineProblem(const QVariant &estimate, const QVariant &lower, const QVariant &upper);

// A line entered by hand is charged as the server's pricing charges its
// lines: its estimate is the charge item's standard price × the quantity
// ordered × the charge count, exactly, to the cent (half away from zero);
// null when the item has no price (the user types the estimate then).
QVariant HandLineEstimate(const QVariant &price, const QVariant &quantity, const QVariant &times);

// A typed estimate, rounded once on entry to the cent (half away from zero
// on the decimal digits as typed), so that both back ends store the same
// amount; a blank or a text that is no number is kept for the save's check.
QVariant RoundedEstimate(const QVariant &typed);

// ---- The pricing of an item or its group -----------------------------------
// The condition selecting the rows of the pricing (YJFZH0 = :K for a group of
// 1 or more, else YJDJH0 = :K) over `alias`, and the value of :K.
struct PricingKey {
    QString column; // "YJFZH0" or "YJDJH0"
    qint64 value = 0;
};
PricingKey PricingKeyOf(qint64 document, const QVariant &group);

// The charge items the add dialog offers for an item: linked (XT_ZLSFGX) to
// the item's (or its group's) treatment items, to the dictionary items of
// its sub-items' codes (a 13-character code counting by its first 10), and
// to the dictionary item of its own code less its last three characters;
// none already priced; for an inpatient item only those with BQSFBZ 'N'.
ListSql AddOfferSql(const PricingKey &key, bool inpatient);

} // namespace ward
