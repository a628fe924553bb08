// The demo hospital: a nurse of the first ward prices the ECG the second
// ward ordered, adds a charge item to it, and keeps the ward's common items
// from the trees.
#include "orders/DemoWardFixture.h"

#include "charging/ChargingScreens.h"
#include "charging/UnitYJ_Kscysfxm.h"
#include "clinical/ClinicalScreens.h"
#include "clinical/MedTechListModel.h"
#include "clinical/UnitYJ_Xmjj.h"
#include "clinical/UnitYj_Xmjj_Add.h"
#include "components/CodeTree.h"
#include "components/EditRowSet.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "queries/QueryScreens.h"
#include "queries/UnitBQ_Kscyzlxm.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace pricing_demo_tests {

using namespace ordertest;
using namespace ward;

namespace {

// Registers the clinical, charging and query screens, then shows the main window as the nurse.
// Every test opens its screen by form name through that window.
class DemoPricing : public DemoWardTest {
protected:
    void SetUp() override
    {
        DemoWardTest::SetUp();
        // A skipped back end leaves the fixture without a window, so SetUp stops here.
        if (IsSkipped())
            return;
        RegisterClinicalScreens();
        RegisterChargingScreens();
        RegisterQueryScreens();
        showMain(QString::fromLatin1(kNurse));
        // Messages from logging in are dropped, so the tests see only their own.
        clearMessages();
    }
};

TEST_P(DemoPricing, NursePricesTheEcgAndAddsAChargeItem)
{
    auto &w = open<TfrmYJ_Xmjj>(QStringLiteral("frmYJ_XMJJ"));
    // The dates come from the server clock, so the list covers the demo orders made today on the
    // server.
    const QDate today = conn().serverNow().date();
    w.DtpFrom->setDate(today);
    w.DtpTo->setDate(today);
    // A blank number and Return list every patient's items.
    w.EdtHm->clear();
    w.EdtHm->setFocus();
    QTest::keyClick(w.EdtHm, Qt::Key_Return);
    int ecg = -1;
    // Keeps the last row whose short name and MZZYBZ match; ASSERT_GE prints the row count if none
    // does.
    for (int r = 0; r < w.QryXm->rowCount(); ++r)
        if (w.QryXm->textAt(r, QStringLiteral("ZLXMJC")).trimmed() == QStringLiteral("心电图检查")
            && w.QryXm->textAt(r, QStringLiteral("MZZYBZ")) == QLatin1String("1"))
            ecg = r;
    ASSERT_GE(ecg, 0) << w.QryXm->rowCount();
    // The document number is kept to check the database after the save.
    const qint64 doc = w.QryXm->textAt(ecg, QStringLiteral("YJDJH0")).toLongLong();
    // Choosing the row loads its pricing lines into QryJj, which must already hold the ECG line.
    w.DBGridXm->setCurrentSourceRow(ecg);
    ASSERT_GE(w.QryJj->rowCount(), 1);
    EXPECT_EQ(w.QryJj->text(0, QStringLiteral("XMMC00")), QStringLiteral("心电图"));

    // Stands in for the modal add dialog: it picks the first offered charge item and confirms. Any
    // other dialog is rejected.
    recorder->driveDialog = [](QDialog &d) {
        auto *add = qobject_cast<TfrmYj_Xmjj_Add *>(&d);
        if (!add)
            return int(QDialog::Rejected);
        add->DBGridSfxm->selectRow(0);
        add->BtnOk->click();
        return int(QDialog::Accepted);
    };
    w.TBtnAdd->click();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("添加完毕"))) << messages().join('\n').toStdString();
    EXPECT_EQ(w.QryJj->rowCount(), 2);
    w.TBtnSave->click();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("保存完毕!"))) << messages().join('\n').toStdString();
    // After the save the item is in state "1" and both lines, the ECG and the added one, are
    // stored.
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT XMZT00 FROM YJ_YW0000 WHERE YJDJH0 = :d"),
                              {{QStringLiteral("d"), doc}})
                  .toString(),
              QStringLiteral("1"));
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM YJ_YWJJ00 WHERE YJDJH0 = :d"),
                              {{QStringLiteral("d"), doc}})
                  .toInt(),
              2);
}

TEST_P(DemoPricing, HeadNurseKeepsTheWardsCommonItemsFromTheTrees)
{
    // The ward's dictionaries are the head nurse's.
    const QString headNurse = headNurseOf(kFirstWard);
    ASSERT_FALSE(headNurse.isEmpty());
    // Shows the main window again as the head nurse, logged into the first ward.
    showMain(headNurse);
    loginWard(kFirstWard);
    clearMessages();
    auto &charges = open<TfrmYJ_Kscysfxm>(QStringLiteral("frmYJ_Kscysfxm"));
    charges.OpenHospital();
    QTreeWidgetItem *exams = FindCodeNode(charges.TrvwYysfxm, QStringLiteral("02"));
    ASSERT_NE(exams, nullptr);
    // The category node is made current before its child is looked up, and it must have children
    // by then.
    charges.TrvwYysfxm->setCurrentItem(exams);
    ASSERT_GT(exams->childCount(), 0);
    charges.TrvwYysfxm->setCurrentItem(FindCodeNode(charges.TrvwYysfxm, QStringLiteral("0201")));
    // Adding the chosen hospital charge item must put a node with the same code into the ward's
    // own tree.
    charges.BtnAdd->click();
    EXPECT_NE(FindCodeNode(charges.TrVwKssfxm, QStringLiteral("0201")), nullptr) << messages().join('\n').toStdString();

    auto &treatments = open<TfrmBQ_Kscyzlxm>(QStringLiteral("frmBQ_Kscyzlxm"));
    treatments.OpenHospital();
    QTreeWidgetItem *care = FindCodeNode(treatments.TrvwZlzd, QStringLiteral("004"));
    ASSERT_NE(care, nullptr);
    treatments.TrvwZlzd->setCurrentItem(care);
    treatments.TrvwZlzd->setCurrentItem(FindCodeNode(treatments.TrvwZlzd, QStringLiteral("004001")));
    treatments.BtnAdd->click();
    EXPECT_NE(FindCodeNode(treatments.TrVwKscyzlxm, QStringLiteral("004001")), nullptr)
        << messages().join('\n').toStdString();
    // Code 002001 comes from the demo data and must survive the addition.
    EXPECT_NE(FindCodeNode(treatments.TrVwKscyzlxm, QStringLiteral("002001")), nullptr);
}

WARD_DB_TEST_SUITE(DemoPricing);

} // namespace

} // namespace pricing_demo_tests
