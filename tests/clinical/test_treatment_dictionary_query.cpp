// The treatment-item dictionary query: the code tree, the list below the
// chosen node, the grid leading the tree, and the filter's refresh.
#include "app/ShellFixture.h"

#include "app/Globals.h"
#include "clinical/ClinicalScreens.h"
#include "clinical/UnitYJ_ZlzdCx.h"
#include "components/TDbGridEhFilter.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace ward;

namespace {

// Holds a small treatment dictionary: a root Z, a category Z01 with item Z0101, an item Z02 of
// kind 3, and an item Y01 outside Z. User 7 logs in with the right to the query.
class TreatmentDictionaryQuery : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // When the base fixture skipped the test, none of the seeding may run against the
        // connection.
        if (IsSkipped())
            return;
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_ZLXMLB (LBBH00, LBMC00) VALUES (0, '护理'), (3, '药品')"));
        // IDs 1 and 2 are the category rows Z and Z01 and fall below 100, so the list never shows
        // them. Y01 has no kind, and Z02's kind 3 names the second category.
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMBH, ZLXMJC, LBBZ00, LBBH00, GDXMBZ) VALUES "
                                           "(1, 'Z', '全部', '0', NULL, 'N'), (2, 'Z01', '护理类', '0', 0, 'N'), "
                                           "(101, 'Z0101', '一级护理', '1', 0, 'Y'), (102, 'Z02', '药品类', '1', 3, 'N'), "
                                           "(103, 'Y01', '其他', '1', NULL, 'N')"));
        conn().commit();
        seedModules();
        userWithRights(7, QStringLiteral("77"), {QStringLiteral("BQ_Q_ZLZDCX")});
        // Gives user 7 a staff row to match the login made by showMain.
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, CZBZ00) VALUES (7, 'HS007', "
                                           "'王护士', '1')"));
        conn().commit();
        RegisterClinicalScreens();
        showMain(QStringLiteral("7"));
        // Drops whatever logging in recorded, so later checks on boxes see only the screen's own
        // messages.
        recorder->boxes.clear();
        recorder->dialogs.clear();
    }
    // Opens the screen through the main window by its form name. It throws instead of asserting
    // because it must return a reference, then drains queued events so the tree and grid are
    // filled before the test reads them.
    TfrmYJ_ZlzdCx &screen()
    {
        auto *w = qobject_cast<TfrmYJ_ZlzdCx *>(main->OpenChildForm(QStringLiteral("frmYJ_Zlzdcx")));
        if (!w)
            throw std::runtime_error("frmYJ_Zlzdcx");
        QApplication::processEvents();
        return *w;
    }
    // Walks the grid's view rows in display order and maps each one to its source row before
    // reading the code, so the result follows any sorting or filtering in the grid.
    static QStringList listed(const TfrmYJ_ZlzdCx &w)
    {
        QStringList out;
        for (int r = 0; r < w.DBGridEhZlzd->model()->rowCount(); ++r)
            out << w.List->value(w.DBGridEhZlzd->sourceRow(r), QStringLiteral("ZLXMBH")).toString();
        return out;
    }
};

TEST_P(TreatmentDictionaryQuery, TreeByCodeAndListBelowTheChosenNode)
{
    auto &w = screen();
    // Codes come out in code order, so Y01 sorts before Z even though it has no parent.
    EXPECT_EQ(CodeList(w.TrVwZlzd), (QStringList{"Y01", "Z", "Z01", "Z0101", "Z02"}));
    QTreeWidgetItem *z = FindCodeNode(w.TrVwZlzd, QStringLiteral("Z"));
    ASSERT_NE(z, nullptr);
    // Z holds Z01 and Z02; Z0101 nests one level deeper under Z01.
    EXPECT_EQ(z->childCount(), 2);
    EXPECT_EQ(NodeCode(z->child(0)->child(0)), QStringLiteral("Z0101"));

    // Z01 lists itself and Z0101, but an entry below 100 never.
    w.TrVwZlzd->setCurrentItem(FindCodeNode(w.TrVwZlzd, QStringLiteral("Z01")));
    EXPECT_EQ(listed(w), QStringList{"Z0101"});
    EXPECT_EQ(w.LblCount->text(), QStringLiteral("共有记录数：1"));
    // "Z" is the whole dictionary.
    w.TrVwZlzd->setCurrentItem(z);
    EXPECT_EQ(listed(w), (QStringList{"Y01", "Z0101", "Z02"}));
    const int kind = w.DBGridEhZlzd->columnByField(QStringLiteral("LBBH00"));
    // Row 0 is Y01, with no kind; rows 1 and 2 show the category names looked up for kinds 0 and
    // 3.
    EXPECT_EQ(w.DBGridEhZlzd->model()->index(1, kind).data().toString(), QStringLiteral("护理"));
    EXPECT_EQ(w.DBGridEhZlzd->model()->index(2, kind).data().toString(), QStringLiteral("药品"));

    // The grid leads the tree without reading the list again.
    const int reads = w.ListReads();
    w.DBGridEhZlzd->setCurrentSourceRow(1);
    EXPECT_EQ(NodeCode(w.TrVwZlzd->currentItem()), QStringLiteral("Z0101"));
    w.DBGridEhZlzd->setCurrentSourceRow(2);
    EXPECT_EQ(NodeCode(w.TrVwZlzd->currentItem()), QStringLiteral("Z02"));
    EXPECT_EQ(w.ListReads(), reads);
    EXPECT_EQ(listed(w).size(), 3);
    EXPECT_TRUE(recorder->boxes.empty());
}

TEST_P(TreatmentDictionaryQuery, RefreshDoesNotReadTheDatabaseAgain)
{
    auto &w = screen();
    w.TrVwZlzd->setCurrentItem(FindCodeNode(w.TrVwZlzd, QStringLiteral("Z")));
    ASSERT_EQ(listed(w).size(), 3);
    // Row 104 is committed, yet a refresh must not reread it: the count stays 3 and the read
    // counter does not move.
    db::execSql(conn(), QStringLiteral("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMBH, ZLXMJC) VALUES (104, 'Z03', '新增')"));
    conn().commit();
    const int reads = w.ListReads();
    w.TBtnRefresh->click();
    EXPECT_EQ(listed(w).size(), 3);
    EXPECT_EQ(w.ListReads(), reads);
    // A refresh leaves the grid's filter with no conditions.
    EXPECT_TRUE(GridFilterConditions(w.DBGridEhZlzd).isEmpty());
}

WARD_DB_TEST_SUITE(TreatmentDictionaryQuery);

} // namespace
