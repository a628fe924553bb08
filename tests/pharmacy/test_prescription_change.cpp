// Saving a changed loose prescription: removed lines deleted, stored lines
// updated and new ones inserted in one transaction, a line added and
// removed again on the screen asking nothing of the server, and any
// refusal leaving the prescription exactly as it was.
#include "pharmacy/PrescriptionFixture.h"

#include "support/TestDatabase.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "pharmacy/PrescriptionChange.h"

#include <gtest/gtest.h>

using namespace scriptest;
using namespace ward;
using db::selectValue;

namespace {

// Fixture whose SetUp seeds the ward before each case; the prescriptions and lines each case needs
// are saved by the case itself.
class PrescriptionChange : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the base SetUp skipped the case, seeding is skipped as well.
        if (IsSkipped())
            return;
        seedWard(conn());
    }
    // Every line here has dose "10", unit "片" and factor "10" and the usage set, so lines differ
    // only in drug, name and quantity.
    static ScripLine line(qint64 drug, const char *name, const char *quantity)
    {
        ScripLine l = scripLine(drug, name, "10", QLatin1String(quantity), "片", "10");
        l.usage = QStringLiteral("口服");
        return l;
    }
    ScripHeader header() const
    {
        return scripHeader(kPlain, kDoctorLow, QStringLiteral("0"));
    }
    // Reads each stored line as "name=quantity/PSLBID", ordered by name; PSLBID is trimmed so a
    // padded blank reads as empty. For example, A with quantity 15 and kind '1' gives "A=15/1".
    QStringList lines(const QString &number)
    {
        db::Query q(conn(), QStringLiteral("SELECT YPMC00, YPZSL0, PSLBID FROM YF_ZYCFMX WHERE CFLSH0 = :n ORDER BY YPMC00"));
        q.bind(QStringLiteral("n"), number).exec();
        QStringList out;
        while (q.next())
            out << q.text(QStringLiteral("YPMC00")) + QLatin1Char('=') + NumberText(q.number(QStringLiteral("YPZSL0")))
                       + QLatin1Char('/') + q.text(QStringLiteral("PSLBID")).trimmed();
        return out;
    }
    // Line ids in ascending order, so stored ids can be sent back as lineIds and compared after
    // the change.
    QList<double> ids(const QString &number)
    {
        db::Query q(conn(), QStringLiteral("SELECT CFID00 FROM YF_ZYCFMX WHERE CFLSH0 = :n ORDER BY CFID00"));
        q.bind(QStringLiteral("n"), number).exec();
        QList<double> out;
        while (q.next())
            out << q.number(QStringLiteral("CFID00"));
        return out;
    }
};

// A, B and C are saved; then A alone gets PSLBID '1' directly, committed, so the change must keep
// a value it never sends.
TEST_P(PrescriptionChange, RemoveBAddDUpdatesAAndCInOneTransaction)
{
    ScripSaveStep saved;
    const QString number = SavePrescription(conn(), header(),
                                            {line(kTablet, "A", "10"), line(kTablet, "B", "20"), line(kTablet, "C", "30")},
                                            kNurse, {}, &saved);
    const QList<double> stored = ids(number);
    ASSERT_EQ(stored.size(), 3);
    db::execSql(conn(), QStringLiteral("UPDATE YF_ZYCFMX SET PSLBID = '1' WHERE CFID00 = :id"), {{QStringLiteral("id"), stored.at(0)}});
    conn().commit();

    ScripChange change;
    change.number = number;
    change.header = header();
    change.header.pharmacy = QString::number(kPharmacy);
    // lines and lineIds pair by position: A and C name their stored ids, and D's 0 marks a line to
    // insert.
    change.lines = {line(kTablet, "A", "15"), line(kTablet, "C", "30"), line(kInjection, "D", "2")};
    change.lineIds = {stored.at(0), stored.at(2), 0};
    // B, and a line added and removed again on the screen (id 0).
    change.removedIds = {stored.at(1), 0};
    ScripChangeStep step;
    SavePrescriptionChange(conn(), change, kNurse, &step);
    // The change commits its own transaction, so none is left open.
    EXPECT_FALSE(conn().inTransaction());
    // A keeps its stored skin-test kind, since the screen sent none.
    EXPECT_EQ(lines(number), (QStringList{QStringLiteral("A=15/1"), QStringLiteral("C=30/"), QStringLiteral("D=2/")}));
    // A and C keep their original ids, so they were updated in place and not deleted and inserted
    // again; D, the only insert, holds the third id.
    EXPECT_EQ(ids(number).mid(0, 2), (QList<double>{stored.at(0), stored.at(2)}));
}

// The first change fails on its second line after B's removal was requested; the second change is
// refused because the prescription is charged.
TEST_P(PrescriptionChange, ARefusedLineLeavesThePrescriptionAsItWas)
{
    ScripSaveStep saved;
    const QString number = SavePrescription(conn(), header(), {line(kTablet, "A", "10"), line(kTablet, "B", "20")},
                                            kNurse, {}, &saved);
    const QList<double> stored = ids(number);
    ScripChange change;
    change.number = number;
    change.header = header();
    change.lines = {line(kTablet, "A", "11"), line(kTablet, "E", "0")}; // the server refuses a quantity of 0
    change.lineIds = {stored.at(0), 0};
    change.removedIds = {stored.at(1)};
    // The step starts at Remove, so finding Line afterwards shows that the save moved the step on
    // to the line where it failed.
    ScripChangeStep step = ScripChangeStep::Remove;
    EXPECT_THROW(SavePrescriptionChange(conn(), change, kNurse, &step), db::DbError);
    EXPECT_EQ(step, ScripChangeStep::Line);
    EXPECT_FALSE(conn().inTransaction());
    // B is still stored and A still has 10: the removal and A's update were rolled back with the
    // refused line.
    EXPECT_EQ(lines(number), (QStringList{QStringLiteral("A=10/"), QStringLiteral("B=20/")}));

    // A charged prescription is not changed at all.
    db::execSql(conn(), QStringLiteral("UPDATE YF_ZYCF00 SET CFZT00 = '1' WHERE CFLSH0 = :n"), {{QStringLiteral("n"), number}});
    conn().commit();
    change.lines = {line(kTablet, "A", "11")};
    change.lineIds = {stored.at(0)};
    change.removedIds = {};
    // Even a plain quantity change with no removals is refused, and both lines stay as they were.
    EXPECT_THROW(SavePrescriptionChange(conn(), change, kNurse, &step), db::DbError);
    EXPECT_EQ(lines(number), (QStringList{QStringLiteral("A=10/"), QStringLiteral("B=20/")}));
}

// A change of a line updates what its call gives: the parameters left NULL
// keep the stored values (usage, frequency, days, remark, skin-test kind and
// the insured patient's class), while the amount follows the new quantity.
TEST_P(PrescriptionChange, ANullParameterOfALineChangeKeepsTheStoredValue)
{
    // An insured patient, so the line also stores the insured columns YBZXLB, YBLBMC and ZFBL00.
    ScripHeader h = header();
    h.patient.ZYID00 = kInsured;
    h.patient.YBZXLB = QStringLiteral("1");
    h.patient.YBBRLB = QStringLiteral("1");
    // Every optional field of the line is set, so a NULL parameter that cleared one would show in
    // the row.
    ScripLine l = line(kTablet, "A", "10");
    l.frequencyId = QStringLiteral("1");
    l.days = QStringLiteral("3");
    l.advice = QStringLiteral("饭后服");
    l.remark = QStringLiteral("备注");
    l.skinTestKind = QStringLiteral("1");
    ScripSaveStep saved;
    const QString number = SavePrescription(conn(), h, {l}, kNurse, {}, &saved);
    const double id = ids(number).value(0);
    // Reads the line's 16 columns in SELECT order, numeric ones through NumberText and the rest as
    // trimmed text; the list is empty if the line is missing. Field names are upper-cased so they
    // match the entries in numeric.
    auto row = [&] {
        db::Query q(conn(), QStringLiteral("SELECT YPMC00, CSL000, YPZSL0, CFDW00, ZHL000, PCID00, YYSJ00, YPYFMC, "
                                           "YFSMMC, BZ0000, PSLBID, ZB0000, YBZXLB, YBLBMC, ZFBL00, YPJE00 "
                                           "FROM YF_ZYCFMX WHERE CFID00 = :id"));
        q.bind(QStringLiteral("id"), id).exec();
        const QStringList numeric{QStringLiteral("CSL000"), QStringLiteral("YPZSL0"), QStringLiteral("ZHL000"),
                                  QStringLiteral("PCID00"), QStringLiteral("YYSJ00"), QStringLiteral("ZFBL00"),
                                  QStringLiteral("YPJE00")};
        QStringList v;
        if (q.next())
            for (int i = 0; i < 16; ++i) {
                const QString column = q.record().fieldName(i).toUpper();
                v << (numeric.contains(column) ? NumberText(q.number(column)) : q.text(column).trimmed());
            }
        return v;
    };
    const QStringList before = row();
    // The insured class must be filled before the change, or keeping it would prove nothing.
    ASSERT_EQ(before.value(13), QStringLiteral("乙类"));

    // Mode 1 of the line procedure is called directly with only the line id, the prescription
    // number and the new quantity 20.0 given.
    db::StoredProc change(conn(), QStringLiteral("SP_BQ_ZYCFMX"));
    change.setParam(QStringLiteral("P_MODE00"), 1)
        .setParam(QStringLiteral("P_CFID00"), id)
        .setParam(QStringLiteral("P_CFLSH0"), number)
        .setParam(QStringLiteral("P_YPZSL0"), 20.0);
    // An empty QVariant is bound as NULL for each of these parameters.
    for (const char *p : {"P_YBZXLB", "P_YBBRLB", "P_YPNM00", "P_YPMC00", "P_CSL000", "P_CFDW00", "P_ZHL000",
                          "P_PCID00", "P_YYSJ00", "P_YPYFMC", "P_YFSMMC", "P_XMYFMC", "P_ZB0000", "P_PSLBID", "P_BZ0000"})
        change.setParam(QLatin1String(p), QVariant());
    change.execProc();
    // Committed so that row() reads the change as stored.
    conn().commit();
    // Only YPZSL0 and YPJE00 may differ: 20 tablets × 10 mg = 200 mg, and 200 × 9.60 / 1000 =
    // 1.92.
    QStringList expected = before;
    expected[2] = QStringLiteral("20");
    expected[15] = QStringLiteral("1.92"); // 20 tablets of 10 mg at 9.60 per 1000 mg
    EXPECT_EQ(row(), expected);

    // A line that is not the prescription's is refused, whatever is given.
    db::StoredProc other(conn(), QStringLiteral("SP_BQ_ZYCFMX"));
    // id + 1000 is not a line of this prescription; drug, quantity and ZHL000 are given so the
    // refusal cannot come from missing values.
    other.setParam(QStringLiteral("P_MODE00"), 1)
        .setParam(QStringLiteral("P_CFID00"), id + 1000)
        .setParam(QStringLiteral("P_CFLSH0"), number)
        .setParam(QStringLiteral("P_YPNM00"), kTablet)
        .setParam(QStringLiteral("P_YPZSL0"), 5.0)
        .setParam(QStringLiteral("P_ZHL000"), 10.0);
    EXPECT_THROW(other.execProc(), db::DbError);
    // Rolled back only if the failed call left a transaction open.
    if (conn().inTransaction())
        conn().rollback();
    EXPECT_EQ(row(), expected);
}

// The TEST_P cases above run only through this suite registration.
WARD_DB_TEST_SUITE(PrescriptionChange);

} // namespace
