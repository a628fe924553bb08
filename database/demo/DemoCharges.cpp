/*
 * Seeds the ward-charging data through SQL on the caller's connection, then lets the posting
 * procedure do the posting. The reference rows go first. The in-hospital stays are then read
 * ordered by ward, so the counter n gives each stay's position within its ward and picks its
 * running items in BQ_JZXM00. The same stays yield the distinct wards. For each ward,
 * SP_BQ_JZXMGZ_BQ runs twice, for item kinds 0 and 1, with a posting date three days back; a
 * refusal throws DbError out of the function.
 */
#include "database/demo/DemoCharges.h"

#include "database/Query.h"
#include "database/StoredProc.h"

#include <QList>

namespace db::demo {

namespace {

// Shorthand for execSql, with the binds defaulting to none.
void exec(Connection &c, const QString &sql, std::initializer_list<std::pair<QString, QVariant>> binds = {})
{
    execSql(c, sql, binds);
}

struct Stay {
    qint64 zyid, brid, ward;
    QString bed, admitted, insurance;
};

} // namespace

void fillDemoCharges(Connection &c, const QDate &today)
{
    // Account categories: the deposit account is the default one.
    exec(c, QStringLiteral("INSERT INTO BM_BRJFLB (JFLBID, JFLBMC, SFMZ00, SYBZ00, SFYX00) VALUES "
                           "(1, '门诊帐户', 'Y', 0, 'Y'), (2, '预交金帐户', 'N', 1, 'Y'), (3, '代办帐户', 'N', 2, 'Y')"));
    // A night-care surcharge on the nursing codes, oxygen materials.
    exec(c, QStringLiteral("INSERT INTO BM_YYSFXM (SFXMID, XH0000, XMMC00, BH0000, FLAG00, SFJE00, BZJE00, DW0000, "
                           "PYSM00, WBSM00, GJBM00, JSXM00, LSCL00, QYRQ00, GG0000, BMGZID) VALUES "
                           "(2101, 101, '夜间护理加收', '0104', '1', 5, 5, '日', 'YJHLJS', 'YUREL', '1100000', '1', '0', "
                           "'20200101', NULL, 1), "
                           "(2102, 102, '一次性吸氧管', '0407', '1', 4.5, 4.5, '根', 'YCXXYG', 'GUQKRT', 'CL010101', '2', "
                           "'0', '20200101', '成人', 1), "
                           "(2103, 103, '一次性湿化瓶', '0408', '1', 6, 6, '个', 'YCXSHP', 'GUQIWU', 'CL010201', '2', "
                           "'0', '20200101', '500ml', 1), "
                           "(2104, 104, '陪护代办费', '0601', '1', 80, 80, '日', 'PHDBF', 'BRWLX', NULL, '0', '0', "
                           "'20200101', NULL, 1)"));
    // The two values are prefixes of the GJBM00 codes given to 2102 and 2103 above.
    exec(c, QStringLiteral("UPDATE BM_YYSFXM SET LSCL00 = 'CL0101,CL0102' WHERE SFXMID = 2011"));
    exec(c, QStringLiteral("INSERT INTO BQ_YXQFXM (SFXMID) VALUES (2102)"));
    // Insured patients pay part of nursing and oxygen themselves.
    for (const char *kind : {"1", "2"}) {
        const QString k = QLatin1String(kind);
        for (const auto &share : {std::pair{2001, 0.2}, std::pair{2002, 0.2}, std::pair{2003, 0.2},
                                  std::pair{2011, 0.1}, std::pair{2017, 0.3}})
            exec(c, QStringLiteral("INSERT INTO BM_YBSFBL (YBZXLB, SFXMID, ZFBL00, YBLBMC) VALUES (:k, :s, :z, :m)"),
                 {{QStringLiteral("k"), k}, {QStringLiteral("s"), share.first}, {QStringLiteral("z"), share.second},
                  {QStringLiteral("m"), share.second < 0.25 ? QStringLiteral("甲类") : QStringLiteral("乙类")}});
    }
    exec(c, QStringLiteral("INSERT INTO XT_KSCYSFXM (KSBH00, SFXMID) SELECT 201, SFXMID FROM BM_YYSFXM "
                           "WHERE SFXMID IN (2001, 2002, 2011, 2101, 2102, 2103)"));

    QList<Stay> stays;
    {
        // Selects the stays whose BRZT00 starts with '2', grouped by ward so the loop below can
        // count positions within a ward.
        Query q(c, QStringLiteral("SELECT ZYID00, BRID00, DQBQ00, RYCWH0, RYRQ00, COALESCE(YBZXLB, '0') FROM ZY_BRXXB0 "
                                  "WHERE SUBSTR(BRZT00, 1, 1) = '2' ORDER BY DQBQ00, ZYID00"));
        q.exec();
        while (q.next())
            stays.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                          q.value(3).toString(), q.value(4).toString(), q.value(5).toString()});
    }
    // Copies the name, unit, price and GJBM00 from the charge item, so an SFXMID absent from
    // BM_YYSFXM inserts no row. :qs fills both the start date and the entry date.
    const QString insert = QStringLiteral(
        "INSERT INTO BQ_JZXM00 (ZYID00, XMLB00, CLBZ00, SFXMID, XMMC00, CS0000, DW0000, SFJE00, QSRQ00, LRRXM0, "
        "GJBM00, CH0000, JFLBID, LRRQ00, LRSJ00) SELECT :z, :lb, :cl, SFXMID, XMMC00, :cs, DW0000, SFJE00, :qs, "
        "'演示护士', GJBM00, :ch, :jf, :qs, '09:00:00' FROM BM_YYSFXM WHERE SFXMID = :s");
    qint64 lastWard = -1;
    int n = 0;
    for (const Stay &s : stays) {
        // n restarts at 0 on each new ward: stays on wards A, A, A, B get 0, 1, 2, 0.
        n = s.ward == lastWard ? n + 1 : 0;
        lastWard = s.ward;
        const QString start = s.admitted.isEmpty() ? ymd(today) : s.admitted;
        const auto item = [&](const char *kind, const char *term, int itemId, double count, const QVariant &bed,
                              const QVariant &account, const QString &from) {
            exec(c, insert,
                 {{QStringLiteral("z"), s.zyid}, {QStringLiteral("lb"), QLatin1String(kind)},
                  {QStringLiteral("cl"), QLatin1String(term)}, {QStringLiteral("cs"), count},
                  {QStringLiteral("qs"), from}, {QStringLiteral("ch"), bed}, {QStringLiteral("jf"), account},
                  {QStringLiteral("s"), itemId}});
        };
        // The bed item: kind 1 with the stay's bed, or NULL when the stay has none.
        item("1", "0", 2017, 1, s.bed.isEmpty() ? QVariant() : QVariant(s.bed), QVariant(), start);
        // The position picks the rest: n = 1 gets 2002 and 2011 eight times, n = 2 gets 2002 and
        // 2102 from today with CLBZ00 '1', and n = 6 gets 2001 and 2102.
        item("0", "0", n % 3 == 0 ? 2001 : 2002, 1, QVariant(), QVariant(), start);
        if (n % 3 == 1)
            item("0", "0", 2011, 8, QVariant(), QVariant(), start);
        if (n % 4 == 2)
            item("0", "1", 2102, 1, QVariant(), QVariant(), ymd(today));
        // The first stay of each ward also gets a category 3 account holding 1000, and the 2104
        // item is charged to that account.
        if (n == 0) {
            exec(c, QStringLiteral("INSERT INTO ZY_BRZHXX (BRID00, JFLBID, ZYID00, ZYE000, YKZYE0, YXQFJE, TYJE00, "
                                   "BJJE00, YBYZF0, SFDJ00) VALUES (:b, 3, :z, 1000, 1000, 0, 0, 0, 0, '0')"),
                 {{QStringLiteral("b"), s.brid}, {QStringLiteral("z"), s.zyid}});
            item("2", "0", 2104, 1, QVariant(), 3, start);
        }
    }

    // The regular and bed items posted up to three days ago, ward by ward.
    const QVariant op = selectValue(c, QStringLiteral("SELECT MIN(YGBH00) FROM BM_YGBM00 WHERE CZBZ00 = '1'"));
    // Collects the distinct wards in the order of the stays, so posting runs ward by ward in that
    // same order.
    QList<qint64> wards;
    for (const Stay &s : stays)
        if (!wards.contains(s.ward))
            wards << s.ward;
    for (qint64 ward : wards) {
        for (const char *kind : {"0", "1"}) {
            // A fresh StoredProc is made for each call, since its parameter values are kept
            // between calls.
            StoredProc p(c, QStringLiteral("SP_BQ_JZXMGZ_BQ"));
            p.setParam(QStringLiteral("PBQH000"), ward);
            // op is MIN(YGBH00) over the rows with CZBZ00 '1', which SQL returns as NULL when no
            // row matches.
            p.setParam(QStringLiteral("PCZY000"), op);
            p.setParam(QStringLiteral("PCLBZ00"), QStringLiteral("0"));
            p.setParam(QStringLiteral("PXMLB00"), QLatin1String(kind));
            p.setParam(QStringLiteral("PGZRQ00"), today.addDays(-3));
            p.execProc();
        }
    }
}

} // namespace db::demo
