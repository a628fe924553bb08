// The ward income statistics and the non-drug order item statistics on the
// hospital of the fee statistics' fixture, whose figures are known by hand.
#include "app/ShellFixture.h"

#include "app/CommandGuard.h"
#include "charging/FeeStatisticsFixture.h"
#include "components/PageModel.h"
#include "components/TFrm_Tpl_Preview.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "database/StoredProc.h"
#include "queries/QueryScreens.h"
#include "queries/UnitBq_QueryFyxmtj.h"
#include "queries/UnitBq_QuerySrcx.h"

#include <QApplication>
#include <QBarSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QValueAxis>
#include <QTest>
#include <QSet>

#include <gtest/gtest.h>

namespace income_statistics_tests {

using namespace ward;
using namespace feestats;

namespace {

// Runs the screens on the seeded fee statistics hospital and the medical technology data, as
// kNurse on kWard, with every dialog rejected and every print preview captured.
class IncomeScreens : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        seedHospital(conn());
        seedMedTech(conn());
        seedModules();
        // The nurse gets exactly the two rights the screens check, and the rights test later
        // withdraws both of them.
        userWithRights(kNurse, QStringLiteral("77"), {QStringLiteral("BQ_Q_SRCX"), QStringLiteral("BQ_Q_FYXMTJ")});
        RegisterQueryScreens();
        CurrentWardId = QString::number(kWard);
        CurrentWardName = QStringLiteral("内科病区");
        CurrentUserName = QStringLiteral("王护士");
        showMain(QString::number(kNurse));
        // Boxes and dialogs are cleared after the window opens, so each test sees only the
        // messages its own steps raise.
        recorder->boxes.clear();
        recorder->dialogs.clear();
        // A preview's document is kept in pages before the dialog is rejected, so printing records
        // its pages without showing them.
        recorder->driveDialog = [this](QDialog &d) -> int {
            if (auto *p = qobject_cast<TFrm_Tpl_Preview *>(&d))
                pages = p->document();
            return QDialog::Rejected;
        };
    }
    void TearDown() override
    {
        CurrentWardId.clear();
        CurrentWardName.clear();
        ShellTest::TearDown();
    }
    // Throws runtime_error with the form name when the form does not open as a Screen, then lets
    // the opening events run.
    template <class Screen>
    Screen &open(const char *formName)
    {
        auto *w = qobject_cast<Screen *>(main->OpenChildForm(QLatin1String(formName)));
        if (!w)
            throw std::runtime_error(formName);
        QApplication::processEvents();
        return *w;
    }
    // Returns the first row whose trimmed text in the column equals text, or -1.
    static int rowOf(const TQueryTableModel *m, int column, const QString &text)
    {
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->value(r, column).toString().trimmed() == text)
                return r;
        return -1;
    }
    // Rounds to whole cents so amounts compare exactly; 96.0 gives 9600, and 0.1 × 100 still gives
    // 10.
    static qint64 cents(const QVariant &v) { return qRound64(v.toDouble() * 100); }

    // All three pages get the range from 2026-01-01 to 2026-02-28, which covers both seeded
    // months.
    TFrmBq_QuerySrcx &openIncome()
    {
        auto &s = open<TFrmBq_QuerySrcx>("frmBQ_QuerySrcx");
        for (QDateEdit *d : {s.DTPFrom, s.DTPMXhzFrom, s.DTPZMMXFrom})
            d->setDate(QDate(2026, 1, 1));
        for (QDateEdit *d : {s.DTPEnd, s.DTPMxhzEnd, s.DTPzmmxend})
            d->setDate(QDate(2026, 2, 28));
        return s;
    }

    PageDocument pages;
};

// From the table, executed adds 10, byDay adds 2 and allDoctors adds 1; byDay with executed and
// without allDoctors gives 2 + 10 = 12.
TEST(WardIncomeMode, FollowsThePeriodTheDoctorsAndTheExecution)
{
    // 统计时间 × 开单医生 × 执行科室: the eight values of Pcxtj00.
    const QList<std::tuple<bool, bool, bool, int>> table = {
        {false, false, false, 0}, {false, true, false, 1}, {true, false, false, 2}, {true, true, false, 3},
        {false, false, true, 10}, {false, true, true, 11}, {true, false, true, 12}, {true, true, true, 13}};
    for (const auto &[byDay, allDoctors, executed, mode] : table)
        EXPECT_EQ(wardIncomeMode(byDay, allDoctors, executed), mode) << byDay << allDoctors << executed;
}

// Six digits read as a month and eight as a day when the second argument is true; 合计 passes
// through unchanged.
TEST(WardIncomeDateText, ReadsTheMonthOrTheDayAndKeepsTheTotal)
{
    EXPECT_EQ(wardIncomeDateText(QStringLiteral("202601"), false), QStringLiteral("2026年01月"));
    EXPECT_EQ(wardIncomeDateText(QStringLiteral("20260110"), true), QStringLiteral("2026年01月10日"));
    EXPECT_EQ(wardIncomeDateText(QStringLiteral("合计"), true), QStringLiteral("合计"));
}

TEST_P(IncomeScreens, TheInvoiceItemsPerMonthOfTheHospitalAndOfTheWard)
{
    auto &s = openIncome();
    // Filtering is only enabled on the second page, as the charge item test checks.
    EXPECT_FALSE(s.TBtnFilter->isEnabled());
    s.TbtnQuery->click();
    ASSERT_TRUE(recorder->dialogs.empty());
    const TQueryTableModel *m = s.QuerySrcx();
    ASSERT_EQ(m->rowCount(), 3);
    ASSERT_EQ(m->fieldCount(), 6); // 日期, four invoice items, 合计
    EXPECT_EQ(m->columnTitle(0), QStringLiteral("日期"));
    EXPECT_EQ(m->columnTitle(1), QStringLiteral("西药费"));
    EXPECT_EQ(m->columnTitle(5), QStringLiteral("合计"));
    EXPECT_EQ(m->value(0, 0).toString(), QStringLiteral("2026年01月"));
    EXPECT_EQ(m->value(1, 0).toString(), QStringLiteral("2026年02月"));
    EXPECT_EQ(m->value(2, 0).toString(), QStringLiteral("合计"));
    // January's 西药费 is 96.00 and January's total 197.70; column 2 of the total row is 114.00, and
    // the grand total is 225.70.
    EXPECT_EQ(cents(m->value(0, 1)), 9600);
    EXPECT_EQ(cents(m->value(0, 5)), 19770);
    EXPECT_EQ(cents(m->value(2, 2)), 11400);
    EXPECT_EQ(cents(m->value(2, 5)), 22570);
    // No item's name is part of the statement: the names are only titles.
    for (int i = 0; i < m->fieldCount(); ++i)
        EXPECT_EQ(m->fieldName(i).toUpper(), QStringLiteral("C%1").arg(i));

    // Restricting the ordering ward leaves 125.13 for January and 28.00 for February.
    s.RBtnBbqkd->setChecked(true);
    s.TbtnQuery->click();
    EXPECT_EQ(cents(m->value(0, 5)), 12513);
    EXPECT_EQ(cents(m->value(1, 5)), 2800);
    // Only what the ward's departments executed.
    s.RBtnBqzx->setChecked(true);
    s.TbtnQuery->click();
    EXPECT_EQ(cents(m->value(0, 5)), 11013);
    // The ward's doctors only: February's patient has a doctor of another department.
    s.RadioButton1->setChecked(true);
    s.RbtnYs->setChecked(true);
    s.TbtnQuery->click();
    // Two rows means February has no row of its own: one month plus the total, so the total equals
    // January's 125.13.
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(cents(m->value(1, 5)), 12513);
}

TEST_P(IncomeScreens, WithEveryOrderingWardTheWardsExecutionAndDoctorsAreStillTheLoginWards)
{
    auto &s = openIncome();
    // The default ordering ward choice is all wards.
    ASSERT_TRUE(s.RBtnbqkd->isChecked()); // 开单病区 所有
    const TQueryTableModel *m = s.QuerySrcx();
    // 本区执行: what ward 201's department executed, whoever ordered it.
    s.RBtnBqzx->setChecked(true);
    s.TbtnQuery->click();
    ASSERT_TRUE(recorder->dialogs.empty());
    ASSERT_EQ(m->value(0, 0).toString(), QStringLiteral("2026年01月"));
    // With every ordering ward, the ward's execution still gives the same 110.13 as with the
    // ward's own orders.
    EXPECT_EQ(cents(m->value(0, 5)), 11013);
    // 本区医生: the stays of ward 201's doctors, on whichever ward the fee was ordered.
    s.RadioButton1->setChecked(true);
    s.RbtnYs->setChecked(true);
    s.TbtnQuery->click();
    ASSERT_EQ(m->value(0, 0).toString(), QStringLiteral("2026年01月"));
    // The ward's doctors give 162.15 for January.
    EXPECT_EQ(cents(m->value(0, 5)), 16215);
}

TEST_P(IncomeScreens, ByDayEveryBookingDayHasItsRowAndAFailedRunKeepsTheResult)
{
    auto &s = openIncome();
    s.RbtnRi->setChecked(true);
    s.TbtnQuery->click();
    const TQueryTableModel *m = s.QuerySrcx();
    // Six booking days plus the total row.
    ASSERT_EQ(m->rowCount(), 7);
    EXPECT_EQ(m->value(0, 0).toString(), QStringLiteral("2026年01月10日"));
    EXPECT_EQ(cents(m->value(rowOf(m, 0, QStringLiteral("2026年01月12日")), 5)), 7895);
    EXPECT_EQ(m->value(6, 0).toString(), QStringLiteral("合计"));
    // The run id must survive a failed run, showing the old result was not replaced.
    const qint64 run = s.RunId();
    // A period the procedure refuses: the error is shown, the rows stay.
    s.DTPFrom->setDate(QDate(2026, 3, 1));
    s.TbtnQuery->click();
    EXPECT_FALSE(recorder->dialogs.empty());
    EXPECT_FALSE(module.DBHis().inTransaction());
    EXPECT_EQ(s.RunId(), run);
    EXPECT_EQ(m->rowCount(), 7);
}

TEST_P(IncomeScreens, TheChartFollowsTheContentAndTheKind)
{
    auto &s = openIncome();
    s.TbtnQuery->click();
    EXPECT_EQ(s.ResultStack->currentWidget(), s.DBGridEhSrcx);
    EXPECT_FALSE(s.GroupBox5->isVisibleTo(&s));
    // Switching to the chart shows its options, with the per-item detail chosen and bar and pie
    // disabled, since that content draws only lines.
    s.RbtnTx->setChecked(true);
    EXPECT_EQ(s.ResultStack->currentWidget(), static_cast<QWidget *>(s.DbChart1));
    EXPECT_TRUE(s.GroupBox5->isVisibleTo(&s));
    EXPECT_TRUE(s.Rbtnglxmmx->isChecked());
    EXPECT_FALSE(s.Rbtnbar->isEnabled());
    EXPECT_FALSE(s.Rbtnpie->isEnabled());
    QChart *chart = s.Chart();
    EXPECT_EQ(chart->title(), QStringLiteral("每月收入明细情况"));
    ASSERT_EQ(chart->series().size(), 4); // one line per invoice item
    auto *first = qobject_cast<QLineSeries *>(chart->series().first());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), QStringLiteral("西药费"));
    // The total row gives no point, so each line has one point per month.
    EXPECT_EQ(first->count(), 2); // January and February, not the total
    EXPECT_EQ(first->pen().width(), 2);

    // The monthly summary is one series and enables bars and pies; the pie has one slice per
    // month.
    s.Rbtnmtglxmhz->setChecked(true);
    EXPECT_TRUE(s.Rbtnbar->isEnabled());
    EXPECT_EQ(chart->title(), QStringLiteral("每月收入汇总情况"));
    ASSERT_EQ(chart->series().size(), 1);
    s.Rbtnpie->setChecked(true);
    ASSERT_EQ(chart->series().size(), 1);
    auto *pie = qobject_cast<QPieSeries *>(chart->series().first());
    ASSERT_NE(pie, nullptr);
    EXPECT_EQ(pie->count(), 2);
    EXPECT_TRUE(pie->slices().first()->label().startsWith(QStringLiteral("2026年01月")));

    s.Rbtnglxmqjhz->setChecked(true);
    EXPECT_EQ(chart->title(), QStringLiteral("各类项目期间汇总"));
    pie = qobject_cast<QPieSeries *>(chart->series().first());
    ASSERT_NE(pie, nullptr);
    // The period summary values each item from the total row, so slice 1 is 114.0, the 11400 cents
    // seen in the grid.
    ASSERT_EQ(pie->count(), 4); // one slice per item, valued from the total row
    EXPECT_DOUBLE_EQ(pie->slices().at(1)->value(), 114.0);

    // A single date row draws no line, while bars still draw.
    s.RBtnBbqkd->setChecked(true);
    s.RbtnYs->setChecked(true);
    s.Rbtnmtglxmhz->setChecked(true);
    s.Rbtnline->setChecked(true);
    s.TbtnQuery->click();
    ASSERT_EQ(s.QuerySrcx()->rowCount(), 2);
    EXPECT_TRUE(chart->series().isEmpty());
    s.Rbtnbar->setChecked(true);
    ASSERT_EQ(chart->series().size(), 1);
    EXPECT_NE(qobject_cast<QBarSeries *>(chart->series().first()), nullptr);

    // The table brings the grid back and hides the chart's choices.
    s.RbtnBg->setChecked(true);
    EXPECT_EQ(s.ResultStack->currentWidget(), s.DBGridEhSrcx);
    EXPECT_FALSE(s.GroupBox6->isVisibleTo(&s));
}

TEST_P(IncomeScreens, TheItemLinesHaveTheirOwnColoursAndTheAxisHoldsEveryLine)
{
    auto &s = openIncome();
    QTest::mouseClick(s.TbtnQuery, Qt::LeftButton);
    // The click lands 5 pixels in from the left, vertically centred in the radio button.
    QTest::mouseClick(s.RbtnTx, Qt::LeftButton, {}, QPoint(5, s.RbtnTx->height() / 2));
    ASSERT_EQ(s.ResultStack->currentWidget(), static_cast<QWidget *>(s.DbChart1));
    QChart *chart = s.Chart();
    ASSERT_EQ(chart->series().size(), 4);
    QSet<QRgb> colours;
    double high = 0;
    for (QAbstractSeries *series : chart->series()) {
        auto *line = qobject_cast<QLineSeries *>(series);
        ASSERT_NE(line, nullptr);
        colours.insert(line->pen().color().rgb());
        EXPECT_EQ(line->pen().width(), 2);
        for (const QPointF &p : line->points())
            high = qMax(high, p.y());
    }
    EXPECT_EQ(colours.size(), 4) << "each line, and so each legend mark, in its own colour";
    const auto axes = chart->axes(Qt::Vertical);
    ASSERT_EQ(axes.size(), 1);
    auto *y = qobject_cast<QValueAxis *>(axes.first());
    ASSERT_NE(y, nullptr);
    EXPECT_GT(high, 0);
    // The single vertical axis must reach the highest point of every line and start at or below
    // zero.
    EXPECT_GE(y->max(), high) << "no line above the plot";
    EXPECT_LE(y->min(), 0);
}

TEST_P(IncomeScreens, ChargeItemsPerMonthAndTheLinesByCategory)
{
    auto &s = openIncome();
    s.PageControl1->setCurrentIndex(1);
    EXPECT_TRUE(s.TBtnFilter->isEnabled());
    s.TbtnQuery->click();
    const TQueryTableModel *m = s.QueryMxhz();
    ASSERT_EQ(m->rowCount(), 5);
    EXPECT_EQ(m->columnTitle(0), QStringLiteral("日期"));
    // The footer's 225.70 equals the grand total of the first page.
    EXPECT_EQ(s.lblMxhzFooter->text(), QStringLiteral("合计：  225.70"));
    int nursingJanuary = -1;
    // If the item appears more than once in January, the last such row is kept.
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->value(r, QStringLiteral("XMMC00")).toString() == QStringLiteral("一级护理费")
            && m->value(r, QStringLiteral("CZRQ00")).toString() == QStringLiteral("202601"))
            nursingJanuary = r;
    ASSERT_GE(nursingJanuary, 0);
    EXPECT_EQ(m->value(nursingJanuary, QStringLiteral("SL0000")).toDouble(), 3.0);
    s.ChkBoxTjBqkd->setChecked(true);
    s.TbtnQuery->click();
    // 153.13 is 125.13 + 28.00, the two months the first page gives for the ward's own orders.
    EXPECT_EQ(s.lblMxhzFooter->text(), QStringLiteral("合计：  153.13"));
    // Printing the page twice shows one title with the page's own dates.
    s.TBtnPrint->click();
    s.TBtnPrint->click();
    ASSERT_FALSE(pages.isEmpty());
    const QString title = QStringLiteral("内科病区2026年01月01日 至 2026年02月28日收费项目统计报表");
    EXPECT_EQ(s.LastPrintHeader().value(0), title);
    EXPECT_EQ(pages.page(0).texts().count(title), 1);
    EXPECT_TRUE(s.LastPrintHeader().value(1).startsWith(QStringLiteral("打印人:王护士    打印时间：")));

    // Page 3 lists the non-drug lines first; the category filters without a query.
    s.PageControl1->setCurrentIndex(2);
    // With no category chosen, the nine non-drug lines are shown; drugs give 4 and all give 13,
    // which is 9 + 4.
    s.TbtnQuery->click();
    EXPECT_EQ(s.QueryFymx()->rowCount(), 9);
    s.RBtnyp->setChecked(true);
    EXPECT_EQ(s.QueryFymx()->rowCount(), 4);
    EXPECT_TRUE(s.lblFymxFooter->text().startsWith(QStringLiteral("记录数：  4")));
    s.RBtnAll->setChecked(true);
    EXPECT_EQ(s.QueryFymx()->rowCount(), 13);
    // A title click sorts again on the server and keeps the category.
    s.RBtnyp->setChecked(true);
    // Sorting by HJJE00 keeps the drug filter, and the four rows start at 5.55.
    s.DBGridEhFymx->sortByColumnTitle(s.DBGridEhFymx->columnByField(QStringLiteral("HJJE00")));
    ASSERT_EQ(s.QueryFymx()->rowCount(), 4);
    EXPECT_EQ(cents(s.QueryFymx()->value(0, QStringLiteral("HJJE00"))), 555);
}

TEST_P(IncomeScreens, NonDrugItemsOrderedAndExecutedByTheWard)
{
    auto &s = open<TfrmBq_QueryFyxmtj>("frmBq_QueryFyxmtj");
    s.DTPKSRQ->setDate(QDate(2026, 1, 1));
    s.DTPJSRQ->setDate(QDate(2026, 1, 31));
    s.TBtnQuery->click();
    ASSERT_TRUE(recorder->dialogs.empty());
    // Rows with false gives the detail of the page and with true its summary; the detail holds
    // three CT rows.
    const TQueryTableModel *detail = s.Rows(0, false);
    ASSERT_EQ(detail->rowCount(), 3); // CT at 200.00, at 180.00, and with quantity 0
    int at200 = -1, at180 = -1, noPrice = -1;
    for (int r = 0; r < detail->rowCount(); ++r) {
        const QVariant price = detail->value(r, QStringLiteral("DJ0000"));
        // A null DJ0000 marks the row whose quantity is 0.
        if (price.isNull())
            noPrice = r;
        else if (cents(price) == 20000)
            at200 = r;
        else if (cents(price) == 18000)
            at180 = r;
    }
    ASSERT_GE(at200, 0);
    ASSERT_GE(at180, 0);
    ASSERT_GE(noPrice, 0);
    EXPECT_EQ(detail->value(at200, QStringLiteral("SL0000")).toDouble(), 3.0);
    // 3 × 200.00 = 600.00, which is 60000 cents.
    EXPECT_EQ(cents(detail->value(at200, QStringLiteral("ZJE000"))), 60000);
    EXPECT_EQ(detail->value(at200, QStringLiteral("ZXBMMC")).toString(), QStringLiteral("放射科"));
    EXPECT_EQ(detail->columnTitle(0), QStringLiteral("执行部门"));
    EXPECT_EQ(s.Rows(0, true)->rowCount(), 3);
    EXPECT_EQ(s.Rows(0, true)->columnTitle(0), QStringLiteral("项目名称"));
    // The other page keeps its last result until it is queried.
    EXPECT_FALSE(s.Rows(1, false)->isOpen());

    s.PageControl1->setCurrentIndex(1);
    s.TBtnQuery->click();
    const TQueryTableModel *executed = s.Rows(1, false);
    ASSERT_EQ(executed->rowCount(), 2);
    EXPECT_GE(rowOf(executed, 0, QStringLiteral("外科病区")), 0);
    // Rows are named by the executing ward, or by the department when a record has no ward.
    EXPECT_GE(rowOf(executed, 0, QStringLiteral("外科")), 0); // the department of a record without a ward
    ASSERT_EQ(s.Rows(1, true)->rowCount(), 1);
    EXPECT_EQ(s.Rows(1, true)->value(0, QStringLiteral("SL0000")).toDouble(), 3.0);
    // Three items totalling 36.00.
    EXPECT_EQ(cents(s.Rows(1, true)->value(0, QStringLiteral("ZJE000"))), 3600);

    // Changing the dates alone leaves the grids as they were.
    s.DTPKSRQ->setDate(QDate(2026, 3, 1));
    s.DTPJSRQ->setDate(QDate(2026, 3, 31));
    EXPECT_EQ(s.Rows(1, true)->rowCount(), 1);

    // The print: the summary unless the summary grid has the focus.
    s.TBtnPrint->click();
    EXPECT_TRUE(s.LastPrintTitle().endsWith(QStringLiteral("执行的非药医嘱项目汇总")));
    EXPECT_TRUE(s.LastPrintTitle().startsWith(QStringLiteral("内科病区2026年03月01日 至 2026年03月31日")));
}

// With both rights withdrawn, each of the eight buttons must raise exactly the no-right message
// and do nothing else.
TEST_P(IncomeScreens, EveryToolBarCommandAsksTheScreensRightFirst)
{
    auto &items = open<TfrmBq_QueryFyxmtj>("frmBq_QueryFyxmtj");
    items.DTPKSRQ->setDate(QDate(2026, 1, 1));
    items.DTPJSRQ->setDate(QDate(2026, 1, 31));
    auto &income = openIncome();
    action(QStringLiteral("BQ_Q_FYXMTJ"))->setEnabled(false);
    action(QStringLiteral("BQ_Q_SRCX"))->setEnabled(false);
    const struct {
        QWidget *screen;
        const char *button;
    } refused[] = {{&items, "TBtnQuery"}, {&items, "TBtnFilter"}, {&items, "TBtnRefresh"}, {&items, "TBtnSelect"},
                   {&items, "TBtnPrint"}, {&income, "TbtnQuery"}, {&income, "TBtOption"}, {&income, "TBtnPrint"}};
    for (const auto &c : refused) {
        // Cleared for each button, so the check sees only that click's messages.
        recorder->boxes.clear();
        auto *b = c.screen->findChild<QToolButton *>(QLatin1String(c.button));
        ASSERT_NE(b, nullptr) << c.button;
        b->click();
        EXPECT_EQ(messages(), QStringList{NoRightText()}) << c.button;
    }
    // Nothing ran: no query opened, no print title was set and no preview was captured.
    EXPECT_FALSE(items.Rows(0, false)->isOpen());
    EXPECT_TRUE(items.LastPrintTitle().isEmpty());
    EXPECT_TRUE(pages.isEmpty());

    // With the right back, the same button runs its command.
    recorder->boxes.clear();
    // Only the item statistics right comes back, and its query then returns its three rows.
    action(QStringLiteral("BQ_Q_FYXMTJ"))->setEnabled(true);
    items.TBtnQuery->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(items.Rows(0, false)->rowCount(), 3);
}

// Instantiates the TEST_P cases of the fixture.
WARD_DB_TEST_SUITE(IncomeScreens);

} // namespace

} // namespace income_statistics_tests
