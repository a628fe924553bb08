/*
 * Maintains the drug contraindication group table BM_YPJJB0 in an editable grid backed by a
 * CheckedRowSet, with EditScreenController deciding which tool buttons are enabled in each edit
 * state. FormShow reads the rows through kSelect, then deriveMarks fills the computed "同组" column
 * from the group numbers in row order. Save first commits any open cell editor. It then hands
 * every row, in grid order, to RenumberContraGroups along with the table's highest group number,
 * writes the resulting groups and names back, and saves through the edit controller. Enter and Tab
 * step through the editable cells while editing, and the drug is chosen only through the look-up
 * editor over the name cell.
 */
#include "pharmacy/UnitBq_Ypjjzdwh.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/CheckedRowSet.h"
#include "components/EditScreenController.h"
#include "components/EditScreenParts.h"
#include "components/GridPagePrint.h"
#include "components/TDBgridEhAgent.h"
#include "components/TDbGridEhFilter.h"
#include "components/TGridNavigator.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "pharmacy/DrugDictionaryRules.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <optional>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// Used as the window title, the edit controller's caption, the message box caption and the print
// title.
const QString kYpjjzdwhCaption = QStringLiteral("药品禁忌字典维护");
// The right of the menu command that opens the dialog covers its commands.
const QString kYpjjzdwhAction = QStringLiteral("BQ_S_JJYPWH");

// Rows whose drug the view no longer holds are not shown.
const QString kSelect = QStringLiteral("SELECT a.ID0000, 'N' AS TZ0000, a.ZB0000, a.ZBMC00, a.YZYYP0, b.YPMC00 "
                                       "FROM BM_YPJJB0 a JOIN VW_BQ_YZYYP0 b ON a.YZYYP0 = b.YZYYP0 "
                                       "ORDER BY a.ZB0000, a.ID0000");

} // namespace

TfrmBq_Ypjjzdwh::TfrmBq_Ypjjzdwh(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBq_Ypjjzdwh"));
    setWindowTitle(kYpjjzdwhCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    resize(640, 460);
    // Each button is added to this one row in call order, so the standard buttons are added in
    // several calls with Insert, Filter, Select and Print placed between them.
    auto *tools = new QHBoxLayout;
    AddEditToolButtons(this, tools, {.add = &TBtnAdd});
    TBtnInsert = addToolButton(this, tools, "TBtnInsert", QStringLiteral("插入(&I)"));
    AddEditToolButtons(this, tools, {.del = &TBtnDelete, .edit = &TBtnEdit});
    TBtnFilter = addToolButton(this, tools, "TBtnFilter", QStringLiteral("过滤(&F)"));
    TBtnSelect = addToolButton(this, tools, "TBtnSelect", QStringLiteral("选项(&O)"));
    AddEditToolButtons(this, tools, {.refresh = &TBtnRefresh});
    TBtnPrint = addToolButton(this, tools, "TBtnPrint", QStringLiteral("打印(&P)"));
    AddEditToolButtons(this, tools, {.save = &TBtnSave, .cancel = &TBtnCancel, .exit = &TBtnExit, .help = &TBtnHelp});
    TBtnHelp->setVisible(false);
    DBNavigator1 = new TGridNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    tools->addWidget(DBNavigator1);
    tools->addStretch();
    DBGridEhYpjj = new TWardGrid(this);
    DBGridEhYpjj->setObjectName(QStringLiteral("DBGridEhYpjj"));
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addWidget(DBGridEhYpjj, 1);

    // Update and delete match on :OLD_ID0000, the key the row had when it was read. TZ0000 appears
    // in no statement, so the "同组" mark is never stored.
    m_rows = new CheckedRowSet(this);
    // A new row's key comes from the sequence as it is saved.
    m_rows->setStatements(
        QStringLiteral("INSERT INTO BM_YPJJB0 (ID0000, ZB0000, ZBMC00, YZYYP0) "
                       "VALUES (:ID0000, :ZB0000, :ZBMC00, :YZYYP0)"),
        QStringLiteral("UPDATE BM_YPJJB0 SET ZB0000 = :ZB0000, ZBMC00 = :ZBMC00, YZYYP0 = :YZYYP0 "
                       "WHERE ID0000 = :OLD_ID0000"),
        QStringLiteral("DELETE FROM BM_YPJJB0 WHERE ID0000 = :OLD_ID0000"));
    m_rows->setColumns({{QStringLiteral("TZ0000"), QStringLiteral("同组")},
                        {QStringLiteral("ZB0000"), QStringLiteral("组别")},
                        {QStringLiteral("ZBMC00"), QStringLiteral("组别名称")},
                        {QStringLiteral("YPMC00"), QStringLiteral("药品名称")}});
    // The "同组" column is a check box stored as "Y" or "N".
    m_rows->setCheckField(QStringLiteral("TZ0000"), QStringLiteral("Y"), QStringLiteral("N"));
    // Group numbers are not typed; save assigns them from the "同组" marks.
    m_rows->setFieldReadOnly(QStringLiteral("ZB0000"), true);
    // The drug is chosen through the look-up only.
    m_rows->setFieldReadOnly(QStringLiteral("YPMC00"), true);
    // A new row is marked "Y" when the set holds more than one row, otherwise "N".
    m_rows->setNewRowHandler([](EditRowSet &rows, int row) {
        rows.setValue(row, QStringLiteral("TZ0000"), rows.rowCount() > 1 ? QStringLiteral("Y") : QStringLiteral("N"));
    });
    DBGridEhYpjj->setSourceModel(m_rows);
    DBGridEhYpjj->setItemDelegate(new EditRowSetDelegate(DBGridEhYpjj));
    // The widths follow the setColumns order: mark, group, group name, drug name.
    DBGridEhYpjj->setDesignColumnWidth(0, 40);
    DBGridEhYpjj->setDesignColumnWidth(1, 50);
    DBGridEhYpjj->setDesignColumnWidth(2, 160);
    DBGridEhYpjj->setDesignColumnWidth(3, 260);
    // Lets eventFilter take Enter, Tab and Backtab before the grid does.
    DBGridEhYpjj->installEventFilter(this);
    DBNavigator1->setTarget([this] { return DBGridEhYpjj; });

    auto *edit = new EditScreenController(this, kYpjjzdwhCaption, frmDB()->DBHis());
    edit->setGrid(DBGridEhYpjj, m_rows);
    for (QToolButton *b : {TBtnAdd, TBtnInsert, TBtnEdit, TBtnDelete})
        edit->addControl(b, false, true, b == TBtnDelete ? std::optional<bool>() : std::optional<bool>(false));
    for (QToolButton *b : {TBtnFilter, TBtnRefresh, TBtnPrint, TBtnSelect})
        edit->addControl(b, false, true, true);
    edit->addControl(TBtnSave, true, false, false);
    edit->addControl(TBtnCancel, true, false, false);
    // The filter button's handler switches into this extra state after a filter is applied.
    edit->setExtraState(QStringLiteral("QUERY"));

    m_agent = new TDBgridEhAgent(this);
    m_agent->setSource(DBGridEhYpjj);
    m_filter = new TDbGridEhFilter(this);
    m_filter->setDbGridEh(DBGridEhYpjj);

    // The look-up returns the view's columns in this order, so PickerExit reads the drug code from
    // result value 1 (yzyyp0).
    InpEdtYp = CreateCellLookup(DBGridEhYpjj, "InpEdtYp", QStringLiteral("VW_BQ_YZYYP0"),
                                {{QStringLiteral("ypmc00"), QStringLiteral("药品名称"), 180, true},
                                 {QStringLiteral("yzyyp0"), QStringLiteral("编号"), 60, true},
                                 {QStringLiteral("wbsm00"), QStringLiteral("五笔码"), 60, true},
                                 {QStringLiteral("pysm00"), QStringLiteral("拼音码"), 60, true}},
                                QStringLiteral("yzyyp0"), QStringLiteral("ypmc00"));
    connect(InpEdtYp, &TInputEditBDE::exited, this, [this] { PickerExit(); });

    // A cell whose field is YPMC00 opens the drug look-up through ShowPicker rather than a plain
    // editor.
    setEditParts({.grid = DBGridEhYpjj,
                  .rows = m_rows,
                  .edit = edit,
                  .lookups = {InpEdtYp},
                  .caption = kYpjjzdwhCaption,
                  .firstField = QStringLiteral("TZ0000"),
                  .lookupField = [](const QString &field) { return field == QLatin1String("YPMC00"); },
                  .openLookup = [this](const QString &first) { ShowPicker(first); }});
    // Every command, including the extra buttons wired below, is guarded by the menu right
    // kYpjjzdwhAction.
    connectEditCommands(this, kYpjjzdwhAction);
    ConnectGuarded(this, TBtnInsert, kYpjjzdwhAction, [this] { TBtnInsertClick(); });
    ConnectGuarded(this, TBtnFilter, kYpjjzdwhAction, [this] {
        // The state changes only when Filter() reports that a filter was applied.
        if (m_filter->Filter())
            SetEditState(QStringLiteral("Query"));
    });
    ConnectGuarded(this, TBtnSelect, kYpjjzdwhAction, [this] { m_agent->ShowColumnChooser(); });
    ConnectGuarded(this, TBtnPrint, kYpjjzdwhAction, [this] {
        GridPrintOptions p;
        p.title = kYpjjzdwhCaption;
        PrintGridPages(DBGridEhYpjj, p);
    });
}

TfrmBq_Ypjjzdwh::~TfrmBq_Ypjjzdwh() = default;

void TfrmBq_Ypjjzdwh::FormShow()
{
    TfrmRootModel::FormShow();
    // The agent is created before the grid is filled, and the state is set to Save only after the
    // rows are read.
    m_agent->AgentCreate();
    openGrid();
    SetEditState(QStringLiteral("Save"));
    hideLookups();
}

void TfrmBq_Ypjjzdwh::openGrid()
{
    // If the read fails, the function returns before the marks are derived.
    if (!readRows(frmDB()->DBHis(), kSelect))
        return;
    deriveMarks();
}

void TfrmBq_Ypjjzdwh::deriveMarks()
{
    // The group list is indexed like the row set, so mark r belongs to row r.
    QList<qint64> groups;
    for (int r = 0; r < m_rows->rowCount(); ++r)
        groups << m_rows->value(r, QStringLiteral("ZB0000")).toLongLong();
    const QList<bool> marks = DeriveSameGroupMarks(groups);
    for (int r = 0; r < marks.size(); ++r)
        m_rows->setDisplayValue(r, QStringLiteral("TZ0000"), marks.at(r) ? QStringLiteral("Y") : QStringLiteral("N"));
}

void TfrmBq_Ypjjzdwh::addRow(bool insert)
{
    if (!m_rows->isOpen())
        return;
    DBGridEhYpjj->setFocus();
    const int current = DBGridEhYpjj->currentSourceRow();
    // Insert puts the row before the current source row. With no current row, Insert appends just
    // like Add.
    const int row = insert && current >= 0 ? m_rows->insertRow(current) : m_rows->appendRow();
    SetEditState(QStringLiteral("Add"));
    // The new row's source index is mapped to its view row, because the grid may be filtered or
    // sorted.
    DBGridEhYpjj->setCurrentIndex(DBGridEhYpjj->model()->index(DBGridEhYpjj->viewRowOfSource(row), 0));
}

void TfrmBq_Ypjjzdwh::TBtnEditClick()
{
    if (m_rows->rowCount() > 0)
        EditScreenBase::TBtnEditClick();
}

void TfrmBq_Ypjjzdwh::TBtnDeleteClick()
{
    // Deleting is refused while editing. It deletes straight from the database by ID0000 rather
    // than through the row set.
    if (m_edit->isEditing() || !m_rows->isOpen() || m_rows->rowCount() == 0)
        return;
    const int row = DBGridEhYpjj->currentSourceRow();
    if (row < 0)
        return;
    if (DeleteStoredRow(kYpjjzdwhCaption, frmDB()->DBHis(), QStringLiteral("DELETE FROM BM_YPJJB0 WHERE ID0000 = :id"),
                        {{QStringLiteral("id"), m_rows->value(row, QStringLiteral("ID0000")).toLongLong()}},
                        QStringLiteral("该行已被他人删除"))
        != StoredDelete::Declined)
        openGrid();
}

void TfrmBq_Ypjjzdwh::TBtnRefreshClick()
{
    // The user may refuse to lose unsaved edits, in which case nothing is reloaded.
    if (!mayDropPendingChanges())
        return;
    // The filter is cleared first so that the reloaded set shows every row.
    m_filter->ClearFilter();
    SetEditState(QStringLiteral("Refresh"));
    openGrid();
}

void TfrmBq_Ypjjzdwh::TBtnCancelClick()
{
    EditScreenBase::TBtnCancelClick();
    // The cancel restores the rows, so the marks are derived again from the restored group
    // numbers.
    deriveMarks();
}

void TfrmBq_Ypjjzdwh::TBtnSaveClick()
{
    DBGridEhYpjj->setFocus();
    // Commits a cell that is still open, so a value just typed is in the row set before it is
    // read.
    if (QWidget *editor = DBGridEhYpjj->indexWidget(DBGridEhYpjj->currentIndex()))
        QMetaObject::invokeMethod(DBGridEhYpjj, "commitData", Q_ARG(QWidget *, editor));
    db::Connection &c = frmDB()->DBHis();
    qint64 tableMax = 0;
    try {
        // The highest stored group number feeds the renumbering. If it cannot be read, the save
        // stops before any row changes.
        tableMax = db::selectValue(c, QStringLiteral("SELECT MAX(ZB0000) FROM BM_YPJJB0")).toLongLong();
    } catch (const db::DbError &e) {
        ShowErrorDetail(kYpjjzdwhCaption, e.text(), e.text());
        return;
    }
    // The rows in grid order, as the renumbering reads them.
    QList<int> order;
    // Visible rows come first, in view order. Rows that the filter hides are appended after them,
    // so every row takes part.
    for (int v = 0; v < DBGridEhYpjj->proxy()->rowCount(); ++v)
        order << DBGridEhYpjj->sourceRow(v);
    for (int r = 0; r < m_rows->rowCount(); ++r)
        if (!order.contains(r))
            order << r;
    QList<ContraGroupRow> rows;
    for (int r : std::as_const(order)) {
        ContraGroupRow g;
        g.sameGroup = m_rows->text(r, QStringLiteral("TZ0000")) == QLatin1String("Y");
        g.group = m_rows->value(r, QStringLiteral("ZB0000")).toLongLong();
        g.name = m_rows->text(r, QStringLiteral("ZBMC00"));
        g.drug = m_rows->value(r, QStringLiteral("YZYYP0")).toLongLong();
        g.drugName = m_rows->text(r, QStringLiteral("YPMC00"));
        // Only rows added in this edit count as unsaved.
        g.saved = m_rows->status(r) != EditRowSet::RowStatus::Inserted;
        rows << g;
    }
    const ContraRenumbering result = RenumberContraGroups(rows, tableMax);
    if (result.refused >= 0) {
        // The refused index counts positions in `order`, so it is mapped back to a source row. The
        // message shows that position plus one and the group the row was read with.
        const int r = order.at(result.refused);
        ShowWarning(QStringLiteral("第%1行(组别%2)的药品已被清空，请重新选择药品或取消修改！")
                        .arg(result.refused + 1)
                        .arg(m_rows->originalValue(r, QStringLiteral("ZB0000")).toString()));
        DBGridEhYpjj->setCurrentSourceRow(r);
        return;
    }
    int k = 0;
    QList<int> dropped;
    for (int i = 0; i < order.size(); ++i) {
        const int r = order.at(i);
        if (result.dropped.contains(i)) {
            dropped << r;
            continue;
        }
        const ContraGroupRow &g = rows.at(k++);
        // Groups and names are written only where they differ, and an empty name is stored as
        // null.
        if (m_rows->value(r, QStringLiteral("ZB0000")).toLongLong() != g.group)
            m_rows->setValue(r, QStringLiteral("ZB0000"), g.group);
        if (m_rows->text(r, QStringLiteral("ZBMC00")) != g.name)
            m_rows->setValue(r, QStringLiteral("ZBMC00"), g.name.isEmpty() ? QVariant() : QVariant(g.name));
    }
    // Dropped rows are reverted highest index first, so a reverted row that leaves the set cannot
    // shift the indexes still waiting.
    std::sort(dropped.begin(), dropped.end(), std::greater<int>());
    for (int r : std::as_const(dropped))
        m_rows->revertRow(r);
    const bool saved = m_edit->Save([&c](EditRowSet &set, int row) {
        // Each new row without a key takes the next sequence value as it is saved. No row is
        // rejected here.
        if (set.status(row) == EditRowSet::RowStatus::Inserted && set.value(row, QStringLiteral("ID0000")).isNull())
            set.setValue(row, QStringLiteral("ID0000"), c.nextval(QStringLiteral("SQ_BM_YPJJB0_ID0000")));
        return RowCheck::pass();
    });
    if (saved)
        deriveMarks();
}

// ---- Keys and the look-up --------------------------------------------------------------------

void TfrmBq_Ypjjzdwh::ShowPicker(const QString &firstText)
{
    startLookup(InpEdtYp, QStringLiteral("YPMC00"), QStringLiteral(" "), firstText);
}

void TfrmBq_Ypjjzdwh::PickerExit()
{
    // The row is taken here, while the look-up closes, and is passed to endLookup.
    const int row = takeLookupRow();
    const bool chosen = lookupChosen(InpEdtYp, row, 2);
    if (chosen) {
        // The name comes from the editor text, and the code from the second result column,
        // converted to a number.
        m_rows->setValue(row, QStringLiteral("YPMC00"), InpEdtYp->text().trimmed());
        m_rows->setValue(row, QStringLiteral("YZYYP0"), InpEdtYp->ResultValues.at(1).trimmed().toLongLong());
    }
    endLookup(InpEdtYp, row, chosen);
    // A chosen drug takes the grid on to the next row.
    if (chosen)
        toNextRow();
}

void TfrmBq_Ypjjzdwh::toNextRow()
{
    QAbstractItemModel *m = DBGridEhYpjj->model();
    const QModelIndex i = DBGridEhYpjj->currentIndex();
    // With no current cell, the move starts from view row 0.
    const int next = i.isValid() ? i.row() + 1 : 0;
    if (next < m->rowCount())
        DBGridEhYpjj->setCurrentIndex(m->index(next, 0));
    else
        DBGridEhYpjj->setCurrentIndex(m->index(DBGridEhYpjj->viewRowOfSource(m_rows->appendRow()), 0));
}

void TfrmBq_Ypjjzdwh::moveToNextCell(bool backwards)
{
    QAbstractItemModel *m = DBGridEhYpjj->model();
    const QModelIndex i = DBGridEhYpjj->currentIndex();
    if (!i.isValid())
        return;
    const int step = backwards ? -1 : 1;
    // Columns are scanned in the given direction. A field is a stop if it is editable, or if it is
    // YPMC00, which is read-only but filled through the look-up. For example, moving forward from
    // the mark column skips the group and stops at the group name.
    for (int col = i.column() + step; col >= 0 && col < m->columnCount(); col += step) {
        const QString field = m_rows->fieldOfColumn(col);
        if (!m_rows->isFieldReadOnly(field) || field == QLatin1String("YPMC00")) {
            DBGridEhYpjj->setCurrentIndex(m->index(i.row(), col));
            return;
        }
    }
    // Moving back past the first editable cell goes to the last column of the previous row. On the
    // first row, the cell stays where it is.
    if (backwards) {
        if (i.row() > 0)
            DBGridEhYpjj->setCurrentIndex(m->index(i.row() - 1, m->columnCount() - 1));
        return;
    }
    // Moving forward past the drug name goes on through toNextRow, which may append a row.
    toNextRow();
}

bool TfrmBq_Ypjjzdwh::eventFilter(QObject *watched, QEvent *event)
{
    // The keys are taken over only while a row is being edited. Otherwise they go to editKey and
    // then to the base filter.
    if (watched == DBGridEhYpjj && event->type() == QEvent::KeyPress && m_edit && m_edit->isEditing()) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab) {
            moveToNextCell();
            return true;
        }
        if (k->key() == Qt::Key_Backtab) {
            moveToNextCell(true);
            return true;
        }
    }
    return editKey(watched, event) || TfrmRootModel::eventFilter(watched, event);
}

} // namespace ward
