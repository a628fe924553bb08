// The drug alias query: a row per alias, drugs without one left out, the
// refresh that drops the filter and keeps the row; on both back ends.
#include "app/ShellFixture.h"

#include "app/Globals.h"
#include "components/EditRowSet.h"
#include "components/TFieldList.h"
#include "components/TWardGrid.h"
#include "pharmacy/PrescriptionScreens.h"
#include "pharmacy/UnitYF_YPBMCX.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace ward;

namespace {

// Checks the drug alias query screen. SetUp seeds three drugs and four aliases: three for the
// first drug, one for the second and none for the third. It then gives user 7 the BQ_Q_YPBMCX
// right and shows the main window as that user. open() opens the screen through the main window
// and throws if the result is not the alias screen. The tests count one row per alias, check the
// footer, and check that a refresh drops a grid filter but keeps the selected row.
class AliasQuery : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_YD0000 (YPNM00, YPMC00, YPGG00, YPBM00, PYSM00, WBSM00, YZYYP0, LBBH00, "
                                           "K2J000, Z2J000, M2J000) VALUES "
                                           "(1, '阿莫西林胶囊', '0.25g', 'XY0001', 'AMXLJN', 'BAWS', 1, '0', 1, 1, 1), "
                                           "(2, '头孢呋辛钠', '0.75g', 'XY0002', 'TBFXN', 'UEKU', 2, '0', 1, 1, 1), "
                                           "(3, '氯化钠注射液', '100ml', 'XY0003', 'LHNZSY', 'RWQI', 3, '0', 1, 1, 1)"));
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_YPBM00 (YPNM00, BMMC00, PYSM00, WBSM00) VALUES "
                                           "(1, '阿莫仙', 'AMX', 'BAW'), (1, '再林', 'ZL', 'GS'), (1, '阿莫灵', 'AML', 'BAV'), "
                                           "(2, '西力欣', 'XLX', 'SLR')"));
        conn().commit();
        // Modules are seeded after the drugs are committed and before the user gets the right,
        // which names the module.
        seedModules();
        userWithRights(7, QStringLiteral("77"), {QStringLiteral("BQ_Q_YPBMCX")});
        RegisterPrescriptionScreens();
        showMain(QStringLiteral("7"));
        // Message boxes from startup are discarded, so each test sees only its own.
        recorder->boxes.clear();
    }
    TfrmYF_YPBMCX &open()
    {
        auto *w = qobject_cast<TfrmYF_YPBMCX *>(main->OpenChildForm(QStringLiteral("frmYF_YPBMCX")));
        if (!w)
            throw std::runtime_error("frmYF_YPBMCX");
        QApplication::processEvents();
        return *w;
    }
};

TEST_P(AliasQuery, EachAliasIsARowAndARefreshDropsTheFilterButKeepsTheRow)
{
    TfrmYF_YPBMCX &s = open();
    ASSERT_EQ(s.Aliases()->rowCount(), 4); // three for the first drug, none for the third
    EXPECT_EQ(s.Aliases()->text(0, QStringLiteral("YPMC00")), QStringLiteral("阿莫西林胶囊"));
    EXPECT_EQ(s.Aliases()->text(3, QStringLiteral("BMMC00")), QStringLiteral("西力欣"));
    EXPECT_EQ(s.DBGridEh1->columnTitle(5), QStringLiteral("别名名称"));
    EXPECT_EQ(s.LblFooter->text(), QStringLiteral("合  计：4"));

    // Source row 3 is selected before filtering, so the refresh can be shown to keep it.
    s.DBGridEh1->setCurrentSourceRow(3);
    TFieldList only;
    only.FieldName = QStringLiteral("BMMC00");
    only.FromValue = QStringLiteral("西力欣");
    only.ToValue = QStringLiteral("西力欣");
    // Equal from and to values make the condition a match on that one alias.
    s.DBGridEh1->proxy()->addCondition(only);
    EXPECT_EQ(s.DBGridEh1->visibleRowCount(), 1);
    s.BtnRefresh->click();
    EXPECT_EQ(s.DBGridEh1->visibleRowCount(), 4);
    EXPECT_EQ(s.Aliases()->text(s.DBGridEh1->currentSourceRow(), QStringLiteral("BMMC00")), QStringLiteral("西力欣"));
}

TEST_P(AliasQuery, PrintingAnEmptyListDoesNothing)
{
    db::execSql(conn(), QStringLiteral("DELETE FROM BM_YPBM00"));
    conn().commit();
    TfrmYF_YPBMCX &s = open();
    EXPECT_EQ(s.Aliases()->rowCount(), 0);
    // With no rows, printing returns false and does nothing.
    EXPECT_FALSE(s.BtnPrintClick());
}

WARD_DB_TEST_SUITE(AliasQuery);

} // namespace
