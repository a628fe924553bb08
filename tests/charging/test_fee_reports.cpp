// The insurance-patient settlement report and the ordering-doctor income
// report on the hospital of FeeStatisticsFixture.h, whose figures are known
// by hand.
#include "charging/FeeReportSupport.h"
#include "charging/FeeStatisticsScreenTest.h"
#include "charging/UnitMZSF_PreviewSFRBB.h"
#include "charging/UnitZYSF_YBBRJS_RBB000.h"
#include "charging/UnitZYSF_YSHSXMSR_BB.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "database/StoredProc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace fee_reports_tests {

using namespace ward;
using namespace feestats;

namespace {

// Fixture for the settlement report screen; each test opens it through openScreen so the query
// runs over the same January 2026 range that the fixture's hand-worked figures assume.
class SettlementReport : public FeeScreenTest {
protected:
    TfrmZYSF_YBBRJS_RBB000 &openScreen()
    {
        auto &s = open<TfrmZYSF_YBBRJS_RBB000>("frmZYSF_YBBRJS_RBB000");
        s.edFromDate->setDate(QDate(2026, 1, 1));
        s.edToDate->setDate(QDate(2026, 1, 31));
        return s;
    }
};

TEST_P(SettlementReport, EveryTabSumsTheSettlementsKnownByHand)
{
    auto &s = openScreen();
    // The screen opens on tab index 2, the patients tab, with every ward selected and a blank
    // first centre entry; the count of 3 is that blank entry plus two centres.
    EXPECT_EQ(s.PageControl1->currentIndex(), 2);
    EXPECT_EQ(s.edZXKSMC->currentText(), QStringLiteral("所有病区"));
    EXPECT_EQ(s.edYBZXMC->itemText(0), QString());
    EXPECT_EQ(s.edYBZXMC->count(), 3);
    // Every tab is checked after a single query, and no dialog may be raised, so a failed query
    // shows up here rather than as odd totals below.
    s.BtnQuery->click();
    ASSERT_TRUE(recorder->dialogs.empty());

    // Operators: the insurance payments per centre and operator.
    const TQueryTableModel *ops = s.Tab(0);
    ASSERT_EQ(ops->rowCount(), 2);
    EXPECT_EQ(cents(ops, rowOf(ops, QStringLiteral("YBMC00"), QStringLiteral("城镇职工医疗保险")),
                    QStringLiteral("JE0000")),
              7000);
    EXPECT_EQ(ops->value(0, QStringLiteral("CZYXM0")).toString(), QStringLiteral("赵收费"));
    // Operator total is the sum of both centres: 70.00 from the row checked above plus 25.55 from
    // the other centre gives 95.55.
    EXPECT_EQ(s.lblOperatorTotal->text(), QStringLiteral("合计  95.55"));

    // Patients: one row a settlement, the average last.
    const TQueryTableModel *d = s.Tab(2);
    ASSERT_EQ(d->rowCount(), 3);
    const int z2 = rowOf(d, QStringLiteral("BRXM00"), QStringLiteral("钱二"));
    ASSERT_GE(z2, 0);
    // 钱二's item total is the sum of its parts: 1042 + 2000 + 5000 = 8042 cents.
    EXPECT_EQ(cents(d, z2, QStringLiteral("XMHJ00")), 8042);
    EXPECT_EQ(cents(d, z2, QStringLiteral("GHKS03")), 1042);
    EXPECT_EQ(cents(d, z2, QStringLiteral("GHKS04")), 2000);
    EXPECT_EQ(cents(d, z2, QStringLiteral("GHKS05")), 5000);
    EXPECT_EQ(d->value(z2, QStringLiteral("JBMC00")).toString(), QStringLiteral("肺炎,高血压"));
    EXPECT_EQ(d->value(z2, QStringLiteral("YBKH00")).toString(), QStringLiteral("YB102"));
    EXPECT_EQ(d->value(z2, QStringLiteral("BMMC00")).toString(), QStringLiteral("内科病区"));
    EXPECT_EQ(d->value(z2, QStringLiteral("ZZYSXM")).toString(), QStringLiteral("张医生"));
    EXPECT_EQ(d->value(z2, QStringLiteral("GHKS11")).toInt(), 15);
    // Row 2 is the average row; it reuses the YBKH00 and BRXM00 columns for its label and its
    // value, so it has no patient name.
    EXPECT_EQ(d->value(2, QStringLiteral("YBKH00")).toString(), QStringLiteral("人均费用:"));
    EXPECT_EQ(d->value(2, QStringLiteral("BRXM00")).toString(), QStringLiteral("57.99")); // (80.42 + 35.55) / 2
    EXPECT_TRUE(hidden(s.DBGrid2, QStringLiteral("GHKS12")));

    // Wards and disease kinds: " 合计" first, then the sums.
    for (const int tab : {1, 3}) {
        const TQueryTableModel *m = s.Tab(tab);
        ASSERT_EQ(m->rowCount(), 3) << tab;
        EXPECT_EQ(m->value(0, QStringLiteral("BMMC00")).toString(), QStringLiteral(" 合计")) << tab;
        EXPECT_EQ(m->value(0, QStringLiteral("RS0000")).toInt(), 2);
        EXPECT_EQ(cents(m, 0, QStringLiteral("HJJE00")), 11597);
        EXPECT_EQ(cents(m, 0, QStringLiteral("ZFJE00")), 2042);
        EXPECT_EQ(cents(m, 0, QStringLiteral("YBZFJE")), 9555);
        // RJCS00 keeps the unrounded 11597 / 2 / 100 = 57.985, while the patients tab shows it
        // rounded to 57.99.
        EXPECT_NEAR(m->value(0, QStringLiteral("RJCS00")).toDouble(), 57.985, 1e-6);
        // Rows 1 and 2 are the two groups, and their sum must equal the total row; this holds
        // whichever order the groups come in.
        EXPECT_EQ(cents(m, 1, QStringLiteral("HJJE00")) + cents(m, 2, QStringLiteral("HJJE00")),
                  cents(m, 0, QStringLiteral("HJJE00")));
    }
    EXPECT_TRUE(hidden(s.DBGridEh2, QStringLiteral("JJZFE0")));
    const TQueryTableModel *kinds = s.Tab(3);
    EXPECT_GE(rowOf(kinds, QStringLiteral("BZMC00"), QStringLiteral("肺炎")), 0);
    // A settlement with no disease kind still gets its own row under 未分类 instead of being dropped.
    EXPECT_GE(rowOf(kinds, QStringLiteral("BZMC00"), QStringLiteral("未分类")), 0);
}

// Filters are changed one at a time between queries to show that each one reaches every tab.
TEST_P(SettlementReport, TheCentreOperatorAndWardNarrowEveryTab)
{
    auto &s = openScreen();
    s.edYBZXMC->setCurrentIndex(s.edYBZXMC->findText(QStringLiteral("新农合")));
    s.BtnQuery->click();
    ASSERT_EQ(s.Tab(0)->rowCount(), 1);
    EXPECT_EQ(cents(s.Tab(0), 0, QStringLiteral("JE0000")), 2555);
    EXPECT_EQ(s.Tab(2)->rowCount(), 2); // 孙三 and the average
    // Index 0 is the blank entry, which turns the centre filter off again before the ward and
    // operator filters are tried.
    s.edYBZXMC->setCurrentIndex(0);
    s.edZXKSMC->setEditText(QStringLiteral("内科病区"));
    s.edCZY000->setText(QStringLiteral("赵收费"));
    s.BtnQuery->click();
    ASSERT_EQ(s.Tab(0)->rowCount(), 1);
    EXPECT_EQ(cents(s.Tab(0), 0, QStringLiteral("JE0000")), 7000);
    // Tab 1 has two rows, the " 合计" row and the one ward left after filtering.
    EXPECT_EQ(s.Tab(1)->rowCount(), 2);
    s.edCZY000->setText(QStringLiteral("王护士"));
    s.BtnQuery->click();
    EXPECT_EQ(s.Tab(0)->rowCount(), 0);
    // With no matching settlement, the patients tab is empty and has no average row either.
    EXPECT_EQ(s.Tab(2)->rowCount(), 0);
}

TEST_P(SettlementReport, ATabPrintsOnlyOnceItWasRead)
{
    // Print and the second print button are pressed before any query; nothing may happen, neither
    // a dialog nor a report.
    auto &s = openScreen();
    s.PageControl1->setCurrentIndex(1);
    s.BtnPrint->click();
    s.BtnTSDY->click();
    EXPECT_TRUE(recorder->dialogs.empty());
    EXPECT_EQ(s.LastReport(), nullptr);

    s.BtnQuery->click();
    s.BtnPrint->click();
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_TRUE(pages.page(0).hasText(QStringLiteral("第一医院住院医保病人结算统计表")));
    EXPECT_TRUE(pages.page(0).hasText(QStringLiteral("统计时间:2026-01-01 00:00:00 至 2026-01-31 23:59:59")));
    EXPECT_TRUE(pages.page(0).hasText(QStringLiteral(" 合计")));
    // The plain grid of the patients keeps its hidden column's frame.
    s.PageControl1->setCurrentIndex(2);
    s.BtnPrint->click();
    EXPECT_TRUE(pages.page(0).hasText(QStringLiteral("保健支付")));
    EXPECT_TRUE(pages.page(0).hasText(QStringLiteral("肺炎,高血压")));
    s.BtnTSDY->click();
    // Only the click after the query counts, so the one made before the query produced no grid
    // print.
    EXPECT_EQ(gridPrints, 1);
}

TEST_P(SettlementReport, TheDiagnosisFunctionNamesTheDischargeDiagnoses)
{
    // The second argument picks which diagnoses are named; with '3' the names come comma-joined,
    // matching the JBMC00 column of the patients tab.
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT SF_ZY_BRJBMC_BRID00(2, '3')")).toString(),
              QStringLiteral("肺炎,高血压"));
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT SF_ZY_BRJBMC_BRID00(2, '2')")).toString(),
              QStringLiteral("发热"));
    // A patient with no diagnosis of that kind gets NULL, not an empty string.
    EXPECT_TRUE(db::selectValue(conn(), QStringLiteral("SELECT SF_ZY_BRJBMC_BRID00(1, '3')")).isNull());
}

TEST(LeftGbkBytes, CutsAtWholeCharacters)
{
    // Each Chinese character counts as two GBK bytes, so a limit of 120 keeps the 6-byte text
    // whole, and a limit of 5 drops the last byte.
    EXPECT_EQ(leftGbkBytes(QStringLiteral("肺炎ab"), 120), QStringLiteral("肺炎ab"));
    EXPECT_EQ(leftGbkBytes(QStringLiteral("肺炎ab"), 5), QStringLiteral("肺炎a"));
    // A character is never split: a(1) + 肺(2) makes 3 bytes, and adding 炎 would reach 5, over the
    // limit of 4.
    EXPECT_EQ(leftGbkBytes(QStringLiteral("a肺炎"), 4), QStringLiteral("a肺"));
    // 70 characters make 140 bytes, and a cut at 120 bytes leaves 60 characters.
    EXPECT_EQ(leftGbkBytes(QString(QStringLiteral("肺")).repeated(70), 120).size(), 60);
}

class DoctorIncome : public FeeScreenTest {
protected:
    // Opens the doctor income screen over the same January 2026 range as the settlement tests.
    TFrmZYSF_YSHSXMSR_BB &openScreen()
    {
        auto &s = open<TFrmZYSF_YSHSXMSR_BB>("FrmZYSF_YSHSXMSR_BB");
        s.edFromDate->setDate(QDate(2026, 1, 1));
        s.edToDate->setDate(QDate(2026, 1, 31));
        return s;
    }
};

TEST_P(DoctorIncome, ThePostedIncomeOfEachOrderingDoctor)
{
    auto &s = openScreen();
    EXPECT_EQ(s.edFromDate->date(), QDate(2026, 1, 1));
    // The second print button stays disabled until a query has filled the list.
    EXPECT_FALSE(s.BtnTSDY->isEnabled());
    s.BtnQuery->click();
    ASSERT_TRUE(recorder->dialogs.empty());
    const TQueryTableModel *m = s.List();
    // 刘医生 appears with a zero total, showing that a doctor with nothing posted is still listed.
    ASSERT_EQ(m->rowCount(), 3); // 张医生, 刘医生 (a zero total), 合计 last
    const int zhang = rowOf(m, QStringLiteral("ZWXM00"), QStringLiteral("张医生"));
    const int liu = rowOf(m, QStringLiteral("ZWXM00"), QStringLiteral("刘医生"));
    ASSERT_GE(zhang, 0);
    ASSERT_GE(liu, 0);
    EXPECT_EQ(m->value(2, QStringLiteral("BMMC00")).toString(), QStringLiteral("合计"));
    EXPECT_EQ(m->value(zhang, QStringLiteral("BMMC00")).toString(), QStringLiteral("内科"));
    EXPECT_EQ(cents(m, zhang, QStringLiteral("XMHJ01")), 12513);
    EXPECT_EQ(cents(m, zhang, QStringLiteral("YPHJ01")), 5343);
    // The drug share is 5343 / 12513 = 0.427, shown as 0.43.
    EXPECT_EQ(m->value(zhang, QStringLiteral("YPBL00")).toString(), QStringLiteral("0.43"));
    // A zero total leaves the share empty instead of failing the list.
    EXPECT_EQ(cents(m, liu, QStringLiteral("XMHJ01")), 0);
    EXPECT_TRUE(m->value(liu, QStringLiteral("YPBL00")).isNull());
    EXPECT_EQ(cents(m, 2, QStringLiteral("XMHJ01")), 12513);
    // Columns numbered by the items' codes: 01, 05, 06, 09.
    EXPECT_EQ(s.DBGridEh2->columnTitle(s.DBGridEh2->columnByField(QStringLiteral("SFXM02"))), QStringLiteral("护理费"));
    EXPECT_EQ(cents(m, zhang, QStringLiteral("SFXM04")), 1500);
    EXPECT_FALSE(hidden(s.DBGridEh2, QStringLiteral("SFXM04")));
    // Only four item columns are used, so SFXM05 onward stays hidden, and so do the id and
    // raw-total fields.
    for (const char *f : {"SFXM05", "SFXM80", "BMBH00", "ID0000", "YPHJ00", "XMHJ00", "SFXM99"})
        EXPECT_TRUE(hidden(s.DBGridEh2, QLatin1String(f))) << f;
    qint64 columns = 0;
    for (int i = 1; i <= 4; ++i)
        columns += cents(m, 2, QStringLiteral("SFXM%1").arg(i, 2, 10, QLatin1Char('0')));
    // The four item columns of the 合计 row must add up to its total, so no income is lost between
    // items.
    EXPECT_EQ(columns, 12513);
    EXPECT_TRUE(s.BtnTSDY->isEnabled());
    EXPECT_EQ(s.TitleWord(), QStringLiteral("记帐"));

    // By settlement time only the settled bill of the ward's orders counts.
    s.ckCYSJ->setChecked(true);
    s.BtnQuery->click();
    // m is read again after this query, so the list's model is refilled in place; counting by
    // settlement time drops 张医生's total from 12513 to 4340.
    EXPECT_EQ(cents(m, rowOf(m, QStringLiteral("ZWXM00"), QStringLiteral("张医生")), QStringLiteral("XMHJ01")), 4340);
    s.ckJZSJ->setChecked(true);
    // Checking ckJZSJ without querying leaves the title word of the last run, which was 结算.
    EXPECT_EQ(s.TitleWord(), QStringLiteral("结算")); // follows the last run
    s.BtnTSDY->click();
    ASSERT_EQ(gridPrints, 1);
    EXPECT_EQ(sheet.text(1, 1), QStringLiteral("第一医院住院医生核算项目结算收入报表(发票项目)"));
}

TEST_P(DoctorIncome, AccountingLevelsTitleTheirColumns)
{
    auto &s = openScreen();
    // The combo box picks the accounting level, and each level titles the item columns with its
    // own names instead of item names.
    s.ExpandComboBox1->setCurrentIndex(1);
    s.BtnQuery->click();
    const TQueryTableModel *m = s.List();
    EXPECT_EQ(s.DBGridEh2->columnTitle(s.DBGridEh2->columnByField(QStringLiteral("SFXM01"))), QStringLiteral("药品收入"));
    EXPECT_EQ(s.DBGridEh2->columnTitle(s.DBGridEh2->columnByField(QStringLiteral("SFXM02"))), QStringLiteral("医疗收入"));
    const int zhang = rowOf(m, QStringLiteral("ZWXM00"), QStringLiteral("张医生"));
    EXPECT_EQ(cents(m, zhang, QStringLiteral("SFXM02")), 5670); // nursing and oxygen; the old item has no level
    s.ExpandComboBox1->setCurrentIndex(2);
    s.BtnQuery->click();
    EXPECT_EQ(s.DBGridEh2->columnTitle(s.DBGridEh2->columnByField(QStringLiteral("SFXM03"))), QStringLiteral("治疗"));
}

TEST_P(DoctorIncome, ADailyCutOffStartsThePeriodYesterday)
{
    // The row is committed before the screen opens, because the dates are checked right after
    // opening, without any query.
    db::execSql(conn(), QStringLiteral("INSERT INTO XT_MRJKSJ (ID0000, MZZYBZ, JKSJ00) VALUES (1, '1', '16:00:00')"));
    conn().commit();
    auto &s = open<TFrmZYSF_YSHSXMSR_BB>("FrmZYSF_YSHSXMSR_BB");
    // A cut-off row moves only the start date back one day; the times stay at the whole-day
    // bounds.
    EXPECT_EQ(s.edFromDate->date(), s.edToDate->date().addDays(-1));
    EXPECT_EQ(s.edFromTime->time(), QTime(0, 0, 0));
    EXPECT_EQ(s.edToTime->time(), QTime(23, 59, 59));
}

TEST(DrugShareText, HasItsLeadingZeroAndNoShareForAZeroTotal)
{
    // Each case gives drug, total and the expected text: two decimals at most, trailing zeros
    // dropped, no cap above 1, and an empty string whenever the total is zero.
    const QList<std::tuple<qint64, qint64, QString>> cases = {
        {35, 100, QStringLiteral("0.35")}, {5343, 12513, QStringLiteral("0.43")}, {50, 100, QStringLiteral("0.5")},
        {100, 100, QStringLiteral("1")},   {0, 100, QStringLiteral("0")},        {10, 0, QString()},
        {0, 0, QString()},                  {150, 100, QStringLiteral("1.5")}};
    for (const auto &[drug, total, text] : cases)
        EXPECT_EQ(drugShareText(drug, total), text) << drug << "/" << total;
}

// gtest runs TEST_P cases only for an instantiated suite; each of the two suites is handed to
// WARD_DB_TEST_SUITE here.
WARD_DB_TEST_SUITE(SettlementReport);
WARD_DB_TEST_SUITE(DoctorIncome);

} // namespace

} // namespace fee_reports_tests
