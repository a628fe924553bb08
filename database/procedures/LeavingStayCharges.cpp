// A stay leaves its ward with no charge item running. The runs of the
// discharge and the transfer post each kind that is behind its cut-off and
// stop it there, but a kind with nothing behind is only stopped when the
// nurse says yes to stopping everything, which the run asks only when no
// kind was behind: a bed taken today (its cut-off is yesterday) or an
// agency item posted to date would keep the stay from leaving for good.
// So the leaving itself stops what owes nothing, and names what still owes
// days, measured by the same cut-offs as the runs' pre-check, so that what
// the run never offers to post never refuses.
#include "database/procedures/LeavingStayCharges.h"

#include "database/Query.h"
#include "database/procedures/ChargeRules.h"

namespace db {

namespace {

int leavingDays(const QString &value)
{
    bool ok = false;
    const int days = value.trimmed().toInt(&ok);
    return ok ? days : 0;
}

QString leavingKindName(const QString &kind)
{
    if (kind == QLatin1String("0"))
        return QStringLiteral("常规");
    if (kind == QLatin1String("1"))
        return QStringLiteral("床位");
    if (kind == QLatin1String("2"))
        return QStringLiteral("代办");
    return kind;
}

} // namespace

LeavingCutoffs ReadLeavingCutoffs(Connection &c, const QDate &day)
{
    int bed = 0, other = 0;
    Query q(c, QStringLiteral("SELECT NAME00, VALUE0 FROM XT_XTCS00 WHERE NAME00 IN ('BQ_CWGZTS', 'BQ_CGGZTS')"));
    q.exec();
    while (q.next()) {
        const int days = leavingDays(q.text(QStringLiteral("VALUE0")));
        if (q.text(QStringLiteral("NAME00")).trimmed() == QLatin1String("BQ_CWGZTS"))
            bed = days;
        else
            other = days;
    }
    return {day.addDays(-bed), day.addDays(-other)};
}

void EndChargeItemsOnLeaving(const ProcCall &call, qint64 stay, const QDate &day, const QString &time,
                             const QString &operatorName, const QString &what)
{
    Connection &c = call.conn;
    const LeavingCutoffs cut = ReadLeavingCutoffs(c, day);
    // The check and the stop are one conditional statement a kind: what
    // still runs afterwards is what owes days.
    const std::pair<const char *, QDate> kinds[] = {{"XMLB00 = '1'", cut.bed}, {"XMLB00 <> '1'", cut.other}};
    for (const auto &[kind, cutoff] : kinds)
        execSql(c,
                QStringLiteral("UPDATE BQ_JZXM00 SET TZRQ00 = :d, TZSJ00 = :t, TZRXM0 = :n "
                               "WHERE ZYID00 = :z AND TZRQ00 IS NULL AND %1 AND NOT (")
                        .arg(QLatin1String(kind))
                    + ChargeItemDueCondition() + QLatin1Char(')'),
                {{QStringLiteral("d"), ymd(day)},
                 {QStringLiteral("t"), time},
                 {QStringLiteral("n"), operatorName},
                 {QStringLiteral("z"), stay},
                 {QStringLiteral("GZRQ00"), ymd(cutoff)}});

    QStringList owing;
    Query q(c, QStringLiteral("SELECT XMLB00, XMMC00, QSRQ00, GZRQ00 FROM BQ_JZXM00 WHERE ZYID00 = :z "
                              "AND TZRQ00 IS NULL ORDER BY XMLB00, QSRQ00, ID0000"));
    q.bind(QStringLiteral("z"), stay).exec();
    while (q.next()) {
        const QDate first = FirstDayToCharge(q.text(QStringLiteral("QSRQ00")), q.text(QStringLiteral("GZRQ00")));
        owing << QStringLiteral("%1项目“%2”自%3起")
                     .arg(leavingKindName(q.text(QStringLiteral("XMLB00")).trimmed()),
                          q.text(QStringLiteral("XMMC00")).trimmed(), first.toString(QStringLiteral("yyyy-MM-dd")));
    }
    if (!owing.isEmpty())
        call.refuse(QStringLiteral("病人还有收费项目未过账（%1），请先过账，不能%2！").arg(owing.join(QStringLiteral("、")), what));
}

} // namespace db
