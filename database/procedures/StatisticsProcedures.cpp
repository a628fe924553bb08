// The statistics procedures of the ward's queries.
//
// SP_BQ_BRLDTJ counts, for every ward of the hospital, the patients between
// two moments from the movement records (BQ_BRLDXX, one record per stretch
// of a stay on a bed) and keeps the counts as the session's rows of
// BQ_BRLDTJ, which VW_BQ_BRLDTJ shows to that session alone. The screen
// issues no commit after it, so it commits its own work when the call
// opened the transaction (called inside another's transaction, it leaves
// the commit to that owner). A period it cannot read or whose end is not
// after its beginning is refused ("ORA-20001: …") and changes nothing.
//
// What is counted, the period being [beginning, end):
//
//   TEMP01 在院人数  stays with a stretch on the ward that began before
//                    the end and had not ended by it
//   TEMP02 入院人数  stretches beginning within, as an admission
//                    ('入院', or '新入' as the admission writes it)
//   TEMP03 出院人数  stretches ending within by a discharge ('出院')
//   TEMP04 转入人数  stretches beginning within by a transfer in ('转入')
//   TEMP05 转出人数  stretches ending within by a transfer out ('转出')

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/Procedures.h"
#include "platform/Utf8.h"

#include <QDate>
#include <QTime>

namespace db {

namespace {

using platform::u;

// A moment of the period as the movement records compare it.
QString moment(ProcCall &call, const char *dateParam, const char *timeParam, const QString &which)
{
    const QString day = call.text(QLatin1String(dateParam)).trimmed();
    const QString time = call.text(QLatin1String(timeParam)).trimmed();
    if (day.size() != 8 || !QDate::fromString(day, QStringLiteral("yyyyMMdd")).isValid())
        call.refuse(u("%1日期无效：%2").arg(which, day));
    if (time.size() != 8 || !QTime::fromString(time, QStringLiteral("HH:mm:ss")).isValid())
        call.refuse(u("%1时间无效：%2").arg(which, time));
    return day + QLatin1Char(' ') + time;
}

void spBqBrldtj(ProcCall &call)
{
    const QString from = moment(call, "PSTARTRQ", "PSTARTSJ", u("开始"));
    const QString to = moment(call, "PENDRQ00", "PENDSJ00", u("终止"));
    if (to <= from)
        call.refuse(u("开始日期大于或等于终止日期！"));

    const QString begins = QStringLiteral("(l.QSRQ00 || ' ' || COALESCE(l.QSSJ00, '00:00:00'))");
    const QString ends = QStringLiteral("(l.JSRQ00 || ' ' || COALESCE(l.JSSJ00, '00:00:00'))");
    const QString sameWard = QStringLiteral("FROM BQ_BRLDXX l WHERE l.BQH000 = w.BMBH00");
    execSql(call.conn, QStringLiteral("DELETE FROM BQ_BRLDTJ WHERE SESSID = SF_BQ_SESSIONID()"));
    Query fill(call.conn,
               QStringLiteral("INSERT INTO BQ_BRLDTJ (SESSID, BMBH00, BMMC00, TEMP01, TEMP02, TEMP03, TEMP04, TEMP05, "
                              "QSSJ00, ZZSJ00) "
                              "SELECT SF_BQ_SESSIONID(), w.BMBH00, w.BMMC00, "
                              "(SELECT COUNT(DISTINCT l.ZYID00) %1 AND %2 < :e1 AND (l.JSRQ00 IS NULL OR %3 >= :e2)), "
                              "(SELECT COUNT(*) %1 AND l.QSZT00 IN ('入院', '新入') AND %2 >= :b3 AND %2 < :e3), "
                              "(SELECT COUNT(*) %1 AND l.JSZT00 = '出院' AND %3 >= :b4 AND %3 < :e4), "
                              "(SELECT COUNT(*) %1 AND l.QSZT00 = '转入' AND %2 >= :b5 AND %2 < :e5), "
                              "(SELECT COUNT(*) %1 AND l.JSZT00 = '转出' AND %3 >= :b6 AND %3 < :e6), "
                              ":b7, :e7 "
                              "FROM BM_BMBM00 w WHERE w.BMXZ00 = '9'")
                   .arg(sameWard, begins, ends));
    for (const char *name : {"e1", "e2", "e3", "e4", "e5", "e6", "e7"})
        fill.bind(QLatin1String(name), to);
    for (const char *name : {"b3", "b4", "b5", "b6", "b7"})
        fill.bind(QLatin1String(name), from);
    fill.exec();
    call.out(QStringLiteral("PFLAG00"), QStringLiteral("0"));
    call.commitOwnWork();
}

} // namespace

void registerStatisticsProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_BQ_BRLDTJ"),
                           {{QStringLiteral("PSTARTRQ"), ParamType::Text, ParamDir::In},
                            {QStringLiteral("PSTARTSJ"), ParamType::Text, ParamDir::In},
                            {QStringLiteral("PENDRQ00"), ParamType::Text, ParamDir::In},
                            {QStringLiteral("PENDSJ00"), ParamType::Text, ParamDir::In},
                            {QStringLiteral("PFLAG00"), ParamType::Text, ParamDir::Out}},
                           spBqBrldtj);
}

} // namespace db
