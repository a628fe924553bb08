// The way back on the demo hospital, as a nurse of the first ward goes it:
// the drugs of a confirmed batch returned from the drug return screen, a
// posted fee applied for and withdrawn, each found in the queries; the
// patient's fee lines and account agree throughout.
#include "app/ShellFixture.h"
#include "support/DemoWard.h"

#include "app/Globals.h"
#include "charging/ChargingScreens.h"
#include "charging/UnitBQ_TF.h"
#include "components/EditRowSet.h"
#include "components/TExpandComboBox.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WardPatientPanel.h"
#include "database/StoredProc.h"
#include "database/demo/DemoHospital.h"
#include "processing/ProcessingScreens.h"
#include "processing/UnitBQ_Fjfytf.h"
#include "processing/UnitBQ_Yzcfty.h"
#include "processing/UnitBQ_Yzzx.h"
#include "queries/QueryScreens.h"
#include "queries/UnitBQ_QueryTycx.h"
#include "queries/UnitBQ_TFTYCX.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace demo_way_back_tests {

using namespace ward;

namespace {

using testsupport::demohospital::kFirstWard;
using testsupport::demohospital::kNurse;

// Fixture for the demo hospital: each test gets the demo data on the test's own connection, the
// processing, charging and query screens registered, and the main window open as the first ward's
// nurse. Its helpers pick grid rows by id and read what the screens committed.
class DemoWayBack : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        // The base setup runs first and may skip the test; when it has, nothing below is built,
        // and the test body must not rely on the demo data.
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        // The demo hospital is created before the screens are registered and the window is shown,
        // so every screen opened later finds its wards, patients and orders already there.
        db::demo::createDemoHospital(conn());
        RegisterProcessingScreens();
        RegisterChargingScreens();
        RegisterQueryScreens();
        registered << QStringLiteral("TfrmBQ_Yzcfty") << QStringLiteral("TfrmBQ_Yzzx") << QStringLiteral("TfrmBQ_TF") << QStringLiteral("TfrmBQ_TFCX")
                   << QStringLiteral("TfrmBQ_QueryTycx") << QStringLiteral("TfrmBQ_TFTYCX");
        // The globals are set before showMain opens the window as the nurse; TearDown clears the
        // ward and patient ones again.
        CurrentWardId = QString::number(kFirstWard);
        CurrentUserName = QStringLiteral("郭敏芳");
        showMain(QString::fromLatin1(kNurse));
    }
    void TearDown() override
    {
        // Clears the globals the fixture and the test bodies set before the base teardown, so a
        // later test never opens a screen on a leftover ward or patient.
        CurrentWardId.clear();
        CurrentPatientZYH.clear();
        CurrentPatientZYID.clear();
        ShellTest::TearDown();
    }
    // Chooses on the drug return screen the requisition of a batch and its
    // line of an order; false when either is not listed.
    static bool chooseReturnLine(TfrmBQ_Yzcfty &s, qint64 batch, qint64 order)
    {
        const int row = lastRowWith(*s.Model(s.DBGridEh1), QStringLiteral("TQDJH0"), batch);
        if (row < 0)
            return false;
        s.DBGridEh1->setCurrentSourceRow(row);
        const int line = lastRowWith(*s.Model(s.DBGridEh2), QStringLiteral("YZID00"), order);
        if (line < 0)
            return false;
        s.DBGridEh2->setCurrentSourceRow(line);
        return true;
    }
    // Scans every row and keeps the last one whose field equals id, so among duplicates the last
    // listed wins; returns -1 on an empty model or when nothing matches.
    static int lastRowWith(const TQueryTableModel &m, const QString &field, qint64 id)
    {
        int row = -1;
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.value(r, field).toLongLong() == id)
                row = r;
        return row;
    }
    // The test's own connection reads what the screens committed since:
    // its last read ends first (on SQLite a reader keeps its snapshot).
    QVariant value(const QString &sql, std::initializer_list<std::pair<QString, QVariant>> binds = {})
    {
        // Committing here ends the old read, and it also commits anything this connection wrote
        // and left open.
        if (conn().inTransaction())
            conn().commit();
        return db::selectValue(conn(), sql, binds);
    }
    // What the stay's fee lines sum to and what its deposit account holds,
    // in cents.
    std::pair<qint64, qint64> money(qint64 stay)
    {
        return {qRound64(value(QStringLiteral("SELECT COALESCE(SUM(HJJE00), 0) FROM ZY_FYMX00 WHERE ZYID00 = :z"),
                               {{QStringLiteral("z"), stay}})
                             .toDouble()
                         * 100),
                qRound64(value(QStringLiteral("SELECT a.ZYE000 FROM ZY_BRZHXX a JOIN ZY_BRXXB0 b ON b.BRID00 = a.BRID00 "
                                              "WHERE b.ZYID00 = :z AND a.JFLBID = 2"),
                               {{QStringLiteral("z"), stay}})
                             .toDouble()
                         * 100)};
    }
};

TEST_P(DemoWayBack, ANurseReturnsConfirmedDrugsAndAppliesForAndWithdrawsARefund)
{
    // kNurse is a Latin-1 string constant; the procedures take the operator as its integer value.
    const qint64 nurse = QString::fromLatin1(kNurse).toLongLong();
    // The draw date is the day after the database server's date, taken from the server rather than
    // from the local clock.
    const QDate cutoff = conn().serverNow().date().addDays(1);
    {
        // The draw procedure fills its output PBCTQID with the new batch's id, which the
        // confirmation below takes as PTQID00; only after both have run are there confirmed
        // requisition lines to return.
        db::StoredProc p(conn(), QStringLiteral("SP_BQ_YPYZTQ"));
        p.setParam(QStringLiteral("PCZY000"), nurse).setParam(QStringLiteral("PBQH000"), kFirstWard)
            .setParam(QStringLiteral("PTQRQ00"), cutoff);
        p.execProc();
        db::StoredProc q(conn(), QStringLiteral("SP_BQ_YPYZTQQR"));
        q.setParam(QStringLiteral("PTQID00"), p.param(QStringLiteral("PBCTQID")))
            .setParam(QStringLiteral("PCZY000"), nurse)
            .setParam(QStringLiteral("PBQH000"), kFirstWard)
            .setParam(QStringLiteral("PTQRQ00"), cutoff);
        q.execProc();
    }
    // The first confirmed line of the ward in YPQLPC order gives the batch, stay and order the
    // rest of the test works on.
    qint64 batch = 0, stay = 0, order = 0;
    {
        // Scoped: an unfinished select would keep this connection's snapshot.
        db::Query first(conn(), QStringLiteral("SELECT TQDJH0, ZYID00, YZID00, ZYH000 FROM YF_YZYPSQ WHERE BQBMBH = :w "
                                               "AND QLZT00 = '1' AND CXBZ00 = 'Z' ORDER BY YPQLPC"));
        first.bind(QStringLiteral("w"), kFirstWard).exec();
        ASSERT_TRUE(first.next()) << "the confirmation sent nothing";
        batch = first.integer(QStringLiteral("TQDJH0"));
        stay = first.integer(QStringLiteral("ZYID00"));
        order = first.integer(QStringLiteral("YZID00"));
        // The admission number is trimmed before it becomes the current patient's, since the
        // screens and query edits compare it as typed text.
        CurrentPatientZYH = first.text(QStringLiteral("ZYH000")).trimmed();
    }
    // The current patient is set before the return screen opens, so the screen opens on this
    // patient's requisitions.
    CurrentPatientZYID = QString::number(stay);
    const auto before = money(stay);
    // Lines of the group in state '3' are voided and get no return line, so the count of the
    // others is how many return lines one group return must write.
    const qint64 groupLines = value(QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE TQDJH0 = :b AND YZID00 = :o "
                                                   "AND QLZT00 <> '3'"),
                                    {{QStringLiteral("b"), batch}, {QStringLiteral("o"), order}})
                                  .toLongLong();

    // The drug return screen opens on the patient's requisitions of today.
    auto &s = fromMenu<TfrmBQ_Yzcfty>("BQ_Z_YZCFTY");
    ASSERT_TRUE(chooseReturnLine(s, batch, order));
    // Cleared so that box 0 is this click's confirmation question and box 1 its outcome.
    recorder->boxes.clear();
    s.TBtnTy->click();
    ASSERT_GE(recorder->boxes.size(), 2u);
    EXPECT_TRUE(recorder->boxes[1].text.startsWith(QStringLiteral("成功！"))) << recorder->boxes[1].text.toStdString();
    // Each line asked back gets a return line in the same table marked CXBZ00 '-', so their count
    // must equal groupLines.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE TQDJH0 = :b AND YZID00 = :o AND CXBZ00 = '-'"),
                    {{QStringLiteral("b"), batch}, {QStringLiteral("o"), order}})
                  .toLongLong(),
              groupLines);
    // Asked back, not yet taken back: no money has moved.
    EXPECT_EQ(money(stay), before);

    // Both queries find the return.
    auto &tycx = fromMenu<TfrmBQ_QueryTycx>("BQ_Q_TYCX");
    tycx.TBtnQuery->click();
    // The return query's list of returned lines holds exactly the group's return lines.
    EXPECT_EQ(tycx.Returned()->rowCount(), groupLines);
    auto &tfty = fromMenu<TfrmBQ_TFTYCX>("BQ_Q_TFTYCX");
    // Page 3 of this query screen is searched by the patient's admission number; UpperGrid(3) is
    // that page's upper grid.
    tfty.PageControl1->setCurrentIndex(3);
    tfty.edZYH->setText(CurrentPatientZYH);
    tfty.TlBtnSearch->click();
    EXPECT_EQ(tfty.Model(tfty.UpperGrid(3))->rowCount(), groupLines);

    // A posted fee of the ward applied for and withdrawn.
    auto &tf = fromMenu<TfrmBQ_TF>("BQ_J_TFSQ");
    // Clearing the number and reaching 30 days back makes the search cover the ward's recent
    // bills, not only the current patient's.
    tf.Search.edZYH->clear();
    tf.Search.edFromCZRQ->setDate(tf.Search.edEndCZRQ->date().addDays(-30));
    tf.TBtnSearch->click();
    ASSERT_GT(tf.Bills()->rowCount(), 0);
    int billRow = -1, lineRow = -1;
    // Selecting a bill reloads Lines(). The walk stops at the first bill that has a line in the
    // normal state: the inner break keeps that bill and line, and the outer condition ends the
    // loop.
    for (int b = 0; b < tf.Bills()->rowCount() && lineRow < 0; ++b) {
        tf.DBGridEhFy->setCurrentSourceRow(b);
        for (int l = 0; l < tf.Lines()->rowCount(); ++l)
            if (tf.Lines()->value(l, QStringLiteral("SFSQ00")).toString().trimmed() == QStringLiteral("正常")) {
                billRow = b;
                lineRow = l;
                break;
            }
    }
    ASSERT_GE(lineRow, 0);
    // The fee may belong to another patient's stay, so that stay's money is measured on its own.
    const qint64 feeStay = tf.Bills()->value(billRow, QStringLiteral("ZYID00")).toLongLong();
    const auto feeBefore = money(feeStay);
    // The line is kept by its MXID00 because the list is reloaded after each command and row
    // positions need not hold.
    const QVariant lineId = tf.Lines()->value(lineRow, QStringLiteral("MXID00"));
    tf.DBGridEhFymx->setCurrentSourceRow(lineRow);
    recorder->boxes.clear();
    tf.BtnRefresh->click();
    // Exactly two boxes: the confirmation and the success message.
    ASSERT_EQ(recorder->boxes.size(), 2u);
    EXPECT_EQ(recorder->boxes[1].text, QStringLiteral("申请退费成功"));
    // Looks the line up by id in the current list and returns its state text, or an empty string
    // when it is no longer listed.
    const auto stateOf = [&] {
        for (int l = 0; l < tf.Lines()->rowCount(); ++l)
            if (tf.Lines()->value(l, QStringLiteral("MXID00")) == lineId)
                return tf.Lines()->value(l, QStringLiteral("SFSQ00")).toString().trimmed();
        return QString();
    };
    EXPECT_EQ(stateOf(), QStringLiteral("申请退费"));
    // Page 1 with a blank number lists the ward's pending refund applications; the one just made
    // must be the only one.
    tfty.PageControl1->setCurrentIndex(1);
    tfty.edZYH->clear();
    tfty.TlBtnSearch->click();
    EXPECT_EQ(tfty.Model(tfty.UpperGrid(1))->rowCount(), 1);
    // Reselects the applied line by id, since the refresh may have moved it.
    for (int l = 0; l < tf.Lines()->rowCount(); ++l)
        if (tf.Lines()->value(l, QStringLiteral("MXID00")) == lineId)
            tf.DBGridEhFymx->setCurrentSourceRow(l);
    tf.TBtnCancel->click();
    EXPECT_EQ(stateOf(), QStringLiteral("正常"));
    tfty.TlBtnSearch->click();
    EXPECT_EQ(tfty.Model(tfty.UpperGrid(1))->rowCount(), 0);
    // Applying and withdrawing change only the line's state: the stay's fee sum and account are as
    // before.
    EXPECT_EQ(money(feeStay), feeBefore);
    // The screens' connection, not the test's own, must be left with no open transaction after the
    // commands.
    EXPECT_FALSE(module.DBHis().inTransaction());
}

// The road of a drip's extra fee: the nurse executes the drip the ward's
// confirmation sent and its infusion fee is charged with its own fee line;
// executing again charges nothing; after she returns the drip's drugs the
// refund dialog offers the fee ticked and its refund reverses it exactly.
TEST_P(DemoWayBack, AnExecutedDripsInfusionFeeIsChargedOnceAndRefundedAfterItsReturn)
{
    const qint64 nurse = QString::fromLatin1(kNurse).toLongLong();
    const QDate cutoff = conn().serverNow().date().addDays(1);
    qint64 batch = 0;
    {
        db::StoredProc p(conn(), QStringLiteral("SP_BQ_YPYZTQ"));
        p.setParam(QStringLiteral("PCZY000"), nurse).setParam(QStringLiteral("PBQH000"), kFirstWard)
            .setParam(QStringLiteral("PTQRQ00"), cutoff);
        p.execProc();
        // The batch id is kept so that the fees and the return below are tied to this draw only.
        batch = p.param(QStringLiteral("PBCTQID")).toLongLong();
        db::StoredProc q(conn(), QStringLiteral("SP_BQ_YPYZTQQR"));
        q.setParam(QStringLiteral("PTQID00"), batch)
            .setParam(QStringLiteral("PCZY000"), nurse)
            .setParam(QStringLiteral("PBQH000"), kFirstWard)
            .setParam(QStringLiteral("PTQRQ00"), cutoff);
        q.execProc();
    }
    qint64 stay = 0, drip = 0;
    {
        // The drip is the first confirmed line of this batch whose order has a BQ_FJZXXM entry
        // with item 2015, CSLY00 '0' and no TZRQ00.
        db::Query first(conn(), QStringLiteral("SELECT s.ZYID00, s.YZID00, s.ZYH000 FROM YF_YZYPSQ s JOIN BQ_FJZXXM f "
                                               "ON f.YZID00 = s.YZID00 AND f.CSLY00 = '0' AND f.SFXMID = 2015 AND f.TZRQ00 IS NULL "
                                               "WHERE s.TQDJH0 = :b AND s.BQBMBH = :w AND s.CXBZ00 = 'Z' ORDER BY s.YPQLPC"));
        first.bind(QStringLiteral("b"), batch).bind(QStringLiteral("w"), kFirstWard).exec();
        ASSERT_TRUE(first.next()) << "the confirmation sent no drip";
        stay = first.integer(QStringLiteral("ZYID00"));
        drip = first.integer(QStringLiteral("YZID00"));
        CurrentPatientZYH = first.text(QStringLiteral("ZYH000")).trimmed();
    }
    CurrentPatientZYID = QString::number(stay);
    // Counts the drip's extra-fee rows of this stay and batch that carry one CXBZ00 mark: 'Z' as
    // charged, '+' ticked for refund, '-' a reversal row. YZID00 is bound as text here.
    const auto fees = [&](const char *mark) {
        return value(QStringLiteral("SELECT COUNT(*) FROM BQ_FJF000 WHERE ZYID00 = :z AND YZID00 = :g AND TQDJH0 = :b "
                                    "AND CXBZ00 = :m"),
                     {{QStringLiteral("z"), stay}, {QStringLiteral("g"), QString::number(drip)},
                      {QStringLiteral("b"), batch}, {QStringLiteral("m"), QLatin1String(mark)}})
            .toLongLong();
    };
    const auto before = money(stay);

    auto &zx = fromMenu<TfrmBQ_Yzzx>("BQ_Z_ZXYZ");
    // The execution screen must be on the drip's stay; otherwise executing would charge another
    // patient.
    ASSERT_EQ(qint64(zx.Patients->currentStay()), stay);
    zx.CmbYZLB->setCurrentIndex(0); // 药品医嘱
    // KindChanged is called after the index is set, so the screen takes up the drug kind before
    // executing.
    zx.KindChanged();
    zx.RbBR->setChecked(true);
    recorder->boxes.clear();
    zx.TBtnZX->click();
    // Processing events lets the messages and work queued by the click finish before anything is
    // checked.
    QApplication::processEvents();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("药品医嘱执行完毕！")));
    EXPECT_EQ(fees("Z"), 1);
    // The fee's bill line is found by joining the fee row's MXID00 and SFDJH0 to the fee lines;
    // its amount is scaled to cents like money().
    const qint64 infusion =
        qRound64(value(QStringLiteral("SELECT x.HJJE00 FROM BQ_FJF000 f JOIN ZY_FYMX00 x ON x.MXID00 = f.MXID00 "
                                      "AND x.DJH000 = f.SFDJH0 WHERE f.YZID00 = :g AND f.SFXMID = 2015"),
                       {{QStringLiteral("g"), QString::number(drip)}})
                     .toDouble()
                 * 100);
    EXPECT_GT(infusion, 0) << "the fee has its own line on the bill";
    const auto charged = money(stay);
    // The rise may exceed the infusion fee, because executing can charge the drugs' own lines too;
    // it must at least include it.
    EXPECT_GE(charged.first - before.first, infusion);
    EXPECT_EQ(charged.first - before.first, before.second - charged.second) << "the account paid every line";

    // A second execution must find the fee already charged: still one 'Z' row, and no money moved.
    zx.TBtnZX->click();
    QApplication::processEvents();
    EXPECT_EQ(fees("Z"), 1);
    EXPECT_EQ(money(stay), charged);

    // The drip's drugs returned: its fee is offered ticked and refunded.
    auto &s = fromMenu<TfrmBQ_Yzcfty>("BQ_Z_YZCFTY");
    ASSERT_TRUE(chooseReturnLine(s, batch, drip));
    QStringList offered;
    // Records each offered fee as "name|mark" and clicks the refund button; any other dialog is
    // simply accepted.
    recorder->driveDialog = [&offered](QDialog &d) -> int {
        auto *f = qobject_cast<TfrmBQ_Fjfytf *>(&d);
        if (!f)
            return QDialog::Accepted;
        for (int r = 0; r < f->Fees()->rowCount(); ++r)
            offered << f->Fees()->text(r, QStringLiteral("XMMC00")).trimmed() + QLatin1Char('|')
                           + f->Fees()->text(r, QStringLiteral("CXBZ00"));
        f->BtnTf->click();
        return d.result();
    };
    recorder->boxes.clear();
    s.TBtnTy->click();
    QApplication::processEvents();
    // Only the infusion fee is offered, and it is already ticked '+' because its group was
    // returned.
    EXPECT_EQ(offered, QStringList{QStringLiteral("静脉输液|+")});
    EXPECT_TRUE(recorder->sawText(QStringLiteral("附加费用退费申请成功！")));
    // After the refund the original row keeps its '+' and one '-' row reverses it; no charged 'Z'
    // row remains.
    EXPECT_EQ(fees("Z"), 0);
    EXPECT_EQ(fees("+"), 1);
    EXPECT_EQ(fees("-"), 1);
    // Count times amount over all of the drip's fee rows is zero. For example, an original of 1 ×
    // 5.00 and its reversal of -1 × 5.00 sum to 0.
    EXPECT_EQ(qRound64(value(QStringLiteral("SELECT SUM(CS0000 * SFJE00) FROM BQ_FJF000 WHERE YZID00 = :g"),
                             {{QStringLiteral("g"), QString::number(drip)}})
                           .toDouble()
                       * 100),
              0);
    EXPECT_FALSE(module.DBHis().inTransaction());
}

// TEST_P tests only run once the suite is instantiated, which this macro does.
WARD_DB_TEST_SUITE(DemoWayBack);

} // namespace

} // namespace demo_way_back_tests
