#include "app/PatientMoney.h"
#include "app/TfrmDB.h"
#include "database/Query.h"

#include <QMetaType>

#include <charconv>
#include <cmath>
#include <limits>

namespace ward {

namespace {

constexpr int kDecimals = 6;               // places kept of an amount read
constexpr qint64 kUnitsPerYuan = 1'000'000; // 10^kDecimals
constexpr qint64 kUnitsPerCent = kUnitsPerYuan / 100;
// Whole numbers below this are read without their text (far below where
// the units would overflow).
constexpr qint64 kWholeAtOnce = 1'000'000'000'000;

using Binds = std::initializer_list<std::pair<QString, QVariant>>;

// The sum of the first column of every row (a null counts 0), in exact units.
MoneyUnits sumOf(const QString &sql, Binds binds)
{
    db::Query q(frmDB()->DBHis(), sql);
    q.bindAll(binds);
    q.exec();
    MoneyUnits sum = 0;
    while (q.next())
        sum += moneyUnits(q.value(0)).value_or(0);
    return sum;
}

QVariant stay(const QString &zyid)
{
    return zyid.trimmed().isEmpty() ? QVariant() : QVariant(zyid.trimmed().toLongLong());
}

// The reading of parseMoneyUnits over a QStringView or a QLatin1StringView,
// so that the text of a binary value printed into a buffer is read there,
// not copied into a QString first.
template <typename View>
std::optional<MoneyUnits> parseUnits(View text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto at = [&text](qsizetype k) { return QChar(text.at(k)); };
    bool negative = false;
    if (i < n && (at(i) == u'-' || at(i) == u'+'))
        negative = at(i++) == u'-';
    qint64 whole = 0;
    int digits = 0;
    // An amount past what the units hold is no amount: refused, never wrapped.
    for (; i < n && at(i).isDigit(); ++i, ++digits) {
        if (__builtin_mul_overflow(whole, 10, &whole) || __builtin_add_overflow(whole, at(i).digitValue(), &whole))
            return std::nullopt;
    }
    qint64 fraction = 0;
    bool roundUp = false;
    if (i < n && at(i) == u'.') {
        ++i;
        int places = 0;
        for (; i < n && at(i).isDigit(); ++i, ++digits, ++places) {
            if (places < kDecimals)
                fraction = fraction * 10 + at(i).digitValue();
            else if (places == kDecimals)
                roundUp = at(i).digitValue() >= 5; // half away from zero
        }
        for (; places < kDecimals; ++places)
            fraction *= 10;
    }
    int exponent = 0;
    if (i < n && (at(i) == u'e' || at(i) == u'E')) {
        bool ok = false;
        exponent = text.mid(i + 1).toInt(&ok);
        if (!ok || exponent < -kDecimals || exponent > 12)
            return std::nullopt;
        i = n;
    }
    if (i != n || digits == 0)
        return std::nullopt;
    MoneyUnits units = 0;
    if (__builtin_mul_overflow(whole, kUnitsPerYuan, &units)
        || __builtin_add_overflow(units, fraction + (roundUp ? 1 : 0), &units))
        return std::nullopt;
    for (; exponent > 0; --exponent) {
        if (__builtin_mul_overflow(units, 10, &units))
            return std::nullopt;
    }
    for (; exponent < 0; ++exponent)
        units = (units + 5) / 10;
    return negative ? -units : units;
}

} // namespace

std::optional<MoneyUnits> moneyUnits(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    // A binary floating value (SQLite's REAL, PostgreSQL's NUMERIC as the
    // driver hands it) reads as its decimal text of 15 significant digits,
    // which is the decimal that was stored.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        const double magnitude = d < 0 ? -d : d;
        // Nearly every amount is the binary value nearest a decimal of at
        // most six places (28.5, 0.3). A decimal of at most fifteen digits
        // is what the 15-digit text of its nearest binary value gives back,
        // so where the units found by scaling give back the value itself,
        // they are the units of its text, without the text.
        if (magnitude < 1e9) {
            const qint64 units = std::llround(d * double(kUnitsPerYuan));
            if (double(units) / double(kUnitsPerYuan) == d)
                return units;
        }
        // A bill reads thousands of them: printed by the C library's
        // exact conversion where its text holds the same digits as Qt's
        // (plain decimals from 0.001 up; Qt writes "1e+06" where that is
        // shorter, which parses to the same units), else by Qt's.
        if (d == 0 || (magnitude >= 0.001 && magnitude < 1e15)) {
            char text[40];
            const auto end = std::to_chars(text, text + sizeof text, d, std::chars_format::general, 15);
            if (end.ec == std::errc())
                return parseUnits(QLatin1StringView(text, end.ptr - text));
        }
        return parseMoneyUnits(QString::number(d, 'g', 15));
    }
    // A whole number (SQLite keeps 28.00 as 28) is its units at once.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
        const qint64 whole = value.toLongLong();
        if (whole > -kWholeAtOnce && whole < kWholeAtOnce)
            return whole * kUnitsPerYuan;
    }
    return parseMoneyUnits(value.toString().trimmed());
}

std::optional<MoneyUnits> parseMoneyUnits(const QString &text)
{
    return parseUnits(QStringView(text));
}

QString formatMoneyUnits(MoneyUnits units)
{
    // Round half away from zero on the cent, as the bills always have.
    const bool negative = units < 0;
    const qint64 magnitude = negative ? -units : units;
    const qint64 cents = (magnitude + kUnitsPerCent / 2) / kUnitsPerCent;
    // Written digit by digit: a run of bills writes two for every patient.
    char text[32];
    int n = 0;
    if (negative && cents != 0)
        text[n++] = '-';
    n = int(std::to_chars(text + n, text + sizeof text, cents / 100).ptr - text);
    text[n++] = '.';
    text[n++] = char('0' + cents % 100 / 10);
    text[n++] = char('0' + cents % 10);
    return QString::fromLatin1(text, n);
}

QString formatMoney(double amount)
{
    return formatMoneyUnits(moneyUnits(QVariant(amount)).value_or(0));
}

QString GetPrepaymentText(const QString &zyid)
{
    const MoneyUnits sum = sumOf(QStringLiteral("SELECT j.JFJE00 FROM ZY_BRJFB0 j "
                                                "JOIN ZY_BRXXB0 b ON b.BRID00 = j.BRID00 "
                                                "WHERE b.ZYID00 = :ZYID00 AND j.JZDH00 = 0 AND j.JFLBID = 2"),
                                 {{QStringLiteral("ZYID00"), stay(zyid)}});
    return formatMoneyUnits(sum) + QStringLiteral("元");
}

QString GetBalanceText(const QString &zyid)
{
    const MoneyUnits sum = sumOf(QStringLiteral("SELECT MAX(a.ZYE000) FROM ZY_BRZHXX a "
                                                "JOIN ZY_BRXXB0 b ON b.BRID00 = a.BRID00 "
                                                "WHERE b.ZYID00 = :ZYID00 AND a.JFLBID = 2"),
                                 {{QStringLiteral("ZYID00"), stay(zyid)}});
    return formatMoneyUnits(sum) + QStringLiteral("元");
}

QHash<qint64, AccountTexts> GetAccountTexts(const QList<qint64> &stays)
{
    QList<qint64> ids;
    for (qint64 s : stays)
        if (!ids.contains(s))
            ids.append(s);
    QHash<qint64, MoneyUnits> paid, balance;
    // Both reads of GetPrepaymentText and GetBalanceText, each stay's rows
    // told apart by K; the deposits summed here, exactly, as there. The
    // stays are sent once and serve both reads.
    constexpr qsizetype kPerStatement = 400;
    for (qsizetype from = 0; from < ids.size(); from += kPerStatement) {
        const QList<qint64> part = ids.mid(from, kPerStatement);
        const QString in = db::idListPlaceholders(QStringLiteral("Z"), int(part.size()));
        db::Query q(frmDB()->DBHis(),
                    QStringLiteral("WITH b AS (SELECT ZYID00, BRID00 FROM ZY_BRXXB0 WHERE ZYID00 IN (%1)) "
                                   "SELECT b.ZYID00, 1 AS K, j.JFJE00 AS V FROM ZY_BRJFB0 j "
                                   "JOIN b ON b.BRID00 = j.BRID00 WHERE j.JZDH00 = 0 AND j.JFLBID = 2 "
                                   "UNION ALL "
                                   "SELECT b.ZYID00, 2 AS K, MAX(a.ZYE000) AS V FROM ZY_BRZHXX a "
                                   "JOIN b ON b.BRID00 = a.BRID00 WHERE a.JFLBID = 2 GROUP BY b.ZYID00")
                        .arg(in));
        db::bindIdList(q, QStringLiteral("Z"), part);
        q.exec();
        while (q.next()) {
            const qint64 stay = q.value(0).toLongLong();
            const MoneyUnits v = moneyUnits(q.value(2)).value_or(0);
            if (q.value(1).toInt() == 1)
                paid[stay] += v;
            else
                balance[stay] += v;
        }
    }
    QHash<qint64, AccountTexts> out;
    for (qint64 s : std::as_const(ids))
        out.insert(s, {formatMoneyUnits(paid.value(s)) + QStringLiteral("元"),
                       formatMoneyUnits(balance.value(s)) + QStringLiteral("元")});
    return out;
}

QString GetDailyPaymentText(const QString &date, const QString &zyid)
{
    const MoneyUnits sum = sumOf(QStringLiteral("SELECT JFJE00 FROM VW_BQ_BRYJJE "
                                                "WHERE ZYID00 = :ZYID00 AND JFRQ00 = :JFRQ00"),
                                 {{QStringLiteral("ZYID00"), stay(zyid)}, {QStringLiteral("JFRQ00"), date}});
    return (sum >= 0 ? QStringLiteral("当日交款:") : QStringLiteral("当日退款:")) + formatMoneyUnits(sum)
           + QStringLiteral("元");
}

QString GetDailyBalanceText(const QString &date, const QString &zyid)
{
    // The balance after the day's last bill plus what was paid in after it.
    const MoneyUnits sum = sumOf(
        QStringLiteral("SELECT f.BRYE00 AS V FROM ZY_BRFY00 f WHERE f.DJH000 = "
                       " (SELECT MAX(DJH000) FROM ZY_BRFY00 WHERE ZYID00 = :ZYID00 AND CZRQ00 = :CZRQ00)"
                       " UNION ALL"
                       " SELECT y.JFJE00 AS V FROM VW_BQ_BRYJJE y WHERE y.ZYID00 = :ZYID00 AND y.JFRQ00 = :CZRQ00"
                       "  AND y.JFSJ00 > (SELECT f2.CZSJ00 FROM ZY_BRFY00 f2 WHERE f2.DJH000 = "
                       "   (SELECT MAX(DJH000) FROM ZY_BRFY00 WHERE ZYID00 = :ZYID00 AND CZRQ00 = :CZRQ00))"),
        {{QStringLiteral("ZYID00"), stay(zyid)}, {QStringLiteral("CZRQ00"), date}});
    return QStringLiteral("当日余额:") + formatMoneyUnits(sum) + QStringLiteral("元");
}

QString GetInsurancePrepaidText(const QString &zyid)
{
    const QVariant fb = db::selectValue(frmDB()->DBHis(), QStringLiteral("SELECT FBBH00 FROM ZY_BRXXB0 WHERE ZYID00 = :ZYID00"),
                                        {{QStringLiteral("ZYID00"), stay(zyid)}});
    if (fb.toString().trimmed() != QLatin1String("3"))
        return QString();
    const MoneyUnits sum = sumOf(QStringLiteral("SELECT MAX(a.YBYZF0) FROM ZY_BRZHXX a "
                                                "JOIN ZY_BRXXB0 b ON b.BRID00 = a.BRID00 WHERE b.ZYID00 = :ZYID00"),
                                 {{QStringLiteral("ZYID00"), stay(zyid)}});
    return QStringLiteral("医保预支付:") + formatMoneyUnits(sum) + QStringLiteral("元");
}

QString GetAgeText(const QString &birthDate)
{
    return db::selectValue(frmDB()->DBHis(), QStringLiteral("SELECT SF_BQ_CSRQTONL(:CSRQ00) AS NL"),
                           {{QStringLiteral("CSRQ00"), birthDate}})
        .toString();
}

} // namespace ward
