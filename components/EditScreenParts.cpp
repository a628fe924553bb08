/*
 * Helpers shared by the edit screens. They build the standard command buttons from a name and
 * caption table, create a controller with its browse and edit control lists, and guard button
 * clicks by a permission check. They also delete one stored row inside a commit or rollback, place
 * a lookup editor over a grid cell, and move the current cell on Enter and Tab. The functions are
 * independent of each other; they work on a TWardGrid's view rows and an EditRowSet's source rows,
 * mapping between them through sourceRow and viewRowOfSource.
 */
#include "components/EditScreenParts.h"

#include "app/CommandGuard.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "components/EditRowSet.h"
#include "components/EditScreenController.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QToolButton>

namespace ward {

namespace {

// Indexed by int(EditCommand), so the table's order has to match the enum's.
struct CommandLook {
    const char *name; // the objectName after its prefix
    const char16_t *caption;
};

// Each command's usual name and caption, in the EditCommand order.
constexpr CommandLook kCommandLooks[] = {
    {"Add", u"增加(&A)"},     {"Delete", u"删除(&D)"}, {"Edit", u"修改(&E)"},   {"Refresh", u"刷新(&R)"},
    {"Save", u"保存(&S)"},    {"Cancel", u"取消(&C)"}, {"Exit", u"退出(&X)"},   {"Help", u"帮助(&H)"},
    {"Print", u"打印(&P)"}};

// `command` must fall within the table's nine entries.
const CommandLook &lookOf(EditCommand command) { return kCommandLooks[int(command)]; }

QString captionOf(EditCommand command, const char16_t *caption = nullptr)
{
    // A caption passed in replaces the command's standard one.
    return QString::fromUtf16(caption ? caption : lookOf(command).caption);
}

// The buttons asked for, in the tool bar's order, with their names and captions.
QList<std::tuple<QToolButton **, QByteArray, QString>> askedButtons(const EditToolButtons &b)
{
    using C = EditCommand;
    // Holds the eight tool-bar commands, without Print.
    QList<std::pair<QToolButton **, EditCommand>> all = {
        {b.add, C::Add},   {b.del, C::Delete},    {b.edit, C::Edit}, {b.refresh, C::Refresh},
        {b.save, C::Save}, {b.cancel, C::Cancel}, {b.exit, C::Exit}, {b.help, C::Help}};
    if (b.refreshAfterCancel)
        all.move(3, 5); // after 保存 and 取消
    QList<std::tuple<QToolButton **, QByteArray, QString>> asked;
    for (const auto &[slot, command] : all)
        if (slot)
            asked << std::tuple{slot, QByteArray(b.prefix) + lookOf(command).name, captionOf(command)};
    return asked;
}

} // namespace

void AddEditToolButtons(QWidget *parent, QBoxLayout *row, const EditToolButtons &buttons)
{
    for (const auto &[slot, name, caption] : askedButtons(buttons))
        *slot = addToolButton(parent, row, name.constData(), caption);
}

void AddEditToolButtons(QToolBar *bar, const EditToolButtons &buttons)
{
    for (const auto &[slot, name, caption] : askedButtons(buttons))
        *slot = addToolBarButton(bar, name.constData(), caption);
}

void AddNamedToolButtons(QWidget *parent, QBoxLayout *row, std::initializer_list<NamedToolButton> buttons)
{
    for (const NamedToolButton &b : buttons)
        *b.slot = addToolButton(parent, row, b.objectName, captionOf(b.command, b.caption));
}

EditScreenController *CreateEditController(QObject *parent, const QString &caption, db::Connection &c, TWardGrid *grid,
                                           EditRowSet *rows, std::initializer_list<QObject *> browsing,
                                           std::initializer_list<QObject *> editing)
{
    // The controller is a child of `parent`. Browsing controls are on only in browse and in the
    // extra state, since extra defaults to browse, and editing controls only while editing; null
    // entries are skipped.
    auto *edit = new EditScreenController(parent, caption, c);
    edit->setGrid(grid, rows);
    for (QObject *control : browsing)
        if (control)
            edit->addControl(control, false, true);
    for (QObject *control : editing)
        if (control)
            edit->addControl(control, true, false);
    return edit;
}

void ConnectGuarded(QObject *context, QAbstractButton *button, const QString &action, std::function<void()> run)
{
    // The lambda holds its own copies of the action and the callable; an empty action skips the
    // permission check.
    QObject::connect(button, &QAbstractButton::clicked, context, [action, run = std::move(run)] {
        if (action.isEmpty() || CommandAllowed(action))
            RunGuarded(run);
    });
}

// Gives the source row to delete from the database, or -1 when nothing is left to do: no open
// rows, no current row, or an editing state where the row just left the pending set.
int TakeRowForDelete(const EditScreenController &edit, TWardGrid *grid, EditRowSet *rows)
{
    if (!rows->isOpen() || rows->rowCount() == 0)
        return -1;
    const int row = grid->currentSourceRow();
    if (row < 0)
        return -1;
    if (edit.isEditing()) {
        grid->setFocus();
        rows->deleteRow(row);
        return -1;
    }
    return row;
}

StoredDelete DeleteStoredRow(const QString &caption, db::Connection &c, const QString &sql,
                             std::initializer_list<std::pair<QString, QVariant>> binds, const QString &goneText)
{
    if (!AskYesNo(QStringLiteral("您确定要删除吗？"), caption))
        return StoredDelete::Declined;
    // A returned text means failure; only the generic warning is shown, not that text.
    if (DeleteOneRow(c, sql, binds, goneText)) {
        ShowWarning(QStringLiteral("删除出错!"));
        return StoredDelete::Failed;
    }
    ShowInfo(QStringLiteral("删除成功!"));
    return StoredDelete::Deleted;
}

std::optional<QString> DeleteOneRow(db::Connection &c, const QString &sql,
                                    std::initializer_list<std::pair<QString, QVariant>> binds, const QString &goneText,
                                    const std::function<void()> &more)
{
    try {
        // None deleted: changed or deleted meanwhile by another workstation.
        if (db::execSql(c, sql, binds) != 1)
            throw db::DbError::application(goneText);
        // `more` runs in the same transaction before the commit, so its statements are committed
        // or rolled back with the delete.
        if (more)
            more();
        c.commit();
    } catch (const db::DbError &e) {
        try {
            // A failing rollback is ignored, and the original error's text is returned.
            c.rollback();
        } catch (const db::DbError &) {
        }
        return e.text();
    }
    return std::nullopt;
}

TInputEditBDE *CreateCellLookup(TWardGrid *grid, const char *objectName, const QString &table, const LookupFields &fields,
                                const QString &codeField, const QString &nameField)
{
    // As a child of the viewport its geometry uses the viewport's coordinates, the same as
    // visualRect's; it stays hidden until ShowCellLookup.
    auto *lookup = new TInputEditBDE(grid->viewport());
    lookup->setObjectName(QLatin1String(objectName));
    lookup->hide();
    TQueryOption &o = lookup->QueryOption();
    o.TableName = table;
    o.RecordNumber = 30;
    o.setFields(fields);
    o.InputFieldBM = codeField;
    o.InputFieldMC = nameField;
    o.InputFieldPYM = QStringLiteral("pysm00");
    o.InputFieldWBM = QStringLiteral("wbsm00");
    return lookup;
}

void ShowCellLookup(TInputEditBDE *lookup, TWardGrid *grid, const QModelIndex &cell, const QString &firstText)
{
    const QRect r = grid->visualRect(cell);
    // The lookup covers the cell's rectangle, widened by 3 pixels.
    lookup->setGeometry(r.left(), r.top(), r.width() + 3, r.height());
    // Old results are cleared, so an earlier pick does not carry over into this lookup.
    lookup->ResultValues.clear();
    lookup->setText(firstText);
    lookup->show();
    lookup->setFocus();
}

void CloseCellLookup(TInputEditBDE *lookup)
{
    lookup->clear();
    lookup->ResultValues.clear();
    lookup->hide();
}

std::optional<QString> LookupStartText(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return std::nullopt;
    // LookupStartChar decides which keys open a lookup; a space opens it with empty text, and any
    // other character opens it lower-cased, as 'A' gives "a".
    const std::optional<QChar> typed = LookupStartChar(static_cast<const QKeyEvent *>(event));
    if (!typed)
        return std::nullopt;
    return *typed == QLatin1Char(' ') ? QString() : QString(*typed).toLower();
}

bool IsEnterKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    // Both the main Return key and the keypad Enter key count.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void MoveToField(TWardGrid *grid, const EditRowSet *rows, int row, const QString &field)
{
    const int col = rows->columnOfField(field);
    const int viewRow = grid->viewRowOfSource(row);
    // Nothing moves when the field has no column or the row is filtered out of view.
    if (col >= 0 && viewRow >= 0)
        grid->setCurrentIndex(grid->model()->index(viewRow, col));
}

int AppendRowAt(TWardGrid *grid, EditRowSet *rows, const QString &field)
{
    const int row = rows->appendRow();
    MoveToField(grid, rows, row, field);
    return row;
}

void MoveToNextCell(TWardGrid *grid, EditRowSet *rows, const QString &firstField,
                    const std::function<bool(const QString &field)> &lookupField)
{
    QAbstractItemModel *m = grid->model();
    const QModelIndex i = grid->currentIndex();
    if (!i.isValid())
        return;
    // The cursor moves to the first column to the right whose field is writable or accepted by
    // lookupField; past the last one it goes to firstField on the next row, or on a new row
    // appended after the last.
    for (int col = i.column() + 1; col < m->columnCount(); ++col) {
        const QString field = rows->fieldOfColumn(col);
        if (!rows->isFieldReadOnly(field) || (lookupField && lookupField(field))) {
            grid->setCurrentIndex(m->index(i.row(), col));
            return;
        }
    }
    if (i.row() + 1 < m->rowCount())
        MoveToField(grid, rows, grid->sourceRow(i.row() + 1), firstField);
    else
        AppendRowAt(grid, rows, firstField);
}

bool WalkCells(TWardGrid *grid, const QEvent *event, CellWalk walk)
{
    // True is returned for any Enter, Tab or Backtab on a valid cell, even when the cell does not
    // move, so the caller can consume the key.
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *k = static_cast<const QKeyEvent *>(event);
    const int key = k->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!enter && key != Qt::Key_Tab && key != Qt::Key_Backtab)
        return false;
    QAbstractItemModel *m = grid->model();
    const QModelIndex cur = grid->currentIndex();
    if (!cur.isValid())
        return false;
    const bool shift = k->modifiers() & Qt::ShiftModifier;
    // Backtab, Shift+Tab, and Shift+Enter with shiftEnterBack all move backwards.
    const bool back = key == Qt::Key_Backtab || (shift && (key == Qt::Key_Tab || (enter && walk.shiftEnterBack)));
    const int cols = m->columnCount();
    int row = cur.row(), col = cur.column();
    // At column 0, going back wraps to the previous row's last column only for Tab with
    // tabCrossesRows; otherwise the cell stays.
    if (back) {
        if (col > 0)
            --col;
        else if (walk.tabCrossesRows && !enter && row > 0) {
            --row;
            col = cols - 1;
        }
    } else if (col + 1 < cols)
        ++col;
    else if (enter || !walk.tabCrossesRows)
        col = 0;
    else if (row + 1 < m->rowCount()) {
        ++row;
        col = 0;
    }
    if (row != cur.row() || col != cur.column())
        grid->setCurrentIndex(m->index(row, col));
    return true;
}

} // namespace ward
