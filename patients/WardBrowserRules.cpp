/*
 * Query text, bind maps and formatting for the ward bed browser: the bed list query and its binds,
 * the query for six day figures and the summary line built from their counts, plus helpers for a
 * bed's caption, picture index, amount text and patient line. These are free functions with no
 * shared state; callers run the SQL and pass the results back.
 */
#include "patients/WardBrowserRules.h"

#include "app/TextHelpers.h"
#include "platform/Gbk.h"

#include <QDate>
#include <QStringList>

namespace ward {

// The second branch gives the beds with CWZT00 '0' or '3' blanks and zeros in the same twenty
// positions, so the UNION lines up with BrowserColumnTitles, and ORDER BY 1 sorts all beds by bed
// number. A null HLJBID comes out as -1; any other value is lowered by 100, e.g. 103 gives 3.
QString BrowserBedListSql()
{
    // Outer joins where the bed list only names things: a stay without a
    // fee class or account row still lies in its bed and must be seen.
    return QStringLiteral(
        "SELECT c.CH0000, b.ZYH000, b.XM0000, b.XB0000, i.JBMC00 AS RYZD00, b.ZZYSXM, f.FBMC00, z.ZLXMJC, "
        "SF_BQ_CSRQTONL(m.CSRQ00) AS NL0000, "
        "CASE WHEN b.RYRQ00 IS NULL THEN NULL ELSE SUBSTR(b.RYRQ00, 1, 4) || '.' || SUBSTR(b.RYRQ00, 5, 2) || '.' "
        "|| SUBSTR(b.RYRQ00, 7, 2) END AS RYRQ00, "
        "j.KYJE00, j.ZYE000, b.BRZT00, b.ZYID00, c.CWZT00, b.BRID00, "
        "CASE WHEN b.HLJBID IS NULL THEN -1 ELSE b.HLJBID - 100 END AS HLJBID, "
        "y.YBMC00, COALESCE(m.YBLB00, '0') AS YBLB00, j.BJJE00 "
        "FROM BM_CWK000 c "
        "JOIN ZY_BRXXB0 b ON b.ZYID00 = c.ZYID00 AND b.DQBQ00 = :w1 "
        "LEFT JOIN BM_BRFBB0 f ON f.FBBH00 = b.FBBH00 "
        "LEFT JOIN VW_BQ_ZYBRJE j ON j.ZYID00 = b.ZYID00 "
        "LEFT JOIN BM_BRXXB0 m ON m.BRID00 = b.BRID00 "
        "LEFT JOIN IC_YBBRLB y ON y.YBLB00 = m.YBLB00 "
        "LEFT JOIN BM_ZLZD00 z ON z.ZLXMID = b.HLJBID "
        "LEFT JOIN XT_ICD900 i ON i.ICD900 = b.RYZD00 "
        "WHERE c.BQH000 = :w2 AND c.CWZT00 IN ('1', '2') "
        "UNION ALL "
        "SELECT c.CH0000, '', '', '', '', '', '', '', '', '', 0, 0, '', 0, c.CWZT00, 0, 0, '', '', 0 "
        "FROM BM_CWK000 c WHERE c.BQH000 = :w3 AND c.CWZT00 IN ('0', '3') "
        "ORDER BY 1");
}

QVariantMap BrowserBedListBinds(qint64 ward)
{
    // Each placeholder is bound on its own, all to the same ward.
    return {{QStringLiteral("w1"), ward}, {QStringLiteral("w2"), ward}, {QStringLiteral("w3"), ward}};
}

const std::array<const char *, 20> &BrowserColumnTitles()
{
    // The twenty entries follow the query's column order; the first twelve are Chinese titles, and
    // the last eight keep field names.
    static const std::array<const char *, 20> titles{
        "床号",   "住院号", "姓名",   "性别",   "入院诊断", "主治医生", "费别",   "护理",   "年龄",   "入院日期",
        "可用金额", "实际金额", "BRZT00", "ZYID00", "CWZT00",   "BRID00",   "hljbid", "YBMC00", "YBLB00", "BJJE00"};
    return titles;
}

QString BrowserDayFiguresSql()
{
    // Gives six rows keyed K 1 to 6 in that order; only figure 1 has no date bind.
    return QStringLiteral(
        "SELECT 1 AS K, COUNT(*) AS N FROM ZY_BRXXB0 WHERE DQBQ00 = :w1 AND BRZT00 IN ('20', '22', '23') "
        "UNION ALL SELECT 2, COUNT(DISTINCT ZYID00) FROM BQ_BRLDXX WHERE BQH000 = :w2 AND QSZT00 = '新入' "
        "AND QSRQ00 = :d2 "
        "UNION ALL SELECT 3, COUNT(*) FROM ZY_BRXXB0 WHERE DQBQ00 = :w3 AND BRZT00 >= '3' AND CYDJRQ = :d3 "
        "UNION ALL SELECT 4, COUNT(*) FROM ZY_BRXXB0 WHERE DQBQ00 = :w4 AND BRZT00 = '3' AND CYDJRQ = :d4 "
        "UNION ALL SELECT 5, COUNT(DISTINCT ZYID00) FROM BQ_BRLDXX WHERE BQH000 = :w5 AND QSZT00 = '转入' "
        "AND QSRQ00 = :d5 "
        "UNION ALL SELECT 6, COUNT(DISTINCT ZYID00) FROM BQ_BRLDXX WHERE BQH000 = :w6 AND JSZT00 = '转出' "
        "AND JSRQ00 = :d6 "
        "ORDER BY 1");
}

QVariantMap BrowserDayFigureBinds(qint64 ward, const QDate &today)
{
    QVariantMap binds;
    const QString day = today.toString(QStringLiteral("yyyyMMdd"));
    // Binds w1 to w6, and d2 to d6 as yyyyMMdd; d1 is never used.
    for (int i = 1; i <= 6; ++i) {
        binds.insert(QStringLiteral("w%1").arg(i), ward);
        if (i > 1)
            binds.insert(QStringLiteral("d%1").arg(i), day);
    }
    return binds;
}

// f[0] to f[5] are figures K1 to K6. For {30, 2, 3, 1, 0, 1} the result is
// 在院:30人;入院:2人;出院:3人(含未结帐1人);转入:0人;转出:1人; with f[3] at 0 the parenthesis is left out.
QString DayFiguresText(const std::array<qint64, 6> &f)
{
    QString text = QStringLiteral("在院:%1人;入院:%2人;出院:%3人").arg(f[0]).arg(f[1]).arg(f[2]);
    if (f[3] > 0)
        text += QStringLiteral("(含未结帐%1人)").arg(f[3]);
    return text + QStringLiteral(";转入:%1人;转出:%2人").arg(f[4]).arg(f[5]);
}

// Cuts the text to at most `bytes` GBK bytes without splitting a character. For example, with
// bytes 11 and text beginning with six two-byte characters, it stops after five (10 bytes), since
// the sixth would need 12.
QString GbkLeft(const QString &text, int bytes)
{
    // One conversion of the whole text; each character then takes the
    // width of its own sequence (one byte for "?" where GBK has none).
    const QByteArray gbk = platform::toGbk(text);
    int used = 0, pos = 0, i = 0;
    while (i < text.size()) {
        // A surrogate pair is one character.
        const int len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const int w = platform::gbkCharWidthAt(gbk, pos);
        if (used + w > bytes)
            break;
        used += w;
        pos += w;
        i += len;
    }
    return text.left(i);
}

// A bed without an admission number is just the bed number. Otherwise "#" is put before the bed
// when the insurance kind is not "0", bed and name go through CenterText with width 14 and a blank
// filler, and the diagnosis is cut to 11 GBK bytes.
QString BedItemCaption(const QString &bed, const QString &admissionNumber, const QString &name,
                       const QString &insuranceKind, const QString &diagnosis)
{
    if (admissionNumber.trimmed().isEmpty())
        return bed.trimmed();
    const QString bedText = (insuranceKind.trimmed() != QLatin1String("0") ? QStringLiteral("#") : QString())
                            + bed.trimmed();
    return CenterText(bedText + name.trimmed(), QStringLiteral(" "), 14) + GbkLeft(diagnosis, 11);
}

// 0 stays 0 and 1 to 12 pass unchanged; anything else, including the -1 the bed query gives for a
// null HLJBID, becomes 13.
int BedPicture(int hljbid)
{
    if (hljbid == 0)
        return 0;
    if (hljbid >= 1 && hljbid <= 12)
        return hljbid;
    return 13;
}

// Formats with four decimals, then strips trailing zeros and a bare dot: 12.5 gives "12.5000",
// then "12.5", and 3 gives "3". A tiny negative such as -0.00001 becomes "-0" and is turned into
// "0".
QString PlainAmount(double amount)
{
    QString s = QString::number(amount, 'f', 4);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

// Nine labelled fields joined by "; "; the amount goes through PlainAmount and is followed by 元.
QString BrowserPatientText(const BrowserPatient &p)
{
    const QStringList parts{QStringLiteral("姓名:") + p.name,
                            QStringLiteral("性别:") + p.sex,
                            QStringLiteral("年龄:") + p.age,
                            QStringLiteral("住院号:") + p.admissionNumber,
                            QStringLiteral("医保:") + p.insurance,
                            QStringLiteral("费别:") + p.feeClass,
                            QStringLiteral("可用金额:") + PlainAmount(p.available) + QStringLiteral("元"),
                            QStringLiteral("入院日期:") + p.admissionDate,
                            QStringLiteral("主治医生:") + p.attending};
    return parts.join(QStringLiteral("; "));
}

// Both ends must exist, and equal captions count as a drop onto itself, which moves nothing.
bool DropMovesPatient(bool haveSource, bool haveTarget, const QString &sourceCaption, const QString &targetCaption)
{
    return haveSource && haveTarget && sourceCaption != targetCaption;
}

} // namespace ward
