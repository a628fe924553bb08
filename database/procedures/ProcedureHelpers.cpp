/*
 * Shared procedure helpers that take the call's date and time from the server, read optional
 * number parameters and name medical-technology states.
 */
#include "database/procedures/ProcedureHelpers.h"

#include <QDateTime>
#include <iterator>

namespace db {

Stamp stampOf(Connection &c)
{
    const QDateTime now = c.serverNow();
    return {now.toString(QStringLiteral("yyyyMMdd")), now.toString(QStringLiteral("HH:mm:ss"))};
}

QVariant optionalNumber(const ProcCall &call, const char *name)
{
    const QString n = QLatin1String(name);
    // Zero counts as not given, the same as null.
    if (call.isNull(n) || call.integer(n) == 0)
        return QVariant();
    return call.integer(n);
}

QString medTechStateName(const QString &state)
{
    static const char *const names[] = {"申请", "已计价", "已收费", "已执行", "已报告", "疑退", "作废"};
    const int i = state.toInt();
    // Only a single character maps, so '2' gives 已收费, while '02' or '7' give 未知.
    if (state.size() == 1 && i >= 0 && i < int(std::size(names)))
        return QString::fromUtf8(names[i]);
    return QStringLiteral("未知");
}

} // namespace db
