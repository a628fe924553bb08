#include "database/procedures/ProcedureChecks.h"

#include "database/Query.h"

namespace db {

QString requireActiveStaff(const ProcCall &call, const QString &param)
{
    const qint64 id = call.integer(param);
    const QVariant name =
        call.isNull(param) ? QVariant()
                           : selectValue(call.conn,
                                         QStringLiteral("SELECT ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = :id AND CZBZ00 = '1'"),
                                         {{QStringLiteral("id"), id}});
    if (!name.isValid())
        call.refuse(QStringLiteral("操作员%1不是在职职工！").arg(call.isNull(param) ? QString() : QString::number(id)));
    return name.toString().trimmed();
}

} // namespace db
