// Saving a changed loose prescription: removed lines deleted, stored lines
// updated and new ones inserted in one transaction, a line added and
// removed again on the screen asking nothing of the server, and any
// refusal leaving the prescription exactly as it was.
#include "pharmacy/PrescriptionFixture.h"

#include "support/TestDatabase.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "pharmacy/PrescriptionChange.h"

#include <gtest/gtest.h>

using namespace scriptest;
using namespace ward;
using db::selectValue;

namespace {

class PrescriptionChange : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        seedWard(conn());
    }
    static ScripLine line(qint64 drug, const char *name, const char *quantity)
    {
        ScripLine l;
        l.drug = drug;
        l.name = QString::fromUtf8(name);
        l.dose = QStringLiteral("10");
        l.quantity = QLatin1String(quantity);
        l.unitName = QStringLiteral("片");
        l.factor = QStringLiteral("10");
        l.usage = QStringLiteral("口服");
        return l;
    }
    ScripHeader header() const
    {
        ScripHeader h;
        h.patient.ZYID00 = kPlain;
        h.patient.YBZXLB = QStringLiteral("0");
        h.pharmacy = QString::number(kPharmacy);
        h.doctor = QString::number(kDoctorLow);
        h.category = QStringLiteral("0");
        return h;
    }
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
    change.lines = {line(kTablet, "A", "15"), line(kTablet, "C", "30"), line(kInjection, "D", "2")};
    change.lineIds = {stored.at(0), stored.at(2), 0};
    // B, and a line added and removed again on the screen (id 0).
    change.removedIds = {stored.at(1), 0};
    ScripChangeStep step;
    SavePrescriptionChange(conn(), change, kNurse, &step);
    EXPECT_FALSE(conn().inTransaction());
    // A keeps its stored skin-test kind, since the screen sent none.
    EXPECT_EQ(lines(number), (QStringList{QStringLiteral("A=15/1"), QStringLiteral("C=30/"), QStringLiteral("D=2/")}));
    EXPECT_EQ(ids(number).mid(0, 2), (QList<double>{stored.at(0), stored.at(2)}));
}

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
    ScripChangeStep step = ScripChangeStep::Remove;
    EXPECT_THROW(SavePrescriptionChange(conn(), change, kNurse, &step), db::DbError);
    EXPECT_EQ(step, ScripChangeStep::Line);
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(lines(number), (QStringList{QStringLiteral("A=10/"), QStringLiteral("B=20/")}));

    // A charged prescription is not changed at all.
    db::execSql(conn(), QStringLiteral("UPDATE YF_ZYCF00 SET CFZT00 = '1' WHERE CFLSH0 = :n"), {{QStringLiteral("n"), number}});
    conn().commit();
    change.lines = {line(kTablet, "A", "11")};
    change.lineIds = {stored.at(0)};
    change.removedIds = {};
    EXPECT_THROW(SavePrescriptionChange(conn(), change, kNurse, &step), db::DbError);
    EXPECT_EQ(lines(number), (QStringList{QStringLiteral("A=10/"), QStringLiteral("B=20/")}));
}

WARD_DB_TEST_SUITE(PrescriptionChange);

} // namespace
