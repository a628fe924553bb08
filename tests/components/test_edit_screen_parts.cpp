// The shared edit tool bar as the screens configure it: the buttons in the
// order the screen keeps, under their names and captions, and a command
// that asks no right.
#include "components/EditScreenParts.h"
#include "components/TWardGrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

using namespace ward;

namespace {

// "objectName caption" of each button, in the row's order.
QStringList rowButtons(const QBoxLayout *row)
{
    QStringList shown;
    for (int i = 0; i < row->count(); ++i)
        if (auto *b = qobject_cast<QToolButton *>(row->itemAt(i)->widget()))
            shown << b->objectName() + QLatin1Char(' ') + b->text();
    return shown;
}

TEST(EditScreenParts, TheToolBarKeepsTheScreensOrderAndNames)
{
    const struct Case {
        bool refreshAfterCancel;
        const char *prefix;
        QStringList expected;
    } cases[] = {
        {false, "TBtn",
         {QStringLiteral("TBtnAdd 增加(&A)"), QStringLiteral("TBtnDelete 删除(&D)"), QStringLiteral("TBtnEdit 修改(&E)"),
          QStringLiteral("TBtnRefresh 刷新(&R)"), QStringLiteral("TBtnSave 保存(&S)"), QStringLiteral("TBtnCancel 取消(&C)"),
          QStringLiteral("TBtnExit 退出(&X)"), QStringLiteral("TBtnHelp 帮助(&H)")}},
        {true, "Btn",
         {QStringLiteral("BtnAdd 增加(&A)"), QStringLiteral("BtnDelete 删除(&D)"), QStringLiteral("BtnEdit 修改(&E)"),
          QStringLiteral("BtnSave 保存(&S)"), QStringLiteral("BtnCancel 取消(&C)"), QStringLiteral("BtnRefresh 刷新(&R)"),
          QStringLiteral("BtnExit 退出(&X)"), QStringLiteral("BtnHelp 帮助(&H)")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refreshAfterCancel);
        QWidget screen;
        auto *row = new QHBoxLayout(&screen);
        QToolButton *add = nullptr, *del = nullptr, *edit = nullptr, *refresh = nullptr, *save = nullptr,
                    *cancel = nullptr, *exit = nullptr, *help = nullptr;
        AddEditToolButtons(&screen, row,
                           {.add = &add, .del = &del, .edit = &edit, .refresh = &refresh, .save = &save,
                            .cancel = &cancel, .exit = &exit, .help = &help,
                            .refreshAfterCancel = c.refreshAfterCancel, .prefix = c.prefix});
        EXPECT_EQ(rowButtons(row), c.expected);
        EXPECT_EQ(refresh->text(), QStringLiteral("刷新(&R)")) << "each button lands in its own slot";
        EXPECT_EQ(save->text(), QStringLiteral("保存(&S)"));
        EXPECT_EQ(help->parentWidget(), &screen);
    }
}

TEST(EditScreenParts, NamedButtonsKeepTheScreensNamesAndOwnAccessKeys)
{
    QWidget screen;
    auto *row = new QHBoxLayout(&screen);
    QToolButton *add = nullptr, *update = nullptr, *print = nullptr;
    AddNamedToolButtons(&screen, row,
                        {{&add, EditCommand::Add, "ToolButtonAdd2", u"增加(&Z)"},
                         {&update, EditCommand::Edit, "ToolButtonUpdate"},
                         {&print, EditCommand::Print, "TBtnPrint"}});
    EXPECT_EQ(rowButtons(row), (QStringList{QStringLiteral("ToolButtonAdd2 增加(&Z)"),
                                            QStringLiteral("ToolButtonUpdate 修改(&E)"),
                                            QStringLiteral("TBtnPrint 打印(&P)")}));
    EXPECT_EQ(update->objectName(), QStringLiteral("ToolButtonUpdate"));
}

class Commands : public QWidget {
public:
    int cancelled = 0;
    void cancel() { ++cancelled; }
};

TEST(EditScreenParts, ACommandThatAsksNoRightRunsWhereNobodyHoldsOne)
{
    // No main window: nobody holds any right.
    Commands screen;
    QToolButton cancel(&screen);
    ConnectCommands(&screen, {{&cancel, &Commands::cancel}});
    cancel.click();
    EXPECT_EQ(screen.cancelled, 1);
}

// Enter and Tab in the dictionary grids: within the row, or on across rows.
TEST(EditScreenParts, EnterAndTabWalkTheDictionaryGridAsEachScreenKeepsIt)
{
    const struct Case {
        int row, col;
        int key;
        Qt::KeyboardModifiers mods;
        CellWalk walk;
        int toRow, toCol;
    } cases[] = {
        // Within the row: Enter and Tab wrap to its first column, back stops at it.
        {0, 0, Qt::Key_Return, Qt::NoModifier, {}, 0, 1},
        {1, 2, Qt::Key_Enter, Qt::NoModifier, {}, 1, 0},
        {1, 2, Qt::Key_Tab, Qt::NoModifier, {}, 1, 0},
        {1, 1, Qt::Key_Backtab, Qt::ShiftModifier, {}, 1, 0},
        {1, 0, Qt::Key_Backtab, Qt::ShiftModifier, {}, 1, 0},
        {1, 1, Qt::Key_Return, Qt::ShiftModifier, {}, 1, 2},
        {1, 1, Qt::Key_Return, Qt::ShiftModifier, {.shiftEnterBack = true}, 1, 0},
        // Across rows: Tab goes on into the next row and back into the one
        // before, stopping at the grid's ends; Enter still wraps in its row.
        {0, 2, Qt::Key_Tab, Qt::NoModifier, {.tabCrossesRows = true}, 1, 0},
        {2, 2, Qt::Key_Tab, Qt::NoModifier, {.tabCrossesRows = true}, 2, 2},
        {1, 0, Qt::Key_Backtab, Qt::ShiftModifier, {.tabCrossesRows = true}, 0, 2},
        {0, 0, Qt::Key_Backtab, Qt::ShiftModifier, {.tabCrossesRows = true}, 0, 0},
        {2, 2, Qt::Key_Return, Qt::NoModifier, {.tabCrossesRows = true}, 2, 0},
    };
    QStandardItemModel model(3, 3);
    TWardGrid grid;
    grid.setSourceModel(&model);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col << " key " << c.key);
        grid.setCurrentIndex(grid.model()->index(c.row, c.col));
        const QKeyEvent key(QEvent::KeyPress, c.key, c.mods);
        EXPECT_TRUE(WalkCells(&grid, &key, c.walk));
        EXPECT_EQ(grid.currentIndex().row(), c.toRow);
        EXPECT_EQ(grid.currentIndex().column(), c.toCol);
    }
    // Other keys, and a grid without a current cell, are left to the grid.
    const QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_FALSE(WalkCells(&grid, &letter));
    grid.setCurrentIndex(QModelIndex());
    const QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_FALSE(WalkCells(&grid, &enter));
}

} // namespace
