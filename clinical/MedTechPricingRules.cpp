/*
 * Builds the SQL of the pricing screen's item list and add dialog, and checks and computes line
 * amounts in exact integer arithmetic. Limits are compared in whole cents through centsOf.
 * Hand-line estimates are multiplied as fixed-point decimals in __int128 by scaledDecimal and
 * productScaled, so binary floating rounding never reaches the cent. PricingKeyOf chooses the
 * column that every subquery of AddOfferSql filters on.
 */
#include "clinical/MedTechPricingRules.h"

#include <QLocale>
#include <QRegularExpression>

#include <optional>

namespace ward {

namespace {

// A money value in whole cents, read from a number or a typed text.
qint64 centsOf(const QVariant &v, bool *ok)
{
    // Parsed with the C locale whatever the user's locale is, so "12.5" gives 1250. ok is false
    // for empty or unparsable text.
    const QString text = v.toString().trimmed();
    bool good = false;
    const double d = QLocale::c().toDouble(text, &good);
    *ok = good && !text.isEmpty();
    return qRound64(d * 100.0);
}

bool blank(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// The decimal text of a value: a number as its shortest decimal form (what
// was typed or stored), a text as it is.
QString decimalText(const QVariant &v)
{
    // A double holding 0.1 prints as "0.1" with 15 significant digits, not as its binary
    // expansion, so rounding works on the decimal the user sees.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString().trimmed();
}

// A decimal text as a whole number of 10^-places, half away from zero on
// the digits given; nothing when the text is no plain decimal number.
std::optional<__int128> scaledDecimal(const QString &text, int places)
{
    static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d+))?$"));
    const QRegularExpressionMatch m = number.match(text);
    // A lone sign or a bare "." has no digits at all and is refused.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    QString digits = m.captured(2) + m.captured(3);
    // point is the number of digits before the decimal point once the exponent is applied: "1.5e2"
    // gives digits "15" and point 1 + 2 = 3.
    int point = int(m.captured(2).size()) + (m.captured(4).isEmpty() ? 0 : m.captured(4).toInt());
    // digits with the decimal point after `point` of them; keep `places`
    // after the point and one more to round on.
    const int keep = point + places + 1;
    // The value lies wholly below the rounding digit: "1e-5" at 2 places gives point -4 and keep
    // -1, so the result is 0.
    if (keep <= 0)
        return __int128(0);
    // A short fraction is padded with zeros: "2.5" at 4 places keeps 1 + 4 + 1 = 6 digits,
    // "250000".
    if (digits.size() < keep)
        digits += QString(keep - digits.size(), QLatin1Char('0'));
    // 38 digits is the most that fits in the 128-bit accumulator.
    if (keep > 38)
        return std::nullopt;
    __int128 v = 0;
    for (int i = 0; i < keep; ++i)
        v = v * 10 + (digits.at(i).unicode() - '0');
    // The magnitude is rounded on its last digit and only then signed, which gives half away from
    // zero: "-2.345" at 2 places gives 2345, then 235, then -235.
    const bool up = v % 10 >= 5;
    v = v / 10 + (up ? 1 : 0);
    return m.captured(1) == QLatin1String("-") ? -v : v;
}

// a × b × c / 10^shift to the whole number, half away from zero.
__int128 productScaled(__int128 a, __int128 b, __int128 c, int shift)
{
    // Works on the magnitude and restores the sign at the end. Price 2.5 (25000) × quantity 3
    // (30000) × count 1 (10000) gives 7.5e12, and shift 10 leaves 750 cents.
    __int128 p = a * b * c;
    const bool negative = p < 0;
    if (negative)
        p = -p;
    __int128 d = 1;
    for (int i = 0; i < shift; ++i)
        d *= 10;
    __int128 q = p / d;
    // A remainder of at least half the divisor rounds up: 1005 with shift 1 gives 100 remainder 5,
    // and 10 ≥ 10, so 101.
    if ((p % d) * 2 >= d)
        ++q;
    return negative ? -q : q;
}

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
    // An empty or "0" number with no id means all patients. Otherwise the id is bound, including
    // -1 after a failed look-up.
    const bool anyPatient = (f.number.isEmpty() || f.number == QLatin1String("0")) && f.patientId == 0;
    if (!anyPatient) {
        r.sql += QStringLiteral(" AND b.BRID00 = :BRID");
        r.binds.insert(QStringLiteral("BRID"), f.patientId);
    }
    r.sql += QStringLiteral(" AND ") + ExecutingSideCondition(QStringLiteral("b"));
    // The earlier date becomes the start, and both are bound as yyyyMMdd text.
    const QDate from = std::min(f.from, f.to), to = std::max(f.from, f.to);
    r.sql += QStringLiteral(" AND b.KDRQ00 BETWEEN :D1 AND :D2 ORDER BY b.YJDJH0");
    r.binds.insert(QStringLiteral("D1"), from.toString(QStringLiteral("yyyyMMdd")));
    r.binds.insert(QStringLiteral("D2"), to.toString(QStringLiteral("yyyyMMdd")));
    return r;
}

bool EstimateEditable(const QVariant &standardPrice)
{
    // Blank, unparsable and exactly 0-cent prices leave the estimate editable; "0.001" rounds to 0
    // cents and so is editable too.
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
        // An unparsable lower limit is ignored rather than reported.
        if (lowOk && amount < low)
            return QStringLiteral("估价金额低于下限");
    }
    if (!blank(upper)) {
        bool highOk = false;
        const qint64 high = centsOf(upper, &highOk);
        // An upper limit of 0 cents means no limit.
        if (highOk && high != 0 && amount > high)
            return QStringLiteral("估价金额超过了上限");
    }
    return QString();
}

QVariant HandLineEstimate(const QVariant &price, const QVariant &quantity, const QVariant &times)
{
    if (blank(price))
        return QVariant();
    const auto p = scaledDecimal(decimalText(price), 4);
    // A blank quantity or count counts as 1 (10000 in ten-thousandths). A factor that is present
    // but not a number makes the whole estimate null.
    const auto q = blank(quantity) ? std::optional<__int128>(10000) : scaledDecimal(decimalText(quantity), 4);
    const auto t = blank(times) ? std::optional<__int128>(10000) : scaledDecimal(decimalText(times), 4);
    if (!p || !q || !t)
        return QVariant();
    // 4 + 4 + 4 places down to the cent.
    return double(qint64(productScaled(*p, *q, *t, 10))) / 100.0;
}

QVariant RoundedEstimate(const QVariant &typed)
{
    if (blank(typed))
        return typed;
    // "10.005" gives 1001 cents, 10.01. A value that is not a number is returned as typed for
    // PricingLineProblem to report.
    const auto cents = scaledDecimal(decimalText(typed), 2);
    if (!cents)
        return typed;
    return double(qint64(*cents)) / 100.0;
}

PricingKey PricingKeyOf(qint64 document, const QVariant &group)
{
    // The group is truncated from a double, so null, 0 or 0.9 all select by document: group 7
    // gives YJFZH0 = 7, group 0 gives YJDJH0 = document.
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
    // The docs and items subqueries skip rows with a non-zero CXDJH0. All three subqueries use :K,
    // so the one bind at the end serves every branch.
    const QString items = QStringLiteral("SELECT d.ZLXMID FROM YJ_YW0000 d WHERE d.%1 = :K AND COALESCE(d.CXDJH0, 0) = 0")
                              .arg(key.column);
    const QString priced = QStringLiteral("SELECT j.SFXMID FROM YJ_YWJJ00 j WHERE j.%1 = :K").arg(key.column);
    const QString columns = QStringLiteral(
        "SELECT s.SFXMID, s.XMMC00, s.DW0000, s.SFJE00, g.SFCS00, g.BQSFBZ, g.FJFYBZ, g.GDBZ00, s.SFXX00, s.SFSX00, "
        "s.QYRQ00, s.QYSJ00, s.TZRQ00, s.TZSJ00 FROM XT_ZLSFGX g JOIN BM_YYSFXM s ON s.SFXMID = g.SFXMID WHERE ");
    // Every UNION branch repeats this tail, so already-priced items, and for an inpatient any item
    // whose BQSFBZ is not 'N', are dropped from all three.
    QString tail = QStringLiteral(" AND g.SFXMID NOT IN (") + priced + QStringLiteral(")");
    if (inpatient)
        tail += QStringLiteral(" AND g.BQSFBZ = 'N'");
    ListSql r;
    // In the third branch a code of three characters or fewer yields null and matches nothing.
    // UNION also drops duplicate offers, and ORDER BY 2 sorts by XMMC00.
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
