#include "database/demo/DemoPharmacy.h"

#include "database/Query.h"
#include "database/demo/DemoHospital.h"

#include <QDateTime>

namespace db::demo {

void fillDemoPharmacy(Connection &c)
{
    Connection::Atomic block(c, true);
    // The ward's own pharmacy keeps its stock from order entry's demo data;
    // the outpatient pharmacy serving the wards too keeps two hundred of its
    // dispensing units (stock is counted in dose units) of the western and
    // patent drugs the ward's pharmacy carries.
    execSql(c, QStringLiteral("INSERT INTO YF_YPKCXX (YFBMBH, YPNM00, SJKCSL, YKKCSL, KCXX00, GZDJ00, PDXH00) "
                              "SELECT CAST(:p AS NUMERIC(10)), YPNM00, M2J000 * 200, 0, M2J000 * 10, 0, '1' FROM BM_YD0000 "
                              "WHERE YXBZ00 = 'Y' AND LBBH00 IN ('0', '1') AND YPNM00 IN (SELECT YPNM00 FROM YF_YPKCXX)"),
            {{QStringLiteral("p"), kOutpatientPharmacy}});
    execSql(c, QStringLiteral("INSERT INTO XT_YPFWFX (SLBMBH, YPLBBH, YFBMBH, MRBZ00) "
                              "SELECT DISTINCT x.SLBMBH, x.YPLBBH, CAST(:p AS NUMERIC(10)), 'N' FROM XT_YPFWFX x WHERE x.YPLBBH IN ('0', '1')"),
            {{QStringLiteral("p"), kOutpatientPharmacy}});

    // A deposit today for the in-ward patients left with less than 1000.
    const QDateTime now = c.serverNow();
    Query q(c, QStringLiteral("SELECT a.BRID00, a.ZYID00, a.YKZYE0 FROM ZY_BRZHXX a JOIN ZY_BRXXB0 b ON b.ZYID00 = a.ZYID00 "
                              "WHERE a.JFLBID = 2 AND b.BRZT00 LIKE '2%' AND a.YKZYE0 >= 0 AND a.YKZYE0 < 1000 "
                              "ORDER BY a.ZYID00"));
    q.exec();
    QList<std::pair<qint64, qint64>> low;
    while (q.next())
        low.append({q.integer(QStringLiteral("BRID00")), q.integer(QStringLiteral("ZYID00"))});
    for (const auto &p : low) {
        execSql(c,
                QStringLiteral("INSERT INTO ZY_BRJFB0 (JFID00, BRID00, ZYID00, JFLBID, JFJE00, ZFFS00, ZFFSMC, JFRQ00, JFSJ00, "
                               "CZYXM0, JFBZ00, JZDH00) VALUES (:id, :b, :z, 2, 3000, '1', :way, :d, '08:30:00', :who, '0', 0)"),
                {{QStringLiteral("id"), c.nextval(QStringLiteral("SQ_ZY_BRJFB0_JFID00"))},
                 {QStringLiteral("b"), p.first},
                 {QStringLiteral("z"), p.second},
                 {QStringLiteral("way"), QStringLiteral("现金")},
                 {QStringLiteral("d"), now.toString(QStringLiteral("yyyyMMdd"))},
                 {QStringLiteral("who"), QStringLiteral("住院收费处")}});
        execSql(c, QStringLiteral("UPDATE ZY_BRZHXX SET ZYE000 = ZYE000 + 3000, YKZYE0 = YKZYE0 + 3000 "
                                  "WHERE BRID00 = :b AND JFLBID = 2"),
                {{QStringLiteral("b"), p.first}});
    }
    block.done();
}

} // namespace db::demo
