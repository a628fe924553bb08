/*
 * Adds the data that order entry relies on, in SQL on the caller's connection. It stocks the
 * inpatient pharmacy and writes the insurance catalogues for kinds '1' and '2'. It also adds two
 * contraindication groups and the default start times of new orders. Two drug ids are set apart so
 * that stock checks find one drug with no stock row and one with zero stock.
 */
#include "database/demo/DemoEntry.h"

#include "database/Query.h"
#include "database/demo/DemoHospital.h"

namespace db::demo {

namespace {

// kNoStock gets no row in YF_YPKCXX at all, while kOutOfStock gets a row holding 0.
constexpr qint64 kNoStock = 1024;  // 氯化钾缓释片
constexpr qint64 kOutOfStock = 1022; // 硝酸甘油片

} // namespace

void fillDemoEntryData(Connection &c)
{
    // Stock in dose units: a hundred dispensing units of each drug.
    execSql(c,
            QStringLiteral("INSERT INTO YF_YPKCXX (YFBMBH, YPNM00, SJKCSL, YKKCSL, KCXX00, GZDJ00, PDXH00) "
                           "SELECT :ph, YPNM00, CASE WHEN YPNM00 = :out THEN 0 ELSE Z2J000 * 100 END, 0, Z2J000 * 5, 0, '1' "
                           "FROM BM_YD0000 WHERE YPNM00 <> :none"),
            {{QStringLiteral("ph"), kInpatientPharmacy}, {QStringLiteral("out"), kOutOfStock},
             {QStringLiteral("none"), kNoStock}});

    // Insurance catalogues: kinds '1' and '2', patient class '1'. Patent
    // drugs and examinations are 乙类 with a tenth paid by the patient.
    for (const char *kind : {"1", "2"}) {
        // Drugs go into the catalogue, as do treatment items with LBBZ00 '1'. Category 1 drugs and
        // category 2 items are 乙类 with ZFBL00 0.1; everything else is 甲类 with 0.
        execSql(c,
                QStringLiteral("INSERT INTO BM_YBYPML (YBZXLB, YBBRLB, YPNM00, YBLBMC, ZFBL00) "
                               "SELECT :k, '1', YPNM00, CASE WHEN LBBH00 = '1' THEN '乙类' ELSE '甲类' END, "
                               "CASE WHEN LBBH00 = '1' THEN 0.1 ELSE 0 END FROM BM_YD0000"),
                {{QStringLiteral("k"), QLatin1String(kind)}});
        execSql(c,
                QStringLiteral("INSERT INTO BM_YBZLML (YBZXLB, YBBRLB, ZLXMID, YBLBMC, ZFBL00) "
                               "SELECT :k, '1', ZLXMID, CASE WHEN LBBH00 = 2 THEN '乙类' ELSE '甲类' END, "
                               "CASE WHEN LBBH00 = 2 THEN 0.1 ELSE 0 END FROM BM_ZLZD00 WHERE LBBZ00 = '1'"),
                {{QStringLiteral("k"), QLatin1String(kind)}});
    }

    // Contraindication groups by order drug (YZYYP0 of BM_YD0000).
    const struct {
        int group;
        const char *name;
        int orderDrug;
    } pairs[] = {{1, "抗血小板与非甾体抗炎药", 510}, {1, "抗血小板与非甾体抗炎药", 513},
                 {2, "喹诺酮与茶碱类", 523},         {2, "喹诺酮与茶碱类", 521}};
    // Each group is two rows sharing ZB0000 and its name, each with its own id from the sequence.
    for (const auto &p : pairs)
        execSql(c,
                QStringLiteral("INSERT INTO BM_YPJJB0 (ID0000, ZB0000, ZBMC00, YZYYP0) VALUES (:id, :zb, :mc, :yp)"),
                {{QStringLiteral("id"), c.nextval(QStringLiteral("SQ_BM_YPJJB0_ID0000"))},
                 {QStringLiteral("zb"), p.group}, {QStringLiteral("mc"), QString::fromUtf8(p.name)},
                 {QStringLiteral("yp"), p.orderDrug}});

    // Default start times of new orders: ordinary, injections, non-drug.
    const std::pair<const char *, const char *> times[] = {
        {"BQ_PTYZMRQYSJ", "08:00"}, {"BQ_ZSYZMRQYSJ", "09:00"}, {"BQ_FYYZMRQYSJ", "08:30"}};
    // A setting is inserted only when the lookup finds no valid value, so an existing value is
    // left alone.
    for (const auto &t : times) {
        if (!selectValue(c, QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = :n"),
                         {{QStringLiteral("n"), QLatin1String(t.first)}})
                 .isValid())
            execSql(c, QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0) VALUES (:n, :v)"),
                    {{QStringLiteral("n"), QLatin1String(t.first)}, {QStringLiteral("v"), QLatin1String(t.second)}});
    }
}

} // namespace db::demo
