#pragma once
// The handlers the one-table edit screens share, beside their base form:
// the state routine, 增加, 修改 and 取消 on the screen's one grid, the
// question before pending changes are dropped, and the look-up laid over a
// grid cell (which row it fills, Enter inside it going back to the grid,
// the keys of the editing grid that walk on or open it). A screen inherits
// this next to its form class, builds its tool bar into the buttons here,
// hands over its grid, rows, controller and look-ups once made
// (setEditParts), and keeps what is its own: its save, its delete, what a
// chosen look-up row fills in and any check before a command.
#include "components/EditScreenParts.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class QAbstractButton;
class QWidget;
class QEvent;
class QObject;
class QToolButton;

namespace ward {

class EditRowSet;
class EditScreenController;
class TInputEditBDE;
class TWardGrid;

class EditScreenBase {
public:
    virtual ~EditScreenBase();

    QToolButton *TBtnAdd = nullptr, *TBtnDelete = nullptr, *TBtnEdit = nullptr, *TBtnRefresh = nullptr,
                *TBtnSave = nullptr, *TBtnCancel = nullptr, *TBtnExit = nullptr, *TBtnHelp = nullptr;

    bool SetEditState(const QString &state);
    QString EditState() const;

    // 增加: with the rows open, the grid focused and a new row (the screen's
    // defaults filled) current at the first field, the "Add" state.
    virtual void TBtnAddClick();
    // 修改: with the rows open, the grid focused, the "Edit" state; without a
    // current cell the top row's edit field becomes current.
    virtual void TBtnEditClick();
    // 取消: the look-ups hidden, the grid focused, every pending change dropped.
    virtual void TBtnCancelClick();
    virtual void TBtnSaveClick() = 0;
    virtual void TBtnDeleteClick() = 0;
    // 刷新, for the screens that have it.
    virtual void TBtnRefreshClick() {}

protected:
    struct EditParts {
        TWardGrid *grid = nullptr;
        EditRowSet *rows = nullptr;
        EditScreenController *edit = nullptr;
        QList<TInputEditBDE *> lookups{};
        QString caption{};
        // Where 增加 puts the new row and Enter goes on after a row's last cell.
        QString firstField{};
        // Where 修改 starts without a current cell (empty: the first field).
        QString editField{};
        // 增加 switches the state before it appends the row (the row is then
        // current with only its cell selected).
        bool stateBeforeNewRow = false;
        // The columns, read-only to typing, whose look-up a key opens.
        std::function<bool(const QString &field)> lookupField{};
        // Enter stops at the look-up columns too (else it passes over them).
        bool enterStopsAtLookups = true;
        // Opens the look-up of the current cell, starting from the text.
        std::function<void(const QString &firstText)> openLookup{};
    };
    void setEditParts(EditParts parts);

    // The usual buttons' commands, each behind the right of `action`; 退出
    // runs `exit` (by default `form` closes as a dialog's cancel) and 帮助
    // shows the form's help.
    void connectEditCommands(QWidget *form, const QString &action, std::function<void()> exit = {});

    void hideLookups();
    // The rows read by `sql` with `binds`; a failure is shown under the
    // screen's caption (false then).
    bool readRows(db::Connection &c, const QString &sql, const QVariantMap &binds = {});
    // Pending changes are not dropped without a question: false when the
    // user keeps them.
    bool mayDropPendingChanges() const;

    // ---- The look-up over a cell ----------------------------------------------------------------
    // Lays `lookup` over the current row's `field` cell (made current) with
    // `mark` standing in the cell until a choice, starting from `firstText`.
    // Nothing without a current row or outside the editing states.
    bool startLookup(TInputEditBDE *lookup, const QString &field, const QVariant &mark, const QString &firstText);
    // The row the look-up was opened on, taken once (-1: none open).
    int takeLookupRow();
    // A row was chosen in `lookup` for `row`: its first value, at least
    // `values` values, and a text left in the look-up.
    bool lookupChosen(const TInputEditBDE *lookup, int row, int values) const;
    // The look-up closed and the grid focused; after a choice confirmed by
    // Enter the row's `nextField` becomes current. True after such a choice.
    bool endLookup(TInputEditBDE *lookup, int row, bool chosen, const QString &nextField = QString());
    // Enter in the editing grid: the next cell of the row, then the next row.
    void walkOn();
    // Enter in a look-up confirms it and goes back to the grid; the keys of
    // the editing grid walk on or open a look-up. True when the key was taken.
    bool editKey(QObject *watched, QEvent *event);

    EditScreenController *m_edit = nullptr;

private:
    EditParts m_parts;
    int m_pickRow = -1;
    bool m_enterInPicker = false;
};

} // namespace ward
