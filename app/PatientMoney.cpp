#include "app/PatientMoney.h"
#include "app/TfrmDB.h"
#include "database/Query.h"

#include <cmath>

namespace ward {

namespace {

double sumOf(const QString &sql, std::initializer_list<std::pair<QString, QVariant>> binds)
{
    return db::selectValue(frmDB()->DBHis(), sql, binds).toDouble();
}

QVariant stay(const QString &zyid)
{
    return zyid.trimmed().isEmpty() ? QVariant() : QVariant(zyid.trimmed().toLongLong());
}

} // namespace

QString formatMoney(double amount)
{
    // Round half away from zero on the cent, as the bills always have.
    const double cents = amount >= 0 ? std::floor(amount * 100 + 0.5 + 1e-9) : -std::floor(-amount * 100 + 0.5 + 1e-9);
    return QString::number(cents / 100.0, 'f', 2);
}

QString GetPrepaymentText(const QString &zyid)
{
    const double sum = sumOf(QStringLiteral("SELECT COALESCE(SUM(j.JFJE00), 0) FROM ZY_BRJFB0 j "
                                            "JOIN ZY_BRXXB0 b ON b.BRID00 = j.BRID00 "
                                            "WHERE b.ZYID00 = :ZYID00 AND j.JZDH00 = 0 AND j.JFLBID = 2"),
                             {{QStringLiteral("ZYID00"), stay(zyid)}});
    return formatMoney(sum) + QStringLiteral("元");
}

QString GetBalanceText(const QString &zyid)
{
    const double sum = sumOf(QStringLiteral("SELECT COALESCE(MAX(a.ZYE000), 0) FROM ZY_BRZHXX a "
                                            "JOIN ZY_BRXXB0 b ON b.BRID00 = a.BRID00 "
                                            "WHERE b.ZYID00 = :ZYID00 AND a.JFLBID = 2"),
                             {{QStringLiteral("ZYID00"), stay(zyid)}});
    return formatMoney(sum) + QStringLiteral("元");
}

QString GetDailyPaymentText(const QString &date, const QString &zyid)
{
    const double sum = sumOf(QStringLiteral("SELECT COALESCE(SUM(JFJE00), 0) FROM VW_BQ_BRYJJE "
                                            "WHERE ZYID00 = :ZYID00 AND JFRQ00 = :JFRQ00"),
                             {{QStringLiteral("ZYID00"), stay(zyid)}, {QStringLiteral("JFRQ00"), date}});
    return (sum >= 0 ? QStringLiteral("当日交款:") : QStringLiteral("当日退款:")) + formatMoney(sum) + QStringLiteral("元");
}

QString GetDailyBalanceText(const QString &date, const QString &zyid)
{
    // The balance after the day's last bill plus what was paid in after it.
    const double sum = sumOf(
        QStringLiteral("SELECT COALESCE(SUM(V), 0) FROM ("
                       " SELECT f.BRYE00 AS V FROM ZY_BRFY00 f WHERE f.DJH000 = "
                       "  (SELECT MAX(DJH000) FROM ZY_BRFY00 WHERE ZYID00 = :ZYID00 AND CZRQ00 = :CZRQ00)"
                       " UNION ALL"
                       " SELECT SUM(y.JFJE00) AS V FROM VW_BQ_BRYJJE y WHERE y.ZYID00 = :ZYID00 AND y.JFRQ00 = :CZRQ00"
                       "  AND y.JFSJ00 > (SELECT f2.CZSJ00 FROM ZY_BRFY00 f2 WHERE f2.DJH000 = "
                       "   (SELECT MAX(DJH000) FROM ZY_BRFY00 WHERE ZYID00 = :ZYID00 AND CZRQ00 = :CZRQ00))"
                       ") t"),
        {{QStringLiteral("ZYID00"), stay(zyid)}, {QStringLiteral("CZRQ00"), date}});
    return QStringLiteral("当日余额:") + formatMoney(sum) + QStringLiteral("元");
}

QString GetInsurancePrepaidText(const QString &zyid)
{
    const QVariant fb = db::selectValue(frmDB()->DBHis(), QStringLiteral("SELECT FBBH00 FROM ZY_BRXXB0 WHERE ZYID00 = :ZYID00"),
                                        {{QStringLiteral("ZYID00"), stay(zyid)}});
    if (fb.toString().trimmed() != QLatin1String("3"))
        return QString();
    const double sum = sumOf(QStringLiteral("SELECT COALESCE(MAX(a.YBYZF0), 0) FROM ZY_BRZHXX a "
                                            "JOIN ZY_BRXXB0 b ON b.BRID00 = a.BRID00 WHERE b.ZYID00 = :ZYID00"),
                             {{QStringLiteral("ZYID00"), stay(zyid)}});
    return QStringLiteral("医保预支付:") + formatMoney(sum) + QStringLiteral("元");
}

QString GetAgeText(const QString &birthDate)
{
    return db::selectValue(frmDB()->DBHis(), QStringLiteral("SELECT SF_BQ_CSRQTONL(:CSRQ00) AS NL"),
                           {{QStringLiteral("CSRQ00"), birthDate}})
        .toString();
}

} // namespace ward
