/*
 * Builds the shared frame of the ward record screens: a toolbar, the patient header edits, the
 * editing grid over an EditRowSet, and an EditScreenController that switches the buttons between
 * browsing and editing. A derived screen calls setUp with its Settings; after that, the admission
 * number goes through locate, which fills m_zyid and m_brid, then openRows loads that stay's rows
 * with ZYID00 bound. Add, Edit and the save move the screen between "BROWSE", "Add" and "Edit",
 * and a save runs CheckRow once per row and then CheckRows. Look-up edits sit on the grid's
 * viewport; ShowLookup records the row and field in m_pickRow and m_pickField, and lookupExit
 * reads them back to call Picked.
 */
#include "clinical/ClinicalRecordScreen.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "components/EditRowSet.h"
#include "components/EditScreenParts.h"
#include "components/TGridNavigator.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

// Only builds the widgets and wiring. The grid gets no model and the row set gets no statements
// until the derived constructor calls setUp.
ClinicalRecordScreen::ClinicalRecordScreen(const QString &caption, const QString &right, const QString &helpTopic,
                                           QWidget *parent)
    : TfrmOperateModel(parent), m_caption(caption), m_right(right), m_topic(helpTopic)
{
    setWindowTitle(caption);
    setProperty("helpTopic", helpTopic);
    resize(900, 560);

    auto *tools = new QHBoxLayout;
    // The edit buttons come first, then the hidden find button, then exit and help, so the toolbar
    // keeps that order.
    AddEditToolButtons(this, tools,
                       {.add = &TBtnAdd, .del = &TBtnDelete, .edit = &TBtnEdit, .refresh = &TBtnRefresh,
                        .save = &TBtnSave, .cancel = &TBtnCancel, .refreshAfterCancel = true});
    TBtnFind = addToolButton(this, tools, "TBtnFind", QStringLiteral("查找(&F)"));
    TBtnFind->hide();
    AddEditToolButtons(this, tools, {.exit = &TBtnExit, .help = &TBtnHelp});
    Navigator = new TGridNavigator(this);
    Navigator->setObjectName(QStringLiteral("DBNavigator1"));
    // The target is a lambda that reads DBGridEh1 when it is called, so it does not matter that
    // the grid is created further down.
    Navigator->setTarget([this] { return DBGridEh1; });

    auto edit = [this](const char *name, bool readOnly) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(readOnly);
        return e;
    };
    EdtZyh = edit("EdtZyh", false);
    EdtXm = edit("EdtXm", true);
    EdtXb = edit("EdtXb", true);
    EdtCwh = edit("EdtCwh", true);
    // The filter locates the patient when this edit loses focus or gets Enter (see eventFilter).
    EdtZyh->installEventFilter(this);

    DBGridEh1 = new TWardGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The grid's key presses go through eventFilter for column moves and for opening look-ups.
    DBGridEh1->installEventFilter(this);
    m_rows = new EditRowSet(this);

    tools->addWidget(Navigator);
    tools->addStretch();
    auto *header = new QHBoxLayout;
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    header->addWidget(label(QStringLiteral("住院号（&N）"), EdtZyh));
    header->addWidget(EdtZyh);
    header->addWidget(label(QStringLiteral("病人姓名"), EdtXm));
    header->addWidget(EdtXm);
    header->addWidget(label(QStringLiteral("性    别"), EdtXb));
    header->addWidget(EdtXb);
    header->addWidget(label(QStringLiteral("床 位 号"), EdtCwh));
    header->addWidget(EdtCwh);
    header->addStretch();
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addLayout(header);
    root->addWidget(DBGridEh1, 1);

    // Later code treats an enabled TBtnSave as "editing in progress"; EdtZyhExit, FormCloseQuery
    // and the look-up keys all test it.
    m_edit = CreateEditController(this, caption, frmDB()->DBHis(), DBGridEh1, m_rows, {TBtnAdd, TBtnEdit, TBtnRefresh},
                                  {TBtnSave, TBtnCancel});
    m_edit->setExtraState(QStringLiteral("BROWSE"));
    m_edit->setPassEveryRow(true);
    m_edit->setSaveFailure(QStringLiteral("出错"), QStringLiteral("存盘时出错!"));
    // Every change of state hides the look-ups, so no edit is left over a cell from the previous
    // mode.
    m_edit->setStateHook([this](EditScreenController::Mode) { hideLookups(); });

    using F = ClinicalRecordScreen;
    ConnectGuardedCommands(this, m_right,
                           {{TBtnAdd, &F::TBtnAddClick},
                            {TBtnEdit, &F::TBtnEditClick},
                            {TBtnDelete, &F::TBtnDeleteClick},
                            {TBtnRefresh, &F::TBtnRefreshClick}});
    // A save asks for the right itself: closing the screen saves as well.
    ConnectGuarded(this, TBtnSave, QString(), [this] { TBtnSaveClick(); });
    // Cancel and help are connected without the right check, so a user can always cancel.
    ConnectCommands(this, {{TBtnCancel, &F::TBtnCancelClick}, {TBtnHelp, &F::TBtnHelpClick}});
    connect(TBtnExit, &QToolButton::clicked, this, &QWidget::close);
    // Each cell in the changed range is checked. checkTyped may clear a cell, which emits
    // dataChanged again; m_checking stops that from recursing.
    connect(m_rows, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        for (int r = from.row(); r <= to.row(); ++r)
            for (int c = from.column(); c <= to.column(); ++c)
                checkTyped(r, c);
    });
}

ClinicalRecordScreen::~ClinicalRecordScreen() = default;

// Statements and columns are given to the row set before it becomes the grid's source model. The
// mode is set to "BROWSE" before locating, because EdtZyhExit does nothing while save is enabled.
void ClinicalRecordScreen::setUp(const Settings &settings)
{
    m_settings = settings;
    m_rows->setStatements(settings.insertSql, settings.modifySql, settings.deleteSql);
    m_rows->setColumns(settings.columns);
    for (const QString &f : settings.readOnly)
        m_rows->setFieldReadOnly(f, true);
    // The handler is a lambda that calls the virtual NewRow when a row is appended, so the derived
    // override is the one that runs.
    m_rows->setNewRowHandler([this](EditRowSet &rows, int row) { NewRow(rows, row); });
    DBGridEh1->setSourceModel(m_rows);
    if (!settings.widths.isEmpty())
        DBGridEh1->setColumnWidths(settings.widths);
    setMode(QStringLiteral("BROWSE"));
    if (!CurrentPatientZYH.trimmed().isEmpty()) {
        EdtZyh->setText(CurrentPatientZYH);
        if (settings.locateOnCreate)
            EdtZyhExit();
    }
}

TInputEditBDE *ClinicalRecordScreen::addLookup(const QString &field, const char *objectName, const QString &table,
                                               const QList<std::tuple<QString, QString, int, bool>> &fields,
                                               const QString &code, const QString &name, const QString &pinyin,
                                               const QString &wubi, int rows, TSRMValue searchFirst)
{
    // The edit is a child of the viewport, so the visualRect used in ShowLookup is already in the
    // right coordinates.
    auto *e = new TInputEditBDE(DBGridEh1->viewport());
    e->setObjectName(QLatin1String(objectName));
    e->hide();
    TQueryOption &o = e->QueryOption();
    o.TableName = table;
    o.RecordNumber = rows;
    o.setFields(fields);
    o.InputFieldBM = code;
    o.InputFieldMC = name;
    o.InputFieldPYM = pinyin;
    o.InputFieldWBM = wubi;
    e->setInputFieldIndex(searchFirst);
    e->installEventFilter(this);
    // Keys are upper-cased, so LookupOf finds an edit whatever the case of the field name.
    m_lookups.insert(field.toUpper(), e);
    // The field is captured as given; lookupExit compares it with m_pickField without regard to
    // case.
    connect(e, &TInputEditBDE::exited, this, [this, field] { RunGuarded([this, field] { lookupExit(field); }); });
    return e;
}

bool ClinicalRecordScreen::guard()
{
    return CommandAllowed(m_right);
}

// ---- The patient ---------------------------------------------------------------------

bool ClinicalRecordScreen::locate()
{
    // A blank number clears the name (and the sex if the settings say so), closes the rows and
    // returns false, so every command that calls locate stops there.
    const QString zyh = EdtZyh->text().trimmed();
    if (zyh.isEmpty()) {
        EdtXm->clear();
        if (m_settings.clearSexWhenEmpty)
            EdtXb->clear();
        closeRows();
        return false;
    }
    // The latest stay of the number, and only while it lies on this ward.
    QString sql = QStringLiteral("SELECT XM0000, XB0000, ZYID00, BRID00, RYCWH0 FROM ZY_BRXXB0 "
                                 "WHERE ZYID00 = (SELECT MAX(ZYID00) FROM ZY_BRXXB0 WHERE ZYH000 = :zyh) "
                                 "AND DQBQ00 = :ward");
    // The sex parameter is bound only when the condition was appended, so the bound names always
    // match the SQL.
    if (m_settings.femaleOnly)
        sql += QStringLiteral(" AND XB0000 LIKE :female");
    db::Query q(frmDB()->DBHis(), sql);
    q.bind(QStringLiteral("zyh"), zyh).bind(QStringLiteral("ward"), CurrentWardNumber());
    if (m_settings.femaleOnly)
        q.bind(QStringLiteral("female"), QStringLiteral("女%"));
    q.exec();
    // If no stay is found, the header and both ids are cleared, the error wording depends on
    // femaleOnly, and the number is selected so it can be retyped.
    if (!q.next()) {
        EdtXm->clear();
        EdtXb->clear();
        EdtCwh->clear();
        m_zyid = m_brid = 0;
        ShowError(m_settings.femaleOnly ? QStringLiteral("找不到该病人或该病人性别为\"男性\"")
                                        : QStringLiteral("本病区找不到该病人"));
        closeRows();
        EdtZyh->setFocus();
        EdtZyh->selectAll();
        return false;
    }
    EdtXm->setText(q.text(QStringLiteral("XM0000")).trimmed());
    EdtXb->setText(q.text(QStringLiteral("XB0000")).trimmed());
    EdtCwh->setText(q.text(QStringLiteral("RYCWH0")).trimmed());
    // These ids feed openRows (ZYID00) and stampPatient.
    m_zyid = q.value(QStringLiteral("ZYID00")).toLongLong();
    m_brid = q.value(QStringLiteral("BRID00")).toLongLong();
    return true;
}

void ClinicalRecordScreen::openRows()
{
    m_rows->open(frmDB()->DBHis(), m_settings.select, {{QStringLiteral("ZYID00"), m_zyid}});
}

void ClinicalRecordScreen::closeRows()
{
    // The look-ups are hidden first so that none stays over rows that are gone.
    hideLookups();
    m_rows->close();
}

void ClinicalRecordScreen::EdtZyhExit()
{
    // While save is enabled, leaving the edit must not reopen the rows, because that would drop
    // the unsaved changes.
    if (TBtnSave->isEnabled())
        return;
    if (!locate())
        return;
    openRows();
    // A found patient puts the screen straight into "Edit".
    if (!EdtZyh->text().isEmpty())
        setMode(QStringLiteral("Edit"));
}

void ClinicalRecordScreen::stampPatient(EditRowSet &rows, int row)
{
    setIfDiffers(rows, row, QStringLiteral("BRID00"), m_brid);
    setIfDiffers(rows, row, QStringLiteral("ZYID00"), m_zyid);
}

void ClinicalRecordScreen::setIfDiffers(EditRowSet &rows, int row, const QString &field, const QVariant &value)
{
    const QVariant now = rows.value(row, field);
    // Both null-ness and trimmed text are compared. For example, a stored "12 " and a value 12
    // count as equal, so nothing is written and the row stays unchanged.
    if (now.isNull() != value.isNull() || now.toString().trimmed() != value.toString().trimmed())
        rows.setValue(row, field, value);
}

// ---- Modes and commands ----------------------------------------------------------------

void ClinicalRecordScreen::setMode(const QString &mode)
{
    // IsBrowsing compares this string without regard to case; the controller receives the same
    // string.
    m_mode = mode;
    m_edit->SetEditState(mode);
}

void ClinicalRecordScreen::hideLookups()
{
    for (TInputEditBDE *e : std::as_const(m_lookups))
        e->hide();
}

void ClinicalRecordScreen::TBtnAddClick()
{
    // Locating first makes sure the new row belongs to the stay just found.
    if (!locate())
        return;
    try {
        setMode(QStringLiteral("Add"));
        openRows();
        const int row = m_rows->appendRow();
        // appendRow returns a source row; the grid's view row can differ from it, so it is mapped
        // before it is selected.
        DBGridEh1->setCurrentIndex(DBGridEh1->model()->index(DBGridEh1->viewRowOfSource(row), 0));
        DBGridEh1->setFocus();
    } catch (const db::DbError &) {
        // A database failure cancels, which returns the screen to "BROWSE".
        ShowError(QStringLiteral("    添加失败！   "));
        TBtnCancelClick();
    }
}

void ClinicalRecordScreen::TBtnEditClick()
{
    if (!locate())
        return;
    try {
        setMode(QStringLiteral("Edit"));
        openRows();
        DBGridEh1->setFocus();
    } catch (const db::DbError &) {
        ShowError(QStringLiteral("    修改失败！   "));
        TBtnCancelClick();
    }
}

void ClinicalRecordScreen::TBtnCancelClick()
{
    hideLookups();
    m_edit->Cancel();
    setMode(QStringLiteral("BROWSE"));
}

void ClinicalRecordScreen::TBtnRefreshClick()
{
    if (!locate())
        return;
    openRows();
}

void ClinicalRecordScreen::TBtnHelpClick()
{
    ShowHelpTopic(m_topic);
}

void ClinicalRecordScreen::TBtnDeleteClick()
{
    if (!locate())
        return;
    if (!m_rows->isOpen() || m_rows->rowCount() == 0) {
        ShowError(QStringLiteral("无记录可删除！"));
        return;
    }
    // A negative value means the grid has no current row.
    const int row = DBGridEh1->currentSourceRow();
    if (row < 0)
        return;
    if (!AskYesNo(QStringLiteral("真得要删除记录吗?"), QStringLiteral("确认")))
        return;
    // Outside "BROWSE" the row is only removed from the row set; no transaction is opened here.
    if (!IsBrowsing()) {
        hideLookups();
        m_rows->deleteRow(row);
        return;
    }
    if (RefuseBrowseDelete(row))
        return;
    // A delete in "BROWSE" runs in its own transaction. Every field of the row is bound under its
    // upper-cased name, AfterBrowseDelete runs before the commit, and any DbError rolls everything
    // back.
    db::Connection &c = frmDB()->DBHis();
    try {
        c.begin();
        db::Query q(c, m_settings.browseDeleteSql);
        for (const QString &field : m_rows->fieldNames())
            q.bind(field.toUpper(), m_rows->value(row, field));
        q.exec();
        // A row another workstation deleted meanwhile is not counted as done.
        if (q.rowsAffected() == 0)
            throw db::DbError::application(QStringLiteral("该记录已被他人修改或删除，请刷新后重试！"));
        AfterBrowseDelete(c);
        c.commit();
    } catch (const db::DbError &e) {
        try {
            // A failing rollback is swallowed, so the user sees the original error.
            c.rollback();
        } catch (const db::DbError &) {
        }
        ShowErrorDetail(m_caption, QStringLiteral("    保存失败！    "), e.text());
    }
    // The rows are reloaded whether or not the delete committed, so the grid shows the database as
    // it is.
    try {
        m_rows->reload();
    } catch (const db::DbError &e) {
        HandleDBError(m_caption, e.text());
    }
    setMode(QStringLiteral("BROWSE"));
}

bool ClinicalRecordScreen::TBtnSaveClick()
{
    // The flag is reset first, so a refused or failing save leaves Saved() false.
    m_saved = false;
    // The right is checked here and not in the connection, so the save from FormCloseQuery is
    // checked as well.
    if (!guard() || !m_rows->isOpen())
        return false;
    hideLookups();
    // `first` is true only on the first CheckRow call of this save, because the lambda changes it
    // by reference.
    bool first = true;
    const auto pass = [this, &first](EditRowSet &rows, int row) {
        const RowCheck check = CheckRow(rows, row, first);
        first = false;
        return check;
    };
    m_edit->setSetCheck([this](EditRowSet &rows, int &row) { return CheckRows(rows, row); });
    if (!m_edit->Save(pass))
        return false;
    m_saved = true;
    setMode(QStringLiteral("BROWSE"));
    return true;
}

// If neither save nor cancel is enabled, nothing is pending and the screen closes at once. "Yes"
// lets the save's result decide, "No" cancels and closes, and a SilentAbort keeps the screen open.
bool ClinicalRecordScreen::FormCloseQuery()
{
    if (!TBtnSave->isEnabled() && !TBtnCancel->isEnabled())
        return true;
    try {
        if (AskYesNoCancel(QStringLiteral("记录未保存，要保存吗?"), QStringLiteral("确认")))
            return TBtnSaveClick();
        TBtnCancelClick();
        return true;
    } catch (const SilentAbort &) {
        return false;
    }
}

// ---- Look-ups and keys ---------------------------------------------------------------

bool ClinicalRecordScreen::ShowLookup(const QString &typed)
{
    const QModelIndex cur = DBGridEh1->currentIndex();
    const int row = DBGridEh1->currentSourceRow();
    const QString field = m_rows->fieldOfColumn(cur.column());
    TInputEditBDE *e = LookupOf(field);
    // There is no look-up in "BROWSE", for a column without an edit, or without a current row.
    if (!e || row < 0 || IsBrowsing())
        return false;
    hideLookups();
    // The row and field are remembered so that lookupExit writes to the row where the pick
    // started, even if the grid has moved since.
    m_pickRow = row;
    m_pickField = field;
    const QRect r = DBGridEh1->visualRect(cur);
    // The edit covers the cell, is at least 120 px wide and is 2 px taller than the cell.
    e->setGeometry(r.left(), r.top(), std::max(r.width(), 120), r.height() + 2);
    // Old results are cleared so that lookupExit cannot pass on an earlier pick.
    e->ResultValues.clear();
    e->setText(typed);
    e->show();
    e->setFocus();
    return true;
}

void ClinicalRecordScreen::lookupExit(const QString &field)
{
    TInputEditBDE *e = LookupOf(field);
    // A hidden edit means the pick was already handled or dropped with Escape, so nothing is
    // written.
    if (!e || !e->isVisible())
        return;
    const QStringList values = e->ResultValues;
    // A field other than the one recorded by ShowLookup gives row -1, so Picked is not called.
    const int row = m_pickField.compare(field, Qt::CaseInsensitive) == 0 ? m_pickRow : -1;
    try {
        // Picked is called only when the user chose a result, the text is not blank and the row
        // still exists.
        if (!values.isEmpty() && !e->text().trimmed().isEmpty() && row >= 0 && row < m_rows->rowCount())
            Picked(field.toUpper(), row, values);
    } catch (const db::DbError &) {
        // A failing pick leaves the row as it was.
        hideLookups();
    }
    e->ResultValues.clear();
    e->clear();
    e->hide();
    m_pickRow = -1;
}

// A typed value that cannot be stored in its column is refused at once.
void ClinicalRecordScreen::checkTyped(int row, int column)
{
    // m_checking is set while the cell is cleared, so the dataChanged that setValue emits does not
    // check it again.
    if (m_checking || row < 0 || row >= m_rows->rowCount())
        return;
    const QString field = m_rows->fieldOfColumn(column);
    if (!m_settings.numeric.contains(field, Qt::CaseInsensitive))
        return;
    const QVariant v = m_rows->value(row, field);
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return;
    bool ok = false;
    // In a numeric column, "1.5" passes and stays; "abc" fails, the cell is set to null and the
    // error names the column header.
    v.toString().trimmed().toDouble(&ok);
    if (ok)
        return;
    m_checking = true;
    m_rows->setValue(row, field, QVariant());
    m_checking = false;
    ShowError(m_rows->headerData(column, Qt::Horizontal).toString() + QStringLiteral("输入有误!"));
}

void ClinicalRecordScreen::gridKey(bool back)
{
    const QModelIndex cur = DBGridEh1->currentIndex();
    if (!cur.isValid())
        return;
    // Forward movement wraps from the last column to the first, while backward movement stops at
    // 0. With 5 columns, column 4 goes forward to 0 and column 0 stays at 0 going back.
    const int last = DBGridEh1->model()->columnCount() - 1;
    int col = cur.column();
    if (back)
        col = std::max(0, col - 1);
    else
        col = col >= last ? 0 : col + 1;
    DBGridEh1->setCurrentIndex(cur.sibling(cur.row(), col));
}

bool ClinicalRecordScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Focus-out locates the patient and returns false, so the focus change still goes through.
    if (watched == EdtZyh && event->type() == QEvent::FocusOut) {
        RunGuarded([this] { EdtZyhExit(); });
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return TfrmOperateModel::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    const int key = k->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter moves focus to the grid, and that focus-out already runs EdtZyhExit. It is called
    // directly only when the grid did not take focus, so it runs exactly once either way.
    if (watched == EdtZyh && enter) {
        // Leaving the edit locates the patient.
        DBGridEh1->setFocus();
        if (DBGridEh1->model()->rowCount() > 0)
            DBGridEh1->setCurrentIndex(DBGridEh1->model()->index(std::max(0, DBGridEh1->currentIndex().row()), 0));
        if (QApplication::focusWidget() != DBGridEh1)
            RunGuarded([this] { EdtZyhExit(); });
        return true;
    }
    for (auto it = m_lookups.cbegin(); it != m_lookups.cend(); ++it) {
        if (watched != it.value())
            continue;
        // Enter is not consumed here, so the edit handles it first and fills its results. The
        // queued call runs afterwards, returns focus to the grid and moves to the next column,
        // wrapping after the last one.
        if (enter) {
            // The edit takes its choice first; then the grid, on the next column.
            const QString field = it.key();
            QMetaObject::invokeMethod(
                this,
                [this, field] {
                    TInputEditBDE *e = LookupOf(field);
                    if (e && e->isVisible())
                        DBGridEh1->setFocus();
                    const int col = m_rows->columnOfField(field);
                    const QModelIndex cur = DBGridEh1->currentIndex();
                    if (cur.isValid() && col >= 0)
                        DBGridEh1->setCurrentIndex(
                            cur.sibling(cur.row(), col >= DBGridEh1->model()->columnCount() - 1 ? 0 : col + 1));
                },
                Qt::QueuedConnection);
            return false;
        }
        // Hiding first means that a later exit finds the edit invisible and writes nothing.
        if (key == Qt::Key_Escape) {
            hideLookups();
            it.value()->ResultValues.clear();
            DBGridEh1->setFocus();
            const QModelIndex cur = DBGridEh1->currentIndex();
            if (cur.isValid())
                DBGridEh1->setCurrentIndex(cur.sibling(cur.row(), 0));
            return true;
        }
        return TfrmOperateModel::eventFilter(watched, event);
    }
    if (watched != DBGridEh1)
        return TfrmOperateModel::eventFilter(watched, event);
    // Enter and Tab move one column forward; Backtab or Shift moves one column back.
    if (enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        gridKey(key == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier));
        return true;
    }
    // Look-ups open only while editing, that is while save is enabled.
    if (!TBtnSave->isEnabled())
        return TfrmOperateModel::eventFilter(watched, event);
    const QString field = m_rows->fieldOfColumn(DBGridEh1->currentIndex().column());
    if (!LookupOf(field))
        return TfrmOperateModel::eventFilter(watched, event);
    // Keypad and Shift are ignored, so shifted characters and keypad digits count as plain typing.
    const Qt::KeyboardModifiers mods = k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    // With SpaceOnly, only a plain space opens the look-up, and it opens empty.
    if (m_settings.keys == LookupKeys::SpaceOnly) {
        if (key == Qt::Key_Space && mods == Qt::NoModifier) {
            RunGuarded([this] { ShowLookup(QString()); });
            return true;
        }
        return TfrmOperateModel::eventFilter(watched, event);
    }
    // Any typed character opens the column's look-up and goes into it.
    if (mods == Qt::NoModifier && !k->text().isEmpty() && k->text().at(0).isPrint()) {
        // The text is trimmed, so a typed space opens the look-up with empty text.
        const QString typed = k->text().trimmed();
        RunGuarded([this, typed] { ShowLookup(typed); });
        return true;
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

} // namespace ward
