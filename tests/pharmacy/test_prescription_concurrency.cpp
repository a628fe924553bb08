// Two workstations charging loose prescriptions at the same time.
#include "pharmacy/PrescriptionFixture.h"
#include "support/TestDatabase.h"

#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "pharmacy/PrescriptionRules.h"

#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using namespace scriptest;
using namespace ward;

namespace {

class PrescriptionConcurrency : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        seedWard(conn());
    }
    static ScripLine line(qint64 drug, const char *name, const char *dose, const char *unit, const char *factor)
    {
        ScripLine l = scripLine(drug, name, dose, QStringLiteral("1"), unit, factor);
        l.group = QStringLiteral("0");
        return l;
    }
    QString save(const QList<ScripLine> &lines)
    {
        ScripSaveStep step;
        return SavePrescription(conn(), scripHeader(kPlain, kDoctorLow, QStringLiteral("0")), lines, kNurse, {}, &step);
    }
    static void charge(db::Connection &c, const QString &number)
    {
        db::StoredProc sp(c, QStringLiteral("SP_BQ_ZYCFSF"));
        sp.setParam(QStringLiteral("P_CFLSH0"), number)
            .setParam(QStringLiteral("P_CZY000"), kNurse)
            .setParam(QStringLiteral("P_ZXKS00"), 101)
            .setParam(QStringLiteral("P_ZXYS00"), kDoctorLow);
        sp.execProc();
    }
    double promised(qint64 drug)
    {
        return db::selectValue(conn(), QStringLiteral("SELECT YKKCSL FROM YF_YPKCXX WHERE YFBMBH = 302 AND YPNM00 = :d"),
                               {{QStringLiteral("d"), drug}})
            .toDouble();
    }
};

// The first workstation is half-way through a prescription of the
// injection and the tablets (it holds the injection's stock row); the
// second charges one of the tablets and the injection, in that order. The
// stock rows are locked in the order of the drugs, not of the lines, so
// the second waits instead of taking the tablets' row: both charges go
// through, neither sees a deadlock.
TEST_P(PrescriptionConcurrency, OppositeLineOrdersNeverDeadlock)
{
    const ScripLine injection = line(kInjection, "氯化钠注射液", "100", "瓶", "100");
    const ScripLine tablet = line(kTablet, "硝苯地平片", "10", "片", "10");
    const QString first = save({injection, tablet});
    const QString second = save({tablet, injection});
    const double injectionBefore = promised(kInjection), tabletBefore = promised(kTablet);

    conn().begin();
    db::execSql(conn(), QStringLiteral("UPDATE YF_YPKCXX SET YKKCSL = YKKCSL WHERE YFBMBH = 302 AND YPNM00 = :d"),
                {{QStringLiteral("d"), kInjection}});
    QString secondError = QStringLiteral("not run");
    const db::ConnectionSettings settings = database().settings();
    std::thread other([&] {
        db::Connection c(QStringLiteral("second_workstation"));
        try {
            c.open(settings);
            charge(c, second);
            c.commit(); // the screen commits after the charge
            secondError.clear();
        } catch (const db::DbError &e) {
            secondError = e.text();
        }
        c.close();
    });
    // Let the second workstation reach its first stock row.
    QThread::msleep(700);
    QString firstError;
    try {
        charge(conn(), first);
        conn().commit();
    } catch (const db::DbError &e) {
        firstError = e.text();
        conn().rollback();
    }
    other.join();
    EXPECT_TRUE(firstError.isEmpty()) << firstError.toStdString();
    EXPECT_TRUE(secondError.isEmpty()) << secondError.toStdString();
    for (const QString &number : {first, second})
        EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT CFZT00 FROM YF_ZYCF00 WHERE CFLSH0 = :n"),
                                  {{QStringLiteral("n"), number}})
                      .toString(),
                  QStringLiteral("1"))
            << number.toStdString();
    // One bottle (100 ml) and one tablet (10 mg) promised by each.
    EXPECT_DOUBLE_EQ(promised(kInjection), injectionBefore + 200);
    EXPECT_DOUBLE_EQ(promised(kTablet), tabletBefore + 20);
}

WARD_DB_TEST_SUITE(PrescriptionConcurrency);

} // namespace
