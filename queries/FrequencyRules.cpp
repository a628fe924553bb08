/*
 * Deletes a frequency only while no order or undispensed prescription names it. kInForce lists
 * each kind of use once, and both the guarded delete statement and the counts in the refusal text
 * are built from that one table.
 */
#include "queries/FrequencyRules.h"

#include "database/DbError.h"
#include "database/Query.h"

namespace ward {

namespace {

// The rows in force that name the frequency %1, by kind: what is counted,
// the rows, and how the refusal names them.
struct InForce {
    const char *counted, *rows, *kind, *unit;
};
const InForce kInForce[] = {
    {"*", "FROM BQ_YPYZ00 WHERE PCID00 = %1 AND YZZT00 NOT IN ('3', '4')", "药品医嘱", "组"},
    {"*", "FROM BQ_YJYZ00 WHERE PCID00 = %1 AND YZZT00 NOT IN ('3', '4')", "非药医嘱", "条"},
    {"DISTINCT m.CFLSH0",
     "FROM YF_ZYCFMX m JOIN YF_ZYCF00 h ON h.CFLSH0 = m.CFLSH0 WHERE m.PCID00 = %1 AND h.CFZT00 IN ('0', '1')",
     "未发药的零散处方", "张"},
};

} // namespace

QString FrequencyDeleteSql(const QString &param)
{
    QString sql = QStringLiteral("DELETE FROM BM_PC0000 WHERE PCID00 = ") + param;
    for (const InForce &k : kInForce)
        sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 %1)").arg(QLatin1String(k.rows).arg(param));
    return sql;
}

QString FrequencyInUseText(db::Connection &c, qint64 frequency, const QString &name)
{
    QStringList uses;
    for (const InForce &k : kInForce) {
        const QString rows = QLatin1String(k.rows).arg(QStringLiteral(":PC"));
        const qint64 n = db::selectValue(c, QStringLiteral("SELECT COUNT(%1) %2").arg(QLatin1String(k.counted), rows),
                                         {{QStringLiteral("PC"), frequency}})
                             .toLongLong();
        if (n > 0)
            uses << QString::fromUtf8(k.kind) + QString::number(n) + QString::fromUtf8(k.unit);
    }
    if (uses.isEmpty())
        return QString();
    return QStringLiteral("频次“%1”还有在用的%2，不能删除！").arg(name.trimmed(), uses.join(QStringLiteral("、")));
}

void DeleteFrequency(db::Connection &c, qint64 frequency, const QString &name)
{
    // Zero deleted rows means the frequency is either still in use or already gone. The in-use
    // text tells the two apart, and an empty text is taken to mean the row was removed meanwhile.
    if (db::execSql(c, FrequencyDeleteSql(QStringLiteral(":PC")), {{QStringLiteral("PC"), frequency}}) == 0) {
        const QString use = FrequencyInUseText(c, frequency, name);
        throw db::DbError::application(use.isEmpty() ? QStringLiteral("该记录已被他人修改或删除，请刷新后重试！") : use);
    }
    // Runs only after the frequency row itself was deleted, since a refusal throws first.
    db::execSql(c, QStringLiteral("DELETE FROM BM_YZPCMX WHERE PCID00 = :PC"), {{QStringLiteral("PC"), frequency}});
}

} // namespace ward
