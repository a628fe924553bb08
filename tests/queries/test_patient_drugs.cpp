// The patient drug query: the ward's patients, finding one by bed or
// admission number, the order requisition tree and the loose prescription
// tree with their lines, on both back ends.
#include "queries/WardQueryFixture.h"

#include "queries/UnitBQ_BRCFCX.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace patient_drugs_tests {

using namespace wardquerytest;
using namespace ward;

namespace {

// Drives the patient drug query, opened from its menu command, against rows seeded before each
// test. It checks the ward's patient list, the lookup by bed or admission number, and the order
// and prescription trees with their line grids. SetUp seeds the drugs, five requisitions and two
// prescriptions with their lines, and commits them all before the screen is opened. The two
// helpers read a node's child texts and type a value followed by Return. The suite macro at the
// end runs each test on both back ends.
class PatientDrugs : public WardQueryTest {
protected:
    void SetUp() override
    {
        WardQueryTest::SetUp();
        // Returns before seeding when the base setup has marked the test skipped, so nothing is
        // written.
        if (IsSkipped())
            return;
        seedDrugs(conn());
        // 张三: two charged groups on the 1st (two charge dates), one
        // dispensed on the 2nd; 李四 one line; 赵六 of ward 202 one line.
        addRequisition(conn(), {.id = 1, .stay = 1001, .quantity = 6, .price = 1, .state = "1", .entry = "20260301",
                                .charged = "20260301"});
        // Drug 2 at 2 × 5 = 10, plus requisition 1 at 6 × 1 = 6: the two charged lines of the 1st
        // total the 16 the footer shows.
        addRequisition(conn(), {.id = 2, .stay = 1001, .drug = 2, .quantity = 2, .price = 5, .state = "1",
                                .entry = "20260301", .charged = "20260302"});
        // State '2' with a dispense date makes the 已发药 group of the 2nd; 3 × 1 = 3 brings stay
        // 1001's lines to three.
        addRequisition(conn(), {.id = 3, .stay = 1001, .quantity = 3, .price = 1, .state = "2", .entry = "20260302",
                                .charged = "20260302", .dispensed = "20260302"});
        // 李四's only line, with no state or charge date.
        addRequisition(conn(), {.id = 4, .stay = 1002, .quantity = 1, .price = 1, .entry = "20260301"});
        // Stay 1004 lies on the other ward, so neither the list nor a lookup by its number may
        // find it here.
        addRequisition(conn(), {.id = 5, .stay = 1004, .ward = kOtherWard, .entry = "20260301"});
        // Two prescriptions of stay 1001 on the 1st and 3rd give the prescription tree its two
        // date nodes; CF01's state '1' is shown as 已记账.
        db::execSql(conn(), QStringLiteral("INSERT INTO YF_ZYCF00 (CFLSH0, ZYID00, YFBMBH, YPDLBH, CFZJE0, CFZT00, SRRQ00, "
                                           "SRSJ00) VALUES ('CF01', 1001, 301, '0', 12, '1', '20260301', '10:00:00'), "
                                           "('CF02', 1001, 301, '0', 5, '0', '20260303', '10:00:00')"));
        // One line per prescription; CF02's single line is the one shown when its node is chosen.
        db::execSql(conn(), QStringLiteral("INSERT INTO YF_ZYCFMX (CFID00, CFLSH0, YPNM00, YPMC00, YPZSL0, CFDW00, ZHL000, "
                                           "LSDJ00, YPJE00) VALUES (1, 'CF01', 1, '阿莫西林胶囊', 12, '粒', 1, 1, 12), "
                                           "(2, 'CF02', 2, '板蓝根颗粒', 1, '袋', 1, 5, 5)"));
        conn().commit();
    }
    // Column 0 texts of the direct children in order; empty for a leaf.
    static QStringList children(const QTreeWidgetItem *item)
    {
        QStringList t;
        for (int i = 0; i < item->childCount(); ++i)
            t << item->child(i)->text(0);
        return t;
    }
    // Focus comes before the text so Return reaches this edit. The event pass lets queued handlers
    // finish before the test reads the screen.
    static void typeAndEnter(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
    }
};

TEST_P(PatientDrugs, ListsTheWardsPatientsAndBuildsTheOrderTreeWithItsLines)
{
    auto &s = fromMenu<TfrmBQ_BRCFCX>("BQ_Q_BRCFCX");
    ASSERT_EQ(s.ListViewBRXX->topLevelItemCount(), 2); // the discharged and ward 202's are not listed
    EXPECT_EQ(s.ListViewBRXX->topLevelItem(0)->text(0), QStringLiteral("01床张三"));
    EXPECT_EQ(s.ListViewBRXX->topLevelItem(1)->text(0), QStringLiteral("10床李四"));
    // Nothing is chosen when the screen opens.
    EXPECT_EQ(s.CurrentIndex(), -1);

    // Choosing 张三 fills the details: stay 1001 shows admission number Z1001 and one root node
    // named after him.
    s.ListViewBRXX->setCurrentItem(s.ListViewBRXX->topLevelItem(0));
    EXPECT_EQ(s.CurrentStay(), QStringLiteral("1001"));
    EXPECT_EQ(s.EditZYH->text(), QStringLiteral("Z1001"));
    EXPECT_EQ(s.EditXB->text(), QStringLiteral("男"));
    ASSERT_EQ(s.TrVwBRYZCF->topLevelItemCount(), 1);
    EXPECT_EQ(s.TrVwBRYZCF->topLevelItem(0)->text(0), QStringLiteral("张三"));

    s.BuildOrderTree();
    QTreeWidgetItem *root = s.TrVwBRYZCF->topLevelItem(0);
    // Date nodes come from the entry dates of requisitions 1–3.
    EXPECT_EQ(children(root), (QStringList{QStringLiteral("20260301"), QStringLiteral("20260302")}));
    // The two charged groups of the 1st make one node, by the first charge date.
    EXPECT_EQ(children(root->child(0)), QStringList{QStringLiteral("已记账20260301")});
    EXPECT_EQ(children(root->child(1)), QStringList{QStringLiteral("已发药20260302")});
    // The first date node is chosen and shows that day's lines.
    EXPECT_EQ(s.TrVwBRYZCF->currentItem(), root->child(0));
    // Requisitions 1 and 2 were entered on the 1st: 6 + 10 = 16.
    EXPECT_EQ(s.OrderLines().rowCount(), 2);
    EXPECT_EQ(s.OrderLines().footerText(QStringLiteral("YPJE00")), QStringLiteral("16"));
    EXPECT_EQ(s.OrderLines().footerText(QStringLiteral("YPMC00")), QStringLiteral("合计:"));

    s.TrVwBRYZCF->setCurrentItem(root->child(0)->child(0));
    ASSERT_EQ(s.OrderLines().rowCount(), 1); // charged on the 1st only
    EXPECT_EQ(s.OrderLines().text(0, QStringLiteral("YPMC00")), QStringLiteral("阿莫西林胶囊"));
    EXPECT_EQ(s.OrderLines().text(0, QStringLiteral("QLZTMC")), QStringLiteral("已记账"));
    EXPECT_EQ(s.OrderLines().text(0, QStringLiteral("HZBZ00")), QStringLiteral("汇总"));
    // The root shows every line of the stay: 1, 2 and 3.
    s.TrVwBRYZCF->setCurrentItem(root);
    EXPECT_EQ(s.OrderLines().rowCount(), 3);
}

TEST_P(PatientDrugs, ThePrescriptionTreeShowsAPrescriptionsLinesAndADateNoneAtAll)
{
    auto &s = fromMenu<TfrmBQ_BRCFCX>("BQ_Q_BRCFCX");
    // Index 0 is 张三, the first patient listed.
    s.ChoosePatient(0);
    s.BuildPrescriptionTree();
    QTreeWidgetItem *root = s.TrVwBRLSCF->topLevelItem(0);
    // The entry dates of CF01 and CF02.
    EXPECT_EQ(children(root), (QStringList{QStringLiteral("20260301"), QStringLiteral("20260303")}));
    EXPECT_EQ(children(root->child(0)), QStringList{QStringLiteral("已记账CF01号")});
    EXPECT_EQ(s.PrescriptionLines().rowCount(), 0); // the date node chosen
    // CF02's node under the 3rd.
    s.TrVwBRLSCF->setCurrentItem(root->child(1)->child(0));
    ASSERT_EQ(s.PrescriptionLines().rowCount(), 1);
    EXPECT_EQ(s.PrescriptionLines().text(0, QStringLiteral("YPMC00")), QStringLiteral("板蓝根颗粒"));
    s.TrVwBRLSCF->setCurrentItem(root->child(1));
    EXPECT_EQ(s.PrescriptionLines().rowCount(), 0);
    s.TrVwBRLSCF->setCurrentItem(root);
    // On the root the line list is closed, not merely empty.
    EXPECT_FALSE(s.PrescriptionLines().isOpen());
}

TEST_P(PatientDrugs, ADischargedPatientIsFoundByAdmissionNumberButNotByBed)
{
    auto &s = fromMenu<TfrmBQ_BRCFCX>("BQ_Q_BRCFCX");
    typeAndEnter(s.EditCH, QStringLiteral("10"));
    // Bed 10 is 李四, the second patient listed.
    EXPECT_EQ(s.CurrentIndex(), 1);
    EXPECT_EQ(s.EditXM->text(), QStringLiteral("李四"));

    // Bed 02 was 王五's, but he left: nobody, and the screen is emptied.
    typeAndEnter(s.EditCH, QStringLiteral("02"));
    EXPECT_EQ(s.CurrentIndex(), -1);
    EXPECT_TRUE(s.CurrentStay().isEmpty());
    EXPECT_TRUE(s.EditZYH->text().isEmpty());
    EXPECT_EQ(s.TrVwBRYZCF->topLevelItemCount(), 0);
    // An unknown bed clears the screen without a message, unlike an unknown admission number
    // below.
    EXPECT_TRUE(messages().isEmpty());

    // The discharged 王五 is still found by admission number, and the bed box is cleared.
    typeAndEnter(s.EditZYH, QStringLiteral("Z1003"));
    EXPECT_EQ(s.CurrentStay(), QStringLiteral("1003"));
    EXPECT_EQ(s.EditXM->text(), QStringLiteral("王五"));
    EXPECT_TRUE(s.EditCH->text().isEmpty());
    EXPECT_EQ(s.TrVwBRYZCF->topLevelItemCount(), 1);

    // Another ward's patient is nobody here.
    typeAndEnter(s.EditZYH, QStringLiteral("Z1004"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("查无此人！")});
    EXPECT_TRUE(s.CurrentStay().isEmpty());
}

TEST_P(PatientDrugs, AWardWithoutPatientsSaysSo)
{
    // Ward 203 has no patients; the message names the ward by the name set here.
    ward::CurrentWardId = QString::number(203);
    ward::CurrentWardName = QStringLiteral("儿科");
    auto &s = fromMenu<TfrmBQ_BRCFCX>("BQ_Q_BRCFCX");
    EXPECT_EQ(s.ListViewBRXX->topLevelItemCount(), 0);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("该儿科病区没有在院病人")});
}

WARD_DB_TEST_SUITE(PatientDrugs);

} // namespace

} // namespace patient_drugs_tests
