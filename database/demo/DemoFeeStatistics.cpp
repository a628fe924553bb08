/*
 * Completes the demo's fee statistics in two stages. First, plain SQL over the invoice items
 * derives their column codes, the accounting items and the charge items' link to them. Then each
 * discharged insured stay is settled today. For every stay it writes a settlement row, a closing
 * bill whose detail rows come from two fixed charge items, a bill header carrying the detail
 * total, and two insurance payments split from that total. Settlement numbers continue after the
 * table's largest, and bill and payment ids come from sequences, so the new rows sit beside the
 * ones already there.
 */
#include "database/demo/DemoFeeStatistics.h"

#include "database/Query.h"

#include <QList>

namespace db::demo {

void fillDemoFeeStatistics(Connection &c, const QDate &today)
{
    // Each code is the invoice item id padded to two digits: id 7 gives '07' and id 12 stays '12'.
    execSql(c, QStringLiteral("UPDATE BM_FPXM00 SET BH0000 = CASE WHEN FPXMID < 10 THEN '0' || CAST(FPXMID AS VARCHAR(2)) "
                              "ELSE CAST(FPXMID AS VARCHAR(2)) END, SYBZ00 = 0"));
    execSql(c, QStringLiteral("INSERT INTO BM_HSXMLB (YJHSBH, HSXMMC) VALUES ('1', '药品收入'), ('2', '医疗收入')"));
    // There is one accounting item per invoice item, with the same id and code and the item's name
    // minus its last character. Items 1 to 3 fall under '1' (drug income) and the rest under '2'.
    execSql(c, QStringLiteral("INSERT INTO BM_PARAMS (ID0000, XLH000, XMMC00, YJHSBH) SELECT FPXMID, BH0000, "
                              "SUBSTR(XMMC00, 1, LENGTH(XMMC00) - 1), CASE WHEN FPXMID <= 3 THEN '1' ELSE '2' END "
                              "FROM BM_FPXM00"));
    // The accounting items above reuse the invoice ids, so copying the inpatient invoice item
    // links each charge item straight to its accounting item.
    execSql(c, QStringLiteral("UPDATE BM_YYSFXM SET HSXMID = ZYFPID WHERE ZYFPID IS NOT NULL"));

    // The discharged insured stays, each settled today by its ward's first
    // member of staff.
    struct Stay {
        qint64 zyid, brid, ward;
        QString number, name, admitted;
    };
    QList<Stay> stays;
    {
        // A stay counts as insured only when both the stay's insurance admission number and the
        // patient's insurance class differ from '0'. State '3' picks discharged stays, and the
        // ordering makes settlement numbers follow stay ids.
        Query q(c, QStringLiteral("SELECT b.ZYID00, b.BRID00, b.DQBQ00, b.ZYH000, b.XM0000, b.RYRQ00 "
                                  "FROM ZY_BRXXB0 b JOIN BM_BRXXB0 p ON p.BRID00 = b.BRID00 "
                                  "WHERE b.BRZT00 = '3' AND b.YBZYH0 <> '0' AND p.YBLB00 <> '0' ORDER BY b.ZYID00"));
        q.exec();
        while (q.next())
            stays.append({q.integer(QStringLiteral("ZYID00")), q.integer(QStringLiteral("BRID00")),
                          q.integer(QStringLiteral("DQBQ00")), q.text(QStringLiteral("ZYH000")),
                          q.text(QStringLiteral("XM0000")), q.text(QStringLiteral("RYRQ00"))});
    }
    const QString day = today.toString(QStringLiteral("yyyyMMdd"));
    // Numbering continues after the largest settlement number already stored, so an empty table
    // starts at 1.
    qint64 settlement = selectValue(c, QStringLiteral("SELECT COALESCE(MAX(JZDH00), 0) FROM ZY_JZB000")).toLongLong();
    for (const Stay &s : stays) {
        ++settlement;
        // This is the lowest staff number among staff filed under the ward. With none, MIN yields
        // NULL and the operator columns below stay empty.
        const QVariant op = selectValue(c, QStringLiteral("SELECT MIN(YGBH00) FROM BM_YGBM00 WHERE BMBH00 = :w"),
                                        {{QStringLiteral("w"), s.ward}});
        execSql(c, QStringLiteral("INSERT INTO ZY_JZB000 (JZDH00, ZYID00, BRID00, JZY000, JZRQ00, JZSJ00, YBDJH0) "
                                  "VALUES (:j, :z, :p, :o, :d, '10:30:00', :y)"),
                {{QStringLiteral("j"), settlement}, {QStringLiteral("z"), s.zyid}, {QStringLiteral("p"), s.brid},
                 {QStringLiteral("o"), op}, {QStringLiteral("d"), day},
                 {QStringLiteral("y"), QStringLiteral("DJ%1").arg(s.zyid)}});
        // The closing bill: nursing and the bed for the days of the stay (at most ten).
        const QDate in = QDate::fromString(s.admitted, QStringLiteral("yyyyMMdd"));
        // The day count is bounded to 1..10: admitted 14 days ago gives 10, admitted today (0
        // days) gives 1, and an unreadable admission date also gives 1.
        const int days = in.isValid() ? int(qBound(qint64(1), in.daysTo(today), qint64(10))) : 1;
        const qint64 bill = c.nextval(QStringLiteral("SQ_ZY_BRFY00_DJH000"));
        // Items 2001 and 2017 each get one row on the same bill, with quantity = days and amount =
        // price × days. An id absent from the charge items just yields fewer rows.
        execSql(c, QStringLiteral("INSERT INTO ZY_FYMX00 (DJH000, ZYID00, XMBH00, XMMC00, XMDW00, XMDJ00, XMSL00, "
                                  "HJJE00, CXBZ00, KDBQ00, ZXKS00, CZRQ00, CZSJ00, CZY000) SELECT :b, :z, SFXMID, XMMC00, "
                                  "DW0000, SFJE00, :n, SFJE00 * :n, 'Z', :w, :w, :d, '10:20:00', :o FROM BM_YYSFXM "
                                  "WHERE SFXMID IN (2001, 2017)"),
                {{QStringLiteral("b"), bill}, {QStringLiteral("z"), s.zyid}, {QStringLiteral("n"), days},
                 {QStringLiteral("w"), s.ward}, {QStringLiteral("d"), day}, {QStringLiteral("o"), op}});
        // The header total is read back from the rows just written, so it follows whatever prices
        // the charge items hold. It is 0 when no row was written.
        const double total = selectValue(c, QStringLiteral("SELECT COALESCE(SUM(HJJE00), 0) FROM ZY_FYMX00 WHERE DJH000 = :b"),
                                         {{QStringLiteral("b"), bill}})
                                 .toDouble();
        execSql(c, QStringLiteral("INSERT INTO ZY_BRFY00 (DJH000, ZYID00, BRID00, ZYH000, XM0000, HJJE00, CZRQ00, "
                                  "CZSJ00, CZY000, JZDH00) VALUES (:b, :z, :p, :h, :x, :t, :d, '10:20:00', :o, :j)"),
                {{QStringLiteral("b"), bill}, {QStringLiteral("z"), s.zyid}, {QStringLiteral("p"), s.brid},
                 {QStringLiteral("h"), s.number}, {QStringLiteral("x"), s.name}, {QStringLiteral("t"), total},
                 {QStringLiteral("d"), day}, {QStringLiteral("o"), op}, {QStringLiteral("j"), settlement}});
        // Shares are taken in whole cents with integer division, which rounds down. A total of
        // 123.45 gives 12345 cents, a personal share of 3703 and a pooled share of 6172.
        const qint64 cents = qRound64(total * 100);
        const qint64 personal = cents * 3 / 10, pooled = cents / 2;
        // Way '3' carries the personal share and '4' the pooled one. The amount is built as text
        // from the cents, so 3703 becomes '37.03' and 5 becomes '0.05'.
        for (const auto &[way, amount] : {std::pair{"3", personal}, std::pair{"4", pooled}})
            execSql(c, QStringLiteral("INSERT INTO ZY_BRJFB0 (JFID00, BRID00, ZYID00, JFLBID, JFJE00, ZFFS00, JFRQ00, "
                                      "JFSJ00, JZDH00) VALUES (:i, :p, :z, 2, :a, :w, :d, '10:30:00', :j)"),
                    {{QStringLiteral("i"), c.nextval(QStringLiteral("SQ_ZY_BRJFB0_JFID00"))},
                     {QStringLiteral("p"), s.brid}, {QStringLiteral("z"), s.zyid},
                     {QStringLiteral("a"), QStringLiteral("%1.%2").arg(amount / 100).arg(amount % 100, 2, 10, QLatin1Char('0'))},
                     {QStringLiteral("w"), QLatin1String(way)}, {QStringLiteral("d"), day},
                     {QStringLiteral("j"), settlement}});
    }
}

} // namespace db::demo
