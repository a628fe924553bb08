// The demo hospital as a nurse of its first ward meets it: she admits a
// waiting patient to a bed and processes skin tests, on both back ends.
#include "orders/DemoWardFixture.h"

#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WardPatientChooser.h"
#include "processing/UnitBQ_Pscl.h"
#include "patients/PatientFixture.h"
#include "patients/PatientScreens.h"
#include "patients/UnitBQ_Szbr.h"
#include "patients/UnitBQ_Szys.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace ward;

namespace {

class DemoWard : public ordertest::DemoWardTest {
protected:
    void SetUp() override
    {
        DemoWardTest::SetUp();
        // When the base SetUp has marked the test skipped, the screens are not registered and no
        // main window is shown, so a skipped run touches nothing more.
        if (IsSkipped())
            return;
        RegisterPatientScreens();
        // Adds the class names of the two screens these tests open to the fixture's registered
        // list.
        registered << QStringLiteral("TfrmBQ_Szbr") << QStringLiteral("TfrmBQ_Pscl");
        showMain(QString::fromLatin1(ordertest::kNurse));
        // Drops whatever showing the main window put in the message log, so later checks of
        // messages() see only what the test itself caused.
        clearMessages();
    }
};

TEST_P(DemoWard, EveryWardHasWaitingPatientsEmptyBedsAndSkinTestsInEveryCourse)
{
    // Each of the three demo wards must hold, grouped by BRLB00, two 新入病人 and one 转入病人 in the
    // waiting view, and at least one bed with CWZT00 '0' and a fee above zero.
    for (int ward : {201, 202, 203}) {
        SCOPED_TRACE(ward);
        EXPECT_EQ(patienttest::rows(conn(), QStringLiteral("SELECT BRLB00, COUNT(*) FROM VW_BQ_DDSZBR WHERE BQH000 = :w "
                                                           "GROUP BY BRLB00 ORDER BY BRLB00"),
                                    {{QStringLiteral("w"), ward}}),
                  (QStringList{QStringLiteral("新入病人|2"), QStringLiteral("转入病人|1")}));
        EXPECT_GT(db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM VW_BM_CWK000 WHERE BQH000 = :w "
                                                         "AND CWZT00 = '0' AND CWF000 > 0"),
                                  {{QStringLiteral("w"), ward}})
                      .toInt(),
                  0);
    }
    // The skin-test orders must carry each of the marks +, - and E as well as no mark, with
    // COALESCE turning no mark into '_', while the results view holds only + and -.
    EXPECT_EQ(patienttest::rows(conn(), QStringLiteral("SELECT DISTINCT COALESCE(PSTGBZ, '_') FROM VW_BQ_PSYZ00 "
                                                       "ORDER BY 1")),
              (QStringList{QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("E"), QStringLiteral("_")}));
    EXPECT_EQ(patienttest::rows(conn(), QStringLiteral("SELECT DISTINCT PSTGBZ FROM VW_BQ_PSJGCL ORDER BY 1")),
              (QStringList{QStringLiteral("+"), QStringLiteral("-")}));
}

TEST_P(DemoWard, ANurseAdmitsAWaitingPatientAndProcessesASkinTest)
{
    // The admission screen is opened by its form name; processEvents lets its queued work run
    // before the waiting patients are counted.
    auto *s = qobject_cast<TfrmBQ_Szbr *>(main->OpenChildForm(QStringLiteral("frmBQ_SZBR")));
    ASSERT_NE(s, nullptr);
    QApplication::processEvents();
    // Three waiting patients: the two new and the one transferred in that the first test counts
    // for each ward.
    ASSERT_EQ(s->Patients()->count(), 3);
    // The admission number and the registered bed are read before admitting, so the rows written
    // can be found afterwards.
    const QString number = s->EdtZyh->text();
    const QString bed = s->Patients()->value(QStringLiteral("RYCWH0")).toString();
    ASSERT_FALSE(bed.isEmpty());
    // Return in the number field loads that patient, which fills the registered-bed label checked
    // next.
    QTest::keyClick(s->EdtZyh, Qt::Key_Return);
    EXPECT_EQ(s->LblCw->text(), QStringLiteral("登记床位：") + bed);
    recorder->driveDialog = [](QDialog &shown) {
        auto *d = qobject_cast<TfrmBQ_Szys *>(&shown);
        if (!d)
            return int(QDialog::Rejected);
        // The insured patient needs a diagnosis from the dictionary.
        d->EdtRyzd->setFocus();
        QTest::keyClick(d->EdtRyzd, Qt::Key_G);
        // The input's result values are filled as a pick from the dictionary would fill them:
        // name, code and two empty entries; the code I10.x00 is what must reach RYZD00.
        d->InpEdtRyzd->ResultValues = {QStringLiteral("高血压"), QStringLiteral("I10.x00"), QString(), QString()};
        d->InpEdtRyzd->setText(QStringLiteral("高血压"));
        d->ECmbHljb->setCurrentIndex(0);
        d->BtnOk->click();
        return int(QDialog::Rejected);
    };
    s->TBtnSz->click();
    // Reset so that dialogs shown later in the test are not driven by this lambda.
    recorder->driveDialog = nullptr;
    EXPECT_EQ(messages(), QStringList{QStringLiteral("病人收治成功")});
    // After the admission the stay must read BRZT00 '20', keep the registered bed, whose bed row
    // now has CWZT00 '1', and carry the picked diagnosis code.
    EXPECT_EQ(patienttest::rows(conn(), QStringLiteral("SELECT b.BRZT00, b.RYCWH0, c.CWZT00, b.RYZD00 FROM ZY_BRXXB0 b "
                                                       "JOIN BM_CWK000 c ON c.ZYID00 = b.ZYID00 WHERE b.ZYH000 = :h"),
                                {{QStringLiteral("h"), number}}),
              QStringList{QStringLiteral("20|%1|1|I10.x00").arg(bed)});
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM VW_BQ_BRZYXX WHERE ZYH000 = :h"),
                              {{QStringLiteral("h"), number}})
                  .toInt(),
              1); // now one of the ward's patients

    // The order screen's "皮试(&O)" opens the skin tests by form name.
    clearMessages();
    // The skin-test screen is opened through OpenScreen with its form name and BQ_Z_PSYZCL.
    auto *p = qobject_cast<TfrmBQ_Pscl *>(OpenScreen(QStringLiteral("frmBQ_PSCL"), QStringLiteral("BQ_Z_PSYZCL")));
    ASSERT_NE(p, nullptr);
    QApplication::processEvents();
    ASSERT_GT(p->Waiting()->rowCount(), 0);
    // Looks for the first waiting row whose first column is still empty; -1 means none was found,
    // which the ASSERT_GE below rejects.
    int waiting = -1;
    for (int r = 0; r < p->Waiting()->rowCount() && waiting < 0; ++r)
        if (p->Waiting()->text(r, 0).isEmpty())
            waiting = r;
    ASSERT_GE(waiting, 0);
    // The order line id is kept, both to check that the same line still sits at that row after 执行
    // and to read its result from BQ_YPYZMX.
    const qint64 line = p->Waiting()->value(waiting, QStringLiteral("YZMXID")).toLongLong();
    p->DBGridEhWait->setCurrentSourceRow(waiting);
    p->TBtnZx->click();
    // The row is selected again after 执行 so that TBtnYx acts on the same line that was just
    // executed.
    p->DBGridEhWait->setCurrentSourceRow(waiting);
    EXPECT_EQ(p->Waiting()->value(waiting, QStringLiteral("YZMXID")).toLongLong(), line);
    EXPECT_EQ(p->Waiting()->text(waiting, 0), QStringLiteral("执行"));
    p->TBtnYx->click();
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT PSTGBZ FROM BQ_YPYZMX WHERE YZMXID = :l"),
                              {{QStringLiteral("l"), line}})
                  .toString(),
              QStringLiteral("+"));
    // Neither click may raise a message box.
    EXPECT_TRUE(messages().isEmpty());
    delete p;
}

WARD_DB_TEST_SUITE(DemoWard);

} // namespace
