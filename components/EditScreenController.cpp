/*
 * Drives a table-editing screen through its states and its save, cancel and delete commands,
 * working on one EditRowSet shown in a TWardGrid and one db::Connection. SetEditState maps a state
 * name to a Mode, and applyMode enables the registered widgets and actions, sets the row set's
 * editability and the grid's edit triggers and selection, then calls the hook. Save commits the
 * open cell editor and runs the row pass in grid order. It applies the collected drops and
 * removals bottom-up, runs the set check and writes everything in one transaction, turning a
 * failing field name into its column caption. Delete either removes the current row from the
 * pending set while editing, or deletes the marked rows one commit at a time. Grid effects need
 * setGrid first, and Save returns false until a row set is given.
 */
#include "components/EditScreenController.h"

#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "components/EditRowSet.h"
#include "components/TWardGrid.h"
#include "database/Query.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QHash>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>
#include <functional>

namespace ward {

namespace {

// A database error names an overlong value's column by its field
// ("列 BZ0000 的值太大"); the user knows the column by its title on the
// screen, which takes the field's place where the grid shows it.
QString namedByCaption(const QString &errorText, const QHash<QString, QString> &captions)
{
    // Compiled once; group 1 is the field name, and only the first match in the text is looked at.
    static const QRegularExpression column(QStringLiteral("列 (\\w+) 的值太大"));
    QString text = errorText;
    const QRegularExpressionMatch m = column.match(text);
    // The field is upper-cased because Save keys the caption table by upper-cased field names; an
    // unknown field or a blank caption leaves the text as it was.
    const QString caption = m.hasMatch() ? captions.value(m.captured(1).toUpper()).trimmed() : QString();
    if (!caption.isEmpty())
        text.replace(m.capturedStart(1), m.capturedLength(1), QStringLiteral("“") + caption + QStringLiteral("”"));
    return text;
}

} // namespace

EditScreenController::EditScreenController(QObject *parent, const QString &caption, db::Connection &connection)
    : QObject(parent), m_caption(caption), m_conn(connection)
{
}

void EditScreenController::setGrid(TWardGrid *grid, EditRowSet *rows)
{
    m_grid = grid;
    m_rows = rows;
    // The delegate is parented to the grid, and a new one is installed on every call that passes a
    // grid.
    if (grid)
        grid->setItemDelegate(new EditRowSetDelegate(grid));
}

void EditScreenController::addControl(QObject *control, bool editing, bool browse, std::optional<bool> extra)
{
    // A control registered without `extra` behaves in the extra state exactly as in browse.
    m_controls.append({control, editing, browse, extra.value_or(browse)});
}

bool EditScreenController::SetEditState(const QString &name)
{
    // Names match case-insensitively and without surrounding blanks: " save " becomes "SAVE" and
    // selects Browse.
    const QString s = name.trimmed().toUpper();
    Mode mode;
    if (s == QLatin1String("ADD") || s == QLatin1String("EDIT"))
        mode = Mode::Editing;
    else if (s == QLatin1String("SAVE") || s == QLatin1String("CANCEL") || s == QLatin1String("REFRESH"))
        mode = Mode::Browse;
    else if (!m_extraName.isEmpty() && s == m_extraName)
        mode = Mode::Extra;
    else {
        messageBox(DialogRequest::Plain, m_caption, QStringLiteral("无此状态！"), QMessageBox::Ok, QMessageBox::Ok);
        return false;
    }
    // The stored upper-cased name is what isEditing compares with "ADD" and "EDIT".
    m_state = s;
    applyMode(mode);
    return true;
}

void EditScreenController::applyMode(Mode mode)
{
    for (const Control &c : m_controls) {
        // Controls destroyed since addControl read as null through the QPointer and are skipped.
        if (!c.object)
            continue;
        const bool on = mode == Mode::Editing ? c.editing : (mode == Mode::Browse ? c.browse : c.extra);
        // Only widgets and actions are toggled; any other object type is left alone.
        if (auto *w = qobject_cast<QWidget *>(c.object.data()))
            w->setEnabled(on);
        else if (auto *a = qobject_cast<QAction *>(c.object.data()))
            a->setEnabled(on);
    }
    // The extra state is treated like browse for the rows and the grid; only control enabling
    // tells the two apart.
    const bool editing = mode == Mode::Editing;
    if (m_rows)
        m_rows->setEditable(editing);
    if (m_grid) {
        // Leaving editing writes the open cell editor into its row before edit triggers are
        // switched off, so the typed value is kept.
        if (!editing)
            commitOpenEditor();
        m_grid->setEditTriggers(editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                              | QAbstractItemView::AnyKeyPressed
                                        : QAbstractItemView::NoEditTriggers);
        m_grid->setSelectionBehavior(editing ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
        // Browse marks whole rows, several only after setMultiSelectInBrowse(true); editing always
        // works on one cell.
        m_grid->setSelectionMode(!editing && m_multiSelect ? QAbstractItemView::ExtendedSelection
                                                           : QAbstractItemView::SingleSelection);
    }
    // The hook runs last, so it can override anything set above.
    if (m_hook)
        m_hook(mode);
}

void EditScreenController::commitOpenEditor()
{
    if (!m_grid)
        return;
    // commitData and closeEditor are protected slots of the view, hence the calls by name;
    // committing before closing writes the editor's value into the model.
    if (QWidget *editor = m_grid->indexWidget(m_grid->currentIndex())) {
        QMetaObject::invokeMethod(m_grid.data(), "commitData", Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(m_grid.data(), "closeEditor", Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
}

QList<int> EditScreenController::markedRows() const
{
    QList<int> rows;
    if (!m_grid || !m_rows)
        return rows;
    if (QItemSelectionModel *sel = m_grid->selectionModel()) {
        QList<int> viewRows;
        // selectedRows reports only rows whose every column is selected, in no set order, and as
        // view rows.
        for (const QModelIndex &i : sel->selectedRows())
            viewRows << i.row();
        // Sorting the view rows before mapping them gives source rows in grid order: view rows 3
        // and 1 become source rows of view 1 then view 3.
        std::sort(viewRows.begin(), viewRows.end());
        for (int v : viewRows)
            rows << m_grid->sourceRow(v);
    }
    // Without marked rows the current row stands in; the list stays empty when the grid has no
    // current row.
    if (rows.isEmpty() && m_grid->currentSourceRow() >= 0)
        rows << m_grid->currentSourceRow();
    return rows;
}

bool EditScreenController::Save(const RowPass &pass, std::optional<QuietTexts> quiet)
{
    if (!m_rows)
        return false;
    // Focus moves to the grid and the editor is committed so the last typed value takes part in
    // the pass.
    if (m_grid)
        m_grid->setFocus();
    commitOpenEditor();

    // The row pass, in grid order, over the rows that are new or changed.
    // Rows the grid's filter hides are written too, so they are checked
    // after the shown ones.
    QList<int> order;
    // For four rows, with the view showing source 2 then 0, the order is 2, 0, 1, 3.
    for (int v = 0; m_grid && v < m_grid->proxy()->rowCount(); ++v)
        order << m_grid->sourceRow(v);
    for (int r = 0; r < m_rows->rowCount(); ++r)
        if (!order.contains(r))
            order << r;
    QList<int> dropped, removed;
    // Rows without their key leave the pending changes whatever a later row
    // does; returns where `row` stands afterwards.
    auto dropRows = [&](int row) {
        QList<std::pair<int, bool>> gone; // (row, deleted rather than taken back)
        for (int d : std::as_const(dropped))
            gone.append({d, false});
        for (int d : std::as_const(removed))
            gone.append({d, true});
        // Working from the highest index down keeps the lower indices still to be handled valid
        // after each row leaves.
        std::sort(gone.begin(), gone.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        for (const auto &[d, remove] : std::as_const(gone)) {
            // A reverted stored row stays in place, so only removals and reverted inserted rows
            // shift `row`: row 5 with inserted rows 1 and 3 dropped becomes 3.
            const bool leaves = remove || m_rows->status(d) == EditRowSet::RowStatus::Inserted;
            if (remove)
                m_rows->deleteRow(d);
            else
                m_rows->revertRow(d);
            if (leaves && d < row)
                --row;
        }
        dropped.clear();
        removed.clear();
        return row;
    };
    auto failAt = [&](const RowCheck &check, int row) {
        if (row >= 0)
            row = dropRows(row);
        else
            dropRows(0);
        if (check.show == RowCheck::Show::Error)
            ShowError(check.text);
        else if (check.show == RowCheck::Show::Detail)
            ShowErrorDetail(m_failCaption.isEmpty() ? m_caption : m_failCaption, check.text);
        else
            ShowWarning(check.text);
        if (m_grid && row >= 0) {
            const int col = m_rows->columnOfField(check.field);
            const int viewRow = m_grid->viewRowOfSource(row);
            // A row hidden by the filter has no view row, and the cursor then stays; an unknown
            // field gives column 0.
            if (viewRow >= 0)
                m_grid->setCurrentIndex(m_grid->model()->index(viewRow, std::max(col, 0)));
        }
    };
    for (int row : order) {
        // Unchanged rows are skipped unless setPassEveryRow was turned on.
        if (!m_passEveryRow && m_rows->status(row) == EditRowSet::RowStatus::Unchanged)
            continue;
        // Without a pass every row passes.
        const RowCheck check = pass ? pass(*m_rows, row) : RowCheck::pass();
        if (check.outcome == RowCheck::Outcome::Drop) {
            // Drop and Remove are only recorded here, so the pass keeps seeing every row at its
            // original index.
            dropped << row;
        } else if (check.outcome == RowCheck::Outcome::Remove) {
            removed << row;
        } else if (check.outcome == RowCheck::Outcome::Fail) {
            // The first failure ends the pass, and rows after it are not checked.
            failAt(check, row);
            return false;
        }
    }
    // The set check sees the rows with every drop and removal already applied.
    dropRows(0);
    if (m_setCheck) {
        // The set check may replace `row`; -1 tells failAt to leave the cursor where it is.
        int row = m_grid ? m_grid->currentSourceRow() : -1;
        const RowCheck check = m_setCheck(*m_rows, row);
        if (check.outcome == RowCheck::Outcome::Fail) {
            failAt(check, row);
            return false;
        }
    }

    try {
        // Any DbError from begin, the writes or the commit lands in the handler below with the
        // rows' pending changes intact.
        m_conn.begin();
        m_rows->applyUpdates(m_conn);
        m_conn.commit();
    } catch (const db::DbError &failure) {
        // The user knows a column by the grid's title, not by its field.
        QHash<QString, QString> captions;
        for (int col = 0; col < m_rows->columnCount(); ++col)
            captions.insert(m_rows->fieldOfColumn(col).toUpper(), m_rows->headerData(col, Qt::Horizontal).toString());
        const QString text = namedByCaption(failure.text(), captions);
        // With setSaveFailure's text, that dialog replaces HandleDBError and the database's words
        // become the detail.
        if (!m_failText.isEmpty()) {
            try {
                m_conn.rollback();
            } catch (const db::DbError &) {
            }
            ShowErrorDetail(m_failCaption.isEmpty() ? m_caption : m_failCaption, m_failText, text);
            return false;
        }
        // The quiet flag is handed on only when quiet texts were given.
        DBErrorResult = HandleDBError(m_caption, text, QString(), quiet.has_value());
        try {
            m_conn.rollback();
        } catch (const db::DbError &) {
            // The connection is gone; the next statement says so.
        }
        // Result 1 shows the duplicate text and result 2 the missing text, each with the database
        // error as detail; other results add nothing here.
        if (quiet && DBErrorResult == 1)
            ShowErrorDetail(m_caption, quiet->duplicate, text);
        else if (quiet && DBErrorResult == 2)
            ShowErrorDetail(m_caption, quiet->missing, text);
        return false;
    }
    try {
        // A failed reread after a successful commit is reported, yet Save still returns true,
        // since the data is written.
        m_rows->reload();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(m_caption, e.text());
    }
    SetEditState(QStringLiteral("Save"));
    return true;
}

void EditScreenController::Cancel()
{
    if (m_grid)
        m_grid->setFocus();
    if (m_rows) {
        // The editor is closed with RevertModelCache and without commitData, so its unsaved value
        // is thrown away.
        if (m_grid)
            if (QWidget *editor = m_grid->indexWidget(m_grid->currentIndex()))
                QMetaObject::invokeMethod(m_grid.data(), "closeEditor", Q_ARG(QWidget *, editor),
                                          Q_ARG(QAbstractItemDelegate::EndEditHint,
                                                QAbstractItemDelegate::RevertModelCache));
        m_rows->cancelChanges();
    }
    // The state changes even when no row set was given.
    SetEditState(QStringLiteral("Cancel"));
}

int EditScreenController::Delete(const QString &question, const QString &title, const QString &deleteSql,
                                 const QString &failureText)
{
    // Nothing to delete means no question is asked and 0 is returned.
    if (!m_rows || !m_rows->isOpen() || m_rows->rowCount() == 0)
        return 0;
    if (isEditing()) {
        if (m_grid)
            m_grid->setFocus();
        const int row = m_grid ? m_grid->currentSourceRow() : -1;
        if (row >= 0)
            m_rows->deleteRow(row);
        // While editing, only the pending set changes, so nothing counts as deleted from the
        // database.
        return 0;
    }
    if (!AskYesNo(question, title))
        return 0;
    int deleted = 0;
    // The marked rows are taken once, and their indices hold because the rows are reread only
    // after the loop.
    for (int row : markedRows()) {
        try {
            db::Query q(m_conn, deleteSql);
            for (const QString &field : m_rows->fieldNames())
                q.bind(field.toUpper(), m_rows->value(row, field));
            q.exec();
            // A row another workstation deleted or changed meanwhile is
            // not counted as deleted.
            if (q.rowsAffected() == 0)
                throw db::DbError::application(QStringLiteral("该记录已被他人修改或删除，请刷新后重试！"));
            // Each row commits by itself: with three marked rows and the second failing, the first
            // stays deleted and 1 is returned.
            m_conn.commit();
            ++deleted;
        } catch (const db::DbError &e) {
            ShowErrorDetail(failureText, e.text());
            try {
                m_conn.rollback();
            } catch (const db::DbError &) {
            }
            break;
        }
    }
    try {
        // The rows are reread even after a failure, so the grid shows what the database now holds.
        m_rows->reload();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(m_caption, e.text());
    }
    return deleted;
}

} // namespace ward
