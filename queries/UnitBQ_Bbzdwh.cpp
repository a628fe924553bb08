/*
 * Edits the specimen dictionary BM_BBZD00 in a grid backed by an EditRowSet. Its insert, update
 * and delete statements key on the old BBID00, so a row's number can itself be changed. The edit
 * controller moves the screen between its Add, Edit and Save states and writes the row set on
 * Save. Changes to BBID00 are checked as they are made, and bad numbers are cleared. A delete
 * outside editing goes straight to the database and reloads the rows.
 */
#include "queries/UnitBQ_Bbzdwh.h"

#include "app/ErrorReporting.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/EditRowSet.h"
#include "components/EditScreenController.h"
#include "components/EditScreenParts.h"
#include "components/TGridNavigator.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kBbzdwhCaption = QStringLiteral("标本字典维护");
// Right checked before the add, delete, edit, save and refresh commands run.
const QString kBbzdwhRight = QStringLiteral("BQ_S_BBZDWH");

} // namespace

TfrmBQ_Bbzdwh::TfrmBQ_Bbzdwh(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_Bbzdwh"));
    setWindowTitle(kBbzdwhCaption);
    resize(700, 500);
    setWindowState(windowState() | Qt::WindowMaximized);
    auto *tools = new QHBoxLayout;
    AddEditToolButtons(this, tools,
                       {.add = &BtnAdd, .del = &BtnDelete, .edit = &BtnEdit, .refresh = &BtnRefresh, .save = &BtnSave,
                        .cancel = &BtnCancel, .exit = &BtnExit, .help = &BtnHelp, .refreshAfterCancel = true,
                        .prefix = "Btn"});
    DBGrid1 = new TWardGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Lets eventFilter hand key presses to WalkCells.
    DBGrid1->installEventFilter(this);
    DBNavigator1 = new TGridNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setTarget([this] { return DBGrid1; });
    const QStringList hints = {QStringLiteral("首记录"), QStringLiteral("上一记录"), QStringLiteral("下一记录"),
                               QStringLiteral("末记录")};
    // Gives the four move buttons their tooltips and skips any button the navigator does not have.
    for (int i = 0; i < 4; ++i)
        if (QToolButton *b = DBNavigator1->button(TGridNavigator::Move(i)))
            b->setToolTip(hints.at(i));

    m_rows = new EditRowSet(this);
    m_rows->setStatements(
        QStringLiteral("INSERT INTO BM_BBZD00 (BBID00, BBMC00, BZ0000) VALUES (:BBID00, :BBMC00, :BZ0000)"),
        QStringLiteral("UPDATE BM_BBZD00 SET BBID00 = :BBID00, BBMC00 = :BBMC00, BZ0000 = :BZ0000 WHERE BBID00 = :OLD_BBID00"),
        QStringLiteral("DELETE FROM BM_BBZD00 WHERE BBID00 = :OLD_BBID00"));
    m_rows->setColumns({{QStringLiteral("BBID00"), QStringLiteral("标本编号")},
                        {QStringLiteral("BBMC00"), QStringLiteral("标本名称")},
                        {QStringLiteral("BZ0000"), QStringLiteral("备注")}});
    DBGrid1->setSourceModel(m_rows);

    // A save's failures read "存盘时出错!" under the caption "出错".
    m_edit = CreateEditController(this, QStringLiteral("出错"), frmDB()->DBHis(), DBGrid1, m_rows,
                                  {BtnAdd, BtnEdit, BtnRefresh, DBNavigator1}, {BtnSave, BtnCancel});

    tools->addWidget(DBNavigator1);
    tools->addStretch();
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addWidget(DBGrid1, 1);

    using F = TfrmBQ_Bbzdwh;
    ConnectGuardedCommands(this, kBbzdwhRight,
                           {{BtnAdd, &F::BtnAddClick},
                            {BtnDelete, &F::BtnDeleteClick},
                            {BtnEdit, &F::BtnEditClick},
                            {BtnSave, &F::BtnSaveClick},
                            {BtnRefresh, &F::BtnRefreshClick}});
    ConnectCommands(this, {{BtnCancel, &F::BtnCancelClick}});
    connect(BtnExit, &QToolButton::clicked, this, &QDialog::reject);
    // Checks only changes in the BBID00 column. m_clearing skips the change that numberTyped
    // itself makes when it clears a value.
    connect(m_rows, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        if (m_clearing || m_rows->fieldOfColumn(from.column()) != QLatin1String("BBID00"))
            return;
        for (int r = from.row(); r <= to.row(); ++r)
            numberTyped(r);
    });

    // Starts in the "Save" state before the rows are loaded in number order.
    m_edit->SetEditState(QStringLiteral("Save"));
    m_rows->open(frmDB()->DBHis(), QStringLiteral("SELECT BBID00, BBMC00, BZ0000 FROM BM_BBZD00 ORDER BY BBID00"));
}

TfrmBQ_Bbzdwh::~TfrmBQ_Bbzdwh() = default;

QString TfrmBQ_Bbzdwh::Mode() const
{
    // Outside editing this is always "BROWSE"; while editing it is the controller's own state
    // text.
    return m_edit->isEditing() ? m_edit->state() : QStringLiteral("BROWSE");
}

void TfrmBQ_Bbzdwh::BtnAddClick()
{
    m_edit->SetEditState(QStringLiteral("Add"));
    // Maps the new source row to its view row, since the grid's order may differ from the row
    // set's.
    const int row = m_rows->appendRow();
    DBGrid1->setCurrentIndex(DBGrid1->model()->index(DBGrid1->viewRowOfSource(row), 0));
    DBGrid1->setFocus();
}

void TfrmBQ_Bbzdwh::BtnEditClick()
{
    m_edit->SetEditState(QStringLiteral("Edit"));
    DBGrid1->setFocus();
}

void TfrmBQ_Bbzdwh::BtnCancelClick()
{
    m_edit->Cancel();
}

void TfrmBQ_Bbzdwh::BtnRefreshClick()
{
    m_rows->reload();
}

void TfrmBQ_Bbzdwh::BtnDeleteClick()
{
    // With no rows there is nothing to delete, and an error is shown.
    if (m_rows->rowCount() == 0) {
        ShowError(QStringLiteral("无记录可删除！"));
        return;
    }
    const int row = DBGrid1->currentSourceRow();
    // With no current row, or when the user answers no, nothing is deleted.
    if (row < 0 || !AskYesNo(QStringLiteral("真得要删除记录吗?"), QStringLiteral("确认")))
        return;
    // While editing, the row is only removed from the row set and is written on Save.
    if (m_edit->isEditing()) {
        m_rows->deleteRow(row);
        return;
    }
    // Outside editing, the one row is deleted by its number. A failure, reported with the refresh
    // hint, is shown as a save failure, and the rows stay as they were.
    if (const std::optional<QString> error =
            DeleteOneRow(frmDB()->DBHis(), QStringLiteral("DELETE FROM BM_BBZD00 WHERE BBID00 = :id"),
                         {{QStringLiteral("id"), m_rows->value(row, QStringLiteral("BBID00"))}},
                         QStringLiteral("该标本已被他人修改或删除，请刷新后重试！"))) {
        ShowErrorDetail(kBbzdwhCaption, QStringLiteral("    保存失败！    "), *error);
        return;
    }
    m_rows->reload();
    m_edit->SetEditState(QStringLiteral("Save"));
}

void TfrmBQ_Bbzdwh::BtnSaveClick()
{
    const auto pass = [](EditRowSet &rows, int row) {
        // A row without its number or name is never written.
        if (rows.text(row, QStringLiteral("BBID00")).isEmpty() || rows.text(row, QStringLiteral("BBMC00")).isEmpty())
            return RowCheck::drop();
        return RowCheck::pass();
    };
    // Both failure texts of the quiet save are "存盘时出错!".
    m_edit->Save(pass, EditScreenController::QuietTexts{QStringLiteral("存盘时出错!"), QStringLiteral("存盘时出错!")});
}

void TfrmBQ_Bbzdwh::numberTyped(int row)
{
    const QVariant v = m_rows->value(row, QStringLiteral("BBID00"));
    const QString t = v.toString().trimmed();
    // Accepts an empty value or a whole number of zero or more. For example "12" passes, while
    // "12.5", "-3" and letters are cleared; "1e2" reads as 100 and passes.
    bool ok = t.isEmpty();
    if (!ok) {
        const double d = t.toDouble(&ok);
        ok = ok && d == double(qint64(d)) && d >= 0;
    }
    if (ok)
        return;
    m_clearing = true;
    m_rows->setValue(row, QStringLiteral("BBID00"), QVariant());
    m_clearing = false;
    ShowError(QStringLiteral("标本编号输入有误!"));
}

bool TfrmBQ_Bbzdwh::eventFilter(QObject *watched, QEvent *event)
{
    // WalkCells may consume the grid's key events, with Shift+Enter moving back; everything else
    // goes to the base filter.
    if (watched == DBGrid1 && WalkCells(DBGrid1, event, {.shiftEnterBack = true}))
        return true;
    return TfrmRootModel::eventFilter(watched, event);
}

} // namespace ward
