/*
 * Tests the column chooser that TDBgridEhAgent opens for a TWardGrid. The fixture fills a one-row
 * model and gives the grid four titles, two of them the same. It hides the fourth column and
 * points the agent at the grid. Each test has a hook play the user inside the dialog, moving
 * titles between the hidden and shown lists and pressing a button, and then reads which grid
 * columns are hidden.
 */
#include "ComponentTestSupport.h"

#include "components/TDBgridEhAgent.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"

#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>

using namespace ward;

namespace {

class ColumnChooser : public testing::Test {
protected:
    void SetUp() override
    {
        model.setRows({"CH0000", "XM0000", "ZYH000", "BZ0000"},
                      {{QStringLiteral("01"), QStringLiteral("张三"), QStringLiteral("Z1"), QStringLiteral("x")}});
        grid.setSourceModel(&model);
        // Two columns with the same title.
        grid.setColumnTitles({QStringLiteral("床号"), QStringLiteral("姓名"), QStringLiteral("住院号"), QStringLiteral("姓名")});
        // Column 3 is the second 姓名, so the chooser opens with 姓名 on the hidden side and three
        // titles on the shown side.
        grid.setColumnHidden(3, true);
        // AgentCreate is left to each test, because RefusesBeforeAgentCreate needs the agent in
        // its state before creation.
        agent.setSource(&grid);
    }

    // Shows the chooser; `act` works the lists and buttons like a user.
    void choose(const std::function<void(QDialog &, QListWidget &hidden, QListWidget &shown)> &act)
    {
        // The hook gets each dialog the agent opens and runs act with the two lists found by
        // object name. It returns the dialog's own result, so whichever of btnOK or btnCancel act
        // clicks decides the outcome ShowColumnChooser sees.
        componenttest::HookGuard hook([&](QDialog &d) {
            act(d, *componenttest::findIn<QListWidget>(&d, "lstHidden"), *componenttest::findIn<QListWidget>(&d, "lstShown"));
            return d.result();
        });
        agent.ShowColumnChooser();
        // The messages are copied out before the guard leaves scope.
        messages = hook.messages;
    }
    static void click(QDialog &d, const char *button)
    {
        QTest::mouseClick(componenttest::findIn<QPushButton>(&d, button), Qt::LeftButton);
    }
    static QStringList texts(const QListWidget &l)
    {
        QStringList out;
        for (int i = 0; i < l.count(); ++i)
            out << l.item(i)->text();
        return out;
    }
    QList<bool> hidden() const
    {
        QList<bool> out;
        // The four matches the four titles set in SetUp.
        for (int i = 0; i < 4; ++i)
            out << grid.isColumnHidden(i);
        return out;
    }

    // These are destroyed in reverse order of declaration: the agent first, then the grid, then
    // the model the grid shows.
    TQueryTableModel model;
    TWardGrid grid;
    TDBgridEhAgent agent;
    QStringList messages;
};

TEST_F(ColumnChooser, RefusesBeforeAgentCreate)
{
    componenttest::HookGuard hook;
    agent.ShowColumnChooser();
    EXPECT_EQ(hook.messages, QStringList{QStringLiteral("请先运行此对象的AgentCreate过程!")});
    // Before AgentCreate only the message appears and no dialog is opened.
    EXPECT_EQ(hook.dialogs, 0);
}

TEST_F(ColumnChooser, HidesTheColumnsMovedLeftAndRestoresThemWithAll)
{
    agent.AgentCreate();
    EXPECT_EQ(agent.chooser()->windowTitle(), QStringLiteral("设置选项"));
    choose([](QDialog &d, QListWidget &left, QListWidget &right) {
        EXPECT_EQ(texts(left), QStringList{QStringLiteral("姓名")});
        EXPECT_EQ(texts(right), (QStringList{QStringLiteral("床号"), QStringLiteral("姓名"), QStringLiteral("住院号")}));
        // Select 床号 and 住院号 and move them left: appended last selected first.
        right.item(0)->setSelected(true);
        right.item(2)->setSelected(true);
        click(d, "btnLeft");
        EXPECT_EQ(texts(left), (QStringList{QStringLiteral("姓名"), QStringLiteral("住院号"), QStringLiteral("床号")}));
        EXPECT_EQ(texts(right), QStringList{QStringLiteral("姓名")});
        click(d, "btnOK");
    });
    // Columns 0 and 2 are now hidden, and column 3 stays hidden as it started.
    EXPECT_EQ(hidden(), (QList<bool>{true, false, true, true}));

    choose([](QDialog &d, QListWidget &, QListWidget &) {
        click(d, "btnAllRight");
        click(d, "btnOK");
    });
    // Every title is shown again; of the two "姓名" only the first.
    EXPECT_EQ(hidden(), (QList<bool>{false, false, false, true}));
    // The grid keeps its column order.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(grid.horizontalHeader()->visualIndex(i), i);
}

TEST_F(ColumnChooser, AnEmptyShownListOrCancelChangesNothing)
{
    agent.AgentCreate();
    choose([](QDialog &d, QListWidget &left, QListWidget &) {
        // btnAllLeft moves every shown title to the hidden side, giving 4 hidden entries.
        click(d, "btnAllLeft");
        EXPECT_EQ(left.count(), 4);
        click(d, "btnOK");
    });
    // With nothing left on the shown side, OK changes nothing instead of hiding all four columns.
    EXPECT_EQ(hidden(), (QList<bool>{false, false, false, true}));
    choose([](QDialog &d, QListWidget &, QListWidget &right) {
        right.item(0)->setSelected(true);
        // The double-click happens inside the dialog; Cancel then throws away whatever it did.
        QTest::mouseDClick(right.viewport(), Qt::LeftButton, {}, right.visualItemRect(right.item(0)).center());
        click(d, "btnCancel");
    });
    EXPECT_EQ(hidden(), (QList<bool>{false, false, false, true}));
}

} // namespace
