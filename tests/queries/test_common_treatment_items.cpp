// The ward's common treatment items: the trees, the three-character
// expansion, the entries in force, the maintaining procedure and the texts.
#include "charging/CommonItemsFixture.h"

#include "database/DbError.h"
#include "database/StoredProc.h"
#include "queries/QueryScreens.h"
#include "queries/UnitBQ_Kscyzlxm.h"

#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace common_treatment_items_tests {

using namespace commonitems;
using namespace ward;

namespace {

// The fixture pins the server clock to one fixed moment before any screen opens. Entries that the
// tests count as in force, stopped or future are then judged against the same day in every run.
class CommonTreatmentItems : public CommonItemsTest {
protected:
    void SetUp() override
    {
        CommonItemsTest::SetUp();
        // When the base SetUp has skipped the test, stop here. The clock and the screens are set
        // up only for tests that actually run.
        if (IsSkipped())
            return;
        // The clock is set before the screens are registered and opened. Anything they read from
        // the server's time therefore sees this moment.
        serverAt(QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
        // Only BQ_S_KSCYZLXM is registered, and RegisterQueryScreens is the callback that does the
        // registering.
        setUpScreens({QStringLiteral("BQ_S_KSCYZLXM")}, [] { RegisterQueryScreens(); });
    }
    // Each call opens the screen through the form name frmBQ_Kscyzlxm and hands back a reference
    // to it.
    TfrmBQ_Kscyzlxm &screen() { return open<TfrmBQ_Kscyzlxm>(QStringLiteral("frmBQ_Kscyzlxm")); }
    // An ASSERT inside a void helper ends only the helper, not the calling test. A missing code is
    // recorded as a failure, but the caller keeps running.
    void select(QTreeWidget *tree, const QString &code)
    {
        QTreeWidgetItem *n = FindCodeNode(tree, code);
        ASSERT_NE(n, nullptr) << code.toStdString();
        tree->setCurrentItem(n);
    }
};

TEST_P(CommonTreatmentItems, LeftTreeHoldsEntriesInForceAndExpandsByExactlyThreeCharacters)
{
    auto &w = screen();
    EXPECT_EQ(w.ChkBoxAll->text(), QStringLiteral("打开所有诊疗项目"));
    // The tree as built (entering it may have chosen its first node).
    w.OpenHospital();
    // In shape's output, each level of depth adds two leading spaces. Only 001's child 001002 is
    // open when the screen is entered.
    EXPECT_EQ(shape(w.TrvwZlzd), (QStringList{"001", "  001002", "002"}));
    // 00201 is two characters below 002: never fetched. The expansion reads
    // the view of the items without their in-force dates.
    select(w.TrvwZlzd, QStringLiteral("002"));
    // Selecting 002 fetches only codes exactly three characters longer than 002, that is six
    // characters. 002001, 002003 and 002004 qualify; the five-character 00201 does not.
    EXPECT_EQ(shape(w.TrvwZlzd), (QStringList{"001", "  001002", "002", "  002001", "  002003", "  002004"}));
    // A leaf such as 002001 carries image 1. The category 002 below carries image 0 and selected
    // image 2.
    EXPECT_EQ(FindCodeNode(w.TrvwZlzd, QStringLiteral("002001"))->data(0, CodeTreeImageRole).toInt(), 1);
    EXPECT_EQ(FindCodeNode(w.TrvwZlzd, QStringLiteral("002"))->data(0, CodeTreeImageRole).toInt(), 0);
    EXPECT_EQ(FindCodeNode(w.TrvwZlzd, QStringLiteral("002"))->data(0, CodeTreeSelectedImageRole).toInt(), 2);

    // Every entry in force: the stopped one, the future one and the one
    // without a date are left out.
    w.ChkBoxAll->setChecked(true);
    // With ChkBoxAll checked, the whole tree of entries in force is rebuilt. This now includes the
    // five-character 00201 under 002 and the third-level 001002001, seven lines in all.
    EXPECT_EQ(shape(w.TrvwZlzd),
              (QStringList{"001", "  001001", "  001002", "    001002001", "002", "  002001", "  00201"}));
    // No message is shown while the tree is built, expanded or rebuilt.
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_P(CommonTreatmentItems, WardTreeAlwaysShowsTheTopCategories)
{
    auto &w = screen();
    // Before anything is added, the ward tree holds only the two top categories.
    EXPECT_EQ(shape(w.TrVwKscyzlxm), (QStringList{"001", "002"}));
    w.ChkBoxAll->setChecked(true);
    select(w.TrvwZlzd, QStringLiteral("002001"));
    w.BtnAdd->click();
    EXPECT_EQ(shape(w.TrVwKscyzlxm), (QStringList{"001", "002", "  002001"}));
    EXPECT_EQ(NodeCode(w.TrVwKscyzlxm->currentItem()), QStringLiteral("002001"));

    select(w.TrvwZlzd, QStringLiteral("002001"));
    w.BtnAdd->click();
    // Adding the same entry a second time is refused with a message. The ward's list is left
    // unchanged.
    EXPECT_TRUE(messages().contains(QStringLiteral("科室常用诊疗项目已经存在，不能重复增加！")))
        << messages().join('\n').toStdString();

    // 刷新 reads both trees again.
    db::execSql(conn(), QStringLiteral("INSERT INTO XT_KSCYZLXM (KSBH00, ZLXMID) VALUES (201, 101)"));
    // The row is inserted behind the screen's back, so it appears only after BitBtn1 rereads both
    // trees.
    conn().commit();
    w.BitBtn1->click();
    EXPECT_EQ(shape(w.TrVwKscyzlxm), (QStringList{"001", "  001001", "002", "  002001"}));
    EXPECT_EQ(shape(w.TrvwZlzd).size(), 7);

    // After ZLXMID 101 was inserted, 001001 appeared, so 101 is 001001. Deleting it leaves 201,
    // the 002001 added earlier.
    select(w.TrVwKscyzlxm, QStringLiteral("001001"));
    // The answer is queued before the click because the confirmation is modal and the recorder
    // answers it when it appears.
    recorder->answer(QMessageBox::Yes);
    w.BtnDelete->click();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("确定要删除选中的诊疗项目吗？")));
    EXPECT_EQ(listed(QStringLiteral("XT_KSCYZLXM"), QStringLiteral("ZLXMID")), QStringList{"201"});
    recorder->answer(QMessageBox::Yes);
    // Delete-all asks its own question and then empties XT_KSCYZLXM for the ward.
    w.BtnDeleteAll->click();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("确定要删除所有诊疗项目吗？")));
    EXPECT_TRUE(listed(QStringLiteral("XT_KSCYZLXM"), QStringLiteral("ZLXMID")).isEmpty());
}

TEST_P(CommonTreatmentItems, AddAllTakesTheEntriesInForce)
{
    auto &w = screen();
    // Add-all needs no selection and takes every entry in force.
    w.BtnAddAll->click();
    EXPECT_EQ(listed(QStringLiteral("XT_KSCYZLXM"), QStringLiteral("ZLXMID")),
              (QStringList{"1", "2", "101", "102", "103", "201", "204"}));
}

TEST_P(CommonTreatmentItems, MissingWardOrCodeIsAMissingValue)
{
    auto &w = screen();
    // Clearing the current item first makes the selection below a real change of item. This holds
    // even if entering the screen had already chosen 001.
    w.TrvwZlzd->setCurrentItem(nullptr);
    CurrentWardId.clear();
    select(w.TrvwZlzd, QStringLiteral("001"));
    w.BtnAdd->click();
    // The refused add shows the empty-value message instead of reaching the database.
    EXPECT_TRUE(messages().contains(QStringLiteral("诊疗项目不能为空！"))) << messages().join('\n').toStdString();
    CurrentWardId = QString::number(kWard);
    // The refusal leaves no transaction open on the connection.
    EXPECT_FALSE(conn().inTransaction());
}

// A null parameter in LIKE '%' || :x counts as the empty text on both back
// ends: every kind of entry.
TEST_P(CommonTreatmentItems, NullKindParameterMatchesEveryEntry)
{
    db::Query q(conn(), QStringLiteral("SELECT COUNT(*) FROM BM_ZLZD00 WHERE LBBZ00 LIKE '%' || COALESCE(:flag, '')"));
    q.bind(QStringLiteral("flag"), QVariant()).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 10);
    db::Query empty(conn(), QStringLiteral("SELECT COUNT(*) FROM BM_ZLZD00 WHERE LBBZ00 LIKE '%' || COALESCE(:flag, '')"));
    empty.bind(QStringLiteral("flag"), QString()).exec();
    ASSERT_TRUE(empty.next());
    EXPECT_EQ(empty.value(0).toInt(), 10);
}

TEST_P(CommonTreatmentItems, ProcedureCategoryBringsItsEntriesInForce)
{
    // The procedure takes the ward, a code and an operation name. POPNAME A adds and D deletes.
    db::StoredProc p(conn(), QStringLiteral("SP_YJ_KSCYZLXMWH"));
    p.setParam(QStringLiteral("PKSBH00"), kWard).setParam(QStringLiteral("PBH0000"), QStringLiteral("002"));
    p.setParam(QStringLiteral("POPNAME"), QStringLiteral("A"));
    p.execProc();
    EXPECT_EQ(listed(QStringLiteral("XT_KSCYZLXM"), QStringLiteral("ZLXMID")), (QStringList{"2", "201", "204"}));
    p.setParam(QStringLiteral("POPNAME"), QStringLiteral("D"));
    p.execProc();
    // Operation D with the same ward and code removes every row that A wrote.
    EXPECT_TRUE(listed(QStringLiteral("XT_KSCYZLXM"), QStringLiteral("ZLXMID")).isEmpty());
    p.setParam(QStringLiteral("PKSBH00"), 999);
    p.setParam(QStringLiteral("POPNAME"), QStringLiteral("A"));
    // An unknown ward, 999, makes the procedure fail with db::DbError instead of writing anything.
    EXPECT_THROW(p.execProc(), db::DbError);
}

// Instantiates the parameterised suite, so each TEST_P above runs once for every parameter the
// macro supplies.
WARD_DB_TEST_SUITE(CommonTreatmentItems);

} // namespace

} // namespace common_treatment_items_tests
