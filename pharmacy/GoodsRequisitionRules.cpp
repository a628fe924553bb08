#include "pharmacy/GoodsRequisitionRules.h"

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
    return {true, v};
}

} // namespace ward
