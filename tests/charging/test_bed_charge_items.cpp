// The bed charge items' screen: the regular charge items' screen for the
// bed kind, checked against it point by point, on both back ends.
#include "charging/ChargeScreenFixture.h"
#include "patients/PatientFixture.h"

#include "app/Globals.h"
#include "app/WardParameters.h"
#include "charging/ChargingScreens.h"
#include "charging/UnitBQ_Cwxmwh.h"
#include "charging/UnitBQ_Jzxmwh.h"
#include "components/EditRowSet.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "database/Query.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace bed_charge_items_tests {

using namespace chargetest;
using namespace ward;
using db::selectValue;

namespace {

// The fixture is the charging ward plus bed grade 1, beds 01 and 01+ held by stay 1, bed 02 held
// by stay 2, and the bed fee 2017 as the grade's item.
class BedChargeItems : public ChargeScreenTest {
protected:
    void SetUp() override
    {
        ChargeScreenTest::SetUp();
        if (IsSkipped())
            return;
        seedWard(conn());
        // Patient 1 holds bed 01 and an extra bed 01+; bed items are the bed fee.
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_CWDJ00 (CWDJ00, CWDJMC) VALUES (1, '普通床位')"));
        // Beds 01 and 02 have CWZT00 '1', and the extra bed 01+ has '2'. All three are in ward
        // 201, grade 1.
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_CWK000 (CH0000, BQH000, KSH000, CWDJ00, CWZT00, ZYID00) VALUES "
                                           "('01', 201, 201, 1, '1', 1), ('01+', 201, 201, 1, '2', 1), "
                                           "('02', 201, 201, 1, '1', 2)"));
        // Grade 1 charges item 2017 once (SFCS00 1), with JJSFBZ 'N'.
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_CWJM00 (ID0000, CWDJ00, SFXMID, SFCS00, JJSFBZ) VALUES "
                                           "(1, 1, 2017, 1, 'N')"));
        // This note is what the bed pick copies into BZ0000 in the second test.
        db::execSql(conn(), QStringLiteral("UPDATE BM_YYSFXM SET BZ0000 = '普通病房' WHERE SFXMID = 2017"));
        conn().commit();
        logInNurse({QStringLiteral("BQ_J_JZXMWH"), QStringLiteral("BQ_J_CWXMWH")});
        regularItemSettings();
        // today comes from the server, so the expected dates match the ones the screens write.
        today = module.DBHis().serverNow().date();
    }
    // Both form names open as TfrmBQ_Jzxmwh, so one class serves both the regular screen and the
    // bed screen.
    TfrmBQ_Jzxmwh &open(const char *formName) { return ShellTest::open<TfrmBQ_Jzxmwh>(QLatin1String(formName)); }
    void pick(TfrmBQ_Jzxmwh &s, int item) { ChargeScreenTest::pick(s, item, QStringLiteral("c")); }
    QDate today;
};

TEST_P(BedChargeItems, TheBedScreenDiffersFromTheRegularOneWhereTheTableSays)
{
    // Each case gives the form name, caption, footer, first grid column, picker view, saved
    // CLBZ00, the bed a new row gets, and whether import and the tip are shown.
    const struct Case {
        const char *form, *caption, *footer, *firstColumn, *pickerView, *savedTerm, *bed;
        bool import;
    } cases[] = {
        {"frmBQ_JZXMWH", "病人常规收费项目维护", "共有：2", "CLBZ00", "VW_BQ_YBSFXM", "1", "", true},
        {"frmBQ_CWXMWH", "病人床位收费项目维护", "共有病人：2", "CH0000", "VW_BQ_CWSFXM", "0", "01", false},
    };
    // The same steps run on both forms. SCOPED_TRACE labels any failure with the form name.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        TfrmBQ_Jzxmwh &s = open(c.form);
        EXPECT_EQ(s.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(s.LblZybrFooter->text(), QString::fromUtf8(c.footer));
        EXPECT_EQ(s.TBtnImport->isVisibleTo(&s), c.import);
        EXPECT_EQ(s.LblTip->isVisibleTo(&s), c.import);
        EXPECT_EQ(s.PickerView(), QLatin1String(c.pickerView));
        EXPECT_EQ(s.Items()->fieldOfColumn(0), QLatin1String(c.firstColumn));
        // A new row: quantity 1, the server's date, the entry user and, on
        // the bed screen, the patient's first bed; the 床号 column current.
        s.TBtnAdd->click();
        ASSERT_EQ(s.Items()->rowCount(), 1);
        EXPECT_EQ(s.DBGridEhSfxm->currentIndex().column(), 0);
        EXPECT_EQ(s.Items()->text(0, QStringLiteral("QSRQ00")), ymd(today));
        EXPECT_EQ(s.Items()->text(0, QStringLiteral("CH0000")), QLatin1String(c.bed));
        pick(s, kBed);
        // An amount of 0 stops the save on the price column, in the screen's words.
        s.Items()->setValue(0, QStringLiteral("SFJE00"), 0);
        s.TBtnSaveClick();
        ASSERT_FALSE(messages().isEmpty());
        // The text must be the screen's own Kind().amountText, so each kind words the refusal
        // itself.
        EXPECT_EQ(messages().last(), s.Kind().amountText);
        EXPECT_EQ(s.DBGridEhSfxm->currentIndex().column(), s.Items()->columnOfField(QStringLiteral("SFJE00")));
        recorder->boxes.clear();
        s.Items()->setValue(0, QStringLiteral("SFJE00"), 30);
        s.TBtnSaveClick();
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
        // The newest row carries the screen's kind, the case's term, the bed (01 on the bed
        // screen, empty on the regular one) and today.
        EXPECT_EQ(patienttest::rows(conn(), QStringLiteral("SELECT XMLB00, CLBZ00, COALESCE(CH0000, ''), QSRQ00 "
                                                           "FROM BQ_JZXM00 WHERE ID0000 = (SELECT MAX(ID0000) FROM BQ_JZXM00)")),
                  QStringList{QStringLiteral("%1|%2|%3|%4").arg(s.Kind().kind, QLatin1String(c.savedTerm),
                                                               QLatin1String(c.bed), ymd(today))});
        // Closing the form and processing events lets it go before the next case opens a new one.
        s.close();
        QApplication::processEvents();
    }
}

TEST_P(BedChargeItems, TheBedListHoldsThePatientsBedsAndThePickTakesTheItemsNote)
{
    TfrmBQ_Jzxmwh &s = open("frmBQ_CWXMWH");
    // Only stay 1's beds are listed. Bed 02 belongs to stay 2.
    EXPECT_EQ(s.Items()->pickTexts(QStringLiteral("CH0000")), (QStringList{QStringLiteral("01"), QStringLiteral("01+")}));
    s.TBtnAdd->click();
    pick(s, kBed);
    EXPECT_EQ(s.Items()->text(0, QStringLiteral("BZ0000")), QStringLiteral("普通病房"));
    // Enter in the picker brings the grid back on the price.
    EXPECT_EQ(s.DBGridEhSfxm->currentIndex().column(), s.Items()->columnOfField(QStringLiteral("SFJE00")));
    // Column 0 is CH0000 on the bed screen, so this picks the extra bed 01+ before the save.
    s.Items()->setData(s.Items()->index(0, 0), QStringLiteral("01+"));
    s.TBtnSaveClick();
    // XMLB00 '1' is the bed kind, the same kind the third test gives addItem for the bed screen.
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT CH0000 FROM BQ_JZXM00 WHERE XMLB00 = '1'")).toString(),
              QStringLiteral("01+"));

    // A patient without a bed: an empty list and new rows without a bed.
    db::execSql(conn(), QStringLiteral("UPDATE BM_CWK000 SET ZYID00 = NULL, CWZT00 = '0' WHERE ZYID00 = 2"));
    conn().commit();
    // Source row 1 is stay 2, whose bed was just freed. Reloading the header rereads its bed list.
    s.DBGridEhZybr->setCurrentSourceRow(1);
    s.LoadPatientHeader();
    ASSERT_EQ(s.EdtZyh->text(), QStringLiteral("Z002"));
    EXPECT_TRUE(s.Items()->pickTexts(QStringLiteral("CH0000")).isEmpty());
    s.TBtnAdd->click();
    EXPECT_TRUE(s.Items()->value(0, QStringLiteral("CH0000")).isNull());
}

TEST_P(BedChargeItems, StoppingABedItemAsksAgainOnlyWhenPostedUpToBeforeYesterday)
{
    // postedDaysAgo sets GZRQ00 relative to today. questions is both the number of Yes answers
    // queued and the number of boxes expected.
    const struct Case {
        const char *form;
        int postedDaysAgo;
        int questions; // the general one, and the not-yet-posted one
    } cases[] = {{"frmBQ_CWXMWH", 1, 1}, {"frmBQ_CWXMWH", 2, 2}, {"frmBQ_JZXMWH", 1, 2}, {"frmBQ_CWXMWH", 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.form)).arg(c.postedDaysAgo).toStdString());
        // The row's kind follows the form: '1' for the bed screen and '0' for the regular one, so
        // each screen lists the item.
        const QString kind = QLatin1String(c.form) == QLatin1String("frmBQ_CWXMWH") ? QStringLiteral("1") : QStringLiteral("0");
        // The item starts five days ago. For example, with postedDaysAgo 2 it was posted up to the
        // day before yesterday.
        const qint64 id = addItem(conn(), kPlain, kBed, QStringLiteral("0"), ymd(today.addDays(-5)),
                                  ymd(today.addDays(-c.postedDaysAgo)), {}, 1, kind);
        TfrmBQ_Jzxmwh &s = open(c.form);
        s.RBtnExecute->setChecked(true);
        ASSERT_EQ(s.Items()->rowCount(), 1);
        s.DBGridEhSfxm->selectAll();
        recorder->boxes.clear();
        // The cases trace as follows. On the bed screen, an item posted yesterday or today asks
        // once, and one posted two days ago asks twice. The regular screen asks twice even when
        // the item was posted yesterday.
        for (int i = 0; i < c.questions; ++i)
            recorder->answer(QMessageBox::Yes);
        s.TBtnStop->click();
        // Counting the boxes proves that no question beyond those answered was asked.
        EXPECT_EQ(int(recorder->boxes.size()), c.questions);
        // Every case ends with the item stopped today.
        EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT TZRQ00 FROM BQ_JZXM00 WHERE ID0000 = :i"),
                              {{QStringLiteral("i"), id}})
                      .toString(),
                  ymd(today));
        // The form is closed before the next case, whose addItem row the reopened screen then
        // lists.
        s.close();
        QApplication::processEvents();
    }
}

WARD_DB_TEST_SUITE(BedChargeItems);

} // namespace

} // namespace bed_charge_items_tests
