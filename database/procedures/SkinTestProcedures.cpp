// The skin-test procedures of the ward's drug order lines: the test has
// been given (SP_BQ_PSYZCL) and its result (SP_BQ_PSJGCL). The skin-test
// screen issues no commit after either call, so each commits its own work
// when it opened the transaction itself.
//
// The course of a line's test is kept in BQ_YPYZMX.PSTGBZ: empty waiting,
// 'E' given and its result awaited, '+' positive, '-' negative.

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/ProcedureChecks.h"
#include "database/procedures/Procedures.h"
#include "platform/Utf8.h"

namespace db {

namespace {

using platform::u;

// The line of the call: it requires a skin test, and its patient is in
// hospital on the caller's ward. Returns its course.
QString skinTestLine(const ProcCall &call, qint64 line)
{
    requireActiveStaff(call, QStringLiteral("PCZY000"));
    const qint64 ward = call.integer(QStringLiteral("PBQH000"));
    Query q(call.conn, QStringLiteral("SELECT m.PSID00, m.PSTGBZ, b.DQBQ00, b.BRZT00 FROM BQ_YPYZMX m "
                                      "JOIN BQ_YPYZ00 o ON o.YZID00 = m.YZID00 "
                                      "JOIN ZY_BRXXB0 b ON b.ZYID00 = o.ZYID00 WHERE m.YZMXID = :id"));
    q.bind(QStringLiteral("id"), line).exec();
    if (!q.next())
        call.refuse(u("医嘱明细%1不存在！").arg(line));
    if (q.text(QStringLiteral("PSID00")).trimmed().isEmpty())
        call.refuse(u("医嘱明细%1不需要皮试！").arg(line));
    if (q.integer(QStringLiteral("DQBQ00")) != ward || !q.text(QStringLiteral("BRZT00")).startsWith(QLatin1Char('2')))
        call.refuse(u("医嘱明细%1的病人不在本病区！").arg(line));
    return q.text(QStringLiteral("PSTGBZ")).trimmed();
}

void setCourse(ProcCall &call, qint64 line, const QString &course)
{
    execSql(call.conn, QStringLiteral("UPDATE BQ_YPYZMX SET PSTGBZ = :s WHERE YZMXID = :id"),
            {{QStringLiteral("s"), course}, {QStringLiteral("id"), line}});
    call.commitOwnWork();
}

// The test has been given: a waiting line awaits its result. A line whose
// test was given already, or that has its result, is refused, so that a
// test is never given twice by mistake.
void spBqPsyzcl(ProcCall &call)
{
    const qint64 line = call.integer(QStringLiteral("PYZMXID"));
    const QString course = skinTestLine(call, line);
    if (course == QLatin1String("E"))
        call.refuse(u("医嘱明细%1的皮试已执行，正在等待结果！").arg(line));
    if (!course.isEmpty())
        call.refuse(u("医嘱明细%1的皮试已有结果（%2）！").arg(line).arg(course));
    setCourse(call, line, QStringLiteral("E"));
}

// The result, '+' or '-': recorded for a waiting line or one whose test was
// given, and a recorded result may be corrected.
void spBqPsjgcl(ProcCall &call)
{
    const qint64 line = call.integer(QStringLiteral("PYZMXID"));
    const QString result = call.text(QStringLiteral("PPSJG00")).trimmed();
    if (result != QLatin1String("+") && result != QLatin1String("-"))
        call.refuse(u("皮试结果只能是“+”或“-”！"));
    skinTestLine(call, line);
    setCourse(call, line, result);
}

} // namespace

void registerSkinTestProcedures()
{
    const QList<ProcParam> line{{QStringLiteral("PYZMXID"), ParamType::Number, ParamDir::In},
                                {QStringLiteral("PCZY000"), ParamType::Number, ParamDir::In},
                                {QStringLiteral("PBQH000"), ParamType::Number, ParamDir::In}};
    ProcedureRegistry::add(QStringLiteral("SP_BQ_PSYZCL"), line, spBqPsyzcl);
    ProcedureRegistry::add(QStringLiteral("SP_BQ_PSJGCL"),
                           line + QList<ProcParam>{{QStringLiteral("PPSJG00"), ParamType::Text, ParamDir::In}},
                           spBqPsjgcl);
}

} // namespace db
