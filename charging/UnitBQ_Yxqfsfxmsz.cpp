#include "charging/UnitBQ_Yxqfsfxmsz.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/EditRowSet.h"
#include "components/EditScreenController.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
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
    TBtnAdd = addToolButton(this, tools, "TBtnAdd", QStringLiteral("增加(&A)"));
    TBtnDelete = addToolButton(this, tools, "TBtnDelete", QStringLiteral("删除(&D)"));
    TBtnEdit = addToolButton(this, tools, "TBtnEdit", QStringLiteral("修改(&E)"));
    TBtnSave = addToolButton(this, tools, "TBtnSave", QStringLiteral("保存(&S)"));
    TBtnCancel = addToolButton(this, tools, "TBtnCancel", QStringLiteral("取消(&C)"));
    TBtnExit = addToolButton(this, tools, "TBtnExit", QStringLiteral("退出(&X)"));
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

    m_edit = new EditScreenController(this, kCaption, frmDB()->DBHis());
    m_edit->setGrid(DBGridEhSfxm, m_items);
    m_edit->addControl(TBtnAdd, false, true);
    m_edit->addControl(TBtnEdit, false, true);
    m_edit->addControl(TBtnSave, true, false);
    m_edit->addControl(TBtnCancel, true, false);

    InpEdtSfxm = new TInputEditBDE(DBGridEhSfxm->viewport());
    InpEdtSfxm->setObjectName(QStringLiteral("InpEdtSfxm"));
    InpEdtSfxm->hide();
    TQueryOption &o = InpEdtSfxm->QueryOption();
    o.TableName = QStringLiteral("VW_BQ_ZYSFXM");
    o.RecordNumber = 30;
    o.setFields({{QStringLiteral("xmmc00"), QStringLiteral("收费项目名称"), 120, true},
                 {QStringLiteral("bh0000"), QStringLiteral("编号"), 70, true},
                 {QStringLiteral("pysm00"), QStringLiteral("拼音码"), 60, true},
                 {QStringLiteral("wbsm00"), QStringLiteral("五笔码"), 60, true},
                 {QStringLiteral("sfje00"), QStringLiteral("收费金额"), 60, true},
                 {QStringLiteral("sfxmid"), QStringLiteral("sfxmid"), 0, false}});
    o.InputFieldBM = QStringLiteral("bh0000");
    o.InputFieldMC = QStringLiteral("xmmc00");
    o.InputFieldPYM = QStringLiteral("pysm00");
    o.InputFieldWBM = QStringLiteral("wbsm00");
    InpEdtSfxm->installEventFilter(this);
    connect(InpEdtSfxm, &TInputEditBDE::exited, this, [this] { PickerExit(); });

    const auto command = [this](QToolButton *b, void (TfrmBQ_Yxqfsfxmsz::*run)()) {
        connect(b, &QToolButton::clicked, this, [this, run] {
            if (CommandAllowed(kAction))
                (this->*run)();
        });
    };
    command(TBtnAdd, &TfrmBQ_Yxqfsfxmsz::TBtnAddClick);
    command(TBtnEdit, &TfrmBQ_Yxqfsfxmsz::TBtnEditClick);
    command(TBtnSave, &TfrmBQ_Yxqfsfxmsz::TBtnSaveClick);
    command(TBtnCancel, &TfrmBQ_Yxqfsfxmsz::TBtnCancelClick);
    command(TBtnDelete, &TfrmBQ_Yxqfsfxmsz::TBtnDeleteClick);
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
    const int row = m_items->appendRow();
    DBGridEhSfxm->setCurrentIndex(DBGridEhSfxm->model()->index(DBGridEhSfxm->viewRowOfSource(row), 0));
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
    if (!m_items->isOpen() || m_items->rowCount() == 0)
        return;
    const int row = DBGridEhSfxm->currentSourceRow();
    if (row < 0)
        return;
    if (m_edit->isEditing()) {
        DBGridEhSfxm->setFocus();
        m_items->deleteRow(row);
        return;
    }
    if (!AskYesNo(QStringLiteral("您确定要删除吗？"), kCaption))
        return;
    db::Connection &c = frmDB()->DBHis();
    try {
        const int n = db::execSql(c, QStringLiteral("DELETE FROM BQ_YXQFXM WHERE SFXMID = :id"),
                                  {{QStringLiteral("id"), m_items->value(row, QStringLiteral("SFXMID")).toLongLong()}});
        // Deleted meanwhile by another workstation: nothing was deleted.
        if (n != 1)
            throw db::DbError::application(QStringLiteral("该收费项目已被他人删除"));
        c.commit();
        ShowInfo(QStringLiteral("删除成功!"));
    } catch (const db::DbError &) {
        try {
            c.rollback();
        } catch (const db::DbError &) {
        }
        ShowWarning(QStringLiteral("删除出错!"));
    }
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
    const QRect r = DBGridEhSfxm->visualRect(DBGridEhSfxm->currentIndex());
    InpEdtSfxm->setGeometry(r.left(), r.top(), r.width() + 3, r.height());
    InpEdtSfxm->ResultValues.clear();
    InpEdtSfxm->setText(firstText);
    InpEdtSfxm->show();
    InpEdtSfxm->setFocus();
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
    InpEdtSfxm->clear();
    InpEdtSfxm->ResultValues.clear();
    InpEdtSfxm->hide();
    DBGridEhSfxm->setFocus();
}

bool TfrmBQ_Yxqfsfxmsz::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == InpEdtSfxm && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            DBGridEhSfxm->setFocus();
            return true;
        }
    }
    if (watched == DBGridEhSfxm && event->type() == QEvent::KeyPress && m_edit->isEditing()) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter moves to the next row, appending one at the end.
            const int viewRow = DBGridEhSfxm->currentIndex().row();
            if (viewRow + 1 < DBGridEhSfxm->model()->rowCount()) {
                DBGridEhSfxm->setCurrentIndex(DBGridEhSfxm->model()->index(viewRow + 1, 0));
            } else {
                const int row = m_items->appendRow();
                DBGridEhSfxm->setCurrentIndex(DBGridEhSfxm->model()->index(DBGridEhSfxm->viewRowOfSource(row), 0));
            }
            return true;
        }
        const QString typed = k->text();
        const bool plain = (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && typed.size() == 1 && (typed.at(0).isLetterOrNumber() || typed == QLatin1String(" "))) {
            ShowPicker(typed == QLatin1String(" ") ? QString() : typed.toLower());
            return true;
        }
    }
    return TfrmRootModel::eventFilter(watched, event);
}

} // namespace ward
