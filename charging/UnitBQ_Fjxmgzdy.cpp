/*
 * Maintains the extra-item rules of BQ_DCXMGZ in one grid. The rows come from a query that joins
 * each rule to the names of its cause and its extra item. They are edited in a CheckedRowSet whose
 * insert, update and delete statements are set in the constructor, and the edit controller saves
 * them after a check of each row. The name and code cells cannot be typed in: a key there opens
 * the look-up that the row's cause or item kind selects. When that look-up exits, it writes the
 * name, the id and for charge items the remark back to the row, then moves to the next field.
 * Delete goes to the database at once and reads the list again.
 */
#include "charging/UnitBQ_Fjxmgzdy.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/TextHelpers.h"
#include "app/TfrmDB.h"
#include "charging/ChargeItemLookups.h"
#include "charging/RowKindWatch.h"
#include "components/CheckedRowSet.h"
#include "components/EditScreenController.h"
#include "components/EditScreenParts.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// The caption serves as the window title, the edit controller's caption, the title of error
// messages and the title of the delete question.
const QString kFjxmgzdyCaption = QStringLiteral("附加项目规则定义");
// The right of the menu command that opens the dialog covers its commands.
const QString kFjxmgzdyAction = QStringLiteral("BQ_S_FJXMGZDY");

// Every rule with the names of its cause and its extra item; a rule whose
// cause or item left its dictionary is not listed.
const QString kFjxmgzdySelect = QStringLiteral(
    "SELECT g.ID0000, g.LYXMID, g.CSLY00, g.DCXMID, g.BZ0000, g.XMLB00, g.CJFS00, g.SL0000, g.BQSFBZ, g.GJBM00, "
    "CASE WHEN g.XMLB00 = 0 THEN s.XMMC00 ELSE z.ZLXMJC END AS DCXMMC, "
    "CASE WHEN g.CSLY00 = '0' THEN f.YPYFMC ELSE p.PSMC00 END AS LYXMMC "
    "FROM BQ_DCXMGZ g LEFT JOIN BM_YYSFXM s ON s.SFXMID = g.DCXMID LEFT JOIN BM_ZLZD00 z ON z.ZLXMID = g.DCXMID "
    "LEFT JOIN BM_YPYF00 f ON TRIM(f.YFID00) = TRIM(g.LYXMID) LEFT JOIN BM_PS0000 p ON TRIM(p.PSID00) = TRIM(g.LYXMID) "
    "WHERE (CASE WHEN g.XMLB00 = 0 THEN s.XMMC00 ELSE z.ZLXMJC END) IS NOT NULL "
    "AND (CASE WHEN g.CSLY00 = '0' THEN f.YPYFMC ELSE p.PSMC00 END) IS NOT NULL ORDER BY g.ID0000");

// The method keys and the texts below are parallel lists: key i is shown as text i. Both lists
// have nine entries and must stay the same length and order.
const QStringList kMethodKeys{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                              QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                              QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
const QStringList kMethodTexts{QStringLiteral("每组(帖)一次"), QStringLiteral("每组(帖)N次"), QStringLiteral("每组N-1次"),
                               QStringLiteral("加药一次"),     QStringLiteral("每组M次"),     QStringLiteral("每组NM-1次"),
                               QStringLiteral("每天一次"),     QStringLiteral("每天首次N-1,其余N次"),
                               QStringLiteral("每组一次,每天－1次")};

} // namespace

// The toolbar, the grid and the hint line are laid out first, then the row set, then the look-ups,
// and last the edit parts that tie them together. setEditParts needs every look-up pointer, so the
// look-ups must already exist when it is called.
TfrmBQ_Fjxmgzdy::TfrmBQ_Fjxmgzdy(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_Fjxmgzdy"));
    setWindowTitle(kFjxmgzdyCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    resize(900, 460);
    auto *tools = new QHBoxLayout;
    AddEditToolButtons(this, tools,
                       {.add = &TBtnAdd, .del = &TBtnDelete, .edit = &TBtnEdit, .refresh = &TBtnRefresh,
                        .save = &TBtnSave, .cancel = &TBtnCancel, .exit = &TBtnExit, .help = &TBtnHelp});
    tools->addStretch();
    DBGridEhDcxmgz = new TWardGrid(this);
    DBGridEhDcxmgz->setObjectName(QStringLiteral("DBGridEhDcxmgz"));
    StatusBar = new QLabel(QStringLiteral("采集方式说明：N表示每组(帖)药的药品个数，M表示大输液的每次数量"), this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addWidget(DBGridEhDcxmgz, 1);
    root->addWidget(StatusBar);

    m_rules = new CheckedRowSet(this);
    // A new rule gets 'Y' in BQSFBZ when the row leaves it null. Updates and deletes find the row
    // by its ID0000 as it was read (OLD_ID0000), so a changed ID does not lose the stored row.
    m_rules->setStatements(
        QStringLiteral("INSERT INTO BQ_DCXMGZ (ID0000, LYXMID, CSLY00, DCXMID, XMLB00, CJFS00, BZ0000, SL0000, BQSFBZ, "
                       "GJBM00) VALUES (:ID0000, :LYXMID, :CSLY00, :DCXMID, :XMLB00, :CJFS00, :BZ0000, :SL0000, "
                       "COALESCE(:BQSFBZ, 'Y'), :GJBM00)"),
        QStringLiteral("UPDATE BQ_DCXMGZ SET LYXMID = :LYXMID, CSLY00 = :CSLY00, DCXMID = :DCXMID, XMLB00 = :XMLB00, "
                       "CJFS00 = :CJFS00, BZ0000 = :BZ0000, SL0000 = :SL0000, BQSFBZ = :BQSFBZ, GJBM00 = :GJBM00 "
                       "WHERE ID0000 = :OLD_ID0000"),
        QStringLiteral("DELETE FROM BQ_DCXMGZ WHERE ID0000 = :OLD_ID0000"));
    // The field order here sets the column order. The ten widths given to the grid below follow
    // this order.
    m_rules->setColumns({{QStringLiteral("ID0000"), QStringLiteral("序号")},
                         {QStringLiteral("CSLY00"), QStringLiteral("起因")},
                         {QStringLiteral("LYXMMC"), QStringLiteral("起因项目名称")},
                         {QStringLiteral("XMLB00"), QStringLiteral("附加项目类别")},
                         {QStringLiteral("DCXMMC"), QStringLiteral("附加项目名称")},
                         {QStringLiteral("GJBM00"), QStringLiteral("国家编码")},
                         {QStringLiteral("CJFS00"), QStringLiteral("计算办法")},
                         {QStringLiteral("SL0000"), QStringLiteral("倍数")},
                         {QStringLiteral("BQSFBZ"), QStringLiteral("病区")},
                         {QStringLiteral("BZ0000"), QStringLiteral("备注")}});
    // Only kind '0' is offered in the item-kind list. ShowPicker still handles kind '1'
    // (treatments) if a row holds it.
    m_rules->setPickList(QStringLiteral("CSLY00"), {QStringLiteral("0"), QStringLiteral("1")},
                         {QStringLiteral("用药"), QStringLiteral("皮试")});
    m_rules->setPickList(QStringLiteral("XMLB00"), {QStringLiteral("0")}, {QStringLiteral("收费项目")});
    m_rules->setPickList(QStringLiteral("CJFS00"), kMethodKeys, kMethodTexts);
    // The ward flag appears as a check box: checked stores 'Y' and unchecked stores 'N'.
    m_rules->setCheckField(QStringLiteral("BQSFBZ"), QStringLiteral("Y"), QStringLiteral("N"));
    // Names and codes are chosen through the look-ups only.
    for (const char *f : {"ID0000", "LYXMMC", "DCXMMC", "GJBM00"})
        m_rules->setFieldReadOnly(QLatin1String(f), true);
    // A new rule starts as a usage cause, item kind 0, a multiple of 1 and on for the ward. The
    // names, ids, code and method are left for the user to fill in.
    m_rules->setNewRowHandler([](EditRowSet &rows, int row) {
        rows.setValue(row, QStringLiteral("XMLB00"), 0);
        rows.setValue(row, QStringLiteral("SL0000"), 1);
        rows.setValue(row, QStringLiteral("CSLY00"), QStringLiteral("0"));
        rows.setValue(row, QStringLiteral("BQSFBZ"), QStringLiteral("Y"));
    });
    // Ten widths, one for each of the ten columns set above.
    DBGridEhDcxmgz->setSourceModel(m_rules);
    DBGridEhDcxmgz->setColumnWidths({40, 50, 110, 80, 160, 90, 130, 40, 40, 90});
    // The form filters the grid's keys so that editKey can open look-ups and move between cells.
    DBGridEhDcxmgz->installEventFilter(this);
    // A cause or item of the other dictionary must be chosen again.
    new RowKindWatch(m_rules, {{QStringLiteral("CSLY00"), {QStringLiteral("LYXMID"), QStringLiteral("LYXMMC")}},
                               {QStringLiteral("XMLB00"), {QStringLiteral("DCXMID"), QStringLiteral("DCXMMC")}}});

    // Each look-up gets the form's key filter, and its exited signal is routed to PickerExit along
    // with the look-up itself. PickerExit tells the five look-ups apart by that pointer.
    const auto wired = [this](TInputEditBDE *p) {
        p->installEventFilter(this);
        connect(p, &TInputEditBDE::exited, this, [this, p] { PickerExit(p); });
        return p;
    };
    // Builds a look-up placed in the grid over the given table. The last two arguments are the
    // code field and the name field.
    const auto picker = [this, wired](const char *name, const QString &table, const LookupFields &fields,
                                      const QString &code, const QString &nameField) {
        return wired(CreateCellLookup(DBGridEhDcxmgz, name, table, fields, code, nameField));
    };
    // Field order matters: PickerExit reads the usage id as the second result value (yfid00).
    InpEdtYpyf = picker("InpEdtYpyf", QStringLiteral("bm_ypyf00"),
                        {{QStringLiteral("ypyfmc"), QStringLiteral("药品用法名称"), 120, true},
                         {QStringLiteral("yfid00"), QStringLiteral("编号"), 50, true},
                         {QStringLiteral("pysm00"), QStringLiteral("拼音码"), 60, true},
                         {QStringLiteral("wbsm00"), QStringLiteral("五笔码"), 60, true}},
                        QStringLiteral("yfid00"), QStringLiteral("ypyfmc"));
    // psid00 is fourth and hidden (width 0). PickerExit reads it as result value 3.
    InpEdtps = picker("InpEdtps", QStringLiteral("bm_ps0000"),
                      {{QStringLiteral("psmc00"), QStringLiteral("皮试名称"), 120, true},
                       {QStringLiteral("pysm00"), QStringLiteral("拼音码"), 60, true},
                       {QStringLiteral("wbsm00"), QStringLiteral("五笔码"), 60, true},
                       {QStringLiteral("psid00"), QStringLiteral("psid00"), 0, false}},
                      QStringLiteral("psid00"), QStringLiteral("psmc00"));
    // PickerExit reads the remark at position 6 and the item id at position 7 of this look-up's
    // results.
    InpEdtSfxm = wired(CreateChargeItemLookup(DBGridEhDcxmgz, QStringLiteral("vw_bq_zysfxm"), QStringLiteral("项目名称"),
                                              150, QStringLiteral("项目编号"), 60,
                                              {{QStringLiteral("gjbm00"), QStringLiteral("国家编码"), 80, true},
                                               {QStringLiteral("bz0000"), QStringLiteral("备注"), 70, true},
                                               {QStringLiteral("sfxmid"), QStringLiteral("sfxmid"), 0, false}}));
    InpEdtSfxm->setDispWinWidth(500);
    // PickerExit reads the treatment's id at position 4 of this look-up's results.
    InpEdtZlxm = wired(CreateTreatmentItemLookup(DBGridEhDcxmgz, 150));
    // The national-code look-up lists codes with their item's name and amount. ShowPicker narrows
    // it to the codes of the row's extra item. PickerExit reads the code as the second result
    // value.
    InpEdtGJBM = picker("InpEdtGJBM", QStringLiteral("VW_BM_JSGJBM"),
                        {{QStringLiteral("xmmc00"), QStringLiteral("项目名称"), 150, true},
                         {QStringLiteral("gjbm00"), QStringLiteral("国家编码"), 90, true},
                         {QStringLiteral("pysm00"), QStringLiteral("拼音码"), 60, true},
                         {QStringLiteral("wbsm00"), QStringLiteral("五笔码"), 60, true},
                         {QStringLiteral("sfje00"), QStringLiteral("收费金额"), 60, true},
                         {QStringLiteral("sfxmid"), QStringLiteral("sfxmid"), 0, false}},
                        QStringLiteral("gjbm00"), QStringLiteral("xmmc00"));

    // The controller enables Add and Edit in browse state and Save and Cancel while editing. In a
    // new row the cursor starts in the cause column.
    setEditParts({.grid = DBGridEhDcxmgz,
                  .rows = m_rules,
                  .edit = CreateEditController(this, kFjxmgzdyCaption, frmDB()->DBHis(), DBGridEhDcxmgz, m_rules,
                                               {TBtnAdd, TBtnEdit}, {TBtnSave, TBtnCancel}),
                  .lookups = {InpEdtYpyf, InpEdtps, InpEdtSfxm, InpEdtZlxm, InpEdtGJBM},
                  .caption = kFjxmgzdyCaption,
                  .firstField = QStringLiteral("CSLY00"),
                  // The name and code columns, read-only to typing, open their look-ups.
                  .lookupField =
                      [](const QString &field) {
                          // Typing in these three columns opens a look-up instead of editing the
                          // cell.
                          return field == QLatin1String("LYXMMC") || field == QLatin1String("DCXMMC")
                                 || field == QLatin1String("GJBM00");
                      },
                  .openLookup = [this](const QString &first) { ShowPicker(first); }});
    // Each edit command is checked against the menu right before it runs.
    connectEditCommands(this, kFjxmgzdyAction);
}

TfrmBQ_Fjxmgzdy::~TfrmBQ_Fjxmgzdy() = default;

// Hides any look-up that was left open, puts the controls in browse state, and reads the rules
// again.
void TfrmBQ_Fjxmgzdy::FormShow()
{
    TfrmRootModel::FormShow();
    hideLookups();
    SetEditState(QStringLiteral("Cancel"));
    openList();
}

void TfrmBQ_Fjxmgzdy::openList()
{
    // Replaces the rows with the query result. Any change not yet saved is dropped.
    readRows(frmDB()->DBHis(), kFjxmgzdySelect);
}

// ---- Commands --------------------------------------------------------------------------------

void TfrmBQ_Fjxmgzdy::TBtnRefreshClick()
{
    // If the user keeps the pending changes, the list is not read again and the edits stay.
    if (mayDropPendingChanges())
        openList();
}

void TfrmBQ_Fjxmgzdy::TBtnSaveClick()
{
    // Moving the focus to the grid first ends any cell editor, so its value reaches the row set
    // before the rows are checked.
    DBGridEhDcxmgz->setFocus();
    db::Connection &c = frmDB()->DBHis();
    m_edit->Save(
        [&c](EditRowSet &rows, int row) {
            // Every row goes through the checks in this order. The first empty required field
            // stops the save and points at its column. For example, a blanked item in the second
            // row with stored ID 17 reports "第2行(序号17)".
            if (rows.text(row, QStringLiteral("DCXMMC")).isEmpty()) {
                // A new row without an extra item goes; a saved rule whose
                // item was emptied is not deleted by the save.
                if (rows.status(row) == EditRowSet::RowStatus::Inserted)
                    return RowCheck::drop();
                return RowCheck::fail(QStringLiteral("第%1行(序号%2)的附加项目名称已被清空，请重新选择附加项目或取消修改！")
                                          .arg(row + 1)
                                          .arg(rows.originalValue(row, QStringLiteral("ID0000")).toString()),
                                      QStringLiteral("DCXMMC"));
            }
            if (rows.text(row, QStringLiteral("CSLY00")).isEmpty())
                return RowCheck::fail(QStringLiteral("起因类别必须填写！"), QStringLiteral("CSLY00"));
            if (rows.text(row, QStringLiteral("LYXMMC")).isEmpty())
                return RowCheck::fail(QStringLiteral("起因项目名称必须填写！"), QStringLiteral("LYXMMC"));
            if (rows.text(row, QStringLiteral("XMLB00")).isEmpty())
                return RowCheck::fail(QStringLiteral("项目类别必须填写！"), QStringLiteral("XMLB00"));
            if (rows.text(row, QStringLiteral("CJFS00")).isEmpty())
                return RowCheck::fail(QStringLiteral("采集方式必须填写！"), QStringLiteral("CJFS00"));
            // A new row gets its ID from the sequence only while the ID is still empty. A row that
            // already took an ID in an earlier failed save keeps it.
            if (rows.status(row) == EditRowSet::RowStatus::Inserted && rows.text(row, QStringLiteral("ID0000")).isEmpty())
                rows.setValue(row, QStringLiteral("ID0000"), c.nextval(QStringLiteral("SQ_BQ_DCXMGZ_ID0000")));
            return RowCheck::pass();
        },
        EditScreenController::QuietTexts{
            QStringLiteral("同一个起因项目的附加项目不能重复！"),
            QStringLiteral("起因，起因项目，项目类别，附加项目类别，附加项目，计算办法，病区，倍数不能为空！")});
}

// Deleting bypasses the edit buffer. The current rule is removed at once with its own statement.
void TfrmBQ_Fjxmgzdy::TBtnDeleteClick()
{
    // A negative row means there is nothing to delete, or the delete could not proceed.
    const int row = TakeRowForDelete(*m_edit, DBGridEhDcxmgz, m_rules);
    if (row < 0)
        return;
    // The list is read again both after a delete and when the rule was already gone. Only a
    // declined delete keeps the list as it is.
    if (DeleteStoredRow(kFjxmgzdyCaption, frmDB()->DBHis(), QStringLiteral("DELETE FROM BQ_DCXMGZ WHERE ID0000 = :id"),
                        {{QStringLiteral("id"), m_rules->value(row, QStringLiteral("ID0000")).toLongLong()}},
                        QStringLiteral("该规则已被他人删除"))
        != StoredDelete::Declined)
        openList();
}

// ---- The look-ups --------------------------------------------------------------------------------

bool TfrmBQ_Fjxmgzdy::ShowPicker(const QString &firstText)
{
    // A look-up opens only for a current row while the screen is editing. Otherwise the method
    // returns false and the key is not taken.
    const int row = DBGridEhDcxmgz->currentSourceRow();
    if (row < 0 || !m_edit->isEditing())
        return false;
    const QString field = m_rules->fieldOfColumn(DBGridEhDcxmgz->currentIndex().column());
    TInputEditBDE *p = nullptr;
    // Item kind '1' opens the treatment look-up, and an empty kind or kind '0' opens the
    // charge-item look-up. For example, a row with kind '3' opens nothing.
    if (field == QLatin1String("DCXMMC")) {
        const QString kind = m_rules->text(row, QStringLiteral("XMLB00"));
        p = kind == QLatin1String("1") ? InpEdtZlxm : (kind.isEmpty() || kind == QLatin1String("0") ? InpEdtSfxm : nullptr);
    } else if (field == QLatin1String("LYXMMC")) {
        // Unlike the item kind, an empty cause opens no look-up: the cause must be '0' (usage) or
        // '1' (skin test).
        const QString cause = m_rules->text(row, QStringLiteral("CSLY00"));
        p = cause == QLatin1String("1") ? InpEdtps : (cause == QLatin1String("0") ? InpEdtYpyf : nullptr);
    } else if (field == QLatin1String("GJBM00")) {
        p = InpEdtGJBM;
        // The national codes are limited to those of the row's extra item, bound by its DCXMID. A
        // row with no item yet binds a null, so the list is filtered on a null id.
        p->QueryOption().FilterStr = QStringLiteral("sfxmid = :PSFXMID");
        p->QueryOption().FilterParams = {{QStringLiteral("PSFXMID"), m_rules->value(row, QStringLiteral("DCXMID"))}};
    }
    // startLookup receives a single space as the cell's placeholder text while the look-up is
    // open.
    return p && startLookup(p, field, QStringLiteral(" "), firstText);
}

void TfrmBQ_Fjxmgzdy::PickerExit(TInputEditBDE *picker)
{
    // takeLookupRow gives the row the look-up was opened for. When it is negative, nothing is
    // written back.
    const int row = takeLookupRow();
    if (row < 0)
        return;
    const QStringList v = picker->ResultValues;
    const QString text = picker->text().trimmed();
    // Each branch also checks that the result list is long enough to hold the index it reads. A
    // short result writes nothing and leaves next empty.
    const bool chosen = lookupChosen(picker, row, 1);
    QString next;
    if (chosen) {
        if (picker == InpEdtYpyf && v.size() > 1) {
            m_rules->setValue(row, QStringLiteral("LYXMMC"), text);
            m_rules->setValue(row, QStringLiteral("LYXMID"), v.at(1).trimmed());
            // After a cause is chosen the cursor moves to the item kind. After an item it moves to
            // the national code, and after a code to the method.
            next = QStringLiteral("XMLB00");
        } else if (picker == InpEdtps && v.size() > 3) {
            m_rules->setValue(row, QStringLiteral("LYXMMC"), text);
            m_rules->setValue(row, QStringLiteral("LYXMID"), v.at(3).trimmed());
            next = QStringLiteral("XMLB00");
        } else if (picker == InpEdtSfxm && v.size() > 7) {
            m_rules->setValue(row, QStringLiteral("DCXMMC"), text);
            m_rules->setValue(row, QStringLiteral("DCXMID"), v.at(7).trimmed().toLongLong());
            // The note keeps at most 10 bytes of the item's remark.
            const QString note = CopyGbk(v.at(6).trimmed(), 1, 10, false).trimmed();
            m_rules->setValue(row, QStringLiteral("BZ0000"), note.isEmpty() ? QVariant() : QVariant(note));
            next = QStringLiteral("GJBM00");
        } else if (picker == InpEdtZlxm && v.size() > 4) {
            m_rules->setValue(row, QStringLiteral("DCXMMC"), text);
            m_rules->setValue(row, QStringLiteral("DCXMID"), v.at(4).trimmed().toLongLong());
            next = QStringLiteral("GJBM00");
        } else if (picker == InpEdtGJBM && v.size() > 1) {
            m_rules->setValue(row, QStringLiteral("GJBM00"), v.at(1).trimmed());
            next = QStringLiteral("CJFS00");
        }
    }
    // endLookup hides the look-up and moves to next. With next empty, the cursor stays where it
    // is.
    endLookup(picker, row, chosen, next);
}

bool TfrmBQ_Fjxmgzdy::eventFilter(QObject *watched, QEvent *event)
{
    // The common edit keys are handled first. A key they take never reaches the base form's
    // filter.
    return editKey(watched, event) || TfrmRootModel::eventFilter(watched, event);
}

} // namespace ward
