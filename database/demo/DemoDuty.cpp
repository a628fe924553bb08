/*
 * Fills the duty and small-dictionary tables from the tables already seeded. A single prepared
 * Query per target table is rebound for each row. The nurse duty rules must be inserted before
 * SP_BQ_HSPB00 is called for each ward, which builds the schedule from them. Doctors, wards and
 * diagnoses are read into lists first and reused across several loops. The ids helper gathers
 * single-column key lists.
 */
#include "database/demo/DemoDuty.h"

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/InputCodes.h"
#include "platform/Utf8.h"

#include <QList>
#include <QStringList>

namespace db::demo {

namespace {

using platform::u;

// Runs sql with the bindings and collects the column named ID, so callers alias their key column
// as ID.
QList<qint64> ids(Connection &c, const QString &sql, std::initializer_list<std::pair<QString, QVariant>> binds = {})
{
    QList<qint64> out;
    Query q(c, sql);
    q.bindAll(binds).exec();
    while (q.next())
        out << q.integer(QStringLiteral("ID"));
    return out;
}

} // namespace

void fillDemoDuty(Connection &c, const QDate &today)
{
    const struct {
        const char *name, *from, *to;
    } periods[] = {{"白班", "08:00:00", "16:00:00"}, {"小夜", "16:00:00", "00:00:00"}, {"大夜", "00:00:00", "08:00:00"}};
    Query period(c, QStringLiteral("INSERT INTO BM_MZSJB0 (MZSJ00, KSSJ00, JSSJ00, PXXH00) VALUES (:n, :f, :t, :o)"));
    int order = 0;
    for (const auto &p : periods)
        period.bindAll({{QStringLiteral("n"), u(p.name)}, {QStringLiteral("f"), QLatin1String(p.from)},
                        {QStringLiteral("t"), QLatin1String(p.to)}, {QStringLiteral("o"), ++order}})
            .exec();

    // Nurses rotate through day, evening and night duty with one day off in
    // four; the schedule of the coming week is generated from the rules.
    Query nurseRule(c, QStringLiteral("INSERT INTO BQ_HSPBGZ (BQH000, YGBH00, PBSJ00, PBXQ00) VALUES (:w, :n, :p, :d)"));
    const QList<qint64> wards = ids(c, QStringLiteral("SELECT BMBH00 AS ID FROM BM_BMBM00 WHERE BMXZ00 = '9' ORDER BY BMBH00"));
    for (qint64 ward : wards) {
        const QList<qint64> nurses = ids(c, QStringLiteral("SELECT YGBH00 AS ID FROM VW_BQ_HS0000 WHERE BMBH00 = :w "
                                                           "ORDER BY YGBH00"),
                                         {{QStringLiteral("w"), ward}});
        for (int i = 0; i < nurses.size(); ++i) {
            for (int day = 1; day <= 7; ++day) {
                // For nurse i, weekday d is off when (i + d) % 4 == 0, and otherwise the period is
                // periods[(i + d) % 3]. For example, nurse 0 is off on day 4, and days 1 and 3
                // give 小夜 and 白班. Nurse 1 is off on days 3 and 7.
                if ((i + day) % 4 == 0)
                    continue;
                nurseRule.bindAll({{QStringLiteral("w"), ward}, {QStringLiteral("n"), nurses.at(i)},
                                   {QStringLiteral("p"), u(periods[(i + day) % 3].name)}, {QStringLiteral("d"), day}})
                    .exec();
            }
        }
        // The stored procedure runs after this ward's rules exist. It covers tomorrow through
        // today plus seven days, with dates as yyyyMMdd.
        StoredProc gen(c, QStringLiteral("SP_BQ_HSPB00"));
        gen.setParam(QStringLiteral("PBQH000"), ward);
        gen.setParam(QStringLiteral("PKSRQ00"), today.addDays(1).toString(QStringLiteral("yyyyMMdd")));
        gen.setParam(QStringLiteral("PJSRQ00"), today.addDays(7).toString(QStringLiteral("yyyyMMdd")));
        gen.execProc();
    }

    // Doctors on day duty on weekdays, and one evening duty a week each.
    Query doctorRule(c, QStringLiteral("INSERT INTO ZS_YSPBGZ (BMBH00, YGBH00, PBSJ00, PBXQ00) VALUES (:b, :y, :p, :d)"));
    // Only rows with YSLB00 set, CZBZ00 '1' and a department are taken; they are listed before any
    // rule is inserted.
    Query doctors(c, QStringLiteral("SELECT YGBH00, BMBH00 FROM BM_YGBM00 WHERE YSLB00 IS NOT NULL AND CZBZ00 = '1' "
                                    "AND BMBH00 IS NOT NULL ORDER BY YGBH00"));
    doctors.exec();
    QList<std::pair<qint64, qint64>> doctorList;
    while (doctors.next())
        doctorList.append({doctors.integer(QStringLiteral("YGBH00")), doctors.integer(QStringLiteral("BMBH00"))});
    for (int i = 0; i < doctorList.size(); ++i) {
        const auto [doctor, dept] = doctorList.at(i);
        // Day duty on days 2 to 6. The evening duty falls on day 2 + i % 5, so doctors 0 and 5
        // share day 2, and it always coincides with a day duty.
        for (int day = 2; day <= 6; ++day)
            doctorRule.bindAll({{QStringLiteral("b"), dept}, {QStringLiteral("y"), doctor},
                                {QStringLiteral("p"), u("白班")}, {QStringLiteral("d"), day}})
                .exec();
        doctorRule.bindAll({{QStringLiteral("b"), dept}, {QStringLiteral("y"), doctor}, {QStringLiteral("p"), u("小夜")},
                            {QStringLiteral("d"), 2 + i % 5}})
            .exec();
    }

    // Specimens.
    const char *const specimens[] = {"血液", "尿液", "粪便", "痰液", "脑脊液", "胸水", "腹水", "分泌物"};
    // The specimen ids are 1 to 8 in the listed order.
    Query specimen(c, QStringLiteral("INSERT INTO BM_BBZD00 (BBID00, BBMC00) VALUES (:i, :n)"));
    int number = 0;
    for (const char *s : specimens)
        specimen.bindAll({{QStringLiteral("i"), ++number}, {QStringLiteral("n"), u(s)}}).exec();

    // Common diseases: the first diagnoses of the dictionary for every ward,
    // a few for every doctor.
    QList<std::pair<QString, QString>> diseases;
    Query icd(c, QStringLiteral("SELECT ICD900, JBMC00 FROM XT_ICD900 ORDER BY ICD900"));
    icd.exec();
    // The first six diagnoses by ICD900, trimmed.
    while (icd.next() && diseases.size() < 6)
        diseases.append({icd.text(QStringLiteral("ICD900")).trimmed(), icd.text(QStringLiteral("JBMC00")).trimmed()});
    Query common(c, QStringLiteral("INSERT INTO XT_CYJBBM (ID0000, SFKSCY, KSBMBH, ICD900, JBBMMC, PYSM00, WBSM00) "
                                   "VALUES (:id, :k, :o, :icd, :n, :py, :wb)"));
    // The name is cut to 100 characters and each input code to 10. An empty code is stored as "-".
    auto addCommon = [&](const QString &kind, qint64 owner, const std::pair<QString, QString> &d) {
        const InputCodes codes = inputCodesOf(d.second);
        common.bindAll({{QStringLiteral("id"), c.nextval(QStringLiteral("SQ_XT_CYJBBM_ID0000"))},
                        {QStringLiteral("k"), kind},
                        {QStringLiteral("o"), owner},
                        {QStringLiteral("icd"), d.first},
                        {QStringLiteral("n"), d.second.left(100)},
                        {QStringLiteral("py"), codes.pinyin.isEmpty() ? QStringLiteral("-") : codes.pinyin.left(10)},
                        {QStringLiteral("wb"), codes.wubi.isEmpty() ? QStringLiteral("-") : codes.wubi.left(10)}})
            .exec();
    };
    // Kind 'Y' rows are owned by a ward and get all diseases. Kind 'N' rows are owned by a doctor
    // and get only the first three.
    for (qint64 ward : wards)
        for (const auto &d : diseases)
            addCommon(QStringLiteral("Y"), ward, d);
    for (const auto &[doctor, dept] : doctorList) {
        Q_UNUSED(dept);
        for (int i = 0; i < diseases.size() && i < 3; ++i)
            addCommon(QStringLiteral("N"), doctor, diseases.at(i));
    }

    // One combination of the first items of each of the first two
    // categories that hold at least two items.
    Query categories(c, QStringLiteral("SELECT l.LBBH00, l.LBMC00 FROM BM_ZLXMLB l WHERE (SELECT COUNT(*) FROM VW_XT_ZHKYXM v "
                                       "WHERE v.LBBH00 = l.LBBH00) >= 2 ORDER BY l.LBBH00"));
    categories.exec();
    QList<std::pair<qint64, QString>> chosen;
    while (categories.next() && chosen.size() < 2)
        chosen.append({categories.integer(QStringLiteral("LBBH00")), categories.text(QStringLiteral("LBMC00")).trimmed()});
    for (const auto &[category, name] : chosen) {
        const qint64 id = c.nextval(QStringLiteral("SQ_XT_ZHZLXM_ZHXMID"));
        // The title is cut to 40 characters. Unlike addCommon, an empty input code is stored empty
        // here, not as "-".
        const QString title = (name + u("常规组合")).left(40);
        const InputCodes codes = inputCodesOf(title);
        execSql(c, QStringLiteral("INSERT INTO XT_ZHZLXM (ZHXMID, ZHXMBH, LBBH00, ZHXMMC, PYSM00, WBSM00, YXBZ00) "
                                  "VALUES (:id, :bh, :lb, :mc, :py, :wb, 'Y')"),
                {{QStringLiteral("id"), id}, {QStringLiteral("bh"), QString::number(id)}, {QStringLiteral("lb"), category},
                 {QStringLiteral("mc"), title}, {QStringLiteral("py"), codes.pinyin.left(10)},
                 {QStringLiteral("wb"), codes.wubi.left(10)}});
        // The subquery limits the combination to the category's three lowest ZLXMID values, so it
        // holds two or three items.
        execSql(c, QStringLiteral("INSERT INTO XT_ZHZLMX (ZHXMID, ZLXMID, ZLXMJC, ZLXMBH) SELECT :id, ZLXMID, ZLXMJC, ZLXMBH "
                                  "FROM VW_XT_ZHKYXM WHERE LBBH00 = :lb AND ZLXMID IN (SELECT ZLXMID FROM VW_XT_ZHKYXM "
                                  "WHERE LBBH00 = :lb2 ORDER BY ZLXMID LIMIT 3)"),
                {{QStringLiteral("id"), id}, {QStringLiteral("lb"), category}, {QStringLiteral("lb2"), category}});
    }
}

} // namespace db::demo
