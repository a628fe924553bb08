// The fee and order queries on the demo hospital, as a nurse of the first
// ward meets them: from the menu and from the extraction screens, over the
// rows the roads of the demo wrote.
#include "app/ShellFixture.h"
#include "support/DemoWard.h"

#include "app/ExtractionContext.h"
#include "app/Globals.h"
#include "components/TWardGrid.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/demo/DemoHospital.h"
#include "orders/OrderScreens.h"
#include "processing/ProcessingScreens.h"
#include "processing/UnitBQ_Yztq.h"
#include "processing/UnitBQ_Yztqcf.h"
#include "queries/QueryScreenKit.h"
#include "queries/QueryScreens.h"
#include "queries/UnitBQ_BRFYLSCX.h"
#include "queries/UnitBQ_BRFYXXCX.h"
#include "queries/UnitBQ_CYBRFYLSCX.h"
#include "queries/UnitBQ_Yjyzzxcx.h"
#include "queries/UnitBQ_Yzzxcx.h"
#include "queries/OrderExecutionParts.h"
#include "queries/UnitBQ_QueryBrzhcx.h"
#include "queries/UnitBQ_QueryTqycjlcx.h"
#include "queries/UnitBQ_Ypfycx.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

namespace fee_query_demo_tests {

using namespace ward;

namespace {

using testsupport::demohospital::kFirstWard;
using testsupport::demohospital::kNurse;

class FeeQueryDemo : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        db::demo::createDemoHospital(conn());
        RegisterOrderScreens();
        RegisterProcessingScreens();
        RegisterQueryScreens();
        CurrentWardId = QString::number(kFirstWard);
        // The SQL here and in the tests uses the literal 201 for the first ward, so the literal
        // has to stay in step with kFirstWard.
        CurrentWardName = db::selectValue(conn(), QStringLiteral("SELECT BMMC00 FROM BM_BMBM00 WHERE BMBH00 = 201")).toString();
        CurrentPatientZYID.clear();
        CurrentPatientZYH.clear();
        // The date comes from the server clock, so the dates the tests compare agree with the
        // dates the procedures write.
        today = conn().serverNow().date();
        // The window opens last, so the ward globals set above are already in place when it
        // starts.
        showMain(QString::fromLatin1(kNurse));
    }
    void TearDown() override
    {
        // Clearing the globals keeps the next test from inheriting this ward or a selected
        // patient.
        CurrentWardId.clear();
        CurrentPatientZYID.clear();
        ShellTest::TearDown();
    }
    // Returns the first child window of type T, or nullptr when none is open; the tests assert on
    // the result before using it.
    template <class T>
    T *child() const
    {
        for (QWidget *w : childWindows())
            if (auto *s = qobject_cast<T *>(w))
                return s;
        return nullptr;
    }
    // Reads one scalar, typically a COUNT, as a 64-bit integer; a null result converts to 0.
    qint64 value(const QString &sql, std::initializer_list<std::pair<QString, QVariant>> binds = {})
    {
        return db::selectValue(conn(), sql, binds).toLongLong();
    }
    QDate today;
};

// The extraction confirmed with one drug out of stock records its
// anomalies; the extraction screen's 异常 opens them, and the drug fees of
// the batch open from the confirmation.
TEST_P(FeeQueryDemo, AnomaliesTheConfirmationWritesAndTheBatchFees)
{
    // The change is committed before the screen opens, so the extraction sees the altered stock of
    // drug 1009.
    db::execSql(conn(), QStringLiteral("UPDATE YF_YPKCXX SET YKKCSL = SJKCSL WHERE YPNM00 = 1009"));
    conn().commit();
    auto *yztq = qobject_cast<TfrmBQ_Yztq *>(main->OpenChildForm(QStringLiteral("frmBQ_YZTQ")));
    ASSERT_TRUE(yztq);
    int batchRows = -1, marked = 0;
    // The confirmation's buttons are clicked in order: YF opens the batch fee dialog, which the
    // first branch handles and closes by itself; QR then confirms and TC leaves.
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *y = qobject_cast<TfrmBQ_Ypfycx *>(&d)) {
            // The fee dialog's rows and its marked rows are counted before the dialog is closed.
            batchRows = y->QueryYf().rowCount();
            for (int r = 0; r < batchRows; ++r)
                marked += y->RowMarked(r) ? 1 : 0;
            y->TBtnExit->click();
            return 0;
        }
        if (auto *c = qobject_cast<TfrmBQ_Yztqcf *>(&d)) {
            c->TBtnYF->click();
            c->TBtnQR->click();
            c->TBtnTC->click();
        }
        return 0;
    };
    yztq->RbBQ->setChecked(true);
    yztq->TBtnTQ->click();
    // Lets the queued work of the extraction finish before the results are checked.
    QApplication::processEvents();
    EXPECT_GT(batchRows, 0);
    EXPECT_GT(marked, 0) << "the patient in arrears cannot pay";
    // The screen must not answer that the function is not provided.
    EXPECT_FALSE(messages().contains(QStringLiteral("该功能尚未提供。")));

    // The extraction runs for tomorrow, so records are matched on tomorrow as yyyyMMdd; if today
    // is 2026-01-10, the cutoff is "20260111".
    const QString cutoff = today.addDays(1).toString(QStringLiteral("yyyyMMdd"));
    // The records split on SBLB00 into '0' and '1', and the screen shows each kind in its own
    // query, so both counts must be positive.
    const qint64 shortages = value(QStringLiteral("SELECT COUNT(*) FROM BQ_TQYCJL WHERE BQH000 = 201 AND SBLB00 = '0' "
                                                  "AND TQRQ00 = :d"), {{QStringLiteral("d"), cutoff}});
    const qint64 deposits = value(QStringLiteral("SELECT COUNT(*) FROM BQ_TQYCJL WHERE BQH000 = 201 AND SBLB00 = '1' "
                                                 "AND TQRQ00 = :d"), {{QStringLiteral("d"), cutoff}});
    ASSERT_GT(shortages, 0);
    ASSERT_GT(deposits, 0);

    yztq->TBtnYC->click();
    QApplication::processEvents();
    auto *s = child<TfrmBQ_QueryTqycjlcx>();
    ASSERT_TRUE(s) << messages().join('|').toStdString();
    // Both dates are set to tomorrow so the screen's range holds exactly the TQRQ00 counted above.
    s->DTPKSRQ->setDate(today.addDays(1));
    s->DTPJSRQ->setDate(today.addDays(1));
    s->BtnQuery->click();
    EXPECT_EQ(s->QueryQyjl().rowCount(), shortages);
    EXPECT_EQ(s->QueryQqjl().rowCount(), deposits);
    EXPECT_FALSE(s->QueryQyjl().value(0, QStringLiteral("YPMC00")).toString().isEmpty());
    // One patient's bed keeps to that patient's rows.
    const QString bed = s->QueryQyjl().value(0, QStringLiteral("RYCWH0")).toString();
    // The first row's bed becomes a filter, and every row of the second query must carry it.
    s->EdtCh->setText(bed);
    s->BtnQuery->click();
    EXPECT_GT(s->QueryQyjl().rowCount(), 0);
    for (int r = 0; r < s->QueryQyjl().rowCount(); ++r)
        EXPECT_EQ(s->QueryQyjl().value(r, QStringLiteral("RYCWH0")).toString(), bed);
}

// The accounts and a patient's fee flow show the demo ward's rows.
TEST_P(FeeQueryDemo, AccountsAndFeeFlowOfTheDemoWard)
{
    main->ActionListMenu->action(QStringLiteral("BQ_Q_BRZHCX"))->trigger();
    QApplication::processEvents();
    auto *accounts = child<TfrmBQ_QueryBrzhcx>();
    ASSERT_TRUE(accounts);
    // The account page is brought forward before its query is read; the expected count covers the
    // accounts of patients now on ward 201 whose status starts with 2.
    accounts->PgConBrzh->setCurrentWidget(accounts->TSBrzh);
    EXPECT_EQ(accounts->QueryBrzh().rowCount(),
              value(QStringLiteral("SELECT COUNT(*) FROM ZY_BRZHXX z JOIN ZY_BRXXB0 b ON b.BRID00 = z.BRID00 "
                                   "WHERE b.DQBQ00 = 201 AND b.BRZT00 LIKE '2%'")));

    // Picks the lowest bed on the ward that has fee lines; MIN gives NULL when there is none,
    // which becomes an empty string and fails the assertion.
    const QString bed = db::selectValue(conn(), QStringLiteral(
                                                    "SELECT MIN(b.RYCWH0) FROM ZY_BRXXB0 b WHERE b.DQBQ00 = 201 AND b.BRZT00 "
                                                    "LIKE '2%' AND EXISTS (SELECT 1 FROM ZY_FYMX00 f WHERE f.ZYID00 = b.ZYID00)"))
                            .toString();
    ASSERT_FALSE(bed.isEmpty());
    main->ActionListMenu->action(QStringLiteral("BQ_Q_BRFYLSCX"))->trigger();
    QApplication::processEvents();
    auto *flow = child<TfrmBQ_BRFYLSCX>();
    ASSERT_TRUE(flow);
    flow->Search(0, bed);
    EXPECT_GT(flow->QueryBRFYLS().rowCount(), 0);
    EXPECT_GT(flow->tsGridYZ->model()->rowCount(), 0);
    // Both sides are compared as ScaledValue: the screen's sum of HJJE00 and the SQL sum over the
    // same patient's fee lines.
    EXPECT_EQ(flow->QueryBRFYLS().sumScaled(QStringLiteral("HJJE00")),
              ScaledValue(db::selectValue(conn(), QStringLiteral("SELECT SUM(f.HJJE00) FROM ZY_FYMX00 f JOIN ZY_BRXXB0 b "
                                                                 "ON b.ZYID00 = f.ZYID00 WHERE b.RYCWH0 = :bed AND "
                                                                 "b.DQBQ00 = 201 AND b.BRZT00 LIKE '2%'"),
                                          {{QStringLiteral("bed"), bed}})));
}

// After a day of the ward's road (drug orders extracted and confirmed,
// non-drug orders executed) each order query follows an order of the ward
// down to its fee lines, found from what the procedures wrote.
TEST_P(FeeQueryDemo, OrderQueriesFollowTheDemoWardsOrders)
{
    const qint64 nurse = QString::fromLatin1(kNurse).toLongLong();
    {
        // The three procedures run in order: extraction for tomorrow, then its confirmation, which
        // takes the batch id PBCTQID the extraction returned, then execution of the non-drug
        // orders for today.
        db::StoredProc p(conn(), QStringLiteral("SP_BQ_YPYZTQ"));
        p.setParam(QStringLiteral("PCZY000"), nurse).setParam(QStringLiteral("PBQH000"), kFirstWard)
            .setParam(QStringLiteral("PTQRQ00"), today.addDays(1));
        p.execProc();
        db::StoredProc q(conn(), QStringLiteral("SP_BQ_YPYZTQQR"));
        q.setParam(QStringLiteral("PTQID00"), p.param(QStringLiteral("PBCTQID")))
            .setParam(QStringLiteral("PCZY000"), nurse)
            .setParam(QStringLiteral("PBQH000"), kFirstWard)
            .setParam(QStringLiteral("PTQRQ00"), today.addDays(1));
        q.execProc();
        db::StoredProc n(conn(), QStringLiteral("SP_BQ_YJYZZX_NOHL"));
        n.setParam(QStringLiteral("PCZY000"), nurse).setParam(QStringLiteral("PBQH000"), kFirstWard)
            .setParam(QStringLiteral("PZXRQ00"), today);
        n.execProc();
    }
    // Picks the lowest admission number on the ward whose drug requisitions were written today,
    // the day SRRQ00 holds as yyyyMMdd.
    const QString number = db::selectValue(conn(), QStringLiteral(
        "SELECT MIN(b.ZYH000) FROM ZY_BRXXB0 b WHERE b.DQBQ00 = 201 AND b.BRZT00 LIKE '2%' AND EXISTS "
        "(SELECT 1 FROM YF_YZYPSQ q WHERE q.ZYID00 = b.ZYID00 AND q.SRRQ00 = :d)"),
        {{QStringLiteral("d"), today.toString(QStringLiteral("yyyyMMdd"))}}).toString();
    ASSERT_FALSE(number.isEmpty());

    main->ActionListMenu->action(QStringLiteral("BQ_Q_YZZXCX"))->trigger();
    QApplication::processEvents();
    auto *drugs = child<TfrmBQ_Yzzxcx>();
    ASSERT_TRUE(drugs);
    drugs->Criteria.edtZYH->setText(number);
    drugs->TBtnQuery->click();
    ASSERT_GT(drugs->QueryYz().rowCount(), 0);
    bool followed = false;
    // The loop stops at the first order whose selection fills all three detail queries; events run
    // after each selection so the dependent queries refresh.
    for (int r = 0; r < drugs->QueryYz().rowCount() && !followed; ++r) {
        drugs->DBGridEhYz->setCurrentSourceRow(r);
        QApplication::processEvents();
        followed = drugs->QueryYzzxjl().rowCount() > 0 && drugs->QueryYzypsq().rowCount() > 0
            && drugs->QueryFy().rowCount() > 0;
    }
    EXPECT_TRUE(followed) << "an extracted order down to the fee lines of its requisition";

    main->ActionListMenu->action(QStringLiteral("BQ_Q_YJYZZXCX"))->trigger();
    QApplication::processEvents();
    auto *others = child<TfrmBQ_Yjyzzxcx>();
    ASSERT_TRUE(others);
    others->Criteria.edtZYH->setText(number);
    others->TBtnQuery->click();
    ASSERT_GT(others->QueryYz().rowCount(), 0);
    EXPECT_GT(others->QueryYzzxjl().rowCount(), 0);

    // The fee trees of the same patient.
    main->ActionListMenu->action(QStringLiteral("BQ_Q_BRFYXXCX"))->trigger();
    QApplication::processEvents();
    auto *trees = child<TfrmBQ_BRFYXXCX>();
    ASSERT_TRUE(trees);
    // The patient list is filled when the screen opens, before any search.
    EXPECT_GT(trees->ListViewBRXX->count(), 0);
    trees->Search(1, number);
    EXPECT_GE(trees->CurrentIndex(), 0);
    EXPECT_GT(trees->ListViewFYMX->count(), 0);
    // No database error beginning with ORA- and no "查无此人！" may have been shown.
    EXPECT_TRUE(messages().filter(QStringLiteral("ORA-")).isEmpty()) << messages().join('|').toStdString();
    EXPECT_FALSE(messages().contains(QStringLiteral("查无此人！")));
}

// A stay that left the ward is found by its admission number.
TEST_P(FeeQueryDemo, DischargedStayOfTheDemoWard)
{
    // Picks the lowest admission number in the view on ward 201 whose status does not start with
    // 2.
    const QString number = db::selectValue(conn(), QStringLiteral(
        "SELECT MIN(ZYH000) FROM VW_BQ_BRZH00 WHERE DQBQ00 = 201 AND BRZT00 NOT LIKE '2%'")).toString();
    if (number.isEmpty())
        GTEST_SKIP() << "the demo ward has no stay that left it";
    main->ActionListMenu->action(QStringLiteral("BQ_Q_CYBRFYLSCX"))->trigger();
    QApplication::processEvents();
    auto *s = child<TfrmBQ_CYBRFYLSCX>();
    ASSERT_TRUE(s);
    // Any dialog the search raises is accepted.
    recorder->driveDialog = [](QDialog &d) {
        d.accept();
        return int(QDialog::Accepted);
    };
    s->Search(number);
    // After the search the screen's current stay must not be "-1".
    EXPECT_NE(s->CurrentZYID00(), QStringLiteral("-1"));
    EXPECT_FALSE(s->EditXM->text().isEmpty());
}

// Instantiates the TEST_P cases of the fixture.
WARD_DB_TEST_SUITE(FeeQueryDemo);

} // namespace

} // namespace fee_query_demo_tests
