#pragma once
// The money rule of a loose prescription line, shared by the entry screen's
// running total and the procedures that store and charge the lines, so that
// the total a nurse sees is to the cent what the patient is charged.
#include <QtGlobal>

#include <optional>

namespace db {

// The amount of a line in cents: quantity x unit factor x stock price /
// stock factor, rounded to the cent with halves to the even cent. Every
// argument is a whole number of ten-thousandths (4 decimals, as stored).
// Empty when the stock factor is not above 0 or the product is too large.
std::optional<qint64> PrescriptionLineCents(qint64 quantity4, qint64 factor4, qint64 stockPrice4,
                                            qint64 stockFactor4);

// The price of one unit of `factor4` dose units, in ten-thousandths of a yuan,
// halves to even: stock price x factor / stock factor.
std::optional<qint64> PrescriptionUnitPrice4(qint64 factor4, qint64 stockPrice4, qint64 stockFactor4);

} // namespace db
