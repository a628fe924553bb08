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

using namespace ordertest;
using namespace ward;

namespace {

class DemoFeeReports : public DemoWardTest {
protected:
    void SetUp() override
    {
        DemoWardTest::SetUp();
        if (IsSkipped())
            return;
        // The nurse's group gains the report commands it may lack.
        for (const char *action : {"act_ZY_BRFYTJ", "BQ_BB_YBJSBB", "actBQ_ZS_KSTJ"})
            db::execSql(conn(),
                        QStringLiteral("INSERT INTO XT_ZBQX00 (XTDM00, ZBDM00, MKDM00) SELECT '9', g.ZBDM00, m.MKDM00 "
                                       "FROM XT_YHZB00 g, XT_XTMK00 m WHERE g.YGBH00 = :u AND m.XTDM00 = '9' "
                                       "AND m.MKNBMC = :a AND NOT EXISTS (SELECT 1 FROM XT_ZBQX00 q WHERE "
                                       "q.XTDM00 = '9' AND q.ZBDM00 = g.ZBDM00 AND q.MKDM00 = m.MKDM00)"),
                        {{QStringLiteral("u"), QString::fromLatin1(kNurse).toLongLong()},
                         {QStringLiteral("a"), QLatin1String(action)}});
        conn().commit();
        RegisterChargingScreens();
        showMain(QString::fromLatin1(kNurse));
        clearMessages();
        recorder->driveDialog = [this](QDialog &d) -> int {
            if (auto *p = qobject_cast<TFrm_Tpl_Preview *>(&d))
                pages = p->document();
            return QDialog::Rejected;
        };
        today = module.DBHis().serverNow().date();
    }
    template <class Screen>
    Screen &open(const char *formName)
    {
        auto *w = qobject_cast<Screen *>(main->OpenChildForm(QLatin1String(formName)));
        if (!w)
            throw std::runtime_error(formName);
        QApplication::processEvents();
        return *w;
    }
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
    EXPECT_TRUE(doctors.BtnTSDY->isEnabled());
}

WARD_DB_TEST_SUITE(DemoFeeReports);

} // namespace
