// The fee reports on the demo hospital: each runs over the last month of the
// first ward, shows rows and prints to a PDF file.
#include "orders/DemoWardFixture.h"

#include "charging/ChargingScreens.h"
#include "charging/FeeReportSupport.h"
#include "charging/UnitMZSF_PreviewSFRBB.h"
#include "charging/UnitZYSF_YBBRJS_RBB000.h"
#include "charging/UnitZYSF_YSHSXMSR_BB.h"
#include "charging/UnitZYSF_ZYBRFY_TJ0000.h"
#include "components/PageRenderer.h"
#include "components/TFrm_Tpl_Preview.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fee_statistics_demo_tests {

using namespace ordertest;
using namespace ward;

namespace {

// Runs the fee reports as the demo nurse on the demo database, capturing each preview instead of
// showing it.
class DemoFeeReports : public DemoWardTest {
protected:
    void SetUp() override
    {
        DemoWardTest::SetUp();
        // A skipped base setup leaves nothing to prepare.
        if (IsSkipped())
            return;
        // The nurse's group gains the report commands it may lack.
        grantToGroupsOf(QString::fromLatin1(kNurse).toLongLong(),
                        {QStringLiteral("act_ZY_BRFYTJ"), QStringLiteral("BQ_BB_YBJSBB"), QStringLiteral("actBQ_ZS_KSTJ")});
        // The charging screens must be registered before open can find them by name.
        RegisterChargingScreens();
        showMain(QString::fromLatin1(kNurse));
        clearMessages();
        // Every dialog is rejected at once; a preview's document is kept in pages for expectPdf.
        recorder->driveDialog = [this](QDialog &d) -> int {
            if (auto *p = qobject_cast<TFrm_Tpl_Preview *>(&d))
                pages = p->document();
            return QDialog::Rejected;
        };
        // The server's date, so the last 30 days line up with the demo data's clock.
        today = module.DBHis().serverNow().date();
    }
    // Needs a captured preview; after printing it clears pages and messages so the next report
    // starts empty.
    void expectPdf()
    {
        ASSERT_FALSE(pages.isEmpty());
        QTemporaryDir dir;
        EXPECT_TRUE(printToPdf(pages, dir.filePath(QStringLiteral("report.pdf"))));
        pages = PageDocument();
        clearMessages();
    }

    PageDocument pages;
    QDate today;
};

TEST_P(DemoFeeReports, EachReportRunsShowsAndPrints)
{
    auto &fees = open<TfrmZYSF_ZYBRFY_TJ0000>("frmZYSF_ZYBRFY_TJ0000");
    fees.edFromDate->setDate(today.addDays(-30));
    fees.ckCY->setChecked(true);
    fees.BtnQuery->click();
    ASSERT_TRUE(recorder->dialogs.empty());
    // More than two rows: at least one patient beside the total and the average.
    EXPECT_GT(fees.List()->rowCount(), 2);
    fees.BtnPrint->click();
    expectPdf();

    auto &settled = open<TfrmZYSF_YBBRJS_RBB000>("frmZYSF_YBBRJS_RBB000");
    settled.BtnQuery->click();
    ASSERT_TRUE(recorder->dialogs.empty());
    EXPECT_GT(settled.Tab(2)->rowCount(), 0);
    settled.BtnPrint->click();
    expectPdf();

    auto &doctors = open<TFrmZYSF_YSHSXMSR_BB>("FrmZYSF_YSHSXMSR_BB");
    doctors.edFromDate->setDate(today.addDays(-30));
    doctors.BtnQuery->click();
    ASSERT_TRUE(recorder->dialogs.empty());
    EXPECT_GT(doctors.List()->rowCount(), 1);
    // The grid print button is only checked for being enabled, not pressed.
    EXPECT_TRUE(doctors.BtnTSDY->isEnabled());
}

WARD_DB_TEST_SUITE(DemoFeeReports);

} // namespace

} // namespace fee_statistics_demo_tests
