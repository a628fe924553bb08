/*
 * Builds the SQL condition and parameters for listing drug returns, and the first mark of a refund
 * line. It also gives parallel key and text lists for line states and drug categories, where the
 * text at index i names key i.
 */
#include "processing/DrugReturnRules.h"

#include <QStringList>

namespace ward {

ReturnCondition DrugReturnCondition(const DrugReturnFilter &filter, const QString &alias)
{
    ReturnCondition c;
    // With alias "t", bed "12" and no number, the text is "t.CH0000 = :ret_ch AND t.SRRQ00 BETWEEN
    // :ret_from AND :ret_to AND t.BQBMBH = :ret_ward". The date range and the ward are always
    // present.
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QStringList parts;
    const QString number = filter.number.trimmed();
    if (!number.isEmpty()) {
        parts << QStringLiteral("%1ZYID00 IN (SELECT ZYID00 FROM ZY_BRXXB0 WHERE ZYH000 = :ret_zyh)").arg(a);
        c.binds.insert(QStringLiteral("ret_zyh"), number);
    }
    const QString bed = filter.bed.trimmed();
    if (!bed.isEmpty()) {
        parts << QStringLiteral("%1CH0000 = :ret_ch").arg(a);
        c.binds.insert(QStringLiteral("ret_ch"), bed);
    }
    parts << QStringLiteral("%1SRRQ00 BETWEEN :ret_from AND :ret_to").arg(a);
    // Dates are bound as eight-digit yyyyMMdd texts.
    c.binds.insert(QStringLiteral("ret_from"), filter.from.toString(QStringLiteral("yyyyMMdd")));
    c.binds.insert(QStringLiteral("ret_to"), filter.to.toString(QStringLiteral("yyyyMMdd")));
    parts << QStringLiteral("%1BQBMBH = :ret_ward").arg(a);
    c.binds.insert(QStringLiteral("ret_ward"), filter.ward);
    c.text = parts.join(QStringLiteral(" AND "));
    return c;
}

QString InitialRefundMark(const QString &orderId, const QString &markAsRead)
{
    bool ok = false;
    const qlonglong n = orderId.trimmed().toLongLong(&ok);
    // "12" gives "+", "0" gives "Z", and a negative or non-numeric id keeps markAsRead.
    if (!ok || n < 0)
        return markAsRead;
    return n > 0 ? QStringLiteral("+") : QStringLiteral("Z");
}

QStringList SourceLineStateKeys()
{
    // Key "4" shares its text with "2", and "3" comes last, matching the last text.
    return {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("3")};
}

QStringList SourceLineStateTexts()
{
    return {QStringLiteral("申请"), QStringLiteral("收费"), QStringLiteral("发药"), QStringLiteral("发药"),
            QStringLiteral("作废")};
}

QStringList ReturnLineStateKeys()
{
    return {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")};
}

QStringList ReturnLineStateTexts()
{
    return {QStringLiteral("申请"), QStringLiteral("退费"), QStringLiteral("退药"), QStringLiteral("退药")};
}

QStringList DrugCategoryKeys() { return {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}; }

QStringList DrugCategoryTexts() { return {QStringLiteral("西药"), QStringLiteral("成药"), QStringLiteral("草药")}; }

} // namespace ward
