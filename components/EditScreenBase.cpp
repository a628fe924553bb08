/*
 * Implements the shared edit-screen behaviour over the parts a screen hands in through
 * setEditParts: grid, EditRowSet, EditScreenController and look-ups. State changes go through the
 * controller; 增加, 修改 and 取消 focus the grid and append, position or drop rows. A look-up over a
 * cell is tracked by m_pickRow from startLookup until takeLookupRow, and m_enterInPicker records
 * whether Enter inside a look-up confirmed it. editKey ignores events until setEditParts has set
 * m_edit.
 */
#include "components/EditScreenBase.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/MessageBoxes.h"
#include "components/EditRowSet.h"
#include "components/EditScreenController.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"

#include <QDialog>
#include <QEvent>
#include <QToolButton>

namespace ward {

EditScreenBase::~EditScreenBase() = default;

void EditScreenBase::setEditParts(EditParts parts)
{
    m_parts = std::move(parts);
    // m_edit is kept apart from m_parts so editKey can tell a screen still being built (null) from
    // a ready one.
    m_edit = m_parts.edit;
}

bool EditScreenBase::SetEditState(const QString &state) { return m_edit->SetEditState(state); }
QString EditScreenBase::EditState() const { return m_edit->state(); }

void EditScreenBase::connectEditCommands(QWidget *form, const QString &action, std::function<void()> exit)
{
    // Each present button runs its command through ConnectGuarded under the screen's action right;
    // a null button is skipped.
    for (const auto &[button, run] : std::initializer_list<std::pair<QToolButton *, void (EditScreenBase::*)()>>{
             {TBtnAdd, &EditScreenBase::TBtnAddClick},
             {TBtnEdit, &EditScreenBase::TBtnEditClick},
             {TBtnRefresh, &EditScreenBase::TBtnRefreshClick},
             {TBtnSave, &EditScreenBase::TBtnSaveClick},
             {TBtnCancel, &EditScreenBase::TBtnCancelClick},
             {TBtnDelete, &EditScreenBase::TBtnDeleteClick}})
        if (button)
            ConnectGuarded(form, button, action, [this, run = run] { (this->*run)(); });
    // Without a caller's exit action, 退出 rejects the form when it is a QDialog and does nothing
    // otherwise.
    if (!exit)
        exit = [form] {
            if (auto *dialog = qobject_cast<QDialog *>(form))
                dialog->reject();
        };
    if (TBtnExit)
        QObject::connect(TBtnExit, &QToolButton::clicked, form, std::move(exit));
    if (TBtnHelp)
        QObject::connect(TBtnHelp, &QToolButton::clicked, form, [form] { ShowScreenHelp(form); });
}

void EditScreenBase::hideLookups()
{
    for (TInputEditBDE *lookup : m_parts.lookups)
        lookup->hide();
}

bool EditScreenBase::readRows(db::Connection &c, const QString &sql, const QVariantMap &binds)
{
    try {
        m_parts.rows->open(c, sql, binds);
    } catch (const db::DbError &e) {
        // The error goes to HandleDBError under the screen caption, its result is kept in
        // DBErrorResult, and false tells the caller not to go on.
        DBErrorResult = HandleDBError(m_parts.caption, e.text());
        return false;
    }
    return true;
}

bool EditScreenBase::mayDropPendingChanges() const
{
    // Asks only while editing with changes pending; otherwise true without a question.
    return !m_edit->isEditing() || !m_parts.rows->hasChanges()
           || AskYesNo(QStringLiteral("未保存的修改将丢失，是否继续？"), m_parts.caption);
}

// ---- Commands --------------------------------------------------------------------------------

void EditScreenBase::TBtnAddClick()
{
    if (!m_parts.rows->isOpen())
        return;
    m_parts.grid->setFocus();
    // stateBeforeNewRow decides the order: state first and then the new row, or the row appended
    // first so the state changes with it already current.
    if (m_parts.stateBeforeNewRow)
        SetEditState(QStringLiteral("Add"));
    AppendRowAt(m_parts.grid, m_parts.rows, m_parts.firstField);
    if (!m_parts.stateBeforeNewRow)
        SetEditState(QStringLiteral("Add"));
}

void EditScreenBase::TBtnEditClick()
{
    if (!m_parts.rows->isOpen())
        return;
    TWardGrid *grid = m_parts.grid;
    grid->setFocus();
    SetEditState(QStringLiteral("Edit"));
    // Only without a current cell: the first shown row, through any sort, gets the edit field, or
    // the first field when none is set.
    if (!grid->currentIndex().isValid() && m_parts.rows->rowCount() > 0)
        MoveToField(grid, m_parts.rows, grid->sourceRow(0),
                    m_parts.editField.isEmpty() ? m_parts.firstField : m_parts.editField);
}

void EditScreenBase::TBtnCancelClick()
{
    // The look-ups are hidden first, then the controller's Cancel drops the pending changes.
    hideLookups();
    m_parts.grid->setFocus();
    m_edit->Cancel();
}

// ---- The look-up over a cell ----------------------------------------------------------------

bool EditScreenBase::startLookup(TInputEditBDE *lookup, const QString &field, const QVariant &mark,
                                 const QString &firstText)
{
    TWardGrid *grid = m_parts.grid;
    const int row = grid->currentSourceRow();
    if (row < 0 || !m_edit->isEditing())
        return false;
    // The row is remembered because the current row may change before the choice comes back; the
    // flag is reset so an earlier Enter cannot confirm this look-up.
    m_pickRow = row;
    m_enterInPicker = false;
    // The mark goes through setValue, so the row counts as changed even if the look-up is left
    // without a choice.
    m_parts.rows->setValue(row, field, mark);
    MoveToField(grid, m_parts.rows, row, field);
    ShowCellLookup(lookup, grid, grid->currentIndex(), firstText);
    return true;
}

int EditScreenBase::takeLookupRow()
{
    // Reading resets it to -1, so a second call for the same look-up gets -1.
    const int row = m_pickRow;
    m_pickRow = -1;
    return row;
}

bool EditScreenBase::lookupChosen(const TInputEditBDE *lookup, int row, int values) const
{
    const QStringList &v = lookup->ResultValues;
    // Example: with values 2, results "12","" and look-up text "x" count as chosen; a blank first
    // value or a blank look-up text does not.
    return row >= 0 && row < m_parts.rows->rowCount() && v.size() >= values && !v.at(0).trimmed().isEmpty()
           && !lookup->text().trimmed().isEmpty();
}

bool EditScreenBase::endLookup(TInputEditBDE *lookup, int row, bool chosen, const QString &nextField)
{
    CloseCellLookup(lookup);
    m_parts.grid->setFocus();
    // A choice counts as confirmed only when Enter was pressed inside the look-up; any other close
    // keeps the current cell.
    const bool confirmed = chosen && m_enterInPicker;
    m_enterInPicker = false;
    if (confirmed && !nextField.isEmpty())
        MoveToField(m_parts.grid, m_parts.rows, row, nextField);
    return confirmed;
}

void EditScreenBase::walkOn()
{
    MoveToNextCell(m_parts.grid, m_parts.rows, m_parts.firstField,
                   m_parts.enterStopsAtLookups ? m_parts.lookupField : nullptr);
}

bool EditScreenBase::editKey(QObject *watched, QEvent *event)
{
    if (!m_edit) // still being built
        return false;
    // Enter in any listed look-up is taken before the editing checks: it only sets the flag and
    // focuses the grid.
    if (IsEnterKey(event))
        for (TInputEditBDE *lookup : m_parts.lookups)
            if (watched == lookup) {
                // The choice stands and the grid goes on.
                m_enterInPicker = true;
                m_parts.grid->setFocus();
                return true;
            }
    // Every other key is handled only when it is a key press on the grid itself while editing.
    if (watched != m_parts.grid || event->type() != QEvent::KeyPress || !m_edit->isEditing())
        return false;
    if (IsEnterKey(event)) {
        walkOn();
        return true;
    }
    const QString field = m_parts.rows->fieldOfColumn(m_parts.grid->currentIndex().column());
    const std::optional<QString> first = LookupStartText(event);
    // A key that yields a start text opens a look-up only when the screen marks the current column
    // as a look-up column; otherwise the key goes on to the grid.
    if (first && m_parts.lookupField && m_parts.lookupField(field)) {
        m_parts.openLookup(*first);
        return true;
    }
    return false;
}

} // namespace ward
