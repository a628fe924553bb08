// The borrowing, drug-store requisition and pharmacy requisition screens,
// opened through the main window and driven by objectName on a small ward,
// with every message answered through the dialog hook.
#include "app/ShellFixture.h"
#include "pharmacy/RequisitionFixture.h"

#include "app/CommandGuard.h"
#include "app/Globals.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TOrderGridModel.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "database/Query.h"
#include "pharmacy/PrescriptionScreens.h"
#include "pharmacy/RequisitionScreens.h"
#include "pharmacy/UnitYF_CKDCX0.h"
#include "pharmacy/UnitYF_YPCK.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace reqtest;
using namespace ward;
using db::selectValue;

namespace {

// The shell is opened as the nurse, holding the four rights the screens check, on the ward kWard;
// boxes recorded while the main window starts are dropped, so each test sees only its own
// messages.
class RequisitionScreens : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        seedDocuments(conn());
        seedModules();
        userWithRights(kNurse, QStringLiteral("77"),
                       {QStringLiteral("BQ_P_YPGL"), QStringLiteral("BQ_P_JYSQ"), QStringLiteral("BQ_P_LYSQ"),
                        QStringLiteral("BQ_P_LYSQEX")});
        RegisterPrescriptionScreens();
        // The prescription and requisition form classes are named in the shell's registered list,
        // so OpenChildForm can create them by name.
        registered << QStringLiteral("TfrmBQ_LSCFWH") << QStringLiteral("TfrmBQ_LSCFLR") << QStringLiteral("TfrmBQ_LSCFDY")
                   << QStringLiteral("TfrmBQ_JYSQWH") << QStringLiteral("TfrmBQ_JYSQLR") << QStringLiteral("TfrmBQ_JYSQXG")
                   << QStringLiteral("TfrmBQ_LYSQWH") << QStringLiteral("TfrmBQ_LYSQLR") << QStringLiteral("TfrmBQ_LYSQXG")
                   << QStringLiteral("TfrmYF_YPCK");
        CurrentWardId = QString::number(kWard);
        CurrentWardName = QStringLiteral("内科病区");
        showMain(QString::number(kNurse));
        recorder->boxes.clear();
    }
    void TearDown() override
    {
        // The ward globals are cleared again, so no later test starts on this ward.
        CurrentWardId.clear();
        CurrentWardName.clear();
        ShellTest::TearDown();
    }
    // The texts of the recorded message boxes, in the order they were shown.
    QStringList texts() const
    {
        QStringList out;
        for (const auto &b : recorder->boxes)
            out << b.text;
        return out;
    }
    template <class T>
    T *open(const QString &form)
    {
        // The result is null when the form wasn't opened or isn't of type T; the processEvents
        // round lets queued work run before the test looks at the screen.
        auto *w = qobject_cast<T *>(main->OpenChildForm(form));
        QApplication::processEvents();
        return w;
    }
    template <class T>
    T *window(const QString &form) const
    {
        // Looks a child window up by objectName; tests use a null result to check that a screen
        // has closed or never opened.
        for (QWidget *w : childWindows())
            if (w->objectName() == form)
                return qobject_cast<T *>(w);
        return nullptr;
    }
    static void pick(TInputEditBDE *edit, const QStringList &values)
    {
        // Does what a choice in the look-up edit does: it sets the result row and emits exited; an
        // empty list means nothing was chosen.
        edit->ResultValues = values;
        emit edit->exited();
    }
    // The look-up row of a drug as the borrowing and drug-store lists hold it.
    static QStringList drugRow(qint64 drug, const char *name)
    {
        // Only the name and the drug id in the eighth field are real; the other fields are filler.
        return {QString::fromUtf8(name), QStringLiteral("spec"), QStringLiteral("code"), QStringLiteral("PY"),
                QStringLiteral("WB"), QStringLiteral("price"), QStringLiteral("stock"), QString::number(drug)};
    }
    static void setCell(TOrderGridModel *m, int row, int column, const QString &text)
    {
        // Writing through setData with EditRole runs the model's own checks, as a typed entry
        // would; the two-decimal refusal in the pharmacy test comes this way.
        m->setData(m->index(row, column), text, Qt::EditRole);
    }
    static void current(TWardGrid *grid, int row, int column)
    {
        grid->setFocus();
        // The grid views a proxy, so the source cell is mapped to a proxy index before it is made
        // current.
        grid->setCurrentIndex(grid->proxy()->mapFromSource(grid->sourceModel()->index(row, column)));
    }
    // A borrowing of one line of the boxed drug, through the entry screen.
    TfrmRequisitionEdit *borrowEntry()
    {
        // 新增 on the borrowing list opens the entry as a separate child window, which is then found
        // by its name.
        auto *list = open<TfrmRequisitionList>(QStringLiteral("frmBQ_JYSQWH"));
        if (!list)
            return nullptr;
        list->TBtnAdd->click();
        QApplication::processEvents();
        return window<TfrmRequisitionEdit>(QStringLiteral("frmBQ_JYSQLR"));
    }
    QString header(const QString &sql, const QString &number)
    {
        return selectValue(conn(), sql, {{QStringLiteral("n"), number}}).toString();
    }
    // Inserts a borrowing of six capsules of kBoxed straight through the data layer, then sets its
    // state and commits, so that the screens see it already stored and, for state "1", already
    // confirmed.
    QString storedBorrowing(const char *state = "0", int ward = kWard)
    {
        ReqDocument d;
        d.number = NewDocumentNumber(conn(), BorrowKind());
        d.supplier = kCentral;
        d.ward = ward;
        DrugUnitData units;
        ReadDrugUnits(conn(), kBoxed, &units);
        ReqLine l = LineFromPick(BorrowKind(), kBoxed, QStringLiteral("阿莫西林胶囊"), QStringLiteral("0.25g"), units);
        l.quantity = QStringLiteral("6");
        d.lines = {l};
        InsertDocument(conn(), BorrowKind(), d, kNurse);
        db::execSql(conn(), QStringLiteral("UPDATE YF_YPCKD0 SET CKZT00 = :s WHERE CKDH00 = :n"),
                    {{QStringLiteral("s"), QLatin1String(state)}, {QStringLiteral("n"), d.number}});
        conn().commit();
        return d.number;
    }
    int lineCount(const QString &number)
    {
        return selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM YF_YPCKMX WHERE CKDH00 = :n"),
                           {{QStringLiteral("n"), number}})
            .toInt();
    }
};

TEST_P(RequisitionScreens, TheListsTitlesShowNoAmpersandAndTheirAltKeysReachTheirGrids)
{
    // On both lists exactly two labels mention 申请单, and each has a buddy in one of the two grids,
    // which is what makes its "&" key work.
    for (const char *form : {"frmBQ_JYSQWH", "frmBQ_LYSQWH"}) {
        SCOPED_TRACE(form);
        auto *list = open<TfrmRequisitionList>(QLatin1String(form));
        ASSERT_NE(list, nullptr);
        int titled = 0;
        for (QLabel *label : list->findChildren<QLabel *>()) {
            if (!label->text().contains(QStringLiteral("申请单")))
                continue;
            ++titled;
            // A label shows its "&x" as the underlined key only with a buddy.
            EXPECT_TRUE(label->buddy() == list->DBGridEh1 || label->buddy() == list->DBGridEh2)
                << label->text().toStdString();
        }
        EXPECT_EQ(titled, 2);
    }
    // The borrowing list, the window in front: Alt+2 reaches its documents.
    auto *list = window<TfrmRequisitionList>(QStringLiteral("frmBQ_JYSQWH"));
    ASSERT_NE(list, nullptr);
    // Only one list is left open, so Alt+2 belongs to a single shortcut when it is pressed.
    window<TfrmRequisitionList>(QStringLiteral("frmBQ_LYSQWH"))->close();
    QApplication::processEvents();
    list->DBGridEh2->setFocus();
    QTest::keyClick(list, Qt::Key_2, Qt::AltModifier);
    // The focus change is waited for up to two seconds, since it may arrive through the event
    // loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->DBGridEh1->hasFocus(); }, 2000));
}

// Alt+2 and Alt+3 go to their grids every time they are pressed, not every
// other time: one key held by two shortcuts at once is ambiguous, and the
// shell then hands the presses to each in turn.
TEST_P(RequisitionScreens, TheListsAltKeysReachTheirGridsOnEveryPress)
{
    // Each key is pressed three times, so a shortcut that answers only every other press fails on
    // the second press.
    auto *list = open<TfrmRequisitionList>(QStringLiteral("frmBQ_LYSQWH"));
    ASSERT_NE(list, nullptr);
    const struct {
        Qt::Key key;
        TWardGrid *from, *to;
    } cases[] = {{Qt::Key_2, list->DBGridEh2, list->DBGridEh1}, {Qt::Key_3, list->DBGridEh1, list->DBGridEh2}};
    for (const auto &c : cases)
        for (int press = 0; press < 3; ++press) {
            SCOPED_TRACE(testing::Message() << "Alt+" << (c.key == Qt::Key_2 ? 2 : 3) << ", press " << press + 1);
            c.from->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return c.from->hasFocus(); }, 5000));
            QTest::keyClick(list, c.key, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] { return c.to->hasFocus(); }, 5000));
        }
}

// The supplier box starts on 中心药房; a letter typed in the name column opens the look-up edit
// holding that letter in lower case, and the pick fills the inpatient unit with its rounded-up
// price.
TEST_P(RequisitionScreens, ANurseWritesABorrowingWithThePriceOfTheInpatientUnit)
{
    TfrmRequisitionEdit *s = borrowEntry();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->EditSQDH->text().size(), 8);
    ASSERT_EQ(s->SupplierBox->objectName(), QStringLiteral("EdCmbBoxYF"));
    EXPECT_EQ(s->SupplierBox->currentText(), QStringLiteral("中心药房"));
    s->TBtnAdd->click();
    current(s->DBGridEh1, 0, ReqCol::Name);
    QTest::keyClick(s->DBGridEh1, Qt::Key_A);
    ASSERT_TRUE(s->IEditYPMC->isVisible());
    EXPECT_EQ(s->IEditYPMC->text(), QStringLiteral("a"));
    pick(s->IEditYPMC, drugRow(kBoxed, "阿莫西林胶囊"));
    EXPECT_FALSE(s->IEditYPMC->isVisible());
    // 12.345 a box of 10: ceil(1234.5 / 10) / 100 = 1.24 a capsule.
    EXPECT_EQ(s->Grid()->text(0, ReqCol::Unit), QStringLiteral("粒"));
    EXPECT_EQ(s->Grid()->text(0, ReqCol::Retail), QStringLiteral("1.24"));
    // 999999 is still taken; the line checks refuse 1000000.
    setCell(s->Grid(), 0, ReqCol::Quantity, QStringLiteral("999999"));
    setCell(s->Grid(), 0, ReqCol::Remark, QStringLiteral("急用"));
    const QString number = s->EditSQDH->text();
    s->TBtnSave->click();
    QApplication::processEvents();
    // A save that passes every check shows no box and closes the entry.
    EXPECT_TRUE(texts().isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(window<TfrmRequisitionEdit>(QStringLiteral("frmBQ_JYSQLR")), nullptr);
    // The concatenated header reads type 08, state 0, JYSFGH N and supplier 303, the value the
    // data tests find for kCentral.
    EXPECT_EQ(header(QStringLiteral("SELECT CKLXBH || CKZT00 || JYSFGH || CAST(YFBMBH AS VARCHAR(10)) FROM YF_YPCKD0 "
                                    "WHERE CKDH00 = :n AND CKBMBH = 201"),
                     number),
              QStringLiteral("080N303"));
    db::Query l(conn(), QStringLiteral("SELECT CKDW00, LSDJ00, GJDJ00, ZHL000, CKSL00, BZ0000 FROM YF_YPCKMX WHERE CKDH00 = :n"));
    l.bind(QStringLiteral("n"), number).exec();
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.text(QStringLiteral("CKDW00")), QStringLiteral("粒"));
    EXPECT_DOUBLE_EQ(l.number(QStringLiteral("LSDJ00")), 1.24);
    EXPECT_DOUBLE_EQ(l.number(QStringLiteral("GJDJ00")), 1.0);
    EXPECT_DOUBLE_EQ(l.number(QStringLiteral("ZHL000")), 1.0);
    EXPECT_DOUBLE_EQ(l.number(QStringLiteral("CKSL00")), 999999.0);
    EXPECT_EQ(l.text(QStringLiteral("BZ0000")), QStringLiteral("急用"));
    // No transaction is left open on the screens' connection after the save.
    EXPECT_FALSE(module.DBHis().inTransaction());
}

// The entry screens take a document number only for a user whose right
// lets him write the document: opened by name for a user without it (no
// launching command asked), the screen says so, draws nothing and goes;
// a 保存 refused by its right draws nothing either.
TEST_P(RequisitionScreens, AnEntryRefusedByItsRightDrawsNoNumber)
{
    const struct Case {
        const char *form, *right;
        const DocKind &kind;
    } cases[] = {
        {"frmBQ_JYSQLR", "BQ_P_JYSQ", BorrowKind()},
        {"frmBQ_LYSQLR", "BQ_P_LYSQ", StoreRequisitionKind()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        const QString form = QLatin1String(c.form);
        // Each right is an action in the shell; disabling it stands for a user who lacks that
        // right.
        QAction *right = action(QLatin1String(c.right));
        ASSERT_NE(right, nullptr);
        // A number drawn straight from the sequence shows whether the screen drew one: with none
        // drawn in between, the draws run first, first + 1.
        const auto draw = [&] { return NewDocumentNumber(conn(), c.kind).toLongLong(); };
        const qint64 first = draw();
        right->setEnabled(false);
        recorder->boxes.clear();
        main->OpenChildForm(form);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(texts(), QStringList{NoRightText()});
        EXPECT_EQ(window<TfrmRequisitionEdit>(form), nullptr);
        const qint64 second = draw();
        EXPECT_EQ(second, first + 1) << "the refused screen drew a number";

        // Opened with the right: its number, the next one.
        right->setEnabled(true);
        recorder->boxes.clear();
        auto *s = open<TfrmRequisitionEdit>(form);
        ASSERT_NE(s, nullptr);
        // A screen opened with the right takes the next number, second + 1, so the draw after it
        // has to be second + 2.
        EXPECT_EQ(s->EditSQDH->text().toLongLong(), second + 1);
        // The right gone (a change of user): 保存 is refused and draws nothing.
        right->setEnabled(false);
        s->TBtnSave->click();
        QApplication::processEvents();
        EXPECT_EQ(texts(), QStringList{NoRightText()});
        EXPECT_EQ(draw(), second + 2) << "the refused save drew a number";
        right->setEnabled(true);
        s->close();
        QApplication::processEvents();
    }
}

// An empty line is refused by its name before anything else; once a drug is chosen, an empty
// quantity and 1000000 are each refused with their own message, and the current cell goes back to
// the quantity column.
TEST_P(RequisitionScreens, TheLineChecksStopTheSaveAndKeepTheLines)
{
    TfrmRequisitionEdit *s = borrowEntry();
    ASSERT_NE(s, nullptr);
    s->TBtnAdd->click();
    pick(s->IEditYPMC, {}); // nothing chosen: the line stays empty
    const struct {
        const char *quantity;
        const char *message;
    } cases[] = {{"", "药品名称不能为空!"}};
    for (const auto &c : cases) {
        setCell(s->Grid(), 0, ReqCol::Quantity, QLatin1String(c.quantity));
        recorder->boxes.clear();
        s->TBtnSave->click();
        EXPECT_EQ(texts(), QStringList{QString::fromUtf8(c.message)});
    }
    current(s->DBGridEh1, 0, ReqCol::Name);
    QTest::keyClick(s->DBGridEh1, Qt::Key_B);
    pick(s->IEditYPMC, drugRow(kBoxed, "阿莫西林胶囊"));
    const std::pair<const char *, const char *> quantities[] = {{"", "药品申请数量不能为空!"},
                                                                {"1000000", "药品申请数量太大!"}};
    for (const auto &[quantity, message] : quantities) {
        setCell(s->Grid(), 0, ReqCol::Quantity, QLatin1String(quantity));
        recorder->boxes.clear();
        s->TBtnSave->click();
        EXPECT_EQ(texts(), QStringList{QString::fromUtf8(message)}) << quantity;
        EXPECT_EQ(s->DBGridEh1->proxy()->mapToSource(s->DBGridEh1->currentIndex()).column(), int(ReqCol::Quantity));
    }
    // The refused saves keep the line on the screen and write no header.
    EXPECT_EQ(s->LinesHeld().size(), 1);
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM YF_YPCKD0")).toInt(), 0);
}

// Changing the supplier asks first: 否 puts the box back on the central pharmacy and keeps the
// line, while 是 drops the lines and takes kPharmacy, one question for each attempt.
TEST_P(RequisitionScreens, ChangingThePharmacyOnTheEntryAsksBeforeDroppingTheLines)
{
    TfrmRequisitionEdit *s = borrowEntry();
    ASSERT_NE(s, nullptr);
    s->TBtnAdd->click();
    current(s->DBGridEh1, 0, ReqCol::Name);
    QTest::keyClick(s->DBGridEh1, Qt::Key_A);
    pick(s->IEditYPMC, drugRow(kBoxed, "阿莫西林胶囊"));
    const int central = s->SupplierBox->currentIndex();
    const int inpatient = s->SupplierBox->findText(QStringLiteral("住院药房"));
    ASSERT_GE(inpatient, 0);
    recorder->answer(QMessageBox::No);
    s->SupplierBox->setCurrentIndex(inpatient);
    EXPECT_EQ(s->SupplierBox->currentIndex(), central);
    EXPECT_EQ(s->LinesHeld().size(), 1);
    EXPECT_EQ(s->Supplier(), kCentral);
    recorder->answer(QMessageBox::Yes);
    s->SupplierBox->setCurrentIndex(inpatient);
    EXPECT_TRUE(s->LinesHeld().isEmpty());
    EXPECT_EQ(s->Supplier(), kPharmacy);
    EXPECT_EQ(recorder->boxes.size(), 2u);
}

// The stored capsule line cycles to 盒 at 12.35, then 板 at 6.18, then back to 粒 at 1.24, the same
// prices BorrowUnitChoices gives.
TEST_P(RequisitionScreens, F12CyclesTheUnitWithItsPriceOnEntryAndChangeAlike)
{
    const QString number = storedBorrowing();
    auto *list = open<TfrmRequisitionList>(QStringLiteral("frmBQ_JYSQWH"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Documents()->rowCount(), 1);
    list->TBtnEdit->click();
    QApplication::processEvents();
    auto *s = window<TfrmRequisitionEdit>(QStringLiteral("frmBQ_JYSQXG"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->EditSQDH->text(), number);
    ASSERT_EQ(s->LinesHeld().size(), 1);
    current(s->DBGridEh1, 0, ReqCol::Unit);
    const std::pair<const char *, const char *> steps[] = {{"盒", "12.35"}, {"板", "6.18"}, {"粒", "1.24"}};
    for (const auto &[unit, price] : steps) {
        QTest::keyClick(s->DBGridEh1, Qt::Key_F12);
        EXPECT_EQ(s->Grid()->text(0, ReqCol::Unit), QString::fromUtf8(unit));
        EXPECT_EQ(s->Grid()->text(0, ReqCol::Retail), QLatin1String(price)) << unit;
    }
    // F12 outside the unit column does nothing.
    current(s->DBGridEh1, 0, ReqCol::Remark);
    QTest::keyClick(s->DBGridEh1, Qt::Key_F12);
    EXPECT_EQ(s->Grid()->text(0, ReqCol::Unit), QStringLiteral("粒"));
    // The drop-down converts the price with the unit too.
    current(s->DBGridEh1, 0, ReqCol::Unit);
    // Space in the unit column opens the unit drop-down, whose first entry is the stock unit;
    // choosing it sets the unit, the factor 10 and the price 12.35 together.
    QTest::keyClick(s->DBGridEh1, Qt::Key_Space);
    ASSERT_TRUE(s->ECMBDW->isVisible());
    EXPECT_EQ(s->ECMBDW->itemText(0), QStringLiteral("库存单位#盒"));
    s->ECMBDW->setCurrentIndex(0);
    QTest::keyClick(s->ECMBDW, Qt::Key_Return);
    EXPECT_FALSE(s->ECMBDW->isVisible());
    EXPECT_EQ(s->Grid()->text(0, ReqCol::Unit), QStringLiteral("盒"));
    EXPECT_EQ(s->Grid()->text(0, ReqCol::Factor), QStringLiteral("10"));
    EXPECT_EQ(s->Grid()->text(0, ReqCol::Retail), QStringLiteral("12.35"));
    // The quantity stays as typed; the change is saved after its question.
    EXPECT_EQ(s->Grid()->text(0, ReqCol::Quantity), QStringLiteral("6"));
    s->TBtnSave->click();
    QApplication::processEvents();
    // The change asks its one question before saving, and the stored line then holds the box unit,
    // its price and the quantity still at 6.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("申请单号为") + number + QStringLiteral("，申请单修改保存吗？")});
    db::Query l(conn(), QStringLiteral("SELECT CKDW00, LSDJ00, ZHL000, CKSL00 FROM YF_YPCKMX WHERE CKDH00 = :n"));
    l.bind(QStringLiteral("n"), number).exec();
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.text(QStringLiteral("CKDW00")), QStringLiteral("盒"));
    EXPECT_DOUBLE_EQ(l.number(QStringLiteral("LSDJ00")), 12.35);
    EXPECT_DOUBLE_EQ(l.number(QStringLiteral("CKSL00")), 6.0);
}

// A confirmed borrowing refuses both 修改 and 删除, each with its own message; no change window opens
// and the line stays.
TEST_P(RequisitionScreens, AConfirmedDocumentCanNeitherBeChangedNorDeleted)
{
    const QString confirmed = storedBorrowing("1");
    auto *list = open<TfrmRequisitionList>(QStringLiteral("frmBQ_JYSQWH"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Documents()->rowCount(), 1);
    list->TBtnEdit->click();
    list->TBtnDelete->click();
    QApplication::processEvents();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("该") + confirmed + QStringLiteral("号借药单已确定，不能修改"),
                                    QStringLiteral("该借药单已确认，不能删除！")}));
    EXPECT_EQ(window<TfrmRequisitionEdit>(QStringLiteral("frmBQ_JYSQXG")), nullptr);
    EXPECT_EQ(lineCount(confirmed), 1);
}

// The list still shows the document as open when another connection confirms it; the delete is
// asked and answered 是, and is still refused, so its line and state stay and no transaction is
// left open.
TEST_P(RequisitionScreens, ADeleteAfterAnotherWorkstationConfirmedChangesNothing)
{
    const QString number = storedBorrowing();
    // A second borrowing on another ward, which the list must not show; the single listed row
    // proves that.
    storedBorrowing("0", kOtherWard); // never listed here
    auto *list = open<TfrmRequisitionList>(QStringLiteral("frmBQ_JYSQWH"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Documents()->rowCount(), 1);
    db::execSql(conn(), QStringLiteral("UPDATE YF_YPCKD0 SET CKZT00 = '1' WHERE CKDH00 = :n"), {{QStringLiteral("n"), number}});
    conn().commit();
    recorder->answer(QMessageBox::Yes);
    list->TBtnDelete->click();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("确认删除该") + number + QStringLiteral("号借药申请单吗？"),
                                    QStringLiteral("该借药单已确认，不能删除！")}));
    EXPECT_EQ(lineCount(number), 1);
    EXPECT_EQ(header(QStringLiteral("SELECT CKZT00 FROM YF_YPCKD0 WHERE CKDH00 = :n"), number), QStringLiteral("1"));
    EXPECT_FALSE(module.DBHis().inTransaction());
}

TEST_P(RequisitionScreens, RemovingEveryLineOfAChangeDeletesTheDocumentAfterAsking)
{
    const QString number = storedBorrowing();
    // The change screen opens on the document named here.
    BorrowDocNoToEdit = number;
    auto *s = open<TfrmRequisitionEdit>(QStringLiteral("frmBQ_JYSQXG"));
    ASSERT_NE(s, nullptr);
    current(s->DBGridEh1, 0, ReqCol::Name);
    s->TBtnDelete->click(); // "是否删除该阿莫西林胶囊药品": Yes
    EXPECT_TRUE(s->LinesHeld().isEmpty());
    // The first save, answered 否, deletes nothing; the second records only the delete question and
    // removes both lines and header.
    recorder->answer(QMessageBox::No);
    s->TBtnSave->click();
    EXPECT_EQ(lineCount(number), 1);
    recorder->boxes.clear();
    s->TBtnSave->click();
    QApplication::processEvents();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("确认删除该") + number + QStringLiteral("号借药申请单吗？")});
    EXPECT_EQ(lineCount(number), 0);
    EXPECT_TRUE(header(QStringLiteral("SELECT CKDH00 FROM YF_YPCKD0 WHERE CKDH00 = :n"), number).isEmpty());
}

// 刷新 with nothing changed reloads silently; after any change it asks first, and 否 keeps the edits
// whether the reload comes from 刷新 or from Enter in the number field.
TEST_P(RequisitionScreens, RefreshingAChangeAsksBeforeDroppingItsEdits)
{
    const QString number = storedBorrowing();
    BorrowDocNoToEdit = number;
    auto *s = open<TfrmRequisitionEdit>(QStringLiteral("frmBQ_JYSQXG"));
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->TBtnRefresh, nullptr);
    // Nothing changed: 刷新 reloads without a word.
    QTest::mouseClick(s->TBtnRefresh, Qt::LeftButton);
    EXPECT_TRUE(texts().isEmpty()) << texts().join(u'|').toStdString();
    ASSERT_EQ(s->LinesHeld().size(), 1);

    // A changed quantity: "否" keeps it, by 刷新 and by Enter in the number.
    current(s->DBGridEh1, 0, ReqCol::Quantity);
    setCell(s->Grid(), 0, ReqCol::Quantity, QStringLiteral("8"));
    recorder->answer(QMessageBox::No);
    QTest::mouseClick(s->TBtnRefresh, Qt::LeftButton);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("未保存的修改将丢失，是否继续？")});
    EXPECT_EQ(s->Grid()->text(0, ReqCol::Quantity), QStringLiteral("8"));
    recorder->boxes.clear();
    recorder->answer(QMessageBox::No);
    s->EditSQDH->setFocus();
    QTest::keyClick(s->EditSQDH, Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("未保存的修改将丢失，是否继续？")});
    EXPECT_EQ(s->LinesHeld().value(0).quantity, QStringLiteral("8"));

    // A removed line is an edit too; "是" reloads the stored document.
    current(s->DBGridEh1, 0, ReqCol::Name);
    s->TBtnDelete->click();
    ASSERT_TRUE(s->LinesHeld().isEmpty());
    recorder->boxes.clear();
    // 是 reloads the stored line at quantity 6 and clears the removed keys, with nothing written to
    // the database.
    recorder->answer(QMessageBox::Yes);
    QTest::mouseClick(s->TBtnRefresh, Qt::LeftButton);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("未保存的修改将丢失，是否继续？")});
    ASSERT_EQ(s->LinesHeld().size(), 1);
    EXPECT_EQ(s->Grid()->text(0, ReqCol::Quantity), QStringLiteral("6"));
    EXPECT_TRUE(s->RemovedKeys().isEmpty());
    EXPECT_EQ(lineCount(number), 1);
}

// The drug-store requisition starts on 西药库 with the stock unit 盒, and F12 changes nothing here.
TEST_P(RequisitionScreens, ADrugStoreRequisitionKeepsTheStockPriceWhenTheUnitChanges)
{
    auto *list = open<TfrmRequisitionList>(QStringLiteral("frmBQ_LYSQWH"));
    ASSERT_NE(list, nullptr);
    list->TBtnAdd->click();
    QApplication::processEvents();
    auto *s = window<TfrmRequisitionEdit>(QStringLiteral("frmBQ_LYSQLR"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->SupplierBox->objectName(), QStringLiteral("EdCmbBoxYK"));
    EXPECT_EQ(s->SupplierBox->currentText(), QStringLiteral("西药库"));
    s->TBtnAdd->click();
    current(s->DBGridEh1, 0, ReqCol::Name);
    QTest::keyClick(s->DBGridEh1, Qt::Key_A);
    pick(s->IEditYPMC, drugRow(kBoxed, "阿莫西林胶囊"));
    EXPECT_EQ(s->Grid()->text(0, ReqCol::Unit), QStringLiteral("盒"));
    current(s->DBGridEh1, 0, ReqCol::Unit);
    QTest::keyClick(s->DBGridEh1, Qt::Key_F12); // no unit switch here
    EXPECT_EQ(s->Grid()->text(0, ReqCol::Unit), QStringLiteral("盒"));
    QTest::keyClick(s->DBGridEh1, Qt::Key_Space);
    // Picking 粒 from the drop-down leaves the stored price at the stock price 12.345 while the
    // factor becomes 1.
    s->ECMBDW->setCurrentIndex(1);
    QTest::keyClick(s->ECMBDW, Qt::Key_Return);
    // A zero quantity is taken on this screen.
    setCell(s->Grid(), 0, ReqCol::Quantity, QStringLiteral("0"));
    const QString number = s->EditSQDH->text();
    // The first save, answered 否, writes no header; the second asks again and saves, so the same
    // question is recorded twice.
    recorder->answer(QMessageBox::No);
    s->TBtnSave->click();
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM YK_YPQLD0")).toInt(), 0);
    s->TBtnSave->click();
    QApplication::processEvents();
    const QString question = QStringLiteral("申请单号为") + number + QStringLiteral("，申请单保存吗？");
    EXPECT_EQ(texts(), (QStringList{question, question}));
    // The header reads type 05, state 0 and drug store 401.
    EXPECT_EQ(header(QStringLiteral("SELECT CKLXBH || QLZT00 || CAST(YKBMBH AS VARCHAR(10)) FROM YK_YPQLD0 "
                                    "WHERE YPQLDH = :n AND CKQXBH = 201"),
                     number),
              QStringLiteral("050401"));
    db::Query l(conn(), QStringLiteral("SELECT QLDW00, QLDJ00, ZHL000, QLSL00, CXBZ00 FROM YK_YPQLMX WHERE YPQLDH = :n"));
    l.bind(QStringLiteral("n"), number).exec();
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.text(QStringLiteral("QLDW00")), QStringLiteral("粒"));
    EXPECT_DOUBLE_EQ(l.number(QStringLiteral("QLDJ00")), 12.345);
    EXPECT_DOUBLE_EQ(l.number(QStringLiteral("ZHL000")), 1.0);
    EXPECT_DOUBLE_EQ(l.number(QStringLiteral("QLSL00")), 0.0);
    EXPECT_EQ(l.text(QStringLiteral("CXBZ00")), QStringLiteral("Z"));
}

// ---- The pharmacy requisition ------------------------------------------------------------

class PharmacyRequisition : public RequisitionScreens {
protected:
    TfrmYF_YPCK *screen()
    {
        // The unit-cycle position is shared beyond one screen, so it is reset before each test
        // opens the screen; the F5 test reopens without this reset to show that the position
        // persists.
        UnitCyclePosition() = 0;
        return open<TfrmYF_YPCK>(QStringLiteral("frmYF_YPCK"));
    }
    static QStringList pharmacyRow(int number, const char *name)
    {
        // The department id is the fifth field of the look-up row.
        return {QString::fromUtf8(name), QStringLiteral("ZX"), QStringLiteral("ZXYF"), QString(), QString::number(number)};
    }
    static QStringList stockRow(qint64 drug, const char *name)
    {
        // The drug id is the eighth field; the other fields are filler.
        return {QString::fromUtf8(name), QStringLiteral("spec"), QStringLiteral("code"), QStringLiteral("PY"),
                QStringLiteral("WB"), QStringLiteral("10盒"), QString(), QString::number(drug), QString()};
    }
    // A new document with one line of `drug` at `quantity`.
    void newLine(TfrmYF_YPCK *s, qint64 drug, const char *name, const char *quantity)
    {
        // Adds a document, picks the central pharmacy as its source, types a letter in the name
        // column to open the drug look-up, picks the drug and sets the quantity.
        s->TBtnAdd->click();
        pick(s->IEdtLYBM, pharmacyRow(kCentral, "中心药房"));
        current(s->DBGridEh1, 0, CkCol::Name);
        QTest::keyClick(s->DBGridEh1, Qt::Key_Z);
        pick(s->IEdtYPMC, stockRow(drug, name));
        setCell(s->Grid(), 0, CkCol::Quantity, QLatin1String(quantity));
    }
};

TEST_P(PharmacyRequisition, TheStockTestFailsPastTheStockAndWithoutAStockRow)
{
    TfrmYF_YPCK *s = screen();
    ASSERT_NE(s, nullptr);
    // Mode 0 after opening and after a successful save, 1 while a new document is being entered,
    // and 2 after 修改; the purchase price column is hidden.
    EXPECT_EQ(s->Mode(), 0);
    EXPECT_TRUE(s->DBGridEh1->isColumnHidden(CkCol::PurchasePrice));
    // Stock 100 capsules, a box of 10: 10 boxes pass, 10.01 do not.
    newLine(s, kBoxed, "阿莫西林胶囊", "10.01");
    EXPECT_EQ(s->Grid()->text(0, CkCol::Unit), QStringLiteral("盒"));
    EXPECT_EQ(s->Grid()->text(0, CkCol::RetailPrice), QStringLiteral("12.3450"));
    // The retail price is shown with four decimals, and 10.01 × 12.345 = 123.57345 gives the
    // amount 123.57.
    EXPECT_EQ(s->Grid()->text(0, CkCol::RetailAmount), QStringLiteral("123.57"));
    s->TBtnSave->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("阿莫西林胶囊库存不足无法出库")});
    // A refused save leaves the screen entering the new document.
    EXPECT_EQ(s->Mode(), 1);
    // A typed quantity with three decimals is not taken.
    recorder->boxes.clear();
    // The three-decimal value is refused as it is typed and the cell keeps 10.01; -1 passes entry
    // and is refused at the save by the range check.
    setCell(s->Grid(), 0, CkCol::Quantity, QStringLiteral("1.234"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("小数点后只能输入两位小数！")});
    EXPECT_EQ(s->Grid()->text(0, CkCol::Quantity), QStringLiteral("10.01"));
    recorder->boxes.clear();
    setCell(s->Grid(), 0, CkCol::Quantity, QStringLiteral("-1"));
    s->TBtnSave->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("数量超过有效范围[0..999999999]!")});
    recorder->boxes.clear();
    setCell(s->Grid(), 0, CkCol::Quantity, QStringLiteral("10"));
    s->TBtnSave->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("保存成功!")});
    EXPECT_EQ(s->Mode(), 0);
    const QString number = s->UMEdtCKDH->text();
    EXPECT_EQ(number.size(), 8);
    // The header reads type 01, state 0 and ward 201.
    EXPECT_EQ(header(QStringLiteral("SELECT CKLXBH || CKZT00 || CAST(CKBMBH AS VARCHAR(10)) FROM YF_YPCKD0 WHERE CKDH00 = :n"),
                     number),
              QStringLiteral("010201"));

    // The potassium tablets have no stock row in the central pharmacy.
    recorder->boxes.clear();
    newLine(s, kNoStock, "氯化钾缓释片", "1");
    s->TBtnSave->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("氯化钾缓释片库存不足无法出库")});
    // The refused second document leaves only the first header stored.
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM YF_YPCKD0")).toInt(), 1);
}

TEST_P(PharmacyRequisition, F5CyclesAcrossLinesAndReopeningKeepsThePosition)
{
    TfrmYF_YPCK *s = screen();
    ASSERT_NE(s, nullptr);
    newLine(s, kBoxed, "阿莫西林胶囊", "1");
    current(s->DBGridEh1, 0, CkCol::Unit);
    // From 盒 at position 0, the first F5 gives 粒 at 1.2345 and the second gives 盒 again, leaving
    // the position at 2.
    QTest::keyClick(s->DBGridEh1, Qt::Key_F5);
    EXPECT_EQ(s->Grid()->text(0, CkCol::Unit), QStringLiteral("粒"));
    EXPECT_EQ(s->Grid()->text(0, CkCol::RetailPrice), QStringLiteral("1.2345"));
    QTest::keyClick(s->DBGridEh1, Qt::Key_F5);
    EXPECT_EQ(s->Grid()->text(0, CkCol::Unit), QStringLiteral("盒"));
    EXPECT_EQ(UnitCyclePosition(), 2);
    recorder->answer(QMessageBox::Yes); // "还未保存,您真的要退出吗？"
    s->close();
    QApplication::processEvents();
    // The screen is reopened without screen(), so the position stays at 2: F5 from 盒 gives the
    // dose unit g, then 板 at 12.345 / 10 × 5 = 6.1725.
    auto *again = open<TfrmYF_YPCK>(QStringLiteral("frmYF_YPCK"));
    ASSERT_NE(again, nullptr);
    newLine(again, kBoxed, "阿莫西林胶囊", "1");
    current(again->DBGridEh1, 0, CkCol::Unit);
    QTest::keyClick(again->DBGridEh1, Qt::Key_F5);
    EXPECT_EQ(again->Grid()->text(0, CkCol::Unit), QStringLiteral("g"));
    EXPECT_EQ(again->Grid()->text(0, CkCol::RetailPrice), QStringLiteral("1.2345"));
    QTest::keyClick(again->DBGridEh1, Qt::Key_F5);
    EXPECT_EQ(again->Grid()->text(0, CkCol::Unit), QStringLiteral("板"));
    EXPECT_EQ(again->Grid()->text(0, CkCol::RetailPrice), QStringLiteral("6.1725"));
}

TEST_P(PharmacyRequisition, ADocumentIsFoundByItsShortNumberChangedAndEmptiedAway)
{
    TfrmYF_YPCK *s = screen();
    ASSERT_NE(s, nullptr);
    newLine(s, kBoxed, "阿莫西林胶囊", "2");
    s->TBtnSave->click();
    const QString number = s->UMEdtCKDH->text();
    ASSERT_EQ(number.size(), 8);
    // Typed short, found in full.
    s->UMEdtCKDH->setText(QString::number(number.toInt()));
    QTest::keyClick(s->UMEdtCKDH, Qt::Key_Return);
    EXPECT_EQ(s->UMEdtCKDH->text(), number);
    EXPECT_EQ(s->LoadedNumber(), number);
    EXPECT_EQ(s->lblBMMC00->text(), QStringLiteral("内科病区"));
    EXPECT_EQ(s->LinesHeld().size(), 1);
    // A change of the quantity is saved on the stored line.
    s->TBtnEdit->click();
    EXPECT_EQ(s->Mode(), 2);
    setCell(s->Grid(), 0, CkCol::Quantity, QStringLiteral("3"));
    recorder->boxes.clear();
    s->TBtnSave->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("保存成功!")});
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT CKSL00 FROM YF_YPCKMX WHERE CKDH00 = :n"),
                          {{QStringLiteral("n"), number}})
                  .toDouble(),
              3.0);
    // Every line removed: the save asks, then the document goes.
    s->TBtnEdit->click();
    current(s->DBGridEh1, 0, CkCol::Name);
    // Ctrl+Delete removes the current line; saving with no lines asks the delete question, and 是
    // removes the document and returns to mode 0, after which loading the number reports that it
    // doesn't exist.
    QTest::keyClick(s->DBGridEh1, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(s->LinesHeld().isEmpty());
    recorder->boxes.clear();
    recorder->answer(QMessageBox::Yes);
    s->TBtnSave->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("您真的要删除当前单据吗？")});
    EXPECT_EQ(lineCount(number), 0);
    EXPECT_EQ(s->Mode(), 0);
    recorder->boxes.clear();
    s->UMEdtCKDH->setText(number);
    QTest::keyClick(s->UMEdtCKDH, Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("该出库单不存在！")});
}

TEST_P(PharmacyRequisition, TheQueryDialogHandsOverTheWardsOpenDocuments)
{
    TfrmYF_YPCK *s = screen();
    ASSERT_NE(s, nullptr);
    newLine(s, kBoxed, "阿莫西林胶囊", "2");
    s->TBtnSave->click();
    const QString number = s->UMEdtCKDH->text();
    s->UMEdtCKDH->clear();
    s->IEdtLYBM->clear();
    int listed = -1;
    // The hook stands in for the query dialog: it records how many rows the dialog lists, -1 if
    // the dialog isn't the query dialog, and accepts it.
    recorder->driveDialog = [&](QDialog &d) {
        auto *q = qobject_cast<TfrmYF_CKDCX0 *>(&d);
        listed = q ? q->List()->rowCount() : -1;
        d.accept();
        return int(QDialog::Accepted);
    };
    s->ToolButton1->click();
    // The one open document listed is the one just saved; accepting fills the number and the
    // source name and loads its line.
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(s->UMEdtCKDH->text(), number);
    EXPECT_EQ(s->IEdtLYBM->text(), QStringLiteral("中心药房"));
    EXPECT_EQ(s->LoadedNumber(), number);
    EXPECT_EQ(s->LinesHeld().size(), 1);
}

WARD_DB_TEST_SUITE(RequisitionScreens);
WARD_DB_TEST_SUITE(PharmacyRequisition);

} // namespace
