// The order execution queries, the drug fees of an extraction batch and the
// extraction anomalies on a small ward.
#include "queries/FeeQueryFixture.h"

#include "app/ExtractionContext.h"
#include "components/TUserMaskEdit.h"
#include "components/TWardGrid.h"
#include "queries/QueryScreenKit.h"
#include "queries/UnitBQ_QueryTqycjlcx.h"
#include "queries/UnitBQ_Yjyzzxcx.h"
#include "queries/UnitBQ_Ypfycx.h"
#include "queries/UnitBQ_Yzzxcx.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>

using namespace ward;

namespace order_queries_tests {

using namespace querytest;

namespace {

// Adds to the fee query fixture a batch of drug requisition rows and a button click that waits for
// queued work.
class OrderQueries : public FeeQueryTest {
protected:
    // Batch 888: two lines of stay 1001 (100.00 against 100 available), one
    // of 1004 (299.99 against 300) and one of the frozen 1002.
    void seedBatch()
    {
        // ZHL000 is 1 on every row, so stay 1001 comes to 2×25 + 5×10 = 100.00. The row of batch
        // 889 must stay out of every result for batch 888.
        db::execSql(conn(), QStringLiteral(
                                "INSERT INTO BQ_YZYPSQ (ID0000, YZMXID, YZID00, ZYID00, BQH000, CH0000, BRXM00, ZYH000, "
                                "YPNM00, YPZSL0, ZHL000, LSDJ00) VALUES "
                                "(888, 1, 1, 1001, 201, '01', '张三', 'Z001', 1, 2, 1, 25), "
                                "(888, 2, 1, 1001, 201, '01', '张三', 'Z001', 2, 5, 1, 10), "
                                "(888, 3, 3, 1004, 201, '04', '赵六', 'Z004', 1, 1, 1, 299.99), "
                                "(888, 4, 4, 1002, 201, '02', '李四', 'Z002', 1, 1, 1, 1), "
                                "(889, 5, 5, 1001, 201, '01', '张三', 'Z001', 1, 1, 1, 1)"));
        conn().commit();
        // Picks the batch the drug fee dialog reads, so the row of batch 889 falls outside it.
        ExtractBatchId = 888;
    }
    void run(QToolButton *b)
    {
        b->click();
        // Processing events lets queued slots fill the grids before the test reads them.
        QApplication::processEvents();
    }
};

TEST_P(OrderQueries, AvailableAmountFunctionOnBothBackEnds)
{
    // Calls SF_BQ_KYJE00 once through the single BM_BRJFLB row of category 2, with the mode and
    // the patient id as its two arguments.
    const auto kyje = [this](const char *mode, int patient) {
        return db::selectValue(conn(), QStringLiteral("SELECT SF_BQ_KYJE00(%1, %2) FROM BM_BRJFLB WHERE JFLBID = 2")
                                           .arg(QLatin1String(mode))
                                           .arg(patient));
    };
    // Allowed arrears of 20.5 in category 2 for patient 504, which the second check expects to be
    // counted into the result.
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRZHXX SET YXQFJE = 20.5 WHERE BRID00 = 504 AND JFLBID = 2"));
    EXPECT_EQ(ScaledValue(kyje("0", 501)), 1000000);
    EXPECT_EQ(ScaledValue(kyje("0", 504)), 3205000) << "arrears allowed count as available";
    // An unknown patient gives NULL, and so does mode "1" even for patient 501.
    EXPECT_TRUE(kyje("0", 999).isNull());
    EXPECT_TRUE(kyje("1", 501).isNull());
    // Rolling back removes the arrears update, so later tests see the seeded accounts.
    conn().rollback();
}

// A row is drawn red-brown when the drugs reach what the account may spend:
// at equality, not one cent below; a patient without a normal account of
// the default category has no figures and is drawn.
TEST_P(OrderQueries, BatchDrugFeesMarkThePatientsWhoCannotPay)
{
    struct Case {
        qint64 available;
        bool account;
        qint64 total;
        bool marked;
    };
    // Equal amounts are marked, and 100 more units available are not. A missing account is marked
    // even for a total of 1, and equal negative amounts are still marked.
    for (const Case &c : {Case{1000000, true, 1000000, true}, Case{1000100, true, 1000000, false},
                          Case{0, false, 1, true}, Case{-500, true, -500, true}})
        EXPECT_EQ(BatchRowUnpaid(c.available, c.account, c.total), c.marked) << c.available << " " << c.total;

    seedBatch();
    QStringList names, totals, available;
    QList<bool> marked;
    // The grid is read while the modal dialog is up, and the dialog is closed through its own exit
    // button.
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *y = qobject_cast<TfrmBQ_Ypfycx *>(&d)) {
            names = column(y->QueryYf(), QStringLiteral("XM0000"));
            totals = column(y->QueryYf(), QStringLiteral("ZJE000"));
            available = column(y->QueryYf(), QStringLiteral("KYJE00"));
            for (int r = 0; r < y->QueryYf().rowCount(); ++r)
                marked << y->RowMarked(r);
            y->TBtnExit->click();
        }
        return 0;
    };
    main->ShowRegisteredDialog(QStringLiteral("TfrmBQ_Ypfycx"));
    // The frozen patient's row has no account figures and comes last.
    ASSERT_EQ(names.size(), 3) << names.join(',').toStdString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("张三"), QStringLiteral("赵六"), QString()}));
    // 2×25 + 5×10 = 100 for 张三, 299.99 for 赵六 and 1 for the frozen row.
    EXPECT_EQ(totals, (QStringList{QStringLiteral("100"), QStringLiteral("299.99"), QStringLiteral("1")}));
    EXPECT_EQ(available, (QStringList{QStringLiteral("100"), QStringLiteral("300"), QString()}));
    // 100 reaches the 100 available and is marked. 299.99 stays under 300 and is not. The row
    // without account figures is marked.
    EXPECT_EQ(marked, (QList<bool>{true, false, true}));
}

TEST_P(OrderQueries, BatchDrugFeesSayWhenTheDefaultCategoryIsWrong)
{
    seedBatch();
    // A second category 4 carrying the same flags as category 2 makes two candidates for the
    // default, and the dialog then lists nothing.
    db::execSql(conn(), QStringLiteral("INSERT INTO BM_BRJFLB (JFLBID, JFLBMC, SFMZ00, SYBZ00, SFYX00) VALUES "
                                       "(4, '第二预交金', 'N', 1, 'Y')"));
    conn().commit();
    int rows = -1;
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *y = qobject_cast<TfrmBQ_Ypfycx *>(&d)) {
            rows = y->QueryYf().rowCount();
            y->TBtnExit->click();
        }
        return 0;
    };
    main->ShowRegisteredDialog(QStringLiteral("TfrmBQ_Ypfycx"));
    EXPECT_EQ(rows, 0);
    ASSERT_EQ(messages().size(), 1);
    // The single message must contain the count of two categories found.
    EXPECT_TRUE(messages().first().contains(QStringLiteral("现有2个"))) << messages().first().toStdString();
}

// A name alone is not enough; admission number and bed together; the four
// levels of a drug order whose requisition was reversed; herbal doses.
TEST_P(OrderQueries, DrugOrderThroughItsChain)
{
    auto &s = open<TfrmBQ_Yzzxcx>("frmBQ_YZZXCX");
    // A name alone is refused with one message and leaves the grid empty.
    s.Criteria.edtXm->setText(QStringLiteral("张三"));
    run(s.TBtnQuery);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("至少指定住院号，床号，医嘱号中的一个！")});
    EXPECT_EQ(s.QueryYz().rowCount(), 0);
    clearMessages();

    s.Criteria.edtZYH->setText(QStringLiteral("Z001"));
    // Bed 02 does not belong to Z001, so this pair finds nothing.
    s.Criteria.edtCH->setText(QStringLiteral("02"));
    run(s.TBtnQuery);
    EXPECT_EQ(s.QueryYz().rowCount(), 0) << "admission number and bed must both match";
    s.Criteria.edtCH->setText(QStringLiteral("01"));
    s.Criteria.edtZYH->setFocus();
    // Return in the admission number box runs the query as the button does.
    QTest::keyClick(s.Criteria.edtZYH, Qt::Key_Return);
    QApplication::processEvents();
    // Three lines of 7001, one of 7002 and the herbal 7003.
    EXPECT_EQ(column(s.QueryYz(), QStringLiteral("YZID00")),
              (QStringList{QStringLiteral("7001"), QStringLiteral("7001"), QStringLiteral("7001"), QStringLiteral("7002"),
                           QStringLiteral("7003")}));
    // Only the herbal order 7003 has a dose count, 3. The other rows leave it empty.
    EXPECT_EQ(column(s.QueryYz(), QStringLiteral("TS0000")),
              (QStringList{QString(), QString(), QString(), QString(), QStringLiteral("3")}));
    EXPECT_EQ(column(s.QueryYz(), QStringLiteral("YZZT00")).first(), QStringLiteral("已提取"));
    EXPECT_EQ(column(s.QueryYz(), QStringLiteral("CLBZ00")).first(), QStringLiteral("长期"));

    // 7001: its extraction, the requisition line and its return, the bill
    // and the bill that reverses it.
    EXPECT_EQ(column(s.QueryYzzxjl(), QStringLiteral("TQDJH0")), QStringList{QStringLiteral("555")});
    EXPECT_EQ(column(s.QueryYzzxjl(), QStringLiteral("ZT0000")), QStringList{QStringLiteral("已执行")});
    EXPECT_EQ(column(s.QueryYzzxjl(), QStringLiteral("ZXRXM0")), QStringList{QStringLiteral("李护士")});
    // The requisition line and its reversal share bill 9001.
    EXPECT_EQ(column(s.QueryYzypsq(), QStringLiteral("CXBZ00")), (QStringList{QStringLiteral("被冲"), QStringLiteral("冲销")}));
    EXPECT_EQ(column(s.QueryYzypsq(), QStringLiteral("DJH000")), (QStringList{QStringLiteral("9001"), QStringLiteral("9001")}));
    EXPECT_EQ(column(s.QueryYzypsq(), QStringLiteral("QLZT00")), (QStringList{QStringLiteral("收费"), QStringLiteral("申领")}));
    EXPECT_EQ(column(s.QueryFy(), QStringLiteral("CXBZ00")),
              (QStringList{QStringLiteral("被冲"), QString(), QStringLiteral("冲销")}));
    // The reversing fee line cancels 12.5, and the 3.33 line has no reversal mark.
    EXPECT_EQ(column(s.QueryFy(), QStringLiteral("HJJE00")),
              (QStringList{QStringLiteral("12.5"), QStringLiteral("3.33"), QStringLiteral("-12.5")}));

    // An order without any execution shows empty lower grids.
    s.DBGridEhYz->setCurrentSourceRow(3);
    QApplication::processEvents();
    EXPECT_EQ(s.QueryYzzxjl().rowCount(), 0);
    EXPECT_EQ(s.QueryYzypsq().rowCount(), 0);
    EXPECT_EQ(s.QueryFy().rowCount(), 0);

    // The order number alone, typed as digits only.
    s.Criteria.edtZYH->clear();
    s.Criteria.edtCH->clear();
    s.Criteria.EdtYzh->setFocus();
    // The letter is dropped as it is typed, so only the digits 7002 reach the field.
    QTest::keyClicks(s.Criteria.EdtYzh, QStringLiteral("7x002"));
    EXPECT_EQ(s.Criteria.EdtYzh->text(), QStringLiteral("7002"));
    run(s.TBtnQuery);
    EXPECT_EQ(column(s.QueryYz(), QStringLiteral("YZID00")), QStringList{QStringLiteral("7002")});
}

// The date view lists the executions extracted on a day, of the login
// ward's orders only, whatever bed another ward's patient has.
TEST_P(OrderQueries, ExtractionDateViewKeepsToTheWard)
{
    // Order 7501 belongs to patient 1005 of ward 202 and was extracted with batch 556 on the same
    // day. None of its rows may appear in the date view of ward 201.
    db::execSql(conn(), QStringLiteral(
                            "INSERT INTO BQ_YPYZ00 (YZID00, ZYID00, BQH000, YPLBBH, CLBZ00, YZZT00, KZYS00, LRRQ00, LRSJ00, "
                            "QYRQ00, QYSJ00) VALUES (7501, 1005, 202, '0', '0', '2', 21, '20261201', '07:00:00', "
                            "'20261201', '08:00:00')"));
    db::execSql(conn(), QStringLiteral("INSERT INTO BQ_YPYZMX (YZMXID, YZID00, YPNM00, YPMC00) VALUES (7601, 7501, 1, '青霉素')"));
    db::execSql(conn(), QStringLiteral("INSERT INTO BQ_YZZXJL (ID0000, ZYID00, YZID00, TQDJH0, QSRQ00, JSRQ00, ZT0000) "
                                       "VALUES (2, 1005, 7501, 556, '20261201', '20261202', '0')"));
    db::execSql(conn(), QStringLiteral(
                            "INSERT INTO YF_YZYPSQ (YPQLPC, TQDJH0, ZYID00, YZID00, BQBMBH, YFBMBH, YPNM00, YPMC00, YPZSL0, "
                            "CXBZ00, QLZT00, SRRQ00, SRSJ00, CZY000) VALUES (3, 556, 1005, 7501, 202, 202, 1, '青霉素', 1, "
                            "'Z', '1', '20261201', '09:00:00', 9)"));
    conn().commit();
    auto &s = open<TfrmBQ_Yzzxcx>("frmBQ_YZZXCX");
    // Checking the box switches the views to PageControl2. Unchecking it, at the end, returns to
    // PnlCx.
    s.ChkBoxCzrq->setChecked(true);
    EXPECT_EQ(s.Views->currentWidget(), s.PageControl2);
    s.DtpCkCzrq->setDate(QDate(2026, 12, 1));
    // Bed 01 is given, and the ward 202 rows must still stay out.
    s.Criteria.edtCH->setText(QStringLiteral("01"));
    run(s.TBtnQuery);
    EXPECT_EQ(column(s.QueryYzzxjl2(), QStringLiteral("YZID00")),
              (QStringList{QStringLiteral("7001"), QStringLiteral("7001"), QStringLiteral("7001")}))
        << "one row per line of the ward's order 7001; nothing of ward 202";
    EXPECT_EQ(column(s.QueryYzypsq2(), QStringLiteral("CXBZ00")), (QStringList{QStringLiteral("被冲"), QStringLiteral("冲销")}));
    EXPECT_EQ(s.QueryFy2().rowCount(), 3);
    // No execution of the ward was extracted on the second day, so the list empties.
    s.DtpCkCzrq->setDate(QDate(2026, 12, 2));
    run(s.TBtnQuery);
    EXPECT_EQ(s.QueryYzzxjl2().rowCount(), 0);
    s.ChkBoxCzrq->setChecked(false);
    EXPECT_EQ(s.Views->currentWidget(), s.PnlCx);
}

// The duration of a non-drug order, its execution, only its inpatient
// records and their fee lines.
TEST_P(OrderQueries, NonDrugOrderThroughItsChain)
{
    auto &s = open<TfrmBQ_Yjyzzxcx>("frmBQ_YJYZZXCX");
    // With no criteria at all, the query is refused with the same message.
    run(s.TBtnQuery);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("至少指定住院号，床号，医嘱号中的一个！")});
    s.Criteria.edtZYH->setText(QStringLiteral("Z001"));
    run(s.TBtnQuery);
    EXPECT_EQ(column(s.QueryYz(), QStringLiteral("YZMXID")), (QStringList{QStringLiteral("7001"), QStringLiteral("7004")}));
    // Only order 7001 has a duration, 3天. Order 7004 leaves it empty.
    EXPECT_EQ(column(s.QueryYz(), QStringLiteral("CXSJ00")), (QStringList{QStringLiteral("3天"), QString()}));
    // The end date and time are joined as "yyyy.MM.dd hh:mm:ss".
    EXPECT_EQ(column(s.QueryYzzxjl(), QStringLiteral("JSRQSJ")), QStringList{QStringLiteral("2026.12.03 09:00:00")});
    EXPECT_EQ(column(s.QueryYzypsq(), QStringLiteral("DJH000")), QStringList{QStringLiteral("9002")});
    EXPECT_EQ(column(s.QueryYzypsq(), QStringLiteral("XMZT00")), QStringList{QStringLiteral("收费")});
    EXPECT_EQ(s.QueryFy().rowCount(), 3);
}

// The anomalies of the ward in the date range, by bed and admission number.
TEST_P(OrderQueries, AnomalyFilters)
{
    // SBLB00 '0' rows land in QueryQyjl and '1' rows in QueryQqjl, going by the cases below. Row 4
    // belongs to ward 202 and appears under no filter.
    db::execSql(conn(), QStringLiteral(
                            "INSERT INTO BQ_TQYCJL (ID0000, SBLB00, ZYID00, BQH000, TQRQ00, YFBMBH, YPNM00, YPZSL0, QLDW00, "
                            "FY0000, BGRQ00, BGSJ00, BGR000) VALUES "
                            "(1, '0', 1001, 201, '20261201', 201, NULL, 2, '支', NULL, '20261201', '10:00:00', 7), "
                            "(2, '1', 1001, 201, '20261202', NULL, NULL, 50, NULL, 80.5, '20261202', '10:00:00', 7), "
                            "(3, '0', 1004, 201, '20261202', 201, NULL, 1, '片', NULL, '20261202', '10:00:00', 7), "
                            "(4, '0', 1005, 202, '20261202', 202, NULL, 1, '片', NULL, '20261202', '10:00:00', 9), "
                            "(5, '1', 1006, 201, '20261202', NULL, NULL, 0, NULL, 10, '20261202', '10:00:00', 7)"));
    conn().commit();
    auto &s = open<TfrmBQ_QueryTqycjlcx>("frmBQ_QueryTqycjlcx");
    // The screen opens on today, and nothing is seeded for today.
    EXPECT_EQ(s.DTPKSRQ->date(), today);
    EXPECT_EQ(s.QueryQyjl().rowCount(), 0);
    s.DTPKSRQ->setDate(QDate(2026, 12, 1));
    s.DTPJSRQ->setDate(QDate(2026, 12, 2));
    struct Case {
        const char *bed, *number;
        QStringList shortage, deposit;
    };
    // No filter gives every ward 201 row, bed and number each narrow to one patient, and a bed and
    // number that belong to different patients find nothing. Z006 with bed 05 leaves only 周八's
    // deposit row.
    const Case cases[] = {
        {"", "", {QStringLiteral("张三"), QStringLiteral("赵六")}, {QStringLiteral("张三"), QStringLiteral("周八")}},
        {"01", "", {QStringLiteral("张三")}, {QStringLiteral("张三")}},
        {"", "Z004", {QStringLiteral("赵六")}, {}},
        {"01", "Z004", {}, {}},
        {"05", "Z006", {}, {QStringLiteral("周八")}},
    };
    for (const Case &c : cases) {
        s.EdtCh->setText(QLatin1String(c.bed));
        s.EdtZyh->setText(QLatin1String(c.number));
        run(s.BtnQuery);
        EXPECT_EQ(column(s.QueryQyjl(), QStringLiteral("XM0000")), c.shortage) << c.bed << "/" << c.number;
        EXPECT_EQ(column(s.QueryQqjl(), QStringLiteral("XM0000")), c.deposit) << c.bed << "/" << c.number;
    }
    s.EdtCh->clear();
    s.EdtZyh->clear();
    // Moving the start date to 12-02 drops the 12-01 shortage row of 张三. The deposit rows 2 and 5
    // stay, with 50 and 0.
    s.DTPKSRQ->setDate(QDate(2026, 12, 2));
    run(s.BtnQuery);
    EXPECT_EQ(column(s.QueryQyjl(), QStringLiteral("XM0000")), QStringList{QStringLiteral("赵六")});
    EXPECT_EQ(column(s.QueryQqjl(), QStringLiteral("KYJE00")), (QStringList{QStringLiteral("50"), QStringLiteral("0")}));
    // The reporter id 7 is shown as a name, and the extraction date is shown as yyyy.MM.dd.
    EXPECT_EQ(column(s.QueryQqjl(), QStringLiteral("BGR000")).first(), QStringLiteral("王护士"));
    EXPECT_EQ(column(s.QueryQqjl(), QStringLiteral("TQRQ00")).first(), QStringLiteral("2026.12.02"));
}

WARD_DB_TEST_SUITE(OrderQueries);

} // namespace
} // namespace order_queries_tests
