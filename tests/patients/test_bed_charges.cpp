// The bed charge items follow the beds, on both back ends: a bed change,
// an extra bed taken, moved and given back, a leave and its resumed stay
// and a transfer's new admission stop the old bed's items and begin the new
// bed's in the same call, and a posting across the move charges every day
// once, at the price of the bed that day belongs to.
#include "patients/PatientFixture.h"
#include "support/TestDatabase.h"

#include "database/StoredProc.h"

#include <QDate>

#include <functional>
#include <map>
#include <vector>

namespace bed_charges_tests {

using namespace patienttest;
using db::selectValue;

namespace {

// Item ids matching the BM_YYSFXM rows inserted in SetUp, whose SQL writes the same numbers as
// literals.
constexpr int kBedFee = 2017, kAirFee = 2018, kSingleFee = 2020;
// Milliseconds per day: 24 × 3600 × 1000 = 86,400,000, the unit of the server clock shift.
constexpr qint64 kDay = 24LL * 3600 * 1000;

// Every test starts at day 0 after SetUp. Before each step it calls at(n), so each procedure sees
// base + n as the server's date and stamps its items and fee lines with that day.
class BedCharges : public testsupport::DbTest {
public:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the back end is skipped, nothing is seeded, and TearDown relies on m_conn to leave
        // the clock alone.
        if (IsSkipped())
            return;
        seedWard(conn());
        // Beds 02 and 05 are common beds (床位费 30 a day); 03 and 06 single
        // rooms (单人床位费 80 and 空调费 5.5 a day).
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_YYSFXM (SFXMID, XMMC00, BH0000, FLAG00, SFJE00, DW0000) VALUES "
                                           "(2017, '床位费', '0501', '1', 30, '日'), "
                                           "(2018, '空调费', '0502', '1', 5.5, '日'), "
                                           "(2020, '单人床位费', '0503', '1', 80, '日')"));
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_BRJFLB (JFLBID, JFLBMC, SFMZ00, SYBZ00, SFYX00) VALUES "
                                           "(2, '预交金帐户', 'N', 1, 'Y')"));
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_CWDJ00 (CWDJ00, CWDJMC) VALUES (2, '单人间')"));
        db::execSql(conn(), QStringLiteral("UPDATE BM_CWK000 SET CWDJ00 = 2 WHERE CH0000 = '03'"));
        db::execSql(conn(), QStringLiteral(
                                "INSERT INTO BM_CWK000 (CH0000, BQH000, KSH000, CWDJ00, FJH000, CWXZ00, CWZT00, CWYJ00) "
                                "VALUES ('05', 201, 101, 1, '103', '0', '0', 0), ('06', 201, 101, 2, '104', '0', '0', 0)"));
        // Ids 1 to 3 are used here. The re-pricing test later adds id 9, which does not collide
        // with them.
        int id = 1;
        // Class 1 gets the bed fee. Class 2 gets the single-room fee and the air fee. Each is
        // charged once a day (SFCS00 = 1).
        for (const auto &[bedClass, item] : {std::pair{1, kBedFee}, std::pair{2, kSingleFee}, std::pair{2, kAirFee}})
            db::execSql(conn(), QStringLiteral("INSERT INTO BM_CWJM00 (ID0000, CWDJ00, SFXMID, SFCS00, JJSFBZ) "
                                               "VALUES (:id, :k, :s, 1, 'N')"),
                        {{QStringLiteral("id"), id++}, {QStringLiteral("k"), bedClass}, {QStringLiteral("s"), item}});
        // A balance of 5000 lets every posting in the charge tests go through. The refusal tests
        // lower it themselves.
        db::execSql(conn(), QStringLiteral("UPDATE ZY_BRZHXX SET ZYE000 = 5000, YKZYE0 = 5000 WHERE BRID00 = 105"));
        conn().commit();
        // Day 0 lies ten days back; every step below runs on its own day.
        base = QDate::currentDate().addDays(-10);
        at(0);
    }
    void TearDown() override
    {
        // The shift is cleared only when a connection exists, and the skipped SetUp path never
        // needs it.
        if (m_conn)
            conn().setServerClockShift(0);
        DbTest::TearDown();
    }
    db::Connection &conn() { return DbTest::conn(); }

    QDate base;
    // yyyyMMdd text, the form the date columns are compared in throughout these tests.
    QString day(int n) const { return base.addDays(n).toString(QStringLiteral("yyyyMMdd")); }
    // The server's clock on day n, at the time of day it is now.
    void at(int n)
    {
        // The shift is cleared first so serverNow gives the real date. Without that, a second call
        // would measure from the already shifted date.
        conn().setServerClockShift(0);
        const qint64 realToday = QDate(1970, 1, 1).daysTo(conn().serverNow().date());
        const qint64 wanted = QDate(1970, 1, 1).daysTo(base.addDays(n));
        // Example: if the real date is base + 10, then at(3) gives -7 days, a shift of -7 ×
        // 86,400,000 ms. The time of day is kept.
        conn().setServerClockShift((wanted - realToday) * kDay);
    }

    // Stay 5 (W005) is taken into bed 02 of ward 201.
    void admit(const QString &bed = QStringLiteral("02"), qint64 ward = kWard, qint64 department = 101)
    {
        call(conn(), "SP_BQ_SZBR",
             {{"PZYH000", QStringLiteral("W005")}, {"PCH0000", bed}, {"PZZYS00", kAttending}, {"PZRYS00", 0},
              {"PSXYS00", kResident}, {"PCZY000", kNurse}, {"PHLJBID", 0}, {"PBQH000", ward},
              {"PSZKS00", department}, {"PRYZD00", QString()}});
    }
    // Passes the same doctors on every change, so these tests look only at beds and charges.
    void change(const QString &from, const QString &to)
    {
        call(conn(), "SP_BQ_BRHC00",
             {{"PCH0000", from}, {"PBHCH00", to}, {"PZZYS00", kAttending}, {"PZRYS00", 0}, {"PSXYS00", kResident},
              {"PCZY000", kNurse}});
    }
    void takeExtra(const QString &own, const QString &extra)
    {
        call(conn(), "SP_BQ_BRBC00", {{"PXCH000", own}, {"PBCH000", extra}, {"PCZY000", kNurse}});
    }
    void giveBack(const QString &extra) { call(conn(), "SP_BQ_BRTC00", {{"PCH0000", extra}, {"PCZY000", kNurse}}); }
    void leave()
    {
        call(conn(), "SP_BQ_BRQJ", {{"PZYID00", 5}, {"PBQH000", kWard}, {"PQJYS00", kAttending}, {"PCZY000", kNurse}});
    }
    void resume(const QString &bed)
    {
        call(conn(), "SP_BQ_BRXZ",
             {{"PZYH000", QStringLiteral("W005")}, {"PCH0000", bed}, {"PZZYS00", kAttending}, {"PZRYS00", 0},
              {"PSXYS00", kResident}, {"PCZY000", kNurse}, {"PHLJBID", 0}, {"PBQH000", kWard}});
    }
    // The ward's bed items posted up to day n.
    void post(int n, qint64 ward = kWard)
    {
        call(conn(), "SP_BQ_JZXMGZ_BQ",
             {{"PBQH000", ward}, {"PCZY000", kNurse}, {"PCLBZ00", QString()}, {"PXMLB00", QStringLiteral("1")},
              {"PGZRQ00", base.addDays(n)}});
    }

    // Stay 5's bed items: bed, item, start, posted to, stopped on, price.
    QStringList items()
    {
        return rows(conn(), QStringLiteral("SELECT CH0000, SFXMID, QSRQ00, COALESCE(GZRQ00, '-'), COALESCE(TZRQ00, '-'), "
                                           "SFJE00, CS0000 FROM BQ_JZXM00 WHERE ZYID00 = 5 AND XMLB00 = '1' "
                                           "ORDER BY QSRQ00, CH0000, SFXMID"));
    }
    // Builds the expected row in the same column order as items(). The count is always "1",
    // matching the SFCS00 seeded in SetUp.
    QString item(const QString &bed, int itemId, int start, const QString &posted, const QString &stopped)
    {
        static const std::map<int, QString> price{{kBedFee, QStringLiteral("30")},
                                                  {kAirFee, QStringLiteral("5.5")},
                                                  {kSingleFee, QStringLiteral("80")}};
        return QStringList{bed, QString::number(itemId), day(start), posted, stopped, price.at(itemId),
                           QStringLiteral("1")}
            .join(QLatin1Char('|'));
    }
    // Stay 5's fee lines: day, bed, item, price.
    QStringList charged()
    {
        return rows(conn(), QStringLiteral("SELECT m.CZRQ00, j.CH0000, m.XMBH00, m.XMDJ00 FROM ZY_FYMX00 m "
                                           "JOIN BQ_JZXM00 j ON j.ID0000 = m.JZXMID WHERE m.ZYID00 = 5 "
                                           "ORDER BY m.CZRQ00, j.CH0000, m.XMBH00"));
    }
    // The stay's current bed, or an empty string when there is no such row.
    QString bedFor() { return rows(conn(), QStringLiteral("SELECT RYCWH0 FROM ZY_BRXXB0 WHERE ZYID00 = 5")).value(0); }
    // A snapshot of items, fee lines, every bed's state and holder, and the balance. Equal
    // snapshots before and after a refused call show it left nothing behind.
    QStringList state()
    {
        return items() + charged()
               + rows(conn(), QStringLiteral("SELECT CH0000, CWZT00, COALESCE(ZYID00, 0) FROM BM_CWK000 ORDER BY CH0000"))
               + rows(conn(), QStringLiteral("SELECT ZYE000 FROM ZY_BRZHXX WHERE BRID00 = 105"));
    }
};

// A bed held over days: every day from..to once, each of the bed's class items.
struct Held {
    int from, to;
    const char *bed;
    std::vector<int> itemIds;
};

TEST_P(BedCharges, ABedChangeStopsTheOldBedsItemsAfterPostingItsDaysAndBeginsTheNewClasssItems)
{
    admit();
    EXPECT_EQ(items(), QStringList{item("02", kBedFee, 0, "-", "-")});
    // Posted to day 1 while the clock is still at day 0. The change on day 3 must post day 2
    // itself before stopping bed 02.
    post(1);
    at(3);
    change(QStringLiteral("02"), QStringLiteral("06"));
    // The procedure ends its own transaction, whether it succeeds or is refused.
    EXPECT_FALSE(conn().inTransaction());
    // Bed 02 charged day 2 too, the last day before the change, then stopped;
    // the single room's two items begin on the day of the change.
    EXPECT_EQ(items(), (QStringList{item("02", kBedFee, 0, day(2), day(3)), item("06", kAirFee, 3, "-", "-"),
                                    item("06", kSingleFee, 3, "-", "-")}));
    // Exactly one line on day 2, so the change charged the unposted day once, and only for the old
    // bed's single item.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00 WHERE ZYID00 = 5 AND CZRQ00 = :d"),
                   {{QStringLiteral("d"), day(2)}}),
              QStringList{QStringLiteral("1")});

    // An extra bed taken begins its class's items; moved, they follow it;
    // given back, they stop.
    at(4);
    // Day 4 takes extra bed 05, day 5 moves it to 03, and day 6 gives it back. Each extra-bed item
    // is posted to the day before it stops.
    takeExtra(QStringLiteral("06"), QStringLiteral("05"));
    at(5);
    change(QStringLiteral("05"), QStringLiteral("03"));
    at(6);
    giveBack(QStringLiteral("03"));
    EXPECT_EQ(items(), (QStringList{item("02", kBedFee, 0, day(2), day(3)), item("06", kAirFee, 3, "-", "-"),
                                    item("06", kSingleFee, 3, "-", "-"), item("05", kBedFee, 4, day(4), day(5)),
                                    item("03", kAirFee, 5, day(5), day(6)), item("03", kSingleFee, 5, day(5), day(6))}));
    // Beds 03 and 05 are free again. Bed 06 is still held as the stay's own bed (state 1).
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT CH0000, CWZT00 FROM BM_CWK000 WHERE CH0000 IN ('03', '05', '06') "
                                          "ORDER BY CH0000")),
              (QStringList{QStringLiteral("03|0"), QStringLiteral("05|0"), QStringLiteral("06|1")}));
}

TEST_P(BedCharges, AMoveWhoseUnpostedDaysTheAccountCannotPayIsRefusedAndChangesNothing)
{
    admit();
    at(4);
    // On day 4, days 0 to 3 are unposted: 4 × 30 = 120, more than the balance of 100.
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRZHXX SET ZYE000 = 100, YKZYE0 = 100 WHERE BRID00 = 105"));
    conn().commit();
    const QStringList before = state();
    const struct Case {
        const char *what;
        std::function<void()> run;
    } cases[] = {
        {"bed change", [&] { change(QStringLiteral("02"), QStringLiteral("06")); }},
        {"leave", [&] { leave(); }},
    };
    // The cases run one after another against the same data, so the second case's comparison also
    // shows that the first refusal left nothing behind.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.run();
            ADD_FAILURE() << "not refused";
        } catch (const db::DbError &e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("床位02的床位费无法过账到"))) << e.text().toStdString();
        }
        EXPECT_FALSE(conn().inTransaction());
        EXPECT_EQ(state(), before);
    }
    // Paid up, the change posts the four days held and moves.
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRZHXX SET ZYE000 = 500, YKZYE0 = 500 WHERE BRID00 = 105"));
    conn().commit();
    change(QStringLiteral("02"), QStringLiteral("06"));
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT ZYE000 FROM ZY_BRZHXX WHERE BRID00 = 105")).toDouble(), 380.0);
    EXPECT_EQ(bedFor(), QStringLiteral("06"));
}

TEST_P(BedCharges, APostingAcrossTheMovesChargesEveryDayOnceAtTheBedsPrice)
{
    const struct Case {
        const char *what;
        std::function<void(BedCharges &)> run; // ends posted to day 5
        std::vector<Held> held;
    } cases[] = {
        {"same class, two days not posted before the change",
         [](BedCharges &t) {
             t.admit();
             t.post(1);
             t.at(3);
             t.change(QStringLiteral("02"), QStringLiteral("05"));
             t.at(5);
             t.post(5);
         },
         {{0, 2, "02", {kBedFee}}, {3, 5, "05", {kBedFee}}}},
        {"different class, posted to the day before",
         [](BedCharges &t) {
             t.admit();
             t.at(3);
             t.post(2);
             t.change(QStringLiteral("02"), QStringLiteral("06"));
             t.at(5);
             t.post(5);
         },
         {{0, 2, "02", {kBedFee}}, {3, 5, "06", {kAirFee, kSingleFee}}}},
        {"different class, the day of the change already posted",
         [](BedCharges &t) {
             t.admit();
             t.at(3);
             t.post(3);
             t.change(QStringLiteral("02"), QStringLiteral("06"));
             t.at(5);
             t.post(5);
         },
         {{0, 3, "02", {kBedFee}}, {4, 5, "06", {kAirFee, kSingleFee}}}},
        {"changed twice on one day after its posting",
         [](BedCharges &t) {
             t.admit();
             t.at(3);
             t.post(3);
             t.change(QStringLiteral("02"), QStringLiteral("06"));
             t.change(QStringLiteral("06"), QStringLiteral("05"));
             t.at(5);
             t.post(5);
         },
         {{0, 3, "02", {kBedFee}}, {4, 5, "05", {kBedFee}}}},
        {"extra bed taken and given back",
         [](BedCharges &t) {
             t.admit();
             t.at(2);
             t.takeExtra(QStringLiteral("02"), QStringLiteral("06"));
             t.at(4);
             t.giveBack(QStringLiteral("06"));
             t.at(5);
             t.post(5);
         },
         {{0, 5, "02", {kBedFee}}, {2, 3, "06", {kAirFee, kSingleFee}}}},
        {"extra bed moved",
         [](BedCharges &t) {
             t.admit();
             t.at(1);
             t.takeExtra(QStringLiteral("02"), QStringLiteral("05"));
             t.at(3);
             t.change(QStringLiteral("05"), QStringLiteral("06"));
             t.at(5);
             t.post(5);
         },
         {{0, 5, "02", {kBedFee}}, {1, 2, "05", {kBedFee}}, {3, 5, "06", {kAirFee, kSingleFee}}}},
        {"leave and resume into another bed",
         [](BedCharges &t) {
             t.admit();
             t.at(2);
             t.post(1);
             t.leave();
             t.at(4);
             t.resume(QStringLiteral("06"));
             t.at(5);
             t.post(5);
         },
         {{0, 1, "02", {kBedFee}}, {4, 5, "06", {kAirFee, kSingleFee}}}},
        {"leave and resume on one day after its posting",
         [](BedCharges &t) {
             t.admit();
             t.at(2);
             t.post(2);
             t.leave();
             t.resume(QStringLiteral("02"));
             t.at(5);
             t.post(5);
         },
         {{0, 5, "02", {kBedFee}}}},
        {"transferred and taken in on the day the old bed was posted",
         [](BedCharges &t) {
             t.admit();
             t.at(2);
             t.post(2);
             db::execSql(t.conn(), QStringLiteral("UPDATE BQ_JZXM00 SET TZRQ00 = :d WHERE ZYID00 = 5 AND TZRQ00 IS NULL"),
                         {{QStringLiteral("d"), t.day(2)}});
             t.conn().commit();
             call(t.conn(), "SP_BQ_BRZKDJ",
                  {{"PZYID00", 5}, {"PZCBQ00", kWard}, {"PZRBQ00", kOtherWard}, {"PKSH000", 103},
                   {"PZKYS00", kAttending}, {"PCZY000", kNurse}});
             t.admit(QStringLiteral("04"), kOtherWard, 103);
             t.at(5);
             t.post(5, kOtherWard);
         },
         {{0, 2, "02", {kBedFee}}, {3, 5, "04", {kBedFee}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // TearDown and SetUp give each case fresh data and reset the clock to day 0.
        TearDown();
        SetUp();
        c.run(*this);
        QStringList expected;
        static const std::map<int, QString> price{{kBedFee, QStringLiteral("30")},
                                                  {kAirFee, QStringLiteral("5.5")},
                                                  {kSingleFee, QStringLiteral("80")}};
        for (const Held &h : c.held)
            for (int n = h.from; n <= h.to; ++n)
                for (int itemId : h.itemIds)
                    expected << QStringList{day(n), QLatin1String(h.bed), QString::number(itemId), price.at(itemId)}.join(
                        QLatin1Char('|'));
        // Both sides are sorted, so the comparison does not depend on the order of lines within a
        // day.
        expected.sort();
        QStringList got = charged();
        got.sort();
        EXPECT_EQ(got, expected);
    }
}

// The hospital-wide re-pricing moves a bed's items to its class's new ones
// by the same rules: a dropped item has its days not yet posted charged
// before it stops, a new one begins on the first day the bed has not
// charged, and a changed price counts from the first day not yet posted.
TEST_P(BedCharges, ARepricingChargesEveryDayOnceAtThePriceOfTheDay)
{
    // Inserted for each case at a price of 4, after SetUp has reseeded the fee items.
    constexpr int kHeatFee = 2019;
    struct Charged {
        int from, to;
        const char *bed;
        int itemId;
        const char *price;
    };
    const auto replaceAirByHeat = [](BedCharges &t) {
        db::execSql(t.conn(), QStringLiteral("UPDATE BM_CWJM00 SET SFXMID = 2019 WHERE CWDJ00 = 2 AND SFXMID = 2018"));
    };
    const auto dropAir = [](BedCharges &t) {
        db::execSql(t.conn(), QStringLiteral("DELETE FROM BM_CWJM00 WHERE CWDJ00 = 2 AND SFXMID = 2018"));
    };
    // Adds the air fee to class 1, under id 9, which is clear of SetUp's ids.
    const auto addAir = [](BedCharges &t) {
        db::execSql(t.conn(), QStringLiteral("INSERT INTO BM_CWJM00 (ID0000, CWDJ00, SFXMID, SFCS00, JJSFBZ) "
                                             "VALUES (9, 1, 2018, 1, 'N')"));
    };
    const auto dearerBedFee = [](BedCharges &t) {
        db::execSql(t.conn(), QStringLiteral("UPDATE BM_YYSFXM SET SFJE00 = 35 WHERE SFXMID = 2017"));
    };
    const struct Case {
        const char *what;
        const char *bed;
        int postedBefore;                   // the day posted to before the re-pricing on day 3
        std::function<void(BedCharges &)> change; // the class's new items or prices
        std::vector<Charged> charged;
    } cases[] = {
        {"item replaced, today already posted", "06", 3, replaceAirByHeat,
         {{0, 5, "06", kSingleFee, "80"}, {0, 3, "06", kAirFee, "5.5"}, {4, 5, "06", kHeatFee, "4"}}},
        {"item replaced, two days not posted", "06", 0, replaceAirByHeat,
         {{0, 5, "06", kSingleFee, "80"}, {0, 2, "06", kAirFee, "5.5"}, {3, 5, "06", kHeatFee, "4"}}},
        {"item dropped, today already posted", "06", 3, dropAir,
         {{0, 5, "06", kSingleFee, "80"}, {0, 3, "06", kAirFee, "5.5"}}},
        {"item dropped, yesterday not posted", "06", 1, dropAir,
         {{0, 5, "06", kSingleFee, "80"}, {0, 2, "06", kAirFee, "5.5"}}},
        {"item added, today already posted", "02", 3, addAir,
         {{0, 5, "02", kBedFee, "30"}, {4, 5, "02", kAirFee, "5.5"}}},
        {"item added, today not posted", "02", 2, addAir, {{0, 5, "02", kBedFee, "30"}, {3, 5, "02", kAirFee, "5.5"}}},
        {"price changed, today already posted", "02", 3, dearerBedFee,
         {{0, 3, "02", kBedFee, "30"}, {4, 5, "02", kBedFee, "35"}}},
        {"price changed, yesterday not posted", "02", 1, dearerBedFee,
         {{0, 1, "02", kBedFee, "30"}, {2, 5, "02", kBedFee, "35"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Inserted after SetUp, which rebuilds the data the item would otherwise be lost with.
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_YYSFXM (SFXMID, XMMC00, BH0000, FLAG00, SFJE00, DW0000) "
                                           "VALUES (2019, '取暖费', '0504', '1', 4, '日')"));
        conn().commit();
        admit(QString::fromLatin1(c.bed));
        at(3);
        // Example "price changed, yesterday not posted": posted to day 1 on day 3, so days 0 and 1
        // stay at 30 and days 2 to 5 are charged 35.
        post(c.postedBefore);
        c.change(*this);
        conn().commit();
        call(conn(), "SP_BQ_CWTJ00", {{"PCZY000", kNurse}});
        EXPECT_FALSE(conn().inTransaction());
        // Re-pricing again the same day changes nothing more.
        const QStringList once = items();
        // A second run on the same day must leave the items exactly as the first run did.
        call(conn(), "SP_BQ_CWTJ00", {{"PCZY000", kNurse}});
        EXPECT_EQ(items(), once);
        at(5);
        post(5);
        QStringList expected;
        for (const Charged &h : c.charged)
            for (int n = h.from; n <= h.to; ++n)
                expected << QStringList{day(n), QLatin1String(h.bed), QString::number(h.itemId),
                                        QLatin1String(h.price)}
                                .join(QLatin1Char('|'));
        expected.sort();
        QStringList got = charged();
        got.sort();
        EXPECT_EQ(got, expected);
    }
}

// A dropped item whose days not yet posted the account cannot pay stops
// the re-pricing as a bed move is stopped, naming the bed.
TEST_P(BedCharges, ARepricingThatCannotChargeADroppedItemsDaysIsRefusedAndChangesNothing)
{
    admit(QStringLiteral("06"));
    // Days 0 to 3 are unposted. For the dropped air fee, that is 4 × 5.5 = 22, more than the
    // balance of 10.
    at(4);
    // Four unposted days of air conditioning cost 22.
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRZHXX SET ZYE000 = 10, YKZYE0 = 10 WHERE BRID00 = 105"));
    db::execSql(conn(), QStringLiteral("DELETE FROM BM_CWJM00 WHERE CWDJ00 = 2 AND SFXMID = 2018"));
    // A pending price change is also present. state() includes prices, so an unchanged snapshot
    // shows the whole run was undone, not just the dropped item.
    db::execSql(conn(), QStringLiteral("UPDATE BM_YYSFXM SET SFJE00 = 90 WHERE SFXMID = 2020"));
    conn().commit();
    const QStringList before = state();
    try {
        call(conn(), "SP_BQ_CWTJ00", {{"PCZY000", kNurse}});
        ADD_FAILURE() << "not refused";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("床位06的床位费无法过账到"))) << e.text().toStdString();
    }
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(state(), before);
}

WARD_DB_TEST_SUITE(BedCharges);

} // namespace

} // namespace bed_charges_tests
