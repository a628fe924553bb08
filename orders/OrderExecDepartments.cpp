/*
 * Looks up which departments may carry out a treatment item and returns them as paired id and name
 * lists, plus the index of the one to offer first. The item's DLBQZX flag in BM_ZLZD00 is read
 * first. When it is not 'Y', the ward's routing view is tried, and then the view of every
 * department that carries out the item, with the ward left out. If the flag is 'Y', or neither
 * view gives a row, the patient's current department from the stay record is the only source.
 */
#include "orders/OrderExecDepartments.h"

#include "app/UnitBQ_YZPublic.h"
#include "database/Query.h"

namespace ward {

ExecDepartments LoadExecDepartments(db::Connection &c, double itemId, const QString &wardId, double stayId,
                                    int patientDepartment)
{
    ExecDepartments out;
    const qint64 item = qint64(itemId);
    bool numeric = false;
    // A ward id that is not a number binds as a null QVariant. In standard SQL, both `= :ward` and
    // `<> :ward` then match no row.
    const qint64 ward = wardId.trimmed().toLongLong(&numeric);
    const QVariant wardValue = numeric ? QVariant(ward) : QVariant();
    const bool ownDepartment =
        db::selectValue(c, QStringLiteral("SELECT DLBQZX FROM BM_ZLZD00 WHERE ZLXMID = :item"), {{QStringLiteral("item"), item}})
            .toString()
            .trimmed()
        == QLatin1String("Y");
    auto add = [&out](db::Query &q, const QString &id, const QString &name) {
        while (q.next()) {
            // Duplicate ids are skipped, so ids and names stay paired position by position in the
            // order the query returns them.
            const QString value = IdText(q.number(id));
            if (out.ids.contains(value))
                continue;
            out.ids << value;
            out.names << q.text(name).trimmed();
        }
    };
    if (!ownDepartment) {
        db::Query routed(c, QStringLiteral("SELECT DISTINCT JSXMKS, JSKSMC FROM VW_XT_XMFWFX_ZXKS "
                                           "WHERE ZLXMID = :item AND SQXMKS = :ward ORDER BY JSXMKS"));
        routed.bind(QStringLiteral("item"), item).bind(QStringLiteral("ward"), wardValue).exec();
        add(routed, QStringLiteral("JSXMKS"), QStringLiteral("JSKSMC"));
        if (out.ids.isEmpty()) {
            db::Query any(c, QStringLiteral("SELECT DISTINCT ZXKSBH, ZXKSMC FROM VW_XT_KSZXXM_ZXKS "
                                            "WHERE ZLXMID = :item AND ZXKSBH <> :ward ORDER BY ZXKSBH"));
            any.bind(QStringLiteral("item"), item).bind(QStringLiteral("ward"), wardValue).exec();
            add(any, QStringLiteral("ZXKSBH"), QStringLiteral("ZXKSMC"));
        }
    }
    if (!out.ids.isEmpty()) {
        // indexOf gives -1 when the patient's department is not listed, and max turns that into 0,
        // the first row. For example, with ids {"12","30"}, department 30 gives 1 and department
        // 45 gives 0.
        out.chosen = std::max(0, int(out.ids.indexOf(QString::number(patientDepartment))));
        return out;
    }
    db::Query own(c, QStringLiteral("SELECT a.DQKS00, b.BMMC00 FROM ZY_BRXXB0 a JOIN BM_BMBM00 b ON b.BMBH00 = a.DQKS00 "
                                    "WHERE a.ZYID00 = :stay"));
    own.bind(QStringLiteral("stay"), qint64(stayId)).exec();
    add(own, QStringLiteral("DQKS00"), QStringLiteral("BMMC00"));
    // With no row at all, chosen stays -1 and no department is offered.
    out.chosen = out.ids.isEmpty() ? -1 : 0;
    return out;
}

} // namespace ward
