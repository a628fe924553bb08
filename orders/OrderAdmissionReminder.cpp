/*
 * Decides whether a ward takes part in the 48-hour reminder, lists its overdue new admissions from
 * the movement records, and words the reminder from that list.
 */
#include "orders/OrderAdmissionReminder.h"

#include "database/Query.h"

#include <QRegularExpression>
#include <QStringList>

namespace ward {

bool WardTakesPartInReminder(const QString &parameter, const QString &wardName)
{
    const QString name = wardName.trimmed();
    // A blank ward name never takes part, even when the parameter itself is blank.
    if (name.isEmpty())
        return false;
    static const QRegularExpression separators(QStringLiteral("[,;，；、\\s]+"));
    // For example, with the parameter "内科一,外科", the ward "外科" is listed, but "外科二" is not.
    return parameter.split(separators, Qt::SkipEmptyParts).contains(name);
}

QString OverdueNewAdmissions(db::Connection &c, const QString &wardId, const QDateTime &now)
{
    // Dates and times are stored as texts 'YYYYMMDD' and 'HH:MM:SS', so the
    // two joined compare as the moments they are.
    const QString limit = now.addSecs(-48 * 3600).toString(QStringLiteral("yyyyMMdd HH:mm:ss"));
    db::Query q(c, QStringLiteral("SELECT b.RYCWH0, b.XM0000 FROM BQ_BRLDXX a JOIN ZY_BRXXB0 b ON b.ZYID00 = a.ZYID00 "
                                  "WHERE a.ZYID00 IN (SELECT ZYID00 FROM VW_BQ_BRZYXX WHERE DQBQ00 = :ward) "
                                  "AND a.QSZT00 = :state "
                                  "AND a.QSRQ00 || ' ' || COALESCE(a.QSSJ00, '00:00:00') <= :limit "
                                  "ORDER BY b.RYCWH0"));
    bool numeric = false;
    // A ward id that is not a number binds NULL, so no row matches and the list comes back empty.
    const qint64 ward = wardId.trimmed().toLongLong(&numeric);
    q.bind(QStringLiteral("ward"), numeric ? QVariant(ward) : QVariant())
        .bind(QStringLiteral("state"), QStringLiteral("新入"))
        .bind(QStringLiteral("limit"), limit);
    q.exec();
    QStringList patients;
    while (q.next())
        patients << q.text(QStringLiteral("RYCWH0")).trimmed() + QLatin1Char(' ') + q.text(QStringLiteral("XM0000")).trimmed();
    return patients.join(QLatin1Char(','));
}

QString AdmissionReminderText(const QString &wardName, const QString &overdue)
{
    // When no patient is overdue, there is no reminder text.
    if (overdue.isEmpty())
        return {};
    return wardName + QStringLiteral("住院病人(") + overdue + QStringLiteral(")现已超过48小时，请执行转诊规定。");
}

} // namespace ward
