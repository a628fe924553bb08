// The ward's common charge items (two trees, the maintaining procedure) and
// the hospital charge-item query, driven as a nurse uses them.
#include "charging/CommonItemsFixture.h"

#include "charging/ChargingScreens.h"
#include "charging/UnitBQ_SfxmCx.h"
#include "charging/UnitYJ_Kscysfxm.h"
#include "components/TDbGridEhFilter.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/StoredProc.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace common_charge_items_tests {

using namespace commonitems;
using namespace ward;

namespace {

// The fixture drives the ward's common charge items screen (frmYJ_Kscysfxm) and the hospital
// charge-item query (frmBQ_Sfxmcx). Its SetUp grants both commands and registers the charging
// screens through the callback.
class CommonChargeItems : public CommonItemsTest {
protected:
    void SetUp() override
    {
        CommonItemsTest::SetUp();
        if (IsSkipped())
            return;
        setUpScreens({QStringLiteral("BQ_S_KSCYSFXM"), QStringLiteral("BQ_Q_SFXMCX")}, [] { RegisterChargingScreens(); });
    }
    // open returns the form as its concrete class, so the test can reach its trees and buttons.
    TfrmYJ_Kscysfxm &screen() { return open<TfrmYJ_Kscysfxm>(QStringLiteral("frmYJ_Kscysfxm")); }
    // Making the node current is what sets off the screen's reaction to a selection. Because the
    // ASSERT sits in a void helper, a missing code ends only the helper, with a failure recorded.
    void select(QTreeWidget *tree, const QString &code)
    {
        QTreeWidgetItem *n = FindCodeNode(tree, code);
        ASSERT_NE(n, nullptr) << code.toStdString();
        tree->setCurrentItem(n);
    }
    // The procedure is called directly with the ward, a code and an operation name, bypassing the
    // screen. Any refusal reaches the caller as a db::DbError, which the tests catch.
    void call(const QVariant &code, const QString &op)
    {
        db::StoredProc p(conn(), QStringLiteral("SP_YJ_KSCYSFXMWH"));
        p.setParam(QStringLiteral("PKSBH00"), kWard).setParam(QStringLiteral("PBH0000"), code);
        p.setParam(QStringLiteral("POPNAME"), op);
        p.execProc();
    }
};

TEST_P(CommonChargeItems, CategoriesFirstAndTheirEntriesFetchedOnceOnSelection)
{
    auto &w = screen();
    // The box for every entry starts unchecked, so the hospital tree fills in category by category
    // as nodes are chosen.
    EXPECT_FALSE(w.ChkBoxAll->isChecked());
    // The tree as built (entering it may have chosen its first node).
    w.OpenHospital();
    // shape indents each node by two spaces per level, so "  0102" is a child of "01". As first
    // built, 01 holds only its sub-category and none of its items.
    EXPECT_EQ(shape(w.TrvwYysfxm), (QStringList{"01", "  0102", "02"}));
    // A category built with its sub-category still gets its items.
    select(w.TrvwYysfxm, QStringLiteral("01"));
    // Choosing 01 fetches its items, and 0101 is appended after the sub-category that was already
    // built.
    EXPECT_EQ(shape(w.TrvwYysfxm), (QStringList{"01", "  0102", "  0101", "02"}));
    select(w.TrvwYysfxm, QStringLiteral("0102"));
    // Coming back to 01 after 0102 has fetched 010201 reads nothing new for 01, so 0101 still
    // appears once.
    select(w.TrvwYysfxm, QStringLiteral("01"));
    EXPECT_EQ(shape(w.TrvwYysfxm), (QStringList{"01", "  0102", "    010201", "  0101", "02"}));
    // An item is never expanded: the rule query asks for a category.
    select(w.TrvwYysfxm, QStringLiteral("0101"));
    EXPECT_EQ(FindCodeNode(w.TrvwYysfxm, QStringLiteral("0101"))->childCount(), 0);
    // The item 0101 stays childless after being chosen, and its image role holds the value the
    // screen gives it.
    EXPECT_EQ(FindCodeNode(w.TrvwYysfxm, QStringLiteral("0101"))->data(0, CodeTreeImageRole).toInt(), 3);

    // Every entry at once; the item of a missing category stands at the top.
    w.ChkBoxAll->setChecked(true);
    // With every entry loaded at once, the items stand in code order (0101 before 0102), and 0301,
    // whose category is absent, is a top-level node.
    EXPECT_EQ(shape(w.TrvwYysfxm),
              (QStringList{"01", "  0101", "  0102", "    010201", "02", "  0201", "0301"}));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_P(CommonChargeItems, AddDeleteAndTheirMessages)
{
    auto &w = screen();
    w.ChkBoxAll->setChecked(true);
    select(w.TrvwYysfxm, QStringLiteral("0201"));
    w.BtnAdd->click();
    // In the seeded data code 0201 is stored as SFXMID 21, and the new node is made current.
    EXPECT_EQ(listed(QStringLiteral("XT_KSCYSFXM"), QStringLiteral("SFXMID")), QStringList{"21"});
    EXPECT_EQ(shape(w.TrVwKssfxm), QStringList{"0201"});
    EXPECT_EQ(NodeCode(w.TrVwKssfxm->currentItem()), QStringLiteral("0201"));

    // A category brings its items in force.
    select(w.TrvwYysfxm, QStringLiteral("01"));
    // Adding a category writes it together with every item under it, so the ward's tree now holds
    // the whole 01 subtree beside 0201.
    w.BtnAdd->click();
    EXPECT_EQ(shape(w.TrVwKssfxm), (QStringList{"01", "  0101", "  0102", "    010201", "0201"}));

    // Again: the duplicate in the screen's words, the existing node chosen.
    select(w.TrvwYysfxm, QStringLiteral("0201"));
    // Clearing the ward tree's selection first shows that, after refusing the duplicate, the
    // screen itself chooses the existing 0201 node.
    w.TrVwKssfxm->setCurrentItem(nullptr);
    w.BtnAdd->click();
    EXPECT_TRUE(messages().contains(QStringLiteral("收费项目已经存在，不能重复增加！"))) << messages().join('\n').toStdString();
    EXPECT_EQ(NodeCode(w.TrVwKssfxm->currentItem()), QStringLiteral("0201"));
    // There are still five rows (01, 0101, 0102, 010201, 0201), so the refused add wrote nothing.
    EXPECT_EQ(listed(QStringLiteral("XT_KSCYSFXM"), QStringLiteral("SFXMID")).size(), 5);

    // Deleting asks; the node above the removed one is chosen.
    select(w.TrVwKssfxm, QStringLiteral("0201"));
    // The first confirmation is answered No, so the delete is dropped and the table keeps its five
    // rows.
    recorder->answer(QMessageBox::No);
    w.BtnDelete->click();
    EXPECT_EQ(listed(QStringLiteral("XT_KSCYSFXM"), QStringLiteral("SFXMID")).size(), 5);
    recorder->answer(QMessageBox::Yes);
    w.BtnDelete->click();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("确定要删除选中的收费项目吗？")));
    EXPECT_EQ(shape(w.TrVwKssfxm), (QStringList{"01", "  0101", "  0102", "    010201"}));
    // 0201 was the last node, so the node shown above it, 010201, becomes current.
    EXPECT_EQ(NodeCode(w.TrVwKssfxm->currentItem()), QStringLiteral("010201"));
    // The first node: nothing chosen afterwards.
    select(w.TrVwKssfxm, QStringLiteral("01"));
    recorder->answer(QMessageBox::Yes);
    // Deleting 01 removes its whole subtree and empties the tree. Because it was the first node,
    // no node is left current.
    w.BtnDelete->click();
    EXPECT_TRUE(shape(w.TrVwKssfxm).isEmpty());
    EXPECT_EQ(w.TrVwKssfxm->currentItem(), nullptr);
}

TEST_P(CommonChargeItems, AddAllAndDeleteAll)
{
    auto &w = screen();
    // Add-all stores all seven entries of the seeded hospital tree, and the ward tree shows each
    // of them.
    w.BtnAddAll->click();
    EXPECT_EQ(listed(QStringLiteral("XT_KSCYSFXM"), QStringLiteral("SFXMID")).size(), 7);
    EXPECT_EQ(shape(w.TrVwKssfxm).size(), 7);
    recorder->answer(QMessageBox::Yes);
    // Confirming with Yes empties both the table and the tree.
    w.BtnDeleteAll->click();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("确定要删除所有收费项目吗？")));
    EXPECT_TRUE(listed(QStringLiteral("XT_KSCYSFXM"), QStringLiteral("SFXMID")).isEmpty());
    EXPECT_TRUE(shape(w.TrVwKssfxm).isEmpty());
}

TEST_P(CommonChargeItems, ProcedureRefusesMissingAndUnknownValues)
{
    try {
        // A null code makes the procedure fail with the Oracle code 01400, the refusal to store a
        // null in a mandatory column.
        call(QVariant(), QStringLiteral("A"));
        FAIL() << "a missing code was accepted";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.oraCode(), QStringLiteral("01400")) << e.text().toStdString();
    }
    call(QStringLiteral("0101"), QStringLiteral("A"));
    try {
        // Adding 0101 a second time breaks a unique constraint, which shows as code 00001.
        call(QStringLiteral("0101"), QStringLiteral("A"));
        FAIL() << "a repeated item was accepted";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.oraCode(), QStringLiteral("00001")) << e.text().toStdString();
    }
    // An unknown code with A, and a D operation on a code that was never added, both throw.
    EXPECT_THROW(call(QStringLiteral("9999"), QStringLiteral("A")), db::DbError);
    EXPECT_THROW(call(QStringLiteral("0201"), QStringLiteral("D")), db::DbError);
    // Only the one accepted add is left, stored as SFXMID 11 for code 0101. No failed call left a
    // transaction open.
    EXPECT_EQ(listed(QStringLiteral("XT_KSCYSFXM"), QStringLiteral("SFXMID")), QStringList{"11"});
    EXPECT_FALSE(conn().inTransaction());
}

TEST_P(CommonChargeItems, ChargeQueryListsByCategoryAndFollowsTheGrid)
{
    auto &w = open<TfrmBQ_SfxmCx>(QStringLiteral("frmBQ_Sfxmcx"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("医院收费项目查询"));
    // The tree holds categories only, under the root node "A" labelled 本院收费项目. Items, and 0301
    // with its absent category, appear only in the grid.
    EXPECT_EQ(shape(w.TrVwSfxmlb), (QStringList{"A", "  01", "    0102", "  02"}));
    EXPECT_EQ(w.TrVwSfxmlb->topLevelItem(0)->text(0), QStringLiteral("本院收费项目"));
    // The grid stays empty until a node is chosen.
    EXPECT_EQ(w.List->rowCount(), 0);

    w.TrVwSfxmlb->setCurrentItem(w.TrVwSfxmlb->topLevelItem(0));
    // Choosing the root lists all seven entries, and the label repeats the row count.
    EXPECT_EQ(w.List->rowCount(), 7);
    EXPECT_EQ(w.LblCount->text(), QStringLiteral("共有记录数(条)：7"));
    select(w.TrVwSfxmlb, QStringLiteral("01"));
    QStringList codes;
    for (int r = 0; r < w.List->rowCount(); ++r)
        codes << w.List->value(r, QStringLiteral("BH0000")).toString();
    // Category 01 lists itself, its items and its sub-category's entries in code order.
    EXPECT_EQ(codes, (QStringList{"01", "0101", "0102", "010201"}));
    const int kind = w.DBGridEhSfxm->columnByField(QStringLiteral("FLAG00"));
    // The FLAG00 column shows 类别 for a category row and 项目 for an item row, and the id column
    // stays hidden.
    EXPECT_EQ(w.DBGridEhSfxm->model()->index(0, kind).data().toString(), QStringLiteral("类别"));
    EXPECT_EQ(w.DBGridEhSfxm->model()->index(1, kind).data().toString(), QStringLiteral("项目"));
    EXPECT_TRUE(w.DBGridEhSfxm->isColumnHidden(w.DBGridEhSfxm->columnByField(QStringLiteral("SFXMID"))));

    // The grid leads the tree to each row's nearest category, without a read.
    const int reads = w.ListReads();
    w.DBGridEhSfxm->setFocus();
    // Row 3 is 010201, whose nearest category is 0102. Row 1 is 0101, whose nearest category is
    // 01.
    w.DBGridEhSfxm->setCurrentSourceRow(3);
    EXPECT_EQ(NodeCode(w.TrVwSfxmlb->currentItem()), QStringLiteral("0102"));
    w.DBGridEhSfxm->setCurrentSourceRow(1);
    EXPECT_EQ(NodeCode(w.TrVwSfxmlb->currentItem()), QStringLiteral("01"));
    EXPECT_EQ(w.ListReads(), reads);
    // The grid still holds the four rows of 01, so the tree's move did not refill it.
    EXPECT_EQ(w.List->rowCount(), 4);

    // The root again: every entry; the item of a missing category leaves
    // the tree where it was.
    w.TrVwSfxmlb->setCurrentItem(w.TrVwSfxmlb->topLevelItem(0));
    // Going through 02 and back to the root forces a fresh read of every entry.
    select(w.TrVwSfxmlb, QStringLiteral("02"));
    w.TrVwSfxmlb->setCurrentItem(w.TrVwSfxmlb->topLevelItem(0));
    const int last = w.List->rowCount() - 1;
    EXPECT_EQ(w.List->value(last, QStringLiteral("BH0000")).toString(), QStringLiteral("0301"));
    // The last row is 0301, which has no category node, so the tree stays on the root "A".
    w.DBGridEhSfxm->setCurrentSourceRow(last);
    EXPECT_EQ(NodeCode(w.TrVwSfxmlb->currentItem()), QStringLiteral("A"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

WARD_DB_TEST_SUITE(CommonChargeItems);

} // namespace

} // namespace common_charge_items_tests
