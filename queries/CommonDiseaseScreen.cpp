/*
 * Maintains one owner's list of common diseases in XT_CYJBBM. The owner is either the login ward
 * or the logged-in user, chosen by the constructor's flag. An EditRowSet holds the rows shown in
 * the grid and sends its insert, update and delete statements through the edit-screen controller.
 * A hidden ICD-9 look-up edit is placed over the disease-name cell when a letter is typed there
 * while adding or editing; when it closes, it copies the name, code and both short codes into the
 * row it was opened for. The key filter runs Enter, Tab and the look-up from the grid, and setMode
 * keeps the buttons in step with modes 0, 1 and 2.
 */
#include "queries/CommonDiseaseScreen.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "components/EditRowSet.h"
#include "components/EditScreenController.h"
#include "components/EditScreenParts.h"
#include "components/TGridNavigator.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

CommonDiseaseScreen::CommonDiseaseScreen(bool department, QWidget *parent)
    : TfrmOperateModel(parent), m_department(department)
{
    // The one flag picks the caption, the command right checked by the guarded buttons, and the
    // help topic. It also picks the SFKSCY value used when loading and when creating rows.
    m_caption = department ? QStringLiteral("科室常用疾病维护") : QStringLiteral("医生常用疾病维护");
    m_right = department ? QStringLiteral("BQ_S_KSCYJBWH") : QStringLiteral("BQ_S_YSCYJBWH");
    m_topic = department ? QStringLiteral("科室常用疾病编码维护") : QStringLiteral("医生常用疾病编码维护");
    setWindowTitle(m_caption);
    setProperty("helpTopic", m_topic);
    resize(800, 560);
    auto *tools = new QHBoxLayout;
    using C = EditCommand;
    AddNamedToolButtons(this, tools,
                        {{&ToolButtonAdd, C::Add, "ToolButtonAdd"},
                         {&ToolButtonDelete, C::Delete, "ToolButtonDelete"},
                         {&ToolButtonUpdate, C::Edit, "ToolButtonUpdate"},
                         {&ToolButtonSave, C::Save, "ToolButtonSave"},
                         {&ToolButtonCancel, C::Cancel, "ToolButtonCancel"},
                         {&TBtnHelp, C::Help, "TBtnHelp"},
                         {&ToolButtonExit, C::Exit, "ToolButtonExit"}});
    DBGridEh1 = new TWardGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The screen filters the grid's keys itself; eventFilter is where Enter, Tab and the look-up
    // are handled.
    DBGridEh1->installEventFilter(this);
    DBNavigator1 = new TGridNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setTarget([this] { return DBGridEh1; });

    m_rows = new EditRowSet(this);
    // Update and delete find a row by its ID0000 as it was when loaded (OLD_ID0000), so a changed
    // ID still reaches the stored row.
    m_rows->setStatements(
        QStringLiteral("INSERT INTO XT_CYJBBM (ID0000, KSBMBH, SFKSCY, ICD900, JBBMMC, PYSM00, WBSM00) "
                       "VALUES (:ID0000, :KSBMBH, :SFKSCY, :ICD900, :JBBMMC, :PYSM00, :WBSM00)"),
        QStringLiteral("UPDATE XT_CYJBBM SET KSBMBH = :KSBMBH, SFKSCY = :SFKSCY, ICD900 = :ICD900, JBBMMC = :JBBMMC, "
                       "PYSM00 = :PYSM00, WBSM00 = :WBSM00 WHERE ID0000 = :OLD_ID0000"),
        QStringLiteral("DELETE FROM XT_CYJBBM WHERE ID0000 = :OLD_ID0000"));
    m_rows->setColumns({{QStringLiteral("KSBMMC"), department ? QStringLiteral("科室名称") : QStringLiteral("医生姓名")},
                        {QStringLiteral("JBBMMC"), QStringLiteral("疾病名称")},
                        {QStringLiteral("ICD900"), QStringLiteral("ICD9码")},
                        {QStringLiteral("PYSM00"), QStringLiteral("拼音首码")},
                        {QStringLiteral("WBSM00"), QStringLiteral("五笔首码")}});
    // Only the disease name can be edited in the grid. The code, both short codes and the owner's
    // name come from the look-up and from the new-row defaults.
    for (const char *f : {"KSBMMC", "ICD900", "PYSM00", "WBSM00"})
        m_rows->setFieldReadOnly(QLatin1String(f), true);
    DBGridEh1->setSourceModel(m_rows);
    // Column 1 is the disease name, the second column given to setColumns.
    DBGridEh1->setColumnWidth(1, 200);
    // Each new row starts with this screen's list flag ('Y' for a department, 'N' for a doctor)
    // and the owner's id and name. These are read when the row is created, so they follow whatever
    // FormShow last set.
    m_rows->setNewRowHandler([this](EditRowSet &rows, int row) {
        rows.setValue(row, QStringLiteral("SFKSCY"), m_department ? QStringLiteral("Y") : QStringLiteral("N"));
        // The owner id is kept as text and stored as a number. Text that is not numeric gives 0.
        rows.setValue(row, QStringLiteral("KSBMBH"), m_ownerId.toLongLong());
        rows.setValue(row, QStringLiteral("KSBMMC"), m_ownerName);
    });

    m_edit = CreateEditController(this, m_caption, frmDB()->DBHis(), DBGridEh1, m_rows, {}, {});

    // The look-up is a child of the grid's viewport, so the cell rectangle PickDisease reads can
    // be used as its geometry directly.
    IEditJBMC = new TInputEditBDE(DBGridEh1->viewport());
    IEditJBMC->setObjectName(QStringLiteral("IEditJBMC"));
    IEditJBMC->hide();
    TQueryOption &o = IEditJBMC->QueryOption();
    o.TableName = QStringLiteral("XT_ICD900");
    // The look-up works on XT_ICD900 and is limited to 30 records. It matches on the code, name,
    // pinyin and wubi fields set below.
    o.RecordNumber = 30;
    o.setFields({{QStringLiteral("JBMC00"), QStringLiteral("疾病名称"), 200, true},
                 {QStringLiteral("ICD900"), QStringLiteral("ICD_9码"), 100, true},
                 {QStringLiteral("PYSM00"), QStringLiteral("拼音首码"), 80, true},
                 {QStringLiteral("WBSM00"), QStringLiteral("五笔首码"), 80, true}});
    o.InputFieldBM = QStringLiteral("ICD900");
    o.InputFieldMC = QStringLiteral("JBMC00");
    o.InputFieldPYM = QStringLiteral("PYSM00");
    o.InputFieldWBM = QStringLiteral("WBSM00");
    IEditJBMC->installEventFilter(this);
    // When the look-up closes, pickerExit copies the chosen disease into the row that was
    // remembered when the look-up opened.
    connect(IEditJBMC, &TInputEditBDE::exited, this, [this] { RunGuarded([this] { pickerExit(); }); });

    tools->addWidget(DBNavigator1);
    tools->addStretch();
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addWidget(DBGridEh1, 1);

    using F = CommonDiseaseScreen;
    // Add, delete, update and save check m_right before they run. Cancel, help and exit do not
    // check it.
    ConnectGuardedCommands(this, m_right,
                           {{ToolButtonAdd, &F::ToolButtonAddClick},
                            {ToolButtonDelete, &F::ToolButtonDeleteClick},
                            {ToolButtonUpdate, &F::ToolButtonUpdateClick},
                            {ToolButtonSave, &F::ToolButtonSaveClick}});
    ConnectCommands(this, {{ToolButtonCancel, &F::ToolButtonCancelClick}});
    connect(ToolButtonExit, &QToolButton::clicked, this, &QWidget::close);
    connect(TBtnHelp, &QToolButton::clicked, this, [this] { ShowHelpTopic(m_topic); });
}

CommonDiseaseScreen::~CommonDiseaseScreen() = default;

bool CommonDiseaseScreen::guard() const
{
    // Used by enterInGrid, which can start a new row without going through the guarded Add button.
    return CommandAllowed(m_right);
}

void CommonDiseaseScreen::FormShow()
{
    TfrmOperateModel::FormShow();
    // The owner comes from the login globals each time the screen is shown, and only after that is
    // the list read for it.
    m_ownerId = m_department ? CurrentWardId : CurrentUserId;
    m_ownerName = m_department ? CurrentWardName : CurrentUserName;
    load();
    setMode(0);
}

void CommonDiseaseScreen::load()
{
    // Only this owner's rows with this list's flag are read, ordered by pinyin code and then by
    // ID.
    m_rows->open(frmDB()->DBHis(),
                 QStringLiteral("SELECT ID0000, SFKSCY, KSBMBH, KSBMMC, ICD900, JBBMMC, PYSM00, WBSM00 FROM VW_XT_CYJBBM "
                                "WHERE SFKSCY = :SFKSCY AND KSBMBH = :KSBMBH ORDER BY PYSM00, ID0000"),
                 {{QStringLiteral("SFKSCY"), m_department ? QStringLiteral("Y") : QStringLiteral("N")},
                  {QStringLiteral("KSBMBH"), m_ownerId.toLongLong()}});
}

// Modes: 0 browse, 1 adding, 2 editing. Mode 0 tells the controller "Save", the state of having
// nothing pending.
void CommonDiseaseScreen::setMode(int mode)
{
    m_mode = mode;
    m_edit->SetEditState(mode == 1 ? QStringLiteral("Add") : mode == 2 ? QStringLiteral("Edit") : QStringLiteral("Save"));
    DBGridEh1->setFocus();
    // For example, in mode 1 Add stays enabled to add more rows and Update is off. In mode 2 the
    // reverse holds. Save and Cancel are enabled only in modes 1 and 2.
    ToolButtonAdd->setEnabled(mode != 2);
    ToolButtonUpdate->setEnabled(mode != 1);
    ToolButtonSave->setEnabled(mode == 1 || mode == 2);
    ToolButtonCancel->setEnabled(mode == 1 || mode == 2);
}

void CommonDiseaseScreen::ToolButtonAddClick()
{
    if (!m_rows->isOpen())
        return;
    setMode(1);
    // The grid may be sorted, so the new source row is mapped to its view row before it becomes
    // current.
    const int row = m_rows->appendRow();
    DBGridEh1->setCurrentIndex(DBGridEh1->model()->index(DBGridEh1->viewRowOfSource(row), 0));
}

void CommonDiseaseScreen::ToolButtonUpdateClick()
{
    if (!m_rows->isOpen())
        return;
    setMode(2);
}

void CommonDiseaseScreen::ToolButtonCancelClick()
{
    // The look-up is hidden before the controller drops the pending changes, so it cannot write
    // into a row that is being discarded.
    IEditJBMC->hide();
    m_edit->Cancel();
    setMode(0);
}

void CommonDiseaseScreen::ToolButtonDeleteClick()
{
    // Deleting is refused while editing (mode 2) and when there is no row.
    if (!m_rows->isOpen() || m_rows->rowCount() == 0 || m_mode == 2)
        return;
    const int row = DBGridEh1->currentSourceRow();
    if (row < 0)
        return;
    if (!AskYesNo(QStringLiteral("是否删除该") + m_ownerName + QStringLiteral("的常用疾病")
                      + m_rows->text(row, QStringLiteral("JBBMMC")),
                  m_caption))
        return;
    // While adding, the row is dropped from the row set only; no statement is run here.
    if (m_mode == 1) {
        m_rows->deleteRow(row);
        return;
    }
    db::Connection &c = frmDB()->DBHis();
    try {
        // In browse mode the row is deleted straight away by its ID and committed on its own,
        // outside the controller.
        const int n = db::execSql(c, QStringLiteral("DELETE FROM XT_CYJBBM WHERE ID0000 = :id"),
                                  {{QStringLiteral("id"), m_rows->value(row, QStringLiteral("ID0000"))}});
        // No row affected means the row is already gone or has a different ID in the table. This
        // is reported like a database error and rolled back.
        if (n == 0)
            throw db::DbError::application(QStringLiteral("该常用疾病已被他人修改或删除，请刷新后重试！"));
        c.commit();
        ShowInfo(QStringLiteral("删除成功!"));
    } catch (const db::DbError &e) {
        // A failing rollback is ignored, so the original error is the one shown.
        try {
            c.rollback();
        } catch (const db::DbError &) {
        }
        ShowErrorDetail(m_caption, QStringLiteral("删除出错!"), e.text());
    }
    // The list is read again after both success and failure, so the grid matches the table.
    load();
}

void CommonDiseaseScreen::ToolButtonSaveClick()
{
    if (!m_rows->isOpen())
        return;
    // Hiding the look-up first means a half-chosen disease is not copied in after the rows are
    // checked.
    IEditJBMC->hide();
    db::Connection &c = frmDB()->DBHis();
    // The check runs for each row to be saved. It stops at the first empty field, and the field
    // name passed with the failure lets the controller point at it.
    const auto pass = [&c](EditRowSet &rows, int row) {
        if (rows.text(row, QStringLiteral("JBBMMC")).isEmpty())
            return RowCheck::fail(QStringLiteral("疾病名称不能为空，请重新输入！"), QStringLiteral("JBBMMC"));
        if (rows.text(row, QStringLiteral("ICD900")).isEmpty())
            return RowCheck::fail(QStringLiteral("ICD900不能为空，请重新输入！"), QStringLiteral("ICD900"));
        if (rows.text(row, QStringLiteral("PYSM00")).isEmpty())
            return RowCheck::fail(QStringLiteral("拼音首码不能为空，请重新输入！"), QStringLiteral("PYSM00"));
        if (rows.text(row, QStringLiteral("WBSM00")).isEmpty())
            return RowCheck::fail(QStringLiteral("五笔首码不能为空，请重新输入！"), QStringLiteral("WBSM00"));
        // A row with no ID gets the next value of the sequence, inside the check and so only for
        // rows that passed every test above.
        if (rows.text(row, QStringLiteral("ID0000")).isEmpty())
            rows.setValue(row, QStringLiteral("ID0000"), c.nextval(QStringLiteral("SQ_XT_CYJBBM_ID0000")));
        return RowCheck::pass();
    };
    std::optional<EditScreenController::QuietTexts> quiet;
    // Only the doctor's list passes its own quiet texts; the department's list leaves the
    // controller's defaults.
    if (!m_department)
        quiet = EditScreenController::QuietTexts{QStringLiteral("常用疾病维护出错"), QStringLiteral("常用疾病维护出错")};
    // Browse mode returns only when the save succeeds; after a failure the screen stays in its
    // editing mode.
    if (m_edit->Save(pass, quiet))
        setMode(0);
}

void CommonDiseaseScreen::PickDisease(const QString &typed)
{
    const QModelIndex cur = DBGridEh1->currentIndex();
    const int row = DBGridEh1->currentSourceRow();
    // The look-up opens only over the disease-name column; in any other column the typed key does
    // nothing here.
    if (row < 0 || m_rows->fieldOfColumn(cur.column()) != QLatin1String("JBBMMC"))
        return;
    // The row is remembered because the grid's current cell can move before the look-up closes.
    m_pickRow = row;
    const QRect r = DBGridEh1->visualRect(cur);
    // The look-up covers the cell and is at least 160 pixels wide, and 2 pixels taller than the
    // cell.
    IEditJBMC->setGeometry(r.left(), r.top(), std::max(r.width(), 160), r.height() + 2);
    // Clearing old results means an exit without a new choice cannot copy an earlier disease.
    IEditJBMC->ResultValues.clear();
    IEditJBMC->setText(typed);
    IEditJBMC->show();
    IEditJBMC->setFocus();
}

void CommonDiseaseScreen::pickerExit()
{
    const QStringList v = IEditJBMC->ResultValues;
    const int row = m_pickRow;
    // The row is filled only when the look-up still holds text, returned at least four values, and
    // the remembered row still exists in the row set.
    if (!IEditJBMC->text().trimmed().isEmpty() && v.size() >= 4 && row >= 0 && row < m_rows->rowCount()) {
        // The values are read in the order the look-up's fields were listed: name, ICD-9 code,
        // pinyin code, wubi code.
        m_rows->setValue(row, QStringLiteral("JBBMMC"), v.at(0).trimmed());
        m_rows->setValue(row, QStringLiteral("ICD900"), v.at(1).trimmed());
        m_rows->setValue(row, QStringLiteral("PYSM00"), v.at(2).trimmed());
        m_rows->setValue(row, QStringLiteral("WBSM00"), v.at(3).trimmed());
    }
    // The look-up is always reset and hidden here, whether or not a disease was taken.
    m_pickRow = -1;
    IEditJBMC->ResultValues.clear();
    IEditJBMC->clear();
    IEditJBMC->hide();
}

void CommonDiseaseScreen::enterInGrid()
{
    QAbstractItemModel *model = DBGridEh1->model();
    const QModelIndex cur = DBGridEh1->currentIndex();
    if (!cur.isValid())
        return;
    // Enter moves one column to the right until the last column.
    if (cur.column() + 1 < model->columnCount()) {
        DBGridEh1->setCurrentIndex(cur.sibling(cur.row(), cur.column() + 1));
        return;
    }
    // From the last column: a new row while adding or editing, else the next.
    int next = cur.row() + 1;
    // At the last column, adding or editing appends a new row and switches to mode 1. The right is
    // checked first because no guarded button is involved.
    if (m_mode == 1 || m_mode == 2) {
        if (!guard())
            return;
        setMode(1);
        next = DBGridEh1->viewRowOfSource(m_rows->appendRow());
    } else if (next >= model->rowCount()) {
        return;
    }
    DBGridEh1->setCurrentIndex(model->index(next, 0));
}

bool CommonDiseaseScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TfrmOperateModel::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    const int key = k->key();
    // Returning false lets the look-up handle Enter itself first. The queued call then runs
    // afterwards, moves focus back to the grid and moves to the ICD900 column of the same row.
    if (watched == IEditJBMC && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // Enter takes the choice and goes back to the grid on the ICD code.
        QMetaObject::invokeMethod(this, [this] {
            if (IEditJBMC->isVisible())
                DBGridEh1->setFocus();
            const QModelIndex cur = DBGridEh1->currentIndex();
            if (cur.isValid())
                DBGridEh1->setCurrentIndex(cur.sibling(cur.row(), m_rows->columnOfField(QStringLiteral("ICD900"))));
        }, Qt::QueuedConnection);
        return false;
    }
    if (watched != DBGridEh1)
        return TfrmOperateModel::eventFilter(watched, event);
    const QString field = m_rows->fieldOfColumn(DBGridEh1->currentIndex().column());
    // Backspace and Delete are swallowed on the owner-name column, which only the new-row defaults
    // fill.
    if (field == QLatin1String("KSBMMC") && (key == Qt::Key_Backspace || key == Qt::Key_Delete))
        return true;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        RunGuarded([this] { enterInGrid(); });
        return true;
    }
    // Tab moves by one cell and wraps between rows. For example, Backtab on column 0 of row 3 goes
    // to the last column of row 2. At the very first or very last cell nothing moves, but the key
    // is still swallowed.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        const QModelIndex cur = DBGridEh1->currentIndex();
        if (!cur.isValid())
            return true;
        const int cols = DBGridEh1->model()->columnCount();
        const bool back = key == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier);
        int row = cur.row(), col = cur.column() + (back ? -1 : 1);
        if (col < 0 && row > 0) {
            --row;
            col = cols - 1;
        } else if (col >= cols && row + 1 < DBGridEh1->model()->rowCount()) {
            ++row;
            col = 0;
        }
        if (col >= 0 && col < cols)
            DBGridEh1->setCurrentIndex(DBGridEh1->model()->index(row, col));
        return true;
    }
    // A key that can start a look-up opens it only on the disease-name column in modes 1 or 2. The
    // typed character is lower-cased and becomes the look-up's first text.
    const std::optional<QChar> typed = LookupStartChar(k);
    if (typed && field == QLatin1String("JBBMMC") && (m_mode == 1 || m_mode == 2)) {
        RunGuarded([&] { PickDisease(QString(typed->toLower())); });
        return true;
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

} // namespace ward
