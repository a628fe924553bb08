#include "clinical/MedTechPricingRules.h"

#include <QLocale>

namespace ward {

namespace {

// A money value in whole cents, read from a number or a typed text.
qint64 centsOf(const QVariant &v, bool *ok)
{
    const QString text = v.toString().trimmed();
    bool good = false;
    const double d = QLocale::c().toDouble(text, &good);
    *ok = good && !text.isEmpty();
    return qRound64(d * 100.0);
}

bool blank(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

} // namespace

ListSql PricingListSql(const PricingFilter &f)
{
    ListSql r;
    r.sql = QStringLiteral(
        "SELECT b.YJFZH0, b.ZYHGHH, b.BRXM00, b.ZLXMJC, b.SL0000, b.ZJE000, b.ZDMC00, b.BZ0000, b.KDKSMC, b.LRXM00, "
        "b.KDRQ00, b.KDSJ00, b.KDYSXM, b.YJDJH0, b.BRID00, b.YEXM00, b.XB0000, b.CSRQ00, b.YJKSBH, b.JZBZ00, "
        "b.BWMC00, b.MZZYBZ, b.XMZT00 FROM VW_YJ_YW0000_WZX b WHERE COALESCE(b.KDBQ00, 0) <> :BQ "
        "AND b.XMZT00 IN ('0', '1')");
    r.binds.insert(QStringLiteral("BQ"), f.ward);
    const bool anyPatient = (f.number.isEmpty() || f.number == QLatin1String("0")) && f.patientId == 0;
    if (!anyPatient) {
        r.sql += QStringLiteral(" AND b.BRID00 = :BRID");
        r.binds.insert(QStringLiteral("BRID"), f.patientId);
    }
    r.sql += QStringLiteral(" AND ") + ExecutingSideCondition(QStringLiteral("b"));
    const QDate from = std::min(f.from, f.to), to = std::max(f.from, f.to);
    r.sql += QStringLiteral(" AND b.KDRQ00 BETWEEN :D1 AND :D2 ORDER BY b.YJDJH0");
    r.binds.insert(QStringLiteral("D1"), from.toString(QStringLiteral("yyyyMMdd")));
    r.binds.insert(QStringLiteral("D2"), to.toString(QStringLiteral("yyyyMMdd")));
    return r;
}

bool EstimateEditable(const QVariant &standardPrice)
{
    if (blank(standardPrice))
        return true;
    bool ok = false;
    const qint64 cents = centsOf(standardPrice, &ok);
    return !ok || cents == 0;
}

QString PricingLineProblem(const QVariant &estimate, const QVariant &lower, const QVariant &upper)
{
    bool ok = false;
    const qint64 amount = centsOf(estimate, &ok);
    if (blank(estimate) || !ok)
        return QStringLiteral("估价金额不能为空");
    if (!blank(lower)) {
        bool lowOk = false;
        const qint64 low = centsOf(lower, &lowOk);
        if (lowOk && amount < low)
            return QStringLiteral("估价金额低于下限");
    }
    if (!blank(upper)) {
        bool highOk = false;
        const qint64 high = centsOf(upper, &highOk);
        if (highOk && high != 0 && amount > high)
            return QStringLiteral("估价金额超过了上限");
    }
    return QString();
}

PricingKey PricingKeyOf(qint64 document, const QVariant &group)
{
    const qint64 g = group.isNull() ? 0 : qint64(group.toDouble());
    if (g >= 1)
        return {QStringLiteral("YJFZH0"), g};
    return {QStringLiteral("YJDJH0"), document};
}

ListSql AddOfferSql(const PricingKey &key, bool inpatient)
{
    // The documents of the pricing, and the charge items already priced.
    const QString docs = QStringLiteral("SELECT d.YJDJH0 FROM YJ_YW0000 d WHERE d.%1 = :K AND COALESCE(d.CXDJH0, 0) = 0")
                             .arg(key.column);
    const QString items = QStringLiteral("SELECT d.ZLXMID FROM YJ_YW0000 d WHERE d.%1 = :K AND COALESCE(d.CXDJH0, 0) = 0")
                              .arg(key.column);
    const QString priced = QStringLiteral("SELECT j.SFXMID FROM YJ_YWJJ00 j WHERE j.%1 = :K").arg(key.column);
    const QString columns = QStringLiteral(
        "SELECT s.SFXMID, s.XMMC00, s.DW0000, s.SFJE00, g.SFCS00, g.BQSFBZ, g.FJFYBZ, g.GDBZ00, s.SFXX00, s.SFSX00, "
        "s.QYRQ00, s.QYSJ00, s.TZRQ00, s.TZSJ00 FROM XT_ZLSFGX g JOIN BM_YYSFXM s ON s.SFXMID = g.SFXMID WHERE ");
    QString tail = QStringLiteral(" AND g.SFXMID NOT IN (") + priced + QStringLiteral(")");
    if (inpatient)
        tail += QStringLiteral(" AND g.BQSFBZ = 'N'");
    ListSql r;
    r.sql = columns + QStringLiteral("g.ZLXMID IN (") + items + QStringLiteral(")") + tail + QStringLiteral(" UNION ")
            + columns
            + QStringLiteral("g.ZLXMID IN (SELECT z.ZLXMID FROM BM_ZLZD00 z WHERE z.ZLXMBH IN (SELECT CASE WHEN "
                             "LENGTH(c.ZLXMBH) = 13 THEN SUBSTR(c.ZLXMBH, 1, 10) ELSE c.ZLXMBH END FROM YJ_YWMX00 m "
                             "JOIN BM_ZLZD00 c ON c.ZLXMID = m.ZLXMID WHERE m.YJDJH0 IN (")
            + docs + QStringLiteral(")))") + tail + QStringLiteral(" UNION ") + columns
            + QStringLiteral("g.ZLXMID IN (SELECT z.ZLXMID FROM BM_ZLZD00 z WHERE z.ZLXMBH IN (SELECT CASE WHEN "
                             "LENGTH(c.ZLXMBH) > 3 THEN SUBSTR(c.ZLXMBH, 1, LENGTH(c.ZLXMBH) - 3) END FROM BM_ZLZD00 c "
                             "WHERE c.ZLXMID IN (")
            + items + QStringLiteral(")))") + tail + QStringLiteral(" ORDER BY 2");
    r.binds.insert(QStringLiteral("K"), key.value);
    return r;
}

} // namespace ward
