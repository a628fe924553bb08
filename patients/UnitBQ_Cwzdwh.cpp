/*
 * Keeps the current ward's bed dictionary in BM_CWK000 in one editable grid, each bed with the
 * names of its nurse and three doctors. Departments come from the ward's departments and classes
 * from BM_CWDJ00 as pick lists; the four staff columns are filled only through one look-up whose
 * view is switched to the column's. Beds whose state is "1" or "2" are in use: locked and shown
 * blue, refused by edit and delete, passed over by the save check, and left alone by the update
 * and delete statements. Save stamps the ward number and requires department, state and class.
 */
#include "patients/UnitBQ_Cwzdwh.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/CheckedRowSet.h"
#include "components/EditScreenController.h"
#include "components/EditScreenParts.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kCwzdwhCaption = QStringLiteral("床位字典维护");
// The right of the menu command that opens the dialog covers its commands.
const QString kCwzdwhAction = QStringLiteral("BQ_C_CWZDWH");

// Left joins keep a bed listed when a staff number is 0 or unknown; its name is then null.
const QString kCwzdwhSelect = QStringLiteral(
    "SELECT c.CH0000, c.BQH000, c.KSH000, c.CWDJ00, c.FJH000, c.CWXZ00, c.ZRHS00, c.ZYYS00, c.ZZYS00, c.ZRYS00, "
    "c.CWZT00, c.CWYJ00, a.ZWXM00 AS ZRHSXM, b.ZWXM00 AS ZYYSXM, d.ZWXM00 AS ZZYSXM, e.ZWXM00 AS ZRYSXM "
    "FROM BM_CWK000 c LEFT JOIN BM_YGBM00 a ON a.YGBH00 = c.ZRHS00 LEFT JOIN BM_YGBM00 b ON b.YGBH00 = c.ZYYS00 "
    "LEFT JOIN BM_YGBM00 d ON d.YGBH00 = c.ZZYS00 LEFT JOIN BM_YGBM00 e ON e.YGBH00 = c.ZRYS00 "
    "WHERE c.BQH000 = :BQH000 ORDER BY c.CH0000");

// A bed is written only while it is not in use, so that a bed another
// workstation filled since it was read is never rewritten or deleted.
const QString kInsert = QStringLiteral(
    "INSERT INTO BM_CWK000 (CH0000, BQH000, KSH000, CWDJ00, FJH000, CWXZ00, ZRHS00, ZYYS00, ZZYS00, ZRYS00, CWZT00, "
    "CWYJ00) VALUES (:CH0000, :BQH000, :KSH000, :CWDJ00, :FJH000, :CWXZ00, COALESCE(:ZRHS00, 0), "
    "COALESCE(:ZYYS00, 0), COALESCE(:ZZYS00, 0), COALESCE(:ZRYS00, 0), :CWZT00, :CWYJ00)");
// A staff member never chosen is stored as 0. The row is found by its old bed number and ward, so
// renumbering a bed updates the stored row.
const QString kModify = QStringLiteral(
    "UPDATE BM_CWK000 SET CH0000 = :CH0000, BQH000 = :BQH000, KSH000 = :KSH000, CWDJ00 = :CWDJ00, FJH000 = :FJH000, "
    "CWXZ00 = :CWXZ00, ZRHS00 = COALESCE(:ZRHS00, 0), ZYYS00 = COALESCE(:ZYYS00, 0), ZZYS00 = COALESCE(:ZZYS00, 0), "
    "ZRYS00 = COALESCE(:ZRYS00, 0), CWZT00 = :CWZT00, CWYJ00 = :CWYJ00 "
    "WHERE CH0000 = :OLD_CH0000 AND BQH000 = :OLD_BQH000 AND CWZT00 NOT IN ('1', '2')");
// Same key and in-use rule as the update, so a bed that became in use since it was read is not
// deleted.
const QString kDelete =
    QStringLiteral("DELETE FROM BM_CWK000 WHERE CH0000 = :OLD_CH0000 AND BQH000 = :OLD_BQH000 AND CWZT00 NOT IN ('1', '2')");

// The staff columns: the name shown, the number stored, the look-up's view.
struct StaffColumn {
    // name is the grid column shown, number the stored column, view the look-up's source.
    const char *name, *number, *view;
};
const StaffColumn kStaff[] = {{"ZRHSXM", "ZRHS00", "VW_BQ_HS0000"},
                              {"ZYYSXM", "ZYYS00", "VW_BQ_ZYYS00"},
                              {"ZZYSXM", "ZZYS00", "VW_BQ_ZZYS00"},
                              {"ZRYSXM", "ZRYS00", "VW_BQ_ZRYS00"}};

// Matches without regard to case, e.g. "zzysxm" finds the attending column and its view
// VW_BQ_ZZYS00; any non-staff field gives nullptr.
const StaffColumn *staffColumn(const QString &field)
{
    for (const StaffColumn &s : kStaff)
        if (field.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

} // namespace

bool TfrmBQ_Cwzdwh::InUse(const QString &state)
{
    // Trimmed, so " 1" counts as in use; "0", "4" and any other value do not.
    return state.trimmed() == QLatin1String("1") || state.trimmed() == QLatin1String("2");
}

TfrmBQ_Cwzdwh::TfrmBQ_Cwzdwh(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_Cwzdwh"));
    setWindowTitle(kCwzdwhCaption);
    resize(960, 560);
    setWindowState(windowState() | Qt::WindowMaximized);
    auto *tools = new QHBoxLayout;
    AddEditToolButtons(this, tools,
                       {.add = &TBtnAdd, .del = &TBtnDelete, .edit = &TBtnEdit, .refresh = &TBtnRefresh,
                        .save = &TBtnSave, .cancel = &TBtnCancel, .exit = &TBtnExit, .help = &TBtnHelp});
    tools->addStretch();
    DBGridEhCwk = new TWardGrid(this);
    DBGridEhCwk->setObjectName(QStringLiteral("DBGridEhCwk"));
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addWidget(DBGridEhCwk, 1);

    m_beds = new CheckedRowSet(this);
    m_beds->setStatements(kInsert, kModify, kDelete);
    m_beds->setColumns({{QStringLiteral("CH0000"), QStringLiteral("床   号")},
                        {QStringLiteral("KSH000"), QStringLiteral("科   室")},
                        {QStringLiteral("CWDJ00"), QStringLiteral("床位分类")},
                        {QStringLiteral("FJH000"), QStringLiteral("房间号")},
                        {QStringLiteral("CWXZ00"), QStringLiteral("编制")},
                        {QStringLiteral("ZRHSXM"), QStringLiteral("责任护士")},
                        {QStringLiteral("ZYYSXM"), QStringLiteral("住院医生")},
                        {QStringLiteral("ZZYSXM"), QStringLiteral("主治医生")},
                        {QStringLiteral("ZRYSXM"), QStringLiteral("主任医生")},
                        {QStringLiteral("CWZT00"), QStringLiteral("状态")},
                        {QStringLiteral("CWYJ00"), QStringLiteral("床位押金")}});
    m_beds->setCheckField(QStringLiteral("CWXZ00"), QStringLiteral("0"), QStringLiteral("1"));
    // Only these two states are the dictionary's to give; the others are
    // set by admission and bed change.
    m_beds->setPickList(QStringLiteral("CWZT00"), {QStringLiteral("0"), QStringLiteral("4")},
                        {QStringLiteral("空床"), QStringLiteral("停用")});
    // The staff names cannot be typed; ShowPicker fills them with their numbers.
    for (const StaffColumn &s : kStaff)
        m_beds->setFieldReadOnly(QLatin1String(s.name), true);
    // The lock is decided per row from its state each time it is asked, so a state changed in the
    // grid changes the lock.
    m_beds->setRowLock([](const EditRowSet &rows, int row) { return InUse(rows.text(row, QStringLiteral("CWZT00"))); },
                       QColor(Qt::blue));
    // The first of the ward's departments is the default; before fillChoices has run the list is
    // empty and the department stays blank. A new bed starts empty, with 编制 "0" and a deposit of
    // 0.
    m_beds->setNewRowHandler([this](EditRowSet &rows, int row) {
        if (!m_departments.isEmpty())
            rows.setValue(row, QStringLiteral("KSH000"), m_departments.first());
        rows.setValue(row, QStringLiteral("CWZT00"), QStringLiteral("0"));
        rows.setValue(row, QStringLiteral("CWXZ00"), QStringLiteral("0"));
        rows.setValue(row, QStringLiteral("CWYJ00"), 0);
    });
    DBGridEhCwk->setSourceModel(m_beds);
    DBGridEhCwk->setColumnWidths({60, 90, 90, 60, 40, 70, 70, 70, 70, 60, 70});
    DBGridEhCwk->installEventFilter(this);

    // The view is that of the staff column the look-up opens on.
    InpEdtYg = CreateCellLookup(DBGridEhCwk, "InpEdtYg", QString(),
                                {{QStringLiteral("zwxm00"), QStringLiteral("姓名"), 80, true},
                                 {QStringLiteral("xkh000"), QStringLiteral("胸卡号"), 70, true},
                                 {QStringLiteral("pysm00"), QStringLiteral("拼音码"), 60, true},
                                 {QStringLiteral("wbsm00"), QStringLiteral("五笔码"), 60, true},
                                 {QStringLiteral("ygbh00"), QStringLiteral("ygbh00"), 0, false}},
                                QStringLiteral("xkh000"), QStringLiteral("zwxm00"));
    InpEdtYg->setInputFieldIndex(svBM);
    InpEdtYg->installEventFilter(this);
    connect(InpEdtYg, &TInputEditBDE::exited, this, [this] { PickerExit(); });

    setEditParts({.grid = DBGridEhCwk,
                  .rows = m_beds,
                  .edit = CreateEditController(this, kCwzdwhCaption, frmDB()->DBHis(), DBGridEhCwk, m_beds,
                                               {TBtnAdd, TBtnEdit, TBtnRefresh}, {TBtnSave, TBtnCancel}),
                  .lookups = {InpEdtYg},
                  .caption = kCwzdwhCaption,
                  .firstField = QStringLiteral("CH0000"),
                  // Every column is stepped through: the staff columns, read-only
                  // to typing, are filled through their look-up.
                  .lookupField = [](const QString &field) { return staffColumn(field) != nullptr; },
                  .openLookup = [this](const QString &first) { ShowPicker(first); }});
    connectEditCommands(this, kCwzdwhAction);
}

TfrmBQ_Cwzdwh::~TfrmBQ_Cwzdwh() = default;

void TfrmBQ_Cwzdwh::FormShow()
{
    TfrmRootModel::FormShow();
    hideLookups();
    SetEditState(QStringLiteral("Cancel"));
    // The pick lists, and so the default department of new rows, are set before the beds are read.
    fillChoices();
    readBeds();
}

void TfrmBQ_Cwzdwh::fillChoices()
{
    db::Connection &c = frmDB()->DBHis();
    // The department codes are kept for the new-row default; the class lists are needed only for
    // the pick list.
    m_departments.clear();
    m_departmentNames.clear();
    QStringList classes, classNames;
    try {
        db::Query k(c, QStringLiteral("SELECT q.KSH000, b.BMMC00 FROM BM_BQKS00 q JOIN BM_BMBM00 b ON b.BMBH00 = q.KSH000 "
                                      "WHERE q.BQH000 = :w ORDER BY q.KSH000"));
        // The departments are those linked to the current ward in BM_BQKS00, with their names from
        // the department table.
        k.bind(QStringLiteral("w"), CurrentWardId.trimmed().toLongLong()).exec();
        while (k.next()) {
            m_departments << QString::number(k.value(0).toLongLong());
            m_departmentNames << k.value(1).toString().trimmed();
        }
        db::Query d(c, QStringLiteral("SELECT CWDJ00, CWDJMC FROM BM_CWDJ00 ORDER BY CWDJ00"));
        d.exec();
        while (d.next()) {
            classes << QString::number(d.value(0).toLongLong());
            classNames << d.value(1).toString().trimmed();
        }
    } catch (const db::DbError &e) {
        // On failure the lists keep what was read before the error and are still set, possibly
        // empty.
        DBErrorResult = HandleDBError(kCwzdwhCaption, e.text());
    }
    m_beds->setPickList(QStringLiteral("KSH000"), m_departments, m_departmentNames);
    m_beds->setPickList(QStringLiteral("CWDJ00"), classes, classNames);
}

void TfrmBQ_Cwzdwh::readBeds()
{
    // Only the current ward's beds are read.
    readRows(frmDB()->DBHis(), kCwzdwhSelect, {{QStringLiteral("BQH000"), CurrentWardId.trimmed().toLongLong()}});
}

bool TfrmBQ_Cwzdwh::currentInUse() const
{
    const int row = DBGridEhCwk->currentSourceRow();
    // With no current row nothing counts as in use.
    return row >= 0 && InUse(m_beds->text(row, QStringLiteral("CWZT00")));
}

// ---- Commands --------------------------------------------------------------------------------

void TfrmBQ_Cwzdwh::TBtnEditClick()
{
    // Only the current row is checked here; other in-use rows are kept read-only by the row lock.
    if (m_beds->isOpen() && currentInUse()) {
        ShowWarning(QStringLiteral("正在使用的床位不能修改！"));
        return;
    }
    EditScreenBase::TBtnEditClick();
}

void TfrmBQ_Cwzdwh::TBtnRefreshClick()
{
    // Only offered while browsing: there is nothing pending to lose.
    if (m_edit->isEditing())
        return;
    readBeds();
}

void TfrmBQ_Cwzdwh::TBtnSaveClick()
{
    InpEdtYg->hide();
    DBGridEhCwk->setFocus();
    // The ward is read once and stamped on every free row by the check.
    const qint64 ward = CurrentWardId.trimmed().toLongLong();
    m_edit->Save(
        [ward](EditRowSet &rows, int row) {
            // A row with no bed number is dropped, not saved.
            if (rows.text(row, QStringLiteral("CH0000")).isEmpty())
                return RowCheck::drop();
            // An in-use row passes unchecked and unchanged; the update's WHERE clause leaves it as
            // stored.
            if (InUse(rows.text(row, QStringLiteral("CWZT00"))))
                return RowCheck::pass();
            // Every saved free row belongs to the current ward, whatever its BQH000 held.
            rows.setValue(row, QStringLiteral("BQH000"), ward);
            // The first missing required field fails the row with its message and field. Example:
            // bed "12" with department and state but no class fails with the class message.
            if (rows.text(row, QStringLiteral("KSH000")).isEmpty())
                return RowCheck::fail(QStringLiteral("科室必须填写！"), QStringLiteral("KSH000"));
            if (rows.text(row, QStringLiteral("CWZT00")).isEmpty())
                return RowCheck::fail(QStringLiteral("床位状态必须填写！"), QStringLiteral("CWZT00"));
            if (rows.text(row, QStringLiteral("CWDJ00")).isEmpty())
                return RowCheck::fail(QStringLiteral("床位分类必须填写！"), QStringLiteral("CWDJ00"));
            // A blank 编制 becomes "0" and a blank deposit 0 instead of failing.
            if (rows.text(row, QStringLiteral("CWXZ00")).isEmpty())
                rows.setValue(row, QStringLiteral("CWXZ00"), QStringLiteral("0"));
            if (rows.text(row, QStringLiteral("CWYJ00")).isEmpty())
                rows.setValue(row, QStringLiteral("CWYJ00"), 0);
            return RowCheck::pass();
        },
        EditScreenController::QuietTexts{QStringLiteral("床号全院唯一，不能重复！"),
                                         QStringLiteral("科室号，床位分类，编制，状态，押金不能为空！")});
}

void TfrmBQ_Cwzdwh::TBtnDeleteClick()
{
    // Refused before TakeRowForDelete, so an in-use bed is never offered for deletion.
    if (m_beds->isOpen() && currentInUse()) {
        ShowWarning(QStringLiteral("正在使用的床位不能删除！"));
        return;
    }
    const int row = TakeRowForDelete(*m_edit, DBGridEhCwk, m_beds);
    if (row < 0)
        return;
    // The bed is deleted by number and current ward; the beds are re-read only when the delete
    // took place, not when another workstation got there first.
    if (DeleteStoredRow(kCwzdwhCaption, frmDB()->DBHis(), kDelete,
                        {{QStringLiteral("OLD_CH0000"), m_beds->value(row, QStringLiteral("CH0000"))},
                         {QStringLiteral("OLD_BQH000"), CurrentWardId.trimmed().toLongLong()}},
                        QStringLiteral("该床位已被他人使用或删除"))
        == StoredDelete::Deleted)
        readBeds();
}

// ---- The staff look-up and the keys of the grid -------------------------------------------------

void TfrmBQ_Cwzdwh::ShowPicker(const QString &firstText)
{
    const int row = DBGridEhCwk->currentSourceRow();
    const StaffColumn *s = staffColumn(m_beds->fieldOfColumn(DBGridEhCwk->currentIndex().column()));
    // No look-up on no row, a non-staff column, while browsing, or on a locked row.
    if (row < 0 || !s || !m_edit->isEditing() || m_beds->isRowLocked(row))
        return;
    // The column's stored and shown fields are remembered for PickerExit, and the look-up reads
    // the column's own view.
    m_pickField = QLatin1String(s->number);
    m_pickName = QLatin1String(s->name);
    InpEdtYg->QueryOption().TableName = QLatin1String(s->view);
    startLookup(InpEdtYg, m_pickName, QString(), firstText);
}

void TfrmBQ_Cwzdwh::PickerExit()
{
    // A negative row means no look-up was open on a row.
    const int row = takeLookupRow();
    if (row < 0)
        return;
    const QStringList v = InpEdtYg->ResultValues;
    // 5 matches the five look-up columns; index 0 is the name and 4 the staff number.
    const bool chosen = lookupChosen(InpEdtYg, row, 5);
    if (chosen) {
        m_beds->setValue(row, m_pickName, v.at(0).trimmed());
        m_beds->setValue(row, m_pickField, v.at(4).trimmed().toLongLong());
    }
    // After a choice confirmed by Enter the grid goes on with the next column.
    if (endLookup(InpEdtYg, row, chosen))
        walkOn();
}

bool TfrmBQ_Cwzdwh::eventFilter(QObject *watched, QEvent *event)
{
    // Edit keys are handled first; only events editKey leaves go to the base filter.
    return editKey(watched, event) || TfrmRootModel::eventFilter(watched, event);
}

} // namespace ward
