/*
 * SQL texts that list what is overdue for one stay before a leave, plus their binds. Each text
 * uses numbered copies of :today rather than repeating one placeholder, and LeaveOverdueBinds
 * gives all of them the same 'YYYYMMDD' day, so the texts and the binds must change together.
 */
#include "patients/LeaveRules.h"

namespace ward {

QString OverdueDrugOrdersSql()
{
    // The dose quantity loses its trailing zeros and then a bare point, so 2.50 shows as 2.5 and
    // 3.00 as 3. When the start or extracted-to date is missing, the row compares today with today
    // and is not listed.
    return QStringLiteral(
        "SELECT CASE WHEN CLBZ00 = '0' THEN '长嘱' ELSE '短嘱' END AS CLBZ00, YPMC00, "
        "CASE WHEN CAST(MCSL00 AS VARCHAR(40)) LIKE '%.%' "
        "THEN RTRIM(RTRIM(CAST(MCSL00 AS VARCHAR(40)), '0'), '.') "
        "ELSE COALESCE(CAST(MCSL00 AS VARCHAR(40)), '') END || COALESCE(JLDW00, '') AS YYL000, "
        "YPYFMC, PCMC00, "
        "CASE WHEN TQRQSJ IS NULL THEN NULL ELSE SUBSTR(TQRQSJ, 1, 4) || '.' || SUBSTR(TQRQSJ, 5, 2) || '.' "
        "|| SUBSTR(TQRQSJ, 7, 2) END AS ZXRQ00, YZID00 "
        "FROM VW_BQ_YPYZMX_WTZ WHERE ZYID00 = :z AND ((YZZT00 = '1' AND COALESCE(SUBSTR(QYRQSJ, 1, 8), :today) < :today2) "
        "OR (YZZT00 = '2' AND COALESCE(SUBSTR(TQRQSJ, 1, 8), :today3) < :today4)) "
        "ORDER BY TQRQSJ, CLBZ00, YZMXID");
}

QString OverdueNonDrugOrdersSql()
{
    return QStringLiteral(
        "SELECT CASE WHEN CLBZ00 = '0' THEN '长嘱' ELSE '短嘱' END AS CLBZ00, ZLXMJC, PCMC00, "
        "CASE WHEN TQRQ00 IS NULL THEN NULL ELSE SUBSTR(TQRQ00, 1, 4) || '.' || SUBSTR(TQRQ00, 5, 2) || '.' "
        "|| SUBSTR(TQRQ00, 7, 2) END AS ZXRQ00, YZMXID "
        "FROM BQ_YJYZ00 WHERE ZYID00 = :z AND ((YZZT00 = '2' AND :today > COALESCE(TQRQ00, :today2)) "
        "OR (YZZT00 = '1' AND :today3 > COALESCE(QYRQ00, :today4))) "
        "ORDER BY TQRQ00, YZMXID");
}

QString OverdueChargeItemsSql()
{
    // For bed items a missing posting date compares yesterday with today, so such an item is never
    // listed.
    return QStringLiteral(
        "SELECT CASE WHEN CLBZ00 = '0' THEN '长期' ELSE '短期' END AS CLBZ00, XMMC00, SFJE00, CS0000, DW0000, "
        "CASE WHEN GZRQ00 IS NULL THEN NULL ELSE SUBSTR(GZRQ00, 1, 4) || '.' || SUBSTR(GZRQ00, 5, 2) || '.' "
        "|| SUBSTR(GZRQ00, 7, 2) END AS GZRQ00, "
        "CASE WHEN XMLB00 = '0' THEN '常规' WHEN XMLB00 = '1' THEN '床位' ELSE '代办' END AS XMLB00, ID0000 "
        "FROM BQ_JZXM00 WHERE ZYID00 = :z AND TZRQ00 IS NULL "
        "AND ((XMLB00 IN ('0', '2') AND :today > COALESCE(GZRQ00, :today2)) "
        "OR (XMLB00 = '1' AND :yesterday > COALESCE(GZRQ00, :today3))) "
        "ORDER BY CLBZ00, XMLB00, GZRQ00, ID0000");
}

QVariantMap LeaveOverdueBinds(qint64 stay, const QDate &today)
{
    // One day text serves all four today placeholders; yesterday is the day before it, in the same
    // format.
    const QString t = today.toString(QStringLiteral("yyyyMMdd"));
    return {{QStringLiteral("z"), stay},
            {QStringLiteral("today"), t},
            {QStringLiteral("today2"), t},
            {QStringLiteral("today3"), t},
            {QStringLiteral("today4"), t},
            {QStringLiteral("yesterday"), today.addDays(-1).toString(QStringLiteral("yyyyMMdd"))}};
}

} // namespace ward
