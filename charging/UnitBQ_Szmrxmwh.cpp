/*
 * Keeps a ward's BQ_ZDCSXM rows in an EditRowSet shown in one grid, with the edit controller
 * handling add, edit, save and cancel. The list is read as a UNION of charge items (XMLB00 0) and
 * treatment items (XMLB00 1), each joined to its own dictionary for the name. The name cell cannot
 * be typed into and opens one of two look-ups, chosen by the row's kind. When the look-up closes,
 * it writes the name and the item id back into the row. Save checks each row before the controller
 * writes it; delete runs its own DELETE and then reads the list again.
 */
#include "charging/UnitBQ_Szmrxmwh.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/TfrmDB.h"
#include "charging/ChargeItemLookups.h"
#include "charging/RowKindWatch.h"
#include "components/EditRowSet.h"
#include "components/EditScreenController.h"
#include "components/EditScreenParts.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kSzmrxmwhCaption = QStringLiteral("收治病人自动产生项目(诊疗和收费)维护");
// The right of the menu command that opens the dialog covers its commands.
const QString kSzmrxmwhAction = QStringLiteral("BQ_S_SZMRXMWH");

// The ward's rows with a name to show: a charge item's name with its
// 规格 (a material) or remark in brackets, cut to 60 characters;
// a treatment item's short name. Rows whose item left its dictionary are
// not listed.
const QString kSzmrxmwhSelect = QStringLiteral(
    "SELECT z.ID0000, z.BQH000, z.XMID00, z.XMLB00, z.CLBZ00, z.CZY000, "
    "s.XMMC00 || CASE WHEN COALESCE(TRIM(CASE WHEN s.JSXM00 = '2' THEN s.GG0000 ELSE s.BZ0000 END), '') = '' THEN '' "
    "ELSE SUBSTR('[' || TRIM(CASE WHEN s.JSXM00 = '2' THEN s.GG0000 ELSE s.BZ0000 END) || ']', 1, 60) END AS XMMC00 "
    "FROM BQ_ZDCSXM z JOIN BM_YYSFXM s ON s.SFXMID = z.XMID00 WHERE z.BQH000 = :BQH000 AND z.XMLB00 = 0 "
    "UNION ALL "
    "SELECT z.ID0000, z.BQH000, z.XMID00, z.XMLB00, z.CLBZ00, z.CZY000, t.ZLXMJC AS XMMC00 "
    "FROM BQ_ZDCSXM z JOIN BM_ZLZD00 t ON t.ZLXMID = z.XMID00 WHERE z.BQH000 = :BQH000 AND z.XMLB00 = 1 "
    "ORDER BY 1");

} // namespace

TfrmBQ_Szmrxmwh::TfrmBQ_Szmrxmwh(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_Szmrxmwh"));
    setWindowTitle(kSzmrxmwhCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    resize(640, 460);
    auto *tools = new QHBoxLayout;
    AddEditToolButtons(this, tools,
                       {.add = &TBtnAdd, .del = &TBtnDelete, .edit = &TBtnEdit, .refresh = &TBtnRefresh,
                        .save = &TBtnSave, .cancel = &TBtnCancel, .exit = &TBtnExit, .help = &TBtnHelp});
    tools->addStretch();
    DBGridEhZdcsxm = new TWardGrid(this);
    DBGridEhZdcsxm->setObjectName(QStringLiteral("DBGridEhZdcsxm"));
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addWidget(DBGridEhZdcsxm, 1);

    m_items = new EditRowSet(this);
    // UPDATE and DELETE find the stored row by its original ID0000 and BQH000, so the match still
    // holds after save rewrites BQH000. The INSERT gives no ID0000.
    m_items->setStatements(
        QStringLiteral("INSERT INTO BQ_ZDCSXM (BQH000, XMID00, XMLB00, CLBZ00, CZY000) "
                       "VALUES (:BQH000, :XMID00, :XMLB00, :CLBZ00, :CZY000)"),
        QStringLiteral("UPDATE BQ_ZDCSXM SET BQH000 = :BQH000, XMID00 = :XMID00, XMLB00 = :XMLB00, CLBZ00 = :CLBZ00, "
                       "CZY000 = :CZY000 WHERE ID0000 = :OLD_ID0000 AND BQH000 = :OLD_BQH000"),
        QStringLiteral("DELETE FROM BQ_ZDCSXM WHERE ID0000 = :OLD_ID0000 AND BQH000 = :OLD_BQH000"));
    m_items->setColumns({{QStringLiteral("ID0000"), QStringLiteral("序号")},
                         {QStringLiteral("XMLB00"), QStringLiteral("项目类别")},
                         {QStringLiteral("CLBZ00"), QStringLiteral("长期/临时")},
                         {QStringLiteral("XMMC00"), QStringLiteral("项目名称")}});
    m_items->setPickList(QStringLiteral("XMLB00"), {QStringLiteral("0"), QStringLiteral("1")},
                         {QStringLiteral("收费项目"), QStringLiteral("诊疗项目")});
    m_items->setPickList(QStringLiteral("CLBZ00"), {QStringLiteral("0"), QStringLiteral("1")},
                         {QStringLiteral("长期项目"), QStringLiteral("零星项目")});
    // The item is chosen through the look-ups only.
    m_items->setFieldReadOnly(QStringLiteral("ID0000"), true);
    m_items->setFieldReadOnly(QStringLiteral("XMMC00"), true);
    // New rows start as charge items (XMLB00 0), so ShowPicker opens the charge look-up for them
    // until their kind is set to 1.
    m_items->setNewRowHandler([](EditRowSet &rows, int row) { rows.setValue(row, QStringLiteral("XMLB00"), 0); });
    DBGridEhZdcsxm->setSourceModel(m_items);
    DBGridEhZdcsxm->setItemDelegate(new EditRowSetDelegate(DBGridEhZdcsxm));
    // Column 3 is XMMC00, the fourth column given to setColumns.
    DBGridEhZdcsxm->setColumnWidth(3, 300);
    // Keys pressed in the grid reach editKey through eventFilter below.
    DBGridEhZdcsxm->installEventFilter(this);
    // An item of the other dictionary must be chosen again.
    new RowKindWatch(m_items, {{QStringLiteral("XMLB00"), {QStringLiteral("XMID00"), QStringLiteral("XMMC00")}}});

    InpEdtSfxm = CreateChargeItemLookup(DBGridEhZdcsxm, QStringLiteral("VW_BQ_ZYSFXM"), QStringLiteral("项目名称"), 180,
                                        QStringLiteral("项目编号"), 70,
                                        {{QStringLiteral("bz0000"), QStringLiteral("备注"), 70, true},
                                         {QStringLiteral("sfxmid"), QStringLiteral("sfxmid"), 0, false}});
    InpEdtZlxm = CreateTreatmentItemLookup(DBGridEhZdcsxm, 180);
    // Each look-up passes itself to PickerExit, which uses it to tell where to read the id.
    for (TInputEditBDE *p : {InpEdtSfxm, InpEdtZlxm})
        connect(p, &TInputEditBDE::exited, this, [this, p] { PickerExit(p); });

    // lookupField marks XMMC00 as the only field that opens ShowPicker, which is given the text
    // typed so far.
    setEditParts({.grid = DBGridEhZdcsxm,
                  .rows = m_items,
                  .edit = CreateEditController(this, kSzmrxmwhCaption, frmDB()->DBHis(), DBGridEhZdcsxm, m_items,
                                               {TBtnAdd, TBtnEdit}, {TBtnSave, TBtnCancel}),
                  .lookups = {InpEdtSfxm, InpEdtZlxm},
                  .caption = kSzmrxmwhCaption,
                  .firstField = QStringLiteral("XMLB00"),
                  .stateBeforeNewRow = true,
                  // The name column, read-only to typing, opens the look-ups.
                  .lookupField = [](const QString &field) { return field == QLatin1String("XMMC00"); },
                  .openLookup = [this](const QString &first) { ShowPicker(first); }});
    connectEditCommands(this, kSzmrxmwhAction);
}

TfrmBQ_Szmrxmwh::~TfrmBQ_Szmrxmwh() = default;

// The look-ups are hidden and the buttons set to the Cancel state before the list is read.
void TfrmBQ_Szmrxmwh::FormShow()
{
    TfrmRootModel::FormShow();
    hideLookups();
    SetEditState(QStringLiteral("Cancel"));
    openList();
}

void TfrmBQ_Szmrxmwh::openList()
{
    // The ward id is trimmed text turned into a number. Text that is not a number gives 0, and the
    // list is then read for ward 0.
    readRows(frmDB()->DBHis(), kSzmrxmwhSelect, {{QStringLiteral("BQH000"), CurrentWardId.trimmed().toLongLong()}});
}

// ---- Commands --------------------------------------------------------------------------------

void TfrmBQ_Szmrxmwh::TBtnRefreshClick()
{
    DBGridEhZdcsxm->setFocus();
    // mayDropPendingChanges can decline; unsaved edits then stay in the grid and the list is not
    // read again.
    if (mayDropPendingChanges())
        openList();
}

void TfrmBQ_Szmrxmwh::TBtnSaveClick()
{
    DBGridEhZdcsxm->setFocus();
    // Ward and user are read once, before the per-row check. An empty user id leaves CZY000 null
    // rather than 0.
    const qint64 ward = CurrentWardId.trimmed().toLongLong();
    const QVariant user = CurrentUserId.trimmed().isEmpty() ? QVariant() : QVariant(CurrentUserId.trimmed().toLongLong());
    // XMID00 has no column, so a missing item puts focus back on the field that was current when
    // Save was pressed.
    const QString currentField = m_items->fieldOfColumn(DBGridEhZdcsxm->currentIndex().column());
    const bool saved = m_edit->Save(
        [ward, user, currentField](EditRowSet &rows, int row) {
            if (rows.text(row, QStringLiteral("XMMC00")).isEmpty()) {
                // A new row without an item is dropped; a saved one whose item
                // was emptied (its kind changed) is not deleted by the save.
                if (rows.status(row) == EditRowSet::RowStatus::Inserted)
                    return RowCheck::drop();
                // Rows are counted from 1 and the stored ID0000 is quoted: row index 2 with ID 15
                // reads 第3行(序号15).
                return RowCheck::fail(QStringLiteral("第%1行(序号%2)的项目名称已被清空，请重新选择项目或取消修改！")
                                          .arg(row + 1)
                                          .arg(rows.originalValue(row, QStringLiteral("ID0000")).toString()),
                                      QStringLiteral("XMMC00"));
            }
            // Every row that passes the name check is moved to the current ward before the checks
            // below. CZY000 is filled only when it is null, so an edited row keeps its first user.
            rows.setValue(row, QStringLiteral("BQH000"), ward);
            if (rows.value(row, QStringLiteral("CZY000")).isNull())
                rows.setValue(row, QStringLiteral("CZY000"), user);
            // The checks run in this order: kind, long/short, item. The first one that fails stops
            // the row and names the field to focus.
            if (rows.text(row, QStringLiteral("XMLB00")).isEmpty())
                return RowCheck::fail(QStringLiteral("项目类别必须填写！"), QStringLiteral("XMLB00"));
            if (rows.text(row, QStringLiteral("CLBZ00")).isEmpty())
                return RowCheck::fail(QStringLiteral("长期/短期必须填写！"), QStringLiteral("CLBZ00"));
            if (rows.text(row, QStringLiteral("XMID00")).isEmpty())
                return RowCheck::fail(QStringLiteral("项目必须填写！"), currentField);
            return RowCheck::pass();
        },
        EditScreenController::QuietTexts{QStringLiteral("项目不能重复！"),
                                         QStringLiteral("项目类别，长/临，项目名称不能为空！")});
    Q_UNUSED(saved);
}

void TfrmBQ_Szmrxmwh::TBtnDeleteClick()
{
    // A negative row means there is nothing to delete, and the command stops.
    const int row = TakeRowForDelete(*m_edit, DBGridEhZdcsxm, m_items);
    if (row < 0)
        return;
    // The stored row is deleted by its id and the current ward outside the edit set. Unless the
    // delete is declined, the list is read again, including the case where another user had
    // already removed the row.
    if (DeleteStoredRow(kSzmrxmwhCaption, frmDB()->DBHis(),
                        QStringLiteral("DELETE FROM BQ_ZDCSXM WHERE ID0000 = :id AND BQH000 = :w"),
                        {{QStringLiteral("id"), m_items->value(row, QStringLiteral("ID0000")).toLongLong()},
                         {QStringLiteral("w"), CurrentWardId.trimmed().toLongLong()}},
                        QStringLiteral("该项目已被他人删除"))
        != StoredDelete::Declined)
        openList();
}

// ---- The look-ups ------------------------------------------------------------------------------

void TfrmBQ_Szmrxmwh::ShowPicker(const QString &firstText)
{
    // A row whose XMLB00 reads '1' gets the treatment look-up. Any other value, an empty kind, or
    // no current row gets the charge look-up.
    const int row = DBGridEhZdcsxm->currentSourceRow();
    TInputEditBDE *p = row >= 0 && m_items->text(row, QStringLiteral("XMLB00")) == QLatin1String("1") ? InpEdtZlxm
                                                                                                    : InpEdtSfxm;
    // The one blank makes the row count as changed until an item is chosen.
    startLookup(p, QStringLiteral("XMMC00"), QStringLiteral(" "), firstText);
}

void TfrmBQ_Szmrxmwh::PickerExit(TInputEditBDE *picker)
{
    // The row is checked against rowCount below, since the rows may have changed while the look-up
    // was open.
    const int row = takeLookupRow();
    const QStringList v = picker->ResultValues;
    // The id is read at index 4 from the treatment look-up and at index 6 from the charge look-up.
    // A result with no value at that index, or with a blank first value (the name), leaves the row
    // unchanged.
    const int idAt = picker == InpEdtZlxm ? 4 : 6;
    if (row >= 0 && row < m_items->rowCount() && v.size() > idAt && !v.at(0).trimmed().isEmpty()) {
        m_items->setValue(row, QStringLiteral("XMMC00"), v.at(0).trimmed());
        m_items->setValue(row, QStringLiteral("XMID00"), v.at(idAt).trimmed().toLongLong());
    }
    // The look-up is closed whether or not the row was filled.
    CloseCellLookup(picker);
}

bool TfrmBQ_Szmrxmwh::eventFilter(QObject *watched, QEvent *event)
{
    // editKey sees each event first; only the events it does not take go on to the base filter.
    return editKey(watched, event) || TfrmRootModel::eventFilter(watched, event);
}

} // namespace ward
