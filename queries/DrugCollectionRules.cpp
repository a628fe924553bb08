/*
 * Builds the SQL pieces of the ward drug-collection query. collectionCriteria turns the date
 * range, state and kind into " AND …" lines with named binds, and drugNameWithSpecSql gives an
 * expression for the drug name with its strength.
 */
#include "queries/DrugCollectionRules.h"

namespace ward {

CollectionCriteria collectionCriteria(const QDate &from, const QDate &to, CollectionState state,
                                      CollectionKind kind, bool viewWords, const QString &column)
{
    CollectionCriteria c;
    const QString &p = column;
    // The same prefix goes before every column. With column "Z." this reads " AND Z.SRRQ00 >=
    // :ksrq00 AND Z.SRRQ00 <= :jsrq00".
    c.condition = QStringLiteral(" AND %1SRRQ00 >= :ksrq00 AND %1SRRQ00 <= :jsrq00").arg(p);
    c.binds.insert(QStringLiteral("ksrq00"), from.toString(QStringLiteral("yyyyMMdd")));
    c.binds.insert(QStringLiteral("jsrq00"), to.toString(QStringLiteral("yyyyMMdd")));
    switch (state) {
    case CollectionState::NotCollected:
        c.condition += QStringLiteral(" AND %1QLZT00 IN ('0', '1', '2')").arg(p);
        break;
    case CollectionState::Collected:
        c.condition += QStringLiteral(" AND %1QLZT00 = '4'").arg(p);
        break;
    case CollectionState::All:
        break;
    }
    // The None and All kinds add no condition, so they give the same rows.
    if (kind == CollectionKind::Summary || kind == CollectionKind::UnitDose) {
        const bool summary = kind == CollectionKind::Summary;
        c.condition += QStringLiteral(" AND %1HZBZ00 = :hzbz00").arg(p);
        c.binds.insert(QStringLiteral("hzbz00"), viewWords ? (summary ? QStringLiteral("汇总") : QStringLiteral("摆药"))
                                                           : (summary ? QStringLiteral("0") : QStringLiteral("1")));
    }
    return c;
}

QString drugNameWithSpecSql(const QString &p)
{
    // TRIM and COALESCE mean a null or all-blank strength adds no empty brackets.
    return QStringLiteral("CASE WHEN TRIM(COALESCE(%1YPGG00, '')) = '' THEN TRIM(%1YPMC00) "
                          "ELSE TRIM(%1YPMC00) || '[' || TRIM(%1YPGG00) || ']' END")
        .arg(p);
}

} // namespace ward
