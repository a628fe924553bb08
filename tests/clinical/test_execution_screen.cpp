// The execution screen driven as a nurse uses it: typed and card look-ups,
// the card rule, the quantity, sub-items, a multiple run with its results
// dialog and file, and the prints.
#include "clinical/MedTechScreenFixture.h"

#include "app/LoginValues.h"
#include "clinical/MedTechListModel.h"
#include "clinical/UnitErrMsg.h"
#include "clinical/UnitYJ_SelectPrint.h"
#include "clinical/UnitYJ_SqdPrint.h"
#include "clinical/UnitYJ_Xmzx.h"
#include "components/FileDialogs.h"
#include "components/SheetPrinter.h"
#include "platform/Gbk.h"
#include "support/TestCardReader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace execution_screen_tests {

using namespace medtechtest;
using namespace ward;

namespace {

// Fixture that opens the execution screen on the seeded database and drives it as a user would. It
// types numbers, selects grid rows by document number, and can send prints to a list instead of to
// a printer.
class ExecutionScreen : public MedTechScreenTest {
protected:
    // Clears the print hook before the base teardown, because the capture lambda holds `this`. A
    // print after the fixture is gone would otherwise append to a destroyed list.
    void TearDown() override
    {
        clearSheetPrintHook();
        MedTechScreenTest::TearDown();
    }
    // Opens the screen under its form name and sets both date pickers before any lookup, so every
    // test starts from the same date range.
    TfrmYJ_Xmzx &openScreen()
    {
        auto &w = open<TfrmYJ_Xmzx>(QStringLiteral("frmYJ_XMZX"));
        setDates(w.DtpFrom, w.DtpTo, QDate(2026, 1, 6), QDate(2026, 1, 4));
        return w;
    }
    // The kind is set before the number because the lookup reads both. Pressing Return in the
    // number edit starts the lookup, the same way as at the keyboard.
    void enterNumber(TfrmYJ_Xmzx &w, const QString &kind, const QString &number)
    {
        w.CmbLb->setCurrentText(kind);
        w.EdtHm->setText(number);
        w.EdtHm->setFocus();
        QTest::keyClick(w.EdtHm, Qt::Key_Return);
    }
    // Reads the document numbers from the YJDJH0 column in grid order, so comparisons check the
    // screen's ordering as well as its contents.
    QStringList docs(TfrmYJ_Xmzx &w) { return column(w.DBGridXm, QStringLiteral("YJDJH0")); }
    // Clears the selection first, so only the wanted documents end up selected. Each wanted number
    // must already be listed; a missing one fails the assertion, which reports the number.
    void selectDocs(TfrmYJ_Xmzx &w, const QStringList &wanted)
    {
        w.DBGridXm->clearSelection();
        const QStringList all = docs(w);
        for (const QString &d : wanted) {
            const int r = all.indexOf(d);
            ASSERT_GE(r, 0) << d.toStdString();
            // Select combined with Rows adds the whole row without dropping earlier ones, so
            // several documents accumulate for a multiple run.
            w.DBGridXm->selectionModel()->select(w.DBGridXm->model()->index(r, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Prints land here instead of on a printer.
    QList<PageDocument> printed;
    // Every printed PageDocument is appended to `printed`. Returning true tells the printing code
    // that the print went through.
    void capturePrints()
    {
        setSheetPrintHook([this](const PageDocument &pages) {
            printed << pages;
            return true;
        });
    }
};

// A typed inpatient lookup fills the patient fields and balance and lists only open documents. The
// list comes in the screen's order, not by number: 1010 sits between 1001 and 1002.
TEST_P(ExecutionScreen, TypedLookupListsThePatientsOpenItems)
{
    auto &w = openScreen();
    enterNumber(w, QStringLiteral("住院"), QStringLiteral("100001"));
    EXPECT_EQ(w.EdtXm->text(), QStringLiteral("张一"));
    EXPECT_EQ(w.EdtCh->text(), QStringLiteral("11"));
    EXPECT_EQ(w.CmbYe->currentText(), QStringLiteral("住院500.00"));
    EXPECT_EQ(docs(w), (QStringList{"1001", "1010", "1002", "1003"}));
    // An inpatient typed lookup opens execution, which enables the multiple-execution button.
    EXPECT_TRUE(w.ExecutionOpen());
    EXPECT_TRUE(w.TBtnDxzx->isEnabled());
    // Codes show by name.
    const int kind = w.DBGridXm->columnByField(QStringLiteral("MZZYBZ"));
    // The MZZYBZ column shows its label rather than the stored code.
    EXPECT_EQ(w.DBGridXm->model()->index(0, kind).data().toString(), QStringLiteral("住院"));

    // The executed view.
    w.TBtnYzx->click();
    EXPECT_EQ(docs(w), QStringList{"1011"});
    EXPECT_FALSE(w.TBtnZx->isVisible());
    EXPECT_FALSE(w.TBtnZx->isEnabled());
    w.TBtnYzx->click();
    EXPECT_EQ(docs(w).size(), 4);
}

// Patient 200201 holds a card. A typed lookup for him shows the card message and fills nothing,
// and the card stays unread.
TEST_P(ExecutionScreen, OutpatientCardHolderIsRefusedOnATypedLookupAndFoundByCard)
{
    auto &w = openScreen();
    enterNumber(w, QStringLiteral("门诊"), QStringLiteral("200201"));
    EXPECT_TRUE(recorder->sawText(QStringLiteral("该病人是持卡病人，请读卡")));
    EXPECT_TRUE(w.EdtXm->text().isEmpty());
    EXPECT_TRUE(docs(w).isEmpty());
    EXPECT_FALSE(w.CardRead());

    // Without a card: only a paid row may be executed, one at a time.
    enterNumber(w, QStringLiteral("门诊"), QStringLiteral("200202"));
    // Patient 200202 has no card and only his paid document 1006 is listed. Execution stays
    // closed, so single execution is allowed and multiple execution is not.
    EXPECT_EQ(docs(w), QStringList{"1006"});
    EXPECT_FALSE(w.ExecutionOpen());
    EXPECT_TRUE(w.TBtnZx->isEnabled());
    EXPECT_FALSE(w.TBtnDxzx->isEnabled());

    // Reading the card lists the holder's items and opens execution.
    CardSettings = CardReaderSettings();
    CardSettings.ports = {1};
    CardSettings.readerCount = 1;
    CardSettings.readerTypes = {QStringLiteral("MW-RD-KV")};
    CardSettings.kindLists = {{QStringLiteral("MZK"), QStringLiteral("END")}};
    CardSettings.kindGroups = {QStringLiteral("MZK")};
    // The scope puts the test reader in place for the rest of this test. The inserted card C201 is
    // the one the seeded outpatient holds.
    testsupport::TestCardReader::Scope card;
    card.reader().insertCard(QStringLiteral("C201"), QStringLiteral("C201"));
    // The boxes are cleared so that any message raised by reading the card shows up in the check
    // below.
    recorder->boxes.clear();
    w.TBtnDk->click();
    // The settings are reset straight after the click, which reads the card synchronously, so
    // later tests start from the defaults.
    CardSettings = CardReaderSettings();
    EXPECT_TRUE(recorder->boxes.empty()) << messages().join('\n').toStdString();
    EXPECT_TRUE(w.CardRead());
    EXPECT_EQ(w.EdtXm->text(), QStringLiteral("门诊甲"));
    EXPECT_EQ(w.CmbLb->currentText(), QStringLiteral("门诊"));
    EXPECT_EQ(w.CmbYe->currentText(), QStringLiteral("门诊200.00"));
    EXPECT_EQ(docs(w), QStringList{"1005"});
    EXPECT_TRUE(w.ExecutionOpen());
    EXPECT_TRUE(w.TBtnZx->isEnabled());

    // The confirmation is answered Yes. The executed document then reaches state 3 and the card
    // account drops to 170.
    recorder->answer(QMessageBox::Yes);
    w.TBtnZx->click();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("执行完毕"))) << messages().join('\n').toStdString();
    EXPECT_EQ(one(conn(), QStringLiteral("SELECT XMZT00 FROM YJ_YW0000 WHERE YJDJH0 = 1005")), QStringLiteral("3"));
    EXPECT_EQ(account(conn(), 201, 1), QStringLiteral("170|170"));
}

// The card rule holds per row also while a chosen ward opens execution for
// every row: an unpaid outpatient row that ward ordered is not executed.
TEST_P(ExecutionScreen, CardRuleHoldsPerRowForSingleAndMultipleExecution)
{
    // Document 1005 is an unpaid outpatient item. Marking it as ordered by ward 301 lets that
    // ward's listing include it, and the change is committed before the screen opens.
    db::execSql(conn(), QStringLiteral("UPDATE YJ_YW0000 SET KDBQ00 = 301 WHERE YJDJH0 = 1005"));
    conn().commit();
    auto &w = openScreen();
    w.TBtnSx->click(); // no number: every patient
    // Without a patient number execution stays closed. The ward panel is shown, but CmbQf appears
    // only once a ward is chosen.
    EXPECT_FALSE(w.ExecutionOpen());
    ASSERT_FALSE(w.PnlBq->isHidden());
    EXPECT_TRUE(w.CmbQf->isHidden());
    w.CmbBq->setCurrentIndex(w.CmbBq->findData(301));
    EXPECT_FALSE(w.CmbQf->isHidden());
    // After refreshing with ward 301, 1005 is listed among the inpatient rows and execution opens
    // for the whole list.
    w.TBtnSx->click();
    EXPECT_EQ(docs(w), (QStringList{"1001", "1010", "1005", "1002", "1003"}));
    EXPECT_TRUE(w.ExecutionOpen());
    // Single execution of 1005 is refused by the card rule, and its state string stays 1|0|0.
    ASSERT_TRUE(selectRow(w.DBGridXm, QStringLiteral("YJDJH0"), QStringLiteral("1005")));
    w.TBtnZx->click();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("门诊未收费的项目必须读卡之后才能运行！")));
    EXPECT_EQ(docState(conn(), 1005), QStringLiteral("1|0|0"));

    recorder->boxes.clear();
    // 1003 would pass on its own, but 1005 in the same selection stops the whole run. No results
    // dialog opens and 1003 stays at 0|0|0.
    selectDocs(w, {QStringLiteral("1003"), QStringLiteral("1005")});
    w.TBtnDxzx->click();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("门诊未收费的项目必须读卡之后才能运行！")));
    EXPECT_TRUE(recorder->dialogs.empty());
    EXPECT_EQ(docState(conn(), 1003), QStringLiteral("0|0|0"));
}

// The birth date field shows the date as year.month.day with dots, for each patient looked up in
// turn on the same screen.
TEST_P(ExecutionScreen, TheBirthDateReadsAsADate)
{
    auto &w = openScreen();
    const struct {
        const char *kind, *number, *birth;
    } cases[] = {{"住院", "100001", "1970.01.01"}, {"住院", "100002", "1980.02.02"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        enterNumber(w, QString::fromUtf8(c.kind), QLatin1String(c.number));
        EXPECT_EQ(w.EdtCsrq->text(), QLatin1String(c.birth));
    }
}

// Choosing a ward by keyboard lists its documents without pressing TBtnSx. The target must lie
// after the first entry, so at least one Down key really changes the ward.
TEST_P(ExecutionScreen, ChoosingAWardListsItsDocumentsWithoutRefresh)
{
    db::execSql(conn(), QStringLiteral("UPDATE YJ_YW0000 SET KDBQ00 = 301 WHERE YJDJH0 = 1005"));
    conn().commit();
    auto &w = openScreen();
    ASSERT_FALSE(w.PnlBq->isHidden());
    const int target = w.CmbBq->findData(301);
    ASSERT_GT(target, 0);
    w.CmbBq->setFocus();
    for (int i = w.CmbBq->currentIndex(); i < target; ++i)
        QTest::keyClick(w.CmbBq, Qt::Key_Down);
    ASSERT_EQ(w.CmbBq->currentIndex(), target);
    EXPECT_EQ(docs(w), (QStringList{"1001", "1010", "1005", "1002", "1003"}));
}

// Document 1010 has 3 ordered and 1 executed, so at most 2 can be executed now. Each refused
// quantity gives exactly one message and leaves the state string at 2|1|5003.
TEST_P(ExecutionScreen, QuantityIsCheckedAndTheConfirmedOneIsExecuted)
{
    auto &w = openScreen();
    enterNumber(w, QStringLiteral("住院"), QStringLiteral("100001"));
    struct Case {
        const char *typed;
        QString message;
    } refused[] = {{"3", "执行数量太大,必须小于2"}, {"0", "执行数量不能小于1"}, {"-1", "执行数量不能小于1"}};
    for (const Case &k : refused) {
        recorder->boxes.clear();
        // The row is reselected in each pass so that every attempt acts on 1010.
        ASSERT_TRUE(selectRow(w.DBGridXm, QStringLiteral("YJDJH0"), QStringLiteral("1010")));
        w.EdtZxsl->setText(QString::fromLatin1(k.typed));
        w.TBtnZx->click();
        ASSERT_EQ(recorder->boxes.size(), 1u) << k.typed;
        EXPECT_EQ(recorder->boxes[0].text, k.message);
        EXPECT_EQ(docState(conn(), 1010), QStringLiteral("2|1|5003"));
    }
    recorder->boxes.clear();
    // A quantity of 2 is accepted. The confirmation names the item and the quantity, and
    // afterwards the state string becomes 3|3|5003 and 1010 leaves the list.
    w.EdtZxsl->setText(QStringLiteral("2"));
    recorder->answer(QMessageBox::Yes);
    w.TBtnZx->click();
    ASSERT_GE(recorder->boxes.size(), 2u);
    EXPECT_EQ(recorder->boxes[0].text, QStringLiteral("是否执行项目:心电图?\n执行数量为:2"));
    EXPECT_EQ(recorder->boxes.back().text, QStringLiteral("执行完毕"));
    EXPECT_EQ(docState(conn(), 1010), QStringLiteral("3|3|5003"));
    EXPECT_FALSE(docs(w).contains(QStringLiteral("1010")));
    // The cursor goes to the row that followed.
    EXPECT_EQ(w.Field(w.CurrentRow(), "YJDJH0"), QStringLiteral("1002"));
}

// Document 1002 has two sub-items, so the screen asks about the first sub-item before anything
// else.
TEST_P(ExecutionScreen, SubItemOrWholeDocumentIsAsked)
{
    auto &w = openScreen();
    enterNumber(w, QStringLiteral("住院"), QStringLiteral("100001"));
    ASSERT_TRUE(selectRow(w.DBGridXm, QStringLiteral("YJDJH0"), QStringLiteral("1002")));
    EXPECT_EQ(w.QryMx->rowCount(), 2);

    // Cancel ends the run after the single question, and no sub-item gets an execution date.
    recorder->answer(QMessageBox::Cancel);
    w.TBtnZx->click();
    EXPECT_EQ(recorder->boxes.size(), 1u);
    EXPECT_TRUE(recorder->boxes[0].text.startsWith(QStringLiteral("是否执行子项目:白细胞?")));
    EXPECT_EQ(one(conn(), QStringLiteral("SELECT COUNT(*) FROM YJ_YWMX00 WHERE ZXRQ00 IS NOT NULL")), QStringLiteral("0"));

    recorder->boxes.clear();
    // Yes executes only the sub-item with ID 1, under the nurse's name. The document stays at
    // state 2, and the quantity edit goes back to 1.
    recorder->answer(QMessageBox::Yes);
    w.TBtnZx->click();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("执行完毕")));
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT ID0000, ZXRXM0 FROM YJ_YWMX00 WHERE YJDJH0 = 1002 AND ZXRQ00 IS NOT NULL")),
              QStringList{QStringLiteral("1|王护士")});
    EXPECT_EQ(docState(conn(), 1002), QStringLiteral("2|0|5001"));
    EXPECT_EQ(w.EdtZxsl->text(), QStringLiteral("1"));

    // No: the whole document, its other sub-item too.
    ASSERT_TRUE(selectRow(w.DBGridXm, QStringLiteral("YJDJH0"), QStringLiteral("1002")));
    // No executes the whole document, taking it to 3|1|5001.
    recorder->answer(QMessageBox::No);
    w.TBtnZx->click();
    EXPECT_EQ(docState(conn(), 1002), QStringLiteral("3|1|5001"));
}

// A multiple run with one failing row executes the others and lists the
// failure first; the results file holds exactly what the grid shows.
TEST_P(ExecutionScreen, MultipleRunWithAFailingRowShowsResults)
{
    // Patient 101's balance is lowered to 50 so that executing 1001 fails with 余额不足, while 1002
    // and 1003 succeed.
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRZHXX SET YKZYE0 = 50 WHERE BRID00 = 101"));
    conn().commit();
    auto &w = openScreen();
    enterNumber(w, QStringLiteral("住院"), QStringLiteral("100001"));
    selectDocs(w, {QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003")});

    QTemporaryDir dir;
    QList<QStringList> shownRows, tickedRows, untickedRows;
    QByteArray file;
    // The recorder calls this lambda for each modal dialog. Only the results dialog is driven
    // here, and it is read before and after ticking CbxShowOk.
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *results = qobject_cast<TFrmErrMsg *>(&d)) {
            shownRows = results->GridRows();
            EXPECT_FALSE(results->CbxShowOk->isChecked());
            const QString path = dir.filePath(QStringLiteral("Error.txt"));
            EXPECT_TRUE(results->SaveTo(path));
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            file = f.readAll();
            results->CbxShowOk->setChecked(true);
            tickedRows = results->GridRows();
            results->CbxShowOk->setChecked(false);
            untickedRows = results->GridRows();
            results->BtnExit->click();
        }
        return int(QDialog::Accepted);
    };
    w.TBtnDxzx->click();
    ASSERT_EQ(shownRows.size(), 1);
    // Each results row holds the run number, name, item, message, document, sex, kind and patient
    // number. The failure comes first with run number 1.
    EXPECT_EQ(shownRows[0].mid(0, 3), (QStringList{"1", "张一", "心电图"}));
    EXPECT_TRUE(shownRows[0][3].contains(QStringLiteral("余额不足"))) << shownRows[0][3].toStdString();
    // The message shows the readable refusal without the raw ORA- database text.
    EXPECT_FALSE(shownRows[0][3].contains(QStringLiteral("ORA-")));
    EXPECT_EQ(shownRows[0].mid(4), (QStringList{"1001", "男", "住院", "100001"}));
    // Ticking CbxShowOk adds the successful rows, numbered 2 and 3. Unticking goes back to the
    // failure alone.
    ASSERT_EQ(tickedRows.size(), 3);
    EXPECT_EQ(tickedRows[1][0], QStringLiteral("2"));
    EXPECT_EQ(tickedRows[1][3], QStringLiteral("执行成功"));
    EXPECT_EQ(tickedRows[2][0], QStringLiteral("3"));
    EXPECT_EQ(untickedRows.size(), 1);
    // The file is GBK-encoded. Each record is a line of fields separated by two spaces, then a
    // line with the result, each ending in CRLF, and a blank line after the record.
    const QByteArray expected =
        platform::toGbk(QStringLiteral("1  病人姓名:张一  诊疗项目:心电图  单据号:1001  性别:男  类别:住院  挂号号住院号:100001  "))
        + "\r\n" + platform::toGbk(QStringLiteral("执行结果:") + shownRows[0][3]) + "\r\n\r\n";
    EXPECT_EQ(file, expected);

    // Only the failed 1001 keeps its state. The list keeps it, together with 1010, which was not
    // selected.
    EXPECT_EQ(docState(conn(), 1001), QStringLiteral("1|0|0"));
    EXPECT_EQ(docState(conn(), 1002), QStringLiteral("3|1|5001"));
    EXPECT_TRUE(docState(conn(), 1003).startsWith(QStringLiteral("3|2|")));
    EXPECT_EQ(docs(w), (QStringList{"1001", "1010"}));
}

// 保存 asks for the file through the program's quiet file dialog (one
// that lists no file by reading it, so the workstation keeps its database
// locks), away from the working folder, and writes what the grid shows.
TEST_P(ExecutionScreen, TheResultsAreSavedThroughTheQuietFileDialog)
{
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRZHXX SET YKZYE0 = 50 WHERE BRID00 = 101"));
    conn().commit();
    auto &w = openScreen();
    enterNumber(w, QStringLiteral("住院"), QStringLiteral("100001"));
    selectDocs(w, {QStringLiteral("1001"), QStringLiteral("1002")});

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("results.txt"));
    QStringList fileDialogs;
    bool quiet = false, awayFromWorkingFolder = false;
    // Clicking BtnSave opens the file dialog from inside the results dialog, so this lambda is
    // entered again for it while the results dialog is still open.
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *save = qobject_cast<QFileDialog *>(&d)) {
            fileDialogs << save->objectName();
            // The dialog counts as quiet only when it uses NameOnlyIconProvider and Qt's own
            // dialog rather than the native one.
            quiet = dynamic_cast<const NameOnlyIconProvider *>(save->iconProvider()) != nullptr
                && save->testOption(QFileDialog::DontUseNativeDialog);
            awayFromWorkingFolder = QDir(save->directory()).canonicalPath() != QDir::current().canonicalPath();
            save->selectFile(path);
            return int(QDialog::Accepted);
        }
        if (auto *results = qobject_cast<TFrmErrMsg *>(&d)) {
            results->BtnSave->click();
            results->BtnExit->click();
        }
        return int(QDialog::Accepted);
    };
    w.TBtnDxzx->click();
    // Exactly one file dialog opens during the run, under the object name SaveDialog1.
    EXPECT_EQ(fileDialogs, QStringList{QStringLiteral("SaveDialog1")});
    EXPECT_TRUE(quiet);
    EXPECT_TRUE(awayFromWorkingFolder);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith(platform::toGbk(QStringLiteral("1  病人姓名:张一"))));
}

// With no failures, CbxShowOk starts ticked, so the results list the executed items, numbered in
// run order.
TEST_P(ExecutionScreen, MultipleRunWithoutFailuresShowsTheExecutedItems)
{
    auto &w = openScreen();
    enterNumber(w, QStringLiteral("住院"), QStringLiteral("100001"));
    selectDocs(w, {QStringLiteral("1002"), QStringLiteral("1010")});
    QList<QStringList> shownRows;
    bool ticked = false;
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *results = qobject_cast<TFrmErrMsg *>(&d)) {
            shownRows = results->GridRows();
            ticked = results->CbxShowOk->isChecked();
            // The capture is installed inside the dialog, just before BtnPrint, so only the
            // results print is caught.
            capturePrints();
            results->BtnPrint->click();
        }
        return int(QDialog::Accepted);
    };
    w.TBtnDxzx->click();
    EXPECT_TRUE(ticked);
    ASSERT_EQ(shownRows.size(), 2);
    EXPECT_EQ(shownRows[0][0], QStringLiteral("1"));
    EXPECT_EQ(shownRows[1][0], QStringLiteral("2"));
    EXPECT_EQ(shownRows[0][3], QStringLiteral("执行成功"));
    ASSERT_EQ(printed.size(), 1);
    EXPECT_FALSE(printed[0].pagesWithText(QStringLiteral("病人已执行医技项目单")).isEmpty());
    EXPECT_EQ(docState(conn(), 1010), QStringLiteral("3|3|5003"));
}

// The lambda always returns Rejected, so which button is clicked alone decides the outcome.
// RbForms is checked by default each time the choice dialog opens.
TEST_P(ExecutionScreen, PrintChoiceAndTheTextPrints)
{
    auto &w = openScreen();
    enterNumber(w, QStringLiteral("住院"), QStringLiteral("100001"));
    capturePrints();
    int choice = -1;
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *select = qobject_cast<TFrmYJ_SelectPrint *>(&d)) {
            EXPECT_TRUE(select->RbForms->isChecked());
            if (choice < 0) {
                select->BtnCancel->click();
            } else {
                (choice == 0 ? select->RbDrugs : select->RbPatients)->setChecked(true);
                select->BtnOk->click();
            }
        }
        return int(QDialog::Rejected);
    };
    // Cancelling prints nothing and leaves SelectedPrintContent at -1.
    w.TBtnDy->click();
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(SelectedPrintContent, -1);

    // No row of the list has linked drugs.
    choice = 0;
    w.TBtnDy->click();
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(recorder->sawText(QStringLiteral("没有皮试和用药项目！")));

    // The patients choice prints one document whose first page has the header, the patient line
    // and one 项目 column title.
    choice = 1;
    w.TBtnDy->click();
    ASSERT_EQ(printed.size(), 1);
    const QStringList texts = printed[0].texts(0);
    EXPECT_TRUE(texts.contains(QStringLiteral("病人医技项目单")));
    EXPECT_TRUE(texts.contains(QStringLiteral("病人姓名:张一 性别:男  住院号:100001")));
    EXPECT_EQ(texts.count(QStringLiteral("项目")), 1);
    EXPECT_TRUE(texts.contains(QStringLiteral("已收费")));
    EXPECT_TRUE(texts.contains(QStringLiteral("申请")));
    // The list keeps the print's order until it is built again.
    EXPECT_EQ(docs(w), (QStringList{"1002", "1003", "1001", "1010"}));
}

// The application-form report is used on its own, without the screen. ReadForms returns one form
// per document in its own order, 1005, 1002, 1003, regardless of the order given.
TEST_P(ExecutionScreen, ApplicationFormsOneGroupPerDocumentByItem)
{
    TfrmYJ_SqdPrint report;
    report.Operator = QStringLiteral("王护士");
    report.Documents = {1003, 1002, 1005};
    const QList<TfrmYJ_SqdPrint::Form> forms = report.ReadForms(conn());
    ASSERT_EQ(forms.size(), 3);
    EXPECT_EQ(forms[0].document, QStringLiteral("1005"));
    // The outpatient 1005 is labelled by 门诊号 and the inpatient 1002 by 住院号, with ward, bed and its
    // two sub-item lines.
    EXPECT_EQ(forms[0].label, QStringLiteral("门诊号:"));
    EXPECT_EQ(forms[1].document, QStringLiteral("1002"));
    EXPECT_EQ(forms[1].label, QStringLiteral("住院号:"));
    EXPECT_EQ(forms[1].ward, QStringLiteral("外科病区"));
    EXPECT_EQ(forms[1].bed, QStringLiteral("11"));
    EXPECT_EQ(forms[1].lines.size(), 2);
    EXPECT_EQ(forms[2].document, QStringLiteral("1003"));
    // All three forms fit on one page, each titled once and each with its own operator line. The
    // 心电图 form comes before the 换药 form.
    const PageDocument pages = report.Layout(forms);
    ASSERT_EQ(pages.pageCount(), 1);
    const QStringList texts = pages.texts(0);
    for (const char *title : {"心电图申请单", "血常规申请单", "换药申请单"})
        EXPECT_EQ(texts.count(QString::fromUtf8(title)), 1) << title;
    EXPECT_EQ(texts.count(QStringLiteral("操作员:王护士")), 3);
    EXPECT_LT(texts.indexOf(QStringLiteral("心电图申请单")), texts.indexOf(QStringLiteral("换药申请单")));
}

WARD_DB_TEST_SUITE(ExecutionScreen);

} // namespace

} // namespace execution_screen_tests
