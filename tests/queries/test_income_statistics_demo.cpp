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
#include <QDateEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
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
        grantToGroupsOf(QString::fromLatin1(kNurse).toLongLong(), {QStringLiteral("BQ_Q_SRCX"), QStringLiteral("BQ_Q_FYXMTJ")});
        RegisterQueryScreens();
        showMain(QString::fromLatin1(kNurse));
        clearMessages();
        recorder->driveDialog = [this](QDialog &d) -> int {
            if (auto *p = qobject_cast<TFrm_Tpl_Preview *>(&d))
                pages = p->document();
            return QDialog::Rejected;
        };
    }
    PageDocument pages;
};

TEST_P(DemoIncome, TheWardsIncomeChartsAndPrints)
{
    auto *s = qobject_cast<TFrmBq_QuerySrcx *>(main->OpenChildForm(QStringLiteral("frmBQ_QuerySrcx")));
    ASSERT_NE(s, nullptr);
    s->RBtnBbqkd->setChecked(true);
    s->RbtnRi->setChecked(true);
    s->TbtnQuery->click();
    ASSERT_TRUE(recorder->dialogs.empty());
    ASSERT_GT(s->QuerySrcx()->rowCount(), 1);
    s->RbtnTx->setChecked(true);
    EXPECT_FALSE(s->Chart()->series().isEmpty());
    s->TBtnPrint->click();
    ASSERT_FALSE(pages.isEmpty());
    QTemporaryDir dir;
    EXPECT_TRUE(printToPdf(pages, dir.filePath(QStringLiteral("income.pdf"))));
    clearMessages();

    auto *items = qobject_cast<TfrmBq_QueryFyxmtj *>(main->OpenChildForm(QStringLiteral("frmBq_QueryFyxmtj")));
    ASSERT_NE(items, nullptr);
    items->DTPKSRQ->setDate(items->DTPJSRQ->date().addDays(-30));
    items->TBtnQuery->click();
    ASSERT_TRUE(recorder->dialogs.empty());
    items->PageControl1->setCurrentIndex(1);
    items->TBtnQuery->click();
    ASSERT_TRUE(recorder->dialogs.empty());
    EXPECT_GT(items->Rows(0, true)->rowCount() + items->Rows(1, true)->rowCount(), 0);
}

WARD_DB_TEST_SUITE(DemoIncome);

} // namespace

} // namespace income_statistics_demo_tests
