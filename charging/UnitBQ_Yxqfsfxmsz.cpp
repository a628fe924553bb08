/*
 * Keeps the BQ_YXQFXM list of charge items in a one-column grid whose rows carry the item's name
 * (XMMC00) and its id (SFXMID). The constructor wires three parts: an EditRowSet with insert,
 * update and delete statements, a charge-item look-up over VW_BQ_ZYSFXM, and the edit parts that
 * route editing of the name column into that look-up. FormShow reads the list and starts in the
 * Cancel state. Save drops rows that never got a name, Delete removes a stored row at once and
 * rereads the list, and PickerExit copies the chosen item's name and id into the row it was opened
 * on.
 */
#include "charging/UnitBQ_Yxqfsfxmsz.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/TfrmDB.h"
#include "charging/ChargeItemLookups.h"
#include "components/EditRowSet.h"
#include "components/EditScreenController.h"
#include "components/EditScreenParts.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// The same caption serves as the window title, the edit controller's caption and the edit parts'
// caption.
const QString kYxqfsfxmszCaption = QStringLiteral("设置过账时允许欠费的收费项目");
// The right of the menu command that opens the dialog covers its commands.
const QString kYxqfsfxmszAction = QStringLiteral("BQ_S_YXQFXMSZ");

} // namespace

TfrmBQ_Yxqfsfxmsz::TfrmBQ_Yxqfsfxmsz(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_Yxqfsfxmsz"));
    setWindowTitle(kYxqfsfxmszCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    resize(420, 420);
    auto *tools = new QHBoxLayout;
    AddEditToolButtons(this, tools,
                       {.add = &TBtnAdd, .del = &TBtnDelete, .edit = &TBtnEdit, .save = &TBtnSave,
                        .cancel = &TBtnCancel, .exit = &TBtnExit});
    tools->addStretch();
    DBGridEhSfxm = new TWardGrid(this);
    DBGridEhSfxm->setObjectName(QStringLiteral("DBGridEhSfxm"));
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addWidget(DBGridEhSfxm, 1);

    m_items = new EditRowSet(this);
    // Update and delete match on the row's previous id (:OLD_SFXMID), so a row whose item was
    // changed through the look-up is still found by the id it was read with.
    m_items->setStatements(QStringLiteral("INSERT INTO BQ_YXQFXM (SFXMID) VALUES (:SFXMID)"),
                           QStringLiteral("UPDATE BQ_YXQFXM SET SFXMID = :SFXMID WHERE SFXMID = :OLD_SFXMID"),
                           QStringLiteral("DELETE FROM BQ_YXQFXM WHERE SFXMID = :OLD_SFXMID"));
    m_items->setColumns({{QStringLiteral("XMMC00"), QStringLiteral("收费项目名称")}});
    // The item is chosen through the look-up only.
    m_items->setFieldReadOnly(QStringLiteral("XMMC00"), true);
    DBGridEhSfxm->setSourceModel(m_items);
    DBGridEhSfxm->horizontalHeader()->setStretchLastSection(true);
    // The dialog filters the grid's keys so that Enter during editing moves down or appends a row
    // (see eventFilter).
    DBGridEhSfxm->installEventFilter(this);

    // The look-up shows the name and code columns and returns sfxmid among its result values,
    // which PickerExit reads back as the row's id.
    InpEdtSfxm = CreateChargeItemLookup(DBGridEhSfxm, QStringLiteral("VW_BQ_ZYSFXM"), QStringLiteral("收费项目名称"), 120,
                                        QStringLiteral("编号"), 70,
                                        {{QStringLiteral("sfxmid"), QStringLiteral("sfxmid"), 0, false}});
    InpEdtSfxm->installEventFilter(this);
    // Every exit from the look-up, chosen or not, goes through PickerExit, which writes the row
    // and closes the look-up.
    connect(InpEdtSfxm, &TInputEditBDE::exited, this, [this] { PickerExit(); });

    setEditParts({.grid = DBGridEhSfxm,
                  .rows = m_items,
                  .edit = CreateEditController(this, kYxqfsfxmszCaption, frmDB()->DBHis(), DBGridEhSfxm, m_items,
                                               {TBtnAdd, TBtnEdit}, {TBtnSave, TBtnCancel}),
                  .lookups = {InpEdtSfxm},
                  .caption = kYxqfsfxmszCaption,
                  .firstField = QStringLiteral("XMMC00"),
                  // The one column is the item's name, chosen through the look-up.
                  .lookupField = [](const QString &) { return true; },
                  .openLookup = [this](const QString &first) { ShowPicker(first); }});
    // The edit commands are connected under the one right named by kYxqfsfxmszAction.
    connectEditCommands(this, kYxqfsfxmszAction);
}

TfrmBQ_Yxqfsfxmsz::~TfrmBQ_Yxqfsfxmsz() = default;

void TfrmBQ_Yxqfsfxmsz::FormShow()
{
    TfrmRootModel::FormShow();
    // Order matters: look-ups are hidden and the list is read before the Cancel state is set, so
    // the screen starts out browsing the fresh rows.
    hideLookups();
    openList();
    SetEditState(QStringLiteral("Cancel"));
}

void TfrmBQ_Yxqfsfxmsz::openList()
{
    // The inner join shows only stored ids that still have a row in VW_BQ_ZYSFXM, and the rows
    // follow the item's code BH0000.
    readRows(frmDB()->DBHis(), QStringLiteral("SELECT q.SFXMID, s.XMMC00 FROM BQ_YXQFXM q "
                                              "JOIN VW_BQ_ZYSFXM s ON s.SFXMID = q.SFXMID ORDER BY s.BH0000"));
}

void TfrmBQ_Yxqfsfxmsz::TBtnSaveClick()
{
    InpEdtSfxm->hide();
    DBGridEhSfxm->setFocus();
    // The look-up is hidden and focus returned to the grid before saving. The two texts go to the
    // controller for a repeated item and for an empty one.
    m_edit->Save(
        [](EditRowSet &rows, int row) {
            // A row never given an item goes; one whose look-up was left
            // without a choice keeps its blank and meets the table's rule.
            const QVariant name = rows.value(row, QStringLiteral("XMMC00"));
            // A null name and an empty name both drop the row. The single blank written by
            // ShowPicker is not empty, so such a row passes on to the table.
            if (name.isNull() || name.toString().isEmpty())
                return RowCheck::drop();
            return RowCheck::pass();
        },
        EditScreenController::QuietTexts{QStringLiteral("收费项目不能重复！"), QStringLiteral("收费项目不能为空！")});
}

void TfrmBQ_Yxqfsfxmsz::TBtnDeleteClick()
{
    // A negative row means there is nothing to delete, and the method stops.
    const int row = TakeRowForDelete(*m_edit, DBGridEhSfxm, m_items);
    if (row < 0)
        return;
    // The stored row is deleted by its id right away, not through the row set. Any outcome other
    // than Declined rereads the list, including the case where another user already removed it.
    if (DeleteStoredRow(kYxqfsfxmszCaption, frmDB()->DBHis(), QStringLiteral("DELETE FROM BQ_YXQFXM WHERE SFXMID = :id"),
                        {{QStringLiteral("id"), m_items->value(row, QStringLiteral("SFXMID")).toLongLong()}},
                        QStringLiteral("该收费项目已被他人删除"))
        != StoredDelete::Declined)
        openList();
}

void TfrmBQ_Yxqfsfxmsz::ShowPicker(const QString &firstText)
{
    // The one blank marks a look-up opened on the row until an item is chosen.
    startLookup(InpEdtSfxm, QStringLiteral("XMMC00"), QStringLiteral(" "), firstText);
}

void TfrmBQ_Yxqfsfxmsz::PickerExit()
{
    // A negative row means no look-up row is pending, so nothing is written.
    const int row = takeLookupRow();
    if (row < 0)
        return;
    const bool chosen = lookupChosen(InpEdtSfxm, row, 6);
    if (chosen) {
        // The name and the id are written together and only on a choice. Otherwise the row keeps
        // what startLookup left in it.
        m_items->setValue(row, QStringLiteral("XMMC00"), InpEdtSfxm->text().trimmed());
        m_items->setValue(row, QStringLiteral("SFXMID"), InpEdtSfxm->ResultValues.at(5).trimmed().toLongLong());
    }
    // endLookup is told whether a choice was made, so it can close the look-up in either case.
    endLookup(InpEdtSfxm, row, chosen);
}

bool TfrmBQ_Yxqfsfxmsz::eventFilter(QObject *watched, QEvent *event)
{
    // Only Enter on the grid itself while editing is taken here. Other keys go to editKey and then
    // to the base filter.
    if (watched == DBGridEhSfxm && IsEnterKey(event) && m_edit->isEditing()) {
        // Enter moves to the next row, appending one at the end.
        const int viewRow = DBGridEhSfxm->currentIndex().row();
        // View rows are counted. With 3 rows and the cursor on row 2, 2 + 1 < 3 fails, so a new
        // row is appended with focus on XMMC00.
        if (viewRow + 1 < DBGridEhSfxm->model()->rowCount())
            DBGridEhSfxm->setCurrentIndex(DBGridEhSfxm->model()->index(viewRow + 1, 0));
        else
            AppendRowAt(DBGridEhSfxm, m_items, QStringLiteral("XMMC00"));
        // Returning true keeps the grid from handling the Enter itself.
        return true;
    }
    // editKey gets the event first; the base filter sees it only when editKey declines it.
    return editKey(watched, event) || TfrmRootModel::eventFilter(watched, event);
}

} // namespace ward
