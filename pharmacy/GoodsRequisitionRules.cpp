/*
 * Holds the rules of the supply-room goods requisition. It builds the pick-up filter with its
 * bound department, chooses which lines the save keeps and decides how a typed quantity is
 * accepted. It also works out a line's amount in whole cents from a decimal quantity and price.
 */
#include "pharmacy/GoodsRequisitionRules.h"

#include "pharmacy/RequisitionRules.h"

namespace ward {

QString GoodsPickFilter(const QString &wplylb, const QString &department, QVariantMap &params)
{
    params.clear();
    QStringList parts;
    if (wplylb.trimmed() == QLatin1String("0"))
        parts << QStringLiteral("WPXZ00 <> '2'");
    if (!department.trimmed().isEmpty()) {
        parts << QStringLiteral("GYKSBH = :PGYKSBH");
        params.insert(QStringLiteral("PGYKSBH"), department.trimmed().toLongLong());
    }
    return parts.join(QStringLiteral(" AND "));
}

QList<int> KeptGoodsLines(const QList<GoodsLine> &lines)
{
    QList<int> kept;
    for (int i = 0; i < lines.size(); ++i) {
        const GoodsLine &l = lines.at(i);
        if (l.name.trimmed().isEmpty() || l.quantity.trimmed().isEmpty())
            continue;
        bool ok = false;
        const double q = l.quantity.trimmed().toDouble(&ok);
        // A quantity that is not a number is kept here; only an empty one or one equal to 0 drops
        // the line.
        if (ok && q == 0)
            continue;
        kept << i;
    }
    return kept;
}

QuantityInput ParseGoodsQuantity(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {true, std::nullopt};
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return {false, std::nullopt};
    if (v < 0)
        return {false, std::nullopt, true};
    return {true, v};
}

std::optional<qint64> GoodsAmountCents(const QString &quantity, const QVariant &price)
{
    const std::optional<qint64> q = Millionths(quantity.trimmed());
    // A price read as text is parsed as a decimal; any other type goes through its double value.
    const std::optional<qint64> p =
        price.typeId() == QMetaType::QString ? Millionths(price.toString().trimmed()) : std::optional<qint64>(ToMillionths(price.toDouble()));
    if (!q || !p)
        return std::nullopt;
    // millionths x millionths = 1e-12; a cent is 1e10 of them.
    const __int128 product = static_cast<__int128>(*q) * *p;
    const __int128 unit = 10000000000LL;
    const __int128 half = unit / 2;
    // Halves round away from zero. Example: quantity 3 (3000000) times price 0.1 (100000) is
    // 300000000000; adding half a cent (5000000000) and dividing by 10000000000 gives 30 cents.
    const __int128 cents = product >= 0 ? (product + half) / unit : -((-product + half) / unit);
    return static_cast<qint64>(cents);
}

} // namespace ward
