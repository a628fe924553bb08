// The ward income statistics and the non-drug item statistics on the demo
// hospital: the last month of the first ward as a table, a chart and a
// printed page.
#include "orders/DemoWardFixture.h"

#include "components/PageRenderer.h"
#include "components/TFrm_Tpl_Preview.h"
#include "components/TQueryTableModel.h"
#include "queries/QueryScreens.h"
#include "queries/UnitBq_QueryFyxmtj.h"
#include "queries/UnitBq_QuerySrcx.h"

#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QMdiSubWindow>
#include <QPieSeries>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace income_statistics_demo_tests {

using namespace ordertest;
using namespace ward;

namespace {

class DemoIncome : public DemoWardTest {
protected:
    void SetUp() override
    {
        DemoWardTest::SetUp();
        if (IsSkipped())
            return;
        // Grants both query rights to every group of the nurse, whose id kNurse holds as text,
        // before the main window is shown for that user.
        grantToGroupsOf(QString::fromLatin1(kNurse).toLongLong(), {QStringLiteral("BQ_Q_SRCX"), QStringLiteral("BQ_Q_FYXMTJ")});
        RegisterQueryScreens();
        showMain(QString::fromLatin1(kNurse));
        clearMessages();
        // Every dialog the recorder drives is rejected at once. A print preview first hands over
        // its page document, so a print can be checked without a modal loop.
        recorder->driveDialog = [this](QDialog &d) -> int {
            if (auto *p = qobject_cast<TFrm_Tpl_Preview *>(&d))
                pages = p->document();
            return QDialog::Rejected;
        };
    }
    // Stays empty until a print preview has been driven, so an empty document after a print click
    // means no preview was shown.
    PageDocument pages;
};

// The first screen is queried, shown as a chart and printed to PDF. The second is queried over a
// 30-day window on both of its tabs.
TEST_P(DemoIncome, TheWardsIncomeChartsAndPrints)
{
    auto *s = qobject_cast<TFrmBq_QuerySrcx *>(main->OpenChildForm(QStringLiteral("frmBQ_QuerySrcx")));
    ASSERT_NE(s, nullptr);
    s->RBtnBbqkd->setChecked(true);
    s->RbtnRi->setChecked(true);
    s->TbtnQuery->click();
    // An empty recorder means the query raised no message box or other dialog.
    ASSERT_TRUE(recorder->dialogs.empty());
    ASSERT_GT(s->QuerySrcx()->rowCount(), 1);
    s->RbtnTx->setChecked(true);
    EXPECT_FALSE(s->Chart()->series().isEmpty());
    // Printing reaches the preview, and the driveDialog hook of SetUp copies its pages.
    s->TBtnPrint->click();
    ASSERT_FALSE(pages.isEmpty());
    QTemporaryDir dir;
    // The PDF goes into a temporary directory, which is removed when dir goes out of scope.
    EXPECT_TRUE(printToPdf(pages, dir.filePath(QStringLiteral("income.pdf"))));
    clearMessages();

    auto *items = qobject_cast<TfrmBq_QueryFyxmtj *>(main->OpenChildForm(QStringLiteral("frmBq_QueryFyxmtj")));
    ASSERT_NE(items, nullptr);
    // The start date is moved to 30 days before the end date the screen opened with.
    items->DTPKSRQ->setDate(items->DTPJSRQ->date().addDays(-30));
    items->TBtnQuery->click();
    ASSERT_TRUE(recorder->dialogs.empty());
    // The second tab runs its own query, so the button is clicked again after switching.
    items->PageControl1->setCurrentIndex(1);
    items->TBtnQuery->click();
    ASSERT_TRUE(recorder->dialogs.empty());
    // The check passes if either of the two grids has a row.
    EXPECT_GT(items->Rows(0, true)->rowCount() + items->Rows(1, true)->rowCount(), 0);
}

// By day, each of the ward's seven invoice items draws its line in a colour
// of its own (the pie of the items too), and every day under the chart
// shows its whole label, without the year the chosen dates give.
TEST_P(DemoIncome, EveryItemHasItsOwnColourAndEveryDayItsWholeLabel)
{
    // Shrinking the main window leaves the day labels less width, which the label check below
    // depends on.
    main->resize(1366, 740); // maximised on a small screen
    QApplication::processEvents();
    auto *s = qobject_cast<TFrmBq_QuerySrcx *>(main->OpenChildForm(QStringLiteral("frmBQ_QuerySrcx")));
    ASSERT_NE(s, nullptr);
    auto *window = qobject_cast<QMdiSubWindow *>(s->parentWidget());
    ASSERT_NE(window, nullptr);
    // Leaving the maximised state gives the subwindow its normal size inside the smaller main
    // window.
    window->showNormal(); // the size the screen asks for
    s->RBtnBbqkd->setChecked(true);
    s->RbtnRi->setChecked(true);
    s->TbtnQuery->click();
    ASSERT_TRUE(recorder->dialogs.empty());
    s->RbtnTx->setChecked(true);
    QChart *chart = s->Chart();
    ASSERT_EQ(chart->series().size(), 7);
    // A set keeps each colour once, so its size reaches 7 only when no two lines share a pen
    // colour.
    QSet<QRgb> colours;
    for (QAbstractSeries *series : chart->series()) {
        auto *line = qobject_cast<QLineSeries *>(series);
        ASSERT_NE(line, nullptr);
        colours.insert(line->pen().color().rgb());
    }
    EXPECT_EQ(colours.size(), 7) << "each line, and so each legend mark, in its own colour";

    // Day labels are rebuilt from the grid's first column, skipping the 合计 row and dropping the
    // year, e.g. "2026年12月01日" becomes "12月01日".
    QStringList days;
    for (int r = 0; r < s->QuerySrcx()->rowCount(); ++r)
        if (const QString day = s->QuerySrcx()->value(r, 0).toString(); day != QStringLiteral("合计"))
            days << QDate::fromString(day, QStringLiteral("yyyy年MM月dd日")).toString(QStringLiteral("MM月dd日"));
    ASSERT_GE(days.size(), 7);
    // A label cut short would not match its day exactly, so every day text must appear among the
    // visible text items of the chart's scene.
    const auto everyDayWhole = [&] {
        QSet<QString> shown;
        for (QGraphicsItem *item : s->DbChart1->scene()->items())
            if (auto *text = dynamic_cast<QGraphicsTextItem *>(item); text && text->isVisible())
                shown.insert(text->toPlainText());
        for (const QString &day : std::as_const(days))
            if (!shown.contains(day))
                return false;
        return true;
    };
    // qWaitFor runs the check again, processing events, until it holds or its default five-second
    // timeout ends, because the axis labels appear only once the chart has been laid out.
    EXPECT_TRUE(QTest::qWaitFor(everyDayWhole)) << days.join(u' ').toStdString();

    // The same chart object is rebuilt, and now holds a single pie series in place of the seven
    // lines.
    s->Rbtnglxmqjhz->setChecked(true);
    s->Rbtnpie->setChecked(true);
    ASSERT_EQ(chart->series().size(), 1);
    auto *pie = qobject_cast<QPieSeries *>(chart->series().first());
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 7);
    colours.clear();
    for (QPieSlice *slice : pie->slices())
        colours.insert(slice->color().rgb());
    EXPECT_EQ(colours.size(), 7) << "each item's slice in its own colour";
}

WARD_DB_TEST_SUITE(DemoIncome);

} // namespace

} // namespace income_statistics_demo_tests
