/*
 * Seeds the demo hospital with what a discharge needs, using SQL on the caller's connection. It
 * first writes the system parameters, maps charge items to invoice items, and fills three small
 * code dictionaries. Then it reads every in-ward stay into DischargeStay values and fetches one
 * sample drug and its unit price, both before any per-stay insert runs. For each stay it writes a
 * discharge diagnosis, medical-technology documents and pharmacy records. A per-ward counter
 * limits the documents to the first two stays of each ward, and the drug requisition and the two
 * prescriptions to the first stay.
 */
#include "database/demo/DemoDischarge.h"

#include "database/Query.h"

#include <QHash>
#include <QList>

namespace db::demo {

namespace {

// One stay as read from ZY_BRXXB0, keeping only the columns that the inserts below copy into other
// tables.
struct DischargeStay {
    qint64 zyid = 0, brid = 0, ward = 0, department = 0, doctor = 0;
    QString number, name, bed, doctorName;
};

} // namespace

void fillDemoDischarge(Connection &c, const QDate &today)
{
    // All four parameters get the same description; only BQ_CWGZTS is given 1, the other three 0.
    const std::pair<const char *, const char *> days[] = {
        {"BQ_YZTZTS", "0"}, {"BQ_CGGZTS", "0"}, {"BQ_CWGZTS", "1"}, {"BQ_DBGZTS", "0"}};
    for (const auto &[name, value] : days)
        execSql(c, QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0, SM0000) VALUES (:n, :v, :s)"),
                {{QStringLiteral("n"), QLatin1String(name)},
                 {QStringLiteral("v"), QLatin1String(value)},
                 {QStringLiteral("s"), QStringLiteral("出院截止日期提前天数")}});

    // Invoice items: the drug classes, beds and nursing, the rest as
    // treatment.
    execSql(c, QStringLiteral("INSERT INTO BM_FPXM00 (FPXMID, XMMC00) VALUES (1, '西药费'), (2, '中成药费'), "
                              "(3, '中草药费'), (4, '床位费'), (5, '护理费'), (6, '治疗费'), (7, '材料费')"));
    // The order of these updates matters, because each later one overwrites the earlier. Items
    // still without an invoice item default to 6. Items found in BM_CWJM00 are then moved to 4.
    // The listed ids go to 7 and then 5. The drug categories run last, so an item matching several
    // rules keeps the last match.
    execSql(c, QStringLiteral("UPDATE BM_YYSFXM SET ZYFPID = 6 WHERE ZYFPID IS NULL"));
    execSql(c, QStringLiteral("UPDATE BM_YYSFXM SET ZYFPID = 4 WHERE SFXMID IN (SELECT SFXMID FROM BM_CWJM00)"));
    execSql(c, QStringLiteral("UPDATE BM_YYSFXM SET ZYFPID = 7 WHERE SFXMID IN (2102, 2103)"));
    execSql(c, QStringLiteral("UPDATE BM_YYSFXM SET ZYFPID = 5 WHERE SFXMID IN (2001, 2002, 2003, 2101)"));
    // Drug category '0' maps to invoice item 1, '1' to 2 and '2' to 3, through the charge code
    // SFDM00 of BM_YPLB00.
    for (const auto &[category, item] : {std::pair{"0", 1}, std::pair{"1", 2}, std::pair{"2", 3}})
        execSql(c,
                QStringLiteral("UPDATE BM_YYSFXM SET ZYFPID = :f WHERE SFXMID IN "
                               "(SELECT SFDM00 FROM BM_YPLB00 WHERE LBBH00 = :l)"),
                {{QStringLiteral("f"), item}, {QStringLiteral("l"), QLatin1String(category)}});

    // The codes inserted into these three dictionaries are the ones the diagnosis insert below
    // uses: kind '3', outcome '2' and flag '0'.
    execSql(c, QStringLiteral("INSERT INTO XT_ZDLB00 (DM0000, MC0000) VALUES ('1', '门诊诊断'), ('2', '入院诊断'), "
                              "('3', '出院诊断'), ('4', '其他诊断')"));
    execSql(c, QStringLiteral("INSERT INTO XT_ZLXG00 (DM0000, MC0000) VALUES ('1', '治愈'), ('2', '好转'), "
                              "('3', '未愈'), ('4', '死亡'), ('5', '其他')"));
    execSql(c, QStringLiteral("INSERT INTO XT_SFYZ00 (DM0000, MC0000) VALUES ('0', '否'), ('1', '是')"));

    // The stays are loaded completely, and the query goes out of scope, before any insert depends
    // on them.
    QList<DischargeStay> stays;
    {
        // BRZT00 '20' selects the stays to process. Ordering by ward and then by ZYID00 makes the
        // per-ward counter below pick each ward's lowest ZYID00 first.
        Query q(c, QStringLiteral("SELECT ZYID00, BRID00, DQBQ00, DQKS00, ZZYS00, ZYH000, XM0000, RYCWH0, ZZYSXM "
                                  "FROM ZY_BRXXB0 WHERE BRZT00 = '20' ORDER BY DQBQ00, ZYID00"));
        q.exec();
        while (q.next()) {
            DischargeStay s;
            s.zyid = q.integer(QStringLiteral("ZYID00"));
            s.brid = q.integer(QStringLiteral("BRID00"));
            s.ward = q.integer(QStringLiteral("DQBQ00"));
            s.department = q.integer(QStringLiteral("DQKS00"));
            s.doctor = q.integer(QStringLiteral("ZZYS00"));
            s.number = q.text(QStringLiteral("ZYH000"));
            s.name = q.text(QStringLiteral("XM0000"));
            s.bed = q.text(QStringLiteral("RYCWH0"));
            s.doctorName = q.text(QStringLiteral("ZZYSXM"));
            stays.append(s);
        }
    }
    const QVariant drug = selectValue(c, QStringLiteral("SELECT MIN(YPNM00) FROM BM_YD0000 WHERE LBBH00 = '0' AND YXBZ00 = 'Y'"));
    Query drugRow(c, QStringLiteral("SELECT YPMC00, YPGG00, ZYFYDW, JLDW00, LSJ000, Z2J000, K2J000 FROM BM_YD0000 "
                                    "WHERE YPNM00 = :n"));
    drugRow.bind(QStringLiteral("n"), drug).exec();
    drugRow.next();
    const QString drugName = drugRow.text(QStringLiteral("YPMC00"));
    const QString drugSpec = drugRow.text(QStringLiteral("YPGG00"));
    const QString drugUnit = drugRow.text(QStringLiteral("ZYFYDW"));
    const QString doseUnit = drugRow.text(QStringLiteral("JLDW00"));
    const double stockFactor = drugRow.number(QStringLiteral("K2J000"));
    // The unit price is LSJ000 times Z2J000 divided by K2J000. For example, 12 × 10 / 100 gives
    // 1.2. When K2J000 is not positive, the division is skipped and LSJ000 is used unchanged.
    const double price = stockFactor > 0 ? drugRow.number(QStringLiteral("LSJ000")) * drugRow.number(QStringLiteral("Z2J000"))
                                               / stockFactor
                                         : drugRow.number(QStringLiteral("LSJ000"));
    drugRow.finish();

    // Maps a ward to the number of its stays seen so far. n is the stay's 0-based position within
    // its ward.
    QHash<qint64, int> perWard;
    int diagnosis = 0;
    for (const DischargeStay &s : std::as_const(stays)) {
        const int n = perWard[s.ward]++;
        // This counter is never reset per ward, so the 1st, 3rd, 5th … stays overall get the
        // diagnosis, dated yesterday. It runs before the n check, so every stay takes part, not
        // just the first two per ward.
        if (diagnosis++ % 2 == 0)
            execSql(c,
                    QStringLiteral("INSERT INTO BQ_BRZDXX (ID0000, BRID00, ZYID00, ZDLB00, ZDM000, ZDMC00, ZDRQ00, ZDSJ00, "
                                   "SFYZ00, ZLXG00, LRR000) VALUES (:id, :b, :z, '3', 'J18.900', '肺炎', :d, '09:00:00', "
                                   "'0', '2', :y)"),
                    {{QStringLiteral("id"), c.nextval(QStringLiteral("SQ_BQ_BRZDXX_ID0000"))},
                     {QStringLiteral("b"), s.brid},
                     {QStringLiteral("z"), s.zyid},
                     {QStringLiteral("d"), ymd(today.addDays(-1))},
                     {QStringLiteral("y"), s.doctor}});
        // From the third stay of a ward on, only the diagnosis above is written.
        if (n >= 2)
            continue;

        // The ward's documents: requested, priced, one of the executing
        // department's own, and one already charged (not pending).
        const struct {
            // state is written to XMZT00 and entered to YJLRBZ; amount is the total ZJE000.
            const char *item, *state, *entered;
            double amount;
        } documents[] = {{"胸部正位片", "0", "N", 80}, {"血常规", "1", "N", 25.5}, {"心电图", "1", "Y", 30},
                         {"腹部B超", "2", "N", 120}};
        for (const auto &d : documents) {
            // The second stay of a ward skips the 'Y' document and gets three documents; the first
            // stay gets all four.
            if (n == 1 && QLatin1String(d.entered) == QLatin1String("Y"))
                continue;
            // One sequence value serves as both YJDJH0 and YJFZH0. For state '2' it is also the
            // charge number SFDJH0; every other state gets 0. ZLXMID is looked up by the item's
            // abbreviation, falls back to the lowest item id, and is 0 when the dictionary is
            // empty.
            const qint64 id = c.nextval(QStringLiteral("SQ_YJ_YW0000_YJDJH0"));
            execSql(c,
                    QStringLiteral("INSERT INTO YJ_YW0000 (YJDJH0, YJFZH0, ZYGHID, BRID00, ZYHGHH, MZZYBZ, XMZT00, KDBQ00, "
                                   "KDKSBH, YJKSBH, YJLRBZ, ZLXMID, ZLXMJC, SL0000, DW0000, ZJE000, SFDJH0, KDRQ00, KDSJ00, "
                                   "KDYSXM, BRXM00) VALUES (:id, :id2, :z, :b, :h, '1', :st, :w, :k, NULL, :e, "
                                   "COALESCE((SELECT MIN(ZLXMID) FROM BM_ZLZD00 WHERE ZLXMJC = :mc), "
                                   "(SELECT MIN(ZLXMID) FROM BM_ZLZD00), 0), :mc, 1, '次', :je, "
                                   ":sf, :d, '10:00:00', :ys, :xm)"),
                    {{QStringLiteral("id"), id},
                     {QStringLiteral("id2"), id},
                     {QStringLiteral("z"), s.zyid},
                     {QStringLiteral("b"), s.brid},
                     {QStringLiteral("h"), s.number},
                     {QStringLiteral("st"), QLatin1String(d.state)},
                     {QStringLiteral("w"), s.ward},
                     {QStringLiteral("k"), s.department},
                     {QStringLiteral("e"), QLatin1String(d.entered)},
                     {QStringLiteral("mc"), QString::fromUtf8(d.item)},
                     {QStringLiteral("je"), d.amount},
                     {QStringLiteral("sf"), QLatin1String(d.state) == QLatin1String("2") ? id : 0},
                     {QStringLiteral("d"), ymd(today.addDays(-1))},
                     {QStringLiteral("ys"), s.doctorName},
                     {QStringLiteral("xm"), s.name}});
        }

        // Only the first stay of each ward reaches here. It gets a requisition for 2 units at the
        // computed price, entered today.
        if (n == 0 && drug.isValid()) {
            // A requisition line the pharmacy has not charged yet.
            execSql(c,
                    QStringLiteral("INSERT INTO YF_YZYPSQ (YPQLPC, TQDJH0, ZYID00, ZYH000, CH0000, BRXM00, DQKS00, BQBMBH, "
                                   "YFBMBH, YPDLBH, YPNM00, YPMC00, YPGG00, YPZSL0, QLDW00, LSDJ00, CSL000, JLDW00, ZHL000, "
                                   "PCMC00, YPYFMC, SFKSLY, YZCLLB, CXBZ00, QLZT00, THBZ00, FYBZ00, SRRQ00, SRSJ00, CZY000, "
                                   "YSGZH0) VALUES (:pc, 0, :z, :h, :ch, :xm, :k, :w, 302, '0', :yp, :mc, :gg, 2, :dw, :dj, "
                                   "1, :jl, 1, 'qd', '口服', 'N', '正常', 'Z', '0', '0', '0', :d, '09:00:00', :op, :op2)"),
                    {{QStringLiteral("pc"), c.nextval(QStringLiteral("SQ_YF_YZYPSQ_YPQLPC"))},
                     {QStringLiteral("z"), s.zyid},
                     {QStringLiteral("h"), s.number},
                     {QStringLiteral("ch"), s.bed},
                     {QStringLiteral("xm"), s.name},
                     {QStringLiteral("k"), s.department},
                     {QStringLiteral("w"), s.ward},
                     {QStringLiteral("yp"), drug},
                     {QStringLiteral("mc"), drugName},
                     {QStringLiteral("gg"), drugSpec},
                     {QStringLiteral("dw"), drugUnit},
                     {QStringLiteral("dj"), price},
                     {QStringLiteral("jl"), doseUnit},
                     {QStringLiteral("d"), ymd(today)},
                     {QStringLiteral("op"), s.doctor},
                     {QStringLiteral("op2"), s.doctor}});
            // An undispensed loose prescription, and a prescription of
            // another kind not yet charged.
            for (const char *kind : {"4", "1"}) {
                // The number is "CY" followed by the ward and the kind. For example, ward 12 and
                // kind 4 give CY124. Since kind is a single character and each ward passes here
                // once, the numbers differ.
                const QString number = QStringLiteral("CY%1%2").arg(s.ward).arg(QLatin1String(kind));
                execSql(c,
                        QStringLiteral("INSERT INTO YF_ZYCF00 (CFLSH0, ZYID00, YFBMBH, YSGZH0, YPDLBH, CZY000, CFZJE0, "
                                       "SFKSLY, CFSRBZ, CFZT00, SRRQ00, SRSJ00) VALUES (:n, :z, 302, :ys, '0', :op, :je, "
                                       ":ly, :kind, '0', :d, '11:00:00')"),
                        {{QStringLiteral("n"), number},
                         {QStringLiteral("z"), s.zyid},
                         {QStringLiteral("ys"), s.doctor},
                         {QStringLiteral("op"), s.doctor},
                         {QStringLiteral("je"), 2 * price},
                         {QStringLiteral("ly"), QLatin1String(kind) == QLatin1String("4") ? QStringLiteral("Y")
                                                                                          : QStringLiteral("N")},
                         {QStringLiteral("kind"), QLatin1String(kind)},
                         {QStringLiteral("d"), ymd(today)}});
                // The detail line joins its header through the same CFLSH0. Its 2 units at price
                // give the 2 * price total written in the header's CFZJE0.
                execSql(c,
                        QStringLiteral("INSERT INTO YF_ZYCFMX (CFID00, CFLSH0, YPNM00, YPMC00, CSL000, YPZSL0, CFDW00, "
                                       "ZHL000, YPYFMC, LSDJ00, YPJE00) VALUES (:id, :n, :yp, :mc, 1, 2, :dw, 1, '口服', "
                                       ":dj, :je)"),
                        {{QStringLiteral("id"), c.nextval(QStringLiteral("SQ_YF_ZYCFMX_CFID00"))},
                         {QStringLiteral("n"), number},
                         {QStringLiteral("yp"), drug},
                         {QStringLiteral("mc"), drugName},
                         {QStringLiteral("dw"), drugUnit},
                         {QStringLiteral("dj"), price},
                         {QStringLiteral("je"), 2 * price}});
            }
        }
    }
}

} // namespace db::demo
