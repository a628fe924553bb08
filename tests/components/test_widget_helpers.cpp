/*
 * Tests the widget helpers: FillExpandCombo against the test database, and SetYesNoCombo and
 * ClearStringGrid on plain Qt widgets. The database test opens a TfrmDB on the fixture's settings
 * and registers it through setFrmDB before any combo is filled.
 */
#include "support/TestDatabase.h"

#include "app/TfrmDB.h"
#include "components/TExpandComboBox.h"
#include "components/WidgetHelpers.h"
#include "database/Query.h"

#include <QTableWidget>

using namespace ward;

namespace {

class WidgetHelpers : public testsupport::DbTest {};

TEST_P(WidgetHelpers, FillExpandComboWithBlankFirst)
{
    TfrmDB module;
    module.openWorking(database().settings());
    setFrmDB(&module);
    db::execSql(conn(), QStringLiteral("INSERT INTO XT_DBMS00 (SJKYH0, SJKMM0, SYZT00) VALUES ('A', 'a', '1')"));
    db::execSql(conn(), QStringLiteral("INSERT INTO XT_DBMS00 (SJKYH0, SJKMM0, SYZT00) VALUES ('B', 'b', '0')"));
    conn().commit();
    TExpandComboBox combo;
    // Only row A passes SYZT00 = '1', so the blank first item is followed by one row: index 1
    // shows "a" from SJKMM0 and holds value "A" from SJKYH0.
    FillExpandCombo(&combo, QStringLiteral("XT_DBMS00"), QStringLiteral("SYZT00 = '1'"), QStringLiteral("SJKMM0"),
                    QStringLiteral("SJKYH0"), 0, true);
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.currentText(), QString());
    EXPECT_EQ(combo.itemText(1), QStringLiteral("a"));
    EXPECT_EQ(combo.Values().value(1), QStringLiteral("A"));
    // An empty table name leaves the combo untouched.
    FillExpandCombo(&combo, QString(), QString(), QStringLiteral("SJKMM0"), QStringLiteral("SJKYH0"), 0, false);
    EXPECT_EQ(combo.count(), 2);
    // The module lives on this stack frame, so the registered pointer is cleared before it goes
    // away.
    setFrmDB(nullptr);
}

WARD_DB_TEST_SUITE(WidgetHelpers);

TEST(WidgetHelpersPlain, YesNoComboAndClearGrid)
{
    QComboBox combo;
    combo.addItems({QStringLiteral("门诊"), QStringLiteral("住院")});
    SetYesNoCombo(1, &combo);
    EXPECT_EQ(combo.currentIndex(), 1);
    // A code of 1 selects index 1; a code of 2 selects index 0.
    SetYesNoCombo(2, &combo);
    EXPECT_EQ(combo.currentIndex(), 0);
    QTableWidget grid(5, 3);
    grid.setItem(2, 1, new QTableWidgetItem(QStringLiteral("x")));
    // Five rows shrink to one row holding no items, and a null grid also returns true.
    EXPECT_TRUE(ClearStringGrid(&grid));
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.item(0, 0), nullptr);
    EXPECT_TRUE(ClearStringGrid(nullptr));
}

} // namespace
