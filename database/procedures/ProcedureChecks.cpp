/*
 * Checks that substitute procedures run on what a caller passed: each looks up the operator's
 * staff row or the stay's current ward, and refuses the call with a message when that lookup
 * fails.
 */
#include "database/procedures/ProcedureChecks.h"

#include "database/Query.h"

namespace db {

QString requireActiveStaff(const ProcCall &call, const QString &param)
{
    const qint64 id = call.integer(param);
    // A null parameter skips the query and leaves the name invalid, so it is refused like an
    // unknown or inactive number, with an empty number in the message.
    const QVariant name =
        call.isNull(param) ? QVariant()
                           : selectValue(call.conn,
                                         QStringLiteral("SELECT ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = :id AND CZBZ00 = '1'"),
                                         {{QStringLiteral("id"), id}});
    if (!name.isValid())
        call.refuse(QStringLiteral("操作员%1不是在职职工！").arg(call.isNull(param) ? QString() : QString::number(id)));
    return name.toString().trimmed();
}

void requireStayOnWard(const ProcCall &call, qint64 stay, qint64 ward)
{
    const QVariant w = selectValue(call.conn, QStringLiteral("SELECT DQBQ00 FROM ZY_BRXXB0 WHERE ZYID00 = :z"),
                                   {{QStringLiteral("z"), stay}});
    if (!w.isValid())
        call.refuse(QStringLiteral("病人（住院序号%1）不存在！").arg(stay));
    // A stay that is found but has a NULL ward fails this check just as a different ward does.
    if (w.isNull() || w.toLongLong() != ward)
        call.refuse(QStringLiteral("病人（住院序号%1）不在本病区！").arg(stay));
}

void requireStayOnGivenWard(const ProcCall &call, qint64 stay, const QString &wardParam)
{
    // A null ward parameter counts as left out, so nothing is checked.
    if (!call.isNull(wardParam))
        requireStayOnWard(call, stay, call.integer(wardParam));
}

} // namespace db
