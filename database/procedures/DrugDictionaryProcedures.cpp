// The procedure of the usage relations: the usages each order drug allows.
//
// The dialog issues no commit after the call, so it commits its own work
// when it opened the transaction itself; inside a caller's transaction it
// leaves the commit to that caller. A refusal raises "ORA-20001: …" and
// changes nothing. A pair that is already there is the table's own duplicate
// key ("ORA-00001"), a missing value its own "ORA-01400", so that the dialog
// tells them apart as the server's errors.
//
// SP_XT_YPYFGXWH, per POPNAME:
//   | "A" | the usage allowed for the order drug |
//   | "D" | the usage withdrawn                   |

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/Procedures.h"
#include "platform/Utf8.h"

namespace db {

namespace {

using platform::u;

// SP_XT_YPYFGXWH: POPNAME "A" allows the usage PYFID00 for the order drug
// PYZYYP0, "D" withdraws it. Usage ids are kept as the text of the number.
void spXtYpyfgxwh(ProcCall &call)
{
    Connection &c = call.conn;
    const QString op = call.text(QStringLiteral("POPNAME")).trimmed().toUpper();
    const QVariant drug = call.isNull(QStringLiteral("PYZYYP0")) ? QVariant() : QVariant(call.integer(QStringLiteral("PYZYYP0")));
    const QVariant usage = call.isNull(QStringLiteral("PYFID00"))
                               ? QVariant()
                               : QVariant(QString::number(call.integer(QStringLiteral("PYFID00"))));
    if (op == QLatin1String("A"))
        execSql(c, QStringLiteral("INSERT INTO BM_YPYFGX (YZYYP0, YFID00) VALUES (:d, :y)"),
                {{QStringLiteral("d"), drug}, {QStringLiteral("y"), usage}});
    else if (op == QLatin1String("D"))
        execSql(c, QStringLiteral("DELETE FROM BM_YPYFGX WHERE YZYYP0 = :d AND YFID00 = :y"),
                {{QStringLiteral("d"), drug}, {QStringLiteral("y"), usage}});
    else
        call.refuse(u("操作类型有误：%1").arg(op));
    call.commitOwnWork();
}

} // namespace

void registerDrugDictionaryProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_XT_YPYFGXWH"),
                           {{QStringLiteral("PYZYYP0"), ParamType::Number, ParamDir::In},
                            {QStringLiteral("PYFID00"), ParamType::Number, ParamDir::In},
                            {QStringLiteral("POPNAME"), ParamType::Text, ParamDir::In}},
                           spXtYpyfgxwh);
}

} // namespace db
