// Storing, charging, voiding, copying and refunding loose prescriptions,
// the stock shortage test and the drug lists, on both back ends.
#include "pharmacy/PrescriptionFixture.h"
#include "support/TestDatabase.h"

#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "pharmacy/PrescriptionRules.h"

#include <gtest/gtest.h>

using namespace scriptest;
using namespace ward;
using db::selectValue;

namespace {

// Fixture helpers: count and amount read one value; save and call wrap SavePrescription and stored
// procedures; charge runs the charging procedure; state reads CFZT00.
class PrescriptionData : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the base SetUp skipped the case, seeding is skipped as well.
        if (IsSkipped())
            return;
        seedWard(conn());
    }
    // Reads the first value of the query's result as an int, with each pair bound as a named
    // parameter.
    int count(const QString &sql, std::initializer_list<std::pair<QString, QVariant>> binds = {})
    {
        return selectValue(conn(), sql, binds).toInt();
    }
    double amount(const QString &sql, std::initializer_list<std::pair<QString, QVariant>> binds = {})
    {
        return selectValue(conn(), sql, binds).toDouble();
    }
    // The defaults give a kPlain stay and category "0"; other stays test insured or refused
    // patients.
    static ScripHeader header(int stay = kPlain, const QString &category = QStringLiteral("0"))
    {
        return scripHeader(stay, kDoctorLow, category);
    }
    // A tablet line: dose 10 mg, quantity in tablets (factor 10 mg each).
    static ScripLine tablets(const QString &quantity)
    {
        ScripLine l = scripLine(kTablet, "硝苯地平片", "10", quantity, "片", "10");
        l.group = QStringLiteral("0");
        return l;
    }
    // SavePrescription always gets a step pointer: a local one is used when the caller passes
    // none.
    QString save(const ScripHeader &h, const QList<ScripLine> &lines, ScripSaveStep *step = nullptr)
    {
        ScripSaveStep s;
        return SavePrescription(conn(), h, lines, kNurse, {}, step ? step : &s);
    }
    // Binds each parameter in order, runs the procedure and commits; a throw skips the commit, so
    // a test that expects a failure rolls back itself.
    void call(const QString &name, std::initializer_list<std::pair<QString, QVariant>> params)
    {
        db::StoredProc sp(conn(), name);
        for (const auto &p : params)
            sp.setParam(p.first, p.second);
        sp.execProc();
        conn().commit();
    }
    // The same four parameters charge every prescription in these tests.
    void charge(const QString &number)
    {
        call(QStringLiteral("SP_BQ_ZYCFSF"), {{QStringLiteral("P_CFLSH0"), number},
                                              {QStringLiteral("P_CZY000"), kNurse},
                                              {QStringLiteral("P_ZXKS00"), 101},
                                              {QStringLiteral("P_ZXYS00"), kDoctorLow}});
    }
    double headerTotal(const QString &cf)
    {
        return amount(QStringLiteral("SELECT CFZJE0 FROM YF_ZYCF00 WHERE CFLSH0 = :n"), {{QStringLiteral("n"), cf}});
    }
    double billValue(const QString &sql, const QVariant &bill)
    {
        return amount(sql, {{QStringLiteral("b"), bill}});
    }
    // States seen here: "0" after saving, "1" after charging and "3" after voiding.
    QString state(const QString &number)
    {
        return selectValue(conn(), QStringLiteral("SELECT CFZT00 FROM YF_ZYCF00 WHERE CFLSH0 = :n"),
                           {{QStringLiteral("n"), number}})
            .toString();
    }
};

TEST_P(PrescriptionData, SaveStoresTheHeaderAndEveryLineInOneTransaction)
{
    // The first line sets every optional field, and the second is built from a default ScripLine
    // with none of them.
    ScripLine first = tablets(QStringLiteral("30"));
    first.frequencyId = QStringLiteral("1");
    first.days = QStringLiteral("3");
    first.usage = QStringLiteral("口服");
    first.advice = QStringLiteral("饭后服");
    first.skinTestKind = QStringLiteral("1");
    first.remark = QStringLiteral("备注一");
    ScripLine second;
    second.drug = kInjection;
    second.name = QStringLiteral("氯化钠注射液");
    second.dose = QStringLiteral("100");
    second.quantity = QStringLiteral("2");
    second.unitName = QStringLiteral("瓶");
    second.factor = QStringLiteral("100");
    second.group = QStringLiteral("0");
    ScripHeader h = header();
    // 30 × 96 / 10 + 560 = 288 + 560 = 848 cents, the 8.48 checked below.
    h.totalCents = 30 * 96 / 10 + 560; // 2.88 + 5.60
    QString taken;
    ScripSaveStep step;
    const QString number =
        SavePrescription(conn(), h, {first, second}, kNurse, [&](const QString &n) { taken = n; }, &step);
    EXPECT_EQ(number, taken);
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(state(number), QStringLiteral("0"));
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT CFSRBZ FROM YF_ZYCF00 WHERE CFLSH0 = :n"),
                          {{QStringLiteral("n"), number}})
                  .toString(),
              QStringLiteral("4"));
    // The header's total is the lines' amounts: 30 x 10 mg x 9.60 / 1000 mg
    // = 2.88, and 2 x 100 ml x 2.80 / 100 ml = 5.60.
    EXPECT_DOUBLE_EQ(headerTotal(number), 8.48);
    // The second line keeps nothing of the first: no frequency, days,
    // usage, instruction, skin test or remark.
    db::Query q(conn(), QStringLiteral("SELECT PCID00, YYSJ00, YPYFMC, YFSMMC, PSLBID, BZ0000, ZB0000 FROM YF_ZYCFMX "
                                       "WHERE CFLSH0 = :n ORDER BY CFID00"));
    q.bind(QStringLiteral("n"), number).exec();
    // The first line keeps its frequency 1 and skin-test kind '1'.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("PCID00")), 1);
    EXPECT_EQ(q.text(QStringLiteral("PSLBID")), QStringLiteral("1"));
    ASSERT_TRUE(q.next());
    for (const char *column : {"PCID00", "YYSJ00", "YPYFMC", "YFSMMC", "PSLBID", "BZ0000"})
        EXPECT_TRUE(q.value(QLatin1String(column)).isNull()) << column;
    // ZB0000 comes from the group "0" that the second line sets itself, so it is not NULL.
    EXPECT_EQ(q.text(QStringLiteral("ZB0000")), QStringLiteral("0"));
}

TEST_P(PrescriptionData, ALineTheProcedureRefusesLeavesNothingStored)
{
    ScripLine bad = tablets(QStringLiteral("0")); // no quantity: refused by the line procedure
    // The step starts at Number, so Line afterwards shows that the save moved on to the refused
    // line.
    ScripSaveStep step = ScripSaveStep::Number;
    QString taken;
    EXPECT_THROW(SavePrescription(conn(), header(), {tablets(QStringLiteral("10")), bad}, kNurse,
                                  [&](const QString &n) { taken = n; }, &step),
                 db::DbError);
    EXPECT_EQ(step, ScripSaveStep::Line);
    // A number was taken before the failure, yet no header remains: the header insert was rolled
    // back with the line.
    EXPECT_FALSE(taken.isEmpty());
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM YF_ZYCF00")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM YF_ZYCFMX")), 0);
    // A header the server refuses (a stay that is not in hospital) fails
    // at the header.
    EXPECT_THROW(save(header(99), {tablets(QStringLiteral("10"))}, &step), db::DbError);
    // The header step fails before any line is sent.
    EXPECT_EQ(step, ScripSaveStep::Header);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM YF_ZYCF00")), 0);
}

TEST_P(PrescriptionData, ChargingWritesTheBillMovesTheAccountAndPromisesTheStock)
{
    const QString number = save(header(), {tablets(QStringLiteral("30"))});
    // Charging commits through call(), so the state and the bill rows below are stored.
    charge(number);
    EXPECT_EQ(state(number), QStringLiteral("1"));
    const QVariant bill = selectValue(conn(), QStringLiteral("SELECT DJH000 FROM YF_ZYCF00 WHERE CFLSH0 = :n"),
                                      {{QStringLiteral("n"), number}});
    ASSERT_FALSE(bill.isNull());
    // The bill's HJJE00 is 30 × 10 mg × 9.60 / 1000 mg = 2.88, and its BRYE00 is 997.12, which is
    // 1000 − 2.88.
    EXPECT_DOUBLE_EQ(billValue(QStringLiteral("SELECT HJJE00 FROM ZY_BRFY00 WHERE DJH000 = :b"), bill), 2.88);
    EXPECT_DOUBLE_EQ(billValue(QStringLiteral("SELECT BRYE00 FROM ZY_BRFY00 WHERE DJH000 = :b"), bill), 997.12);
    db::Query f(conn(), QStringLiteral("SELECT XMBH00, XMMC00, XMSL00, HJJE00, ZXKS00, KDBQ00 FROM ZY_FYMX00 WHERE DJH000 = :b"));
    f.bind(QStringLiteral("b"), bill).exec();
    ASSERT_TRUE(f.next());
    EXPECT_EQ(f.integer(QStringLiteral("XMBH00")), 2901);
    EXPECT_EQ(f.text(QStringLiteral("XMMC00")), QStringLiteral("硝苯地平片"));
    EXPECT_DOUBLE_EQ(f.number(QStringLiteral("XMSL00")), 30);
    EXPECT_EQ(f.integer(QStringLiteral("ZXKS00")), 101);
    EXPECT_EQ(f.integer(QStringLiteral("KDBQ00")), kWard);
    // One line gives exactly one fee detail row.
    EXPECT_FALSE(f.next());
    // ZYE000 and YKZYE0 each end at 997.12, 2.88 below 1000.
    EXPECT_DOUBLE_EQ(amount(QStringLiteral("SELECT ZYE000 FROM ZY_BRZHXX WHERE BRID00 = 101")), 997.12);
    EXPECT_DOUBLE_EQ(amount(QStringLiteral("SELECT YKZYE0 FROM ZY_BRZHXX WHERE BRID00 = 101")), 997.12);
    // 30 tablets of 10 mg promised out of the pharmacy's stock.
    EXPECT_DOUBLE_EQ(amount(QStringLiteral("SELECT YKKCSL FROM YF_YPKCXX WHERE YFBMBH = 302 AND YPNM00 = 1009")), 300);
    // Charged once only.
    EXPECT_THROW(charge(number), db::DbError);
    // The failed second charge leaves a transaction to roll back; only the first bill remains.
    conn().rollback();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZY_BRFY00")), 1);
}

TEST_P(PrescriptionData, AChargeTheAccountCannotCoverChangesNothing)
{
    // The insured patient has 5.00: 3 bottles of 2.80 are 8.40.
    ScripLine l = tablets(QStringLiteral("1"));
    // The tablet line becomes an injection line: 3 × 100 ml at 2.80 per 100 ml = 8.40.
    l.drug = kInjection;
    l.factor = QStringLiteral("100");
    l.quantity = QStringLiteral("3");
    const QString number = save(header(kInsured), {l});
    try {
        charge(number);
        FAIL() << "charged";
    } catch (const db::DbError &e) {
        // The refusal is identified by the text of the server's message.
        EXPECT_TRUE(e.text().contains(QStringLiteral("预扣余额不足"))) << e.text().toStdString();
    }
    conn().rollback();
    // After the rollback the prescription is uncharged, there is no bill or detail row, the
    // balance is unchanged and no stock is promised.
    EXPECT_EQ(state(number), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZY_BRFY00")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00")), 0);
    EXPECT_DOUBLE_EQ(amount(QStringLiteral("SELECT ZYE000 FROM ZY_BRZHXX WHERE BRID00 = 102")), 5);
    EXPECT_DOUBLE_EQ(amount(QStringLiteral("SELECT YKKCSL FROM YF_YPKCXX WHERE YFBMBH = 302 AND YPNM00 = 1005")), 0);
}

TEST_P(PrescriptionData, AnInsuredPatientPaysHisShareOfTheCatalogue)
{
    const QString number = save(header(kInsured), {tablets(QStringLiteral("10"))}); // 0.96, 10 % own
    charge(number);
    db::Query f(conn(), QStringLiteral("SELECT HJJE00, ZFJE00, GFJE00 FROM ZY_FYMX00"));
    f.exec();
    ASSERT_TRUE(f.next());
    // 10 tablets × 10 mg × 9.60 / 1000 mg = 0.96; the 10 % own share is 0.096, stored as 0.10, and
    // the remaining 0.86 is GFJE00.
    EXPECT_DOUBLE_EQ(f.number(QStringLiteral("HJJE00")), 0.96);
    EXPECT_DOUBLE_EQ(f.number(QStringLiteral("ZFJE00")), 0.10);
    EXPECT_DOUBLE_EQ(f.number(QStringLiteral("GFJE00")), 0.86);
    // The view shows the ratio as the text "10%".
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT ZFBL00 FROM VW_BQ_CFMXXX")).toString(), QStringLiteral("10%"));
}

TEST_P(PrescriptionData, DeleteVoidCopyAndRefundApplicationFollowTheStates)
{
    // Three prescriptions in different states: open with two lines, one to void and one charged.
    const QString open = save(header(), {tablets(QStringLiteral("10")), tablets(QStringLiteral("20"))});
    const QString toVoid = save(header(), {tablets(QStringLiteral("10"))});
    const QString charged = save(header(), {tablets(QStringLiteral("10"))});
    charge(charged);

    // Mode 2 of SP_BQ_ZYCFQT voids a prescription; mode 1 deletes one.
    call(QStringLiteral("SP_BQ_ZYCFQT"), {{QStringLiteral("P_MODE00"), 2}, {QStringLiteral("P_CFLSH0"), toVoid}});
    EXPECT_EQ(state(toVoid), QStringLiteral("3"));
    // A charged prescription is neither deleted nor voided.
    for (int mode : {1, 2}) {
        EXPECT_THROW(call(QStringLiteral("SP_BQ_ZYCFQT"),
                          {{QStringLiteral("P_MODE00"), mode}, {QStringLiteral("P_CFLSH0"), charged}}),
                     db::DbError);
        // Each refused call leaves a transaction that must be rolled back before the next one.
        conn().rollback();
    }
    EXPECT_EQ(state(charged), QStringLiteral("1"));

    // A void prescription can be copied: a new one, not charged, with the lines.
    call(QStringLiteral("SP_BQ_LSCFFZ"), {{QStringLiteral("P_CFLSH0"), toVoid}, {QStringLiteral("P_CZY000"), kNurse}});
    // The two in state '0' are the open one and the new copy; the voided one stays '3' and the
    // charged one '1'.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM YF_ZYCF00 WHERE CFZT00 = '0'")), 2);
    // The copy is taken to be the prescription with the largest number.
    const QString copy = selectValue(conn(), QStringLiteral("SELECT MAX(CFLSH0) FROM YF_ZYCF00")).toString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM YF_ZYCFMX WHERE CFLSH0 = :n"), {{QStringLiteral("n"), copy}}), 1);

    // The refund application: a pending reversal of the charged one, once.
    call(QStringLiteral("SP_BQ_LSCFTFSQ"), {{QStringLiteral("P_CFLSH0"), charged},
                                            {QStringLiteral("P_CZY000"), kNurse},
                                            {QStringLiteral("P_BQH000"), kWard}});
    // The refund application stores a new prescription whose BCCFH0 names the charged one.
    db::Query r(conn(), QStringLiteral("SELECT CFLSH0, CFZJE0, CFZT00 FROM YF_ZYCF00 WHERE BCCFH0 = :n"));
    r.bind(QStringLiteral("n"), charged).exec();
    ASSERT_TRUE(r.next());
    // Its total is the charged total negated: −0.96.
    EXPECT_DOUBLE_EQ(r.number(QStringLiteral("CFZJE0")), -0.96);
    const QString reversal = r.text(QStringLiteral("CFLSH0"));
    // A second application for the same prescription is refused.
    EXPECT_THROW(call(QStringLiteral("SP_BQ_LSCFTFSQ"), {{QStringLiteral("P_CFLSH0"), charged},
                                                         {QStringLiteral("P_CZY000"), kNurse},
                                                         {QStringLiteral("P_BQH000"), kWard}}),
                 db::DbError);
    conn().rollback();
    // A reversal is neither copied, charged nor put up for a refund; another
    // ward cannot apply for this ward's patient.
    EXPECT_THROW(call(QStringLiteral("SP_BQ_LSCFFZ"),
                      {{QStringLiteral("P_CFLSH0"), reversal}, {QStringLiteral("P_CZY000"), kNurse}}),
                 db::DbError);
    conn().rollback();
    EXPECT_THROW(charge(reversal), db::DbError);
    conn().rollback();

    // Deleting removes a prescription not charged with its lines.
    call(QStringLiteral("SP_BQ_ZYCFQT"), {{QStringLiteral("P_MODE00"), 1}, {QStringLiteral("P_CFLSH0"), open}});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM YF_ZYCF00 WHERE CFLSH0 = :n"), {{QStringLiteral("n"), open}}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM YF_ZYCFMX WHERE CFLSH0 = :n"), {{QStringLiteral("n"), open}}), 0);
    // A retired or unknown operator is refused.
    EXPECT_THROW(call(QStringLiteral("SP_BQ_LSCFFZ"), {{QStringLiteral("P_CFLSH0"), copy}, {QStringLiteral("P_CZY000"), 999}}),
                 db::DbError);
    conn().rollback();
}

TEST_P(PrescriptionData, TheRefundApplicationOfAnotherWardIsRefused)
{
    const QString charged = save(header(), {tablets(QStringLiteral("10"))});
    charge(charged);
    EXPECT_THROW(call(QStringLiteral("SP_BQ_LSCFTFSQ"), {{QStringLiteral("P_CFLSH0"), charged},
                                                         {QStringLiteral("P_CZY000"), kNurse},
                                                         {QStringLiteral("P_BQH000"), kOtherWard}}),
                 db::DbError);
    conn().rollback();
    // Only the charged prescription remains: no reversal was written.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM YF_ZYCF00")), 1);
}

TEST_P(PrescriptionData, StockShortageComparesDoseUnitsAndCountsAMissingStockRow)
{
    // 302 holds 1000 mg of the tablets, 200 mg of it promised: 800 mg left.
    db::execSql(conn(), QStringLiteral("UPDATE YF_YPKCXX SET YKKCSL = 200 WHERE YFBMBH = 302 AND YPNM00 = 1009"));
    conn().commit();
    // Each case compares quantity × factor in mg with the 800 mg still free.
    const struct {
        const char *quantity, *factor;
        bool shortage;
    } cases[] = {
        {"80", "10", false},   // 800 mg: just enough
        {"81", "10", true},    // 810 mg
        {"1", "1000", true},   // one bottle of 1000 mg
        {"0.8", "1000", false} // 0.8 bottle
    };
    // Each case saves its own prescription, so only that prescription's lines are counted.
    for (const auto &c : cases) {
        ScripLine l = tablets(QLatin1String(c.quantity));
        l.factor = QLatin1String(c.factor);
        const QString number = save(header(), {l});
        EXPECT_EQ(HasStockShortage(conn(), number), c.shortage) << c.quantity << " x " << c.factor;
    }
    // Two lines of one drug count together.
    EXPECT_TRUE(HasStockShortage(conn(), save(header(), {tablets(QStringLiteral("50")), tablets(QStringLiteral("50"))})));
    // A drug the pharmacy does not keep is short.
    ScripLine none = tablets(QStringLiteral("1"));
    none.drug = kNoStock;
    // Even 0.5 mg is short when the pharmacy has no stock row for the drug.
    none.factor = QStringLiteral("0.5");
    EXPECT_TRUE(HasStockShortage(conn(), save(header(), {none})));
}

TEST_P(PrescriptionData, TheLineProcedureHoldsANarcoticPrescriptionToItsDoctorsLevels)
{
    // The narcotic header also needs a disease; kDoctorLow is refused and kDoctorHigh is accepted.
    ScripLine l = tablets(QStringLiteral("1"));
    l.drug = kNarcotic;
    l.factor = QStringLiteral("50");
    ScripHeader h = header();
    h.narcotic = true;
    h.disease = QStringLiteral("1");
    ScripSaveStep step;
    // Levels 10 against a doctor of 9: refused although "10" < "9" as texts.
    EXPECT_THROW(save(h, {l}, &step), db::DbError);
    // The refusal comes from the line procedure, not from the header.
    EXPECT_EQ(step, ScripSaveStep::Line);
    h.doctor = QString::number(kDoctorHigh);
    const QString number = save(h, {l});
    // The stored header has BZID00 1.
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT BZID00 FROM YF_ZYCF00 WHERE CFLSH0 = :n"),
                          {{QStringLiteral("n"), number}})
                  .toInt(),
              1);
}

TEST_P(PrescriptionData, DrugListsFollowPatientAndDoctorLevelsAsWholeNumbers)
{
    // Builds the list query from the source's table and filter, binds each of its parameters, and
    // returns YPNM00 in ascending order.
    auto drugs = [this](const DrugListSource &s) {
        db::Query q(conn(), QStringLiteral("SELECT YPNM00 FROM %1 WHERE %2 ORDER BY YPNM00").arg(s.table, s.filter));
        for (auto it = s.params.cbegin(); it != s.params.cend(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        QList<qint64> out;
        while (q.next())
            out << q.integer(QStringLiteral("YPNM00"));
        return out;
    };
    t_BRXXRecord plain;
    plain.YBZXLB = QStringLiteral("0");
    t_BRXXRecord insured;
    insured.YBZXLB = QStringLiteral("1");
    insured.YBBRLB = QStringLiteral("1");
    const QString ph = QString::number(kPharmacy);
    EXPECT_EQ(drugs(SetDrugListSource(plain, false, ph, QStringLiteral("0"))), (QList<qint64>{1005, 1009}));
    EXPECT_EQ(drugs(SetDrugListSource(plain, false, ph, QStringLiteral("2"))), (QList<qint64>{1040}));
    // An empty pharmacy gives no drugs.
    EXPECT_TRUE(drugs(SetDrugListSource(plain, false, QString(), QStringLiteral("0"))).isEmpty());
    // Levels of 9 and 10: if they were compared as texts, "10" would sort before "9".
    const DoctorLevels low = ReadDoctorLevels(QStringLiteral("9"), QStringLiteral("9"), QStringLiteral("9"),
                                              QStringLiteral("9"));
    const DoctorLevels high = ReadDoctorLevels(QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("10"),
                                               QStringLiteral("10"));
    // With the second argument true, only the doctor with levels 10 sees drug 1030.
    EXPECT_TRUE(drugs(SetDrugListSource(plain, true, ph, QStringLiteral("0"), &low)).isEmpty());
    EXPECT_EQ(drugs(SetDrugListSource(plain, true, ph, QStringLiteral("0"), &high)), (QList<qint64>{1030}));
    // An insured patient's list reads VW_BQ_YBFDYP and has the same drugs as the plain list.
    const DrugListSource yb = SetDrugListSource(insured, false, ph, QStringLiteral("0"));
    EXPECT_EQ(yb.table, QStringLiteral("VW_BQ_YBFDYP"));
    EXPECT_EQ(drugs(yb), (QList<qint64>{1005, 1009}));
    db::Query q(conn(), QStringLiteral("SELECT YBLBMC, ZFBL00 FROM VW_BQ_YBFDYP WHERE YBZXLB = '1' AND YPNM00 = 1009"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("ZFBL00")), QStringLiteral("10%"));
    // With the second argument true, an insured patient's list reads VW_BQ_YBDMYP.
    EXPECT_EQ(SetDrugListSource(insured, true, ph, QStringLiteral("0"), &high).table, QStringLiteral("VW_BQ_YBDMYP"));
}

// The TEST_P cases above run only through this suite registration.
WARD_DB_TEST_SUITE(PrescriptionData);

} // namespace
