// The shared edit tool bar as the screens configure it: the buttons in the
// order the screen keeps, under their names and captions, and a command
// that asks no right.
#include "components/EditScreenParts.h"

#include <QHBoxLayout>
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

} // namespace
