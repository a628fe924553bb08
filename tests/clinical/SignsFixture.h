/*
 * Seeds a two-ward hospital whose only recorded signs belong to stay 1, then logs nurse 7 into the
 * main window with the server clock fixed, so each SignsTest starts from the same rows and
 * globals. seedWard writes departments, staff, stays, beds, sign kinds and signs through execSql
 * without committing, and SetUp commits them before adding modules, rights and screens. SetUp then
 * sets the ward globals, and TearDown clears the current patient and ward id again. storedSigns
 * and warnings read back what a screen wrote or showed.
 */
#pragma once
// A small ward for the vital-signs tests, with the server's clock on
// 2002.08.20 10:00.
//
// Ward 201 (department 101 内科); nurse 7 holds the rights of the signs
// screen and the sign-kind dictionary.
// Stays on ward 201:
//   1 "300001" bed 01, admitted 2002.07.22, in the ward
//   2 "300002" bed 02, admitted today (2002.08.20)
//   3 "300003" bed 03, admitted 2002.07.22, discharge registered 2002.08.11
// Stay 4 "300004" lies on ward 301.
// Kinds: 0-4 charted, then nine daily kinds inserted out of order
// (14, 5, 13, 6, 12, 7, 11, 8, 9 and 10), of which 5 to 12 are listed.
// Signs of stay 1: temperatures 36.8 (08.05 06h) and 38.6 (08.05 14h),
// pulse 85 (08.06 06h), weight (kind 5) 65.5 on 08.05, stool counts
// (kind 6) 1 at 12h and 3 at 16h on 08.06, and a weight 65 on 08.12.
#include "app/ShellFixture.h"

#include "app/Globals.h"
#include "clinical/ClinicalScreens.h"
#include "database/Query.h"

#include <QApplication>
#include <QDateTime>

namespace signstest {

// kWard and kNurse match ward 201 and staff 7 as seeded in seedWard; SetUp uses them for the login
// and for the global ward id.
constexpr int kWard = 201, kNurse = 7;

// Writes every fixture row on the given connection and leaves the commit to the caller.
inline void seedWard(db::Connection &c)
{
    using db::execSql;
    execSql(c, QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BMXZ00, FLAG00) VALUES "
                              "(201, '内科病区', '9', 1), (301, '外科病区', '9', 1), (101, '内科', '0', 1)"));
    execSql(c, QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, CZBZ00, BMBH00) VALUES "
                              "(7, 'HS007', '王护士', '1', 201)"));
    execSql(c, QStringLiteral("INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, XM0000, XB0000, BRZT00, DQBQ00, DQKS00, "
                              "RYCWH0, RYRQ00, CYDJRQ, FBBH00) VALUES "
                              "(1, 11, '300001', '张一', '男', '20', 201, 101, '01', '20020722', NULL, '1'), "
                              "(2, 12, '300002', '李二', '女', '20', 201, 101, '02', '20020820', NULL, '1'), "
                              "(3, 13, '300003', '王三', '男', '3', 201, 101, '03', '20020722', '20020811', '1'), "
                              "(4, 14, '300004', '赵四', '女', '20', 301, 101, '31', '20020801', NULL, '1')"));
    // Bed 03 is free (state '0', no stay), though stay 3 still names it as its admission bed; bed
    // 31 belongs to ward 301 and stay 4.
    execSql(c, QStringLiteral("INSERT INTO BM_CWK000 (CH0000, BQH000, KSH000, CWDJ00, CWZT00, ZYID00) VALUES "
                              "('01', 201, 101, 1, '1', 1), ('02', 201, 101, 1, '1', 2), ('03', 201, 101, 1, '0', NULL), "
                              "('31', 301, 101, 1, '1', 4)"));
    execSql(c, QStringLiteral("INSERT INTO BQ_TZLB00 (TZLBID, TZLBMC, DW0000, SFJBXM) VALUES "
                              "(0, '脉搏', '次/分', 'Y'), (1, '体温', '℃', 'Y'), (2, '呼吸', '次/分', 'Y'), "
                              "(3, '舒张压', 'mmHg', 'Y'), (4, '收缩压', 'mmHg', 'Y')"));
    // These are inserted one statement each in this unsorted order, binding the id as an integer
    // and the name from UTF-8; all get the unit '单位' and SFJBXM 'N', against 'Y' for the five
    // kinds above.
    const char *daily[][2] = {{"14", "十四"}, {"5", "体重"}, {"13", "十三"}, {"6", "大便次数"}, {"12", "十二"},
                              {"7", "尿量"},  {"11", "十一"}, {"8", "入量"},  {"9", "出量"},    {"10", "身高"}};
    for (const auto &k : daily)
        execSql(c, QStringLiteral("INSERT INTO BQ_TZLB00 (TZLBID, TZLBMC, DW0000, SFJBXM) VALUES (:i, :n, '单位', 'N')"),
                {{QStringLiteral("i"), QString::fromLatin1(k[0]).toInt()}, {QStringLiteral("n"), QString::fromUtf8(k[1])}});
    // Each row is id offset, kind, date, hour and value; adding 1000 to the offset gives ids 1001
    // to 1007, all for stay 1 and entered by staff 7. For example {"4","5","20020805","12","65.5"}
    // becomes id 1004, kind 5, hour 12 and value 65.5.
    const char *signs[][5] = {{"1", "1", "20020805", "6", "36.8"}, {"2", "1", "20020805", "14", "38.6"},
                              {"3", "0", "20020806", "6", "85"},   {"4", "5", "20020805", "12", "65.5"},
                              {"5", "6", "20020806", "12", "1"},   {"6", "6", "20020806", "16", "3"},
                              {"7", "5", "20020812", "12", "65"}};
    // The hour and the value are bound as numbers, not text, so JLSJ00 receives 6 rather than "6".
    for (const auto &s : signs)
        execSql(c, QStringLiteral("INSERT INTO BQ_BRTZXX (ID0000, ZYID00, TZLBID, JLRQ00, JLSJ00, SZ0000, LRR000) "
                                  "VALUES (:id, 1, :k, :d, :h, :v, 7)"),
                {{QStringLiteral("id"), QString::fromLatin1(s[0]).toInt() + 1000},
                 {QStringLiteral("k"), QString::fromLatin1(s[1]).toInt()},
                 {QStringLiteral("d"), QString::fromLatin1(s[2])},
                 {QStringLiteral("h"), QString::fromLatin1(s[3]).toInt()},
                 {QStringLiteral("v"), QString::fromLatin1(s[4]).toDouble()}});
}

class SignsTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // ShellTest::SetUp may mark the test skipped; returning here leaves it without seeding or
        // login.
        if (IsSkipped())
            return;
        seedWard(conn());
        // Commits the ward rows on their own, ahead of the module and user rows added next.
        conn().commit();
        seedModules();
        // Staff 7 already exists from seedWard; this call passes "77" and grants exactly these two
        // rights.
        userWithRights(kNurse, QStringLiteral("77"), {QStringLiteral("BQ_B_BRTZXX"), QStringLiteral("BQ_S_TZZDWH")});
        ward::RegisterClinicalScreens();
        // The clock is fixed before the main window shows; stay 2 was admitted on this same date.
        serverAt(QDateTime(QDate(2002, 8, 20), QTime(10, 0)));
        showMain(QString::number(kNurse));
        // Clears the messages recorded during login, so warnings and the tests see only their own
        // boxes and dialogs.
        recorder->boxes.clear();
        recorder->dialogs.clear();
        // These are shared globals; TearDown later clears the ward id and the patient number but
        // not the ward or hospital name.
        ward::CurrentWardId = QString::number(kWard);
        ward::CurrentWardName = QStringLiteral("内科病区");
        ward::HospitalName = QStringLiteral("第一人民医院");
        ward::CurrentPatientZYH.clear();
    }
    void TearDown() override
    {
        ward::CurrentPatientZYH.clear();
        ward::CurrentWardId.clear();
        ShellTest::TearDown();
    }
    // Rows of the stay's signs: "kind date hour value", in that order.
    QStringList storedSigns(qint64 zyid)
    {
        // Ordering by all four columns fixes the row order whatever the insertion order was; for
        // stay 1 the list starts "0 20020806 6 85", then "1 20020805 6 36.8" and "1 20020805 14
        // 38.6".
        db::Query q(conn(), QStringLiteral("SELECT TZLBID, JLRQ00, JLSJ00, SZ0000 FROM BQ_BRTZXX WHERE ZYID00 = :z "
                                           "ORDER BY TZLBID, JLRQ00, JLSJ00, SZ0000"));
        q.bind(QStringLiteral("z"), zyid).exec();
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(q.integer(QStringLiteral("TZLBID")))
                        .arg(q.text(QStringLiteral("JLRQ00")).trimmed())
                        .arg(q.integer(QStringLiteral("JLSJ00")))
                        .arg(q.number(QStringLiteral("SZ0000")));
        return rows;
    }
    // Counts the boxes whose text matches exactly, so a warning shown twice counts 2; SetUp clears
    // the boxes, so only the test's own boxes are counted.
    int warnings(const QString &text) const
    {
        int n = 0;
        for (const auto &b : recorder->boxes)
            n += b.text == text ? 1 : 0;
        return n;
    }
};

} // namespace signstest
