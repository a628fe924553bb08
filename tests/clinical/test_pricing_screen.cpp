// The medical-technology pricing driven as a nurse uses it: the list, the
// server's pricing, hand entry, saving with its limits, refund pending and
// deleting an item (whole groups, atomically), and adding charge items.
#include "app/ShellFixture.h"
#include "clinical/MedTechFixture.h"

#include "app/Globals.h"
#include "clinical/ClinicalScreens.h"
#include "clinical/MedTechListModel.h"
#include "clinical/MedTechPricingRules.h"
#include "clinical/UnitYJ_Xmjj.h"
#include "clinical/UnitYj_Xmjj_Add.h"
#include "components/EditRowSet.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace pricing_screen_tests {

using namespace medtechtest;
using namespace ward;

namespace {

// Seeds the hospital with item 1020 added, grants the nurse the right used by the pricing screen,
// and shows the main window. It then sets the current ward and user globals the screen reads.
class PricingScreen : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        seedHospital(conn());
        // 1020: an item whose treatment item carries no charge item.
        db::execSql(conn(), QStringLiteral(
                                "INSERT INTO YJ_YW0000 (YJDJH0, YJFZH0, ZYGHID, BRID00, ZYHGHH, MZZYBZ, XMZT00, KDBQ00, "
                                "KDKSBH, YJKSBH, CXDJH0, ZLXMID, ZLXMJC, SL0000, ZJE000, SFDJH0, KDRQ00, KDSJ00, BRXM00, "
                                "YJLRBZ) VALUES (1020, 0, 1, 101, '100001', '1', '0', 301, 311, 101, 0, 7022, '红细胞', "
                                "1, 0, 0, '20260105', '12:00:00', '张一', 'N')"));
        // Committed so the screen's queries see the extra item.
        conn().commit();
        seedModules();
        userWithRights(kNurse, QStringLiteral("77"), {QStringLiteral("BQ_I_XMJJ")});
        RegisterClinicalScreens();
        showMain(QString::number(kNurse));
        // Boxes and dialogs from startup are dropped, so messages() holds only the test's own.
        recorder->boxes.clear();
        recorder->dialogs.clear();
        CurrentWardId = QString::number(kWard);
        CurrentUserName = QStringLiteral("王护士");
    }
    TfrmYJ_Xmjj &openScreen()
    {
        // A throw is used because gtest's ASSERT macros can only return from void functions, not
        // from one returning a reference.
        auto *w = qobject_cast<TfrmYJ_Xmjj *>(main->OpenChildForm(QStringLiteral("frmYJ_XMJJ")));
        if (!w)
            throw std::runtime_error("frmYJ_XMJJ");
        // Lets the new form finish showing before its date pickers are set.
        QApplication::processEvents();
        // From is set after To on purpose; the list still covers the 4th to the 6th.
        w->DtpFrom->setDate(QDate(2026, 1, 6));
        w->DtpTo->setDate(QDate(2026, 1, 4));
        return *w;
    }
    void enterNumber(TfrmYJ_Xmjj &w, const QString &kind, const QString &number)
    {
        // The kind is chosen first, because Return in the number box runs the lookup with the kind
        // in effect.
        w.CmbLb->setCurrentText(kind);
        w.EdtHm->setText(number);
        w.EdtHm->setFocus();
        QTest::keyClick(w.EdtHm, Qt::Key_Return);
    }
    static QStringList docs(TfrmYJ_Xmjj &w)
    {
        QStringList out;
        for (int r = 0; r < w.QryXm->rowCount(); ++r)
            out << w.QryXm->textAt(w.DBGridXm->sourceRow(r), QStringLiteral("YJDJH0"));
        return out;
    }
    static void selectDoc(TfrmYJ_Xmjj &w, const QString &doc)
    {
        const int r = docs(w).indexOf(doc);
        // An ASSERT here only ends this helper; the calling test goes on with the current row
        // unchanged.
        ASSERT_GE(r, 0) << doc.toStdString();
        w.DBGridXm->setCurrentIndex(w.DBGridXm->model()->index(r, 1));
    }
    // The pricing lines of a key: "charge item|estimate|times|origin".
    QStringList lines(const QString &where)
    {
        // Each row comes back as one "a|b|c|d" string, and ordering by ID0000 gives the lines in
        // the order they were written.
        return rows(conn(), QStringLiteral("SELECT SFXMID, JJJE00, SFCS00, MXID00 FROM YJ_YWJJ00 WHERE ") + where
                                + QStringLiteral(" ORDER BY ID0000"));
    }
    QString state(int doc)
    {
        // For a deleted item no row is found, and the deletion test expects an empty string then.
        return one(conn(), QStringLiteral("SELECT XMZT00 FROM YJ_YW0000 WHERE YJDJH0 = :d"), {{QStringLiteral("d"), doc}});
    }
    // Gathers the texts of both message boxes and dialogs, for assertions and failure output.
    QStringList messages() const
    {
        QStringList out;
        for (const auto &b : recorder->boxes)
            out << b.text;
        for (const auto &d : recorder->dialogs)
            out << d.message;
        return out;
    }
};

TEST_P(PricingScreen, ListsTheWardsWorkAndPricesAnItemWithoutLines)
{
    auto &w = openScreen();
    enterNumber(w, QStringLiteral("住院"), QStringLiteral("100001"));
    // Looking up the number fills in the patient's name.
    EXPECT_EQ(w.EdtXm->text(), QStringLiteral("张一"));
    // Never 1004 (ordered by the ward), 1007/1008 (reversed, reversing),
    // 1009 (another department's) or a charged item.
    EXPECT_EQ(docs(w), (QStringList{"1001", "1003", "1020"}));
    // The first item had no lines: the server priced it.
    EXPECT_EQ(lines(QStringLiteral("YJDJH0 = 1001")), QStringList{"9001|90|1|1"});
    EXPECT_EQ(w.QryJj->rowCount(), 1);
    // Lines from the server's pricing are not in hand-entry mode.
    EXPECT_FALSE(w.LineEntryMode());
    // The standard price stands: the estimate takes no typing.
    w.DBGridJj->setCurrentIndex(w.DBGridJj->model()->index(0, w.QryJj->columnOfField(QStringLiteral("JJJE00"))));
    EXPECT_FALSE(w.LineCellEditable(QStringLiteral("JJJE00")));
    EXPECT_FALSE(w.LineCellEditable(QStringLiteral("SFCS00")));

    // Blank number: every patient's items.
    enterNumber(w, QStringLiteral("住院"), QString());
    // A blank number drops the patient condition and adds 1005, another patient's item.
    EXPECT_EQ(docs(w), (QStringList{"1001", "1003", "1005", "1020"}));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

// The lines grid shows its titles and never the charge item's bare key:
// not before an item is chosen, not with its lines, not after a save has
// read them again.
TEST_P(PricingScreen, TheLinesGridShowsItsTitlesAndNeverTheChargeItemsKey)
{
    auto &w = openScreen();
    // Collects the header titles of the visible columns only, so a shown key column would add a
    // title.
    const auto shown = [&w] {
        QStringList titles;
        const QAbstractItemModel *m = w.DBGridJj->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (!w.DBGridJj->isColumnHidden(c))
                titles << m->headerData(c, Qt::Horizontal).toString();
        return titles;
    };
    const QStringList titles{"分组号",   "收费名称", "估价金额", "收费次数", "收费下限", "收费上限",
                             "其它支付", "现金支付", "记帐金额", "医保",     "固定标志", "附加费用"};
    EXPECT_EQ(shown(), titles);
    enterNumber(w, QStringLiteral("住院"), QStringLiteral("100001"));
    selectDoc(w, QStringLiteral("1003"));
    // The server priced 1003 with one line, so a line is shown before the save.
    ASSERT_EQ(w.QryJj->rowCount(), 1);
    EXPECT_EQ(shown(), titles);
    w.TBtnSave->click();
    ASSERT_TRUE(recorder->sawText(QStringLiteral("保存完毕!"))) << messages().join('\n').toStdString();
    EXPECT_EQ(shown(), titles);
    // The line still knows its charge item.
    EXPECT_EQ(w.QryJj->text(0, QStringLiteral("SFXMID")), QStringLiteral("9003"));
}

TEST_P(PricingScreen, OutpatientCardHolderMustReadTheCard)
{
    auto &w = openScreen();
    enterNumber(w, QStringLiteral("门诊"), QStringLiteral("200201"));
    EXPECT_TRUE(messages().contains(QStringLiteral("持卡门诊病人必须读卡！"))) << messages().join('\n').toStdString();
    EXPECT_TRUE(docs(w).isEmpty());
    // A refused lookup leaves no patient, shown as −1.
    EXPECT_EQ(w.PatientId(), -1);
}

TEST_P(PricingScreen, SavingPricesTheItem)
{
    auto &w = openScreen();
    enterNumber(w, QStringLiteral("住院"), QStringLiteral("100001"));
    selectDoc(w, QStringLiteral("1003"));
    EXPECT_EQ(lines(QStringLiteral("YJDJH0 = 1003")), QStringList{"9003|30|1|3"});
    w.TBtnSave->click();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("保存完毕!"))) << messages().join('\n').toStdString();
    // A successful save moves the item from "0" to "1".
    EXPECT_EQ(state(1003), QStringLiteral("1"));
    // The save either committed or rolled back; no transaction may stay open.
    EXPECT_FALSE(conn().inTransaction());
}

TEST_P(PricingScreen, HandEntryOfAnItemWithoutPricingRules)
{
    auto &w = openScreen();
    enterNumber(w, QStringLiteral("住院"), QStringLiteral("100001"));
    selectDoc(w, QStringLiteral("1020"));
    // With no pricing rule the item offers one empty line for hand entry, and its charge count
    // takes typing.
    ASSERT_TRUE(w.LineEntryMode());
    ASSERT_EQ(w.QryJj->rowCount(), 1);
    EXPECT_TRUE(w.LineCellEditable(QStringLiteral("SFCS00")));

    // The charge item is chosen through the look-up over "收费名称".
    w.DBGridJj->setFocus();
    w.DBGridJj->setCurrentIndex(w.DBGridJj->model()->index(0, w.QryJj->columnOfField(QStringLiteral("XMMC00"))));
    // Opens the look-up edit over the name cell. The test then fills ResultValues as a pick would:
    // the name first, the price fifth and the charge item's key sixth, and ChargeItemChosen copies
    // them into the line.
    w.StartChargeItemEntry(QString());
    EXPECT_TRUE(w.EdtSfxm->isVisible());
    w.EdtSfxm->setText(QStringLiteral("血常规"));
    w.EdtSfxm->ResultValues = {QStringLiteral("血常规"), QString(), QString(), QString(), QStringLiteral("20"),
                               QStringLiteral("9002")};
    w.ChargeItemChosen();
    EXPECT_FALSE(w.EdtSfxm->isVisible());
    EXPECT_EQ(w.QryJj->text(0, QStringLiteral("XMMC00")), QStringLiteral("血常规"));
    EXPECT_EQ(w.QryJj->value(0, QStringLiteral("JJJE00")).toDouble(), 20.0);

    // Enter walks to the next cell that takes typing, then to a new line.
    QTest::keyClick(w.DBGridJj, Qt::Key_Return);
    QTest::keyClick(w.DBGridJj, Qt::Key_Return);
    EXPECT_EQ(w.QryJj->rowCount(), 2);
    // A line left without a charge item is dropped on the save.
    w.TBtnSave->click();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("保存完毕!"))) << messages().join('\n').toStdString();
    // Only the line with a charge item is stored. A hand line's origin column holds −1, where
    // server lines hold the positive values seen above.
    EXPECT_EQ(lines(QStringLiteral("YJDJH0 = 1020")), QStringList{"9002|20|1|-1"});
    EXPECT_EQ(state(1020), QStringLiteral("1"));
    // The item stays in hand-entry mode after the save, since it still has no pricing rule.
    EXPECT_TRUE(w.LineEntryMode());

    // The Delete key removes a line before the save.
    w.DBGridJj->setCurrentIndex(w.DBGridJj->model()->index(0, 1));
    // The line is removed only in the grid; Cancel reloads the saved line.
    QTest::keyClick(w.DBGridJj, Qt::Key_Delete);
    EXPECT_EQ(w.QryJj->rowCount(), 0);
    w.TBtnCancel->click();
    EXPECT_EQ(w.QryJj->rowCount(), 1);
}

// A line entered by hand is charged as the server's pricing charges its
// lines: price × quantity ordered × charge count, to the cent. A typed
// estimate is rounded once, on entry, so that both back ends store the same.
TEST_P(PricingScreen, HandLinesChargeTheirQuantityAndTypedAmountsAreRoundedOnEntry)
{
    // Three are ordered and 9003 loses its standard price, so 1003's estimate becomes typable.
    db::execSql(conn(), QStringLiteral("UPDATE YJ_YW0000 SET SL0000 = 3 WHERE YJDJH0 = 1020"));
    db::execSql(conn(), QStringLiteral("UPDATE BM_YYSFXM SET SFJE00 = 0 WHERE SFXMID = 9003"));
    conn().commit();
    auto &w = openScreen();
    // Types into a line's cell through the grid's own editor.
    const auto typeInto = [&w](int line, const char *field, const QString &text) {
        const QModelIndex at = w.DBGridJj->model()->index(w.DBGridJj->viewRowOfSource(line),
                                                          w.QryJj->columnOfField(QLatin1String(field)));
        w.DBGridJj->setFocus();
        w.DBGridJj->setCurrentIndex(at);
        w.DBGridJj->edit(at);
        QApplication::processEvents();
        QWidget *editor = w.DBGridJj->indexWidget(at);
        ASSERT_NE(editor, nullptr) << field;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    };
    enterNumber(w, QStringLiteral("住院"), QStringLiteral("100001"));
    selectDoc(w, QStringLiteral("1020"));
    ASSERT_TRUE(w.LineEntryMode());
    w.DBGridJj->setFocus();
    w.DBGridJj->setCurrentIndex(w.DBGridJj->model()->index(0, w.QryJj->columnOfField(QStringLiteral("XMMC00"))));
    w.StartChargeItemEntry(QString());
    w.EdtSfxm->setText(QStringLiteral("心电图检查"));
    w.EdtSfxm->ResultValues = {QStringLiteral("心电图检查"), QString(), QString(), QString(), QStringLiteral("30"),
                               QStringLiteral("9001")};
    w.ChargeItemChosen();
    // The price of 30, times 3 ordered, times 1 charge gives 90.
    EXPECT_EQ(w.QryJj->text(0, QStringLiteral("JJJE00")), QStringLiteral("90")); // three ordered at 30.00
    typeInto(0, "SFCS00", QStringLiteral("2"));
    EXPECT_EQ(w.QryJj->text(0, QStringLiteral("SFCS00")), QStringLiteral("2"));
    // A charge count of 2 gives 30 × 3 × 2 = 180.
    EXPECT_EQ(w.QryJj->text(0, QStringLiteral("JJJE00")), QStringLiteral("180"));
    w.TBtnSave->click();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("保存完毕!"))) << messages().join('\n').toStdString();
    EXPECT_EQ(lines(QStringLiteral("YJDJH0 = 1020")), QStringList{"9001|180|2|-1"});

    // An item without a standard price: the estimate as typed, to the cent.
    selectDoc(w, QStringLiteral("1003"));
    ASSERT_EQ(w.QryJj->rowCount(), 1);
    typeInto(0, "JJJE00", QStringLiteral("12.345"));
    // The typed 12.345 is rounded once, on entry, to 12.35, and the save stores that value
    // unchanged.
    EXPECT_EQ(w.QryJj->text(0, QStringLiteral("JJJE00")), QStringLiteral("12.35"));
    recorder->boxes.clear();
    w.TBtnSave->click();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("保存完毕!"))) << messages().join('\n').toStdString();
    EXPECT_EQ(lines(QStringLiteral("YJDJH0 = 1003")), QStringList{"9003|12.35|1|3"});
}

TEST_P(PricingScreen, SaveStopsAtTheLimitsAndWritesNothing)
{
    // The price is cleared so the estimate is typed; the limits are 10 and 50.
    db::execSql(conn(), QStringLiteral("UPDATE BM_YYSFXM SET SFJE00 = 0, SFXX00 = 10, SFSX00 = 50 WHERE SFXMID = 9003"));
    conn().commit();
    auto &w = openScreen();
    enterNumber(w, QStringLiteral("住院"), QStringLiteral("100001"));
    selectDoc(w, QStringLiteral("1003"));
    ASSERT_EQ(w.QryJj->rowCount(), 1);
    w.DBGridJj->setCurrentIndex(w.DBGridJj->model()->index(0, w.QryJj->columnOfField(QStringLiteral("JJJE00"))));
    EXPECT_TRUE(w.LineCellEditable(QStringLiteral("JJJE00")));
    const struct {
        const char *amount, *message;
    } cases[] = {{"", "估价金额不能为空"}, {"9.99", "估价金额低于下限"}, {"50.01", "估价金额超过了上限"}};
    // Each failing amount stops the save with its message, leaves the item in state "0" and keeps
    // the edit pending.
    for (const auto &c : cases) {
        recorder->boxes.clear();
        w.QryJj->setValue(0, QStringLiteral("JJJE00"), QString::fromLatin1(c.amount));
        w.TBtnSave->click();
        EXPECT_TRUE(recorder->sawText(QString::fromUtf8(c.message))) << c.amount;
        EXPECT_EQ(state(1003), QStringLiteral("0"));
        EXPECT_TRUE(w.QryJj->hasChanges());
    }
    recorder->boxes.clear();
    // 50 equals the upper limit; limits are inclusive, so it saves.
    w.QryJj->setValue(0, QStringLiteral("JJJE00"), QStringLiteral("50"));
    w.TBtnSave->click();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("保存完毕!")));
    EXPECT_EQ(lines(QStringLiteral("YJDJH0 = 1003")), QStringList{"9003|50|1|3"});
}

TEST_P(PricingScreen, MovingOnWithUnsavedLinesAsksFirst)
{
    db::execSql(conn(), QStringLiteral("UPDATE BM_YYSFXM SET SFJE00 = 0 WHERE SFXMID = 9003"));
    conn().commit();
    auto &w = openScreen();
    enterNumber(w, QStringLiteral("住院"), QStringLiteral("100001"));
    selectDoc(w, QStringLiteral("1003"));
    w.QryJj->setValue(0, QStringLiteral("JJJE00"), QStringLiteral("33"));
    recorder->boxes.clear();
    // Answering No keeps 1003 current with its typed 33.
    recorder->answer(QMessageBox::No);
    selectDoc(w, QStringLiteral("1001"));
    EXPECT_TRUE(recorder->sawText(QStringLiteral("收费明细的修改还未保存，将丢失，是否继续？")));
    EXPECT_EQ(w.QryXm->textAt(w.CurrentRow(), QStringLiteral("YJDJH0")), QStringLiteral("1003"));
    EXPECT_EQ(w.QryJj->text(0, QStringLiteral("JJJE00")), QStringLiteral("33"));
    // Answering Yes drops the change and moves on, and 1001's own line is loaded.
    recorder->answer(QMessageBox::Yes);
    selectDoc(w, QStringLiteral("1001"));
    EXPECT_EQ(w.QryJj->text(0, QStringLiteral("SFXMID")), QStringLiteral("9001"));
    // Moving without changes asks nothing.
    recorder->boxes.clear();
    selectDoc(w, QStringLiteral("1020"));
    EXPECT_TRUE(recorder->boxes.empty()) << messages().join('\n').toStdString();
}

TEST_P(PricingScreen, RefundPendingMarksTheWholeGroupAndDeletesItsLines)
{
    // Sharing group number 7 makes 1001 and 1003 one pricing group.
    db::execSql(conn(), QStringLiteral("UPDATE YJ_YW0000 SET YJFZH0 = 7 WHERE YJDJH0 IN (1001, 1003)"));
    conn().commit();
    auto &w = openScreen();
    enterNumber(w, QStringLiteral("住院"), QStringLiteral("100001"));
    // The group shares one pricing: both items' charge items.
    EXPECT_EQ(lines(QStringLiteral("YJFZH0 = 7")), (QStringList{"9001|90|1|1", "9003|30|1|3"}));
    selectDoc(w, QStringLiteral("1001"));
    recorder->answer(QMessageBox::Yes);
    // The confirmation is answered Yes before the click, because the button asks first.
    w.TBtnYt->click();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("疑退完成"))) << messages().join('\n').toStdString();
    // Both items of the group change state and lose their lines, even though only 1001 was
    // selected, and the list keeps only 1020.
    EXPECT_EQ(state(1001), QStringLiteral("5"));
    EXPECT_EQ(state(1003), QStringLiteral("5"));
    EXPECT_TRUE(lines(QStringLiteral("YJFZH0 = 7")).isEmpty());
    EXPECT_EQ(docs(w), QStringList{"1020"});
    EXPECT_FALSE(conn().inTransaction());
}

TEST_P(PricingScreen, RefundPendingThatFailsLeavesTheGroupAsItWas)
{
    db::execSql(conn(), QStringLiteral("UPDATE YJ_YW0000 SET YJFZH0 = 7 WHERE YJDJH0 IN (1001, 1003)"));
    conn().commit();
    auto &w = openScreen();
    enterNumber(w, QStringLiteral("住院"), QStringLiteral("100001"));
    const QStringList before = lines(QStringLiteral("YJFZH0 = 7"));
    ASSERT_EQ(before.size(), 2);
    // Meanwhile another workstation charged one of the group.
    db::execSql(conn(), QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = '2' WHERE YJDJH0 = 1003"));
    conn().commit();
    selectDoc(w, QStringLiteral("1001"));
    recorder->answer(QMessageBox::Yes);
    w.TBtnYt->click();
    // The refund is refused with a single dialog. 1001 keeps the state it had after being priced,
    // and the lines are unchanged, so the group is updated as a whole or not at all.
    EXPECT_FALSE(recorder->sawText(QStringLiteral("疑退完成")));
    EXPECT_EQ(recorder->dialogs.size(), 1u) << messages().join('\n').toStdString();
    EXPECT_EQ(state(1001), QStringLiteral("1"));
    EXPECT_EQ(state(1003), QStringLiteral("2"));
    EXPECT_EQ(lines(QStringLiteral("YJFZH0 = 7")), before);
    EXPECT_FALSE(conn().inTransaction());
}

TEST_P(PricingScreen, DeletingAnItemNeedsTheExecutingSidesOwnEntry)
{
    db::execSql(conn(), QStringLiteral("UPDATE YJ_YW0000 SET YJFZH0 = 7 WHERE YJDJH0 IN (1001, 1003)"));
    conn().commit();
    auto &w = openScreen();
    enterNumber(w, QStringLiteral("住院"), QStringLiteral("100001"));
    selectDoc(w, QStringLiteral("1003"));
    // With YJLRBZ 'N' the item is refused as ordered by another department, and nothing changes.
    w.TBtnScxm->click();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("该项目由其他科室申请,不能删除!")));
    EXPECT_EQ(state(1003), QStringLiteral("0"));

    db::execSql(conn(), QStringLiteral("UPDATE YJ_YW0000 SET YJLRBZ = 'Y' WHERE YJDJH0 = 1003"));
    conn().commit();
    recorder->answer(QMessageBox::Yes);
    w.TBtnScxm->click();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("删除项目完成"))) << messages().join('\n').toStdString();
    // The row is gone, so state() comes back empty.
    EXPECT_TRUE(state(1003).isEmpty());
    // The rest of the group is requested again, without lines until priced.
    EXPECT_EQ(state(1001), QStringLiteral("0"));
    EXPECT_EQ(docs(w), (QStringList{"1001", "1020"}));
}

TEST_P(PricingScreen, AddingChargeItemsOffersOnlyWhatFits)
{
    // Links for treatment item 701: 9002 with a charge count of 2 and GDBZ00 'Y', and 9003 with
    // BQSFBZ 'Y'.
    db::execSql(conn(), QStringLiteral("INSERT INTO XT_ZLSFGX (GXID00, ZLXMID, SFXMID, SFCS00, BQSFBZ, FJFYBZ, GDBZ00) "
                                       "VALUES (10, 701, 9002, 2, 'N', 'Y', 'Y'), (11, 701, 9003, 1, 'Y', 'N', 'N')"));
    conn().commit();
    auto &w = openScreen();
    enterNumber(w, QStringLiteral("住院"), QStringLiteral("100001"));
    selectDoc(w, QStringLiteral("1001"));
    QStringList offered;
    // Records every charge item the add dialog offers, then confirms it.
    recorder->driveDialog = [&offered](QDialog &d) {
        auto *add = qobject_cast<TfrmYj_Xmjj_Add *>(&d);
        if (!add)
            return int(QDialog::Rejected);
        for (int r = 0; r < add->QrySfxm->rowCount(); ++r)
            offered << add->QrySfxm->value(r, QStringLiteral("SFXMID")).toString();
        add->BtnOk->click();
        return int(QDialog::Accepted);
    };
    w.TBtnAdd->click();
    // 9001 is priced already; 9003 is charged by the ward for inpatients.
    EXPECT_EQ(offered, QStringList{"9002"});
    EXPECT_TRUE(recorder->sawText(QStringLiteral("添加完毕"))) << messages().join('\n').toStdString();
    // The added line stores a charge count of 2 and an origin of 0.
    EXPECT_EQ(lines(QStringLiteral("YJDJH0 = 1001")), (QStringList{"9001|90|1|1", "9002|120|2|0"}));
    EXPECT_EQ(w.QryJj->rowCount(), 2);

    // Nothing left to offer.
    recorder->boxes.clear();
    w.TBtnAdd->click();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("没有可添加的收费项目!")));

    // A fixed line cannot be deleted with the button.
    w.DBGridJj->setCurrentIndex(w.DBGridJj->model()->index(1, 1));
    w.TBtnDel->click();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("不能删除固定收费项目!")));
    // Row 0 is 9001, which can be deleted once confirmed.
    w.DBGridJj->setCurrentIndex(w.DBGridJj->model()->index(0, 1));
    recorder->answer(QMessageBox::Yes);
    w.TBtnDel->click();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("删除完毕")));
    EXPECT_EQ(lines(QStringLiteral("YJDJH0 = 1001")), QStringList{"9002|120|2|0"});
}

WARD_DB_TEST_SUITE(PricingScreen);

// ---- Rules ------------------------------------------------------------------

TEST(PricingRules, EstimateIsTypedOnlyWithoutAStandardPrice)
{
    // Null, 0 and "0.00" mean no standard price and leave the estimate typable; any price from
    // 0.01 up fixes it.
    EXPECT_TRUE(EstimateEditable(QVariant()));
    EXPECT_TRUE(EstimateEditable(0));
    EXPECT_TRUE(EstimateEditable(QStringLiteral("0.00")));
    EXPECT_FALSE(EstimateEditable(30));
    EXPECT_FALSE(EstimateEditable(QStringLiteral("0.01")));
}

TEST(PricingRules, HandLineEstimateIsExactToTheCentAndTypedAmountsRoundOnce)
{
    // Compares in whole cents, with −1 marking a null estimate.
    const auto cents = [](const QVariant &v) { return v.isNull() ? -1 : qRound64(v.toDouble() * 100); };
    const struct {
        QVariant price, quantity, times;
        qint64 expected; // cents; -1 none
    } estimates[] = {
        {30, 3, 1, 9000},
        {30, 3, 2, 18000},
        {QStringLiteral("0.1"), 3, 1, 30},
        {0.1, 3, 1, 30},
        {QStringLiteral("33.33"), 3, 1, 9999},
        {QStringLiteral("0.3333"), 3, 1, 100},
        {QStringLiteral("1.005"), 1, 1, 101},
        {20, QStringLiteral("2.5"), 1, 5000},
        {0, 3, 1, 0},
        {QVariant(), 3, 1, -1},
        {30, QVariant(), QVariant(), 3000},
    };
    for (const auto &c : estimates)
        EXPECT_EQ(cents(HandLineEstimate(c.price, c.quantity, c.times)), c.expected)
            << c.price.toString().toStdString() << " x " << c.quantity.toString().toStdString();
    const struct {
        QVariant typed;
        const char *expected;
    } typed[] = {
        {QStringLiteral("12.345"), "12.35"}, {QStringLiteral("1.005"), "1.01"},   {1.005, "1.01"},
        {QStringLiteral("12.344"), "12.34"}, {QStringLiteral("-2.675"), "-2.68"}, {QStringLiteral("50"), "50"},
        {QStringLiteral(".5"), "0.5"},       {QStringLiteral(""), ""},            {QStringLiteral("abc"), "abc"},
    };
    for (const auto &c : typed)
        EXPECT_EQ(RoundedEstimate(c.typed).toString(), QLatin1String(c.expected)) << c.typed.toString().toStdString();
}

TEST(PricingRules, LimitsAreInclusiveAndComparedInCents)
{
    // A null or non-numeric amount is reported as empty. Both limits are inclusive and compared in
    // cents. An upper limit of 0 or null limits leave the amount unchecked.
    const struct {
        QVariant amount, lower, upper;
        const char *expected;
    } cases[] = {
        {QVariant(), QVariant(), QVariant(), "估价金额不能为空"},
        {QStringLiteral("abc"), QVariant(), QVariant(), "估价金额不能为空"},
        {10, 10, 50, ""},
        {50, 10, 50, ""},
        {QStringLiteral("9.99"), 10, 50, "估价金额低于下限"},
        {QStringLiteral("50.01"), 10, 50, "估价金额超过了上限"},
        {100000, 10, 0, ""},
        {100000, QVariant(), QVariant(), ""},
        {QStringLiteral("0.3"), QStringLiteral("0.3"), QVariant(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PricingLineProblem(c.amount, c.lower, c.upper), QString::fromUtf8(c.expected))
            << c.amount.toString().toStdString();
}

TEST(PricingRules, ListTakesDatesInEitherOrderAndPatientOnlyWhenLookedUp)
{
    PricingFilter f;
    f.ward = 201;
    f.from = QDate(2026, 1, 6);
    f.to = QDate(2026, 1, 4);
    ListSql all = PricingListSql(f);
    // The swapped dates are bound in order as yyyyMMdd strings, D1 the earlier.
    EXPECT_EQ(all.binds.value(QStringLiteral("D1")).toString(), QStringLiteral("20260104"));
    EXPECT_EQ(all.binds.value(QStringLiteral("D2")).toString(), QStringLiteral("20260106"));
    // Without a number no patient is bound.
    EXPECT_FALSE(all.binds.contains(QStringLiteral("BRID")));
    f.number = QStringLiteral("100001");
    f.patientId = -1;
    // Once a number is given, BRID is bound even when the lookup found no patient (−1).
    EXPECT_EQ(PricingListSql(f).binds.value(QStringLiteral("BRID")).toDouble(), -1);
}

} // namespace

} // namespace pricing_screen_tests
