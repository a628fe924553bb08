/*
 * Builds an editing dialog for treatment-item combinations (XT_ZHZLXM) and their detail items
 * (XT_ZHZLMX), filtered by a category from BM_ZLXMLB. Two EditRowSet models back the upper and
 * lower grids, and each is driven by its own EditScreenController. m_active follows the grid last
 * focused or clicked and decides which table add, edit and delete act on, while m_grid records
 * which of the two is being edited. setState moves the whole form between browsing and editing and
 * enables only the grid being edited. After each detail save or delete, a combination's YXBZ00 is
 * recomputed from whether it still has details.
 */
#include "queries/UnitBQ_Zlxmzh.h"

#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "components/EditRowSet.h"
#include "components/EditScreenController.h"
#include "components/EditScreenParts.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kZlxmzhCaption = QStringLiteral("诊疗项目组合设置");
const QString kZlxmzhRight = QStringLiteral("BQ_S_ZLXMZHDY");

// A combination is in force while it has details.
void markValidity(db::Connection &c, qint64 combination)
{
    db::execSql(c,
                QStringLiteral("UPDATE XT_ZHZLXM SET YXBZ00 = CASE WHEN (SELECT COUNT(*) FROM XT_ZHZLMX x "
                               "WHERE x.ZHXMID = XT_ZHZLXM.ZHXMID) = 0 THEN 'N' ELSE 'Y' END WHERE ZHXMID = :z"),
                {{QStringLiteral("z"), combination}});
}

// Errors from the rollback are swallowed so the caller can still report the original database
// error.
void rollbackQuietly(db::Connection &c)
{
    try {
        c.rollback();
    } catch (const db::DbError &) {
    }
}

} // namespace

TfrmBQ_Zlxmzh::TfrmBQ_Zlxmzh(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_Zlxmzh"));
    setWindowTitle(kZlxmzhCaption);
    setProperty("helpTopic", QStringLiteral("诊疗项目组合定义"));
    resize(860, 620);
    auto *tools = new QHBoxLayout;
    AddEditToolButtons(this, tools,
                       {.add = &TBtnAdd, .del = &TBtnDelete, .edit = &TBtnEdit, .refresh = &TBtnRefresh,
                        .save = &TBtnSave, .cancel = &TBtnCancel, .exit = &TBtnExit, .help = &TBtnHelp});
    tools->addStretch();
    ECmbZlxmlb = new TExpandComboBox(this);
    ECmbZlxmlb->setObjectName(QStringLiteral("ECmbZlxmlb"));
    ECmbZlxmlb->setMinimumWidth(160);
    DBGridEhZhzlxm = new TWardGrid(this);
    DBGridEhZhzlxm->setObjectName(QStringLiteral("DBGridEhZhzlxm"));
    DBGridEhZhzlmx = new TWardGrid(this);
    DBGridEhZhzlmx->setObjectName(QStringLiteral("DBGridEhZhzlmx"));
    // The combination grid starts as the active one, so the buttons act on it until the detail
    // grid gets focus or a click.
    m_active = DBGridEhZhzlxm;

    m_comb = new EditRowSet(this);
    // Updates and deletes find the row by the :OLD_ key value, so the UPDATE can also rewrite
    // ZHXMID.
    m_comb->setStatements(
        QStringLiteral("INSERT INTO XT_ZHZLXM (ZHXMID, ZHXMBH, LBBH00, ZHXMMC, PYSM00, WBSM00, YXBZ00, DW0000) VALUES "
                       "(:ZHXMID, :ZHXMBH, :LBBH00, :ZHXMMC, :PYSM00, :WBSM00, :YXBZ00, :DW0000)"),
        QStringLiteral("UPDATE XT_ZHZLXM SET ZHXMID = :ZHXMID, ZHXMBH = :ZHXMBH, LBBH00 = :LBBH00, ZHXMMC = :ZHXMMC, "
                       "PYSM00 = :PYSM00, WBSM00 = :WBSM00, YXBZ00 = :YXBZ00, DW0000 = :DW0000 WHERE ZHXMID = :OLD_ZHXMID"),
        QStringLiteral("DELETE FROM XT_ZHZLXM WHERE ZHXMID = :OLD_ZHXMID"));
    m_comb->setColumns({{QStringLiteral("ZHXMID"), QStringLiteral("序号")},
                        {QStringLiteral("ZHXMBH"), QStringLiteral("编号")},
                        {QStringLiteral("LBBH00"), QStringLiteral("类别")},
                        {QStringLiteral("ZHXMMC"), QStringLiteral("组合项目名称")},
                        {QStringLiteral("PYSM00"), QStringLiteral("拼音首码")},
                        {QStringLiteral("WBSM00"), QStringLiteral("五笔首码")},
                        {QStringLiteral("YXBZ00"), QStringLiteral("有效")},
                        {QStringLiteral("DW0000"), QStringLiteral("单位")}});
    // Users cannot type these: ZHXMID and ZHXMBH are filled from the sequence at save, and YXBZ00
    // is set only by code.
    for (const char *f : {"ZHXMID", "ZHXMBH", "YXBZ00"})
        m_comb->setFieldReadOnly(QLatin1String(f), true);
    m_comb->setPickList(QStringLiteral("YXBZ00"), {QStringLiteral("Y"), QStringLiteral("N")},
                        {QStringLiteral("是"), QStringLiteral("否")});
    // A new combination starts as not in force; markValidity sets it to Y once it has details.
    m_comb->setNewRowHandler([](EditRowSet &rows, int row) { rows.setValue(row, QStringLiteral("YXBZ00"), QStringLiteral("N")); });
    DBGridEhZhzlxm->setSourceModel(m_comb);

    m_detail = new EditRowSet(this);
    // Detail rows have no single key, so updates and deletes match all four old values. COALESCE
    // lets a null item number match a null.
    m_detail->setStatements(
        QStringLiteral("INSERT INTO XT_ZHZLMX (ZHXMID, ZLXMID, ZLXMJC, ZLXMBH) VALUES (:ZHXMID, :ZLXMID, :ZLXMJC, :ZLXMBH)"),
        QStringLiteral("UPDATE XT_ZHZLMX SET ZHXMID = :ZHXMID, ZLXMID = :ZLXMID, ZLXMJC = :ZLXMJC, ZLXMBH = :ZLXMBH "
                       "WHERE ZHXMID = :OLD_ZHXMID AND ZLXMID = :OLD_ZLXMID AND ZLXMJC = :OLD_ZLXMJC "
                       "AND COALESCE(ZLXMBH, ' ') = COALESCE(:OLD_ZLXMBH, ' ')"),
        QStringLiteral("DELETE FROM XT_ZHZLMX WHERE ZHXMID = :OLD_ZHXMID AND ZLXMID = :OLD_ZLXMID AND ZLXMJC = :OLD_ZLXMJC "
                       "AND COALESCE(ZLXMBH, ' ') = COALESCE(:OLD_ZLXMBH, ' ')"));
    m_detail->setColumns({{QStringLiteral("ZLXMJC"), QStringLiteral("明细项目名称")},
                          {QStringLiteral("ZLXMID"), QStringLiteral("明细项序号")},
                          {QStringLiteral("ZLXMBH"), QStringLiteral("明细项编号")}});
    m_detail->setFieldReadOnly(QStringLiteral("ZLXMID"), true);
    m_detail->setFieldReadOnly(QStringLiteral("ZLXMBH"), true);
    DBGridEhZhzlmx->setSourceModel(m_detail);
    DBGridEhZhzlmx->setColumnWidth(0, 220);

    // Both controllers get the same DBHis connection that the form's own statements use.
    m_combEdit = new EditScreenController(this, kZlxmzhCaption, frmDB()->DBHis());
    m_combEdit->setGrid(DBGridEhZhzlxm, m_comb);
    m_detailEdit = new EditScreenController(this, kZlxmzhCaption, frmDB()->DBHis());
    m_detailEdit->setGrid(DBGridEhZhzlmx, m_detail);

    // The look-up lists VW_XT_ZHKYXM with its fifth column, zlxmid, hidden at width 0. pickerExit
    // reads ResultValues by position, index 1 as the item number and index 4 as the id, so this
    // column order must stay in step with it.
    InpEdtMxxm = CreateCellLookup(DBGridEhZhzlmx, "InpEdtMxxm", QStringLiteral("VW_XT_ZHKYXM"),
                                  {{QStringLiteral("zlxmjc"), QStringLiteral("医技项目名称"), 120, true},
                                   {QStringLiteral("zlxmbh"), QStringLiteral("项目编号"), 120, true},
                                   {QStringLiteral("pysm00"), QStringLiteral("拼音码"), 80, true},
                                   {QStringLiteral("wbsm00"), QStringLiteral("五笔码"), 80, true},
                                   {QStringLiteral("zlxmid"), QStringLiteral("zlxmid"), 0, false}},
                                  QStringLiteral("zlxmid"), QStringLiteral("zlxmjc"));
    // The picker's events are filtered so that eventFilter can handle Enter inside it.
    InpEdtMxxm->installEventFilter(this);
    connect(InpEdtMxxm, &TInputEditBDE::exited, this, [this] { RunGuarded([this] { pickerExit(); }); });

    auto *filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("请选择诊疗项目类别："), this));
    filter->addWidget(ECmbZlxmlb);
    filter->addStretch();
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addLayout(filter);
    root->addWidget(new QLabel(QStringLiteral("组合项目："), this));
    root->addWidget(DBGridEhZhzlxm, 3);
    root->addWidget(new QLabel(QStringLiteral("组合项目明细："), this));
    root->addWidget(DBGridEhZhzlmx, 2);

    using F = TfrmBQ_Zlxmzh;
    // Add, delete, edit, refresh and save go through ConnectGuardedCommands with the form's right;
    // cancel goes through ConnectCommands without it.
    ConnectGuardedCommands(this, kZlxmzhRight,
                           {{TBtnAdd, &F::TBtnAddClick},
                            {TBtnDelete, &F::TBtnDeleteClick},
                            {TBtnEdit, &F::TBtnEditClick},
                            {TBtnRefresh, &F::TBtnRefreshClick},
                            {TBtnSave, &F::TBtnSaveClick}});
    ConnectCommands(this, {{TBtnCancel, &F::TBtnCancelClick}});
    connect(TBtnExit, &QToolButton::clicked, this, &QDialog::reject);
    connect(TBtnHelp, &QToolButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("诊疗项目组合定义")); });
    // TBtnAdd is enabled only while browsing, so a category or row change during an edit does not
    // reload the models over the pending rows.
    connect(ECmbZlxmlb, &QComboBox::currentIndexChanged, this, [this] {
        if (TBtnAdd->isEnabled())
            RunGuarded([this] { loadCombinations(); });
    });
    connect(DBGridEhZhzlxm, &TWardGrid::currentSourceRowChanged, this, [this] {
        if (TBtnAdd->isEnabled())
            RunGuarded([this] { loadDetails(); });
    });
    for (TWardGrid *g : {DBGridEhZhzlxm, DBGridEhZhzlmx}) {
        g->installEventFilter(this);
        g->viewport()->installEventFilter(this);
    }
    connect(m_comb, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        // Only changes to ZHXMMC pass, and none while m_settingName is set, so the codes nameTyped
        // writes back do not start it again.
        if (m_settingName || m_comb->fieldOfColumn(from.column()) != QLatin1String("ZHXMMC"))
            return;
        for (int r = from.row(); r <= to.row(); ++r)
            RunGuarded([this, r] { nameTyped(r); });
    });
}

TfrmBQ_Zlxmzh::~TfrmBQ_Zlxmzh() = default;

void TfrmBQ_Zlxmzh::FormShow()
{
    TfrmRootModel::FormShow();
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT LBBH00, LBMC00 FROM BM_ZLXMLB ORDER BY LBBH00"));
    q.exec();
    // Both lists start with an empty entry meaning all categories; mid(1) leaves that entry out of
    // the LBBH00 pick list.
    QStringList names{QString()}, codes{QString()};
    while (q.next()) {
        names << q.text(QStringLiteral("LBMC00")).trimmed();
        codes << QString::number(q.integer(QStringLiteral("LBBH00")));
    }
    {
        // Signals are blocked while the combo is filled so its index-changed handler does not load
        // anything; the load is done below, after setState.
        const QSignalBlocker block(ECmbZlxmlb);
        ECmbZlxmlb->setItemsAndValues(names, codes);
        ECmbZlxmlb->setCurrentIndex(0);
    }
    m_comb->setPickList(QStringLiteral("LBBH00"), codes.mid(1), names.mid(1));
    // The Save state comes first because it enables TBtnAdd, which the row-change handlers check.
    setState(QStringLiteral("Save"));
    loadCombinations();
    // The first combination is selected on its LBBH00 cell and its details are loaded. With no
    // combinations, loadDetails binds -1.
    const int col = m_comb->columnOfField(QStringLiteral("LBBH00"));
    if (m_comb->rowCount() > 0)
        DBGridEhZhzlxm->setCurrentIndex(DBGridEhZhzlxm->model()->index(0, col));
    loadDetails();
}

// ---- States -----------------------------------------------------------------------------

void TfrmBQ_Zlxmzh::setState(const QString &state)
{
    // States are matched case-insensitively after trimming; an unknown one only shows a message
    // and changes nothing.
    const QString s = state.trimmed().toUpper();
    const bool editing = s == QLatin1String("ADD") || s == QLatin1String("EDIT");
    if (!editing && s != QLatin1String("SAVE") && s != QLatin1String("CANCEL") && s != QLatin1String("REFRESH")) {
        messageBox(DialogRequest::Plain, kZlxmzhCaption, QStringLiteral("无此状态！"), QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    m_state = s;
    // m_grid decides which controller gets the edit state, and the other stays in Save. Example:
    // Add with m_grid ZHXM puts the combination controller into Add, disables the detail grid, the
    // category box and Add/Edit, and enables Save and Cancel.
    const bool comb = m_grid == QLatin1String("ZHXM");
    m_combEdit->SetEditState(editing && comb ? state : QStringLiteral("Save"));
    m_detailEdit->SetEditState(editing && !comb ? state : QStringLiteral("Save"));
    TBtnAdd->setEnabled(!editing);
    TBtnEdit->setEnabled(!editing);
    TBtnSave->setEnabled(editing);
    TBtnCancel->setEnabled(editing);
    ECmbZlxmlb->setEnabled(!editing);
    DBGridEhZhzlxm->setEnabled(!editing || comb);
    DBGridEhZhzlmx->setEnabled(!editing || !comb);
}

// ---- Reading ------------------------------------------------------------------------------

void TfrmBQ_Zlxmzh::loadCombinations()
{
    const QString category = ECmbZlxmlb->currentValue().trimmed();
    QString sql = QStringLiteral("SELECT ZHXMID, ZHXMMC, PYSM00, WBSM00, YXBZ00, LBBH00, DW0000, ZHXMBH FROM XT_ZHZLXM");
    QVariantMap binds;
    // An empty category value, the first item, loads every combination; otherwise the code is
    // bound as a number.
    if (!category.isEmpty()) {
        sql += QStringLiteral(" WHERE LBBH00 = :LBBH00");
        binds.insert(QStringLiteral("LBBH00"), category.toLongLong());
    }
    sql += QStringLiteral(" ORDER BY ZHXMID");
    m_comb->open(frmDB()->DBHis(), sql, binds);
    // The first row is made current only when the grid has no valid current index.
    if (m_comb->rowCount() > 0 && !DBGridEhZhzlxm->currentIndex().isValid())
        DBGridEhZhzlxm->setCurrentIndex(DBGridEhZhzlxm->model()->index(0, 0));
    loadDetails();
}

qint64 TfrmBQ_Zlxmzh::currentCombination() const
{
    const int row = DBGridEhZhzlxm->currentSourceRow();
    // -1 means there is no usable combination: either no current row, or a new row whose ZHXMID
    // stays empty until it is saved. Callers test for < 0.
    if (row < 0 || m_comb->text(row, QStringLiteral("ZHXMID")).isEmpty())
        return -1;
    return m_comb->value(row, QStringLiteral("ZHXMID")).toLongLong();
}

void TfrmBQ_Zlxmzh::loadDetails()
{
    m_detail->open(frmDB()->DBHis(),
                   QStringLiteral("SELECT ZHXMID, ZLXMID, ZLXMJC, ZLXMBH FROM XT_ZHZLMX WHERE ZHXMID = :zhxmid ORDER BY ZLXMID"),
                   {{QStringLiteral("zhxmid"), currentCombination()}});
}

// Selects the row with the given id if it is still loaded, and otherwise leaves the current row
// where it is. Details are reloaded either way.
void TfrmBQ_Zlxmzh::gotoCombination(qint64 combination)
{
    for (int r = 0; r < m_comb->rowCount(); ++r) {
        if (m_comb->value(r, QStringLiteral("ZHXMID")).toLongLong() == combination) {
            DBGridEhZhzlxm->setCurrentSourceRow(r);
            break;
        }
    }
    loadDetails();
}

// ---- Commands ---------------------------------------------------------------------------

void TfrmBQ_Zlxmzh::TBtnAddClick()
{
    // Adding a detail needs a saved combination, because the new row's ZHXMID and the look-up
    // filter both use its id, and the filter also uses its stored LBBH00.
    if (!m_comb->isOpen())
        return;
    if (m_active == DBGridEhZhzlmx) {
        if (m_comb->rowCount() == 0 || currentCombination() < 0)
            return;
        const int row = DBGridEhZhzlxm->currentSourceRow();
        m_editedCombination = currentCombination();
        InpEdtMxxm->clear();
        InpEdtMxxm->ResultValues.clear();
        m_grid = QStringLiteral("MXXM");
        // Items of the combination's category, the combination itself excluded;
        // both numbers come from the stored row.
        InpEdtMxxm->QueryOption().FilterStr = QStringLiteral("Lbbh00=%1 And zlxmid<>%2")
                                                   .arg(m_comb->value(row, QStringLiteral("LBBH00")).toLongLong())
                                                   .arg(m_editedCombination);
        setState(QStringLiteral("Add"));
        // The row is appended after setState and gets its ZHXMID at once. The current index is set
        // through viewRowOfSource because view rows and source rows can differ.
        const int added = m_detail->appendRow();
        m_detail->setValue(added, QStringLiteral("ZHXMID"), m_editedCombination);
        DBGridEhZhzlmx->setCurrentIndex(DBGridEhZhzlmx->model()->index(DBGridEhZhzlmx->viewRowOfSource(added), 0));
        DBGridEhZhzlmx->setFocus();
        return;
    }
    m_grid = QStringLiteral("ZHXM");
    setState(QStringLiteral("Add"));
    // A new combination opens on its LBBH00 cell, the first field that is not read-only.
    const int added = m_comb->appendRow();
    DBGridEhZhzlxm->setCurrentIndex(DBGridEhZhzlxm->model()->index(DBGridEhZhzlxm->viewRowOfSource(added),
                                                                   m_comb->columnOfField(QStringLiteral("LBBH00"))));
    DBGridEhZhzlxm->setFocus();
}

void TfrmBQ_Zlxmzh::TBtnEditClick()
{
    if (!m_comb->isOpen() || !m_detail->isOpen())
        return;
    // Editing details needs only a saved current combination. The pending id and the look-up
    // filter are set as in add, so save and the picker can use them.
    if (m_active == DBGridEhZhzlmx) {
        if (currentCombination() < 0)
            return;
        m_grid = QStringLiteral("MXXM");
        m_editedCombination = currentCombination();
        const int row = DBGridEhZhzlxm->currentSourceRow();
        InpEdtMxxm->QueryOption().FilterStr = QStringLiteral("Lbbh00=%1 And zlxmid<>%2")
                                                   .arg(m_comb->value(row, QStringLiteral("LBBH00")).toLongLong())
                                                   .arg(m_editedCombination);
    } else {
        m_grid = QStringLiteral("ZHXM");
    }
    setState(QStringLiteral("Edit"));
}

void TfrmBQ_Zlxmzh::TBtnCancelClick()
{
    // Cancel goes to the controller that m_grid names, the one setState put into edit mode.
    InpEdtMxxm->clear();
    InpEdtMxxm->hide();
    (m_grid == QLatin1String("ZHXM") ? m_combEdit : m_detailEdit)->Cancel();
    setState(QStringLiteral("Cancel"));
}

void TfrmBQ_Zlxmzh::TBtnRefreshClick()
{
    // The current id is kept across the reload so the same combination is selected again if it
    // still exists.
    const qint64 keep = currentCombination();
    loadCombinations();
    gotoCombination(keep);
}

void TfrmBQ_Zlxmzh::TBtnDeleteClick()
{
    db::Connection &c = frmDB()->DBHis();
    // An enabled Save button means an edit is in progress. Then a delete only removes the pending
    // row from the model, to be written at save; otherwise the user is asked and the row is
    // deleted from the database at once.
    const bool editing = TBtnSave->isEnabled();
    if (m_active == DBGridEhZhzlmx) {
        const int row = DBGridEhZhzlmx->currentSourceRow();
        if (!m_detail->isOpen() || m_detail->rowCount() == 0 || row < 0)
            return;
        const qint64 combination = currentCombination();
        if (editing) {
            m_detail->deleteRow(row);
            return;
        }
        if (!AskYesNo(QStringLiteral("您确定要删除明细项目\"") + m_detail->text(row, QStringLiteral("ZLXMJC"))
                          + QLatin1Char('"'),
                      QStringLiteral("删除组合项目确认")))
            return;
        // DeleteOneRow gets the message to show when no row is deleted and markValidity to run
        // afterwards, so the flag follows the details that remain. When it returns an error text,
        // that text is shown.
        if (const std::optional<QString> error =
                DeleteOneRow(c, QStringLiteral("DELETE FROM XT_ZHZLMX WHERE ZHXMID = :z AND ZLXMID = :i"),
                             {{QStringLiteral("z"), combination},
                              {QStringLiteral("i"), m_detail->value(row, QStringLiteral("ZLXMID"))}},
                             QStringLiteral("该明细项目已被他人修改或删除，请刷新后重试！"),
                             [&c, combination] { markValidity(c, combination); }))
            ShowErrorDetail(kZlxmzhCaption, *error);
        // Reloading shows the new YXBZ00, and the same combination is selected again.
        loadCombinations();
        gotoCombination(combination);
        return;
    }
    const int row = DBGridEhZhzlxm->currentSourceRow();
    if (!m_comb->isOpen() || m_comb->rowCount() == 0 || row < 0)
        return;
    if (editing) {
        m_comb->deleteRow(row);
        return;
    }
    if (!AskYesNo(QStringLiteral("您确定要删除组合项目\"") + m_comb->text(row, QStringLiteral("ZHXMMC")) + QLatin1Char('"'),
                  QStringLiteral("删除组合项目确认")))
        return;
    const QVariant id = m_comb->value(row, QStringLiteral("ZHXMID"));
    try {
        // The details first, then the combination, in one transaction.
        db::execSql(c, QStringLiteral("DELETE FROM XT_ZHZLMX WHERE ZHXMID = :z"), {{QStringLiteral("z"), id}});
        // Zero deleted rows is treated as the combination being gone already; the thrown error
        // takes the rollback path, which also undoes the detail delete.
        const int n = db::execSql(c, QStringLiteral("DELETE FROM XT_ZHZLXM WHERE ZHXMID = :z"), {{QStringLiteral("z"), id}});
        if (n == 0)
            throw db::DbError::application(QStringLiteral("该组合项目已被他人修改或删除，请刷新后重试！"));
        c.commit();
    } catch (const db::DbError &e) {
        rollbackQuietly(c);
        ShowErrorDetail(kZlxmzhCaption, e.text());
    }
    // The list is reloaded whether the delete succeeded or not.
    loadCombinations();
}

// Runs after a controller save: it recomputes the one combination's flag, removes details whose
// combination no longer exists, and commits both together. It returns false after a rollback and
// an error report.
bool TfrmBQ_Zlxmzh::updateValidity(qint64 combination)
{
    db::Connection &c = frmDB()->DBHis();
    try {
        markValidity(c, combination);
        // Details of combinations deleted from the pending rows go with them.
        db::execSql(c, QStringLiteral("DELETE FROM XT_ZHZLMX WHERE NOT EXISTS (SELECT 1 FROM XT_ZHZLXM z "
                                      "WHERE z.ZHXMID = XT_ZHZLMX.ZHXMID)"));
        c.commit();
    } catch (const db::DbError &e) {
        rollbackQuietly(c);
        DBErrorResult = HandleDBError(kZlxmzhCaption, e.text());
        return false;
    }
    return true;
}

void TfrmBQ_Zlxmzh::TBtnSaveClick()
{
    if (!TBtnSave->isEnabled())
        return;
    InpEdtMxxm->hide();
    db::Connection &c = frmDB()->DBHis();
    if (m_grid == QLatin1String("ZHXM")) {
        // Each pending row goes through this check. A row without a name is dropped rather than
        // saved; otherwise the category, pinyin code and wubi code are required in that order.
        const auto pass = [&c](EditRowSet &rows, int row) {
            if (rows.text(row, QStringLiteral("ZHXMMC")).isEmpty())
                return RowCheck::drop();
            if (rows.text(row, QStringLiteral("LBBH00")).isEmpty())
                return RowCheck::fail(QStringLiteral("项目类别必须填写！"), QStringLiteral("LBBH00"));
            if (rows.text(row, QStringLiteral("PYSM00")).isEmpty())
                return RowCheck::fail(QStringLiteral("拼音码必须填写！"), QStringLiteral("PYSM00"));
            if (rows.text(row, QStringLiteral("WBSM00")).isEmpty())
                return RowCheck::fail(QStringLiteral("五笔码必须填写！"), QStringLiteral("WBSM00"));
            // The category comes from the pick list as text and is stored back as a number before
            // the statement binds it.
            rows.setValue(row, QStringLiteral("LBBH00"), rows.text(row, QStringLiteral("LBBH00")).toLongLong());
            // A new row takes its id from the sequence and uses the same number as its code:
            // nextval 42 gives ZHXMID 42 and ZHXMBH "42".
            if (rows.text(row, QStringLiteral("ZHXMID")).isEmpty()) {
                const qint64 id = c.nextval(QStringLiteral("SQ_XT_ZHZLXM_ZHXMID"));
                rows.setValue(row, QStringLiteral("ZHXMID"), id);
                rows.setValue(row, QStringLiteral("ZHXMBH"), QString::number(id));
            }
            if (rows.text(row, QStringLiteral("YXBZ00")).isEmpty())
                rows.setValue(row, QStringLiteral("YXBZ00"), QStringLiteral("N"));
            return RowCheck::pass();
        };
        // keep is read before the save, so for a new row, whose id is still empty, it is -1.
        // updateValidity then marks no combination, but its delete of orphan details still runs.
        const qint64 keep = currentCombination();
        // A false return, from a failed check or a failed write, returns here before setState, so
        // the form stays in edit mode.
        if (!m_combEdit->Save(pass, EditScreenController::QuietTexts{QStringLiteral("组合项目不能重复定义！"),
                                                                     QStringLiteral("编号，类别，项目名称，有效标志不能为空！")}))
            return;
        updateValidity(keep);
        ShowInfo(QStringLiteral("组合项目保存成功！"));
        setState(QStringLiteral("Save"));
        loadCombinations();
        gotoCombination(keep);
        return;
    }
    // The details are checked against the combination recorded at add or edit, not the current
    // row, so a row without ZHXMID still goes to that combination.
    const qint64 combination = m_editedCombination;
    const auto pass = [combination](EditRowSet &rows, int row) {
        if (rows.text(row, QStringLiteral("ZHXMID")).isEmpty())
            rows.setValue(row, QStringLiteral("ZHXMID"), combination);
        if (rows.text(row, QStringLiteral("ZLXMJC")).isEmpty())
            return RowCheck::fail(QStringLiteral("明细项目的名称必须填写！"), QStringLiteral("ZLXMJC"));
        return RowCheck::pass();
    };
    if (!m_detailEdit->Save(pass, EditScreenController::QuietTexts{QStringLiteral("明细项目不能重复定义！"),
                                                                   QStringLiteral("项目不能为空！")}))
        return;
    ShowInfo(QStringLiteral("明细项目保存成功！"));
    updateValidity(combination);
    setState(QStringLiteral("Save"));
    loadCombinations();
    gotoCombination(combination);
}

void TfrmBQ_Zlxmzh::nameTyped(int row)
{
    try {
        // SP_YK_GETPYWB takes the typed name in P_HZ and returns the two codes in P_PY and P_WB,
        // which are written into the same row.
        db::StoredProc proc(frmDB()->DBHis(), QStringLiteral("SP_YK_GETPYWB"));
        proc.setParam(QStringLiteral("P_HZ"), m_comb->text(row, QStringLiteral("ZHXMMC")));
        proc.execProc();
        m_settingName = true;
        m_comb->setValue(row, QStringLiteral("PYSM00"), proc.paramText(QStringLiteral("P_PY")).trimmed());
        m_comb->setValue(row, QStringLiteral("WBSM00"), proc.paramText(QStringLiteral("P_WB")).trimmed());
        m_settingName = false;
    } catch (const db::DbError &e) {
        // The flag is reset on error too, so later name edits still fetch the codes.
        m_settingName = false;
        DBErrorResult = HandleDBError(kZlxmzhCaption, e.text());
    }
}

// ---- The item look-up --------------------------------------------------------------------

void TfrmBQ_Zlxmzh::PickItem(const QString &typed)
{
    const QModelIndex cur = DBGridEhZhzlmx->currentIndex();
    const int row = DBGridEhZhzlmx->currentSourceRow();
    if (row < 0 || m_detail->fieldOfColumn(cur.column()) != QLatin1String("ZLXMJC"))
        return;
    m_pickRow = row;
    // The cell holds a single space while the picker is open. pickerExit overwrites it only when a
    // result was chosen, so a pick left without a result keeps the space.
    m_detail->setValue(row, QStringLiteral("ZLXMJC"), QStringLiteral(" "));
    const QRect r = DBGridEhZhzlmx->visualRect(cur);
    // The picker is laid over the cell, at least 200 pixels wide and 2 pixels taller than it.
    InpEdtMxxm->setGeometry(r.left(), r.top(), std::max(r.width(), 200), r.height() + 2);
    InpEdtMxxm->ResultValues.clear();
    // The key that opened the picker becomes its starting text, so the first character typed is
    // kept.
    InpEdtMxxm->setText(typed);
    InpEdtMxxm->show();
    InpEdtMxxm->setFocus();
}

void TfrmBQ_Zlxmzh::pickerExit()
{
    const QStringList v = InpEdtMxxm->ResultValues;
    const int row = m_pickRow;
    // A result is written only when values came back, the text is non-blank and the row saved in
    // m_pickRow still exists. That saved row is used, not the grid's current one.
    if (!v.isEmpty() && !InpEdtMxxm->text().trimmed().isEmpty() && row >= 0 && row < m_detail->rowCount()) {
        m_detail->setValue(row, QStringLiteral("ZLXMJC"), InpEdtMxxm->text().trimmed());
        m_detail->setValue(row, QStringLiteral("ZLXMBH"), v.value(1).trimmed());
        m_detail->setValue(row, QStringLiteral("ZLXMID"), v.value(4).trimmed().toLongLong());
    }
    m_pickRow = -1;
    InpEdtMxxm->clear();
    InpEdtMxxm->ResultValues.clear();
    InpEdtMxxm->hide();
}

void TfrmBQ_Zlxmzh::enterInCombinations()
{
    QAbstractItemModel *model = DBGridEhZhzlxm->model();
    const QModelIndex cur = DBGridEhZhzlxm->currentIndex();
    if (!cur.isValid())
        return;
    // Enter moves to the next column on the same row that is not read-only. After the last one it
    // moves to the LBBH00 cell of the next row, appending a row when on the last.
    for (int c = cur.column() + 1; c < model->columnCount(); ++c) {
        if (!m_comb->isFieldReadOnly(m_comb->fieldOfColumn(c))) {
            DBGridEhZhzlxm->setCurrentIndex(model->index(cur.row(), c));
            return;
        }
    }
    int next = cur.row() + 1;
    if (next >= model->rowCount())
        next = DBGridEhZhzlxm->viewRowOfSource(m_comb->appendRow());
    DBGridEhZhzlxm->setCurrentIndex(model->index(next, m_comb->columnOfField(QStringLiteral("LBBH00"))));
}

bool TfrmBQ_Zlxmzh::eventFilter(QObject *watched, QEvent *event)
{
    // The grid last entered is the one the buttons act on.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) {
        if (watched == DBGridEhZhzlxm || watched == DBGridEhZhzlxm->viewport())
            m_active = DBGridEhZhzlxm;
        else if (watched == DBGridEhZhzlmx || watched == DBGridEhZhzlmx->viewport())
            m_active = DBGridEhZhzlmx;
    }
    if (event->type() != QEvent::KeyPress)
        return TfrmRootModel::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    const int key = k->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool editing = m_state == QLatin1String("ADD") || m_state == QLatin1String("EDIT");
    if (watched == InpEdtMxxm && enter) {
        // Enter confirms: back to the grid, on the first column of the next row.
        QMetaObject::invokeMethod(this, [this] {
            DBGridEhZhzlmx->setFocus();
            const QModelIndex cur = DBGridEhZhzlmx->currentIndex();
            if (!cur.isValid())
                return;
            // As in the combination grid, Enter on the last row appends a detail row, already tied
            // to m_editedCombination.
            int next = cur.row() + 1;
            if (next >= DBGridEhZhzlmx->model()->rowCount()) {
                const int added = m_detail->appendRow();
                m_detail->setValue(added, QStringLiteral("ZHXMID"), m_editedCombination);
                next = DBGridEhZhzlmx->viewRowOfSource(added);
            }
            DBGridEhZhzlmx->setCurrentIndex(DBGridEhZhzlmx->model()->index(next, 0));
        }, Qt::QueuedConnection);
        return false;
    }
    if (watched == DBGridEhZhzlmx && editing) {
        // LookupStartChar decides which keys open the picker. A space opens it empty, any other
        // character opens it with that character in lower case, and the key is consumed.
        const std::optional<QChar> typed = LookupStartChar(k);
        if (typed && m_detail->fieldOfColumn(DBGridEhZhzlmx->currentIndex().column()) == QLatin1String("ZLXMJC")) {
            RunGuarded([&] { PickItem(*typed == QLatin1Char(' ') ? QString() : QString(*typed).toLower()); });
            return true;
        }
    }
    // Enter in the combination grid is consumed only while editing; while browsing it goes to the
    // base handler.
    if (watched == DBGridEhZhzlxm && editing && enter) {
        RunGuarded([this] { enterInCombinations(); });
        return true;
    }
    return TfrmRootModel::eventFilter(watched, event);
}

} // namespace ward
