/*
 * Shows the bed classes on the left and, for the class chosen, the charge items a bed of it costs,
 * read from BM_CWJM00 joined to the item table, in an editable grid on the right. The item grid is
 * a CheckedRowSet with its own insert, update and delete statements, driven by the shared edit
 * controller and EditScreenBase; the item name is filled only through the VW_BQ_ZYSFXM look-up,
 * which also sets the item number, price and remark. Save fills the class, a count of 1 and a
 * sequence id where missing. 调价 runs SP_BQ_CWTJ00 for the whole hospital after a confirmation.
 */
#include "patients/UnitBQ_Cwjmwh.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/TextHelpers.h"
#include "app/TfrmDB.h"
#include "components/CheckedRowSet.h"
#include "components/EditScreenController.h"
#include "components/EditScreenParts.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/StoredProc.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kCwjmwhCaption = QStringLiteral("床位价目维护");
// The right of the menu command that opens the dialog covers its commands.
const QString kCwjmwhAction = QStringLiteral("BQ_C_CWJMWH");

// The inner join lists a price row only when its item still exists in BM_YYSFXM, and takes the
// name and price from the item, not from the price row.
const QString kSelect = QStringLiteral(
    "SELECT j.ID0000, j.CWDJ00, j.SFXMID, s.XMMC00, j.SFCS00, s.SFJE00, j.JJSFBZ, j.BZ0000 "
    "FROM BM_CWJM00 j JOIN BM_YYSFXM s ON s.SFXMID = j.SFXMID WHERE j.CWDJ00 = :CWDJ00 ORDER BY j.ID0000");

} // namespace

TfrmBQ_Cwjmwh::TfrmBQ_Cwjmwh(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_Cwjmwh"));
    setWindowTitle(kCwjmwhCaption);
    resize(820, 480);
    auto *tools = new QHBoxLayout;
    AddEditToolButtons(this, tools,
                       {.add = &TBtnAdd, .del = &TBtnDelete, .edit = &TBtnEdit, .save = &TBtnSave, .cancel = &TBtnCancel});
    TBtnTj = addToolButton(this, tools, "TBtnTj", QStringLiteral("调价(&T)"));
    AddEditToolButtons(this, tools, {.exit = &TBtnExit, .help = &TBtnHelp});
    tools->addStretch();

    LvCwdj = new TWardGrid(this);
    LvCwdj->setObjectName(QStringLiteral("LvCwdj"));
    LvCwdj->setSelectionBehavior(QAbstractItemView::SelectRows);
    LvCwdj->setSelectionMode(QAbstractItemView::SingleSelection);
    LvCwdj->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_classes = new EditRowSet(this);
    m_classes->setColumns({{QStringLiteral("CWDJMC"), QStringLiteral("床位分类名称")},
                           {QStringLiteral("BZ0000"), QStringLiteral("备注")}});
    LvCwdj->setSourceModel(m_classes);
    LvCwdj->setDesignColumnWidth(0, 120);
    LvCwdj->horizontalHeader()->setStretchLastSection(true);
    // Moving in the class list reloads the items through classChosen, which ignores moves while
    // rows are pending.
    connect(LvCwdj, &TWardGrid::currentSourceRowChanged, this, [this](int row) { classChosen(row); });

    LblCwdj = new QLabel(this);
    LblCwdj->setObjectName(QStringLiteral("LblCwdj"));
    auto *classRow = new QHBoxLayout;
    classRow->addWidget(new QLabel(QStringLiteral("床位分类:"), this));
    classRow->addWidget(LblCwdj);
    classRow->addStretch();
    DBGridEhCwjm = new TWardGrid(this);
    DBGridEhCwjm->setObjectName(QStringLiteral("DBGridEhCwjm"));
    auto *right = new QVBoxLayout;
    right->addLayout(classRow);
    right->addWidget(new QLabel(QStringLiteral("收费项目："), this));
    right->addWidget(DBGridEhCwjm, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(LvCwdj, 2);
    body->addLayout(right, 3);
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addLayout(body, 1);

    m_items = new CheckedRowSet(this);
    // Update and delete find the stored row by OLD_ID0000; the insert needs ID0000 filled, which
    // the save check does from a sequence.
    m_items->setStatements(
        QStringLiteral("INSERT INTO BM_CWJM00 (ID0000, CWDJ00, SFXMID, SFCS00, JJSFBZ, BZ0000) "
                       "VALUES (:ID0000, :CWDJ00, :SFXMID, :SFCS00, :JJSFBZ, :BZ0000)"),
        QStringLiteral("UPDATE BM_CWJM00 SET CWDJ00 = :CWDJ00, SFXMID = :SFXMID, SFCS00 = :SFCS00, JJSFBZ = :JJSFBZ, "
                       "BZ0000 = :BZ0000 WHERE ID0000 = :OLD_ID0000"),
        QStringLiteral("DELETE FROM BM_CWJM00 WHERE ID0000 = :OLD_ID0000"));
    m_items->setColumns({{QStringLiteral("XMMC00"), QStringLiteral("收费项目名称")},
                         {QStringLiteral("SFCS00"), QStringLiteral("次数")},
                         {QStringLiteral("SFJE00"), QStringLiteral("单价")},
                         {QStringLiteral("JJSFBZ"), QStringLiteral("夏季")},
                         {QStringLiteral("BZ0000"), QStringLiteral("备注")}});
    // The seasonal column shows as a check box, stored as "Y" or "N".
    m_items->setCheckField(QStringLiteral("JJSFBZ"), QStringLiteral("Y"), QStringLiteral("N"));
    // The item is chosen through the look-up only; its price is the item's.
    m_items->setFieldReadOnly(QStringLiteral("XMMC00"), true);
    m_items->setFieldReadOnly(QStringLiteral("SFJE00"), true);
    // A new row starts with a count of 1 and the seasonal flag off.
    m_items->setNewRowHandler([](EditRowSet &rows, int row) {
        rows.setValue(row, QStringLiteral("SFCS00"), 1);
        rows.setValue(row, QStringLiteral("JJSFBZ"), QStringLiteral("N"));
    });
    DBGridEhCwjm->setSourceModel(m_items);
    // One width for each of the five columns set above, in their order.
    DBGridEhCwjm->setColumnWidths({160, 50, 60, 40, 100});
    DBGridEhCwjm->installEventFilter(this);

    // The look-up's columns give ResultValues its order, which PickerExit reads: 0 name, 1 item id
    // (width 0, hidden), 5 price, 6 remark.
    InpEdtSfxm = CreateCellLookup(DBGridEhCwjm, "InpEdtSfxm", QStringLiteral("VW_BQ_ZYSFXM"),
                                  {{QStringLiteral("xmmc00"), QStringLiteral("收费项目名称"), 180, true},
                                   {QStringLiteral("sfxmid"), QStringLiteral("sfxmid"), 0, false},
                                   {QStringLiteral("bh0000"), QStringLiteral("编号"), 70, true},
                                   {QStringLiteral("pysm00"), QStringLiteral("拼音码"), 60, true},
                                   {QStringLiteral("wbsm00"), QStringLiteral("五笔码"), 60, true},
                                   {QStringLiteral("sfje00"), QStringLiteral("收费金额"), 60, true},
                                   {QStringLiteral("bz0000"), QStringLiteral("备注"), 70, true}},
                                  QStringLiteral("bh0000"), QStringLiteral("xmmc00"));
    InpEdtSfxm->setInputFieldIndex(svPYM);
    InpEdtSfxm->installEventFilter(this);
    connect(InpEdtSfxm, &TInputEditBDE::exited, this, [this] { PickerExit(); });

    // Only the name column opens the look-up; the text that started it is passed on to ShowPicker
    // as its first text.
    setEditParts({.grid = DBGridEhCwjm,
                  .rows = m_items,
                  .edit = CreateEditController(this, kCwjmwhCaption, frmDB()->DBHis(), DBGridEhCwjm, m_items,
                                               {TBtnAdd, TBtnEdit, TBtnTj, LvCwdj}, {TBtnSave, TBtnCancel}),
                  .lookups = {InpEdtSfxm},
                  .caption = kCwjmwhCaption,
                  .firstField = QStringLiteral("XMMC00"),
                  .editField = QStringLiteral("SFCS00"),
                  .lookupField = [](const QString &field) { return field == QLatin1String("XMMC00"); },
                  .enterStopsAtLookups = false,
                  .openLookup = [this](const QString &first) { ShowPicker(first); }});
    connectEditCommands(this, kCwjmwhAction);
    // 调价 is guarded by the same right as the edit commands.
    ConnectGuarded(this, TBtnTj, kCwjmwhAction, [this] { TBtnTjClick(); });
}

TfrmBQ_Cwjmwh::~TfrmBQ_Cwjmwh() = default;

void TfrmBQ_Cwjmwh::FormShow()
{
    TfrmRootModel::FormShow();
    hideLookups();
    loadClasses();
    // The browse state is set before choosing the first class, because classChosen does nothing
    // while rows are being edited.
    SetEditState(QStringLiteral("Cancel"));
    // With no classes no class is chosen, and m_class and the item grid keep what they had.
    if (m_classes->rowCount() > 0) {
        LvCwdj->setCurrentSourceRow(0);
        LvCwdj->selectRow(LvCwdj->viewRowOfSource(0));
        classChosen(0);
    }
}

void TfrmBQ_Cwjmwh::loadClasses()
{
    try {
        m_classes->open(frmDB()->DBHis(), QStringLiteral("SELECT CWDJ00, CWDJMC, BZ0000 FROM BM_CWDJ00 ORDER BY CWDJ00"));
    } catch (const db::DbError &e) {
        // A failed read is reported; FormShow still goes on with the class list as it stands.
        DBErrorResult = HandleDBError(kCwjmwhCaption, e.text());
    }
}

void TfrmBQ_Cwjmwh::classChosen(int sourceRow)
{
    // Out-of-range rows and any move while editing are ignored, so pending rows are never re-read
    // away or saved under another class.
    if (sourceRow < 0 || sourceRow >= m_classes->rowCount() || m_edit->isEditing())
        return;
    m_class = m_classes->value(sourceRow, QStringLiteral("CWDJ00")).toLongLong();
    // The label shows only the part of the class name that CopyGbk takes, trimmed.
    LblCwdj->setText(CopyGbk(m_classes->text(sourceRow, QStringLiteral("CWDJMC")), 1, 10, false).trimmed());
    readItems();
}

void TfrmBQ_Cwjmwh::readItems()
{
    // Reads the items of m_class, which classChosen has just set.
    readRows(frmDB()->DBHis(), kSelect, {{QStringLiteral("CWDJ00"), m_class}});
}

// ---- Commands --------------------------------------------------------------------------------

void TfrmBQ_Cwjmwh::TBtnCancelClick()
{
    EditScreenBase::TBtnCancelClick();
    // After a cancel the focus returns to the class list, which is usable again.
    LvCwdj->setFocus();
}

void TfrmBQ_Cwjmwh::TBtnSaveClick()
{
    InpEdtSfxm->hide();
    DBGridEhCwjm->setFocus();
    // The class is copied into the check, which runs after this method's locals are set.
    const qint64 bedClass = m_class;
    db::Connection &c = frmDB()->DBHis();
    const bool saved = m_edit->Save(
        [bedClass, &c](EditRowSet &rows, int row) {
            // A row never given an item goes; one whose look-up was opened
            // and left without a choice keeps its blank name and meets the
            // table's missing-value rule.
            const QVariant name = rows.value(row, QStringLiteral("XMMC00"));
            if (name.isNull() || name.toString().isEmpty())
                return RowCheck::drop();
            // A row with no class gets the shown class; the class list is disabled while editing,
            // so this is the class the row was added under.
            if (rows.text(row, QStringLiteral("CWDJ00")).isEmpty())
                rows.setValue(row, QStringLiteral("CWDJ00"), bedClass);
            if (rows.text(row, QStringLiteral("SFCS00")).isEmpty())
                rows.setValue(row, QStringLiteral("SFCS00"), 1);
            // Example: a new row with an item and a blank count is saved with count 1, CWDJ00 =
            // m_class and the next value of SQ_BM_CWJM00_ID0000 as its id.
            if (rows.status(row) == EditRowSet::RowStatus::Inserted && rows.text(row, QStringLiteral("ID0000")).isEmpty())
                rows.setValue(row, QStringLiteral("ID0000"), c.nextval(QStringLiteral("SQ_BM_CWJM00_ID0000")));
            return RowCheck::pass();
        },
        EditScreenController::QuietTexts{QStringLiteral("收费项目不能重复！"),
                                         QStringLiteral("收费项目，次数，季节性标志不能为空！")});
    // Only a successful save hands focus back to the class list; after a failure it stays in the
    // item grid.
    if (saved)
        LvCwdj->setFocus();
}

void TfrmBQ_Cwjmwh::TBtnDeleteClick()
{
    // A negative row means nothing is to be deleted.
    const int row = TakeRowForDelete(*m_edit, DBGridEhCwjm, m_items);
    if (row < 0)
        return;
    // The stored row is deleted by its id at once, outside the pending edits; the items are
    // re-read unless the delete was declined, so a row already deleted elsewhere also disappears.
    if (DeleteStoredRow(kCwjmwhCaption, frmDB()->DBHis(), QStringLiteral("DELETE FROM BM_CWJM00 WHERE ID0000 = :id"),
                        {{QStringLiteral("id"), m_items->value(row, QStringLiteral("ID0000")).toLongLong()}},
                        QStringLiteral("该收费项目已被他人删除"))
        != StoredDelete::Declined)
        readItems();
}

void TfrmBQ_Cwjmwh::TBtnTjClick()
{
    if (!AskYesNo(QStringLiteral("是否要对全院的床位进行调价"), QStringLiteral("床位调价确认")))
        return;
    try {
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_BQ_CWTJ00"));
        // The operator number comes from CurrentUserId; a value that is not a number is sent as 0.
        p.setParam(QStringLiteral("PCZY000"), CurrentUserId.trimmed().toLongLong());
        p.execProc();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kCwjmwhCaption, e.text());
        return;
    }
    ShowInfo(QStringLiteral("床位调价成功!"));
}

// ---- The look-up and the keys of the grid -------------------------------------------------------

void TfrmBQ_Cwjmwh::ShowPicker(const QString &firstText)
{
    // The one blank marks a look-up opened on the row until an item is chosen.
    startLookup(InpEdtSfxm, QStringLiteral("XMMC00"), QStringLiteral(" "), firstText);
}

void TfrmBQ_Cwjmwh::PickerExit()
{
    // A negative row means no look-up was open on a row.
    const int row = takeLookupRow();
    if (row < 0)
        return;
    const QStringList v = InpEdtSfxm->ResultValues;
    // 7 matches the seven look-up columns whose values are read below by index.
    const bool chosen = lookupChosen(InpEdtSfxm, row, 7);
    if (chosen) {
        m_items->setValue(row, QStringLiteral("XMMC00"), v.at(0).trimmed());
        m_items->setValue(row, QStringLiteral("SFXMID"), v.at(1).trimmed().toLongLong());
        m_items->setValue(row, QStringLiteral("SFJE00"), v.at(5).trimmed().toDouble());
        const QString remark = v.at(6).trimmed();
        // An empty remark is stored as null; any other is cut to 20 characters.
        m_items->setValue(row, QStringLiteral("BZ0000"), remark.isEmpty() ? QVariant() : QVariant(remark.left(20)));
    }
    // The look-up is closed on the row with the count column named to go on to, whether or not an
    // item was chosen.
    endLookup(InpEdtSfxm, row, chosen, QStringLiteral("SFCS00"));
}

bool TfrmBQ_Cwjmwh::eventFilter(QObject *watched, QEvent *event)
{
    // Edit keys are handled first; only events editKey leaves go to the base filter.
    return editKey(watched, event) || TfrmRootModel::eventFilter(watched, event);
}

} // namespace ward
