/*
 * Seeds the admission and skin-test data of the demo hospital through plain SQL on the caller's
 * connection. fillDemoAdmissions first writes the disease dictionary, the system parameter and the
 * bed-class charge rules. It then reads the wards and hands each ward's three kWaiting patients to
 * insertWaiting, which takes its ids from the current MAX(ZYID00), so patients must be written one
 * at a time. The transfer row reuses that maximum right after the third insert, and emptyBed is
 * asked before each insert that needs a bed. Last, the skin-test lines already on the orders get
 * their PSTGBZ values in a fixed cycle.
 */
#include "database/demo/DemoAdmissions.h"

#include "database/Query.h"
#include "platform/Utf8.h"

#include <QStringList>

namespace db::demo {

namespace {

using platform::u;

// One dictionary row: the ICD code, the disease name and the two short codes stored as PYSM00 and
// WBSM00.
struct Disease {
    const char *code, *name, *py, *wb;
};
// Every kWaiting diagnosis code is one of these codes, so each waiting patient's RYZD00 is found
// in XT_ICD900.
const Disease kDiseases[] = {
    {"I10.x00", "高血压", "GXY", "YIW"},
    {"I25.101", "冠状动脉粥样硬化性心脏病", "GZDMZYYHXXZB", "PUEAOTTGNUED"},
    {"J18.900", "肺炎", "FY", "EO"},
    {"J44.100", "慢性阻塞性肺病急性加重", "MXZSXFBJXJZ", "NNBPNEUQNLT"},
    {"E11.900", "2型糖尿病", "XTNB", "GONU"},
    {"K35.900", "急性阑尾炎", "JXLWY", "QNUNO"},
    {"K80.200", "胆囊结石", "DNJS", "EGXD"},
    {"S72.000", "股骨颈骨折", "GGJGZ", "EMCMR"},
    {"O80.000", "单胎顺产", "DTSC", "UEKU"},
    {"O82.000", "剖宫产", "PGC", "UPU"},
    {"I63.900", "脑梗死", "NGS", "ESG"},
    {"N18.900", "慢性肾功能衰竭", "MXSGNSJ", "NNJAY"},
};

// One waiting patient: the condition goes to RYSQK0 and the diagnosis code to RYZD00.
struct Waiting {
    const char *name, *sex, *condition, *diagnosis;
};
// Per ward: a new admission with a registered bed, one without, and one
// transferred in from the next ward.
const Waiting kWaiting[][3] = {
    {{"钟立新", "男", "一般", "I10.x00"}, {"范雨晴", "女", "急", "J18.900"}, {"邓国平", "男", "一般", "I25.101"}},
    {{"韩志远", "男", "急", "K35.900"}, {"蒋秀兰", "女", "一般", "K80.200"}, {"曹建华", "男", "危", "S72.000"}},
    {{"唐美玲", "女", "一般", "O80.000"}, {"冯晓燕", "女", "急", "O82.000"}, {"许丽娟", "女", "一般", "O80.000"}},
};

// Returns the highest CH0000 among the ward's BM_CWK000 rows with CWZT00 '0'. MAX over no rows
// gives NULL, and nothing marks the bed as taken, so two calls on the same ward can name the same
// bed.
QVariant emptyBed(Connection &c, qint64 ward)
{
    return selectValue(c, QStringLiteral("SELECT MAX(CH0000) FROM BM_CWK000 WHERE BQH000 = :w AND CWZT00 = '0'"),
                       {{QStringLiteral("w"), ward}});
}

// Writes one patient, one stay and one account, all keyed by the next ZYID00: on an empty
// ZY_BRXXB0, zyid is 1, BRID00 is 10001 and the stay number is 100001. index picks insurance (even
// index), age and admission hour; index 2 gives a birth date 42 years back and a time of 10:15:00.
void insertWaiting(Connection &c, const Waiting &w, qint64 ward, qint64 department, const QVariant &bed,
                   const QDate &registered, int index)
{
    const qint64 zyid = selectValue(c, QStringLiteral("SELECT COALESCE(MAX(ZYID00), 0) + 1 FROM ZY_BRXXB0")).toLongLong();
    const qint64 brid = 10000 + zyid;
    const QString zyh = QString::number(100000 + zyid);
    const bool insured = index % 2 == 0;
    execSql(c, QStringLiteral("INSERT INTO BM_BRXXB0 (BRID00, BRXM00, BRXB00, CSRQ00, YBLB00, MRN000) "
                              "VALUES (:b, :n, :s, :d, :y, :m)"),
            {{QStringLiteral("b"), brid}, {QStringLiteral("n"), u(w.name)}, {QStringLiteral("s"), u(w.sex)},
             {QStringLiteral("d"), ymd(registered.addYears(-40 - index))},
             {QStringLiteral("y"), insured ? QStringLiteral("1") : QStringLiteral("0")}, {QStringLiteral("m"), zyh}});
    // BRZT00 '1' keeps these stays out of the demo queries that take statuses starting with '2'.
    // An insured stay gets FBBH00 '3' and a YBZYH0 of "YB" followed by its stay number.
    execSql(c,
            QStringLiteral("INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, MRN000, XM0000, XB0000, CSRQ00, BRZT00, "
                           "DQBQ00, DQKS00, RYCWH0, RYRQ00, RYSJ00, FBBH00, YBZXLB, YBBRLB, YBZYH0, RYZD00, RYSQK0) "
                           "VALUES (:z, :b, :h, :h2, :n, :s, :d, '1', :w, :k, :ch, :rq, :sj, :fb, :yb, :yb2, :ybh, "
                           ":zd, :qk)"),
            {{QStringLiteral("z"), zyid},
             {QStringLiteral("b"), brid},
             {QStringLiteral("h"), zyh},
             {QStringLiteral("h2"), zyh},
             {QStringLiteral("n"), u(w.name)},
             {QStringLiteral("s"), u(w.sex)},
             {QStringLiteral("d"), ymd(registered.addYears(-40 - index))},
             {QStringLiteral("w"), ward},
             {QStringLiteral("k"), department},
             {QStringLiteral("ch"), bed},
             {QStringLiteral("rq"), ymd(registered)},
             {QStringLiteral("sj"), QStringLiteral("%1:15:00").arg(8 + index, 2, 10, QLatin1Char('0'))},
             {QStringLiteral("fb"), insured ? QStringLiteral("3") : QStringLiteral("1")},
             {QStringLiteral("yb"), insured ? QStringLiteral("1") : QStringLiteral("0")},
             {QStringLiteral("yb2"), insured ? QStringLiteral("1") : QStringLiteral("0")},
             {QStringLiteral("ybh"), insured ? QStringLiteral("YB") + zyh : QStringLiteral("0")},
             {QStringLiteral("zd"), u(w.diagnosis)},
             {QStringLiteral("qk"), u(w.condition)}});
    // Opens account category 2 for the stay, with 2000 in ZYE000 and YKZYE0 and 500 in BJJE00.
    execSql(c, QStringLiteral("INSERT INTO ZY_BRZHXX (BRID00, JFLBID, ZYID00, ZYE000, YKZYE0, BJJE00) "
                              "VALUES (:b, 2, :z, 2000, 2000, 500)"),
            {{QStringLiteral("b"), brid}, {QStringLiteral("z"), zyid}});
}

} // namespace

void fillDemoAdmissions(Connection &c, const QDate &today)
{
    for (const Disease &d : kDiseases)
        execSql(c, QStringLiteral("INSERT INTO XT_ICD900 (ICD900, JBMC00, PYSM00, WBSM00) VALUES (:c, :n, :p, :w)"),
                {{QStringLiteral("c"), QLatin1String(d.code)}, {QStringLiteral("n"), u(d.name)},
                 {QStringLiteral("p"), QLatin1String(d.py)}, {QStringLiteral("w"), QLatin1String(d.wb)}});
    execSql(c, QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0) VALUES ('BQ_SZYS_RYZD', 'M')"));
    // A bed of the common class costs the bed fee once a day, a single room twice.
    for (const auto &[bedClass, count] : {std::pair{1, 1}, std::pair{2, 2}})
        execSql(c, QStringLiteral("INSERT INTO BM_CWJM00 (ID0000, CWDJ00, SFXMID, SFCS00, JJSFBZ) "
                                  "VALUES (:id, :k, 2017, :n, 'N')"),
                {{QStringLiteral("id"), c.nextval(QStringLiteral("SQ_BM_CWJM00_ID0000"))},
                 {QStringLiteral("k"), bedClass}, {QStringLiteral("n"), count}});

    // The inner join keeps only wards (BMXZ00 '9') with at least one BM_BQKS00 row, and the
    // ordering fixes which kWaiting row each ward gets.
    QList<std::pair<qint64, qint64>> wards; // ward, its first department
    {
        Query q(c, QStringLiteral("SELECT w.BMBH00, MIN(k.KSH000) FROM BM_BMBM00 w JOIN BM_BQKS00 k ON k.BQH000 = w.BMBH00 "
                                  "WHERE w.BMXZ00 = '9' GROUP BY w.BMBH00 ORDER BY w.BMBH00"));
        q.exec();
        while (q.next())
            wards.append({q.value(0).toLongLong(), q.value(1).toLongLong()});
    }
    for (int i = 0; i < wards.size(); ++i) {
        const auto [ward, department] = wards.at(i);
        // Wards beyond the third reuse the lists from the start, so ward index 3 takes row 0.
        const Waiting *names = kWaiting[i % int(std::size(kWaiting))];
        insertWaiting(c, names[0], ward, department, emptyBed(c, ward), today, 0);
        insertWaiting(c, names[1], ward, department, QVariant(), today, 1);
        // With a single ward, the next ward would be the ward itself, so no transfer is made.
        if (wards.size() < 2)
            continue;
        // Transferred in: his stay ended on the next ward, whose bed he
        // left is still named as his bed.
        const auto [from, fromDepartment] = wards.at((i + 1) % wards.size());
        Q_UNUSED(fromDepartment);
        // The bed is read before the insert, and the same bed is written both as the stay's RYCWH0
        // and as CH0000 of the movement row.
        const QVariant oldBed = emptyBed(c, from);
        insertWaiting(c, names[2], ward, department, oldBed, today.addDays(-4), 2);
        // insertWaiting used MAX(ZYID00) + 1, so the maximum is now the stay just written.
        const qint64 zyid = selectValue(c, QStringLiteral("SELECT MAX(ZYID00) FROM ZY_BRXXB0")).toLongLong();
        // The movement row runs on the from ward, from four days ago at 10:15 to today at 09:00.
        execSql(c, QStringLiteral("INSERT INTO BQ_BRLDXX (BQH000, ZYID00, CH0000, QSRQ00, QSSJ00, QSZT00, JSRQ00, "
                                  "JSSJ00, JSZT00) VALUES (:w, :z, :ch, :q, '10:15:00', :new, :j, '09:00:00', :out)"),
                {{QStringLiteral("w"), from},
                 {QStringLiteral("z"), zyid},
                 {QStringLiteral("ch"), oldBed},
                 {QStringLiteral("q"), ymd(today.addDays(-4))},
                 {QStringLiteral("new"), u("新入")},
                 {QStringLiteral("j"), ymd(today)},
                 {QStringLiteral("out"), u("转出")}});
    }

    // The skin tests of the in-ward patients' orders in every course, in
    // turn: waiting, given, positive, negative.
    QList<qint64> lines;
    {
        // Ordering by ward, bed and line keeps the cycle below the same from run to run.
        Query q(c, QStringLiteral("SELECT YZMXID FROM VW_BQ_PSYZ00 ORDER BY DQBQ00, RYCWH0, YZMXID"));
        q.exec();
        while (q.next())
            lines << q.value(0).toLongLong();
    }
    const QStringList courses{QString(), QStringLiteral("E"), QStringLiteral("+"), QStringLiteral("-")};
    for (int i = 0; i < lines.size(); ++i)
        execSql(c, QStringLiteral("UPDATE BQ_YPYZMX SET PSTGBZ = :s WHERE YZMXID = :id"),
                {{QStringLiteral("s"), courses.at(i % courses.size())}, {QStringLiteral("id"), lines.at(i)}});
}

} // namespace db::demo
