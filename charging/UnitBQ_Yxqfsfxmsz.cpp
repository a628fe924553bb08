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

const QString kCaption = QStringLiteral("设置过账时允许欠费的收费项目");
// The right of the menu command that opens the dialog covers its commands.
const QString kAction = QStringLiteral("BQ_S_YXQFXMSZ");

} // namespace

TfrmBQ_Yxqfsfxmsz::TfrmBQ_Yxqfsfxmsz(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_Yxqfsfxmsz"));
    setWindowTitle(kCaption);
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
    m_items->setStatements(QStringLiteral("INSERT INTO BQ_YXQFXM (SFXMID) VALUES (:SFXMID)"),
                           QStringLiteral("UPDATE BQ_YXQFXM SET SFXMID = :SFXMID WHERE SFXMID = :OLD_SFXMID"),
                           QStringLiteral("DELETE FROM BQ_YXQFXM WHERE SFXMID = :OLD_SFXMID"));
    m_items->setColumns({{QStringLiteral("XMMC00"), QStringLiteral("收费项目名称")}});
    // The item is chosen through the look-up only.
    m_items->setFieldReadOnly(QStringLiteral("XMMC00"), true);
    DBGridEhSfxm->setSourceModel(m_items);
    DBGridEhSfxm->horizontalHeader()->setStretchLastSection(true);
    DBGridEhSfxm->installEventFilter(this);

    m_edit = CreateEditController(this, kCaption, frmDB()->DBHis(), DBGridEhSfxm, m_items, {TBtnAdd, TBtnEdit},
                                  {TBtnSave, TBtnCancel});

    InpEdtSfxm = CreateChargeItemLookup(DBGridEhSfxm, QStringLiteral("VW_BQ_ZYSFXM"), QStringLiteral("收费项目名称"), 120,
                                        QStringLiteral("编号"), 70,
                                        {{QStringLiteral("sfxmid"), QStringLiteral("sfxmid"), 0, false}});
    InpEdtSfxm->installEventFilter(this);
    connect(InpEdtSfxm, &TInputEditBDE::exited, this, [this] { PickerExit(); });

    using F = TfrmBQ_Yxqfsfxmsz;
    ConnectGuardedCommands(this, kAction,
                           {{TBtnAdd, &F::TBtnAddClick},
                            {TBtnEdit, &F::TBtnEditClick},
                            {TBtnSave, &F::TBtnSaveClick},
                            {TBtnCancel, &F::TBtnCancelClick},
                            {TBtnDelete, &F::TBtnDeleteClick}});
    connect(TBtnExit, &QToolButton::clicked, this, &QDialog::reject);
}

TfrmBQ_Yxqfsfxmsz::~TfrmBQ_Yxqfsfxmsz() = default;

bool TfrmBQ_Yxqfsfxmsz::SetEditState(const QString &state) { return m_edit->SetEditState(state); }
QString TfrmBQ_Yxqfsfxmsz::EditState() const { return m_edit->state(); }

void TfrmBQ_Yxqfsfxmsz::FormShow()
{
    TfrmRootModel::FormShow();
    InpEdtSfxm->hide();
    openList();
    SetEditState(QStringLiteral("Cancel"));
}

void TfrmBQ_Yxqfsfxmsz::openList()
{
    try {
        m_items->open(frmDB()->DBHis(), QStringLiteral("SELECT q.SFXMID, s.XMMC00 FROM BQ_YXQFXM q "
                                                       "JOIN VW_BQ_ZYSFXM s ON s.SFXMID = q.SFXMID ORDER BY s.BH0000"));
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kCaption, e.text());
    }
}

void TfrmBQ_Yxqfsfxmsz::TBtnAddClick()
{
    if (!m_items->isOpen())
        return;
    DBGridEhSfxm->setFocus();
    AppendRowAt(DBGridEhSfxm, m_items, QStringLiteral("XMMC00"));
    SetEditState(QStringLiteral("Add"));
}

void TfrmBQ_Yxqfsfxmsz::TBtnEditClick()
{
    if (!m_items->isOpen())
        return;
    DBGridEhSfxm->setFocus();
    SetEditState(QStringLiteral("Edit"));
    if (!DBGridEhSfxm->currentIndex().isValid() && m_items->rowCount() > 0)
        DBGridEhSfxm->setCurrentIndex(DBGridEhSfxm->model()->index(0, 0));
}

void TfrmBQ_Yxqfsfxmsz::TBtnCancelClick()
{
    InpEdtSfxm->hide();
    DBGridEhSfxm->setFocus();
    m_edit->Cancel();
}

void TfrmBQ_Yxqfsfxmsz::TBtnSaveClick()
{
    InpEdtSfxm->hide();
    DBGridEhSfxm->setFocus();
    m_edit->Save(
        [](EditRowSet &rows, int row) {
            // A row never given an item goes; one whose look-up was left
            // without a choice keeps its blank and meets the table's rule.
            const QVariant name = rows.value(row, QStringLiteral("XMMC00"));
            if (name.isNull() || name.toString().isEmpty())
                return RowCheck::drop();
            return RowCheck::pass();
        },
        EditScreenController::QuietTexts{QStringLiteral("收费项目不能重复！"), QStringLiteral("收费项目不能为空！")});
}

void TfrmBQ_Yxqfsfxmsz::TBtnDeleteClick()
{
    const int row = TakeRowForDelete(*m_edit, DBGridEhSfxm, m_items);
    if (row < 0)
        return;
    if (DeleteStoredRow(kCaption, frmDB()->DBHis(), QStringLiteral("DELETE FROM BQ_YXQFXM WHERE SFXMID = :id"),
                        {{QStringLiteral("id"), m_items->value(row, QStringLiteral("SFXMID")).toLongLong()}},
                        QStringLiteral("该收费项目已被他人删除"))
        != StoredDelete::Declined)
        openList();
}

void TfrmBQ_Yxqfsfxmsz::ShowPicker(const QString &firstText)
{
    const int row = DBGridEhSfxm->currentSourceRow();
    if (row < 0 || !m_edit->isEditing())
        return;
    m_pickRow = row;
    // The one blank marks a look-up opened on the row until an item is chosen.
    m_items->setValue(row, QStringLiteral("XMMC00"), QStringLiteral(" "));
    ShowCellLookup(InpEdtSfxm, DBGridEhSfxm, DBGridEhSfxm->currentIndex(), firstText);
}

void TfrmBQ_Yxqfsfxmsz::PickerExit()
{
    if (m_pickRow < 0)
        return;
    const int row = m_pickRow;
    m_pickRow = -1;
    const QStringList v = InpEdtSfxm->ResultValues;
    if (row < m_items->rowCount() && v.size() > 5 && !v.at(0).trimmed().isEmpty()
        && !InpEdtSfxm->text().trimmed().isEmpty()) {
        m_items->setValue(row, QStringLiteral("XMMC00"), InpEdtSfxm->text().trimmed());
        m_items->setValue(row, QStringLiteral("SFXMID"), v.at(5).trimmed().toLongLong());
    }
    CloseCellLookup(InpEdtSfxm);
    DBGridEhSfxm->setFocus();
}

bool TfrmBQ_Yxqfsfxmsz::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == InpEdtSfxm && IsEnterKey(event)) {
        DBGridEhSfxm->setFocus();
        return true;
    }
    if (watched == DBGridEhSfxm && event->type() == QEvent::KeyPress && m_edit->isEditing()) {
        if (IsEnterKey(event)) {
            // Enter moves to the next row, appending one at the end.
            const int viewRow = DBGridEhSfxm->currentIndex().row();
            if (viewRow + 1 < DBGridEhSfxm->model()->rowCount())
                DBGridEhSfxm->setCurrentIndex(DBGridEhSfxm->model()->index(viewRow + 1, 0));
            else
                AppendRowAt(DBGridEhSfxm, m_items, QStringLiteral("XMMC00"));
            return true;
        }
        if (const std::optional<QString> first = LookupStartText(event)) {
            ShowPicker(*first);
            return true;
        }
    }
    return TfrmRootModel::eventFilter(watched, event);
}

} // namespace ward
