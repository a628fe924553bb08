// The procedures of the end of a stay on the demo hospital, both back ends:
// the pre-check counts, the registration (discharge and cancelled
// admission) with what it writes and every refusal, and the voids and the
// charging of what is still open.
#include "orders/DemoWardFixture.h"
#include "patients/PatientFixture.h"
#include "support/QueryPlans.h"

#include "database/DbError.h"
#include "database/StoredProc.h"

#include <QDate>
#include <gtest/gtest.h>

namespace discharge_procedures_tests {

using patienttest::rows;

namespace {

// kNurse is passed as the operator PCZY000 and is looked up as YGBH00 in BM_YGBM00 by nurseName.
constexpr int kWard = ordertest::kFirstWard;
constexpr int kNurse = 1012;

class DischargeProcedures : public ordertest::DemoWardTest {
protected:
    qint64 value(const QString &sql, std::initializer_list<std::pair<QString, QVariant>> binds = {})
    {
        return db::selectValue(conn(), sql, binds).toLongLong();
    }
    // The in-ward patients of the first ward, in stay order.
    QList<qint64> stays()
    {
        QList<qint64> out;
        db::Query q(conn(), QStringLiteral("SELECT ZYID00 FROM ZY_BRXXB0 WHERE DQBQ00 = :w AND BRZT00 = '20' ORDER BY ZYID00"));
        q.bind(QStringLiteral("w"), kWard).exec();
        while (q.next())
            out << q.integer(QStringLiteral("ZYID00"));
        return out;
    }
    // A snapshot of the stay: its BRZT00 and discharge date and time ('-' when empty), its beds
    // with their CWZT00, and its movements in start order; a refusal is checked by comparing it
    // before and after.
    QStringList stayState(qint64 stay)
    {
        const std::initializer_list<std::pair<QString, QVariant>> z{{QStringLiteral("z"), stay}};
        return rows(conn(), QStringLiteral("SELECT BRZT00, COALESCE(CYDJRQ, '-'), COALESCE(CYDJSJ, '-') FROM ZY_BRXXB0 "
                                           "WHERE ZYID00 = :z"), z)
               + rows(conn(), QStringLiteral("SELECT CH0000, CWZT00 FROM BM_CWK000 WHERE ZYID00 = :z ORDER BY CH0000"), z)
               + rows(conn(), QStringLiteral("SELECT BQH000, QSZT00, COALESCE(JSRQ00, '-'), COALESCE(JSZT00, '-') "
                                             "FROM BQ_BRLDXX WHERE ZYID00 = :z ORDER BY QSRQ00"), z);
    }
    // Everything of the stay stopped, as a finished run leaves it.
    void stopEverything(qint64 stay)
    {
        // Order states '0', '1', '2' and '5' become '3', and every charge item without a stop day
        // gets 20000101, the day items() filters out, so only items added by a test remain
        // visible.
        for (const char *sql : {"UPDATE BQ_YPYZ00 SET YZZT00 = '3' WHERE ZYID00 = :z AND YZZT00 IN ('0', '1', '2', '5')",
                                "UPDATE BQ_YJYZ00 SET YZZT00 = '3' WHERE ZYID00 = :z AND YZZT00 IN ('0', '1', '2', '5')",
                                "UPDATE BQ_JZXM00 SET TZRQ00 = '20000101' WHERE ZYID00 = :z AND TZRQ00 IS NULL"})
            db::execSql(conn(), QString::fromUtf8(sql), {{QStringLiteral("z"), stay}});
        conn().commit();
    }
    // Calls SP_BQ_BRCYDJ; when is the day as yyyyMMdd with the time appended, e.g. 20260304 +
    // 10:00:00; cancel 'Y' registers a cancelled admission, and a null value registers a
    // discharge; a refusal reaches the test as db::DbError.
    void registerStay(qint64 stay, const QString &when, const QVariant &cancel = QVariant(), qint64 op = kNurse,
                      qint64 doctor = 0, qint64 ward = kWard)
    {
        // A doctor of 0 means the stay's own ZZYS00, so only the case that tests an unknown doctor
        // passes one.
        if (doctor == 0)
            doctor = value(QStringLiteral("SELECT ZZYS00 FROM ZY_BRXXB0 WHERE ZYID00 = :z"), {{QStringLiteral("z"), stay}});
        db::StoredProc p(conn(), QStringLiteral("SP_BQ_BRCYDJ"));
        p.setParam(QStringLiteral("PZYID00"), stay);
        p.setParam(QStringLiteral("PBQH000"), ward);
        p.setParam(QStringLiteral("PCYYS00"), doctor);
        p.setParam(QStringLiteral("PCYRQSJ"), when);
        p.setParam(QStringLiteral("PQXZYBZ"), cancel);
        p.setParam(QStringLiteral("PCZY000"), op);
        p.execProc();
    }
    // The server's date as yyyyMMdd, the form the registration expects ahead of the time.
    QString today() { return conn().serverNow().date().toString(QStringLiteral("yyyyMMdd")); }

    // A charge item of the stay: kind, '0' long-term or '1' sporadic, name,
    // start day and the day posted to (none when invalid).
    void addItem(qint64 stay, const char *kind, const char *term, const QString &name, const QDate &start,
                 const QDate &posted)
    {
        // Every item uses SFXMID 2001; an invalid posted date stores NULL in GZRQ00, meaning never
        // posted.
        db::execSql(conn(),
                    QStringLiteral("INSERT INTO BQ_JZXM00 (ZYID00, XMLB00, CLBZ00, SFXMID, XMMC00, QSRQ00, GZRQ00) "
                                   "VALUES (:z, :k, :t, 2001, :n, :s, :g)"),
                    {{QStringLiteral("z"), stay},
                     {QStringLiteral("k"), QLatin1String(kind)},
                     {QStringLiteral("t"), QLatin1String(term)},
                     {QStringLiteral("n"), name},
                     {QStringLiteral("s"), db::ymd(start)},
                     {QStringLiteral("g"), posted.isValid() ? QVariant(db::ymd(posted)) : QVariant()}});
        conn().commit();
    }
    // The stay's charge items other than those stopped by stopEverything:
    // name, posted to, stop day, time and user.
    QStringList items(qint64 stay)
    {
        return rows(conn(), QStringLiteral("SELECT XMMC00, COALESCE(GZRQ00, '-'), COALESCE(TZRQ00, '-'), "
                                           "COALESCE(TZSJ00, '-'), COALESCE(TZRXM0, '-') FROM BQ_JZXM00 "
                                           "WHERE ZYID00 = :z AND (TZRQ00 IS NULL OR TZRQ00 <> '20000101') "
                                           "ORDER BY ID0000"),
                    {{QStringLiteral("z"), stay}});
    }
    QString nurseName()
    {
        // Trimmed so that padding in ZWXM00 does not break the comparison of the stop user's name.
        return db::selectValue(conn(), QStringLiteral("SELECT ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = :y"),
                               {{QStringLiteral("y"), kNurse}})
            .toString()
            .trimmed();
    }
};

TEST_P(DischargeProcedures, ThePreCheckCountsWhatIsNotBroughtUpToItsCutoff)
{
    const qint64 stay = stays().first();
    const QDate d = conn().serverNow().date();
    db::StoredProc p(conn(), QStringLiteral("SP_BQ_CYYZPD"));
    p.setParam(QStringLiteral("PZYID00"), stay);
    p.setParam(QStringLiteral("PBQH000"), kWard);
    // All five cut-offs are today, so everything the demo leaves pending up to now is counted.
    for (const char *name : {"PYPYZJZ", "PFYYZJZ", "PPTXMJZ", "PCWXMJZ", "PDBXMJZ"})
        p.setParam(QLatin1String(name), d);
    p.execProc();
    // The demo leaves checked orders to fetch and the last three days to post.
    EXPECT_GT(p.paramNumber(QStringLiteral("PWTQYPS")), 0);
    EXPECT_GT(p.paramNumber(QStringLiteral("PWGZCGS")), 0);
    EXPECT_GT(p.paramNumber(QStringLiteral("PWGZCWS")), 0);
    EXPECT_FALSE(conn().inTransaction()); // it only reads

    // Cut-offs far back: nothing is due by then.
    for (const char *name : {"PYPYZJZ", "PFYYZJZ", "PPTXMJZ", "PCWXMJZ", "PDBXMJZ"})
        p.setParam(QLatin1String(name), QDate(2000, 1, 1));
    p.execProc();
    for (const char *name : {"PWTQYPS", "PWZXYJS", "PWGZCGS", "PWGZCWS", "PWGZDBS"})
        EXPECT_EQ(p.paramNumber(QLatin1String(name)), 0) << name;

    // A patient of another ward, or one who left meanwhile, is refused.
    p.setParam(QStringLiteral("PBQH000"), kWard + 1);
    // The same stay asked for the next ward must throw instead of returning counts.
    EXPECT_THROW(p.execProc(), db::DbError);
}

// The pre-check is run for every discharge and transfer: on SQLite, which
// plans without statistics, its counts must reach the patient's orders
// through his stay, not walk every order of the ward.
TEST_P(DischargeProcedures, ThePreCheckCountsThePatientsOrdersThroughHisStay)
{
    // The plans are read from SQLite only; the test is skipped on the other back end.
    if (database().backend() != db::Backend::SQLite)
        GTEST_SKIP() << "the plans checked are SQLite's";
    const qint64 stay = stays().first();
    QStringList sent;
    // Every statement sent during the procedure is collected, so that searchesByWard can examine
    // how each one finds its rows.
    conn().setTrace([&sent](const QString &text) { sent << text; });
    db::StoredProc p(conn(), QStringLiteral("SP_BQ_CYYZPD"));
    p.setParam(QStringLiteral("PZYID00"), stay);
    p.setParam(QStringLiteral("PBQH000"), kWard);
    for (const char *name : {"PYPYZJZ", "PFYYZJZ", "PPTXMJZ", "PCWXMJZ", "PDBXMJZ"})
        p.setParam(QLatin1String(name), conn().serverNow().date());
    p.execProc();
    conn().setTrace({});
    // steps must be empty, or the failure lists them; examined must be at least two, for the drug
    // orders and the non-drug orders.
    const testsupport::WardSearches plans = testsupport::searchesByWard(conn(), sent, stay, kWard);
    EXPECT_TRUE(plans.steps.isEmpty()) << plans.steps.join('\n').toStdString();
    EXPECT_GE(plans.examined, 2) << "the drug and the non-drug orders";
}

TEST_P(DischargeProcedures, AnOrderInForceOrWaitingRefusesTheDischargeByName)
{
    const qint64 stay = stays()[1];
    // Everything of the stay is stopped first, so that the one order changed below is the only
    // thing that can refuse the discharge.
    stopEverything(stay);
    const std::initializer_list<std::pair<QString, QVariant>> z{{QStringLiteral("z"), stay}};
    // The stay's first drug order; the smallest drug name among its lines must appear in the
    // refusal message.
    const qint64 order = value(QStringLiteral("SELECT MIN(YZID00) FROM BQ_YPYZ00 WHERE ZYID00 = :z"), z);
    ASSERT_GT(order, 0);
    const QString drug = db::selectValue(conn(), QStringLiteral("SELECT MIN(YPMC00) FROM BQ_YPYZMX WHERE YZID00 = :o"),
                                         {{QStringLiteral("o"), order}})
                             .toString()
                             .trimmed();
    const struct {
        const char *state, *term;
        bool refused;
    } cases[] = {
        {"0", "0", true}, {"1", "1", true}, {"5", "0", true}, {"2", "0", true}, // new, checked, paused, running
        {"2", "1", false},                                                          // a short-term order fetched is done
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.state) + "/" + c.term);
        // Each case rewrites the same order's state and term and commits before registering.
        db::execSql(conn(), QStringLiteral("UPDATE BQ_YPYZ00 SET YZZT00 = :s, CLBZ00 = :t WHERE YZID00 = :o"),
                    {{QStringLiteral("s"), QLatin1String(c.state)},
                     {QStringLiteral("t"), QLatin1String(c.term)},
                     {QStringLiteral("o"), order}});
        conn().commit();
        const QStringList before = stayState(stay);
        try {
            // Only the last case goes through and discharges the stay; because it comes last, no
            // later case runs against a stay that has already been discharged.
            registerStay(stay, today() + QStringLiteral("10:00:00"));
            EXPECT_FALSE(c.refused) << "registered";
        } catch (const db::DbError &e) {
            EXPECT_TRUE(c.refused) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QStringLiteral("病人还有未停止的药品医嘱（") + drug)) << e.text().toStdString();
            // A refusal must leave the stay, its beds and its movements exactly as they were.
            EXPECT_EQ(stayState(stay), before);
        }
    }
}

TEST_P(DischargeProcedures, DischargeAndCancelledAdmissionFreeTheBedAndCloseTheMovement)
{
    const QList<qint64> s = stays();
    // Two stays are needed, one for each kind of registration.
    ASSERT_GE(s.size(), 2);
    const QString d = today();
    struct Case {
        qint64 stay;
        QVariant cancel;
        QString state, movement;
    } cases[] = {{s[0], QVariant(), QStringLiteral("3|%1|10:00:00").arg(d), QStringLiteral("出院")},
                 {s[1], QStringLiteral("Y"), QStringLiteral("1|-|-"), QStringLiteral("取消住院")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.movement.toStdString());
        // Registration is refused while orders run, so they are stopped first.
        stopEverything(c.stay);
        const QString bed = db::selectValue(conn(), QStringLiteral("SELECT CH0000 FROM BM_CWK000 WHERE ZYID00 = :z"),
                                            {{QStringLiteral("z"), c.stay}})
                                .toString();
        ASSERT_FALSE(bed.isEmpty());
        registerStay(c.stay, d + QStringLiteral("10:00:00"), c.cancel);
        EXPECT_FALSE(conn().inTransaction()); // committed: the screen commits nothing after it
        const QStringList after = stayState(c.stay);
        ASSERT_GE(after.size(), 2);
        EXPECT_EQ(after.first(), c.state);
        // The last snapshot row is the latest movement: the ward, 新入, the day it ended and how it
        // ended.
        EXPECT_EQ(after.last(), QStringLiteral("%1|新入|%2|%3").arg(kWard).arg(d, c.movement));
        // The bed the stay held goes back to CWZT00 '0' with no ZYID00, whichever kind of
        // registration freed it.
        EXPECT_EQ(rows(conn(), QStringLiteral("SELECT CWZT00, COALESCE(ZYID00, 0) FROM BM_CWK000 WHERE CH0000 = :b"),
                       {{QStringLiteral("b"), bed}}),
                  QStringList{QStringLiteral("0|0")});
    }
}

TEST_P(DischargeProcedures, ARefusedRegistrationChangesNothing)
{
    const QList<qint64> s = stays();
    // One stay keeps its running orders, while the other has everything stopped, so every later
    // refusal comes from the one condition that case changes.
    const qint64 running = s[0];
    const qint64 stopped = s[1];
    stopEverything(stopped);
    const QString d = today();
    const struct Case {
        const char *what;
        qint64 stay;
        QString when;
        qint64 op, doctor, ward;
        const char *message;
    } cases[] = {
        {"running orders", running, d + QStringLiteral("10:00:00"), kNurse, 0, kWard, "未停止的药品医嘱"},
        {"another ward", stopped, d + QStringLiteral("10:00:00"), kNurse, 0, kWard + 1, "不在本病区"},
        {"operator no member of staff", stopped, d + QStringLiteral("10:00:00"), 999999, 0, kWard, "操作员999999"},
        {"doctor no member of staff", stopped, d + QStringLiteral("10:00:00"), kNurse, 999999, kWard, "医生999999"},
        {"a time that is none", stopped, d + QStringLiteral("25:00:00"), kNurse, 0, kWard, "日期时间"},
        {"before the admission", stopped, QStringLiteral("2000010110:00:00"), kNurse, 0, kWard, "不能早于入院日期"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = stayState(c.stay);
        try {
            registerStay(c.stay, c.when, QVariant(), c.op, c.doctor, c.ward);
            ADD_FAILURE() << "registered";
        } catch (const db::DbError &e) {
            // Every refusal arrives as an ORA-20001 message on both back ends and names its
            // reason.
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("ORA-20001"))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.message))) << e.text().toStdString();
        }
        // After a refusal no transaction may be left open, and the snapshot must be unchanged.
        EXPECT_FALSE(conn().inTransaction());
        EXPECT_EQ(stayState(c.stay), before);
    }
    // Once discharged, a second registration is refused.
    registerStay(stopped, d + QStringLiteral("10:00:00"));
    // The stopped stay is discharged just before this, so a second registration for it must throw.
    EXPECT_THROW(registerStay(stopped, d + QStringLiteral("10:00:00")), db::DbError);
}

// The demo posts beds up to the day before the discharge and every other
// item up to the discharge day. A bed taken on the day, an agency item
// posted to the day and a sporadic item once posted owe nothing: the
// discharge stops them on its own day and hour, also when it is registered
// for an earlier day.
TEST_P(DischargeProcedures, TheDischargeStopsOnItsDayTheChargeItemsThatOweNothing)
{
    const QDate now = conn().serverNow().date();
    QList<std::pair<qint64, QDate>> cases;
    for (const qint64 stay : stays()) {
        const QString admitted = db::selectValue(conn(), QStringLiteral("SELECT RYRQ00 FROM ZY_BRXXB0 WHERE ZYID00 = :z"),
                                                 {{QStringLiteral("z"), stay}})
                                     .toString();
        // The first stay is discharged today; a later stay qualifies only if it was admitted
        // before yesterday, and it is discharged yesterday, so one case covers a registration for
        // an earlier day.
        if (cases.isEmpty())
            cases << std::pair(stay, now);
        else if (admitted < db::ymd(now.addDays(-1)))
            cases << std::pair(stay, now.addDays(-1));
        if (cases.size() == 2)
            break;
    }
    ASSERT_EQ(cases.size(), 2);
    const QString nurse = nurseName();
    // as_const keeps the range-for from detaching the QList.
    for (const auto &[stay, day] : std::as_const(cases)) {
        SCOPED_TRACE(db::ymd(day).toStdString());
        stopEverything(stay);
        // A bed starting on the day and never posted, an agency item posted up to the day, and a
        // sporadic item posted two days before: by the rules above, none of them owes anything.
        addItem(stay, "1", "0", QStringLiteral("床位费"), day, QDate());
        addItem(stay, "2", "0", QStringLiteral("陪护代办费"), day.addDays(-5), day);
        addItem(stay, "0", "1", QStringLiteral("换药"), day.addDays(-2), day.addDays(-2));
        registerStay(stay, db::ymd(day) + QStringLiteral("10:00:00"));
        EXPECT_FALSE(conn().inTransaction());
        const QString d = db::ymd(day);
        // All three are stopped on the registration day at 10:00:00 by the nurse's name, and their
        // posted days are left as they were.
        EXPECT_EQ(items(stay), (QStringList{QStringLiteral("床位费|-|%1|10:00:00|%2").arg(d, nurse),
                                            QStringLiteral("陪护代办费|%1|%1|10:00:00|%2").arg(d, nurse),
                                            QStringLiteral("换药|%1|%2|10:00:00|%3").arg(db::ymd(day.addDays(-2)), d, nurse)}));
        EXPECT_EQ(stayState(stay).value(0), QStringLiteral("3|%1|10:00:00").arg(d));
    }
}

// An item that still owes days by its cut-off refuses the discharge, named
// with its kind and the first day it owes, and nothing is stopped; posted
// up to the cut-offs, the same registration goes through.
TEST_P(DischargeProcedures, ChargeItemsThatOweDaysRefuseTheDischargeByNameAndNothingIsStopped)
{
    const qint64 stay = stays()[1];
    stopEverything(stay);
    const QDate d = conn().serverNow().date();
    const auto shown = [](const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")); };
    addItem(stay, "1", "0", QStringLiteral("床位费"), d, QDate());                     // owes nothing
    addItem(stay, "0", "0", QStringLiteral("吸氧"), d.addDays(-3), d.addDays(-1));     // owes the day itself
    addItem(stay, "0", "1", QStringLiteral("换药"), d, QDate());                       // once, on the day
    addItem(stay, "1", "0", QStringLiteral("加床费"), d.addDays(-10), d.addDays(-3));  // beds: up to the day before
    addItem(stay, "2", "0", QStringLiteral("陪护代办费"), d.addDays(-4), QDate());     // never posted
    const QStringList before = stayState(stay) + items(stay);
    try {
        registerStay(stay, db::ymd(d) + QStringLiteral("10:00:00"));
        ADD_FAILURE() << "registered";
    } catch (const db::DbError &e) {
        const QString text = e.text();
        EXPECT_TRUE(text.startsWith(QStringLiteral("ORA-20001"))) << text.toStdString();
        // Days are shown as yyyy-MM-dd; 加床费, posted to d-3, owes from d-2 because beds are due
        // only up to the day before, while the other items owe from d or from their start day,
        // 陪护代办费 from d-4.
        for (const QString &named : {QStringLiteral("常规项目“吸氧”自%1起").arg(shown(d)),
                                     QStringLiteral("常规项目“换药”自%1起").arg(shown(d)),
                                     QStringLiteral("床位项目“加床费”自%1起").arg(shown(d.addDays(-2))),
                                     QStringLiteral("代办项目“陪护代办费”自%1起").arg(shown(d.addDays(-4))),
                                     QStringLiteral("不能出院")})
            EXPECT_TRUE(text.contains(named)) << named.toStdString() << " in " << text.toStdString();
        // The bed fee that starts on the day owes nothing and must not be named.
        EXPECT_FALSE(text.contains(QStringLiteral("“床位费”"))) << text.toStdString();
    }
    EXPECT_FALSE(conn().inTransaction());
    // The refusal must leave the stay, its beds, its movements and all five items unchanged.
    EXPECT_EQ(stayState(stay) + items(stay), before);

    // Each item is posted to its cut-off (beds to d-1, every other item to d), after which the
    // same registration must go through.
    for (const auto &[name, to] : {std::pair(QStringLiteral("吸氧"), d), std::pair(QStringLiteral("换药"), d),
                                   std::pair(QStringLiteral("加床费"), d.addDays(-1)),
                                   std::pair(QStringLiteral("陪护代办费"), d)})
        db::execSql(conn(), QStringLiteral("UPDATE BQ_JZXM00 SET GZRQ00 = :g WHERE ZYID00 = :z AND XMMC00 = :n"),
                    {{QStringLiteral("g"), db::ymd(to)}, {QStringLiteral("z"), stay}, {QStringLiteral("n"), name}});
    conn().commit();
    registerStay(stay, db::ymd(d) + QStringLiteral("10:00:00"));
    // Only the five items added here can carry stop day d, since stopEverything gave every other
    // item 20000101.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_JZXM00 WHERE ZYID00 = :z AND TZRQ00 = :d"),
                    {{QStringLiteral("z"), stay}, {QStringLiteral("d"), db::ymd(d)}}),
              5);
}

// A cancelled admission stops nothing in its own name: any running item
// refuses it, as its screen does.
TEST_P(DischargeProcedures, ACancelledAdmissionIsRefusedWhileAnyChargeItemRuns)
{
    const qint64 stay = stays()[1];
    stopEverything(stay);
    // A bed fee starting today and never posted owes nothing to a discharge, yet it must still
    // block a cancelled admission.
    addItem(stay, "1", "0", QStringLiteral("床位费"), conn().serverNow().date(), QDate());
    const QStringList before = stayState(stay) + items(stay);
    try {
        registerStay(stay, today() + QStringLiteral("10:00:00"), QStringLiteral("Y"));
        ADD_FAILURE() << "cancelled";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("病人还有未停止的收费项目，不能取消住院！"))) << e.text().toStdString();
    }
    // The refused cancellation leaves the stay and its items unchanged.
    EXPECT_EQ(stayState(stay) + items(stay), before);
}

TEST_P(DischargeProcedures, VoidsTouchOnlyWhatIsStillOpenAndRefuseTwice)
{
    const qint64 stay = stays().first();
    const std::initializer_list<std::pair<QString, QVariant>> z{{QStringLiteral("z"), stay}};
    // The stay's first dispensing line with QLZT00 '0'; the demo must supply one.
    const qint64 line = value(QStringLiteral("SELECT MIN(YPQLPC) FROM YF_YZYPSQ WHERE ZYID00 = :z AND QLZT00 = '0'"), z);
    ASSERT_GT(line, 0);
    // Calls SP_BQ_CFZF00 with a kind code and either a line id (PYPQLPC) or a prescription number
    // (PCFLSH0), for the first ward and the nurse.
    auto voidOne = [&](const char *code, const QVariant &id, const QVariant &number) {
        db::StoredProc p(conn(), QStringLiteral("SP_BQ_CFZF00"));
        p.setParam(QStringLiteral("PCFLB00"), QLatin1String(code));
        p.setParam(QStringLiteral("PYPQLPC"), id);
        p.setParam(QStringLiteral("PBQH000"), kWard);
        p.setParam(QStringLiteral("PCFLSH0"), number);
        p.setParam(QStringLiteral("PCZY000"), kNurse);
        p.execProc();
    };
    // Kind 'Z' voids the line by its id and moves it to QLZT00 '3'; voiding it a second time must
    // throw.
    voidOne("Z", line, QVariant());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE YPQLPC = :l AND QLZT00 = '3'"),
                    {{QStringLiteral("l"), line}}),
              1);
    EXPECT_THROW(voidOne("Z", line, QVariant()), db::DbError);
    // A prescription with CFZT00 '0' and SFKSLY 'Y', voided by its number with kind 'L'; a second
    // void of it must throw, and so must the unknown kind 'X'.
    const QString loose = db::selectValue(conn(), QStringLiteral("SELECT MIN(CFLSH0) FROM YF_ZYCF00 WHERE ZYID00 = :z "
                                                                 "AND CFZT00 = '0' AND SFKSLY = 'Y'"), z)
                              .toString();
    ASSERT_FALSE(loose.isEmpty());
    voidOne("L", QVariant(), loose);
    EXPECT_THROW(voidOne("L", QVariant(), loose), db::DbError);
    EXPECT_THROW(voidOne("X", stay, QVariant()), db::DbError);
    // The other prescription kind is left to its own page.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM YF_ZYCF00 WHERE ZYID00 = :z AND CFZT00 = '0' AND CFSRBZ = '1'"), z),
              1);

    // Documents: the ward's own requested and priced ones only.
    const QStringList before =
        rows(conn(), QStringLiteral("SELECT YJLRBZ, XMZT00 FROM YJ_YW0000 WHERE ZYGHID = :z ORDER BY YJDJH0"), z);
    // The stay's documents in number order, as YJLRBZ|XMZT00: two with N in states 0 and 1, one
    // with Y in state 1, and one with N in state 2.
    EXPECT_EQ(before, (QStringList{QStringLiteral("N|0"), QStringLiteral("N|1"), QStringLiteral("Y|1"),
                                   QStringLiteral("N|2")}));
    // A null PYJDJH0 voids all of the stay's documents at once: only the two N rows in states 0
    // and 1 move to 6 with the nurse as ZXR000, and the other two stay as they were.
    db::StoredProc all(conn(), QStringLiteral("SP_BQ_CYYJZF"));
    all.setParam(QStringLiteral("PZYID00"), stay);
    all.setParam(QStringLiteral("PBQH000"), kWard);
    all.setParam(QStringLiteral("PYJDJH0"), QVariant());
    all.setParam(QStringLiteral("PCZY000"), kNurse);
    all.execProc();
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT YJLRBZ, XMZT00, COALESCE(ZXR000, 0) FROM YJ_YW0000 WHERE ZYGHID = :z "
                                          "ORDER BY YJDJH0"), z),
              (QStringList{QStringLiteral("N|6|%1").arg(kNurse), QStringLiteral("N|6|%1").arg(kNurse),
                           QStringLiteral("Y|1|0"), QStringLiteral("N|2|0")}));
    // Naming the one document in state 2 by its number must be refused.
    const qint64 charged = value(QStringLiteral("SELECT YJDJH0 FROM YJ_YW0000 WHERE ZYGHID = :z AND XMZT00 = '2'"), z);
    all.setParam(QStringLiteral("PYJDJH0"), charged);
    EXPECT_THROW(all.execProc(), db::DbError);
}

TEST_P(DischargeProcedures, ChargingOpenPrescriptionsWritesTheirFeeLinesOnce)
{
    const qint64 stay = stays().first();
    const std::initializer_list<std::pair<QString, QVariant>> z{{QStringLiteral("z"), stay}};
    const qint64 feesBefore = value(QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00 WHERE ZYID00 = :z"), z);
    // Both balance columns are set high and committed before the charging runs.
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRZHXX SET YKZYE0 = 100000, ZYE000 = 100000 WHERE ZYID00 = :z"), z);
    conn().commit();
    db::StoredProc p(conn(), QStringLiteral("SP_BQ_CYCFSF"));
    p.setParam(QStringLiteral("PZYID00"), stay);
    p.setParam(QStringLiteral("PCZY000"), kNurse);
    p.setParam(QStringLiteral("PBQH000"), kWard);
    p.execProc();
    // After charging, no dispensing line and no prescription of the stay is left open.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE ZYID00 = :z AND QLZT00 = '0'"), z), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM YF_ZYCF00 WHERE ZYID00 = :z AND CFZT00 = '0'"), z), 0);
    const qint64 feesAfter = value(QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00 WHERE ZYID00 = :z"), z);
    EXPECT_GT(feesAfter, feesBefore);
    p.execProc(); // nothing left to charge
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00 WHERE ZYID00 = :z"), z), feesAfter);
}

WARD_DB_TEST_SUITE(DischargeProcedures);

} // namespace

} // namespace discharge_procedures_tests
