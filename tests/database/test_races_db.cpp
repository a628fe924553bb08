// Two workstations at once on money, stock and counts: the second one's
// call starts while the first one's transaction is still open, and on
// PostgreSQL must wait for it or lose, never pass on what it read before
// the first one committed. Each check and the write it guards are one step.
#include "support/SecondWorkstation.h"
#include "support/TestDatabase.h"

#include "charging/ChargingFixture.h"
#include "clinical/MedTechFixture.h"
#include "pharmacy/PrescriptionFixture.h"
#include "processing/ReturnFixture.h"

#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/demo/DemoHospital.h"
#include "pharmacy/PrescriptionRules.h"

#include <QDate>

using testsupport::DbTest;
using testsupport::SecondWorkstation;

namespace {

using ProcParams = std::initializer_list<std::pair<const char *, QVariant>>;

// Runs a procedure on `c`; a refusal goes up as the DbError it is.
void run(db::Connection &c, const char *name, ProcParams params, const char *out = nullptr, QVariant *result = nullptr)
{
    db::StoredProc p(c, QString::fromLatin1(name));
    for (const auto &[param, value] : params)
        p.setParam(QString::fromLatin1(param), value);
    p.execProc();
    if (out && result)
        *result = p.param(QString::fromLatin1(out));
}

// The same, the refusal's text returned (empty when the call passed).
QString refusal(db::Connection &c, const char *name, ProcParams params)
{
    try {
        run(c, name, params);
    } catch (const db::DbError &e) {
        return e.text();
    }
    return {};
}

// ---- Medical-technology items ----------------------------------------------

class MedTechRaces : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        medtechtest::seedHospital(conn());
    }
    static QString reverse(db::Connection &c, int doc)
    {
        return refusal(c, "SP_YJ_YWCX", {{"PYJDJH0", doc}, {"PCZY000", medtechtest::kNurse}, {"PCZYKS0", 101}});
    }
    static QString undo(db::Connection &c, int doc)
    {
        return refusal(c, "SP_YJ_CXCX00", {{"PYJDJH0", doc}, {"PCZY000", medtechtest::kNurse}, {"PCZYKS0", medtechtest::kWard}});
    }
    static QString execute(db::Connection &c, int doc, int dept)
    {
        return refusal(c, "SP_YJ_YWZX00",
                       {{"PYJDJH0", doc}, {"PZLXMID", QVariant()}, {"PZXSL00", 1}, {"PZXMBZ", 0}, {"PXKH000", "hs007"},
                        {"PZXKS00", dept}});
    }
    QString one(const QString &sql) { return medtechtest::one(conn(), sql); }
};

// Document 2004 (50.00 on bill 5002) reversed by two workstations at once:
// one refund, one reversing row; the second is told it is reversed already.
TEST_P(MedTechRaces, TwoReversalsOfOneItemAtOnceRefundItOnce)
{
    conn().begin();
    ASSERT_EQ(reverse(conn(), 2004), QString());
    QString second;
    {
        SecondWorkstation other(database(), [&](db::Connection &c) { second = reverse(c, 2004); });
        other.waitUntilWaitingOrDone();
        conn().commit();
        EXPECT_EQ(other.result(), QString());
    }
    EXPECT_TRUE(second.contains(QStringLiteral("已冲销"))) << second.toStdString();
    EXPECT_EQ(medtechtest::account(conn(), 102, 2), QStringLiteral("1050|1050"));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM YJ_YW0000 WHERE CXDJH0 = 2004")), QStringLiteral("1"));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00 WHERE ZYID00 = 2 AND CXBZ00 = '-'")), QStringLiteral("1"));
}

// The reversal undone by two workstations at once: the item is charged
// again once, and the second learns that someone else got there first.
TEST_P(MedTechRaces, TwoUndoingsOfOneReversalAtOnceChargeItOnce)
{
    ASSERT_EQ(reverse(conn(), 2004), QString());
    ASSERT_EQ(medtechtest::account(conn(), 102, 2), QStringLiteral("1050|1050"));
    conn().begin();
    ASSERT_EQ(undo(conn(), 2004), QString());
    QString second;
    {
        SecondWorkstation other(database(), [&](db::Connection &c) { second = undo(c, 2004); });
        other.waitUntilWaitingOrDone();
        conn().commit();
        EXPECT_EQ(other.result(), QString());
    }
    EXPECT_FALSE(second.isEmpty());
    EXPECT_TRUE(second.contains(QStringLiteral("请刷新后重试")) || second.contains(QStringLiteral("没有冲销")))
        << second.toStdString();
    EXPECT_EQ(medtechtest::account(conn(), 102, 2), QStringLiteral("1000|1000"));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM YJ_YW0000 WHERE CXDJH0 = 2004")), QStringLiteral("0"));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM ZY_BRFY00 WHERE ZYID00 = 2 AND HJJE00 > 0")), QStringLiteral("2"));
}

// Document 1010 (3 ordered, 1 done) executed once by each of two
// workstations at once: 3 done and finished, and a fourth is refused.
TEST_P(MedTechRaces, TwoExecutionsAtOnceCountBoth)
{
    conn().begin();
    ASSERT_EQ(execute(conn(), 1010, 101), QString());
    {
        SecondWorkstation other(database(), [&](db::Connection &c) { run(c, "SP_YJ_YWZX00", {{"PYJDJH0", 1010},
            {"PZLXMID", QVariant()}, {"PZXSL00", 1}, {"PZXMBZ", 0}, {"PXKH000", "hs007"}, {"PZXKS00", 101}}); });
        other.waitUntilWaitingOrDone();
        conn().commit();
        EXPECT_EQ(other.result(), QString());
    }
    EXPECT_EQ(medtechtest::docState(conn(), 1010), QStringLiteral("3|3|5003"));
    EXPECT_FALSE(execute(conn(), 1010, 101).isEmpty());
    EXPECT_EQ(medtechtest::docState(conn(), 1010), QStringLiteral("3|3|5003"));
}

// Two uncharged items of one patient (90.00 and 30.00) executed at once on
// an account that covers only the first: the second is refused, the account
// never goes below what it may.
TEST_P(MedTechRaces, TwoChargesAtOnceNeverOverdrawTheAccount)
{
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRZHXX SET ZYE000 = 100, YKZYE0 = 100 WHERE BRID00 = 101"));
    conn().commit();
    conn().begin();
    ASSERT_EQ(execute(conn(), 1001, 101), QString());
    QString second;
    {
        SecondWorkstation other(database(), [&](db::Connection &c) { second = execute(c, 1003, 102); });
        other.waitUntilWaitingOrDone();
        conn().commit();
        EXPECT_EQ(other.result(), QString());
    }
    EXPECT_TRUE(second.contains(QStringLiteral("余额不足"))) << second.toStdString();
    EXPECT_EQ(medtechtest::account(conn(), 101, 2), QStringLiteral("10|10"));
    EXPECT_EQ(one(QStringLiteral("SELECT SFDJH0 FROM YJ_YW0000 WHERE YJDJH0 = 1003")), QStringLiteral("0"));
}

WARD_DB_TEST_SUITE(MedTechRaces);

// ---- Charge posting -------------------------------------------------------

class PostingRaces : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        chargetest::seedWard(conn());
    }
    // Posts the chosen items of a stay; PRETURN (0 posted, -2 short).
    static int postChosen(db::Connection &c, int stay, qint64 item, const QDate &cutoff)
    {
        QVariant result;
        run(c, "SP_BQ_JZXMGZ_XZ",
            {{"PZYID00", stay}, {"PBQH000", chargetest::kWard}, {"PCZY000", chargetest::kNurse}, {"PCLBZ00", QString()},
             {"PXMLB00", QStringLiteral("0")}, {"PSTRIID", QString::number(item)}, {"PGZRQ00", cutoff}},
            "PRETURN", &result);
        return result.toInt();
    }
};

// The insured patient's 50.00 account, 28.00 and 30.00 posted at once: the
// second posting finds the account short and writes nothing.
TEST_P(PostingRaces, TwoPostingsAtOnceNeverOverdrawTheAccount)
{
    const QDate today = conn().serverNow().date();
    const QString day = chargetest::ymd(today);
    const qint64 nursing = chargetest::addItem(conn(), chargetest::kInsured, chargetest::kNursing, QStringLiteral("1"), day);
    const qint64 bed = chargetest::addItem(conn(), chargetest::kInsured, chargetest::kBed, QStringLiteral("1"), day);
    conn().begin();
    ASSERT_EQ(postChosen(conn(), chargetest::kInsured, nursing, today), 0);
    int second = 99;
    {
        SecondWorkstation other(database(), [&](db::Connection &c) { second = postChosen(c, chargetest::kInsured, bed, today); });
        other.waitUntilWaitingOrDone();
        conn().commit();
        EXPECT_EQ(other.result(), QString());
    }
    EXPECT_EQ(second, -2);
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT ZYE000 FROM ZY_BRZHXX WHERE BRID00 = 102 AND JFLBID = 2")).toDouble(),
              22.0);
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00 WHERE ZYID00 = :z"),
                              {{QStringLiteral("z"), chargetest::kInsured}})
                  .toInt(),
              1);
    EXPECT_TRUE(db::selectValue(conn(), QStringLiteral("SELECT GZRQ00 FROM BQ_JZXM00 WHERE ID0000 = :i"),
                                {{QStringLiteral("i"), bed}})
                    .isNull());
}

WARD_DB_TEST_SUITE(PostingRaces);

// ---- Stock ------------------------------------------------------------------

class StockRaces : public DbTest {
protected:
    static constexpr int kWard = 201;
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        db::demo::createDemoHospital(conn());
        operatorId = db::selectValue(conn(), QStringLiteral("SELECT MIN(g.YGBH00) FROM BM_YGBM00 g JOIN XT_YHZB00 z ON "
                                                            "z.YGBH00 = g.YGBH00 WHERE g.BMBH00 = :w"),
                                     {{QStringLiteral("w"), kWard}})
                         .toLongLong();
        ASSERT_GT(operatorId, 0);
    }
    qint64 extract(qint64 stay, const QDate &cutoff)
    {
        QVariant batch;
        run(conn(), "SP_BQ_YPYZTQ", {{"PCZY000", operatorId}, {"PZYID00", stay}, {"PBQH000", kWard}, {"PTQRQ00", cutoff}},
            "PBCTQID", &batch);
        return qint64(batch.toDouble());
    }
    static void confirm(db::Connection &c, qint64 batch, const QDate &cutoff, qint64 operatorId)
    {
        run(c, "SP_BQ_YPYZTQQR", {{"PTQID00", batch}, {"PCZY000", operatorId}, {"PBQH000", kWard}, {"PTQRQ00", cutoff},
                                  {"PHLFFBR", QStringLiteral("Y")}});
    }
    double number(const QString &sql, std::initializer_list<std::pair<QString, QVariant>> binds = {})
    {
        return db::selectValue(conn(), sql, binds).toDouble();
    }
    qint64 operatorId = 0;
};

// Two patients' saline drips (pharmacy 302, drug 1005) confirmed in two
// batches at once, with free stock for one batch only: one batch goes to
// the pharmacy, the other keeps its drip back as short; the stock is never
// promised beyond what it holds.
TEST_P(StockRaces, TwoConfirmationsAtOnceNeverPromiseMoreThanTheStock)
{
    QList<qint64> stays;
    {
        db::Query q(conn(), QStringLiteral("SELECT DISTINCT z.ZYID00 FROM BQ_YPYZ00 z JOIN BQ_YPYZMX m ON m.YZID00 = z.YZID00 "
                                           "JOIN ZY_BRXXB0 b ON b.ZYID00 = z.ZYID00 WHERE m.YPNM00 = 1005 AND "
                                           "z.YZZT00 IN ('1', '2') AND b.DQBQ00 = :w AND b.BRZT00 LIKE '2%' ORDER BY z.ZYID00"));
        q.bind(QStringLiteral("w"), kWard).exec();
        while (q.next())
            stays << q.integer(QStringLiteral("ZYID00"));
    }
    ASSERT_GE(stays.size(), 2);
    const QDate cutoff = conn().serverNow().date().addDays(1);
    const qint64 first = extract(stays[0], cutoff), second = extract(stays[1], cutoff);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    // Free stock for the first batch's saline only.
    const double need = number(QStringLiteral("SELECT SUM(YPZSL0 * ZHL000) FROM BQ_YZYPSQ WHERE ID0000 = :b AND YPNM00 = 1005"),
                               {{QStringLiteral("b"), first}});
    ASSERT_GT(need, 0);
    ASSERT_GT(number(QStringLiteral("SELECT SUM(YPZSL0 * ZHL000) FROM BQ_YZYPSQ WHERE ID0000 = :b AND YPNM00 = 1005"),
                     {{QStringLiteral("b"), second}}),
              0);
    db::execSql(conn(), QStringLiteral("UPDATE YF_YPKCXX SET SJKCSL = COALESCE(YKKCSL, 0) + :n WHERE YFBMBH = 302 AND YPNM00 = 1005"),
                {{QStringLiteral("n"), need}});
    conn().commit();

    conn().begin();
    confirm(conn(), first, cutoff, operatorId);
    {
        SecondWorkstation other(database(), [&](db::Connection &c) { confirm(c, second, cutoff, operatorId); });
        other.waitUntilWaitingOrDone();
        conn().commit();
        EXPECT_EQ(other.result(), QString());
    }
    EXPECT_LE(number(QStringLiteral("SELECT YKKCSL - SJKCSL FROM YF_YPKCXX WHERE YFBMBH = 302 AND YPNM00 = 1005")), 0.00001);
    EXPECT_GT(number(QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE TQDJH0 = :b AND YPNM00 = 1005"),
                     {{QStringLiteral("b"), first}}),
              0);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE TQDJH0 = :b AND YPNM00 = 1005"),
                     {{QStringLiteral("b"), second}}),
              0);
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT MIN(SFKCBZ) FROM BQ_YZYPSQ WHERE ID0000 = :b AND YPNM00 = 1005"),
                              {{QStringLiteral("b"), second}})
                  .toString()
                  .trimmed(),
              QStringLiteral("1"));
}

// One patient's days staged twice and both batches confirmed at once: the
// second confirmation waits for the orders the first one sends, then finds
// their spans sent and keeps its lines back, marked; each span goes to the
// pharmacy once.
TEST_P(StockRaces, TwoConfirmationsOfTheSameDaysAtOnceSendEachSpanOnce)
{
    db::execSql(conn(), QStringLiteral("UPDATE YF_YPKCXX SET SJKCSL = SJKCSL + 100000"));
    const qint64 stay = qint64(number(QStringLiteral("SELECT MIN(b.ZYID00) FROM ZY_BRXXB0 b JOIN ZY_BRZHXX a ON a.BRID00 = b.BRID00 "
                                                     "AND a.JFLBID = 2 WHERE b.DQBQ00 = :w AND b.BRZT00 LIKE '2%' AND a.YKZYE0 > 100 "
                                                     "AND EXISTS (SELECT 1 FROM BQ_YPYZ00 z WHERE z.ZYID00 = b.ZYID00 "
                                                     "AND z.YZZT00 IN ('1', '2'))"),
                                      {{QStringLiteral("w"), kWard}}));
    ASSERT_GT(stay, 0);
    conn().commit();
    const QDate cutoff = conn().serverNow().date().addDays(1);
    const qint64 first = extract(stay, cutoff), second = extract(stay, cutoff);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);

    conn().begin();
    confirm(conn(), first, cutoff, operatorId);
    {
        SecondWorkstation other(database(), [&](db::Connection &c) { confirm(c, second, cutoff, operatorId); });
        EXPECT_TRUE(other.waitUntilWaitingOrDone());
        conn().commit();
        EXPECT_EQ(other.result(), QString());
    }
    const std::initializer_list<std::pair<QString, QVariant>> z{{QStringLiteral("z"), stay}};
    EXPECT_GT(number(QStringLiteral("SELECT COUNT(*) FROM BQ_YZZXJL WHERE TQDJH0 = :b"), {{QStringLiteral("b"), first}}), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM (SELECT YZID00 FROM BQ_YZZXJL WHERE ZYID00 = :z "
                                    "GROUP BY YZID00, QSRQ00, QSSJ00 HAVING COUNT(*) > 1) t"),
                     z),
              0)
        << "a span went to the pharmacy twice";
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE TQDJH0 = :b"), {{QStringLiteral("b"), second}}), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ WHERE ID0000 = :b AND SFKCBZ <> '4'"),
                     {{QStringLiteral("b"), second}}),
              number(QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ WHERE ID0000 = :b"), {{QStringLiteral("b"), first}}))
        << "the second batch keeps back what the first one kept back, and the rest as sent by the first";
    EXPECT_GT(number(QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ WHERE ID0000 = :b AND SFKCBZ = '4'"),
                     {{QStringLiteral("b"), second}}),
              0);
}

// A confirmation holds locked until its commit the orders it sends, and
// none of those it keeps back: a doctor re-sorting an order that the
// whole ward's confirmation keeps back (sent by another batch meanwhile,
// or short of stock) goes on at once; re-sorting one that it sends waits
// for its commit.
TEST_P(StockRaces, AConfirmationLocksOnlyTheOrdersItSends)
{
    if (database().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "row locks are PostgreSQL's: on SQLite a write transaction holds the whole file";
    // No free stock of the tablets (1009), saline (1005) enough for all.
    db::execSql(conn(), QStringLiteral("UPDATE YF_YPKCXX SET YKKCSL = SJKCSL WHERE YPNM00 = 1009"));
    db::execSql(conn(), QStringLiteral("UPDATE YF_YPKCXX SET SJKCSL = SJKCSL + 100000 WHERE YPNM00 = 1005"));
    conn().commit();
    const QDate cutoff = conn().serverNow().date().addDays(1);
    QVariant staged;
    run(conn(), "SP_BQ_YPYZTQ", {{"PCZY000", operatorId}, {"PBQH000", kWard}, {"PTQRQ00", cutoff}}, "PBCTQID", &staged);
    const qint64 wardBatch = qint64(staged.toDouble());
    ASSERT_GT(wardBatch, 0);
    // An order of the ward's batch of a drug, of a patient who can pay,
    // of the stay given (`same`) or another one.
    const auto orderOf = [&](int drug, qint64 stay, bool same) {
        return qint64(number(QStringLiteral("SELECT MIN(q.YZID00) FROM BQ_YZYPSQ q JOIN ZY_BRXXB0 b ON b.ZYID00 = q.ZYID00 "
                                            "JOIN ZY_BRZHXX a ON a.BRID00 = b.BRID00 AND a.JFLBID = 2 WHERE q.ID0000 = :b "
                                            "AND q.YPNM00 = :d AND a.YKZYE0 > 100 AND ")
                                 + (same ? QStringLiteral("q.ZYID00 = :z") : QStringLiteral("q.ZYID00 <> :z")),
                             {{QStringLiteral("b"), wardBatch}, {QStringLiteral("d"), drug}, {QStringLiteral("z"), stay}}));
    };
    // One patient's tablets and drip, and another patient's drip.
    const qint64 tablets = orderOf(1009, 0, false);
    ASSERT_GT(tablets, 0);
    const qint64 stay = qint64(number(QStringLiteral("SELECT ZYID00 FROM BQ_YPYZ00 WHERE YZID00 = :g"), {{QStringLiteral("g"), tablets}}));
    const qint64 drip = orderOf(1005, stay, true);
    ASSERT_GT(drip, 0);
    const qint64 otherDrip = orderOf(1005, stay, false);
    ASSERT_GT(otherDrip, 0);
    // The patient's days staged again and sent: the ward's batch is late.
    confirm(conn(), extract(stay, cutoff), cutoff, operatorId);

    conn().begin();
    confirm(conn(), wardBatch, cutoff, operatorId);
    const struct {
        qint64 order;
        bool waits;
        const char *what;
    } cases[] = {
        {drip, false, "the drip another batch sent"},
        {tablets, false, "the tablets short of stock"},
        {otherDrip, true, "the drip the confirmation sends"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        SecondWorkstation doctor(database(), [&](db::Connection &c) {
            run(c, "SP_BQ_YPYZQT", {{"P_MODE00", 4}, {"P_YZID00", k.order}, {"P_PXSJ00", QStringLiteral("09:30:00")}});
            c.commit();
        });
        const bool waited = doctor.waitUntilWaitingOrDone();
        EXPECT_EQ(waited, k.waits);
        if (waited)
            conn().commit();
        EXPECT_EQ(doctor.result(), QString());
    }
    // What the confirmation did with each.
    const auto state = [&](qint64 order) {
        return db::selectValue(conn(), QStringLiteral("SELECT YZZT00 || '/' || COALESCE(TQRQ00, '-') || '/' || PXSJ00 FROM BQ_YPYZ00 "
                                                      "WHERE YZID00 = :g"),
                               {{QStringLiteral("g"), order}})
            .toString();
    };
    const QString sent = QStringLiteral("2/") + cutoff.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("/09:30:00");
    EXPECT_EQ(state(otherDrip), sent);
    EXPECT_EQ(state(drip), sent);
    EXPECT_FALSE(state(tablets).contains(cutoff.toString(QStringLiteral("yyyyMMdd"))));
    // The marks its lines kept in the batch.
    const auto marks = [&](qint64 order) {
        QSet<QString> m;
        db::Query q(conn(), QStringLiteral("SELECT SFKCBZ FROM BQ_YZYPSQ WHERE ID0000 = :b AND YZID00 = :g"));
        q.bind(QStringLiteral("b"), wardBatch).bind(QStringLiteral("g"), order).exec();
        while (q.next())
            m << q.text(QStringLiteral("SFKCBZ")).trimmed();
        return m;
    };
    EXPECT_EQ(marks(drip), QSet<QString>{QStringLiteral("4")}) << "kept back: sent by another batch";
    EXPECT_TRUE(marks(tablets).contains(QStringLiteral("1"))) << "kept back: short of stock";
    EXPECT_TRUE(marks(otherDrip).isEmpty()) << "sent: gone from the batch";
}

class PrescriptionRaces : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        scriptest::seedWard(conn());
    }
    QString save()
    {
        ward::ScripLine l;
        l.drug = scriptest::kInjection;
        l.name = QStringLiteral("氯化钠注射液");
        l.dose = QStringLiteral("100");
        l.quantity = QStringLiteral("1");
        l.unitName = QStringLiteral("瓶");
        l.factor = QStringLiteral("100");
        l.group = QStringLiteral("0");
        ward::ScripHeader h;
        h.patient.ZYID00 = scriptest::kPlain;
        h.patient.YBZXLB = QStringLiteral("0");
        h.pharmacy = QString::number(scriptest::kPharmacy);
        h.doctor = QString::number(scriptest::kDoctorLow);
        h.category = QStringLiteral("0");
        ward::ScripSaveStep step;
        const QString number = ward::SavePrescription(conn(), h, {l}, scriptest::kNurse, {}, &step);
        conn().commit();
        return number;
    }
    static QString charge(db::Connection &c, const QString &number)
    {
        const QString error = refusal(c, "SP_BQ_ZYCFSF", {{"P_CFLSH0", number}, {"P_CZY000", scriptest::kNurse},
                                                           {"P_ZXKS00", 101}, {"P_ZXYS00", scriptest::kDoctorLow}});
        if (error.isEmpty())
            c.commit(); // the screen commits after the charge
        else if (c.inTransaction())
            c.rollback();
        return error;
    }
};

// Two prescriptions of one bottle each (100 ml) charged at once with 150 ml
// free: the second is refused for the stock, which is promised once.
TEST_P(PrescriptionRaces, TwoChargesAtOnceNeverPromiseMoreThanTheStock)
{
    const QString first = save(), second = save();
    db::execSql(conn(), QStringLiteral("UPDATE YF_YPKCXX SET SJKCSL = 150, YKKCSL = 0 WHERE YFBMBH = 302 AND YPNM00 = 1005"));
    conn().commit();
    conn().begin();
    ASSERT_EQ(refusal(conn(), "SP_BQ_ZYCFSF", {{"P_CFLSH0", first}, {"P_CZY000", scriptest::kNurse}, {"P_ZXKS00", 101},
                                               {"P_ZXYS00", scriptest::kDoctorLow}}),
              QString());
    QString secondError;
    {
        SecondWorkstation other(database(), [&](db::Connection &c) { secondError = charge(c, second); });
        other.waitUntilWaitingOrDone();
        conn().commit();
        EXPECT_EQ(other.result(), QString());
    }
    EXPECT_TRUE(secondError.contains(QStringLiteral("库存不足"))) << secondError.toStdString();
    EXPECT_DOUBLE_EQ(db::selectValue(conn(), QStringLiteral("SELECT YKKCSL FROM YF_YPKCXX WHERE YFBMBH = 302 AND YPNM00 = 1005"))
                         .toDouble(),
                     100.0);
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT CFZT00 FROM YF_ZYCF00 WHERE CFLSH0 = :n"), {{QStringLiteral("n"), second}})
                  .toString(),
              QStringLiteral("0"));
}

WARD_DB_TEST_SUITE(StockRaces);
WARD_DB_TEST_SUITE(PrescriptionRaces);

// ---- Drug return --------------------------------------------------------------

class ReturnRaces : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        returntest::seedReturns(conn());
    }
    static QString returnGroup(db::Connection &c, qint64 batch, qint64 order)
    {
        return refusal(c, "SP_BQ_YZYPTY", {{"PTQDJH0", batch}, {"PYZID00", order}, {"PCZY000", returntest::kNurse},
                                           {"PZYID00", QVariant()}, {"PYPQLPC", QVariant()}, {"PSFBFTY", QVariant()}});
    }
    int returnLines()
    {
        return db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE CXBZ00 = '-'")).toInt();
    }
};

// Order 1's drugs of batch 5001 returned by two workstations at once: one
// return line each, and the second is refused instead of told "成功！".
TEST_P(ReturnRaces, TheSecondOfTwoReturnsAtOnceIsRefused)
{
    conn().begin();
    ASSERT_EQ(returnGroup(conn(), 5001, 1), QString());
    QString second;
    {
        SecondWorkstation other(database(), [&](db::Connection &c) { second = returnGroup(c, 5001, 1); });
        other.waitUntilWaitingOrDone();
        conn().commit();
        EXPECT_EQ(other.result(), QString());
    }
    EXPECT_FALSE(second.isEmpty());
    EXPECT_TRUE(second.contains(QStringLiteral("请刷新后重试")) || second.contains(QStringLiteral("没有可以退的药品")))
        << second.toStdString();
    EXPECT_EQ(returnLines(), 2);
}

// On one workstation alone: asked again, a return that takes nothing is
// refused, and writes nothing.
TEST_P(ReturnRaces, AReturnThatTakesNothingIsRefused)
{
    ASSERT_EQ(returnGroup(conn(), 5001, 1), QString());
    const QStringList before = returntest::wayBack(conn());
    EXPECT_TRUE(returnGroup(conn(), 5001, 1).contains(QStringLiteral("没有可以退的药品")));
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(returntest::wayBack(conn()), before);
}

WARD_DB_TEST_SUITE(ReturnRaces);

// ---- Duty generation ------------------------------------------------------------

class DutyRaces : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BMXZ00) VALUES (201, '内科病区', '9'), "
                                           "(101, '内科', '0')"));
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, CZBZ00, BMBH00) VALUES "
                                           "(7, 'HS007', '王护士', '1', 201), (21, 'YS021', '张医生', '1', 101)"));
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_MZSJB0 (MZSJ00, KSSJ00, JSSJ00, PXXH00) VALUES "
                                           "('白班', '08:00:00', '16:00:00', 1), ('小夜', '16:00:00', '00:00:00', 2)"));
        db::execSql(conn(), QStringLiteral("INSERT INTO BQ_HSPBGZ (BQH000, YGBH00, PBSJ00, PBXQ00) VALUES "
                                           "(201, 7, '白班', 2), (201, 7, '小夜', 4)"));
        db::execSql(conn(), QStringLiteral("INSERT INTO ZS_YSPBGZ (BMBH00, YGBH00, PBSJ00, PBXQ00) VALUES "
                                           "(101, 21, '白班', 2), (101, 21, '小夜', 4)"));
        conn().commit();
    }
};

// One fortnight (two Mondays, two Wednesdays) generated by two workstations
// at once, for the nurses and for a doctor: each duty once, and the second
// generation adds nothing instead of failing on a duplicate key.
TEST_P(DutyRaces, TwoGenerationsOfOnePeriodAtOnceAddEachDutyOnce)
{
    const struct {
        const char *procedure;
        std::vector<std::pair<const char *, QVariant>> params;
        const char *table;
    } cases[] = {
        {"SP_BQ_HSPB00", {{"PBQH000", 201}, {"PKSRQ00", "20261206"}, {"PJSRQ00", "20261219"}}, "BQ_HSPB00"},
        {"SP_ZS_YSPB00", {{"P_BMBH00", 101}, {"P_KSRQ00", "20261206"}, {"P_JSRQ00", "20261219"}, {"P_YGBH00", 21}},
         "ZS_YSPB00"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.procedure);
        const auto generate = [&](db::Connection &c) {
            db::StoredProc p(c, QString::fromLatin1(k.procedure));
            for (const auto &[name, value] : k.params)
                p.setParam(QString::fromLatin1(name), value);
            p.execProc();
        };
        conn().begin();
        generate(conn());
        {
            SecondWorkstation other(database(), generate);
            other.waitUntilWaitingOrDone();
            conn().commit();
            EXPECT_EQ(other.result(), QString());
        }
        EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(k.table))).toInt(), 4);
    }
}

WARD_DB_TEST_SUITE(DutyRaces);

} // namespace
