// The bed charge items of a stay as it takes and gives up beds: the
// admission, a bed change, an extra bed taken, moved or given back and a
// resumed stay after a leave all go through these, inside the caller's
// transaction, so that the bed and its charges move together or not at all.
//
// A day is charged once, by the bed the stay holds when the day is posted
// (posting charges a long-term item every day after its posted-to day up to
// the cut-off, and never charges a stopped item again):
//   | the bed given up (day D)           | posted up to D - 1 first, then stopped on D      |
//   | the bed taken (day D)              | begins on D                                       |
//   | ... when D was already posted      | begins the day after the last day charged         |
// So the day of a change is the new bed's, unless the old bed's posting
// already charged it; a day the old bed held and nobody posted is charged
// at the old bed's price before its items stop.

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/BedItems.h"
#include "database/procedures/ChargeRules.h"

namespace db {

int addBedChargeItems(Connection &c, qint64 stay, const QString &bed, const QString &day, const QString &operatorName,
                      const QString &time, const QString &entered)
{
    Query q(c, QStringLiteral("INSERT INTO BQ_JZXM00 (ZYID00, XMLB00, CLBZ00, SFXMID, XMMC00, CS0000, DW0000, SFJE00, "
                              "QSRQ00, LRRXM0, LRRQ00, LRSJ00, GJBM00, CH0000) "
                              "SELECT :z, '1', '0', s.SFXMID, s.XMMC00, COALESCE(j.SFCS00, 1), s.DW0000, "
                              "COALESCE(s.SFJE00, 0), :d, :u, :d2, :t, s.GJBM00, b.CH0000 "
                              "FROM BM_CWK000 b JOIN BM_CWJM00 j ON j.CWDJ00 = b.CWDJ00 "
                              "JOIN BM_YYSFXM s ON s.SFXMID = j.SFXMID "
                              "WHERE b.CH0000 = :ch AND s.FLAG00 = '1' AND s.TZRQ00 IS NULL "
                              "AND NOT EXISTS (SELECT 1 FROM BQ_JZXM00 x WHERE x.ZYID00 = :z2 AND x.XMLB00 = '1' "
                              "AND x.CH0000 = b.CH0000 AND x.SFXMID = s.SFXMID AND x.TZRQ00 IS NULL)"));
    q.bindAll({{QStringLiteral("z"), stay},
               {QStringLiteral("z2"), stay},
               {QStringLiteral("d"), day},
               {QStringLiteral("d2"), entered.isEmpty() ? day : entered},
               {QStringLiteral("u"), operatorName},
               {QStringLiteral("t"), time},
               {QStringLiteral("ch"), bed}});
    q.exec();
    return q.rowsAffected();
}

QDate bedChargedThrough(Connection &c, qint64 stay, const QString &bed)
{
    Query q(c, QStringLiteral("SELECT QSRQ00, GZRQ00 FROM BQ_JZXM00 WHERE ZYID00 = :z AND XMLB00 = '1' AND ")
                   + (bed.isEmpty() ? QStringLiteral("CH0000 IS NOT NULL") : QStringLiteral("CH0000 = :ch")));
    q.bind(QStringLiteral("z"), stay);
    if (!bed.isEmpty())
        q.bind(QStringLiteral("ch"), bed);
    q.exec();
    QDate through;
    while (q.next()) {
        const QDate d = FirstDayToCharge(q.value(0).toString(), q.value(1).toString()).addDays(-1);
        if (d.isValid() && (!through.isValid() || d > through))
            through = d;
    }
    return through;
}

QDate firstBedChargeDay(const QDate &day, const QDate &chargedThrough)
{
    return chargedThrough.isValid() && chargedThrough >= day ? chargedThrough.addDays(1) : day;
}

QDate endBedChargeItems(const ProcCall &call, qint64 stay, qint64 ward, const QString &bed, const QDate &day,
                        qint64 operatorId, const QString &operatorName, const QString &time, const QList<qint64> &only)
{
    Connection &c = call.conn;
    const QDate lastHeld = day.addDays(-1);
    // The item keys are our own numbers, read from the table by the caller.
    QString chosen;
    if (!only.isEmpty()) {
        QStringList ids;
        for (qint64 id : only)
            ids << QString::number(id);
        chosen = QStringLiteral(" AND ID0000 IN (%1)").arg(ids.join(QLatin1Char(',')));
    }
    QStringList due;
    {
        Query q(c, QStringLiteral("SELECT ID0000 FROM BQ_JZXM00 WHERE ZYID00 = :z AND XMLB00 = '1' AND CH0000 = :ch "
                                  "AND ")
                       + ChargeItemDueCondition() + chosen + QStringLiteral(" ORDER BY ID0000"));
        q.bindAll({{QStringLiteral("z"), stay}, {QStringLiteral("ch"), bed}, {QStringLiteral("GZRQ00"), ymd(lastHeld)}});
        q.exec();
        while (q.next())
            due << q.value(0).toString();
    }
    if (!due.isEmpty()) {
        StoredProc post(c, QStringLiteral("SP_BQ_JZXMGZ_XZ"));
        post.setParam(QStringLiteral("PZYID00"), stay);
        post.setParam(QStringLiteral("PBQH000"), ward);
        post.setParam(QStringLiteral("PCZY000"), operatorId);
        post.setParam(QStringLiteral("PCLBZ00"), QVariant());
        post.setParam(QStringLiteral("PXMLB00"), QStringLiteral("1"));
        post.setParam(QStringLiteral("PSTRIID"), due.join(QLatin1Char(',')));
        post.setParam(QStringLiteral("PGZRQ00"), lastHeld);
        post.execProc();
        const int result = int(post.paramNumber(QStringLiteral("PRETURN")));
        const QString to = lastHeld.toString(QStringLiteral("yyyy-MM-dd"));
        if (result == -1)
            call.refuse(QStringLiteral("病人没有床位费的记账帐户，床位%1的床位费无法过账到%2！").arg(bed, to));
        if (result != 0)
            call.refuse(QStringLiteral("病人帐户余额不足，床位%1的床位费无法过账到%2，请先交费！").arg(bed, to));
    }
    execSql(c,
            QStringLiteral("UPDATE BQ_JZXM00 SET TZRQ00 = :d, TZSJ00 = :t, TZRXM0 = :n "
                           "WHERE ZYID00 = :z AND XMLB00 = '1' AND CH0000 = :ch AND TZRQ00 IS NULL")
                + chosen,
            {{QStringLiteral("d"), ymd(day)},
             {QStringLiteral("t"), time},
             {QStringLiteral("n"), operatorName},
             {QStringLiteral("z"), stay},
             {QStringLiteral("ch"), bed}});
    return bedChargedThrough(c, stay, bed);
}

} // namespace db
