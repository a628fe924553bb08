/*
 * Checks and converts the two moments of the patient-flow period. The texts have the fixed layout
 * 'yyyy.mm.dd hh:nn', so each part sits at fixed character positions and is read as a number by
 * `part`. `checkMoment` checks one moment, and `checkFlowPeriod` checks the beginning, then the
 * end, then their order, stopping at the first fault. `flowMoment` only cuts a text already
 * checked into the date and time the counting procedure takes.
 */
#include "queries/PatientFlowRules.h"

#include <QDate>

namespace ward {

namespace {

// The number of characters `from` to `to` (1-based, both included), or -1
// when they are not all digits.
int part(const QString &text, int from, int to)
{
    // A text too short for the span gives a shorter piece, so the size test rejects it.
    const QString p = text.mid(from - 1, to - from + 1);
    if (p.size() != to - from + 1)
        return -1;
    for (const QChar c : p)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    return p.toInt();
}

QString checkMoment(const QString &text, const QString &which)
{
    const QString fault = QStringLiteral("日期格式无效，%1日期的%2错误！");
    // The month is checked first, so `QDate(year, month, 1)` below is only built with a month from
    // 1 to 12. For example, "2024.02.30 08:15" passes the month but fails the day, because
    // February 2024 has 29 days.
    const int month = part(text, 6, 7);
    if (month < 1 || month > 12)
        return fault.arg(which, QStringLiteral("月份"));
    const int year = part(text, 1, 4);
    const int day = part(text, 9, 10);
    // A year or day that is not all digits is -1, and 0 fails too. Both fail before `QDate` is
    // built.
    if (year < 1 || day < 1 || day > QDate(year, month, 1).daysInMonth())
        return fault.arg(which, QStringLiteral("日期"));
    const int hour = part(text, 12, 13);
    if (hour < 0 || hour > 23)
        return fault.arg(which, QStringLiteral("小时"));
    const int minute = part(text, 15, 16);
    if (minute < 0 || minute > 59)
        return fault.arg(which, QStringLiteral("分钟"));
    return QString();
}

} // namespace

QString checkFlowPeriod(const QString &start, const QString &end)
{
    QString fault = checkMoment(start, QStringLiteral("开始"));
    if (fault.isEmpty())
        fault = checkMoment(end, QStringLiteral("终止"));
    // Plain text comparison orders the moments correctly because every part is fixed-width digits.
    // Equal moments also count as a fault.
    if (fault.isEmpty() && end.left(16) <= start.left(16))
        fault = QStringLiteral("开始日期大于或等于终止日期！");
    return fault;
}

FlowMoment flowMoment(const QString &text)
{
    // Cuts out the digits by position: "2024.03.05 08:30" gives "20240305" and "08:30:00".
    return {text.mid(0, 4) + text.mid(5, 2) + text.mid(8, 2), text.mid(11, 2) + QLatin1Char(':') + text.mid(14, 2)
                                                                   + QStringLiteral(":00")};
}

} // namespace ward
