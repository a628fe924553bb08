/*
 * Provides SQL text builders and a criteria panel that the order execution queries share. The CASE
 * helpers turn stored codes into display text inside a select. BillFeesSql unites a bill's fee
 * lines with those of the bills naming it as reversed. ExecutionCriteria builds its edits once;
 * hasKey is then checked and open called for each query.
 */
#include "queries/OrderExecutionParts.h"

#include "components/TUserMaskEdit.h"
#include "queries/FeeFlowParts.h"
#include "queries/QueryScreenKit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace ward {

QString DateTimeSql(const QString &dateColumn, const QString &timeColumn)
{
    // For a date 'YYYYMMDD' and time 'HH:MM:SS' this gives 'YYYY.MM.DD HH:MM:SS'. A NULL time
    // leaves the date followed by a trailing space, and a NULL date gives NULL.
    return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL ELSE SUBSTR(%1, 1, 4) || '.' || SUBSTR(%1, 5, 2) || '.' || "
                          "SUBSTR(%1, 7, 2) || ' ' || COALESCE(%2, '') END")
        .arg(dateColumn, timeColumn);
}

QString OrderStateSql(const QString &column)
{
    // Codes outside '0' to '6' pass through as stored.
    return QStringLiteral("CASE %1 WHEN '0' THEN '新开' WHEN '1' THEN '已核对' WHEN '2' THEN '已提取' WHEN '3' THEN '停止' "
                          "WHEN '4' THEN '撤销' WHEN '5' THEN '暂停' WHEN '6' THEN '疑问' ELSE %1 END")
        .arg(column);
}

QString ReversalSql(const QString &column)
{
    // Any value other than '+' or '-', NULL included, gives an empty string.
    return QStringLiteral("CASE %1 WHEN '+' THEN '被冲' WHEN '-' THEN '冲销' ELSE '' END").arg(column);
}

QString BillFeesSql(bool reversingOnlyPositive)
{
    // The same column list serves both halves of the UNION ALL. Its trailing space keeps it apart
    // from the WHERE that follows.
    const QString columns = DateTimeSql(QStringLiteral("x.CZRQ00"), QStringLiteral("x.CZSJ00"))
        + QStringLiteral(" AS CZRQSJ, y.ZWXM00 AS CZYXM0, x.XMMC00, x.XMDJ00, x.XMSL00, x.HJJE00, x.ZFJE00, x.GFJE00, "
                         "x.JZJE00, x.JMJE00, ")
        + ReversalSql(QStringLiteral("x.CXBZ00"))
        + QStringLiteral(" AS CXBZ00, x.DJH000 AS DJH000, x.MXID00 AS MXID00 FROM ZY_BRFY00 f JOIN ZY_FYMX00 x ON f.DJH000 = x.DJH000 "
                         "LEFT JOIN BM_YGBM00 y ON y.YGBH00 = x.CZY000 ");
    // The final ORDER BY applies to the whole union, so lines sort by bill number and line id, not
    // by which half they came from.
    return QStringLiteral("SELECT ") + columns + QStringLiteral("WHERE f.DJH000 = :djh000 UNION ALL SELECT ") + columns
        + QStringLiteral("WHERE f.CXDJH0 = :djh000")
        + (reversingOnlyPositive ? QStringLiteral(" AND f.CXDJH0 > 0") : QString())
        + QStringLiteral(" ORDER BY DJH000, MXID00");
}

void ExecutionCriteria::build(QWidget *form, QGridLayout *layout)
{
    edtZYH = AddHeaderEdit(form, layout, 0, 0, "edtZYH", QStringLiteral("住院号："), false);
    edtCH = AddHeaderEdit(form, layout, 0, 1, "edtCH", QStringLiteral("床号："), false);
    edtXm = AddHeaderEdit(form, layout, 0, 2, "edtXm", QStringLiteral("姓   名："), false);
    EdtYzh = new TUserMaskEdit(form);
    EdtYzh->setObjectName(QStringLiteral("EdtYzh"));
    EdtYzh->setUserMaskType(uvInt);
    layout->addWidget(new QLabel(QStringLiteral("医嘱号："), form), 0, 6);
    layout->addWidget(EdtYzh, 0, 7);
}

bool ExecutionCriteria::hasKey() const
{
    return !edtZYH->text().trimmed().isEmpty() || !edtCH->text().trimmed().isEmpty()
        || !EdtYzh->text().trimmed().isEmpty();
}

void ExecutionCriteria::open(WardQueryGrid &grid, QString sql, QVariantMap binds, const QString &orderColumn,
                             const QString &tail) const
{
    // sql and binds are taken by value, so the conditions added here never reach the caller's
    // copies.
    const auto add = [&](const QString &column, const char *name, const QVariant &value) {
        sql += QStringLiteral(" AND ") + column + QStringLiteral(" = :") + QLatin1String(name);
        binds.insert(QLatin1String(name), value);
    };
    if (!edtZYH->text().trimmed().isEmpty())
        add(QStringLiteral("b.ZYH000"), "zyh000", edtZYH->text().trimmed());
    if (!edtCH->text().trimmed().isEmpty())
        add(QStringLiteral("b.RYCWH0"), "rycwh0", edtCH->text().trimmed());
    // Text that is not a number converts to 0 with toLongLong.
    if (!EdtYzh->text().trimmed().isEmpty())
        add(orderColumn, "yzh", EdtYzh->text().trimmed().toLongLong());
    if (!edtXm->text().trimmed().isEmpty())
        add(QStringLiteral("b.XM0000"), "xm0000", edtXm->text().trimmed());
    // tail comes after the added conditions, so further conditions and the ORDER BY belong in tail
    // rather than in sql.
    grid.openAtFirst(sql + tail, binds);
}

} // namespace ward
