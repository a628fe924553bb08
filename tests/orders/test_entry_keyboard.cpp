// The entry line of the order screen typed at the keyboard as a nurse does
// on the demo ward: drugs picked through their look-ups with the arrows and
// Enter, doses typed over the proposed ones, Enter walking the line, 同组
// ticked with Space; then saved, and the stored orders read back.
#include "DemoWardFixture.h"
#include "support/Keyboard.h"

#include "app/Globals.h"
#include "components/TInputEditBDE.h"
#include "components/TQueryTableModel.h"
#include "components/TfrmdisplayinputBDE.h"
#include "orders/OrderEntryPage.h"
#include "orders/OrderEntryRules.h"
#include "orders/OrderHerbalEntryPage.h"
#include "orders/OrderPendingOrders.h"
#include "platform/Utf8.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace ward;
using namespace testsupport;

namespace {

using platform::u;

class EntryByKeyboard : public ordertest::OrderScreenTest {
protected:
    void TearDown() override
    {
        ordertest::DropPendingOrders();
        OrderScreenTest::TearDown();
    }

    // The screen on the ward's first patient, clicked in the list, in entry.
    void beginEntry()
    {
        open();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        QListWidget *list = screen->ListViewBRXX;
        ASSERT_GT(list->count(), 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        settle();
        ASSERT_NE(screen->CurrentPatient(), nullptr);
        lastOrder = db::selectValue(conn(), QStringLiteral("SELECT COALESCE(MAX(YZID00), 0) FROM BQ_YPYZ00")).toLongLong();
        recorder->answer(QMessageBox::Yes); // a possible balance question
        QTest::mouseClick(screen->TBtnAdd, Qt::LeftButton);
        settle();
        ASSERT_EQ(screen->Mode(), int(ModeEntry));
        recorder->answers.clear();
        clearMessages();
    }
    TOrderEntryPage &page() const { return *screen->EntryPage(); }
    void clickTab(int tab)
    {
        QTabBar *bar = screen->PageControlYZLR->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        settle();
    }
    // Types `code` where the focus is (a field that opens the look-up, or the
    // look-up itself), and takes the row of the pop-up whose `field` holds
    // `value` with the arrows and Enter.
    void pick(TInputEditBDE *lookup, const QString &code, const char *field, const QString &value)
    {
        typeText(code);
        TfrmdisplayinputBDE *popup = lookup->popup();
        ASSERT_TRUE(waitUntil([popup] { return popup->isVisible() && popup->rows()->rowCount() > 0; }))
            << code.toStdString();
        EXPECT_EQ(popup->EditInput->text().toLower(), code.toLower());
        const int column = popup->rows()->fieldIndex(QLatin1String(field));
        ASSERT_GE(column, 0) << field;
        int row = -1;
        for (int r = 0; r < popup->rows()->rowCount() && row < 0; ++r)
            if (popup->rows()->text(r, column).trimmed() == value)
                row = r;
        ASSERT_GE(row, 0) << value.toStdString();
        for (int r = popup->currentRow(); r < row; ++r)
            typeKey(Qt::Key_Down);
        typeKey(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([popup] { return !popup->isVisible(); }));
        settle();
    }
    // Enter, field after field, until `last` has the focus; then Enter there.
    void enterThrough(QWidget *last)
    {
        for (int i = 0; i < 15 && keyboardTarget() != last; ++i)
            typeKey(Qt::Key_Return);
        ASSERT_EQ(keyboardTarget(), last) << (keyboardTarget() ? keyboardTarget()->objectName().toStdString() : "");
        typeKey(Qt::Key_Return);
    }
    QLineEdit *focusedEdit() const { return qobject_cast<QLineEdit *>(keyboardTarget()); }

    // The new orders' lines: drug, dose, usage and frequency of its group.
    QStringList savedLines()
    {
        db::Query q(conn(), QStringLiteral("SELECT m.YPNM00, m.MCSL00, COALESCE(z.YPYFMC, '') AS YF, "
                                           "COALESCE(z.PCMC00, '') AS PC FROM BQ_YPYZMX m JOIN BQ_YPYZ00 z ON "
                                           "z.YZID00 = m.YZID00 WHERE z.YZID00 > :o AND z.ZYID00 = :s "
                                           "ORDER BY z.YZID00, m.YZMXID"));
        q.bind(QStringLiteral("o"), lastOrder).bind(QStringLiteral("s"), stay()).exec();
        QStringList lines;
        while (q.next())
            lines << QStringLiteral("%1 %2 %3 %4")
                         .arg(q.integer(QStringLiteral("YPNM00")))
                         .arg(ShortNumberText(q.number(QStringLiteral("MCSL00"))),
                              q.text(QStringLiteral("YF")).trimmed(), q.text(QStringLiteral("PC")).trimmed());
        return lines;
    }
    void save()
    {
        clearMessages();
        QTest::mouseClick(screen->TBtnSave, Qt::LeftButton);
        settle();
        ASSERT_EQ(screen->Mode(), int(ModeBrowse)) << messages().join('\n').toStdString();
    }

    qint64 lastOrder = 0;
};

// The look-up proposes the drug's usual dose selected: the first key typed
// replaces it. A dose ten times the usual one or more is asked about before
// the line goes on: No leaves it on the dose, Yes adds it as typed.
TEST_P(EntryByKeyboard, ATypedDoseReplacesTheProposedOneAndAFarDoseIsAskedAbout)
{
    ASSERT_NO_FATAL_FAILURE(beginEntry());
    TOrderEntryPage &p = page();

    // Amoxicillin capsules, proposed 0.5 g.
    ASSERT_EQ(keyboardTarget(), p.CheckBoxTZX);
    typeKey(Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(pick(p.IEditYPMC, QStringLiteral("amxljn"), "YPNM00", QStringLiteral("1001")));
    ASSERT_EQ(keyboardTarget(), p.UMEditMCYLX);
    EXPECT_EQ(p.UMEditMCYLX->selectedText(), QStringLiteral("0.5"));
    typeText(QStringLiteral("500"));
    EXPECT_EQ(p.UMEditMCYLX->text(), QStringLiteral("500"));
    typeKey(Qt::Key_Return);
    ASSERT_EQ(keyboardTarget(), p.IEditYFX);
    EXPECT_EQ(p.IEditYFX->text(), u("口服"));
    typeKey(Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(pick(p.IEditPCX, QStringLiteral("tid"), "PCMC00", QStringLiteral("TID")));
    recorder->answer(QMessageBox::No);
    ASSERT_NO_FATAL_FAILURE(enterThrough(p.EdCmbBoxCLLBX));
    EXPECT_EQ(messages(), QStringList{DoseFarQuestion(QStringLiteral("500"), QStringLiteral("0.5"), QStringLiteral("g"))});
    EXPECT_EQ(PendingDrugOrderCount, 0);
    // Back on the dose, selected again: the next key replaces it.
    ASSERT_EQ(keyboardTarget(), p.UMEditMCYLX);
    EXPECT_EQ(p.UMEditMCYLX->selectedText(), QStringLiteral("500"));
    typeText(QStringLiteral("1"));
    EXPECT_EQ(p.UMEditMCYLX->text(), QStringLiteral("1"));
    clearMessages();
    ASSERT_NO_FATAL_FAILURE(enterThrough(p.EdCmbBoxCLLBX));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    ASSERT_EQ(PendingDrugOrderCount, 1);

    // Milkvetch root, proposed 15 g: 1515 g only when confirmed.
    clickTab(1);
    THerbalEntryPage &h = *p.Herbal;
    ASSERT_EQ(keyboardTarget(), h.CheckBoxTJZ);
    typeKey(Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(pick(p.IEditYPMC, QStringLiteral("hq"), "YPNM00", QStringLiteral("1029")));
    ASSERT_EQ(keyboardTarget(), h.UMEditMCYLZ);
    EXPECT_EQ(h.UMEditMCYLZ->selectedText(), QStringLiteral("15"));
    typeText(QStringLiteral("1515"));
    EXPECT_EQ(h.UMEditMCYLZ->text(), QStringLiteral("1515"));
    recorder->answer(QMessageBox::Yes);
    ASSERT_NO_FATAL_FAILURE(enterThrough(h.EdCmbBoxCLLBZ));
    EXPECT_EQ(messages(), QStringList{DoseFarQuestion(QStringLiteral("1515"), QStringLiteral("15"), QStringLiteral("g"))});
    ASSERT_EQ(PendingDrugOrderCount, 2);

    ASSERT_NO_FATAL_FAILURE(save());
    EXPECT_EQ(savedLines(), (QStringList{u("1001 1 口服 TID"), u("1029 1515 水煎服 ")}));
}

// A drip group of two drugs, then a non-drug order: the next western drug
// opens a group of its own, with the usage and frequency typed for it.
TEST_P(EntryByKeyboard, ALineAfterAnotherKindOfOrderTakesNothingFromTheLastGroup)
{
    ASSERT_NO_FATAL_FAILURE(beginEntry());
    TOrderEntryPage &p = page();
    // Saline by drip, twice a day.
    typeKey(Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(pick(p.IEditYPMC, QStringLiteral("lhnzsy"), "YPNM00", QStringLiteral("1005")));
    typeKey(Qt::Key_Return);
    ASSERT_EQ(p.IEditYFX->text(), u("静脉滴注"));
    typeKey(Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(pick(p.IEditPCX, QStringLiteral("bid"), "PCMC00", QStringLiteral("BID")));
    ASSERT_NO_FATAL_FAILURE(enterThrough(p.EdCmbBoxCLLBX));
    ASSERT_EQ(PendingDrugOrderCount, 1);
    // Cefuroxime joins the drip: 同组 ticked with Space takes the group's fields.
    ASSERT_EQ(keyboardTarget(), p.CheckBoxTZX);
    typeKey(Qt::Key_Space);
    ASSERT_TRUE(p.CheckBoxTZX->isChecked());
    EXPECT_FALSE(p.IEditYFX->isEnabled());
    typeKey(Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(pick(p.IEditYPMC, QStringLiteral("zsytbfxn"), "YPNM00", QStringLiteral("1003")));
    ASSERT_NO_FATAL_FAILURE(enterThrough(p.EdCmbBoxCLLBX));
    ASSERT_EQ(PendingDrugOrderCount, 1);
    ASSERT_EQ(PendingDrugOrders[0].Lines.size(), 2);

    // An ECG.
    clickTab(2);
    ASSERT_EQ(keyboardTarget(), p.EdCmbBoxYZLBF);
    typeKey(Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(pick(p.IEditZLXMMCF, QStringLiteral("xdtjc"), "ZLXMID", QStringLiteral("201")));
    ASSERT_NO_FATAL_FAILURE(enterThrough(p.EditBZF));
    ASSERT_EQ(PendingNonDrugOrderCount, 1);

    // Back on the western line: nothing ticked, nothing held.
    clickTab(0);
    EXPECT_FALSE(p.CheckBoxTZX->isChecked());
    for (QWidget *w : {static_cast<QWidget *>(p.EditKZYSX), static_cast<QWidget *>(p.IEditYFX),
                       static_cast<QWidget *>(p.IEditPCX), static_cast<QWidget *>(p.EditYFZFX),
                       static_cast<QWidget *>(p.MaskEditX)})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(p.IEditYFX->text().isEmpty());
    EXPECT_TRUE(p.IEditPCX->text().isEmpty());
    // Amoxicillin by mouth, three times a day.
    ASSERT_EQ(keyboardTarget(), p.CheckBoxTZX);
    typeKey(Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(pick(p.IEditYPMC, QStringLiteral("amxljn"), "YPNM00", QStringLiteral("1001")));
    typeKey(Qt::Key_Return);
    ASSERT_EQ(keyboardTarget(), p.IEditYFX);
    EXPECT_EQ(p.IEditYFX->text(), u("口服"));
    typeKey(Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(pick(p.IEditPCX, QStringLiteral("tid"), "PCMC00", QStringLiteral("TID")));
    ASSERT_NO_FATAL_FAILURE(enterThrough(p.EdCmbBoxCLLBX));
    ASSERT_EQ(PendingDrugOrderCount, 2);

    ASSERT_NO_FATAL_FAILURE(save());
    EXPECT_EQ(savedLines(), (QStringList{u("1005 100 静脉滴注 BID"), u("1003 1.5 静脉滴注 BID"), u("1001 0.5 口服 TID")}));
}

WARD_DB_TEST_SUITE(EntryByKeyboard);

} // namespace
