#pragma once
// The pieces the one-table edit screens share around EditScreenController:
// their tool bar, their commands behind the menu command's right, the
// delete command, the look-up edits laid over a grid cell and the walk of
// Enter through an editing grid. Each screen keeps what is its own (its
// statements, checks and which look-up a column opens) and calls these for
// the rest.
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <optional>
#include <tuple>
#include <utility>

class QAbstractButton;
class QBoxLayout;
class QEvent;
class QModelIndex;
class QObject;
class QToolBar;
class QToolButton;
class QWidget;

namespace db {
class Connection;
}

namespace ward {

class EditRowSet;
class EditScreenController;
class TInputEditBDE;
class TWardGrid;

// ---- The tool bar -------------------------------------------------------------------------------
// The buttons of the common edit tool bar, made in this order for each one
// asked for, under its usual objectName and caption ("TBtnAdd" "增加(&A)",
// "TBtnDelete" "删除(&D)", "TBtnEdit" "修改(&E)", "TBtnRefresh" "刷新(&R)",
// "TBtnSave" "保存(&S)", "TBtnCancel" "取消(&C)", "TBtnExit" "退出(&X)",
// "TBtnHelp" "帮助(&H)"); some screens keep their 刷新 after 取消, or name
// their buttons with another prefix ("BtnAdd").
struct EditToolButtons {
    QToolButton **add = nullptr, **del = nullptr, **edit = nullptr, **refresh = nullptr, **save = nullptr,
                **cancel = nullptr, **exit = nullptr, **help = nullptr;
    bool refreshAfterCancel = false;
    const char *prefix = "TBtn";
};
void AddEditToolButtons(QWidget *parent, QBoxLayout *row, const EditToolButtons &buttons);
void AddEditToolButtons(QToolBar *bar, const EditToolButtons &buttons);

// The same buttons for a screen whose own names, order or access keys
// differ: each made in the order given, with the command's usual caption
// unless `caption` is given (a second tool bar's own access key), under
// `objectName`; "打印(&P)" is the print command's caption.
enum class EditCommand { Add, Delete, Edit, Refresh, Save, Cancel, Exit, Help, Print };
struct NamedToolButton {
    QToolButton **slot;
    EditCommand command;
    const char *objectName;
    const char16_t *caption = nullptr;
};
void AddNamedToolButtons(QWidget *parent, QBoxLayout *row, std::initializer_list<NamedToolButton> buttons);

// ---- The controller --------------------------------------------------------------------------------
// The screen's controller over `grid` showing `rows`, with the controls
// `browsing` enabled only while browsing, then those `editing` only while
// editing (a null control, one this kind of screen has not, is left out).
EditScreenController *CreateEditController(QObject *parent, const QString &caption, db::Connection &c, TWardGrid *grid,
                                           EditRowSet *rows, std::initializer_list<QObject *> browsing,
                                           std::initializer_list<QObject *> editing);

// ---- Commands -------------------------------------------------------------------------------------
// A click runs `run` only when the user holds the right of `action` (none
// asked when `action` is empty), as the message loop would: what it raises
// is shown.
void ConnectGuarded(QObject *context, QAbstractButton *button, const QString &action, std::function<void()> run);
template <class Form>
void ConnectGuardedCommands(Form *form, const QString &action,
                            std::initializer_list<std::pair<QAbstractButton *, void (Form::*)()>> commands)
{
    for (const auto &[button, run] : commands)
        ConnectGuarded(form, button, action, [form, run = run] { (form->*run)(); });
}
// Commands that ask no right of their own (a cancel, or one that checks it
// itself further on).
template <class Form>
void ConnectCommands(Form *form, std::initializer_list<std::pair<QAbstractButton *, void (Form::*)()>> commands)
{
    ConnectGuardedCommands(form, QString(), commands);
}

// ---- Delete -----------------------------------------------------------------------------------------
// The first half of a delete command: the current row of an open set that
// has rows, or -1. While editing, that row leaves the pending changes at
// once (the grid takes the focus) and -1 is returned as well: only in the
// browse state is a row deleted from the database.
int TakeRowForDelete(const EditScreenController &edit, TWardGrid *grid, EditRowSet *rows);
enum class StoredDelete { Declined, Deleted, Failed };
// The second half: asks "您确定要删除吗？" under `caption`; on Yes runs
// `sql` with `binds`, which must delete exactly one row (none: another
// workstation changed or deleted it, told as `goneText`), and commits.
// Says "删除成功!", or rolls back and says "删除出错!".
StoredDelete DeleteStoredRow(const QString &caption, db::Connection &c, const QString &sql,
                             std::initializer_list<std::pair<QString, QVariant>> binds, const QString &goneText);
// The delete itself, asking nothing: `sql` with `binds` must delete exactly
// one row (none: `goneText`); `more` runs after it in the same transaction,
// then the commit. A failure is rolled back and its text returned.
std::optional<QString> DeleteOneRow(db::Connection &c, const QString &sql,
                                    std::initializer_list<std::pair<QString, QVariant>> binds, const QString &goneText,
                                    const std::function<void()> &more = {});

// ---- Look-ups over a grid cell --------------------------------------------------------------------
using LookupFields = QList<std::tuple<QString, QString, int, bool>>;
// A hidden look-up edit on the grid's viewport: `fields` of `table` (30 rows
// a query), found by `codeField`, `nameField` and the pinyin and wubi codes
// (pysm00, wbsm00).
TInputEditBDE *CreateCellLookup(TWardGrid *grid, const char *objectName, const QString &table, const LookupFields &fields,
                                const QString &codeField, const QString &nameField);
// The look-up laid over `cell` (a little wider), emptied of an earlier
// choice, starting from `firstText`, shown and focused.
void ShowCellLookup(TInputEditBDE *lookup, TWardGrid *grid, const QModelIndex &cell, const QString &firstText);
// The look-up emptied and hidden.
void CloseCellLookup(TInputEditBDE *lookup);
// A key press that opens a look-up (LookupStartChar: a letter, a capital
// with Shift included, a digit or a space): the text it starts from (the
// letter in lower case; nothing for the space).
std::optional<QString> LookupStartText(const QEvent *event);
// A key press of Return or Enter.
bool IsEnterKey(const QEvent *event);

// ---- Moving in an editing grid ----------------------------------------------------------------------
// The row's cell of `field`, when both are shown.
void MoveToField(TWardGrid *grid, const EditRowSet *rows, int row, const QString &field);
// A new row (the screen's defaults filled), made current at `field`.
int AppendRowAt(TWardGrid *grid, EditRowSet *rows, const QString &field);
// Enter in an editing grid: the next column of the row that may be typed
// into, or that `lookupField` says opens a look-up; after the last, the next
// row's `firstField`, or a new row at the end.
void MoveToNextCell(TWardGrid *grid, EditRowSet *rows, const QString &firstField,
                    const std::function<bool(const QString &field)> &lookupField = {});
// Enter, Tab and Shift+Tab in a dictionary grid, whatever the state: Enter
// and Tab go to the next column, after the last back to the row's first;
// Shift+Tab to the one before, stopping at the first. With `tabCrossesRows`
// Tab and Shift+Tab go on into the next or previous row instead (and stop at
// the grid's ends); with `shiftEnterBack` Shift with Enter goes back too.
// True when the key was one of these and there is a current cell.
struct CellWalk {
    bool tabCrossesRows = false;
    bool shiftEnterBack = false;
};
bool WalkCells(TWardGrid *grid, const QEvent *event, CellWalk walk = {});

} // namespace ward
