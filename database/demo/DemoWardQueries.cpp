/*
 * Adds the rows the ward's query screens show for the first demo ward: drug requisitions with
 * their dispense and collection state, a same-day bed change before discharge, allergy records,
 * diagnoses and two appointments with a separate department. fillDemoWardQueries looks up the
 * ward, its deposit-covered patients, a nurse and a doctor once and hands them to each step. The
 * steps pick stays by position, so the first, second and third patients each get fixed parts. Each
 * step returns without writing when too few patients or drugs are found. Runs on the caller's
 * connection and commits nothing.
 */
#include "database/demo/DemoWardQueries.h"

#include "database/Query.h"
#include "platform/Utf8.h"

#include <QList>

namespace db::demo {

namespace {

using platform::u;

// One stay as read in coveredStaysInWard. The bed is trimmed, and department is the stay's DQKS00.
struct QueryStay {
    qint64 zyid = 0, brid = 0;
    QString number, name, bed;
    int department = 0;
};

// Newest stay first, so stays.at(0) is the latest admission among the patients that pass the
// filter.
QList<QueryStay> coveredStaysInWard(Connection &c, qint64 ward)
{
    // The ward's latest patients whose deposit covers them, so that the
    // rows added here stay apart from the patients other demo rows single
    // out (the one in arrears, the first admissions).
    Query q(c, QStringLiteral("SELECT b.ZYID00, b.BRID00, b.ZYH000, b.XM0000, b.RYCWH0, b.DQKS00 FROM ZY_BRXXB0 b "
                              "JOIN ZY_BRZHXX a ON a.BRID00 = b.BRID00 AND a.JFLBID = 2 "
                              "WHERE b.DQBQ00 = :w AND b.BRZT00 = '20' AND b.RYCWH0 IS NOT NULL AND a.YKZYE0 > 0 "
                              "ORDER BY b.ZYID00 DESC"));
    // Only stays with BRZT00 '20', a bed, and a JFLBID 2 account whose YKZYE0 is above zero are
    // kept.
    q.bind(QStringLiteral("w"), ward).exec();
    QList<QueryStay> out;
    while (q.next())
        out << QueryStay{q.integer(QStringLiteral("ZYID00")), q.integer(QStringLiteral("BRID00")),
                    q.text(QStringLiteral("ZYH000")), q.text(QStringLiteral("XM0000")),
                    q.text(QStringLiteral("RYCWH0")).trimmed(), int(q.integer(QStringLiteral("DQKS00")))};
    return out;
}

struct StockedDrug {
    qint64 drug = 0;
    qint64 pharmacy = 0;
    QString category, name, spec, unit;
    double price = 0; // per dispensing unit
};

// Stock rows in departments whose BMXZ00 is '3', for drugs with LBBH00 '0' and PDXH00 not '0'.
// Rows are ordered by LSJ000 descending, so the first entry has the highest LSJ000. A drug stocked
// in two such departments appears twice.
QList<StockedDrug> stockedDrugs(Connection &c)
{
    // PRICE is LSJ000 / K2J000 * Z2J000 rounded to two places; the * 1.0 keeps the division from
    // truncating. For example, LSJ000 12, K2J000 24 and Z2J000 2 give 1.00.
    Query q(c, QStringLiteral("SELECT d.YPNM00, k.YFBMBH, d.LBBH00, d.YPMC00, d.YPGG00, d.ZYFYDW, "
                              "ROUND(d.LSJ000 * 1.0 / d.K2J000 * d.Z2J000, 2) AS PRICE "
                              "FROM YF_YPKCXX k JOIN BM_YD0000 d ON d.YPNM00 = k.YPNM00 JOIN BM_BMBM00 b ON b.BMBH00 = k.YFBMBH "
                              "WHERE b.BMXZ00 = '3' AND d.LBBH00 = '0' AND k.PDXH00 <> '0' ORDER BY d.LSJ000 DESC, d.YPNM00"));
    q.exec();
    QList<StockedDrug> out;
    while (q.next())
        out << StockedDrug{q.integer(QStringLiteral("YPNM00")), q.integer(QStringLiteral("YFBMBH")),
                           q.text(QStringLiteral("LBBH00")), q.text(QStringLiteral("YPMC00")),
                           q.text(QStringLiteral("YPGG00")), q.text(QStringLiteral("ZYFYDW")),
                           q.number(QStringLiteral("PRICE"))};
    return out;
}

// Writes five requisition lines over three stays and three drugs, naming the nurse as collector on
// the collected ones.
void requisitions(Connection &c, qint64 ward, const QList<QueryStay> &stays, const QDate &today, const QVariant &nurse)
{
    const QList<StockedDrug> drugs = stockedDrugs(c);
    // The lines below use drugs 0 to 2 and stays 0 to 2, so fewer than three of either writes
    // nothing.
    if (drugs.size() < 3 || stays.size() < 3)
        return;
    const StockedDrug &valuable = drugs.at(0);
    // Sets GZDJ00 on every stock row of the first drug, which the third line then requisitions.
    execSql(c, QStringLiteral("UPDATE YF_YPKCXX SET GZDJ00 = 1 WHERE YPNM00 = :d"), {{QStringLiteral("d"), valuable.drug}});
    const QString day = ymd(today);
    const QString batch1 = QStringLiteral("CK") + day + QStringLiteral("01");
    const QString batch2 = QStringLiteral("CK") + day + QStringLiteral("02");
    // One value from the sequence is shared as TQDJH0 by all five lines; each line then draws its
    // own YPQLPC from the same sequence.
    const qint64 extraction = c.nextval(QStringLiteral("SQ_YF_YZYPSQ_YPQLPC"));
    // Holds references into stays and drugs, which both outlive the list built from it.
    struct Line {
        const QueryStay &stay;
        const StockedDrug &drug;
        double quantity;
        const char *state, *kind;
        QString batch;
        bool collected;
    };
    // The first three lines share batch 01 and are collected; the fourth is on batch 02 and the
    // fifth on 03, neither collected. Stay 0 gets drug 1 and the first drug, stay 1 gets drugs 1
    // and 2, and stay 2 gets drug 2.
    const QList<Line> lines = {
        {stays.at(0), drugs.at(1), 6, "4", "0", batch1, true},  {stays.at(1), drugs.at(1), 4, "4", "0", batch1, true},
        {stays.at(0), valuable, 1, "4", "1", batch1, true},     {stays.at(2), drugs.at(2), 3, "2", "1", batch2, false},
        {stays.at(1), drugs.at(2), 2, "2", "0", QStringLiteral("CK") + day + QStringLiteral("03"), false},
    };
    for (const Line &l : lines) {
        // Only state "1" counts as not dispensed. With the states "4" and "2" used here, every
        // line gets FYBZ00 '1' and a dispense time of 10:00:00.
        const bool dispensed = QLatin1String(l.state) != QLatin1String("1");
        execSql(c,
                QStringLiteral("INSERT INTO YF_YZYPSQ (YPQLPC, TQDJH0, ZYID00, ZYH000, CH0000, BRXM00, DQKS00, BQBMBH, "
                               "YFBMBH, YPDLBH, YPNM00, YPMC00, YPGG00, YPZSL0, QLDW00, LSDJ00, ZHL000, PCMC00, YPYFMC, "
                               "SFKSLY, YZCLLB, CXBZ00, QLZT00, THBZ00, FYBZ00, SRRQ00, SRSJ00, HZBZ00, JZRQ00, FYRQ00, "
                               "FYSJ00, FYR000, CKDH00, LYR000, LYRQ00, LYSJ00) VALUES (:pc, :tq, :z, :h, :ch, :xm, :k, "
                               ":w, :yf, :lb, :yp, :mc, :gg, :sl, :dw, :dj, 1, 'qd', '口服', 'N', '正常', 'Z', :st, '0', "
                               ":fy, :d, '08:00:00', :hz, :d2, :fyrq, :fysj, :fyr, :ck, :lyr, :lyrq, :lysj)"),
                {{QStringLiteral("pc"), c.nextval(QStringLiteral("SQ_YF_YZYPSQ_YPQLPC"))},
                 {QStringLiteral("tq"), extraction},
                 {QStringLiteral("z"), l.stay.zyid},
                 {QStringLiteral("h"), l.stay.number},
                 {QStringLiteral("ch"), l.stay.bed},
                 {QStringLiteral("xm"), l.stay.name},
                 {QStringLiteral("k"), l.stay.department},
                 {QStringLiteral("w"), ward},
                 {QStringLiteral("yf"), l.drug.pharmacy},
                 {QStringLiteral("lb"), l.drug.category},
                 {QStringLiteral("yp"), l.drug.drug},
                 {QStringLiteral("mc"), l.drug.name},
                 {QStringLiteral("gg"), l.drug.spec},
                 {QStringLiteral("sl"), l.quantity},
                 {QStringLiteral("dw"), l.drug.unit},
                 {QStringLiteral("dj"), l.drug.price},
                 {QStringLiteral("st"), QLatin1String(l.state)},
                 {QStringLiteral("fy"), dispensed ? QStringLiteral("1") : QStringLiteral("0")},
                 {QStringLiteral("d"), day},
                 {QStringLiteral("hz"), QLatin1String(l.kind)},
                 {QStringLiteral("d2"), day},
                 {QStringLiteral("fyrq"), dispensed ? QVariant(day) : QVariant()},
                 {QStringLiteral("fysj"), dispensed ? QVariant(QStringLiteral("10:00:00")) : QVariant()},
                 {QStringLiteral("fyr"), QVariant()},
                 {QStringLiteral("ck"), l.batch.isEmpty() ? QVariant() : QVariant(l.batch)},
                 {QStringLiteral("lyr"), l.collected ? nurse : QVariant()},
                 {QStringLiteral("lyrq"), l.collected ? QVariant(day) : QVariant()},
                 {QStringLiteral("lysj"), l.collected ? QVariant(QStringLiteral("10:30:00")) : QVariant()}});
    }
}

void bedChange(Connection &c, qint64 ward, const QDate &today)
{
    // A patient discharged today (his stay still names the ward): before he
    // left he moved beds this morning. His stretch on the ward is split:
    // on another bed until 08:00 ('换出'), then on his own ('换入') until
    // the discharge.
    const QString day = ymd(today);
    // Takes the newest stay discharged today from this ward whose ward stretch began before today
    // and ended after 08:00, so splitting it at 08:00 leaves two non-empty parts.
    Query q(c, QStringLiteral("SELECT l.ZYID00, l.CH0000, l.JSSJ00 FROM BQ_BRLDXX l JOIN ZY_BRXXB0 b ON b.ZYID00 = l.ZYID00 "
                              "WHERE b.DQBQ00 = :w AND b.BRZT00 = '3' AND l.BQH000 = :w2 AND l.JSZT00 = '出院' "
                              "AND l.JSRQ00 = :d AND l.QSRQ00 < :d2 AND l.JSSJ00 > '08:00:00' ORDER BY l.ZYID00 DESC"));
    q.bindAll({{QStringLiteral("w"), ward}, {QStringLiteral("w2"), ward}, {QStringLiteral("d"), day},
               {QStringLiteral("d2"), day}})
        .exec();
    if (!q.next())
        return;
    const qint64 stay = q.integer(QStringLiteral("ZYID00"));
    const QString bed = q.text(QStringLiteral("CH0000")).trimmed();
    const QString left = q.text(QStringLiteral("JSSJ00"));
    // The three values are copied out and the result is finished before the next statements run.
    q.finish();
    // Lowest other bed of the ward. It is null when the ward has no other bed, and then nothing is
    // changed.
    const QVariant other = selectValue(c, QStringLiteral("SELECT MIN(CH0000) FROM BM_CWK000 WHERE BQH000 = :w AND CH0000 <> :b"),
                                       {{QStringLiteral("w"), ward}, {QStringLiteral("b"), bed}});
    if (!other.isValid() || other.isNull())
        return;
    // The existing stretch keeps its start, moves to the other bed and now ends at 08:00 with
    // '换出'.
    execSql(c,
            QStringLiteral("UPDATE BQ_BRLDXX SET CH0000 = :old, JSSJ00 = '08:00:00', JSZT00 = '换出' "
                           "WHERE ZYID00 = :z AND BQH000 = :w AND JSZT00 = '出院'"),
            {{QStringLiteral("old"), other}, {QStringLiteral("z"), stay}, {QStringLiteral("w"), ward}});
    // The new stretch covers the patient's own bed from 08:00 to the original end, still ending
    // '出院'. For example, a stretch ending 11:20 becomes the other bed until 08:00, then the own
    // bed from 08:00 to 11:20.
    execSql(c, QStringLiteral("INSERT INTO BQ_BRLDXX (BQH000, ZYID00, CH0000, QSRQ00, QSSJ00, QSZT00, JSRQ00, JSSJ00, "
                              "JSZT00) VALUES (:w, :z, :ch, :d, '08:00:00', '换入', :d2, :t, '出院')"),
            {{QStringLiteral("w"), ward},
             {QStringLiteral("z"), stay},
             {QStringLiteral("ch"), bed},
             {QStringLiteral("d"), day},
             {QStringLiteral("d2"), day},
             {QStringLiteral("t"), left}});
}

void allergies(Connection &c, const QList<QueryStay> &stays, const QDate &today, const QVariant &reporter)
{
    // The first two drugs with LBBH00 '0' by YPNM00; the loop stops once two are read.
    Query q(c, QStringLiteral("SELECT YPNM00 FROM BM_YD0000 WHERE LBBH00 = '0' ORDER BY YPNM00"));
    q.exec();
    QList<qint64> drugs;
    while (q.next() && drugs.size() < 2)
        drugs << q.integer(QStringLiteral("YPNM00"));
    if (drugs.size() < 2 || stays.size() < 3)
        return;
    const struct {
        int stay;
        qint64 drug;
        const char *result;
        int daysAgo;
    } records[] = {{1, drugs.at(0), "皮试阳性(+)", 2}, {1, drugs.at(1), "皮疹", 1}, {2, drugs.at(0), "皮试阳性(++)", 0}};
    for (const auto &r : records)
        execSql(c,
                QStringLiteral("INSERT INTO YJ_BRGMJL (BRID00, YPNM00, ZCBZ00, JGMS00, JLRQ00, JLR000) "
                               "SELECT :b, :d, 'N', :r, :rq, :jlr FROM XT_YYXX00 WHERE NOT EXISTS "
                               "(SELECT 1 FROM YJ_BRGMJL g WHERE g.BRID00 = :b2 AND g.YPNM00 = :d2)"),
                {{QStringLiteral("b"), stays.at(r.stay).brid},
                 {QStringLiteral("d"), r.drug},
                 {QStringLiteral("r"), u(r.result)},
                 {QStringLiteral("rq"), ymd(today.addDays(-r.daysAgo))},
                 {QStringLiteral("jlr"), reporter},
                 {QStringLiteral("b2"), stays.at(r.stay).brid},
                 {QStringLiteral("d2"), r.drug}});
}

void diagnoses(Connection &c, const QList<QueryStay> &stays, const QVariant &doctor)
{
    const char *names[] = {"社区获得性肺炎", "2型糖尿病", "高血压病3级", "慢性阻塞性肺疾病急性加重", "冠状动脉粥样硬化性心脏病"};
    // n advances only when a row is written, so the names go out in order among the stays that get
    // one.
    int n = 0;
    for (const QueryStay &s : stays.mid(0, 4)) {
        if (selectValue(c, QStringLiteral("SELECT COUNT(*) FROM BQ_BRZDXX WHERE ZYID00 = :z"), {{QStringLiteral("z"), s.zyid}})
                .toInt()
            > 0)
            continue;
        // The diagnosis date and time are copied from the stay's RYRQ00 and RYSJ00, and ZDLB00 is
        // fixed at '3'.
        execSql(c,
                QStringLiteral("INSERT INTO BQ_BRZDXX (ID0000, BRID00, ZYID00, ZDLB00, ZDMC00, ZDRQ00, ZDSJ00, LRR000) "
                               "SELECT :id, :b, :z, '3', :mc, RYRQ00, RYSJ00, :lrr FROM ZY_BRXXB0 WHERE ZYID00 = :z2"),
                {{QStringLiteral("id"), c.nextval(QStringLiteral("SQ_BQ_BRZDXX_ID0000"))},
                 {QStringLiteral("b"), s.brid},
                 {QStringLiteral("z"), s.zyid},
                 {QStringLiteral("mc"), u(names[n++ % std::size(names)])},
                 {QStringLiteral("lrr"), doctor},
                 {QStringLiteral("z2"), s.zyid}});
    }
}

void appointments(Connection &c, qint64 ward, const QList<QueryStay> &stays, const QDate &today)
{
    if (stays.size() < 2)
        return;
    // Next item id above the current maximum, with the second item taking first + 1. COALESCE
    // makes an empty table start at 1.
    const qint64 first = selectValue(c, QStringLiteral("SELECT COALESCE(MAX(ZLXMID), 0) FROM BM_ZLZD00")).toLongLong() + 1;
    // The department that arranges them, of its own so that no demo ward
    // executes them.
    const qint64 dept = selectValue(c, QStringLiteral("SELECT MAX(BMBH00) FROM BM_BMBM00")).toLongLong() + 1;
    // The new department id is MAX(BMBH00) + 1, which puts it above every department already
    // present.
    execSql(c, QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, BMXZ00, FLAG00, CZBZ00, PYSM00) "
                              "VALUES (:id, '超声内镜中心', '0501', '5', 1, '1', 'CSNJZX')"),
            {{QStringLiteral("id"), dept}});
    execSql(c, QStringLiteral("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMBH, ZLXMJC, LBBZ00, DW0000, PYSM00, QYRQ00, SFYY00) "
                              "VALUES (:a, '090001', '腹部彩超', '1', '次', 'FBCC', '20200101', 'Y'), "
                              "(:b, '090002', '胃镜检查', '1', '次', 'WJJC', '20200101', 'Y')"),
            {{QStringLiteral("a"), first}, {QStringLiteral("b"), first + 1}});
    const struct {
        int stay;
        qint64 item;
        const char *name, *time;
        bool arranged;
    } docs[] = {{0, first, "腹部彩超", "08:40:00", true}, {1, first + 1, "胃镜检查", "09:15:00", false}};
    // The first appointment is arranged for tomorrow at 09:30:00; the second is left with no date
    // or time.
    for (const auto &d : docs) {
        const QueryStay &s = stays.at(d.stay);
        // ZJE000 is 0, and the ordering doctor and clerk are fixed text rather than the ward's
        // staff.
        execSql(c,
                QStringLiteral("INSERT INTO YJ_YW0000 (YJDJH0, ZYGHID, BRID00, ZYHGHH, MZZYBZ, XMZT00, KDBQ00, KDKSBH, "
                               "YJKSBH, ZLXMID, ZLXMJC, SL0000, DW0000, ZJE000, KDRQ00, KDSJ00, KDYSXM, LRXM00, BRXM00, "
                               "APRQ00, APSJ00) VALUES (:id, :z, :b, :h, '1', '0', :w, :k, :yj, :item, :mc, 1, '次', 0, :d, "
                               ":t, '演示医生', '演示护士', :xm, :ap, :aps)"),
                {{QStringLiteral("id"), c.nextval(QStringLiteral("SQ_YJ_YW0000_YJDJH0"))},
                 {QStringLiteral("z"), s.zyid},
                 {QStringLiteral("b"), s.brid},
                 {QStringLiteral("h"), s.number},
                 {QStringLiteral("w"), ward},
                 {QStringLiteral("k"), s.department},
                 {QStringLiteral("yj"), dept},
                 {QStringLiteral("item"), d.item},
                 {QStringLiteral("mc"), u(d.name)},
                 {QStringLiteral("d"), ymd(today)},
                 {QStringLiteral("t"), QLatin1String(d.time)},
                 {QStringLiteral("xm"), s.name},
                 {QStringLiteral("ap"), d.arranged ? QVariant(ymd(today.addDays(1))) : QVariant()},
                 {QStringLiteral("aps"), d.arranged ? QVariant(QStringLiteral("09:30:00")) : QVariant()}});
    }
}

} // namespace

void fillDemoWardQueries(Connection &c, const QDate &today)
{
    // Lowest id with BMXZ00 '9'. MIN gives null when there is none, and then nothing is written.
    const QVariant firstWard = selectValue(c, QStringLiteral("SELECT MIN(BMBH00) FROM BM_BMBM00 WHERE BMXZ00 = '9'"));
    if (!firstWard.isValid() || firstWard.isNull())
        return;
    const qint64 ward = firstWard.toLongLong();
    const QList<QueryStay> stays = coveredStaysInWard(c, ward);
    // Lowest employee id on the ward, used as the collecting nurse; it is null when the ward has
    // no staff.
    const QVariant nurse = selectValue(c, QStringLiteral("SELECT MIN(YGBH00) FROM BM_YGBM00 WHERE BMBH00 = :w"),
                                       {{QStringLiteral("w"), ward}});
    // Lowest employee with YSLB00 set, used as the allergy reporter and the diagnosis recorder.
    const QVariant doctor = selectValue(c, QStringLiteral("SELECT MIN(YGBH00) FROM BM_YGBM00 WHERE YSLB00 IS NOT NULL"));
    requisitions(c, ward, stays, today, nurse);
    bedChange(c, ward, today);
    allergies(c, stays, today, doctor);
    diagnoses(c, stays, doctor);
    appointments(c, ward, stays, today);
}

} // namespace db::demo
