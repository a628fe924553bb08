// The due rule, SF_BQ_COMPARE and the posting procedures on both back ends.
#include "charging/ChargingFixture.h"
#include "support/TestDatabase.h"

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/SqlFunctions.h"
#include "database/procedures/ChargeRules.h"

#include <QSet>
#include <gtest/gtest.h>

namespace charge_posting_tests {

using namespace chargetest;
using db::selectValue;

namespace {

// Fixture for the posting tests: each test starts from the seeded ward, and `today` is the day
// later used as the cut-off and to place item start days.
class ChargePosting : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the base set-up has skipped this back end, nothing is seeded and `today` stays
        // unset.
        if (IsSkipped())
            return;
        seedWard(conn());
        // The cut-off day comes from the database server's clock, not the test machine's.
        today = conn().serverNow().date();
    }
    // Reads one value from any single-value query as a double; a NULL result reads as 0.
    double number(const QString &sql, std::initializer_list<std::pair<QString, QVariant>> binds = {})
    {
        return selectValue(conn(), sql, binds).toDouble();
    }
    // The patient's account row with JFLBID = 2, looked up by patient id (BRID00), not by stay.
    double balance(int patient) { return number(QStringLiteral("SELECT ZYE000 FROM ZY_BRZHXX WHERE BRID00 = :b AND JFLBID = 2"), {{QStringLiteral("b"), patient}}); }
    // Counts the fee detail lines written for one stay.
    int feeLines(int stay) { return int(number(QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00 WHERE ZYID00 = :z"), {{QStringLiteral("z"), stay}})); }

    // One patient (or, with `ids`, chosen items) posted to `cutoff`; PRETURN.
    int postPatient(int stay, const QDate &cutoff, const QString &ids = {}, int operatorId = kNurse,
                    const QString &term = {})
    {
        // With no ids the whole patient is posted (_BR); with a comma-separated id list only those
        // items are posted (_XZ), and only then is PSTRIID bound.
        db::StoredProc p(conn(), ids.isEmpty() ? QStringLiteral("SP_BQ_JZXMGZ_BR") : QStringLiteral("SP_BQ_JZXMGZ_XZ"));
        p.setParam(QStringLiteral("PZYID00"), stay);
        p.setParam(QStringLiteral("PBQH000"), kWard);
        p.setParam(QStringLiteral("PCZY000"), operatorId);
        p.setParam(QStringLiteral("PCLBZ00"), term);
        p.setParam(QStringLiteral("PXMLB00"), QStringLiteral("0"));
        if (!ids.isEmpty())
            p.setParam(QStringLiteral("PSTRIID"), ids);
        p.setParam(QStringLiteral("PGZRQ00"), cutoff);
        p.execProc();
        // PRETURN as the tests read it: 0 posted, -2 the account cannot cover the amount due, -1
        // the patient has no account row.
        return int(p.paramNumber(QStringLiteral("PRETURN")));
    }
    // Posts every patient of the ward to `cutoff`; `kind` goes to PXMLB00, so items of another
    // kind are left alone.
    void postWard(const QDate &cutoff, const QString &kind = QStringLiteral("0"))
    {
        db::StoredProc p(conn(), QStringLiteral("SP_BQ_JZXMGZ_BQ"));
        p.setParam(QStringLiteral("PBQH000"), kWard);
        p.setParam(QStringLiteral("PCZY000"), kNurse);
        p.setParam(QStringLiteral("PCLBZ00"), QString());
        p.setParam(QStringLiteral("PXMLB00"), kind);
        p.setParam(QStringLiteral("PGZRQ00"), cutoff);
        p.execProc();
    }
    // Runs `f` and returns the database error's text, or an empty string when `f` raises no
    // DbError; other exceptions pass through.
    QString refusal(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const db::DbError &e) {
            return e.text();
        }
        return {};
    }

    QDate today;
};

// SF_BQ_COMPARE on yyyyMMdd days gives -1, 0 or 1, across a leap day and a year change, and
// db::compareDays must give the same answers.
TEST_P(ChargePosting, CompareFunctionOrdersTwoDays)
{
    const struct {
        const char *first, *second;
        int result;
    } cases[] = {{"20240101", "20240102", -1}, {"20240102", "20240102", 0}, {"20240301", "20240229", 1},
                 {"20231231", "20240101", -1}};
    for (const auto &c : cases) {
        const QVariant v = selectValue(conn(), QStringLiteral("SELECT SF_BQ_COMPARE(:a, :b)"),
                                       {{QStringLiteral("a"), QLatin1String(c.first)}, {QStringLiteral("b"), QLatin1String(c.second)}});
        EXPECT_EQ(v.toInt(), c.result) << c.first << " " << c.second;
        EXPECT_EQ(db::compareDays(QLatin1String(c.first), QLatin1String(c.second)), c.result);
    }
    // A NULL day makes the comparison NULL rather than a number.
    EXPECT_TRUE(selectValue(conn(), QStringLiteral("SELECT SF_BQ_COMPARE(NULL, '20240101')")).isNull());
}

// One table of cases checks that the C++ rule (ChargeItemDue) and the SQL condition
// (ChargeItemDueCondition) agree. For example, start 20260308 with posted-to 20260305 is due at
// cut-off 20260310, because the posted-to day lies before the moved start; a start of 20260312 is
// after the cut-off and is not due.
TEST_P(ChargePosting, TheDueRuleInSqlAndInCode)
{
    const QDate d(2026, 3, 10);
    const struct Case {
        const char *name, *start, *posted, *stopped;
        bool due;
        const char *term = "0";
    } cases[] = {
        {"starts on the cut-off", "20260310", "", "", true},
        {"starts the day after", "20260311", "", "", false},
        {"posted to the cut-off", "20260301", "20260310", "", false},
        {"posted to the day before", "20260301", "20260309", "", true},
        {"posted before its start was moved", "20260308", "20260305", "", true},
        {"posted before a start after the cut-off", "20260312", "20260305", "", false},
        {"stopped", "20260301", "", "20260305", false},
        {"stopped and posted long ago", "20260301", "20260302", "20260309", false},
        {"sporadic, not yet posted", "20260305", "", "", true, "1"},
        {"sporadic, posted once", "20260305", "20260305", "", false, "1"},
        {"sporadic, posted before its start was moved", "20260308", "20260305", "", true, "1"},
    };
    // Ids of the cases marked due; the SQL query must list exactly these.
    QSet<qint64> expected;
    for (const Case &c : cases) {
        // Arguments after the stay and item: term ("0" daily, "1" sporadic), start day, posted-to
        // day, stop day; an empty string leaves the day unset.
        const qint64 id = addItem(conn(), kPlain, kNursing, QLatin1String(c.term), QLatin1String(c.start),
                                  QLatin1String(c.posted), QLatin1String(c.stopped));
        if (c.due)
            expected.insert(id);
        EXPECT_EQ(db::ChargeItemDue(QLatin1String(c.start), QLatin1String(c.posted), QLatin1String(c.stopped), d,
                                    QLatin1String(c.term)),
                  c.due)
            << c.name;
    }
    // The condition is appended after WHERE and expects the cut-off bound as GZRQ00 in yyyyMMdd
    // form.
    db::Query q(conn(), QStringLiteral("SELECT ID0000 FROM BQ_JZXM00 WHERE ") + db::ChargeItemDueCondition());
    q.bind(QStringLiteral("GZRQ00"), ymd(d)).exec();
    QSet<qint64> listed;
    while (q.next())
        listed.insert(q.value(0).toLongLong());
    EXPECT_EQ(listed, expected);
}

// Posts a daily item that started two days ago and a sporadic one of quantity 2, then posts again
// to check that a repeat posting writes nothing.
TEST_P(ChargePosting, OnePatientGetsALinePerDayAndTheAccountPays)
{
    const qint64 daily = addItem(conn(), kPlain, kNursing, QStringLiteral("0"), ymd(today.addDays(-2)));
    const qint64 once = addItem(conn(), kPlain, kTube, QStringLiteral("1"), ymd(today.addDays(-1)), {}, {}, 2);
    ASSERT_EQ(postPatient(kPlain, today), 0);

    // Three days of nursing at 28.00 and two tubes at 4.50, one bill per day.
    EXPECT_EQ(feeLines(kPlain), 4);
    // 3 days × 28.00 nursing + 2 × 4.50 tubes = 84.00 + 9.00 = 93.00.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT SUM(HJJE00) FROM ZY_FYMX00 WHERE ZYID00 = 1")), 93.0);
    // One bill per charged day: today-2, today-1 and today.
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM ZY_BRFY00 WHERE ZYID00 = 1")), 3);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT SUM(HJJE00) FROM ZY_BRFY00 WHERE ZYID00 = 1")), 93.0);
    // The first day's nursing line carries item number 2001, ward 201 and its own day as CZRQ00.
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00 WHERE JZXMID = :i AND XMBH00 = 2001 "
                                    "AND KDBQ00 = 201 AND CZRQ00 = :d"),
                     {{QStringLiteral("i"), daily}, {QStringLiteral("d"), ymd(today.addDays(-2))}}),
              1);
    // 1000.00 in the account less 93.00 charged; YKZYE0 falls by the same amount.
    EXPECT_DOUBLE_EQ(balance(101), 907.0);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT YKZYE0 FROM ZY_BRZHXX WHERE BRID00 = 101 AND JFLBID = 2")), 907.0);
    // The last bill's balance is the account's.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT BRYE00 FROM ZY_BRFY00 WHERE ZYID00 = 1 AND CZRQ00 = :d"),
                            {{QStringLiteral("d"), ymd(today)}}),
                     907.0);
    // Posted to the cut-off; the sporadic item is charged once and stays in
    // force as a posted item (its posted-to day keeps it from a second
    // charge, below).
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT GZRQ00 FROM BQ_JZXM00 WHERE ID0000 = :i"), {{QStringLiteral("i"), daily}}).toString(), ymd(today));
    // JZJE00 accumulates what the item has charged so far: 3 × 28.00 = 84.00.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT JZJE00 FROM BQ_JZXM00 WHERE ID0000 = :i"), {{QStringLiteral("i"), daily}}), 84.0);
    EXPECT_TRUE(selectValue(conn(), QStringLiteral("SELECT TZRQ00 FROM BQ_JZXM00 WHERE ID0000 = :i"), {{QStringLiteral("i"), once}}).isNull());
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT GZRQ00 FROM BQ_JZXM00 WHERE ID0000 = :i"), {{QStringLiteral("i"), once}}).toString(), ymd(today));
    EXPECT_TRUE(selectValue(conn(), QStringLiteral("SELECT TZRQ00 FROM BQ_JZXM00 WHERE ID0000 = :i"), {{QStringLiteral("i"), daily}}).isNull());

    // Posting to the same cut-off again writes nothing more; the next day
    // charges one more day.
    ASSERT_EQ(postPatient(kPlain, today), 0);
    // Re-posting to the same cut-off leaves the line count and the balance unchanged.
    EXPECT_EQ(feeLines(kPlain), 4);
    EXPECT_DOUBLE_EQ(balance(101), 907.0);
    // One more day of nursing: five lines and 907.00 - 28.00 = 879.00.
    ASSERT_EQ(postPatient(kPlain, today.addDays(1)), 0);
    EXPECT_EQ(feeLines(kPlain), 5);
    EXPECT_DOUBLE_EQ(balance(101), 879.0);
}

// Three days of nursing (84.00) against 50.00 is refused with -2 and leaves no line, no bill, no
// balance change and no posted-to day.
TEST_P(ChargePosting, AnInsuredPatientsShareAndAShortAccountLeaveNothingHalfDone)
{
    const qint64 id = addItem(conn(), kInsured, kNursing, QStringLiteral("0"), ymd(today.addDays(-2)));
    // 84.00 due, 50.00 available.
    EXPECT_EQ(postPatient(kInsured, today), -2);
    EXPECT_EQ(feeLines(kInsured), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM ZY_BRFY00")), 0);
    EXPECT_DOUBLE_EQ(balance(102), 50.0);
    EXPECT_TRUE(selectValue(conn(), QStringLiteral("SELECT GZRQ00 FROM BQ_JZXM00 WHERE ID0000 = :i"), {{QStringLiteral("i"), id}}).isNull());

    // The balance is raised to 500 for both columns and committed before posting again.
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRZHXX SET ZYE000 = 500, YKZYE0 = 500 WHERE BRID00 = 102"));
    conn().commit();
    ASSERT_EQ(postPatient(kInsured, today), 0);
    // The patient pays a fifth of each day himself.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT SUM(ZFJE00) FROM ZY_FYMX00 WHERE ZYID00 = 2")), 16.8);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT SUM(GFJE00) FROM ZY_FYMX00 WHERE ZYID00 = 2")), 67.2);
    // The account still loses the full 84.00: 500 - 84 = 416.
    EXPECT_DOUBLE_EQ(balance(102), 416.0);
}

// Twenty tubes at 4.50 (90.00) are posted against 50.00 once item 2102 is in BQ_YXQFXM, and the
// balance goes negative: 50 - 90 = -40.
TEST_P(ChargePosting, ItemsAllowedInArrearsPostWithoutCover)
{
    addItem(conn(), kInsured, kTube, QStringLiteral("1"), ymd(today), {}, {}, 20); // 90.00
    db::execSql(conn(), QStringLiteral("INSERT INTO BQ_YXQFXM (SFXMID) VALUES (2102)"));
    conn().commit();
    ASSERT_EQ(postPatient(kInsured, today), 0);
    EXPECT_DOUBLE_EQ(balance(102), -40.0);
}

// A retired operator, a stay in another ward, a discharged stay and a malformed id list are each
// refused with an error, and none of them writes a fee line.
TEST_P(ChargePosting, RefusalsOfTheCallerAndOfTheAccount)
{
    addItem(conn(), kPlain, kNursing, QStringLiteral("0"), ymd(today));
    addItem(conn(), kOtherWardStay, kNursing, QStringLiteral("0"), ymd(today));
    EXPECT_TRUE(refusal([&] { postPatient(kPlain, today, {}, kRetired); }).contains(QStringLiteral("ORA-20001")));
    EXPECT_TRUE(refusal([&] { postPatient(kOtherWardStay, today); }).contains(QStringLiteral("不在本病区")));
    EXPECT_TRUE(refusal([&] { postPatient(kDischarged, today); }).contains(QStringLiteral("不在本病区")));
    EXPECT_TRUE(refusal([&] { postPatient(kPlain, today, QStringLiteral("1,x")); }).contains(QStringLiteral("项目编号有误")));
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00")), 0);

    // With the account row deleted, posting returns -1 instead of raising, and still writes
    // nothing.
    db::execSql(conn(), QStringLiteral("DELETE FROM ZY_BRZHXX WHERE BRID00 = 101"));
    conn().commit();
    EXPECT_EQ(postPatient(kPlain, today), -1);
    EXPECT_EQ(feeLines(kPlain), 0);
}

// When an item of another patient is among the chosen ids, the whole posting is refused; posting
// only the oxygen item charges only that item.
TEST_P(ChargePosting, ChosenItemsOnlyAndAllOrNothing)
{
    const qint64 a = addItem(conn(), kPlain, kNursing, QStringLiteral("0"), ymd(today));
    const qint64 b = addItem(conn(), kPlain, kOxygen, QStringLiteral("0"), ymd(today), {}, {}, 8);
    const qint64 other = addItem(conn(), kInsured, kNursing, QStringLiteral("0"), ymd(today));
    // Another patient's item among the chosen: nothing is posted.
    EXPECT_FALSE(refusal([&] { postPatient(kPlain, today, QStringLiteral("%1,%2").arg(a).arg(other)); }).isEmpty());
    EXPECT_EQ(feeLines(kPlain), 0);
    EXPECT_DOUBLE_EQ(balance(101), 1000.0);

    ASSERT_EQ(postPatient(kPlain, today, QString::number(b)), 0);
    EXPECT_EQ(feeLines(kPlain), 1);
    // 8 units of oxygen cost 24.00: 1000 - 24 = 976. Item `a` is not in the list, so it keeps no
    // posted-to day.
    EXPECT_DOUBLE_EQ(balance(101), 976.0);
    EXPECT_TRUE(selectValue(conn(), QStringLiteral("SELECT GZRQ00 FROM BQ_JZXM00 WHERE ID0000 = :i"), {{QStringLiteral("i"), a}}).isNull());
}

// Plain patient: two days of nursing, 56.00, so 944.00 is left. Insured patient: 168.00 is due but
// only 50.00 is available, so he is skipped. The other-ward stay and the bed item (PXMLB00 "0"
// here) are not posted.
TEST_P(ChargePosting, TheWardPostsEveryPatientWhoCanPayAndCommitsItsOwnWork)
{
    addItem(conn(), kPlain, kNursing, QStringLiteral("0"), ymd(today.addDays(-1)));
    addItem(conn(), kInsured, kNursing, QStringLiteral("0"), ymd(today.addDays(-5))); // 168.00, 50.00 available
    addItem(conn(), kOtherWardStay, kNursing, QStringLiteral("0"), ymd(today));
    addItem(conn(), kPlain, kBed, QStringLiteral("0"), ymd(today), {}, {}, 1, QStringLiteral("1")); // a bed item
    postWard(today);
    // The ward procedure leaves no transaction open on the caller's connection.
    EXPECT_FALSE(conn().inTransaction());
    // A second connection sees only committed rows, so finding the lines there proves the ward
    // posting committed them.
    auto other = database().connect(QStringLiteral("second"));
    EXPECT_EQ(selectValue(*other, QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00 WHERE ZYID00 = 1")).toInt(), 2);
    EXPECT_EQ(selectValue(*other, QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00 WHERE ZYID00 IN (2, 3)")).toInt(), 0);
    EXPECT_DOUBLE_EQ(balance(101), 944.0);
    EXPECT_DOUBLE_EQ(balance(102), 50.0);
    other.reset();
}

// Inside a transaction the caller has opened, the posting does not commit: another connection sees
// no line, and the caller's rollback removes the lines.
TEST_P(ChargePosting, InsideTheCallersTransactionTheCommitIsTheCallers)
{
    addItem(conn(), kPlain, kNursing, QStringLiteral("0"), ymd(today));
    conn().begin();
    db::execSql(conn(), QStringLiteral("UPDATE BM_BMBM00 SET BMMC00 = '内科' WHERE BMBH00 = 201"));
    ASSERT_EQ(postPatient(kPlain, today), 0);
    EXPECT_TRUE(conn().inTransaction());
    auto other = database().connect(QStringLiteral("second"));
    EXPECT_EQ(selectValue(*other, QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00")).toInt(), 0);
    conn().rollback();
    EXPECT_EQ(feeLines(kPlain), 0);
    other.reset();
}

// Amounts are carried in ten-thousandths and rounded to cents. For example, 3.333 × 1 gives 333
// cents, 0.005 × 1 gives 1 cent, and a 0.1 share of 333 cents gives 33.
TEST(ChargeMoney, LineAmountsAndSharesToTheCent)
{
    EXPECT_EQ(db::LineAmountCents(db::ToTenThousandths(4.5), db::ToTenThousandths(2)), 900);
    EXPECT_EQ(db::LineAmountCents(db::ToTenThousandths(0.3), db::ToTenThousandths(2.5)), 75);
    EXPECT_EQ(db::LineAmountCents(db::ToTenThousandths(3.333), db::ToTenThousandths(1)), 333);
    EXPECT_EQ(db::LineAmountCents(db::ToTenThousandths(0.005), db::ToTenThousandths(1)), 1);
    EXPECT_EQ(db::OwnShareCents(2800, db::ToTenThousandths(0.2)), 560);
    EXPECT_EQ(db::OwnShareCents(333, db::ToTenThousandths(0.1)), 33);
}

WARD_DB_TEST_SUITE(ChargePosting);

} // namespace

} // namespace charge_posting_tests
