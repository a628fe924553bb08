/*
 * Seeds the clinical-record data on the caller's connection in four steps, each reading rows that
 * other demo steps have written. Dictionaries come first: operations, anesthesia methods,
 * preoperative diagnoses and five code/name tables. Next comes one attending-doctor history row
 * for each in-ward stay. Then, for the first in-ward stay that has a ZDLB00 '3' diagnosis, it adds
 * two more diagnoses, an operation record and a pending operation application with two detail
 * lines. Last, the first birth record gains a second baby; a step whose query finds no row writes
 * nothing.
 */
#include "database/demo/DemoClinicalRecords.h"

#include "database/Query.h"

#include <QList>
#include <QVariantList>

namespace db::demo {

namespace {

// Writes code/name rows into a table with DM0000 and MC0000 columns. The table name is formatted
// into the SQL text, while the values are bound.
void pairs(Connection &c, const char *table, const std::initializer_list<std::pair<const char *, const char *>> &rows)
{
    for (const auto &[code, name] : rows)
        execSql(c, QStringLiteral("INSERT INTO %1 (DM0000, MC0000) VALUES (:d, :m)").arg(QLatin1String(table)),
                {{QStringLiteral("d"), QString::fromUtf8(code)}, {QStringLiteral("m"), QString::fromUtf8(name)}});
}

} // namespace

void fillDemoClinicalRecords(Connection &c, const QDate &today)
{
    // Each row holds a code, name, CM3000 code and grade; 47.0901, 53.0001 and 86.0401 are used by
    // the records below.
    const struct {
        const char *code, *name, *cm3, *grade;
    } operations[] = {
        {"47.0901", "阑尾切除术", "47.09", "二级"},     {"51.2201", "腹腔镜胆囊切除术", "51.23", "三级"},
        {"53.0001", "腹股沟疝修补术", "53.00", "二级"}, {"74.1001", "子宫下段剖宫产术", "74.1", "三级"},
        {"81.5101", "全髋关节置换术", "81.51", "四级"}, {"86.0401", "皮肤脓肿切开引流术", "86.04", "一级"},
    };
    for (const auto &o : operations)
        execSql(c, QStringLiteral("INSERT INTO BM_SSZD00 (SSBH00, SSMC00, CM3000, SSDJMC) VALUES (:b, :m, :c, :d)"),
                {{QStringLiteral("b"), QString::fromUtf8(o.code)},
                 {QStringLiteral("m"), QString::fromUtf8(o.name)},
                 {QStringLiteral("c"), QString::fromUtf8(o.cm3)},
                 {QStringLiteral("d"), QString::fromUtf8(o.grade)}});
    // Method 02 is the one named by both the operation record and the application below.
    const std::pair<const char *, const char *> methods[] = {
        {"01", "全身麻醉"}, {"02", "硬膜外麻醉"}, {"03", "腰麻"}, {"04", "局部麻醉"}, {"05", "神经阻滞麻醉"}};
    for (const auto &[code, name] : methods)
        execSql(c, QStringLiteral("INSERT INTO BM_MZZD00 (MZBH00, MZMC00) VALUES (:b, :m)"),
                {{QStringLiteral("b"), QString::fromUtf8(code)}, {QStringLiteral("m"), QString::fromUtf8(name)}});
    const char *preOperative[] = {"急性阑尾炎", "胆囊结石伴慢性胆囊炎", "腹股沟斜疝", "股骨头坏死"};
    // The pre-increment numbers the names 1 to 4 in order.
    int id = 0;
    for (const char *name : preOperative)
        execSql(c, QStringLiteral("INSERT INTO BM_ZDZD00 (ZDID00, ZDMC00) VALUES (:i, :m)"),
                {{QStringLiteral("i"), ++id}, {QStringLiteral("m"), QString::fromUtf8(name)}});
    pairs(c, "XT_FMFS00", {{"1", "顺产"}, {"2", "剖宫产"}, {"3", "产钳助产"}, {"4", "胎头吸引"}});
    pairs(c, "XT_TS0000", {{"1", "单胎"}, {"2", "双胎"}, {"3", "三胎"}});
    pairs(c, "XT_HYPL00", {{"0", "无"}, {"1", "I度"}, {"2", "II度"}, {"3", "III度"}});
    pairs(c, "XT_YEQK00", {{"1", "良好"}, {"2", "轻度窒息"}, {"3", "重度窒息"}});
    pairs(c, "XT_XB0000", {{"1", "男"}, {"2", "女"}});

    // Every in-ward stay: its attending doctor since admission, as the
    // system generates it.
    {
        // All stays are read before any insert so that their sequence ids can be fetched at once.
        // The join drops a stay whose ZZYS00 has no BM_YGBM00 row, and a null RYSJ00 reads as
        // 08:00:00.
        QList<QVariantList> stays;
        Query p(c, QStringLiteral("SELECT s.ZYID00, s.ZZYS00, s.DQKS00, s.RYRQ00, COALESCE(s.RYSJ00, '08:00:00'), y.YSLB00 "
                                  "FROM ZY_BRXXB0 s JOIN BM_YGBM00 y ON y.YGBH00 = s.ZZYS00 "
                                  "WHERE s.BRZT00 = '20' AND s.RYRQ00 IS NOT NULL ORDER BY s.ZYID00"));
        p.exec();
        while (p.next())
            stays.append({p.value(0), p.value(1), p.value(2), p.value(3), p.value(4), p.value(5)});
        // The ids in one round trip: the demo is made for many tests.
        const QList<qint64> ids =
            stays.isEmpty() ? QList<qint64>() : c.nextvals(QStringLiteral("SQ_ZS_FZYSLS_ID0000"), int(stays.size()));
        // Prepared once and rebound for each stay. The doctor fills both YGBH00 and CZY000, and
        // every row gets YSLY00 '1' and JZRQ00 '99991231'.
        Query insert(c, QStringLiteral("INSERT INTO ZS_FZYSLS (ID0000, ZYID00, YGBH00, DQKS00, QSRQ00, QSSJ00, YSLY00, "
                                       "CZY000, BZ0000, JZRQ00, YSLB00) VALUES (:i, :z, :y, :k, :d, :t, '1', :o, '入院生成', "
                                       "'99991231', :l)"));
        // nextvals is skipped when there are no stays, and the loop also stops at the number of
        // ids returned.
        for (int i = 0; i < stays.size() && i < ids.size(); ++i) {
            const QVariantList &s = stays.at(i);
            insert.bindAll({{QStringLiteral("i"), ids.at(i)},
                            {QStringLiteral("z"), s[0]},
                            {QStringLiteral("y"), s[1]},
                            {QStringLiteral("o"), s[1]},
                            {QStringLiteral("k"), s[2]},
                            {QStringLiteral("d"), s[3]},
                            {QStringLiteral("t"), s[4]},
                            {QStringLiteral("l"), s[5]}});
            insert.exec();
        }
    }

    // The first ward's first in-ward patient with a discharge diagnosis.
    Query q(c, QStringLiteral("SELECT p.ZYID00, p.BRID00, p.ZYH000, p.DQBQ00, p.DQKS00, p.ZZYS00 FROM ZY_BRXXB0 p "
                              "WHERE p.BRZT00 = '20' AND EXISTS (SELECT 1 FROM BQ_BRZDXX d WHERE d.ZYID00 = p.ZYID00 "
                              "AND d.ZDLB00 = '3') ORDER BY p.DQBQ00, p.ZYID00"));
    // Only the first row is used: the lowest ZYID00 on the lowest DQBQ00 among in-ward stays that
    // have a ZDLB00 '3' diagnosis.
    q.exec();
    if (q.next()) {
        const QVariant zyid = q.value(0), brid = q.value(1), number = q.value(2), ward = q.value(3),
                       department = q.value(4), doctor = q.value(5);
        // Each row holds a category, code, name, ZLXG00 outcome and age in days. They are dated
        // today minus 3 and today minus 2, both at 10:30:00, and entered by the attending doctor.
        const struct {
            const char *category, *code, *name, *outcome;
            int daysAgo;
        } diagnoses[] = {{"2", "K35.901", "急性阑尾炎", "1", 3}, {"4", "I10.x00", "原发性高血压", "2", 2}};
        for (const auto &d : diagnoses)
            execSql(c,
                    QStringLiteral("INSERT INTO BQ_BRZDXX (ID0000, BRID00, ZYID00, ZDLB00, ZDM000, ZDMC00, ZDRQ00, ZDSJ00, "
                                   "SFYZ00, ZLXG00, LRR000) VALUES (:id, :b, :z, :l, :m, :n, :d, '10:30:00', '0', :x, :y)"),
                    {{QStringLiteral("id"), c.nextval(QStringLiteral("SQ_BQ_BRZDXX_ID0000"))},
                     {QStringLiteral("b"), brid},
                     {QStringLiteral("z"), zyid},
                     {QStringLiteral("l"), QString::fromUtf8(d.category)},
                     {QStringLiteral("m"), QString::fromUtf8(d.code)},
                     {QStringLiteral("n"), QString::fromUtf8(d.name)},
                     {QStringLiteral("d"), ymd(today.addDays(-d.daysAgo))},
                     {QStringLiteral("x"), QString::fromUtf8(d.outcome)},
                     {QStringLiteral("y"), doctor}});
        // The operation record, dated two days back, names 47.0901 and method 02, both written to
        // the dictionaries above.
        execSql(c, QStringLiteral("INSERT INTO BQ_SSMZXX (ID0000, BRID00, ZYID00, SSBH00, SSMC00, MZBH00, MZMC00, SSRQ00, "
                                  "YGBH00) VALUES (:id, :b, :z, '47.0901', '阑尾切除术', '02', '硬膜外麻醉', :d, :y)"),
                {{QStringLiteral("id"), c.nextval(QStringLiteral("SQ_BQ_SSMZXX_ID0000"))},
                 {QStringLiteral("b"), brid},
                 {QStringLiteral("z"), zyid},
                 {QStringLiteral("d"), ymd(today.addDays(-2))},
                 {QStringLiteral("y"), doctor}});

        // A pending application: a hernia repair with a secondary abscess
        // drainage, booked for the day after tomorrow.
        const qint64 ssdh = c.nextval(QStringLiteral("SQ_SS_YW0000_SSDH00"));
        // Applied today at 09:15 and booked (YYBZ00 'Y') for two days from today at 08:30, with
        // SSZT00 '0'. Its SSDH00 comes from the sequence read just before and keys the detail
        // lines.
        execSql(c,
                QStringLiteral("INSERT INTO SS_YW0000 (SSDH00, MZZYBZ, ZYHGHH, BRID00, ZYID00, SQBQ00, SQKS00, SQYS00, "
                               "SQRQ00, SQSJ00, SQZD00, SQBQSM, BZ0000, YYBZ00, YYSSRQ, YYSSSJ, JZBZ00, SSZT00, MZBH00) "
                               "VALUES (:s, '1', :h, :b, :z, :w, :k, :y, :r, '09:15:00', '腹股沟斜疝', '一般情况可', "
                               "'术前禁食', 'Y', :yy, '08:30:00', 'N', '0', '02')"),
                {{QStringLiteral("s"), ssdh},
                 {QStringLiteral("h"), number},
                 {QStringLiteral("b"), brid},
                 {QStringLiteral("z"), zyid},
                 {QStringLiteral("w"), ward},
                 {QStringLiteral("k"), department},
                 {QStringLiteral("y"), doctor},
                 {QStringLiteral("r"), ymd(today)},
                 {QStringLiteral("yy"), ymd(today.addDays(2))}});
        // Two detail lines of the application: SFZSS0 '0' with 53.0001 and '1' with 86.0401, each
        // with the grade of its dictionary row.
        for (const auto &[main, code, grade] : {std::tuple{"0", "53.0001", "二级"}, std::tuple{"1", "86.0401", "一级"}})
            execSql(c, QStringLiteral("INSERT INTO SS_YWMX00 (ID0000, SSDH00, SFZSS0, SSBH00, SSDJMC) VALUES (:i, :s, :m, :b, :g)"),
                    {{QStringLiteral("i"), c.nextval(QStringLiteral("SQ_SS_SSYWMX_ID0000"))},
                     {QStringLiteral("s"), ssdh},
                     {QStringLiteral("m"), QString::fromUtf8(main)},
                     {QStringLiteral("b"), QString::fromUtf8(code)},
                     {QStringLiteral("g"), QString::fromUtf8(grade)}});
    }

    // Twins: the mother's first baby gets a brother.
    Query m(c, QStringLiteral("SELECT BRID00, ZYID00, YEXM00, YECSRQ, JSR000 FROM BQ_JSXX00 WHERE JSXH00 = 1 "
                              "ORDER BY ZYID00"));
    // Takes the birth record with JSXH00 1 that has the lowest ZYID00.
    m.exec();
    if (m.next()) {
        const QVariant brid = m.value(0), zyid = m.value(1), date = m.value(3), midwife = m.value(4);
        // The new baby's name is the stored name minus its last two characters, with a new suffix
        // added. Trimming first stops trailing blanks from being cut instead, so X之女 leaves X, and
        // X之子 is written.
        QString mother = m.value(2).toString().trimmed();
        mother.chop(2); // "…之女"
        // Sets twin count '2' and time 10:20 on every birth row of the stay, before the second
        // baby is added with its own values.
        execSql(c, QStringLiteral("UPDATE BQ_JSXX00 SET TS0000 = '2', YECSSJ = '10:20:00' WHERE ZYID00 = :z"),
                {{QStringLiteral("z"), zyid}});
        // The second baby, JSXH00 2, is born on the same date 14 minutes later, with the same
        // JSR000.
        execSql(c,
                QStringLiteral("INSERT INTO BQ_JSXX00 (BRID00, ZYID00, JSXH00, YEXM00, YECSRQ, YECSSJ, YC0000, CC0000, "
                               "FMFS00, TS0000, HYPL00, HYZS00, SYTS00, YEQK00, APGAR0, YEXB00, YETZ00, YESG00, JSR000) "
                               "VALUES (:b, :z, 2, :n, :d, '10:34:00', 1, 1, '顺产', '2', '无', 39, 0, '良好', 9, '男', "
                               "2950, 49, :j)"),
                {{QStringLiteral("b"), brid},
                 {QStringLiteral("z"), zyid},
                 {QStringLiteral("n"), mother + QStringLiteral("之子")},
                 {QStringLiteral("d"), date},
                 {QStringLiteral("j"), midwife}});
    }
}

} // namespace db::demo
