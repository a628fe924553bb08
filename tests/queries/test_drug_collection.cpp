// The ward drug collection query: the summary per drug and per dispensing
// batch, the lines behind a summary row, the valuable drugs, and the
// criteria of state and kind, on both back ends.
#include "queries/WardQueryFixture.h"

#include "components/TFrm_Tpl_Preview.h"
#include "queries/UnitBQ_BQLYCX.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace drug_collection_tests {

using namespace wardquerytest;
using namespace ward;

namespace {

// Fixture for the drug collection screen. Every test starts from the same six requisitions: four
// of them fall in this ward and period, and two are placed so that the filters must leave them
// out.
class DrugCollection : public WardQueryTest {
protected:
    // Takes the list by value and returns it sorted, so that name columns compare without
    // depending on the row order the back end's collation produces.
    static QStringList sorted(QStringList l)
    {
        l.sort();
        return l;
    }
    void SetUp() override
    {
        WardQueryTest::SetUp();
        // A skipped back end has no connection to seed, so setup stops here.
        if (IsSkipped())
            return;
        // The drugs are inserted before the requisitions that refer to them.
        seedDrugs(conn());
        // Requisitions 11 and 12 leave the drug at its default. Requisition 11 is collected on
        // batch CK01 with a collector, while 12 is on batch CK02 with none. Requisition 13 has no
        // batch, and 14 is the single high-priced line, also on CK01.
        addRequisition(conn(), {.id = 11, .stay = 1001, .quantity = 6, .price = 1, .state = "4", .kind = "0",
                                .entry = "20260301", .charged = "20260301", .dispensed = "20260301",
                                .collected = "20260302", .batch = "CK01", .collector = kNurse});
        addRequisition(conn(), {.id = 12, .stay = 1002, .quantity = 4, .price = 1, .state = "2", .kind = "1",
                                .entry = "20260302", .charged = "20260302", .dispensed = "20260302", .batch = "CK02"});
        addRequisition(conn(), {.id = 13, .stay = 1001, .drug = 2, .quantity = 2, .price = 5, .state = "0",
                                .kind = "0", .entry = "20260303"});
        addRequisition(conn(), {.id = 14, .stay = 1001, .drug = 3, .quantity = 1, .price = 400, .state = "4",
                                .kind = "1", .entry = "20260303", .collected = "20260304", .batch = "CK01",
                                .collector = kNurse});
        // Requisition 15 is in the other ward and 16 is dated February, so neither may reach a
        // March query of this ward.
        addRequisition(conn(), {.id = 15, .stay = 1004, .ward = kOtherWard, .quantity = 9, .entry = "20260302"});
        addRequisition(conn(), {.id = 16, .stay = 1001, .quantity = 9, .entry = "20260220"});
        // Commits the seeded rows before any test opens the screen.
        conn().commit();
    }
    // Opens the screen from its menu code with the period 1 to 5 March 2026. That span holds the
    // entries of requisitions 11 to 14 and leaves out 16's 20 February.
    TfrmBQ_BQLYCX &openForMarch()
    {
        auto &s = fromMenu<TfrmBQ_BQLYCX>("BQ_Q_BQLYCX");
        s.DTPKSRQ->setDate(QDate(2026, 3, 1));
        s.DTPJSRQ->setDate(QDate(2026, 3, 5));
        return s;
    }
};

TEST_P(DrugCollection, TheSummaryHasOneRowPerDrugOfTheWardInThePeriod)
{
    auto &s = openForMarch();
    // The state filter starts on its all entry and the kind combo has no selection, so the first
    // query is unfiltered.
    EXPECT_EQ(s.CmbBoxFYZT->currentText(), QStringLiteral("全部"));
    EXPECT_EQ(s.CmbBoxYplb->currentIndex(), -1);
    s.TBtnQuery->click();
    const WardQueryGrid &g = s.Summary();
    ASSERT_EQ(g.rowCount(), 3);
    // Ordered by category (names sort as the back end's collation does);
    // the drug without a strength has no brackets.
    EXPECT_EQ(sorted(column(g, QStringLiteral("YPMC00"))),
              sorted({QStringLiteral("阿莫西林胶囊[0.25g]"), QStringLiteral("人血白蛋白[10g]"),
                      QStringLiteral("板蓝根颗粒")}));
    const int amoxicillin = int(column(g, QStringLiteral("YPMC00")).indexOf(QStringLiteral("阿莫西林胶囊[0.25g]")));
    EXPECT_EQ(g.text(amoxicillin, QStringLiteral("YPLBMC")), QStringLiteral("西药"));
    // 10 is 6 from requisition 11 plus 4 from 12; requisitions 15 and 16 would each have added 9
    // more.
    EXPECT_EQ(g.text(amoxicillin, QStringLiteral("YPZSL0")), QStringLiteral("10")); // ward 202's and February's left out
    EXPECT_EQ(g.text(amoxicillin, QStringLiteral("YPFYXJ")), QStringLiteral("10"));
    // The category order puts the 成药 drug in the last row, so it is checked by position.
    EXPECT_EQ(g.text(2, QStringLiteral("YPLBMC")), QStringLiteral("成药"));

    // state and kind are combo indexes; a kind of -1 clears the selection, as on opening.
    const struct Case {
        int state, kind;
        QStringList names;
    } cases[] = {
        {1, -1, {QStringLiteral("阿莫西林胶囊[0.25g]"), QStringLiteral("板蓝根颗粒")}}, // 未领药
        {2, -1, {QStringLiteral("阿莫西林胶囊[0.25g]"), QStringLiteral("人血白蛋白[10g]")}}, // 已领药
        {0, 1, {QStringLiteral("阿莫西林胶囊[0.25g]"), QStringLiteral("板蓝根颗粒")}},        // 汇总类
        {2, 2, {QStringLiteral("人血白蛋白[10g]")}},                                             // 已领药, 摆药类
        {0, 0, {QStringLiteral("阿莫西林胶囊[0.25g]"), QStringLiteral("人血白蛋白[10g]"), QStringLiteral("板蓝根颗粒")}},
    };
    // g refers to the screen's summary grid, so every requery is read through it without fetching
    // the grid again.
    for (const Case &c : cases) {
        s.CmbBoxFYZT->setCurrentIndex(c.state);
        s.CmbBoxYplb->setCurrentIndex(c.kind);
        s.TBtnQuery->click();
        EXPECT_EQ(sorted(column(g, QStringLiteral("YPMC00"))), sorted(c.names)) << c.state << " " << c.kind;
    }
}

TEST_P(DrugCollection, ABatchRowDrillsDownToItsLines)
{
    auto &s = openForMarch();
    // With batches checked, requisitions 11 and 12 split into a CK01 row and a CK02 row.
    // Requisition 14 keeps its own CK01 row and 13 has an unbatched row, which makes 4.
    s.ChkBoxFYPC->setChecked(true);
    s.TBtnQuery->click();
    const WardQueryGrid &g = s.Summary();
    ASSERT_EQ(g.rowCount(), 4);
    // Batches in order; the line not yet issued has none and sorts by the
    // back end's order of empty values, so it is found by name.
    int ck01 = -1, ck02 = -1;
    for (int r = 0; r < g.rowCount(); ++r) {
        // CK01 holds two drugs, so the name prefix picks out the amoxicillin row.
        if (g.text(r, QStringLiteral("CKDH00")) == QStringLiteral("CK01") && g.text(r, QStringLiteral("YPMC00")).startsWith(QStringLiteral("阿莫西林")))
            ck01 = r;
        if (g.text(r, QStringLiteral("CKDH00")) == QStringLiteral("CK02"))
            ck02 = r;
    }
    ASSERT_GE(ck01, 0);
    ASSERT_GE(ck02, 0);
    EXPECT_EQ(g.text(ck01, QStringLiteral("LYRXM0")), QStringLiteral("王护士"));
    EXPECT_EQ(g.text(ck01, QStringLiteral("YFBMMC")), QStringLiteral("西药房"));
    EXPECT_EQ(g.text(ck01, QStringLiteral("QLZTMC")), QStringLiteral("已领药"));
    EXPECT_EQ(g.text(ck01, QStringLiteral("LYRQSJ")), QStringLiteral("2026-03-02 11:00:00"));
    EXPECT_TRUE(g.text(ck02, QStringLiteral("LYRXM0")).isEmpty()); // no collector, still listed

    // Opens the lines behind the CK02 row. This switches to the second page and lists only
    // requisition 12.
    s.ShowLinesOf(ck02);
    EXPECT_EQ(s.PageControl1->currentIndex(), 1);
    ASSERT_EQ(s.Lines().rowCount(), 1);
    EXPECT_EQ(s.Lines().text(0, QStringLiteral("BRXM00")), QStringLiteral("李四"));
    EXPECT_EQ(s.Lines().text(0, QStringLiteral("HZBZ00")), QStringLiteral("摆药"));
    EXPECT_EQ(s.Lines().text(0, QStringLiteral("FYRXM0")), QStringLiteral("王护士"));
    EXPECT_EQ(s.Lines().text(0, QStringLiteral("QLZTMC")), QStringLiteral("已发药"));

    // Without batches a row stands for the drug's lines of the period.
    s.PageControl1->setCurrentIndex(0);
    // Unchecking returns to one summary row per drug, so indexes must be looked up again.
    s.ChkBoxFYPC->setChecked(false);
    s.TBtnQuery->click();
    s.ShowLinesOf(int(column(g, QStringLiteral("YPMC00")).indexOf(QStringLiteral("阿莫西林胶囊[0.25g]"))));
    // The amoxicillin row stands for requisitions 11 and 12, one line per bed.
    EXPECT_EQ(column(s.Lines(), QStringLiteral("CH0000")), (QStringList{QStringLiteral("01"), QStringLiteral("10")}));
    // The line pages compare the view's words for the kind.
    s.CmbBoxYplb->setCurrentIndex(2);
    // The lines page is still current, so this query refreshes it under the new kind.
    s.TBtnQuery->click();
    EXPECT_EQ(column(s.Lines(), QStringLiteral("YPMC00")),
              (QStringList{QStringLiteral("阿莫西林胶囊"), QStringLiteral("人血白蛋白")})); // by date, then bed
}

TEST_P(DrugCollection, TheValuablePageListsOnlyValuableDrugsAndPrints)
{
    auto &s = openForMarch();
    // Page 2 is the valuable-drug page, where only requisition 14's drug is listed.
    s.PageControl1->setCurrentIndex(2);
    s.TBtnQuery->click();
    ASSERT_EQ(s.Valuable().rowCount(), 1);
    EXPECT_EQ(s.Valuable().text(0, QStringLiteral("YPMC00")), QStringLiteral("人血白蛋白"));

    PageDocument printed;
    // The preview is captured and rejected, so the test reads the page that would print without
    // printing it.
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *p = qobject_cast<TFrm_Tpl_Preview *>(&d))
            printed = p->document();
        d.reject();
        return int(QDialog::Rejected);
    };
    s.TBtnPrint->click();
    ASSERT_EQ(printed.pageCount(), 1);
    EXPECT_TRUE(printed.texts(0).contains(QStringLiteral("贵重药品明细")));
    EXPECT_TRUE(printed.texts(0).contains(QStringLiteral("人血白蛋白")));
}

// TEST_P cases run only after the suite is instantiated, which this macro does for DrugCollection.
WARD_DB_TEST_SUITE(DrugCollection);

} // namespace

} // namespace drug_collection_tests
