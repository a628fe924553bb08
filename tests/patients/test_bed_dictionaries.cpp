// The bed dictionaries: bed classes, the ward's beds and the bed prices with
// their re-pricing, driven by objectName on a small ward on both back ends,
// and a head nurse's whole road from a new class to its posted bed charges.
#include "app/ShellFixture.h"
#include "patients/PatientFixture.h"
#include "support/Keyboard.h"

#include "app/Globals.h"
#include "components/EditRowSet.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "database/StoredProc.h"
#include "components/CheckedRowSet.h"
#include "patients/PatientScreens.h"
#include "patients/UnitBQ_Cwdjwh.h"
#include "patients/UnitBQ_Cwjmwh.h"
#include "patients/UnitBQ_Cwzdwh.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace bed_dictionaries_tests {

using namespace patienttest;
using namespace ward;
using db::selectValue;

namespace {

constexpr int kBedFee = 2017, kAirFee = 2018, kHeatFee = 2019;

// Each test starts with the seeded ward, three charge items, one deposit account type and a nurse
// who may open the bed class, bed and bed price screens and admit patients; the suite macro at the
// end instantiates these TEST_P cases.
class BedDictionaries : public shelltest::ShellTest {
protected:
    // The base SetUp runs first, and a skipped case returns before any seeding, so nothing is
    // written for it; the seed rows are committed before the modules and the user are set up.
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        seedWard(conn());
        // The three charge items, with prices 30, 5.5 and 4 per 日; only 2018 carries a note, 夏季,
        // which the price screen copies into a new row when that item is picked.
        db::execSql(conn(), QStringLiteral(
                                "INSERT INTO BM_YYSFXM (SFXMID, XMMC00, BH0000, FLAG00, SFJE00, DW0000, PYSM00, WBSM00, "
                                "BZ0000) VALUES (2017, '床位费', '0501', '1', 30, '日', 'CWF', 'YWX', NULL), "
                                "(2018, '空调费', '0502', '1', 5.5, '日', 'KTF', 'PYX', '夏季'), "
                                "(2019, '取暖费', '0503', '1', 4, '日', 'QNF', 'BJX', NULL)"));
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_BRJFLB (JFLBID, JFLBMC, SFMZ00, SYBZ00, SFYX00) VALUES "
                                           "(2, '预交金帐户', 'N', 1, 'Y')"));
        conn().commit();
        seedModules();
        userWithRights(kNurse, QStringLiteral("77"),
                       {QStringLiteral("BQ_C_CWDJWH"), QStringLiteral("BQ_C_CWZDWH"), QStringLiteral("BQ_C_CWJMWH"),
                        QStringLiteral("BQ_L_SZBR")});
        RegisterPatientScreens();
        showMain(QString::number(kNurse));
        // Cleared after the main window opens, so every count of boxes or dialogs in a test covers
        // only that test's own steps.
        recorder->boxes.clear();
        recorder->dialogs.clear();
        // Set last, so each screen a test opens works for ward kWard under this user name.
        CurrentWardId = QString::number(kWard);
        CurrentUserName = QStringLiteral("王护士");
        ServerTimeOffset = 0;
    }
    // Shows the screen and processes events once, so its loading on show has finished before the
    // first assertion; the unique_ptr deletes the screen when the test or block ends.
    template <class T>
    std::unique_ptr<T> open()
    {
        auto d = std::make_unique<T>();
        d->show();
        QApplication::processEvents();
        return d;
    }
    // Rows come back as strings of '|'-joined fields, with an empty field for NULL, e.g. "1|普通床位|"
    // for a class without a note.
    QStringList table(const QString &sql) { return rows(conn(), sql); }
    // Adds one price row: this class charges this item this many times, never seasonal ('N'); the
    // id comes from the table's sequence, and the commit makes the row visible before the screen
    // is opened.
    void price(int bedClass, int item, double count)
    {
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_CWJM00 (ID0000, CWDJ00, SFXMID, SFCS00, JJSFBZ) "
                                           "VALUES (:id, :k, :s, :n, 'N')"),
                    {{QStringLiteral("id"), conn().nextval(QStringLiteral("SQ_BM_CWJM00_ID0000"))},
                     {QStringLiteral("k"), bedClass},
                     {QStringLiteral("s"), item},
                     {QStringLiteral("n"), count}});
        conn().commit();
    }
    // Runs the admission procedure for one stay and bed under this nurse and ward; admitting W005
    // to bed 02 gives stay 5 one bed item for each price row of the bed's class, starting today.
    void admit(const QString &number, const QString &bed)
    {
        db::StoredProc p(conn(), QStringLiteral("SP_BQ_SZBR"));
        p.setParam(QStringLiteral("PZYH000"), number);
        p.setParam(QStringLiteral("PCH0000"), bed);
        p.setParam(QStringLiteral("PCZY000"), kNurse);
        p.setParam(QStringLiteral("PBQH000"), kWard);
        p.execProc();
    }
    // Runs the ward's posting procedure up to the cutoff date; PXMLB00 '1' is the same category
    // value the bed item queries filter on with XMLB00 = '1'.
    void postBeds(const QDate &cutoff)
    {
        db::StoredProc p(conn(), QStringLiteral("SP_BQ_JZXMGZ_BQ"));
        p.setParam(QStringLiteral("PBQH000"), kWard);
        p.setParam(QStringLiteral("PCZY000"), kNurse);
        p.setParam(QStringLiteral("PCLBZ00"), QStringLiteral("0"));
        p.setParam(QStringLiteral("PXMLB00"), QStringLiteral("1"));
        p.setParam(QStringLiteral("PGZRQ00"), cutoff);
        p.execProc();
    }
    // Server date in the yyyyMMdd form that the start and stop dates of bed items take in the
    // expected rows.
    QString today() { return conn().serverNow().date().toString(QStringLiteral("yyyyMMdd")); }
    // Stands in for a choice in a look-up: the picker must already be open, its text becomes the
    // first value, ResultValues the whole row, and exited() lets the screen copy the values into
    // the current grid row. The staff look-up takes five values whose last is the staff number;
    // the charge item look-up takes seven, ending with the price and the note.
    static void pick(TInputEditBDE *p, const QStringList &values)
    {
        ASSERT_TRUE(p->isVisible());
        p->setText(values.first());
        p->ResultValues = values;
        emit p->exited();
    }
    // Maps the model row to its view row and the field to its column, so a sorted or reordered
    // grid still puts the current cell on the intended row and field.
    static void cell(TWardGrid *g, int row, const QString &field)
    {
        g->setCurrentIndex(g->model()->index(g->viewRowOfSource(row), g->columnByField(field)));
    }
};

// ---- Bed classes ------------------------------------------------------------------------------

TEST_P(BedDictionaries, BedClassesAreAddedByNameAndARepeatedNameIsRefusedInTheDialogsWords)
{
    auto d = open<TfrmBQ_Cwdjwh>();
    // The seed holds only class 1, 普通床位, and it starts selected.
    ASSERT_EQ(d->Classes()->rowCount(), 1);
    EXPECT_EQ(d->SelectedName(), QStringLiteral("普通床位"));
    // A name of blanks only cannot be saved.
    EXPECT_FALSE(d->BtnSave->isEnabled());
    // Blanks alone leave Save disabled, just as an empty name does.
    d->EdtCwdjmc->setText(QStringLiteral("   "));
    EXPECT_FALSE(d->BtnSave->isEnabled());

    // The trailing blank does not make a new name: the insert meets the unique key (ORA-00001 in
    // the details) and the dialog shows the screen's own wording, with no row added.
    d->EdtCwdjmc->setText(QStringLiteral("普通床位 "));
    d->EdtBz->setText(QStringLiteral("重复"));
    d->BtnSave->click();
    ASSERT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_EQ(recorder->dialogs.front().message, QStringLiteral("不能定义两个相同的床位类别名称！"));
    EXPECT_TRUE(recorder->dialogs.front().details.contains(QStringLiteral("ORA-00001")));
    EXPECT_EQ(d->Classes()->rowCount(), 1);

    // Corrected, the second save adds the class and selects it; the fields keep their text.
    d->EdtCwdjmc->setText(QStringLiteral("单人间"));
    d->BtnSave->click();
    // No second dialog; the note 重复 typed before the failed save is stored with the new class 2.
    EXPECT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_EQ(table(QStringLiteral("SELECT CWDJ00, CWDJMC, BZ0000 FROM BM_CWDJ00 ORDER BY CWDJ00")),
              (QStringList{QStringLiteral("1|普通床位|"), QStringLiteral("2|单人间|重复")}));
    EXPECT_EQ(d->SelectedName(), QStringLiteral("单人间"));
    EXPECT_EQ(d->EdtCwdjmc->text(), QStringLiteral("单人间"));
    // A failed save followed by a good one leaves no transaction open on the screen's connection.
    EXPECT_FALSE(module.DBHis().inTransaction());
}

TEST_P(BedDictionaries, DeletingAClassAsksFirstSelectsTheRowBeforeAndRefusesAClassInUse)
{
    db::execSql(conn(), QStringLiteral("INSERT INTO BM_CWDJ00 (CWDJ00, CWDJMC) VALUES (2, '单人间'), (3, '监护床')"));
    conn().commit();
    auto d = open<TfrmBQ_Cwdjwh>();
    ASSERT_EQ(d->Classes()->rowCount(), 3);

    // The Delete key does nothing while the focus is in a field.
    QTest::keyClick(d->EdtCwdjmc, Qt::Key_Delete);
    EXPECT_TRUE(recorder->boxes.empty());

    // Row 2 is 监护床; answering No shows the question but keeps all three rows.
    d->LvCwdj->selectRow(2);
    recorder->answer(QMessageBox::No);
    QTest::keyClick(d->LvCwdj, Qt::Key_Delete);
    ASSERT_EQ(recorder->boxes.size(), 1u);
    EXPECT_EQ(recorder->boxes.back().text, QStringLiteral("确定要删除床位等级吗?"));
    EXPECT_EQ(recorder->boxes.back().caption, QStringLiteral("删除确认"));
    EXPECT_EQ(d->Classes()->rowCount(), 3);

    // Answered Yes, the row goes and the selection moves to the row before it, 单人间.
    recorder->answer(QMessageBox::Yes);
    QTest::keyClick(d->LvCwdj, Qt::Key_Delete);
    EXPECT_EQ(d->Classes()->rowCount(), 2);
    EXPECT_EQ(d->SelectedName(), QStringLiteral("单人间"));

    // The class of the ward's beds stays: the server says why.
    d->LvCwdj->selectRow(0);
    // Class 1 is confirmed like any other, but the server refuses it and its message reaches the
    // dialog; both remaining names stay in the table.
    recorder->answer(QMessageBox::Yes);
    QTest::keyClick(d->LvCwdj, Qt::Key_Delete);
    ASSERT_FALSE(recorder->dialogs.empty());
    EXPECT_TRUE(recorder->dialogs.back().message.contains(QStringLiteral("还有床位"))) << recorder->dialogs.back().message.toStdString();
    EXPECT_EQ(table(QStringLiteral("SELECT CWDJMC FROM BM_CWDJ00 ORDER BY CWDJ00")),
              (QStringList{QStringLiteral("普通床位"), QStringLiteral("单人间")}));
}

// ---- The bed dictionary -------------------------------------------------------------------------

TEST_P(BedDictionaries, ABedInUseCanBeNeitherChangedNorDeletedInEitherMode)
{
    auto d = open<TfrmBQ_Cwzdwh>();
    CheckedRowSet *beds = d->Beds();
    // Bed 04 of ward 202 is left out; rows come in bed number order, 01 first.
    ASSERT_EQ(beds->rowCount(), 3); // the ward's beds only
    EXPECT_EQ(beds->text(0, QStringLiteral("CH0000")), QStringLiteral("01"));
    EXPECT_EQ(beds->text(1, QStringLiteral("ZRYSXM")), QStringLiteral("孙主任"));
    // Column 1 shows the department name and column 2 the class name, not their ids.
    EXPECT_EQ(beds->data(beds->index(0, 1)).toString(), QStringLiteral("内科"));
    EXPECT_EQ(beds->data(beds->index(0, 2)).toString(), QStringLiteral("普通床位"));
    // 编制 ticked for '0'; the occupied bed in blue, its state not one the dictionary offers.
    EXPECT_EQ(beds->data(beds->index(2, 4), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(beds->data(beds->index(0, 4), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // Bed 01 is occupied, hence blue and an empty state text in column 9; bed 02 is free and reads
    // 空床.
    EXPECT_EQ(beds->data(beds->index(0, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
    EXPECT_FALSE(beds->data(beds->index(1, 0), Qt::ForegroundRole).isValid());
    EXPECT_EQ(beds->data(beds->index(0, 9)).toString(), QString());
    EXPECT_EQ(beds->data(beds->index(1, 9)).toString(), QStringLiteral("空床"));
    EXPECT_EQ(d->EditState(), QStringLiteral("CANCEL"));
    // A snapshot of every column, compared after the save to prove nothing was written.
    const QStringList before = table(QStringLiteral("SELECT * FROM BM_CWK000 ORDER BY CH0000"));

    // Edit on an occupied bed only shows the refusal and leaves the screen browsing; Delete is
    // refused the same way.
    d->DBGridEhCwk->setCurrentSourceRow(0);
    d->TBtnEdit->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("正在使用的床位不能修改！")});
    EXPECT_EQ(d->EditState(), QStringLiteral("CANCEL"));
    d->TBtnDelete->click();
    EXPECT_EQ(messages().last(), QStringLiteral("正在使用的床位不能删除！"));

    // In the editing state the row stays read-only and undeletable.
    d->DBGridEhCwk->setCurrentSourceRow(1);
    // Editing may start from a free bed; the occupied row still refuses both text and check
    // changes, while the free row is editable.
    d->TBtnEdit->click();
    EXPECT_EQ(d->EditState(), QStringLiteral("EDIT"));
    EXPECT_FALSE(beds->flags(beds->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(beds->setData(beds->index(0, 0), QStringLiteral("01X")));
    EXPECT_FALSE(beds->setData(beds->index(0, 4), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(beds->flags(beds->index(1, 0)) & Qt::ItemIsEditable);
    d->DBGridEhCwk->setCurrentSourceRow(0);
    d->TBtnDelete->click();
    EXPECT_EQ(messages().last(), QStringLiteral("正在使用的床位不能删除！"));
    EXPECT_EQ(beds->rowCount(), 3);
    // Saving with nothing changed ends in SAVE and leaves every column as it was.
    d->TBtnSave->click();
    EXPECT_EQ(d->EditState(), QStringLiteral("SAVE"));
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM BM_CWK000 ORDER BY CH0000")), before);
}

TEST_P(BedDictionaries, NewBedsTakeTheirDefaultsAndTheRowChecksStopTheSave)
{
    auto d = open<TfrmBQ_Cwzdwh>();
    CheckedRowSet *beds = d->Beds();
    // Add enters ADD, disables Refresh and appends a row with the department 101, state '0', 编制
    // '0' and deposit 0; the class stays empty.
    d->TBtnAdd->click();
    EXPECT_EQ(d->EditState(), QStringLiteral("ADD"));
    EXPECT_FALSE(d->TBtnRefresh->isEnabled());
    ASSERT_EQ(beds->rowCount(), 4);
    EXPECT_EQ(beds->text(3, QStringLiteral("KSH000")), QStringLiteral("101"));
    EXPECT_EQ(beds->text(3, QStringLiteral("CWZT00")), QStringLiteral("0"));
    EXPECT_EQ(beds->text(3, QStringLiteral("CWXZ00")), QStringLiteral("0"));
    EXPECT_EQ(beds->value(3, QStringLiteral("CWYJ00")).toInt(), 0);

    // A row without its bed number disappears at the save; the checks stop it, in their order.
    const struct Case {
        const char *field;
        const char *message;
    } cases[] = {{"KSH000", "科室必须填写！"}, {"CWZT00", "床位状态必须填写！"}, {"CWDJ00", "床位分类必须填写！"}};
    // The bed number is set first so the row is not dropped; each case then empties one field,
    // saves and expects that field's message alone, the focus on its column and ADD kept.
    beds->setValue(3, QStringLiteral("CH0000"), QStringLiteral("05"));
    for (const Case &c : cases) {
        recorder->boxes.clear();
        const QVariant kept = beds->value(3, QLatin1String(c.field));
        beds->setValue(3, QLatin1String(c.field), QVariant());
        d->TBtnSave->click();
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(d->DBGridEhCwk->currentIndex().column(), d->DBGridEhCwk->columnByField(QLatin1String(c.field)));
        EXPECT_EQ(d->EditState(), QStringLiteral("ADD"));
        // A field that had no value gets 1, which is how the row ends up with class 1, the seeded
        // 普通床位.
        beds->setValue(3, QLatin1String(c.field), kept.isNull() ? QVariant(1) : kept);
    }
    // None of the refused saves wrote a row: still the three ward beds and bed 04.
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BM_CWK000")).toInt(), 4);

    // An empty 编制 and deposit are filled; a second new row left empty goes.
    beds->setValue(3, QStringLiteral("CWXZ00"), QVariant());
    beds->setValue(3, QStringLiteral("CWYJ00"), QVariant());
    beds->setValue(3, QStringLiteral("FJH000"), QStringLiteral("103"));
    // Add is enabled by hand here to get a second, empty new row.
    d->TBtnAdd->setEnabled(true);
    d->TBtnAdd->click();
    ASSERT_EQ(beds->rowCount(), 5);
    recorder->boxes.clear();
    // The empty row is dropped without a message, while bed 05 is saved with the ward 201 and a 0
    // filled into its empty 编制 and deposit; the grid keeps four rows.
    d->TBtnSave->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    EXPECT_EQ(d->EditState(), QStringLiteral("SAVE"));
    EXPECT_EQ(table(QStringLiteral("SELECT CH0000, BQH000, KSH000, CWDJ00, FJH000, CWXZ00, ZRHS00, CWZT00, CWYJ00 "
                                   "FROM BM_CWK000 WHERE CH0000 = '05'")),
              QStringList{QStringLiteral("05|201|101|1|103|0|0|0|0")});
    EXPECT_EQ(beds->rowCount(), 4);
}

TEST_P(BedDictionaries, ABedNumberOfAnotherWardIsRefusedAndTheCorrectedSaveRenamesThroughTheOldNumber)
{
    auto d = open<TfrmBQ_Cwzdwh>();
    CheckedRowSet *beds = d->Beds();
    d->DBGridEhCwk->setCurrentSourceRow(2);
    d->TBtnEdit->click();
    // Bed 03 renamed to the number of ward 202's bed.
    beds->setValue(2, QStringLiteral("CH0000"), QStringLiteral("04"));
    d->TBtnSave->click();
    // The clash with ward 202's bed 04 is refused by number across the hospital; the state stays
    // EDIT and the typed number stays for correction.
    ASSERT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_EQ(recorder->dialogs.front().message, QStringLiteral("床号全院唯一，不能重复！"));
    EXPECT_EQ(d->EditState(), QStringLiteral("EDIT"));
    EXPECT_EQ(beds->text(2, QStringLiteral("CH0000")), QStringLiteral("04"));

    // Unticking 编制 stores '1', as ticked stores '0'; the result shows row 03 gone and 03A in its
    // place, so the save updated the old number rather than adding a row.
    beds->setValue(2, QStringLiteral("CH0000"), QStringLiteral("03A"));
    beds->setData(beds->index(2, 4), Qt::Unchecked, Qt::CheckStateRole);
    d->TBtnSave->click();
    EXPECT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_EQ(d->EditState(), QStringLiteral("SAVE"));
    EXPECT_EQ(table(QStringLiteral("SELECT CH0000, BQH000, CWXZ00 FROM BM_CWK000 ORDER BY CH0000")),
              (QStringList{QStringLiteral("01|201|1"), QStringLiteral("02|201|1"), QStringLiteral("03A|201|1"),
                           QStringLiteral("04|202|0")}));
}

TEST_P(BedDictionaries, ABedTakenMeanwhileIsNeitherRewrittenNorDeleted)
{
    auto d = open<TfrmBQ_Cwzdwh>();
    CheckedRowSet *beds = d->Beds();
    d->DBGridEhCwk->setCurrentSourceRow(2);
    d->TBtnEdit->click();
    beds->setValue(2, QStringLiteral("FJH000"), QStringLiteral("999"));
    // Another workstation admits a patient to bed 03 before the save.
    db::execSql(conn(), QStringLiteral("UPDATE BM_CWK000 SET CWZT00 = '1', ZYID00 = 6 WHERE CH0000 = '03'"));
    conn().commit();
    // The save is refused since the bed is now occupied: the state stays EDIT, a message is shown,
    // and bed 03 keeps room 102 and the other workstation's state and stay.
    d->TBtnSave->click();
    EXPECT_EQ(d->EditState(), QStringLiteral("EDIT"));
    EXPECT_FALSE(messages().isEmpty());
    EXPECT_EQ(table(QStringLiteral("SELECT FJH000, CWZT00, ZYID00 FROM BM_CWK000 WHERE CH0000 = '03'")),
              QStringList{QStringLiteral("102|1|6")});
    d->TBtnCancel->click();

    // Browsing: deleting it now fails, and the list is not read again.
    recorder->boxes.clear();
    recorder->answer(QMessageBox::Yes);
    d->DBGridEhCwk->setCurrentSourceRow(2);
    // The delete fails with 删除出错! and bed 03 stays in the table.
    d->TBtnDelete->click();
    EXPECT_EQ(recorder->boxes.back().text, QStringLiteral("删除出错!"));
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BM_CWK000 WHERE CH0000 = '03'")).toInt(), 1);

    // A free bed is deleted after the question.
    d->DBGridEhCwk->setCurrentSourceRow(1);
    recorder->answer(QMessageBox::Yes);
    d->TBtnDelete->click();
    EXPECT_EQ(recorder->boxes.back().text, QStringLiteral("删除成功!"));
    EXPECT_EQ(table(QStringLiteral("SELECT CH0000 FROM BM_CWK000 WHERE BQH000 = 201 ORDER BY CH0000")),
              (QStringList{QStringLiteral("01"), QStringLiteral("03")}));
    EXPECT_EQ(beds->rowCount(), 2);
    EXPECT_FALSE(module.DBHis().inTransaction());
}

TEST_P(BedDictionaries, TheStaffLookUpFillsTheNumberAndNoChoiceKeepsTheStoredOne)
{
    auto d = open<TfrmBQ_Cwzdwh>();
    CheckedRowSet *beds = d->Beds();
    d->DBGridEhCwk->setCurrentSourceRow(2);
    d->TBtnEdit->click();
    d->DBGridEhCwk->setFocus();
    // Typing a letter on the nurse name column opens the staff look-up with that letter as its
    // text, over the nurses' view.
    cell(d->DBGridEhCwk, 2, QStringLiteral("ZRHSXM"));
    QTest::keyClick(d->DBGridEhCwk, Qt::Key_W);
    ASSERT_TRUE(d->InpEdtYg->isVisible());
    EXPECT_EQ(d->InpEdtYg->text(), QStringLiteral("w"));
    EXPECT_EQ(d->InpEdtYg->QueryOption().TableName, QStringLiteral("VW_BQ_HS0000"));
    pick(d->InpEdtYg, {QStringLiteral("王护士"), QStringLiteral("HS007"), QStringLiteral("WHS"), QString(),
                       QStringLiteral("7")});
    EXPECT_FALSE(d->InpEdtYg->isVisible());
    // The chosen name fills the name column and the last value, 7, the nurse number.
    EXPECT_EQ(beds->text(2, QStringLiteral("ZRHSXM")), QStringLiteral("王护士"));
    EXPECT_EQ(beds->value(2, QStringLiteral("ZRHS00")).toInt(), 7);

    // The director's column of bed 02: opened and left without a choice.
    d->DBGridEhCwk->setFocus();
    cell(d->DBGridEhCwk, 1, QStringLiteral("ZRYSXM"));
    // The director column opens the same look-up over the directors' view; leaving it without a
    // choice clears the shown name only.
    QTest::keyClick(d->DBGridEhCwk, Qt::Key_S);
    ASSERT_TRUE(d->InpEdtYg->isVisible());
    EXPECT_EQ(d->InpEdtYg->QueryOption().TableName, QStringLiteral("VW_BQ_ZRYS00"));
    emit d->InpEdtYg->exited();
    EXPECT_EQ(beds->text(1, QStringLiteral("ZRYSXM")), QString());
    // Both beds get nurse 7 and bed 02 keeps director 13, while bed 03 stays at 0; after the save
    // the grid shows 孙主任 again.
    d->TBtnSave->click();
    EXPECT_EQ(table(QStringLiteral("SELECT CH0000, ZRHS00, ZRYS00 FROM BM_CWK000 WHERE CH0000 IN ('02', '03') "
                                   "ORDER BY CH0000")),
              (QStringList{QStringLiteral("02|7|13"), QStringLiteral("03|7|0")}));
    EXPECT_EQ(beds->text(1, QStringLiteral("ZRYSXM")), QStringLiteral("孙主任"));
}

TEST_P(BedDictionaries, EnterWalksTheColumnsAndAppendsABedAfterTheLast)
{
    auto d = open<TfrmBQ_Cwzdwh>();
    d->DBGridEhCwk->setCurrentSourceRow(2);
    d->TBtnEdit->click();
    d->DBGridEhCwk->setFocus();
    cell(d->DBGridEhCwk, 2, QStringLiteral("FJH000"));
    // Return moves from the room column to column 4, the 编制 check.
    QTest::keyClick(d->DBGridEhCwk, Qt::Key_Return);
    EXPECT_EQ(d->DBGridEhCwk->currentIndex().column(), 4);
    cell(d->DBGridEhCwk, 2, QStringLiteral("CWYJ00"));
    // Return on the deposit column, the last one, appends a bed with state '0' and makes it the
    // current row.
    QTest::keyClick(d->DBGridEhCwk, Qt::Key_Return);
    ASSERT_EQ(d->Beds()->rowCount(), 4);
    EXPECT_EQ(d->DBGridEhCwk->currentIndex().row(), 3);
    EXPECT_EQ(d->Beds()->text(3, QStringLiteral("CWZT00")), QStringLiteral("0"));
}

// ---- Bed prices ----------------------------------------------------------------------------------

TEST_P(BedDictionaries, NewPriceRowsTakeTheirDefaultsAndTheClassListWaitsWhileEditing)
{
    // A second class with a long name for the label check.
    db::execSql(conn(), QStringLiteral("INSERT INTO BM_CWDJ00 (CWDJ00, CWDJMC) VALUES (2, '带卫生间的双人间病房')"));
    conn().commit();
    price(1, kBedFee, 1);
    auto d = open<TfrmBQ_Cwjmwh>();
    ASSERT_EQ(d->Classes()->rowCount(), 2);
    // The first class is selected at start and its price rows show the item name and price taken
    // from BM_YYSFXM.
    EXPECT_EQ(d->SelectedClass(), 1);
    EXPECT_EQ(d->LblCwdj->text(), QStringLiteral("普通床位"));
    ASSERT_EQ(d->Items()->rowCount(), 1);
    EXPECT_EQ(d->Items()->text(0, QStringLiteral("XMMC00")), QStringLiteral("床位费"));
    EXPECT_EQ(d->Items()->text(0, QStringLiteral("SFJE00")), QStringLiteral("30"));

    // The label holds the first 10 bytes of a long name.
    d->LvCwdj->setCurrentSourceRow(1);
    EXPECT_EQ(d->SelectedClass(), 2);
    // Ten bytes hold five of these characters, so the label reads 带卫生间的; this class has no price
    // rows yet.
    EXPECT_EQ(d->LblCwdj->text(), QStringLiteral("带卫生间的"));
    EXPECT_EQ(d->Items()->rowCount(), 0);

    // In ADD the class list and re-pricing are disabled, so the class cannot change under unsaved
    // rows; the new row counts 1 and is not seasonal.
    d->TBtnAdd->click();
    EXPECT_EQ(d->EditState(), QStringLiteral("ADD"));
    EXPECT_FALSE(d->LvCwdj->isEnabled());
    EXPECT_FALSE(d->TBtnTj->isEnabled());
    ASSERT_EQ(d->Items()->rowCount(), 1);
    EXPECT_EQ(d->Items()->text(0, QStringLiteral("SFCS00")), QStringLiteral("1"));
    EXPECT_EQ(d->Items()->data(d->Items()->index(0, 3), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    d->DBGridEhCwjm->setFocus();
    cell(d->DBGridEhCwjm, 0, QStringLiteral("XMMC00"));
    QTest::keyClick(d->DBGridEhCwjm, Qt::Key_K);
    EXPECT_EQ(d->InpEdtSfxm->text(), QStringLiteral("k"));
    pick(d->InpEdtSfxm, {QStringLiteral("空调费"), QStringLiteral("2018"), QStringLiteral("0502"), QStringLiteral("KTF"),
                         QStringLiteral("PYX"), QStringLiteral("5.5"), QStringLiteral("夏季")});
    // The picked item's price 5.5 and note 夏季 land in the row.
    EXPECT_EQ(d->Items()->text(0, QStringLiteral("SFJE00")), QStringLiteral("5.5"));
    EXPECT_EQ(d->Items()->text(0, QStringLiteral("BZ0000")), QStringLiteral("夏季"));
    // Ticking the season column stores JJSFBZ 'Y'; the save writes the row under class 2, enables
    // the class list again and leaves its single row shown.
    d->Items()->setData(d->Items()->index(0, 3), Qt::Checked, Qt::CheckStateRole);
    d->TBtnSave->click();
    EXPECT_EQ(d->EditState(), QStringLiteral("SAVE"));
    EXPECT_TRUE(d->LvCwdj->isEnabled());
    EXPECT_EQ(table(QStringLiteral("SELECT CWDJ00, SFXMID, SFCS00, JJSFBZ, BZ0000 FROM BM_CWJM00 ORDER BY ID0000")),
              (QStringList{QStringLiteral("1|2017|1|N|"), QStringLiteral("2|2018|1|Y|夏季")}));
    EXPECT_EQ(d->Items()->rowCount(), 1);
}

TEST_P(BedDictionaries, ARepeatedItemAndAnItemLeftUnchosenAreRefusedInThePricesWords)
{
    price(1, kBedFee, 1);
    auto d = open<TfrmBQ_Cwjmwh>();
    d->TBtnAdd->click();
    d->DBGridEhCwjm->setFocus();
    // Row 1 is the new row after the existing bed fee; ShowPicker opens the look-up with the given
    // text, as typing would.
    cell(d->DBGridEhCwjm, 1, QStringLiteral("XMMC00"));
    d->ShowPicker(QStringLiteral("c"));
    pick(d->InpEdtSfxm, {QStringLiteral("床位费"), QStringLiteral("2017"), QStringLiteral("0501"), QStringLiteral("CWF"),
                         QStringLiteral("YWX"), QStringLiteral("30"), QString()});
    // Picking the bed fee class 1 already has is refused with the screen's wording and ADD is
    // kept.
    d->TBtnSave->click();
    ASSERT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_EQ(recorder->dialogs.back().message, QStringLiteral("收费项目不能重复！"));
    EXPECT_EQ(d->EditState(), QStringLiteral("ADD"));

    // A new row whose look-up was opened and left without a choice: the blank name meets the table's rule.
    d->TBtnCancel->click();
    d->TBtnAdd->click();
    d->DBGridEhCwjm->setFocus();
    cell(d->DBGridEhCwjm, 1, QStringLiteral("XMMC00"));
    // Cancel drops the refused row; the next new row is left without an item, and the save hits
    // the table's not-null rule, shown in the screen's words.
    d->ShowPicker(QString());
    emit d->InpEdtSfxm->exited();
    d->TBtnSave->click();
    ASSERT_EQ(recorder->dialogs.size(), 2u);
    EXPECT_EQ(recorder->dialogs.back().message, QStringLiteral("收费项目，次数，季节性标志不能为空！"));

    // Corrected, the second save succeeds.
    cell(d->DBGridEhCwjm, 1, QStringLiteral("XMMC00"));
    d->ShowPicker(QStringLiteral("q"));
    pick(d->InpEdtSfxm, {QStringLiteral("取暖费"), QStringLiteral("2019"), QStringLiteral("0503"), QStringLiteral("QNF"),
                         QStringLiteral("BJX"), QStringLiteral("4"), QString()});
    // The count is emptied, yet the table stores 1, so the save fills an empty count; no new
    // dialog appears.
    d->Items()->setValue(1, QStringLiteral("SFCS00"), QVariant());
    d->TBtnSave->click();
    EXPECT_EQ(recorder->dialogs.size(), 2u);
    EXPECT_EQ(d->EditState(), QStringLiteral("SAVE"));
    EXPECT_EQ(table(QStringLiteral("SELECT CWDJ00, SFXMID, SFCS00 FROM BM_CWJM00 ORDER BY SFXMID")),
              (QStringList{QStringLiteral("1|2017|1"), QStringLiteral("1|2019|1")}));

    // Deleting while browsing asks and reads the list again.
    recorder->answer(QMessageBox::Yes);
    // Deleting the bed fee asks first; after 删除成功! the list is read again and holds the heating
    // item only.
    d->DBGridEhCwjm->setCurrentSourceRow(0);
    d->TBtnDelete->click();
    EXPECT_EQ(recorder->boxes.back().text, QStringLiteral("删除成功!"));
    EXPECT_EQ(d->Items()->rowCount(), 1);
}

TEST_P(BedDictionaries, RepricingAsksFirstThenBringsEveryOccupiedBedInLineWithItsClass)
{
    // Class 1 charges the bed fee and heating once each; admitting stay 5 to bed 02 gives it these
    // two items from today.
    price(1, kBedFee, 1);
    price(1, kHeatFee, 1);
    admit(QStringLiteral("W005"), QStringLiteral("02"));
    // Bed 01's stay came without bed items; re-pricing gives them.
    const QString day = today();
    EXPECT_EQ(table(QStringLiteral("SELECT ZYID00, CH0000, SFXMID, CS0000, SFJE00, QSRQ00 FROM BQ_JZXM00 "
                                   "WHERE XMLB00 = '1' ORDER BY ZYID00, SFXMID")),
              (QStringList{QStringLiteral("5|02|2017|1|30|") + day, QStringLiteral("5|02|2019|1|4|") + day}));

    // The class now costs the bed fee twice and air conditioning instead of heating; the bed fee is dearer.
    db::execSql(conn(), QStringLiteral("UPDATE BM_CWJM00 SET SFCS00 = 2 WHERE SFXMID = 2017"));
    db::execSql(conn(), QStringLiteral("DELETE FROM BM_CWJM00 WHERE SFXMID = 2019"));
    db::execSql(conn(), QStringLiteral("UPDATE BM_YYSFXM SET SFJE00 = 35 WHERE SFXMID = 2017"));
    conn().commit();
    price(1, kAirFee, 1);
    auto d = open<TfrmBQ_Cwjmwh>();
    // No leaves stay 1 on bed 01 still without bed items.
    recorder->answer(QMessageBox::No);
    d->TBtnTj->click();
    EXPECT_EQ(recorder->boxes.back().text, QStringLiteral("是否要对全院的床位进行调价"));
    EXPECT_EQ(recorder->boxes.back().caption, QStringLiteral("床位调价确认"));
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BQ_JZXM00 WHERE ZYID00 = 1")).toInt(), 0);

    // Yes brings both stays in line with the class: the bed fee at 2 × 35 and air at 5.5, with no
    // stop date, and no transaction is left open. Stay 5's heating row stays but takes today as
    // its stop date, "5|02|2019|1|4|" + today, rather than being deleted.
    recorder->answer(QMessageBox::Yes);
    d->TBtnTj->click();
    EXPECT_EQ(messages().last(), QStringLiteral("床位调价成功!"));
    EXPECT_FALSE(module.DBHis().inTransaction());
    EXPECT_EQ(table(QStringLiteral("SELECT ZYID00, CH0000, SFXMID, CS0000, SFJE00, COALESCE(TZRQ00, '-') FROM BQ_JZXM00 "
                                   "WHERE XMLB00 = '1' ORDER BY ZYID00, SFXMID")),
              (QStringList{QStringLiteral("1|01|2017|2|35|-"), QStringLiteral("1|01|2018|1|5.5|-"),
                           QStringLiteral("5|02|2017|2|35|-"), QStringLiteral("5|02|2018|1|5.5|-"),
                           QStringLiteral("5|02|2019|1|4|") + day}));
}

// ---- A head nurse's road: a new class, its prices, a bed, an admission, the posting ---------------

TEST_P(BedDictionaries, ABedOfANewClassChargesWhatTheClassSays)
{
    // The class.
    {
        // Each screen lives in its own block, so it is deleted before the next one opens.
        auto d = open<TfrmBQ_Cwdjwh>();
        d->EdtCwdjmc->setText(QStringLiteral("单人间"));
        d->EdtBz->setText(QStringLiteral("带空调"));
        d->BtnSave->click();
    }
    // The new class's id, used to pick it in the price screen and to check the bed.
    const qint64 single = selectValue(conn(), QStringLiteral("SELECT CWDJ00 FROM BM_CWDJ00 WHERE CWDJMC = '单人间'")).toLongLong();
    ASSERT_GT(single, 0);
    // Its two charge items, the bed fee twice a day.
    {
        auto d = open<TfrmBQ_Cwjmwh>();
        ASSERT_EQ(d->Classes()->rowCount(), 2);
        // Row 1 is the new class after 普通床位; its price rows are added in ADD.
        d->LvCwdj->setCurrentSourceRow(1);
        ASSERT_EQ(d->SelectedClass(), single);
        d->TBtnAdd->click();
        d->DBGridEhCwjm->setFocus();
        cell(d->DBGridEhCwjm, 0, QStringLiteral("XMMC00"));
        QTest::keyClick(d->DBGridEhCwjm, Qt::Key_C);
        pick(d->InpEdtSfxm, {QStringLiteral("床位费"), QStringLiteral("2017"), QStringLiteral("0501"),
                             QStringLiteral("CWF"), QStringLiteral("YWX"), QStringLiteral("30"), QString()});
        cell(d->DBGridEhCwjm, 0, QStringLiteral("SFCS00"));
        // The count is set to 2 through the grid's model, as the cell editor would.
        d->DBGridEhCwjm->model()->setData(d->DBGridEhCwjm->currentIndex(), QStringLiteral("2"));
        cell(d->DBGridEhCwjm, 0, QStringLiteral("BZ0000"));
        QTest::keyClick(d->DBGridEhCwjm, Qt::Key_Return); // after the last column: a new row
        ASSERT_EQ(d->Items()->rowCount(), 2);
        // Typing in the new row opens the item look-up there.
        QTest::keyClick(d->DBGridEhCwjm, Qt::Key_K);
        pick(d->InpEdtSfxm, {QStringLiteral("空调费"), QStringLiteral("2018"), QStringLiteral("0502"),
                             QStringLiteral("KTF"), QStringLiteral("PYX"), QStringLiteral("5.5"), QStringLiteral("夏季")});
        d->TBtnSave->click();
        EXPECT_EQ(d->EditState(), QStringLiteral("SAVE"));
    }
    // A bed of that class.
    {
        auto d = open<TfrmBQ_Cwzdwh>();
        d->TBtnAdd->click();
        const int row = d->Beds()->rowCount() - 1;
        d->Beds()->setValue(row, QStringLiteral("CH0000"), QStringLiteral("08"));
        cell(d->DBGridEhCwk, row, QStringLiteral("CWDJ00"));
        // The class is set by its name; the saved bed holds the id of 单人间, in state '0'.
        d->DBGridEhCwk->model()->setData(d->DBGridEhCwk->currentIndex(), QStringLiteral("单人间"));
        d->TBtnSave->click();
        EXPECT_EQ(d->EditState(), QStringLiteral("SAVE"));
    }
    // No box appeared on any of the three screens.
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    EXPECT_EQ(table(QStringLiteral("SELECT CWDJ00, CWZT00 FROM BM_CWK000 WHERE CH0000 = '08'")),
              QStringList{QString::number(single) + QStringLiteral("|0")});

    // A patient admitted to it; the ward's bed items posted to today.
    admit(QStringLiteral("W006"), QStringLiteral("08"));
    // The posting charges stay 6 the bed fee at 30 × 2 = 60 and air at 5.5 × 1 = 5.5, 65.5 in all;
    // 234.5 is what its account holds after that.
    postBeds(conn().serverNow().date());
    EXPECT_EQ(table(QStringLiteral("SELECT XMBH00, XMDJ00, XMSL00, HJJE00 FROM ZY_FYMX00 WHERE ZYID00 = 6 "
                                   "ORDER BY XMBH00")),
              (QStringList{QStringLiteral("2017|30|2|60"), QStringLiteral("2018|5.5|1|5.5")}));
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT ZYE000 FROM ZY_BRZHXX WHERE ZYID00 = 6")).toDouble(), 234.5);
}

// A note longer than its column is refused by the database; the message
// names the column by the grid's title, and the row stays for correction.
TEST_P(BedDictionaries, AnOverlongNoteIsRefusedNamingTheColumnByItsTitle)
{
    auto d = open<TfrmBQ_Cwjmwh>();
    d->TBtnAdd->click();
    d->DBGridEhCwjm->setFocus();
    cell(d->DBGridEhCwjm, 0, QStringLiteral("XMMC00"));
    d->ShowPicker(QStringLiteral("k"));
    pick(d->InpEdtSfxm, {QStringLiteral("空调费"), QStringLiteral("2018"), QStringLiteral("0502"), QStringLiteral("KTF"),
                         QStringLiteral("PYX"), QStringLiteral("5.5"), QString()});
    d->DBGridEhCwjm->setFocus();
    cell(d->DBGridEhCwjm, 0, QStringLiteral("BZ0000"));
    // The 26 letters go into the note cell and Return commits them; the grid keeps the full text.
    testsupport::typeText(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    testsupport::typeKey(Qt::Key_Return);
    ASSERT_EQ(d->Items()->text(0, QStringLiteral("BZ0000")), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    // The database refuses the row; the dialog names the column by its title 备注, never as BZ0000,
    // the state stays ADD and no price row is written.
    d->TBtnSave->click();
    ASSERT_EQ(recorder->dialogs.size(), 1u);
    const QString shown = recorder->dialogs.back().message + QLatin1Char('|') + recorder->dialogs.back().details;
    EXPECT_TRUE(shown.contains(QStringLiteral("备注"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("BZ0000"))) << shown.toStdString();
    EXPECT_EQ(d->EditState(), QStringLiteral("ADD"));
    EXPECT_EQ(table(QStringLiteral("SELECT SFXMID FROM BM_CWJM00")), QStringList());
}

WARD_DB_TEST_SUITE(BedDictionaries);

} // namespace

} // namespace bed_dictionaries_tests
