// The generation of the duty schedules from the weekly duty rules:
// SP_BQ_HSPB00 makes the nurse duties of one ward, SP_ZS_YSPB00 the duties
// of one doctor in one department, for every day of a date range.
//
// For each day and each rule whose weekday (1 Sunday .. 7 Saturday) is the
// day's, one schedule row: the day, the period's hours (a period that ends
// at or before its start ends the next day) and the period's name as its
// remark. A duty that the schedule already holds (same unit, person, day and
// start) is left as it is, so that generating a period twice, or calling
// once per listed rule, adds nothing the second time, and a duty the head
// nurse changed by hand is kept. The insert itself skips a duty already
// there (the unique key of unit, person, day and start), so that two
// workstations generating one period at once add each duty once: on
// PostgreSQL the second waits for the first one's duties and then adds
// none of them, where a read of the schedule alone would have let both
// insert.
//
// The screens issue no commit after these calls, so each commits its own
// work before it returns (inside a transaction the caller opened, it leaves
// the commit to that owner). A refusal raises "ORA-20001: <sentence>" and
// writes nothing: dates that are not 'YYYYMMDD', a range whose start lies
// after its end, an unknown ward or department, a rule whose period has no
// hours in the period dictionary.

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/DutyRules.h"
#include "database/procedures/Procedures.h"
#include "platform/Utf8.h"

#include <QSet>

namespace db {

namespace {

using platform::u;

struct Range {
    QDate from, to;
};

Range checkedRange(const ProcCall &call, const QString &fromName, const QString &toName)
{
    const Range r{dutyDate(call.text(fromName)), dutyDate(call.text(toName))};
    if (!r.from.isValid() || !r.to.isValid())
        call.refuse(u("排班日期不正确，应为YYYYMMDD！"));
    if (r.from > r.to)
        call.refuse(u("排班开始时间不能晚于排班截止时间！"));
    return r;
}

QHash<QString, DutyPeriod> readPeriods(Connection &c)
{
    QHash<QString, DutyPeriod> periods;
    Query q(c, QStringLiteral("SELECT MZSJ00, KSSJ00, JSSJ00 FROM BM_MZSJB0"));
    q.exec();
    while (q.next())
        periods.insert(q.text(QStringLiteral("MZSJ00")).trimmed(),
                       {q.text(QStringLiteral("KSSJ00")).trimmed(), q.text(QStringLiteral("JSSJ00")).trimmed()});
    return periods;
}

void checkPeriods(const ProcCall &call, const QList<DutyRule> &rules, const QHash<QString, DutyPeriod> &periods)
{
    for (const DutyRule &r : rules) {
        if (!periods.contains(r.period.trimmed()))
            call.refuse(u("值班时间段“%1”没有定义上下班时间！").arg(r.period.trimmed()));
    }
}

QList<DutyRule> readRules(Connection &c, const QString &sql, std::initializer_list<std::pair<QString, QVariant>> binds)
{
    QList<DutyRule> rules;
    Query q(c, sql);
    q.bindAll(binds).exec();
    while (q.next())
        rules.append({q.integer(QStringLiteral("UNIT")), q.integer(QStringLiteral("YGBH00")),
                      q.text(QStringLiteral("PBSJ00")), int(q.integer(QStringLiteral("PBXQ00")))});
    return rules;
}

QString dutyKey(qint64 person, const QString &date, const QString &start)
{
    return QString::number(person) + QLatin1Char('|') + date + QLatin1Char('|') + start;
}

// The duties of the range that the schedule holds already.
QSet<QString> existingDuties(Connection &c, const QString &sql, std::initializer_list<std::pair<QString, QVariant>> binds)
{
    QSet<QString> keys;
    Query q(c, sql);
    q.bindAll(binds).exec();
    while (q.next())
        keys.insert(dutyKey(q.integer(QStringLiteral("YGBH00")), q.text(QStringLiteral("SBRQ00")).trimmed(),
                            q.text(QStringLiteral("SBSJ00")).trimmed()));
    return keys;
}

void spBqHspb00(ProcCall &call)
{
    Connection &c = call.conn;
    const Range range = checkedRange(call, QStringLiteral("PKSRQ00"), QStringLiteral("PJSRQ00"));
    const qint64 ward = call.integer(QStringLiteral("PBQH000"));
    if (!selectValue(c, QStringLiteral("SELECT BMBH00 FROM BM_BMBM00 WHERE BMBH00 = :w"), {{QStringLiteral("w"), ward}})
             .isValid())
        call.refuse(u("病区%1不存在！").arg(ward));
    const QList<DutyRule> rules = readRules(
        c, QStringLiteral("SELECT BQH000 AS UNIT, YGBH00, PBSJ00, PBXQ00 FROM BQ_HSPBGZ WHERE BQH000 = :w "
                          "ORDER BY YGBH00, PBXQ00, PBSJ00"),
        {{QStringLiteral("w"), ward}});
    const QHash<QString, DutyPeriod> periods = readPeriods(c);
    checkPeriods(call, rules, periods);
    const QString from = range.from.toString(QStringLiteral("yyyyMMdd"));
    const QString to = range.to.toString(QStringLiteral("yyyyMMdd"));
    QSet<QString> have = existingDuties(
        c, QStringLiteral("SELECT YGBH00, SBRQ00, SBSJ00 FROM BQ_HSPB00 WHERE BQH000 = :w AND SBRQ00 BETWEEN :f AND :t"),
        {{QStringLiteral("w"), ward}, {QStringLiteral("f"), from}, {QStringLiteral("t"), to}});
    Query ins(c, QStringLiteral("INSERT INTO BQ_HSPB00 (BQH000, YGBH00, SBRQ00, SBSJ00, XBSJ00, BZ0000) "
                                "VALUES (:BQH000, :YGBH00, :SBRQ00, :SBSJ00, :XBSJ00, :BZ0000) ON CONFLICT DO NOTHING"));
    for (const Duty &d : dutiesOf(rules, periods, range.from, range.to)) {
        const QString key = dutyKey(d.person, d.date, d.start);
        if (have.contains(key))
            continue;
        have.insert(key);
        ins.bindAll({{QStringLiteral("BQH000"), ward},
                     {QStringLiteral("YGBH00"), d.person},
                     {QStringLiteral("SBRQ00"), d.date},
                     {QStringLiteral("SBSJ00"), d.start},
                     {QStringLiteral("XBSJ00"), d.end},
                     {QStringLiteral("BZ0000"), d.note}});
        ins.exec();
    }
    call.commitOwnWork();
}

void spZsYspb00(ProcCall &call)
{
    Connection &c = call.conn;
    const Range range = checkedRange(call, QStringLiteral("P_KSRQ00"), QStringLiteral("P_JSRQ00"));
    const qint64 dept = call.integer(QStringLiteral("P_BMBH00"));
    const qint64 doctor = call.integer(QStringLiteral("P_YGBH00"));
    if (!selectValue(c, QStringLiteral("SELECT BMBH00 FROM BM_BMBM00 WHERE BMBH00 = :d"), {{QStringLiteral("d"), dept}})
             .isValid())
        call.refuse(u("科室%1不存在！").arg(dept));
    if (!selectValue(c, QStringLiteral("SELECT YGBH00 FROM BM_YGBM00 WHERE YGBH00 = :y"), {{QStringLiteral("y"), doctor}})
             .isValid())
        call.refuse(u("医生%1不存在！").arg(doctor));
    const QList<DutyRule> rules = readRules(
        c, QStringLiteral("SELECT BMBH00 AS UNIT, YGBH00, PBSJ00, PBXQ00 FROM ZS_YSPBGZ WHERE BMBH00 = :d "
                          "AND YGBH00 = :y ORDER BY PBXQ00, PBSJ00"),
        {{QStringLiteral("d"), dept}, {QStringLiteral("y"), doctor}});
    const QHash<QString, DutyPeriod> periods = readPeriods(c);
    checkPeriods(call, rules, periods);
    const QString from = range.from.toString(QStringLiteral("yyyyMMdd"));
    const QString to = range.to.toString(QStringLiteral("yyyyMMdd"));
    QSet<QString> have = existingDuties(
        c, QStringLiteral("SELECT YGBH00, SBRQ00, SBSJ00 FROM ZS_YSPB00 WHERE BMBH00 = :d AND YGBH00 = :y "
                          "AND SBRQ00 BETWEEN :f AND :t"),
        {{QStringLiteral("d"), dept}, {QStringLiteral("y"), doctor}, {QStringLiteral("f"), from}, {QStringLiteral("t"), to}});
    Query ins(c, QStringLiteral("INSERT INTO ZS_YSPB00 (BMBH00, YGBH00, SBRQ00, SBSJ00, XBRQ00, XBSJ00, BZ0000) "
                                "VALUES (:BMBH00, :YGBH00, :SBRQ00, :SBSJ00, :XBRQ00, :XBSJ00, :BZ0000) ON CONFLICT DO NOTHING"));
    for (const Duty &d : dutiesOf(rules, periods, range.from, range.to)) {
        const QString key = dutyKey(d.person, d.date, d.start);
        if (have.contains(key))
            continue;
        have.insert(key);
        ins.bindAll({{QStringLiteral("BMBH00"), dept},
                     {QStringLiteral("YGBH00"), doctor},
                     {QStringLiteral("SBRQ00"), d.date},
                     {QStringLiteral("SBSJ00"), d.start},
                     {QStringLiteral("XBRQ00"), d.endDate},
                     {QStringLiteral("XBSJ00"), d.end},
                     {QStringLiteral("BZ0000"), d.note}});
        ins.exec();
    }
    call.commitOwnWork();
}

} // namespace

void registerDutyProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_BQ_HSPB00"),
                           {{QStringLiteral("PBQH000"), ParamType::Number, ParamDir::In},
                            {QStringLiteral("PKSRQ00"), ParamType::Text, ParamDir::In},
                            {QStringLiteral("PJSRQ00"), ParamType::Text, ParamDir::In}},
                           spBqHspb00);
    ProcedureRegistry::add(QStringLiteral("SP_ZS_YSPB00"),
                           {{QStringLiteral("P_BMBH00"), ParamType::Number, ParamDir::In},
                            {QStringLiteral("P_KSRQ00"), ParamType::Text, ParamDir::In},
                            {QStringLiteral("P_JSRQ00"), ParamType::Text, ParamDir::In},
                            {QStringLiteral("P_YGBH00"), ParamType::Number, ParamDir::In}},
                           spZsYspb00);
}

} // namespace db
