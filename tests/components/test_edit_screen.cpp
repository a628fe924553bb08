// The edit-screen controller and its cached row set on a small table of
// their own: states, the row pass, the one-transaction save, the quiet
// error texts, cancel and the two ways of deleting.
#include "support/DialogRecorder.h"
#include "support/TestDatabase.h"

#include "components/EditRowSet.h"
#include "components/EditScreenController.h"
#include "components/EditScreenParts.h"
#include "components/TWardGrid.h"
#include "database/Query.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace ward;

namespace {

// This caption is checked on the "无此状态！" box in StateTable.
const QString kCaption = QStringLiteral("测试维护");
// Ordering by ID fixes the read rows at indexes 0, 1 and 2 as C1, C2 and C3, which the tests
// address by index.
const QString kSelect = QStringLiteral("SELECT ID, CODE, NAME, QTY FROM T_EDIT ORDER BY ID");

class EditScreen : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When DbTest skips, for example when no database is reachable, setup stops before the
        // tables are created.
        if (IsSkipped())
            return;
        // The UNIQUE on CODE and the NOT NULL on NAME provoke the two server errors that the
        // quiet-text tests turn into the screen's own texts.
        conn().execRaw(QStringLiteral("CREATE TABLE T_EDIT (ID INTEGER NOT NULL PRIMARY KEY, CODE VARCHAR(10) NOT NULL "
                                      "UNIQUE, NAME VARCHAR(20) NOT NULL, QTY NUMERIC(8,2))"));
        // A row that T_EDIT_USE references cannot be deleted. The browse-delete test uses this to
        // make the delete of ID 2 fail.
        conn().execRaw(QStringLiteral("CREATE TABLE T_EDIT_USE (ID INTEGER NOT NULL REFERENCES T_EDIT (ID))"));
        for (int i = 1; i <= 3; ++i)
            db::execSql(conn(), QStringLiteral("INSERT INTO T_EDIT (ID, CODE, NAME, QTY) VALUES (:i, :c, :n, 1)"),
                        {{QStringLiteral("i"), i},
                         {QStringLiteral("c"), QStringLiteral("C%1").arg(i)},
                         {QStringLiteral("n"), QStringLiteral("名称%1").arg(i)}});
        // The commit makes the three seeded rows stored rows, so a rolled-back save later in a
        // test does not take them away.
        conn().commit();

        // The update finds its row by :OLD_CODE, the code as read, and the delete by :OLD_ID.
        // AnUpdateFindsTheRowByItsOriginalValues depends on the update using the old code.
        rows.setStatements(
            QStringLiteral("INSERT INTO T_EDIT (ID, CODE, NAME, QTY) VALUES (:ID, :CODE, :NAME, :QTY)"),
            QStringLiteral("UPDATE T_EDIT SET CODE = :CODE, NAME = :NAME, QTY = :QTY WHERE CODE = :OLD_CODE"),
            QStringLiteral("DELETE FROM T_EDIT WHERE ID = :OLD_ID"));
        // The row set must be open before the grid and the controller are attached, so that they
        // start from its read rows.
        rows.open(conn(), kSelect);
        grid.setSourceModel(&rows);
        edit = std::make_unique<EditScreenController>(nullptr, kCaption, conn());
        edit->setGrid(&grid, &rows);
        edit->setMultiSelectInBrowse(true);
        // OTHERS becomes an accepted state besides the built-in ones; the "Others" case of
        // StateTable depends on this.
        edit->setExtraState(QStringLiteral("OTHERS"));
        // Going by StateTable's expectations, these flags make add and refresh enabled only
        // outside editing, save only inside editing, and stop only in OTHERS or after an unknown
        // state is refused.
        edit->addControl(&add, false, true);
        edit->addControl(&save, true, false);
        edit->addControl(&refresh, false, true, true);
        edit->addControl(&stop, false, false, true);
        // Every test starts in SAVE, a browsing state in which the rows are not editable.
        edit->SetEditState(QStringLiteral("Save"));
    }
    void TearDown() override
    {
        // The controller is destroyed before the base teardown runs.
        edit.reset();
        DbTest::TearDown();
    }

    int count(const QString &where = QStringLiteral("1 = 1"))
    {
        return db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM T_EDIT WHERE ") + where).toInt();
    }
    // The new row gets ID, CODE and NAME and leaves QTY null; the five-row test's check fills QTY
    // in.
    int appendRow(int id, const QString &code, const QString &name)
    {
        const int r = rows.appendRow();
        rows.setValue(r, QStringLiteral("ID"), id);
        rows.setValue(r, QStringLiteral("CODE"), code);
        rows.setValue(r, QStringLiteral("NAME"), name);
        return r;
    }

    testsupport::DialogRecorder recorder;
    EditRowSet rows;
    TWardGrid grid;
    QToolButton add, save, refresh, stop;
    std::unique_ptr<EditScreenController> edit;
};

TEST_P(EditScreen, StateTable)
{
    const struct Case {
        const char *name;
        bool accepted;
        bool add, save, stop, gridEditable;
    } cases[] = {
        {"Add", true, false, true, false, true},     {"ADD", true, false, true, false, true},
        {"edit", true, false, true, false, true},    {"Save", true, true, false, false, false},
        {"CANCEL", true, true, false, false, false}, {"Refresh", true, true, false, false, false},
        {"Others", true, true, false, true, false},  {"Foo", false, true, false, true, false},
    };
    // The cases run in order on one controller, so each case starts from the state the case before
    // it left.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes are cleared so that only the box from this case is counted.
        recorder.boxes.clear();
        const QString before = edit->state();
        // State names match case-insensitively and are stored upper-cased, as the state check two
        // lines down expects.
        EXPECT_EQ(edit->SetEditState(QString::fromUtf8(c.name)), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(edit->state(), QString::fromUtf8(c.name).toUpper());
            EXPECT_TRUE(recorder.boxes.empty());
        } else {
            // Nothing changes: the controls keep the previous state ("OTHERS").
            EXPECT_EQ(edit->state(), before);
            ASSERT_EQ(recorder.boxes.size(), 1u);
            EXPECT_EQ(recorder.boxes[0].text, QStringLiteral("无此状态！"));
            EXPECT_EQ(recorder.boxes[0].caption, kCaption);
            EXPECT_EQ(recorder.boxes[0].kind, DialogRequest::Plain);
        }
        EXPECT_EQ(add.isEnabled(), c.add);
        EXPECT_EQ(save.isEnabled(), c.save);
        EXPECT_EQ(stop.isEnabled(), c.stop);
        // The refresh button is enabled exactly when the controller is not editing, whatever the
        // state name.
        EXPECT_TRUE(refresh.isEnabled() == !edit->isEditing());
        // The row set is editable only in ADD and EDIT.
        EXPECT_EQ(rows.isEditable(), c.gridEditable);
    }
}

TEST_P(EditScreen, ACheckFailingOnTheThirdOfFiveRowsWritesNothingAndKeepsThePendingRows)
{
    edit->SetEditState(QStringLiteral("Add"));
    for (int i = 0; i < 5; ++i)
        appendRow(10 + i, QStringLiteral("N%1").arg(i), QStringLiteral("新%1").arg(i));
    int passed = 0;
    // The check runs on each pending row in order and stops at the first failure.
    const bool saved = edit->Save([&](EditRowSet &r, int row) {
        if (r.value(row, QStringLiteral("QTY")).isNull())
            r.setValue(row, QStringLiteral("QTY"), 7); // the screen's default
        if (r.text(row, QStringLiteral("CODE")) == QLatin1String("N2"))
            return RowCheck::fail(QStringLiteral("数量不对！"), QStringLiteral("NAME"));
        ++passed;
        return RowCheck::pass();
    });
    EXPECT_FALSE(saved);
    // Only N0 and N1 pass before N2 fails, so 2 is counted and nothing reaches the table.
    EXPECT_EQ(passed, 2);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(edit->state(), QStringLiteral("ADD"));
    // 3 read rows plus 5 appended rows gives 8, and all of them stay pending after the failure.
    ASSERT_EQ(rows.rowCount(), 8);
    // The defaults the check wrote into the rows it passed stay in the row set after the failure.
    EXPECT_EQ(rows.value(3, QStringLiteral("QTY")).toInt(), 7);
    EXPECT_EQ(rows.value(4, QStringLiteral("QTY")).toInt(), 7);
    // The failing row N2 is source row 3 + 2 = 5. The grid moves there, to the column the failure
    // named.
    EXPECT_EQ(grid.currentSourceRow(), 5);
    EXPECT_EQ(grid.currentIndex().column(), rows.columnOfField(QStringLiteral("NAME")));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, QStringLiteral("数量不对！"));
    EXPECT_EQ(recorder.boxes[0].kind, DialogRequest::Warning);
}

TEST_P(EditScreen, RowsWithAnEmptyKeyAreDroppedQuietlyAndTheOtherChangesWritten)
{
    edit->SetEditState(QStringLiteral("Edit"));
    appendRow(20, QStringLiteral("E1"), QString());
    // The deleted row C1 leaves index 0, so index 0 on the next line is C2.
    rows.deleteRow(0); // C1, read from the database
    rows.setValue(0, QStringLiteral("NAME"), QStringLiteral("改名")); // C2
    const auto dropEmptyName = [](EditRowSet &r, int row) {
        return r.text(row, QStringLiteral("NAME")).isEmpty() ? RowCheck::drop() : RowCheck::pass();
    };
    // drop takes the empty-name row E1 out of the pending set without any message. The C1 delete
    // and the C2 rename are still written in the same save.
    ASSERT_TRUE(edit->Save(dropEmptyName));
    EXPECT_TRUE(recorder.boxes.empty() && recorder.dialogs.empty());
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(count(QStringLiteral("CODE = 'C1'")), 0);
    EXPECT_EQ(count(QStringLiteral("CODE = 'E1'")), 0);
    EXPECT_EQ(count(QStringLiteral("CODE = 'C2' AND NAME = '改名'")), 1);
    EXPECT_EQ(edit->state(), QStringLiteral("SAVE"));
    EXPECT_FALSE(rows.hasChanges());
    // 3 - 1 deleted = 2 rows remain, C2 and C3, and E1 is gone from the set as well.
    EXPECT_EQ(rows.rowCount(), 2);
}

TEST_P(EditScreen, EmptyKeyRowsLeaveThePendingChangesEvenWhenALaterRowFails)
{
    edit->SetEditState(QStringLiteral("Add"));
    appendRow(20, QStringLiteral("E1"), QString()); // no key: dropped
    appendRow(21, QStringLiteral("E2"), QStringLiteral("新二"));
    appendRow(22, QStringLiteral("BAD"), QStringLiteral("新三"));
    const auto pass = [](EditRowSet &r, int row) {
        if (r.text(row, QStringLiteral("NAME")).isEmpty())
            return RowCheck::drop();
        if (r.text(row, QStringLiteral("CODE")) == QLatin1String("BAD"))
            return RowCheck::fail(QStringLiteral("编码不对！"), QStringLiteral("CODE"));
        return RowCheck::pass();
    };
    EXPECT_FALSE(edit->Save(pass));
    // E1 was dropped from the set before BAD failed, and the drop is not undone: 3 + 3 - 1 = 5
    // rows.
    ASSERT_EQ(rows.rowCount(), 5); // the three read, E2 and BAD
    EXPECT_EQ(rows.text(3, QStringLiteral("CODE")), QStringLiteral("E2"));
    // The grid stands on the failing row, wherever it moved.
    EXPECT_EQ(grid.currentSourceRow(), 4);
    EXPECT_EQ(rows.text(grid.currentSourceRow(), QStringLiteral("CODE")), QStringLiteral("BAD"));
}

TEST_P(EditScreen, CancelBringsDeletedRowsBackAtTheirPlaces)
{
    edit->SetEditState(QStringLiteral("Edit"));
    rows.deleteRow(0); // C1
    rows.deleteRow(0); // C2
    appendRow(30, QStringLiteral("N1"), QStringLiteral("新"));
    // Cancel puts C1 and C2 back where they were read and discards the appended N1.
    edit->Cancel();
    QStringList codes;
    for (int r = 0; r < rows.rowCount(); ++r)
        codes << rows.text(r, QStringLiteral("CODE"));
    EXPECT_EQ(codes, (QStringList{"C1", "C2", "C3"}));
    EXPECT_FALSE(rows.hasChanges());
}

TEST_P(EditScreen, AnUpdateFindsTheRowByItsOriginalValues)
{
    edit->SetEditState(QStringLiteral("Edit"));
    // CODE changes from C2 to X2. The update's WHERE still uses the old C2, so it finds and
    // changes the row with ID 2.
    rows.setValue(1, QStringLiteral("CODE"), QStringLiteral("X2")); // the key the update looks the row up by
    // An empty check means every pending row is written unchecked.
    ASSERT_TRUE(edit->Save({}));
    EXPECT_EQ(count(QStringLiteral("ID = 2 AND CODE = 'X2'")), 1);
    EXPECT_EQ(count(), 3);
}

TEST_P(EditScreen, QuietDuplicateShowsTheScreensTextOnceAndASecondSaveWorksAfterTheCorrection)
{
    edit->SetEditState(QStringLiteral("Add"));
    const int r = appendRow(30, QStringLiteral("C1"), QStringLiteral("重复"));
    const EditScreenController::QuietTexts texts{QStringLiteral("编码不能重复！"), QStringLiteral("名称不能为空！")};
    // The duplicate of C1 raises the server's unique-key error. With QuietTexts the user sees the
    // screen's duplicate text instead, and the server's text goes into the details.
    EXPECT_FALSE(edit->Save({}, texts));
    ASSERT_EQ(recorder.dialogs.size(), 1u);
    EXPECT_EQ(recorder.dialogs[0].message, texts.duplicate);
    EXPECT_TRUE(recorder.dialogs[0].details.contains(QStringLiteral("ORA-00001")));
    EXPECT_TRUE(recorder.boxes.empty());
    // After the failure the state stays ADD and the row stays pending, so it can be corrected and
    // saved again.
    EXPECT_EQ(edit->state(), QStringLiteral("ADD"));
    EXPECT_TRUE(rows.hasChanges());

    rows.setValue(r, QStringLiteral("CODE"), QStringLiteral("C9"));
    EXPECT_TRUE(edit->Save({}, texts));
    // The dialog count stays 1: the second save raises no dialog.
    EXPECT_EQ(recorder.dialogs.size(), 1u);
    EXPECT_EQ(count(QStringLiteral("CODE = 'C9'")), 1);
}

TEST_P(EditScreen, QuietMissingValueShowsTheScreensOwnText)
{
    edit->SetEditState(QStringLiteral("Add"));
    appendRow(31, QStringLiteral("M1"), QString());
    // The null NAME violates NOT NULL, and the second text, the one for a missing value, is
    // chosen.
    EXPECT_FALSE(edit->Save({}, EditScreenController::QuietTexts{QStringLiteral("重复！"), QStringLiteral("名称不能为空！")}));
    ASSERT_EQ(recorder.dialogs.size(), 1u);
    EXPECT_EQ(recorder.dialogs[0].message, QStringLiteral("名称不能为空！"));
    EXPECT_TRUE(recorder.dialogs[0].details.contains(QStringLiteral("ORA-01400")));
}

TEST_P(EditScreen, AFailedApplyRollsBackWholeAndCancelBringsBackTheRowsAsRead)
{
    edit->SetEditState(QStringLiteral("Edit"));
    rows.deleteRow(2);                                                // C3
    rows.setValue(0, QStringLiteral("NAME"), QStringLiteral("改了")); // C1
    appendRow(40, QStringLiteral("A1"), QStringLiteral("好"));
    appendRow(41, QStringLiteral("A2"), QString()); // NAME is required
    // A2 fails on the server. The whole apply is rolled back with it: the rename, the C3 delete
    // and A1 are all undone.
    EXPECT_FALSE(edit->Save({}));
    // Not quiet: the shell's error dialog, once.
    ASSERT_EQ(recorder.dialogs.size(), 1u);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(count(QStringLiteral("NAME = '改了'")), 0);
    EXPECT_EQ(count(QStringLiteral("CODE = 'A1'")), 0);
    // No transaction is left open after the failed save.
    EXPECT_FALSE(conn().inTransaction());
    // A failed save leaves the controller in EDIT.
    EXPECT_EQ(edit->state(), QStringLiteral("EDIT"));

    // After the failure Cancel still restores the three rows as read and sets the state to CANCEL.
    edit->Cancel();
    EXPECT_EQ(edit->state(), QStringLiteral("CANCEL"));
    EXPECT_FALSE(rows.hasChanges());
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.text(0, QStringLiteral("NAME")), QStringLiteral("名称1"));
}

TEST_P(EditScreen, DeleteWhileBrowsingCommitsRowByRowAndStopsAtTheFirstFailure)
{
    db::execSql(conn(), QStringLiteral("INSERT INTO T_EDIT_USE (ID) VALUES (2)")); // row 2 cannot go
    conn().commit();
    grid.selectionModel()->select(grid.model()->index(0, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid.selectionModel()->select(grid.model()->index(1, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid.selectionModel()->select(grid.model()->index(2, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // In browsing mode every selected row is deleted and committed in turn. Row 1 goes, row 2
    // fails on its T_EDIT_USE reference and stops the run, and row 3 is never tried, so 1 is
    // returned.
    const int n = edit->Delete(QStringLiteral("确定删除？"), QStringLiteral("删除确认"),
                               QStringLiteral("DELETE FROM T_EDIT WHERE ID = :ID"), QStringLiteral("删除失败!"));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(count(QStringLiteral("ID = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("ID IN (2, 3)")), 2);
    ASSERT_EQ(recorder.dialogs.size(), 1u);
    // The failure dialog carries the caption given as the last argument.
    EXPECT_EQ(recorder.dialogs[0].caption, QStringLiteral("删除失败!"));
    // Only the row that was really deleted leaves the row set.
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_FALSE(conn().inTransaction());

    // No at the question: nothing happens.
    recorder.answer(QMessageBox::No);
    EXPECT_EQ(edit->Delete(QStringLiteral("确定删除？"), QStringLiteral("删除确认"),
                           QStringLiteral("DELETE FROM T_EDIT WHERE ID = :ID"), QStringLiteral("删除失败!")),
              0);
    EXPECT_EQ(count(), 2);
}

TEST_P(EditScreen, DeleteWhileEditingOnlyLeavesThePendingSetUntilSave)
{
    edit->SetEditState(QStringLiteral("Edit"));
    grid.setCurrentSourceRow(1);
    // While editing, Delete takes the current row (source row 1, C2) out of the row set. It asks
    // nothing and leaves the table untouched until Save runs the set's own delete statement.
    edit->Delete(QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("DELETE FROM T_EDIT WHERE ID = :ID"),
                 QStringLiteral("失败"));
    EXPECT_TRUE(recorder.boxes.empty());
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(count(), 3);
    ASSERT_TRUE(edit->Save({}));
    EXPECT_EQ(count(QStringLiteral("ID = 2")), 0);
}

// The record screens: every row passes the check (a carried value), a
// stored row can leave as the delete command leaves it, the rows as a whole
// are checked after the pass, and a failed write speaks the screen's words.
TEST_P(EditScreen, EveryRowPassRemoveAndTheWholeSetCheck)
{
    // With this set, the check visits every row, including the unchanged read rows C1 and C3, as
    // the visited list shows.
    edit->setPassEveryRow(true);
    edit->setSaveFailure(QStringLiteral("出错"), QStringLiteral("存盘时出错!"));
    edit->SetEditState(QStringLiteral("Edit"));
    // The test expects the check's isEmpty to hold for this blank name, so C2 is removed and
    // deleted from the table.
    rows.setValue(1, QStringLiteral("NAME"), QStringLiteral("  ")); // C2, stored
    appendRow(30, QStringLiteral("N1"), QStringLiteral("新"));
    QStringList visited;
    int wholeChecks = 0;
    // The set check runs once, after the row pass. By then C2 has left, so the set holds C1, C3
    // and N1, which makes 3 rows.
    edit->setSetCheck([&](EditRowSet &r, int &) {
        ++wholeChecks;
        // C2 has already left when the set is checked.
        return r.rowCount() == 3 ? RowCheck::pass() : RowCheck::error(QStringLiteral("行数不对"), QString());
    });
    ASSERT_TRUE(edit->Save([&](EditRowSet &r, int row) {
        visited << r.text(row, QStringLiteral("CODE"));
        return r.text(row, QStringLiteral("NAME")).isEmpty() ? RowCheck::remove() : RowCheck::pass();
    }));
    EXPECT_EQ(visited, (QStringList{QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3"), QStringLiteral("N1")}));
    EXPECT_EQ(wholeChecks, 1);
    EXPECT_EQ(count(QStringLiteral("CODE = 'C2'")), 0);
    EXPECT_EQ(count(), 3);

    // The whole-set check stops the save; a failing write shows the screen's
    // text with the server's words as detail, and the rows stay pending.
    edit->SetEditState(QStringLiteral("Edit"));
    // An error from the set check stops the save before any write and shows an Error box with its
    // text.
    edit->setSetCheck([](EditRowSet &, int &) { return RowCheck::error(QStringLiteral("主要诊断"), QString()); });
    appendRow(31, QStringLiteral("N2"), QStringLiteral("新2"));
    EXPECT_FALSE(edit->Save({}));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, QStringLiteral("主要诊断"));
    EXPECT_EQ(recorder.boxes[0].kind, DialogRequest::Error);
    edit->setSetCheck({});
    // N2 now takes the code C1. The UNIQUE constraint fails on the server and the save fails too.
    rows.setValue(rows.rowCount() - 1, QStringLiteral("CODE"), QStringLiteral("C1")); // a duplicate code
    EXPECT_FALSE(edit->Save({}));
    ASSERT_EQ(recorder.dialogs.size(), 1u);
    // The failed write shows the text given to setSaveFailure. This is the first dialog of the
    // test, since the first save raised none.
    EXPECT_EQ(recorder.dialogs[0].message, QStringLiteral("存盘时出错!"));
    EXPECT_EQ(edit->state(), QStringLiteral("EDIT"));
    // The failed row keeps its Inserted status, so it stays pending for another save.
    EXPECT_EQ(rows.status(rows.rowCount() - 1), EditRowSet::RowStatus::Inserted);
    EXPECT_EQ(count(), 3);
}

// The delete the dictionary screens run themselves: exactly one row, the
// further statements in the same transaction, all or nothing.
TEST_P(EditScreen, DeletingOneRowCommitsItWithItsFollowingStatementsOrNothing)
{
    const QString sql = QStringLiteral("DELETE FROM T_EDIT WHERE ID = :id");
    const QString gone = QStringLiteral("已被他人删除");
    // DeleteOneRow returns nullopt on success. The callback's statement runs in the same
    // transaction and is committed with the delete.
    EXPECT_EQ(DeleteOneRow(conn(), sql, {{QStringLiteral("id"), 1}}, gone,
                           [this] {
                               db::execSql(conn(), QStringLiteral("UPDATE T_EDIT SET QTY = 7 WHERE ID = 2"));
                           }),
              std::nullopt);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(count(QStringLiteral("QTY = 7")), 1) << "the following statement is committed with it";

    // Another workstation deleted it first: said in the screen's words.
    const std::optional<QString> again = DeleteOneRow(conn(), sql, {{QStringLiteral("id"), 1}}, gone);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->contains(gone)) << again->toStdString();

    // A following statement that fails takes the delete back with it.
    const std::optional<QString> failed =
        DeleteOneRow(conn(), sql, {{QStringLiteral("id"), 2}}, gone, [this] {
            // This update breaks NAME's NOT NULL, so the delete of ID 2 is rolled back together
            // with it.
            db::execSql(conn(), QStringLiteral("UPDATE T_EDIT SET NAME = NULL WHERE ID = 3"));
        });
    EXPECT_TRUE(failed);
    EXPECT_EQ(count(), 2);
    // ID 2 is still in the table and the count stays 2, which shows the rollback took back the
    // delete.
    EXPECT_EQ(count(QStringLiteral("ID = 2")), 1);
}

// The macro instantiates the TEST_P cases of EditScreen over the suite's database parameters.
WARD_DB_TEST_SUITE(EditScreen);

} // namespace
