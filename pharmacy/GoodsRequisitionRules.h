#pragma once
// Rules of the supply-room goods requisition, over plain values.
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace ward {

// The goods pick-up's filter: goods of kind 2 (sterilised) are kept out when
// the ward parameter GY_WPLYLB is '0', whatever supply department is chosen;
// a chosen department limits the goods to its own. The department is bound
// (":PGYKSBH" in `params`), never written into the text.
QString GoodsPickFilter(const QString &wplylb, const QString &department, QVariantMap &params);

// One line of the requisition as the save's line pass reads it.
struct GoodsLine {
    QString name;     // WPMC00
    QString quantity; // the quantity as shown
};
// The lines the save keeps, in order: a line without name, without
// quantity or of quantity 0 is dropped without a word.
QList<int> KeptGoodsLines(const QList<GoodsLine> &lines);

// The quantity typed into a line: empty clears it (nullopt with ok), a
// number of at least 0 is stored, anything else is refused (ok false; a
// negative number says so by `negative`: nothing is ever requisitioned back).
struct QuantityInput {
    bool ok = true;
    std::optional<double> value;
    bool negative = false;
};
QuantityInput ParseGoodsQuantity(const QString &text);

// quantity x unit price in whole cents, halves upward, reckoned in exact
// decimals (3 x 0.1 is 0.30, never 0.30000000000000004); nullopt when the
// quantity is no number. The price is the stored one as read.
std::optional<qint64> GoodsAmountCents(const QString &quantity, const QVariant &price);

// Whether a requisition of this state may be requested again.
inline bool MayRequestAgain(const QString &state) { return state.trimmed() == QLatin1String("2"); }

} // namespace ward
