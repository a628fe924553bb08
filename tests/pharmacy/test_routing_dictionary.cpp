// The prescription routing dictionary: the department tree from the codes,
// adding pharmacies (one already routed), the default tick, and the entry
// reading what is kept here; on both back ends.
#include "app/ShellFixture.h"
#include "patients/PatientFixture.h"

#include "app/Globals.h"
#include "database/StoredProc.h"
#include "pharmacy/PrescriptionScreens.h"
#include "pharmacy/UnitYJ_Ypfwfxdy.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace ward;
using patienttest::rows;

namespace {

// RoutingTreeParents gives each code the index of its parent, or -1 for a root; in the first case
// "K12" gets 1 because "K1" begins it and is nearer than "K", while "M" gets -1 because no earlier
// code begins it.
TEST(RoutingTree, EachCodeHangsUnderTheNearestOpenCodeThatBeginsIt)
{
    const struct Case {
        QStringList codes;
        QList<int> parents;
    } cases[] = {
        {{"K", "K1", "K12", "L", "L1", "M"}, {-1, 0, 1, -1, 3, -1}},
        {{"k", "K1", "K2", "K21"}, {-1, 0, 0, 2}},       // upper-cased both sides
        {{"A1", "A", "A2"}, {-1, -1, 1}},                 // a shorter code after a longer one starts anew
        {{}, {}},
    };
    // Each case's codes are streamed on failure, so a broken case can be told apart from the
    // others.
    for (const Case &c : cases)
        EXPECT_EQ(RoutingTreeParents(c.codes), c.parents) << c.codes.join(u',').toStdString();
}

// Each test starts from the same rows: a ward tree, three pharmacies, four drug categories and one
// existing route, seen by a user holding only the routing right.
class RoutingDictionary : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // When the fixture reports the test as skipped, nothing is seeded and the test body is not
        // reached with a half-built database.
        if (IsSkipped())
            return;
        // Wards K and K1 and L form the department tree, K1 nested under K; Y1 to Y3 are the
        // pharmacies offered for routing.
        db::execSql(conn(), QStringLiteral(
                                "INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, BMXZ00, FLAG00, CZBZ00) VALUES "
                                "(201, '内科病区', 'K', '9', 1, '1'), (202, '内科一病区', 'K1', '9', 1, '1'), "
                                "(203, '外科病区', 'L', '9', 1, '1'), (301, '住院药房', 'Y1', '3', 1, '1'), "
                                "(302, '门诊药房', 'Y2', '2', 1, '1'), (303, '中药房', 'Y3', '3', 1, '1')"));
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_YPLB00 (LBBH00, LBMC00) VALUES ('0', '西药'), ('1', '成药'), "
                                           "('2', '中草药'), ('3', '材料')"));
        // The one prior route: ward 202, category '0', to pharmacy 301 as its default, which later
        // makes 301 the duplicate when all three are added.
        db::execSql(conn(), QStringLiteral("INSERT INTO XT_YPFWFX (SLBMBH, YPLBBH, YFBMBH, MRBZ00) VALUES (202, '0', 301, 'Y')"));
        conn().commit();
        seedModules();
        userWithRights(7, QStringLiteral("77"), {QStringLiteral("BQ_S_YPFWFX")});
        RegisterPrescriptionScreens();
        showMain(QStringLiteral("7"));
        // Clearing the recorder drops whatever login and the main window raised, so the tests
        // count only the dialog's own boxes.
        recorder->boxes.clear();
        recorder->dialogs.clear();
    }
    std::unique_ptr<TfrmYJ_Ypfwfxdy> open()
    {
        auto d = std::make_unique<TfrmYJ_Ypfwfxdy>();
        d->show();
        // Processing events lets the loading done on show finish before the widgets are read.
        QApplication::processEvents();
        return d;
    }
    QStringList routed()
    {
        // The ordering keeps the compared lists stable, and each row comes back with its columns
        // joined by '|'.
        return rows(conn(), QStringLiteral("SELECT SLBMBH, YPLBBH, YFBMBH, MRBZ00 FROM XT_YPFWFX ORDER BY SLBMBH, YPLBBH, YFBMBH"));
    }
};

TEST_P(RoutingDictionary, TheListsShowTheTreeTheCategoriesAndTheRoutedPharmacies)
{
    auto d = open();
    ASSERT_EQ(d->TrVwCfks->topLevelItemCount(), 2);
    EXPECT_EQ(d->TrVwCfks->topLevelItem(0)->text(0), QStringLiteral("内科病区"));
    ASSERT_EQ(d->TrVwCfks->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(d->TrVwCfks->topLevelItem(0)->child(0)->text(0), QStringLiteral("内科一病区"));
    // Category '3' is left out, so three of the four seeded categories appear.
    EXPECT_EQ(d->LstVwYplb->count(), 3); // codes below '3'
    EXPECT_EQ(d->LstVwAllYf->topLevelItemCount(), 3);
    d->TrVwCfks->setCurrentItem(d->TrVwCfks->topLevelItem(0)->child(0));
    ASSERT_EQ(d->ChkLstBoxYf->count(), 1);
    EXPECT_EQ(d->ChkLstBoxYf->item(0)->text(), QStringLiteral("住院药房"));
    EXPECT_EQ(d->ChkLstBoxYf->item(0)->checkState(), Qt::Checked);
    // Category '1' has no route for ward 202, so the ticked list empties.
    d->LstVwYplb->setCurrentRow(1);
    EXPECT_EQ(d->ChkLstBoxYf->count(), 0);
}

TEST_P(RoutingDictionary, AddingThreeWithOneRoutedAddsTheOthersAndSaysSoOnceThenTheDefaultTickHoldsOne)
{
    auto d = open();
    d->TrVwCfks->setCurrentItem(d->TrVwCfks->topLevelItem(0)->child(0));
    // Selecting all three pharmacies includes 301, which is already routed for this ward and
    // category.
    d->LstVwAllYf->selectAll();
    d->BtnAdd->click();
    // Only one warning appears for the duplicate, while 302 and 303 are still added as non-default
    // and 301 keeps 'Y'.
    ASSERT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_EQ(recorder->dialogs.front().message, QStringLiteral("发往药房已经存在，不能重复增加！"));
    EXPECT_EQ(routed(), (QStringList{QStringLiteral("202|0|301|Y"), QStringLiteral("202|0|302|N"),
                                     QStringLiteral("202|0|303|N")}));
    ASSERT_EQ(d->ChkLstBoxYf->count(), 3);
    // The selection is cleared after adding, so a second click would not repeat the same add.
    EXPECT_TRUE(d->LstVwAllYf->selectedItems().isEmpty());

    // Unticking the only default: refused, left ticked, nothing written.
    QListWidgetItem *inpatient = d->ChkLstBoxYf->findItems(QStringLiteral("住院药房"), Qt::MatchExactly).value(0);
    ASSERT_NE(inpatient, nullptr);
    // Unticking the only default is refused; the tick is put back and 301 keeps 'Y' in the table.
    inpatient->setCheckState(Qt::Unchecked);
    EXPECT_EQ(messages().first(), QStringLiteral("必须指定一个默认药房!"));
    EXPECT_EQ(inpatient->checkState(), Qt::Checked);
    EXPECT_EQ(routed().first(), QStringLiteral("202|0|301|Y"));

    // A second tick makes that one the default alone.
    QListWidgetItem *herbal = d->ChkLstBoxYf->findItems(QStringLiteral("中药房"), Qt::MatchExactly).value(0);
    ASSERT_NE(herbal, nullptr);
    // Ticking 303 moves the default to it and clears 301, in both the table and the list.
    herbal->setCheckState(Qt::Checked);
    EXPECT_EQ(routed(), (QStringList{QStringLiteral("202|0|301|N"), QStringLiteral("202|0|302|N"),
                                     QStringLiteral("202|0|303|Y")}));
    int ticked = 0;
    for (int i = 0; i < d->ChkLstBoxYf->count(); ++i)
        ticked += d->ChkLstBoxYf->item(i)->checkState() == Qt::Checked ? 1 : 0;
    EXPECT_EQ(ticked, 1);

    // Removing asks first; No keeps it, Yes removes the highlighted one and
    // another becomes the default.
    d->ChkLstBoxYf->setCurrentItem(d->ChkLstBoxYf->findItems(QStringLiteral("中药房"), Qt::MatchExactly).value(0));
    // The recorder answers the confirmation box in advance; No leaves all three rows in place.
    recorder->answer(QMessageBox::No);
    d->BtnDelete->click();
    EXPECT_EQ(routed().size(), 3);
    d->ChkLstBoxYf->setCurrentItem(d->ChkLstBoxYf->findItems(QStringLiteral("中药房"), Qt::MatchExactly).value(0));
    recorder->answer(QMessageBox::Yes);
    d->BtnDelete->click();
    // With 303 removed, 301 takes back the default.
    EXPECT_EQ(routed(), (QStringList{QStringLiteral("202|0|301|Y"), QStringLiteral("202|0|302|N")}));
    // No transaction is left open after these writes.
    EXPECT_FALSE(module.DBHis().inTransaction());
}

// The fixture's tests are instantiated once for each back end.
WARD_DB_TEST_SUITE(RoutingDictionary);

} // namespace
