// The agency items' browse and entry screens: the accounts an agency item
// may be charged to, the browse screen's one button per view, the patient
// handed from the browse screen to the entry screen; both back ends.
#include "charging/ChargeScreenFixture.h"
#include "patients/PatientFixture.h"

#include "app/Globals.h"
#include "charging/AgencyItems.h"
#include "charging/ChargingScreens.h"
#include "charging/UnitBQ_Dbxmwh.h"
#include "charging/UnitBQ_Dbxmzsg.h"
#include "components/EditRowSet.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace agency_items_tests {

using namespace chargetest;
using namespace ward;
using db::selectValue;

namespace {

// The fixture is the charging ward plus four more account categories, six accounts (five for
// patient 101 and one for 102), and a login holding rights BQ_J_DBXMLL and BQ_J_DBXMWH.
class AgencyItems : public ChargeScreenTest {
protected:
    void SetUp() override
    {
        ChargeScreenTest::SetUp();
        // When the base SetUp has skipped the test, nothing is seeded.
        if (IsSkipped())
            return;
        seedWard(conn());
        // Patient 1's accounts: only the agency ones of categories in force,
        // not outpatient ones, of a use above 1 qualify (a frozen one too).
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_BRJFLB (JFLBID, JFLBMC, SFMZ00, SYBZ00, SFYX00) VALUES "
                                           "(4, '门诊帐户', 'Y', 2, 'Y'), (5, '普通帐户', 'N', 1, 'Y'), "
                                           "(6, '停用帐户', 'N', 2, 'N'), (7, '陪护帐户', 'N', 3, 'Y')"));
        // Patient 101 gets one account in each of categories 3 to 7, and only categories 3 and 7
        // are offered. Patient 102's single category 3 account is why the entry screen in the
        // third test has one entry.
        db::execSql(conn(), QStringLiteral("INSERT INTO ZY_BRZHXX (BRID00, JFLBID, ZYID00, ZYE000, YKZYE0, YXQFJE, TYJE00, "
                                           "SFDJ00) VALUES (101, 3, 1, 300, 300, 20, 10, '0'), (101, 4, 1, 1, 1, 0, 0, '0'), "
                                           "(101, 5, 1, 1, 1, 0, 0, '0'), (101, 6, 1, 1, 1, 0, 0, '0'), "
                                           "(101, 7, 1, 50, 50, 0, 0, '1'), (102, 3, 2, 80, 80, 0, 0, '0')"));
        conn().commit();
        logInNurse({QStringLiteral("BQ_J_DBXMLL"), QStringLiteral("BQ_J_DBXMWH")});
        // The handover is a global, so it is reset here. Otherwise a value left by an earlier test
        // could open the entry screen on another patient.
        AgencyHandoverZYID = 0;
    }
};

TEST_P(AgencyItems, OnlyQualifyingAccountsAreOfferedAndTheirStateShown)
{
    // Reads the qualifying accounts of stay 1, patient 101.
    const QList<AgencyAccount> accounts = ReadAgencyAccounts(conn(), kPlain);
    ASSERT_EQ(accounts.size(), 2);
    // The category 3 row holds ZYE000 300, YXQFJE 20 and TYJE00 10, and its text shows 310.00 with
    // √. Category 7 has SFDJ00 '1' and shows its 50.00 with ×.
    EXPECT_EQ(AgencyAccountText(accounts.at(0)), QStringLiteral("代办帐户:310.00元 √"));
    EXPECT_EQ(AgencyAccountText(accounts.at(1)), QStringLiteral("陪护帐户:50.00元 ×"));

    // With the handover at 0, the entry screen opens on Z001.
    auto &s = open<TfrmBQ_Dbxmzsg>("frmBQ_DBXMZSG");
    ASSERT_EQ(s.EdtZyh->text(), QStringLiteral("Z001"));
    EXPECT_FALSE(s.EdtXm->isVisibleTo(&s));
    EXPECT_EQ(s.ECmbKyje->count(), 2);
    EXPECT_EQ(s.ECmbKyje->currentText(), QStringLiteral("代办帐户:310.00元 √"));
    // The account column's pick list offers the same two categories, by name.
    EXPECT_EQ(s.Items()->pickTexts(QStringLiteral("JFLBID")), (QStringList{QStringLiteral("代办帐户"), QStringLiteral("陪护帐户")}));

    // A new row: the first account, quantity 1, the server's date; an amount of 0 is saved.
    s.TBtnAdd->click();
    // While the new row is in edit, the patient grid is disabled.
    EXPECT_EQ(s.EditState(), QStringLiteral("ADD"));
    EXPECT_FALSE(s.DBGridEhZybr->isEnabled());
    ASSERT_EQ(s.Items()->rowCount(), 1);
    // JFLBID 3 is the first account offered.
    EXPECT_EQ(s.Items()->text(0, QStringLiteral("JFLBID")), QStringLiteral("3"));
    EXPECT_EQ(s.Items()->text(0, QStringLiteral("QSRQ00")), ymd(conn().serverNow().date()));
    s.DBGridEhSfxm->setFocus();
    // Setting ResultValues and emitting exited() drives the picker's choice. The last value, 2001,
    // ends up as the saved SFXMID.
    s.ShowPicker(QStringLiteral("p"));
    s.InpEdtSfxm->setText(QStringLiteral("陪护代办费"));
    s.InpEdtSfxm->ResultValues = {QStringLiteral("陪护代办费"), QStringLiteral("0601"), QStringLiteral("PHDBF"),
                                  QStringLiteral("BRWLX"), QStringLiteral("0"), QStringLiteral("日"), QStringLiteral("2001")};
    emit s.InpEdtSfxm->exited();
    // Without an account the save stops on the account column.
    s.Items()->setValue(0, QStringLiteral("JFLBID"), QVariant());
    s.TBtnSave->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("必须指定代办费的扣费账户")});
    EXPECT_EQ(s.DBGridEhSfxm->currentIndex().column(), 0);
    // Account 7 has SFDJ00 '1', yet the save accepts it.
    s.Items()->setValue(0, QStringLiteral("JFLBID"), 7);
    s.TBtnSave->click();
    EXPECT_EQ(s.EditState(), QStringLiteral("SAVE"));
    EXPECT_EQ(patienttest::rows(conn(), QStringLiteral("SELECT XMLB00, CLBZ00, JFLBID, SFXMID, SFJE00, CS0000, LRRXM0 "
                                                       "FROM BQ_JZXM00")),
              QStringList{QStringLiteral("2|1|7|2001|0|1|王护士")});
}

TEST_P(AgencyItems, TheBrowseButtonDeletesNewItemsStopsPostedOnesAndRestsElsewhere)
{
    // t is the server's today and y its yesterday, so the results do not follow the test machine's
    // clock.
    const QString t = ymd(conn().serverNow().date()), y = ymd(conn().serverNow().date().addDays(-1));
    // fresh is an agency item (kind '2', term '1') that was never posted. posted started yesterday
    // and has GZRQ00 today.
    const qint64 fresh = addItem(conn(), kPlain, kNursing, QStringLiteral("1"), t, {}, {}, 1, QStringLiteral("2"));
    const qint64 posted = addItem(conn(), kPlain, kOxygen, QStringLiteral("0"), y, t, {}, 1, QStringLiteral("2"));
    auto &s = open<TfrmBQ_Dbxmwh>("frmBQ_DBXMWH");
    // Each case selects one view and checks the stop button's caption and state and how many of
    // the two items it lists. Only the New view turns the button into a delete.
    const struct Case {
        QRadioButton *TfrmBQ_Dbxmwh::*view;
        const char *caption;
        bool enabled;
        int rows;
    } cases[] = {{&TfrmBQ_Dbxmwh::RBtnNew, "删除(&D)", true, 1},      {&TfrmBQ_Dbxmwh::RBtnExecute, "停止(&S)", true, 1},
                 {&TfrmBQ_Dbxmwh::RBtnAll, "停止(&S)", false, 2},     {&TfrmBQ_Dbxmwh::RBtnTodayStop, "停止(&S)", false, 0},
                 {&TfrmBQ_Dbxmwh::RBtnHistoryStop, "停止(&S)", false, 0}};
    // The check is made right after each radio button is set, with no event loop pass in between.
    for (const Case &c : cases) {
        (s.*c.view)->setChecked(true);
        EXPECT_EQ(s.TBtnStop->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(s.TBtnStop->isEnabled(), c.enabled);
        EXPECT_EQ(s.Items()->rowCount(), c.rows);
    }

    // In the New view, one Yes answer removes the fresh row from BQ_JZXM00.
    s.RBtnNew->setChecked(true);
    s.DBGridEhSfxm->selectAll();
    recorder->answer(QMessageBox::Yes);
    s.TBtnStop->click();
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BQ_JZXM00 WHERE ID0000 = :i"), {{QStringLiteral("i"), fresh}})
                  .toInt(),
              0);
    // In the Execute view, the same button stops the item. Yes sets its TZRQ00 to today, and the
    // item then leaves that view's list.
    s.RBtnExecute->setChecked(true);
    s.DBGridEhSfxm->selectAll();
    recorder->answer(QMessageBox::Yes);
    s.TBtnStop->click();
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT TZRQ00 FROM BQ_JZXM00 WHERE ID0000 = :i"), {{QStringLiteral("i"), posted}})
                  .toString(),
              t);
    EXPECT_EQ(s.Items()->rowCount(), 0);
}

TEST_P(AgencyItems, TheEntryScreenOpensOnTheBrowseScreensPatientUntilItIsClosed)
{
    // CurrentPatientZYID makes stay 1 the browse screen's first patient.
    CurrentPatientZYID = QString::number(kPlain);
    auto &b = open<TfrmBQ_Dbxmwh>("frmBQ_DBXMWH");
    ASSERT_EQ(b.EdtZyh->text(), QStringLiteral("Z001"));
    // Moving to source row 1 and reloading the header shows Z002. This also stores stay 2 in
    // AgencyHandoverZYID, which is compared as a double.
    b.DBGridEhZybr->setCurrentSourceRow(1);
    b.LoadPatientHeader();
    ASSERT_EQ(b.EdtZyh->text(), QStringLiteral("Z002"));
    EXPECT_EQ(AgencyHandoverZYID, double(kInsured));
    // After the button and an event loop pass, OpenChildForm yields the entry screen. It shows
    // Z002 and patient 102's single account.
    b.TBtnMaintain->click();
    QApplication::processEvents();
    auto *e = qobject_cast<TfrmBQ_Dbxmzsg *>(main->OpenChildForm(QStringLiteral("frmBQ_DBXMZSG")));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->EdtZyh->text(), QStringLiteral("Z002"));
    EXPECT_EQ(e->ECmbKyje->count(), 1);
    // Once both screens are closed, the handover is back at 0, so a new entry screen falls back to
    // Z001.
    e->close();
    b.close();
    QApplication::processEvents();
    EXPECT_EQ(AgencyHandoverZYID, 0.0);
    auto &again = open<TfrmBQ_Dbxmzsg>("frmBQ_DBXMZSG");
    EXPECT_EQ(again.EdtZyh->text(), QStringLiteral("Z001"));
}

// Instantiates the TEST_P cases of this suite, once for each back end according to the file's
// heading.
WARD_DB_TEST_SUITE(AgencyItems);

} // namespace

} // namespace agency_items_tests
