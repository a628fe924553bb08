/*
 * Registers one read-only procedure. For a ward and a period given as text, it refuses an empty or
 * reversed period and returns how many distinct stays have fee lines in that period.
 */
#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/Procedures.h"

namespace db {

namespace {

// Pre-processing of the ward fee summary: checks the period and counts the
// ward's patients with fees in it, which the report shows beside its sums.
void spBbFyhzycl(ProcCall &call)
{
    const QString from = call.text(QStringLiteral("P_KSRQ")).trimmed();
    const QString to = call.text(QStringLiteral("P_JSRQ")).trimmed();
    if (from.isEmpty() || to.isEmpty())
        call.refuse(QStringLiteral("统计日期不能为空！"));
    // The dates are compared as strings, so the check is only right when both use the same
    // fixed-width, most-significant-first format.
    if (from > to)
        call.refuse(QStringLiteral("开始日期不能晚于结束日期！"));
    // Each stay is counted once, however many fee lines it has. Both bounds are inclusive, and the
    // ward parameter is bound exactly as received.
    const QVariant patients =
        selectValue(call.conn,
                    QStringLiteral("SELECT COUNT(DISTINCT ZYID00) FROM ZY_FYMX00 WHERE KDBQ00 = :bq "
                                   "AND CZRQ00 >= :ks AND CZRQ00 <= :js"),
                    {{QStringLiteral("bq"), call.in(QStringLiteral("P_BQH000"))},
                     {QStringLiteral("ks"), from},
                     {QStringLiteral("js"), to}});
    // COUNT yields 0 when no line matches, so the output is 0 rather than null.
    call.out(QStringLiteral("P_BRS000"), patients.toLongLong());
}

} // namespace

void registerReportCentreProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_BB_FYHZYCL"),
                           {{QStringLiteral("P_BQH000"), ParamType::Number, ParamDir::In},
                            {QStringLiteral("P_KSRQ"), ParamType::Text, ParamDir::In},
                            {QStringLiteral("P_JSRQ"), ParamType::Text, ParamDir::In},
                            {QStringLiteral("P_BRS000"), ParamType::Number, ParamDir::Out}},
                           spBbFyhzycl);
    markReadOnlyProcedure(QStringLiteral("SP_BB_FYHZYCL"));
}

} // namespace db
