// The fee and order queries on the demo hospital, as a nurse of the first
// ward meets them: from the menu and from the extraction screens, over the
// rows the roads of the demo wrote.
#include "app/ShellFixture.h"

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
#include "queries/FeeQueryKit.h"
#include "queries/QueryScreens.h"
#include "queries/UnitBQ_BRFYLSCX.h"
#include "queries/UnitBQ_QueryBrzhcx.h"
#include "queries/UnitBQ_QueryTqycjlcx.h"
#include "queries/UnitBQ_Ypfycx.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

using namespace ward;

namespace {

constexpr int kFirstWard = 201;
const char *kNurse = "1012";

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
        CurrentWardName = db::selectValue(conn(), QStringLiteral("SELECT BMMC00 FROM BM_BMBM00 WHERE BMBH00 = 201")).toString();
        CurrentPatientZYID.clear();
        CurrentPatientZYH.clear();
        today = conn().serverNow().date();
        showMain(QString::fromLatin1(kNurse));
    }
    void TearDown() override
    {
        CurrentWardId.clear();
        CurrentPatientZYID.clear();
        ShellTest::TearDown();
    }
    template <class T>
    T *child() const
    {
        for (QWidget *w : childWindows())
            if (auto *s = qobject_cast<T *>(w))
                return s;
        return nullptr;
    }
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
    db::execSql(conn(), QStringLiteral("UPDATE YF_YPKCXX SET YKKCSL = SJKCSL WHERE YPNM00 = 1009"));
    conn().commit();
    auto *yztq = qobject_cast<TfrmBQ_Yztq *>(main->OpenChildForm(QStringLiteral("frmBQ_YZTQ")));
    ASSERT_TRUE(yztq);
    int batchRows = -1, marked = 0;
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *y = qobject_cast<TfrmBQ_Ypfycx *>(&d)) {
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
    QApplication::processEvents();
    EXPECT_GT(batchRows, 0);
    EXPECT_GT(marked, 0) << "the patient in arrears cannot pay";
    EXPECT_FALSE(messages().contains(QStringLiteral("该功能尚未提供。")));

    const QString cutoff = today.addDays(1).toString(QStringLiteral("yyyyMMdd"));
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
    s->DTPKSRQ->setDate(today.addDays(1));
    s->DTPJSRQ->setDate(today.addDays(1));
    s->BtnQuery->click();
    EXPECT_EQ(s->QueryQyjl().rowCount(), shortages);
    EXPECT_EQ(s->QueryQqjl().rowCount(), deposits);
    EXPECT_FALSE(s->QueryQyjl().value(0, QStringLiteral("YPMC00")).toString().isEmpty());
    // One patient's bed keeps to that patient's rows.
    const QString bed = s->QueryQyjl().value(0, QStringLiteral("RYCWH0")).toString();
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
    accounts->PgConBrzh->setCurrentWidget(accounts->TSBrzh);
    EXPECT_EQ(accounts->QueryBrzh().rowCount(),
              value(QStringLiteral("SELECT COUNT(*) FROM ZY_BRZHXX z JOIN ZY_BRXXB0 b ON b.BRID00 = z.BRID00 "
                                   "WHERE b.DQBQ00 = 201 AND b.BRZT00 LIKE '2%'")));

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
    EXPECT_EQ(flow->QueryBRFYLS().sumScaled(QStringLiteral("HJJE00")),
              ScaledValue(db::selectValue(conn(), QStringLiteral("SELECT SUM(f.HJJE00) FROM ZY_FYMX00 f JOIN ZY_BRXXB0 b "
                                                                 "ON b.ZYID00 = f.ZYID00 WHERE b.RYCWH0 = :bed AND "
                                                                 "b.DQBQ00 = 201 AND b.BRZT00 LIKE '2%'"),
                                          {{QStringLiteral("bed"), bed}})));
}

WARD_DB_TEST_SUITE(FeeQueryDemo);

} // namespace
