// The cancellation screen driven as a nurse uses it: the list and its
// views, the buttons by state and toggle, voiding, reversing and undoing,
// the bed look-up.
#include "clinical/MedTechScreenFixture.h"

#include "clinical/UnitBQ_Xmcx.h"
#include "clinical/MedTechListModel.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace cancellation_screen_tests {

using namespace medtechtest;
using namespace ward;

namespace {

class CancellationScreen : public MedTechScreenTest {
protected:
    // The patient number is set before the screen opens; TBtnSx is then clicked so the grid is
    // filled for the dates just set.
    TfrmBQ_Xmcx &openOn(const QString &number)
    {
        CurrentPatientZYH = number;
        auto &w = open<TfrmBQ_Xmcx>(QStringLiteral("frmBQ_XMCX"));
        setDates(w.DtpFrom, w.DtpTo, QDate(2026, 1, 6), QDate(2026, 1, 5));
        w.TBtnSx->click();
        return w;
    }
    // Document numbers as the grid shows them, trimmed, top to bottom.
    QStringList docs(TfrmBQ_Xmcx &w) { return column(w.DBGridXm, QStringLiteral("YJDJH0")); }
};

TEST_P(CancellationScreen, OpensOnTheCurrentPatientAndSetsButtonsByRow)
{
    auto &w = openOn(QStringLiteral("100002"));
    EXPECT_EQ(w.EdtXm->text(), QStringLiteral("李二"));
    EXPECT_EQ(w.EdtCh->text(), QStringLiteral("02"));
    EXPECT_EQ(docs(w), (QStringList{"1004", "2001", "2002", "2003", "2004", "2007", "2008"}));
    // The state shows by name.
    const int state = w.DBGridXm->columnByField(QStringLiteral("XMZT00"));
    // Row 1 holds 2001, and its state cell shows the name 已申请 through the display role, not a
    // stored code.
    EXPECT_EQ(w.DBGridXm->model()->index(1, state).data().toString(), QStringLiteral("已申请"));
    EXPECT_FALSE(w.TBtnCxcx->isEnabled());

    // Each case pairs a document with the expected enabled state of TBtnCx (reverse) and TBtnZf
    // (void): for example 2003 may be reversed but not voided, and 2007 neither.
    struct Case {
        const char *doc;
        bool reverse, voidItem;
    } cases[] = {{"2001", false, true}, {"2003", true, false}, {"2004", true, false},
                 {"2007", false, false}, {"2008", false, true}};
    for (const Case &k : cases) {
        // Asserting here stops the loop, so a missing document cannot let the button checks read
        // some other row.
        ASSERT_TRUE(selectRow(w.DBGridXm, QStringLiteral("YJDJH0"), QString::fromLatin1(k.doc)));
        EXPECT_EQ(w.TBtnCx->isEnabled(), k.reverse) << k.doc;
        EXPECT_EQ(w.TBtnZf->isEnabled(), k.voidItem) << k.doc;
    }
    // The sub-items follow the current row.
    ASSERT_TRUE(selectRow(w.DBGridXm, QStringLiteral("YJDJH0"), QStringLiteral("2001")));
    EXPECT_EQ(w.QryMx->rowCount(), 0);
}

TEST_P(CancellationScreen, VoidingAGroupWithAChargedItemIsRefusedByName)
{
    auto &w = openOn(QStringLiteral("100002"));
    ASSERT_TRUE(selectRow(w.DBGridXm, QStringLiteral("YJDJH0"), QStringLiteral("2002")));
    // The answer is queued before the click, so the confirmation box gets Yes.
    recorder->answer(QMessageBox::Yes);
    w.TBtnZf->click();
    // The refusal names the charged item of the group by name and document number; document 2002
    // keeps the state "1|0|0".
    EXPECT_TRUE(recorder->sawText(QStringLiteral("换药（单据号2003）"))) << messages().join('\n').toStdString();
    EXPECT_FALSE(recorder->sawText(QStringLiteral("作废成功")));
    EXPECT_EQ(docState(conn(), 2002), QStringLiteral("1|0|0"));

    // A lone uncharged item goes, and the cursor moves to the next row.
    ASSERT_TRUE(selectRow(w.DBGridXm, QStringLiteral("YJDJH0"), QStringLiteral("2001")));
    recorder->answer(QMessageBox::Yes);
    w.TBtnZf->click();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("作废成功")));
    // After voiding 2001 the row leaves the list and the current row moves to 2002, the one that
    // followed it.
    EXPECT_EQ(docState(conn(), 2001), QStringLiteral("6|0|0"));
    EXPECT_FALSE(docs(w).contains(QStringLiteral("2001")));
    EXPECT_EQ(w.CurrentDocument(), 2002);

    // Answering No does nothing.
    ASSERT_TRUE(selectRow(w.DBGridXm, QStringLiteral("YJDJH0"), QStringLiteral("2008")));
    recorder->answer(QMessageBox::No);
    w.TBtnZf->click();
    EXPECT_EQ(docState(conn(), 2008), QStringLiteral("5|0|0"));

    // TBtnYzf switches to a view of 2001, voided above, and 2005, which the default list never
    // showed; every action button is off there.
    w.TBtnYzf->click();
    EXPECT_EQ(docs(w), (QStringList{"2001", "2005"}));
    EXPECT_FALSE(w.TBtnCx->isEnabled());
    EXPECT_FALSE(w.TBtnZf->isEnabled());
    EXPECT_FALSE(w.TBtnCxcx->isEnabled());
}

TEST_P(CancellationScreen, ReverseShowsInTheReversedViewAndIsUndone)
{
    auto &w = openOn(QStringLiteral("100002"));
    ASSERT_TRUE(selectRow(w.DBGridXm, QStringLiteral("YJDJH0"), QStringLiteral("2004")));
    recorder->answer(QMessageBox::Yes);
    w.TBtnCx->click();
    ASSERT_TRUE(recorder->sawText(QStringLiteral("冲销成功"))) << messages().join('\n').toStdString();
    // front() is the confirmation question, since SetUp cleared the boxes and the success box
    // comes after it.
    EXPECT_EQ(recorder->boxes.front().text, QStringLiteral("是否冲销项目:心电图?"));
    EXPECT_FALSE(docs(w).contains(QStringLiteral("2004")));
    // 2007 directly followed 2004 in the list, so it becomes current.
    EXPECT_EQ(w.CurrentDocument(), 2007);
    EXPECT_EQ(account(conn(), 102, 2), QStringLiteral("1050|1050"));

    // The reversed view holds two documents with 2004 first; only TBtnCxcx is enabled there.
    w.TBtnYcx->click();
    const QStringList reversed = docs(w);
    ASSERT_EQ(reversed.size(), 2);
    EXPECT_EQ(reversed.first(), QStringLiteral("2004"));
    EXPECT_TRUE(w.TBtnCxcx->isEnabled());
    EXPECT_FALSE(w.TBtnCx->isEnabled());
    EXPECT_FALSE(w.TBtnZf->isEnabled());
    // Only one toggle is down at a time.
    w.TBtnYzf->click();
    EXPECT_FALSE(w.TBtnYcx->isChecked());
    EXPECT_FALSE(w.TBtnCxcx->isEnabled());
    w.TBtnYcx->click();
    EXPECT_FALSE(w.TBtnYzf->isChecked());

    ASSERT_TRUE(selectRow(w.DBGridXm, QStringLiteral("YJDJH0"), QStringLiteral("2004")));
    recorder->answer(QMessageBox::Yes);
    w.TBtnCxcx->click();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("撤消完成！"))) << messages().join('\n').toStdString();
    // After the undo, the reversed view is expected to show no document at all, and the account
    // reads "1000|1000" again.
    EXPECT_TRUE(docs(w).isEmpty());
    EXPECT_EQ(account(conn(), 102, 2), QStringLiteral("1000|1000"));

    // Releasing the toggle lists the item again, reversible again.
    w.TBtnYcx->click();
    EXPECT_TRUE(docs(w).contains(QStringLiteral("2004")));
    EXPECT_TRUE(w.TBtnZf->isEnabled() || w.TBtnCx->isEnabled());
}

TEST_P(CancellationScreen, BedLookupAndBlankNumber)
{
    auto &w = openOn(QStringLiteral("100002"));
    // A bed without a patient keeps the number.
    w.EdtCh->setText(QStringLiteral("99"));
    w.EdtCh->setFocus();
    QTest::keyClick(w.EdtCh, Qt::Key_Return);
    EXPECT_TRUE(recorder->sawText(QStringLiteral("此床位没有病人")));
    EXPECT_EQ(w.EdtZyh->text(), QStringLiteral("100002"));

    // A blank number and a blank bed list every patient of the ward's
    // departments.
    w.EdtZyh->clear();
    w.EdtCh->clear();
    w.EdtZyh->setFocus();
    QTest::keyClick(w.EdtZyh, Qt::Key_Return);
    EXPECT_EQ(docs(w).size(), 7);
    EXPECT_TRUE(w.EdtXm->text().isEmpty());

    // The bed finds the patient of the ward.
    w.EdtCh->setText(QStringLiteral("02"));
    QTest::keyClick(w.EdtCh, Qt::Key_Return);
    EXPECT_EQ(w.EdtZyh->text(), QStringLiteral("100002"));
    EXPECT_EQ(w.EdtXm->text(), QStringLiteral("李二"));
}

WARD_DB_TEST_SUITE(CancellationScreen);

} // namespace

} // namespace cancellation_screen_tests
