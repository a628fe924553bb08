#pragma once
// The rules that turn weekly duty rules into dated duties, as plain
// functions over plain records, shared by the generation procedures and
// their tests.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace db {

// The weekday number of the duty rules: 1 Sunday, 2 Monday .. 7 Saturday.
inline int dutyWeekday(const QDate &d)
{
    return d.dayOfWeek() % 7 + 1;
}

// A 'yyyyMMdd' text as a date; invalid for anything else.
inline QDate dutyDate(const QString &ymd)
{
    const QString t = ymd.trimmed();
    return t.size() == 8 ? QDate::fromString(t, QStringLiteral("yyyyMMdd")) : QDate();
}

struct DutyPeriod {
    QString start, end; // 'HH:mm:ss' (or as the dictionary keeps them)
};

// One weekly rule: `unit` the ward or department, `person` the employee.
struct DutyRule {
    qint64 unit = 0;
    qint64 person = 0;
    QString period;
    int weekday = 0;
};

// One dated duty made from a rule.
struct Duty {
    qint64 unit = 0;
    qint64 person = 0;
    QString date, start;   // the day and time it begins
    QString endDate, end;  // the day and time it ends
    QString note;          // the period's name
};

// The duties of `rules` on every day from `from` to `to` (both included):
// one per rule and day whose weekday is the rule's, in date order and, on
// one day, in the order of the rules. A period that ends at or before its
// start ends on the next day. Rules whose period has no hours are left out
// (the callers refuse them first). A reversed range gives nothing.
inline QList<Duty> dutiesOf(const QList<DutyRule> &rules, const QHash<QString, DutyPeriod> &periods,
                            const QDate &from, const QDate &to)
{
    QList<Duty> out;
    if (!from.isValid() || !to.isValid())
        return out;
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        const int wd = dutyWeekday(d);
        for (const DutyRule &r : rules) {
            if (r.weekday != wd)
                continue;
            const auto p = periods.constFind(r.period.trimmed());
            if (p == periods.constEnd())
                continue;
            Duty duty;
            duty.unit = r.unit;
            duty.person = r.person;
            duty.date = d.toString(QStringLiteral("yyyyMMdd"));
            duty.start = p->start;
            duty.end = p->end;
            duty.endDate = p->end <= p->start ? d.addDays(1).toString(QStringLiteral("yyyyMMdd")) : duty.date;
            duty.note = r.period.trimmed();
            out.append(duty);
        }
    }
    return out;
}

} // namespace db
