/*
 * Maintains the periods in ZS_FZYSLS during which a doctor holds the record of an in-ward patient
 * of the current ward. loadPatients fills RespDoctorPatients and the list LvBr. Choosing a
 * patient, by a click or by Enter in the bed or admission-number edit, loads that patient's
 * periods into the EditRowSet m_rows shown by DBGridEh1. Add, edit, cancel and save go through the
 * EditScreenController m_edit, with m_mode kept in step as BROWSE, ADD or EDIT. In BROWSE a delete
 * is written at once in its own transaction. m_listing mutes the list's change signal while the
 * code itself moves the selection, and typing in the doctor or doctor-kind cell opens the ShortIme
 * pop-up, whose choice imeExit writes back into the row it was opened for.
 */
#include "clinical/UnitBQ_BGFZYS.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/ServerTime.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/TfrmMain.h"
#include "clinical/RecordRules.h"
#include "components/EditRowSet.h"
#include "components/EditScreenController.h"
#include "components/EditScreenParts.h"
#include "components/TShortIme.h"
#include "components/TWardGrid.h"
#include "components/ScreenFields.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kBGFZYSCaption = QStringLiteral("变更病人的负责医生(三级医生除外)");
const QString kBGFZYSRight = QStringLiteral("BQ_G_FZYSLS");
// Written into YSLY00 of new rows, the same literal the INSERT stores and the delete statement
// requires; TBtnDeleteClick refuses any row whose YSLY00 differs.
const QString kHandAdded = QStringLiteral("2");

// Draws a filled 10-pixel circle, blue for male and pink otherwise, on a transparent 12×12 pixmap;
// antialiasing keeps the edge of so small a circle smooth.
QIcon sexIcon(bool male)
{
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(male ? QColor(70, 110, 200) : QColor(220, 90, 140));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(1, 1, 10, 10);
    return QIcon(p);
}

} // namespace

// Builds the toolbar, patient list, header edits, period grid and pop-up, then wires the buttons.
// Add, edit, delete and save are connected together with the right name kBGFZYSRight, while cancel
// and refresh are connected without it.
TfrmBQ_BGFZYS::TfrmBQ_BGFZYS(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_BGFZYS"));
    setWindowTitle(kBGFZYSCaption);
    resize(960, 560);

    auto *tools = new QHBoxLayout;
    AddEditToolButtons(this, tools,
                       {.add = &TBtnAdd, .del = &TBtnDelete, .edit = &TBtnEdit, .refresh = &TBtnRefresh,
                        .save = &TBtnSave, .cancel = &TBtnCancel, .exit = &TBtnExit, .refreshAfterCancel = true});
    tools->addStretch();

    LvBr = newBedPatientList(this, "LvBr");
    // eventFilter acts on key presses in these two edits: Enter searches the patient list with
    // FindPatient.
    EdtZyh = newWatchedEdit(this, "EdtZyh", false);
    EdtCwh = newWatchedEdit(this, "EdtCwh", false);
    EdtXm = newWatchedEdit(this, "EdtXm", true);
    EdtXb = newWatchedEdit(this, "EdtXb", true);
    EdtRyrq = newWatchedEdit(this, "EdtRyrq", true);

    DBGridEh1 = new TWardGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The form filters the grid's keys: Enter and Tab move between columns, and printable keys in
    // the doctor or kind cell open the pop-up.
    DBGridEh1->installEventFilter(this);
    m_rows = new EditRowSet(this);
    m_rows->setColumns({{QStringLiteral("DQKSMC"), QStringLiteral("病历所在科室")},
                        {QStringLiteral("ZWXM00"), QStringLiteral("病历拥有医生")},
                        {QStringLiteral("YSLBMC"), QStringLiteral("医生类别")},
                        {QStringLiteral("QSRQ00"), QStringLiteral("拥有 起始日期")},
                        {QStringLiteral("QSSJ00"), QStringLiteral("拥有 起始时间")},
                        {QStringLiteral("JZRQ00"), QStringLiteral("拥有 结束日期")},
                        {QStringLiteral("JZSJ00"), QStringLiteral("拥有 结束时间")},
                        {QStringLiteral("BZ0000"), QStringLiteral("备注")}});
    // The doctor and kind names are filled only through the pop-up and the department name comes
    // from the new-row lookup, so typing is blocked here and eventFilter catches keys in those
    // cells instead.
    for (const char *f : {"DQKSMC", "ZWXM00", "YSLBMC", "BZ0000"})
        m_rows->setFieldReadOnly(QLatin1String(f), true);
    // A new period begins at the server's present and stays open, whatever
    // was typed into its date columns; removing a period closes it.
    m_rows->setStatements(
        QStringLiteral("INSERT INTO ZS_FZYSLS (ID0000, ZYID00, YGBH00, DQKS00, QSRQ00, QSSJ00, YSLY00, CZY000, JZRQ00, "
                       "JZSJ00, BZ0000, YSLB00) VALUES (:ROWID0, :ZYID00, :YGBH00, :DQKS00, :SRV_DATE, :SRV_TIME, '2', "
                       ":CZY000, '99991231', NULL, '增加负责医生', :YSLB00)"),
        QStringLiteral("UPDATE ZS_FZYSLS SET YGBH00 = :YGBH00, YSLB00 = :YSLB00, DQKS00 = :DQKS00, "
                       "QSRQ00 = REPLACE(CAST(:QSRQ00 AS VARCHAR(10)), '.', ''), "
                       "JZRQ00 = REPLACE(CAST(:JZRQ00 AS VARCHAR(10)), '.', ''), QSSJ00 = :QSSJ00, JZSJ00 = :JZSJ00, "
                       "CZY000 = :CZY000, BZ0000 = :BZ0000 WHERE ID0000 = :OLD_ROWID0"),
        QStringLiteral("UPDATE ZS_FZYSLS SET JZRQ00 = :SRV_DATE, JZSJ00 = :SRV_TIME WHERE ID0000 = :OLD_ROWID0 "
                       "AND YSLY00 = '2'"));
    // Fills a fresh row from the selected patient: ZYID00 and DQKS00 for the INSERT binds, the
    // current user as CZY000, YSLY00 as kHandAdded, and the department's name from BM_BMBM00 for
    // display. With no patient selected, the row stays empty.
    m_rows->setNewRowHandler([this](EditRowSet &rows, int row) {
        if (m_selected < 0)
            return;
        const t_BRXXRecord &p = RespDoctorPatients.at(m_selected);
        rows.setValue(row, QStringLiteral("ZYID00"), qint64(p.ZYID00));
        rows.setValue(row, QStringLiteral("DQKS00"), p.DQKS00);
        rows.setValue(row, QStringLiteral("CZY000"), CurrentUserNumber());
        rows.setValue(row, QStringLiteral("YSLY00"), kHandAdded);
        rows.setValue(row, QStringLiteral("ZWXM00"), QStringLiteral(" "));
        rows.setValue(row, QStringLiteral("DQKSMC"), db::selectValue(frmDB()->DBHis(),
                                                                     QStringLiteral("SELECT BMMC00 FROM BM_BMBM00 WHERE BMBH00 = :k"),
                                                                     {{QStringLiteral("k"), p.DQKS00}}));
    });
    DBGridEh1->setSourceModel(m_rows);
    // Eight widths, one for each column set above, in the same order.
    DBGridEh1->setColumnWidths({100, 90, 80, 80, 70, 80, 70, 120});

    ShortIme = new TShortIme(this);
    ShortIme->setObjectName(QStringLiteral("ShortIme"));
    ShortIme->RowCount = 20;
    ShortIme->setToolTip(QStringLiteral("按Esc键选择取消、按回车键默认首记录..."));
    TImeItem staff;
    // The SQL names the view; the pop-up is asked for by the table name.
    staff.setSQL(QStringLiteral("SELECT YGBH00, XKH000, ZWXM00, PYSM00, WBSM00, YSLB00, YSLBMC FROM VW_BM_YGBM00 WHERE 1=1"));
    staff.setTableName(QStringLiteral("BM_YGBM00"));
    staff.addColumn(QStringLiteral("YGBH00"), QStringLiteral("员工编号"), false, 60);
    staff.addColumn(QStringLiteral("XKH000"), QStringLiteral("胸卡号"), true, 80);
    staff.addColumn(QStringLiteral("ZWXM00"), QStringLiteral("姓名"), true, 90);
    staff.addColumn(QStringLiteral("PYSM00"), QStringLiteral("拼音首码"), true, 80);
    staff.addColumn(QStringLiteral("WBSM00"), QStringLiteral("五笔首码"), true, 80);
    staff.addColumn(QStringLiteral("YSLB00"), QStringLiteral("医生类别"), false, 40);
    staff.addColumn(QStringLiteral("YSLBMC"), QStringLiteral("类别名称"), false, 80);
    // Several match fields are joined with ';'. OpenIme sets the same values again each time it
    // opens the pop-up.
    staff.setMatchField(QStringLiteral("XKH000;PYSM00"));
    TImeItem kinds;
    kinds.setSQL(QStringLiteral("SELECT YSLB00, YSLBMC FROM BM_YSLB00 WHERE 1=1"));
    kinds.setTableName(QStringLiteral("BM_YSLB00"));
    kinds.addColumn(QStringLiteral("YSLB00"), QStringLiteral("类别"), true, 50);
    kinds.addColumn(QStringLiteral("YSLBMC"), QStringLiteral("名称"), true, 100);
    kinds.setMatchField(QStringLiteral("YSLB00"));
    // OpenIme finds each item by its table name through FindImeItem, not by its place in this
    // list.
    ShortIme->Items = {staff, kinds};
    ShortIme->setConnection(&frmDB()->DBHis());
    ShortIme->hide();
    // Each closing of the pop-up goes to imeExit, which decides whether a choice was made.
    connect(ShortIme, &TShortIme::exited, this, [this] { RunGuarded([this] { imeExit(); }); });

    m_edit = CreateEditController(this, kBGFZYSCaption, frmDB()->DBHis(), DBGridEh1, m_rows, {TBtnAdd, TBtnEdit},
                                  {TBtnSave, TBtnCancel});
    m_edit->setExtraState(QStringLiteral("BROWSE"));
    m_edit->setSaveFailure(QStringLiteral("出错"), QStringLiteral("保存时失败！"));

    auto *header = new QHBoxLayout;
    // Adds a caption followed by its edit, so the header reads as caption–edit pairs from left to
    // right.
    auto label = [this, header](const QString &text, QLineEdit *e) {
        header->addWidget(new QLabel(text, this));
        header->addWidget(e);
    };
    label(QStringLiteral("住院号"), EdtZyh);
    label(QStringLiteral("床号"), EdtCwh);
    label(QStringLiteral("姓名"), EdtXm);
    label(QStringLiteral("性别"), EdtXb);
    label(QStringLiteral("入院日期"), EdtRyrq);
    header->addStretch();
    auto *right = new QVBoxLayout;
    right->addLayout(tools);
    right->addLayout(header);
    right->addWidget(DBGridEh1, 1);
    // The patient list sits on the left, and the right-hand column takes the extra width.
    auto *root = new QHBoxLayout(this);
    root->addWidget(LvBr);
    root->addLayout(right, 1);

    using F = TfrmBQ_BGFZYS;
    ConnectGuardedCommands(this, kBGFZYSRight,
                           {{TBtnAdd, &F::TBtnAddClick}, {TBtnEdit, &F::TBtnEditClick}, {TBtnDelete, &F::TBtnDeleteClick}});
    ConnectGuarded(this, TBtnSave, kBGFZYSRight, [this] { TBtnSaveClick(); });
    ConnectCommands(this, {{TBtnCancel, &F::TBtnCancelClick}, {TBtnRefresh, &F::TBtnRefreshClick}});
    connect(TBtnExit, &QToolButton::clicked, this, &QWidget::close);
    // Skipped while m_listing is set, so selection changes made by code do not re-enter
    // ChoosePatient. The item's top-level index equals its index in RespDoctorPatients, because
    // loadPatients appends one item per record in order.
    connect(LvBr, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (m_listing || !item)
            return;
        const int index = LvBr->indexOfTopLevelItem(item);
        RunGuarded([this, index] { ChoosePatient(index); });
    });
    // The form starts in BROWSE, where typing in the grid is passed on untouched.
    setMode(QStringLiteral("BROWSE"));
}

TfrmBQ_BGFZYS::~TfrmBQ_BGFZYS() = default;

// m_mode is read by eventFilter and TBtnDeleteClick, so every mode change goes through here to
// keep it equal to the controller's state.
void TfrmBQ_BGFZYS::setMode(const QString &mode)
{
    m_mode = mode;
    m_edit->SetEditState(mode);
}

// ---- The patients ---------------------------------------------------------------------

void TfrmBQ_BGFZYS::FormShow()
{
    TfrmOperateModel::FormShow();
    // Each showing reloads the ward's patients and, if a patient was selected, that patient's
    // periods.
    TBtnRefreshClick();
}

void TfrmBQ_BGFZYS::FormActivate()
{
    TfrmOperateModel::FormActivate();
    // With a patient selected, puts bed and name into panel 3 of the main window's status bar,
    // e.g. bed "12" gives text starting "12床".
    if (m_selected < 0)
        return;
    if (TfrmMain *m = frmMain())
        if (QLabel *hint = m->SBarPanel(3)) {
            const t_BRXXRecord &p = RespDoctorPatients.at(m_selected);
            hint->setText(p.RYCWH0.trimmed() + QStringLiteral("床") + p.XM0000.trimmed() + QStringLiteral("病人")
                          + QStringLiteral("责任医生维护"));
        }
}

// Reads the ward's in-ward patients in bed order. ZYID00 is held as a double and cast back to
// qint64 wherever it is bound.
void TfrmBQ_BGFZYS::loadPatients()
{
    RespDoctorPatients.clear();
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT ZYID00, RYCWH0, XM0000, XB0000, ZYH000, YBZXLB, YBBRLB, DQKS00, "
                                                 "RYRQ00 FROM VW_BQ_BRZYXX WHERE DQBQ00 = :ward ORDER BY RYCWH0"));
    q.bind(QStringLiteral("ward"), CurrentWardNumber()).exec();
    while (q.next()) {
        t_BRXXRecord p;
        p.ZYID00 = q.value(QStringLiteral("ZYID00")).toDouble();
        p.RYCWH0 = q.text(QStringLiteral("RYCWH0"));
        p.XM0000 = q.text(QStringLiteral("XM0000"));
        p.XB0000 = q.text(QStringLiteral("XB0000"));
        p.ZYH000 = q.text(QStringLiteral("ZYH000"));
        p.YBZXLB = q.text(QStringLiteral("YBZXLB"));
        p.YBBRLB = q.text(QStringLiteral("YBBRLB"));
        p.DQKS00 = q.value(QStringLiteral("DQKS00")).toInt();
        p.RYRQ00 = q.text(QStringLiteral("RYRQ00"));
        RespDoctorPatients.append(p);
    }
    // Clearing the list and setting its current item both emit currentItemChanged, which must not
    // reach ChoosePatient while the list is rebuilt.
    m_listing = true;
    LvBr->clear();
    for (const t_BRXXRecord &p : std::as_const(RespDoctorPatients)) {
        auto *item = new QTreeWidgetItem(LvBr, {bedPatientText(p.RYCWH0.trimmed(), p.XM0000.trimmed())});
        item->setIcon(0, sexIcon(p.XB0000.trimmed() == QLatin1String("男")));
    }
    LvBr->setHeaderLabels({QStringLiteral("病人床位姓名(%1)").arg(RespDoctorPatients.size())});
    // Leaves the list without a selection; m_selected itself is reset by the caller.
    LvBr->setCurrentItem(nullptr);
    m_listing = false;
}

void TfrmBQ_BGFZYS::TBtnRefreshClick()
{
    // Pending changes are not dropped without a word.
    if (m_rows->hasChanges()
        && !AskYesNo(QStringLiteral("负责医生的修改尚未保存，刷新后将丢失，是否继续？"), QStringLiteral("确认")))
        return;
    // The previous selection is kept as a position, and after the reload the patient at that same
    // position in the new list is chosen.
    const int before = m_selected;
    m_edit->Cancel();
    setMode(QStringLiteral("BROWSE"));
    loadPatients();
    // Resetting before the early return below leaves the form with no patient when the ward has
    // none.
    m_selected = -1;
    for (QLineEdit *e : {EdtZyh, EdtCwh, EdtXm, EdtXb, EdtRyrq})
        e->clear();
    m_rows->close();
    if (RespDoctorPatients.isEmpty()) {
        ShowWarning(QStringLiteral("该") + CurrentWardName + QStringLiteral("病区没有在院病人"));
        return;
    }
    // An index that falls outside the reloaded list leaves no patient selected.
    if (before >= 0 && before < RespDoctorPatients.size())
        ChoosePatient(before);
}

// Switching to another patient while the rows have unsaved changes asks first. A "no" puts the
// list back on the previous patient under m_listing and keeps everything else.
void TfrmBQ_BGFZYS::ChoosePatient(int index)
{
    if (index < 0 || index >= RespDoctorPatients.size())
        return;
    if (index != m_selected && m_rows->hasChanges()
        && !AskYesNo(QStringLiteral("负责医生的修改尚未保存，换病人后将丢失，是否继续？"), QStringLiteral("确认"))) {
        m_listing = true;
        LvBr->setCurrentItem(m_selected >= 0 ? LvBr->topLevelItem(m_selected) : nullptr);
        m_listing = false;
        return;
    }
    // Selects the list row, fills the header edits, reloads the periods and refreshes the
    // status-bar text, in that order.
    m_selected = index;
    m_listing = true;
    LvBr->setCurrentItem(LvBr->topLevelItem(index));
    m_listing = false;
    showPatient(index);
    openPeriods();
    FormActivate();
}

void TfrmBQ_BGFZYS::showPatient(int index)
{
    const t_BRXXRecord &p = RespDoctorPatients.at(index);
    EdtCwh->setText(p.RYCWH0.trimmed());
    EdtZyh->setText(p.ZYH000.trimmed());
    EdtXm->setText(p.XM0000.trimmed());
    EdtXb->setText(p.XB0000.trimmed());
    EdtRyrq->setText(records::normalDate(p.RYRQ00));
}

// Does nothing with no patient selected. The rows are reopened from VW_ZS_FZYSLS_ALL000 for the
// patient's ZYID00, ordered by ROWID0.
void TfrmBQ_BGFZYS::openPeriods()
{
    if (m_selected < 0)
        return;
    // Another patient's periods replace the rows; the mode stays.
    const bool editing = m_edit->isEditing();
    m_rows->open(frmDB()->DBHis(),
                 QStringLiteral("SELECT DQKSMC, ZWXM00, YSLBMC, QSRQ00, QSSJ00, JZRQ00, JZSJ00, BZ0000, ROWID0, ZYID00, "
                                "YGBH00, DQKS00, YSLB00, YSLY00, CZY000 FROM VW_ZS_FZYSLS_ALL000 WHERE ZYID00 = :ZYID00 "
                                "ORDER BY ROWID0"),
                 {{QStringLiteral("ZYID00"), qint64(RespDoctorPatients.at(m_selected).ZYID00)}});
    // Reapplies the editability captured before open, so a patient chosen in ADD or EDIT mode
    // still shows editable rows.
    m_rows->setEditable(editing);
}

// Searches by RYCWH0 when called from the bed edit and by ZYH000 otherwise, comparing trimmed text
// exactly and taking the first match.
void TfrmBQ_BGFZYS::FindPatient(QLineEdit *edit)
{
    const bool byBed = edit == EdtCwh;
    const QString typed = edit->text().trimmed();
    int found = -1;
    for (int i = 0; i < RespDoctorPatients.size() && found < 0; ++i) {
        const t_BRXXRecord &p = RespDoctorPatients.at(i);
        if ((byBed ? p.RYCWH0 : p.ZYH000).trimmed() == typed)
            found = i;
    }
    if (found >= 0) {
        ChoosePatient(found);
    } else {
        (byBed ? EdtZyh : EdtCwh)->clear();
        for (QLineEdit *e : {EdtXm, EdtXb, EdtRyrq})
            e->clear();
        m_selected = -1;
        m_listing = true;
        LvBr->setCurrentItem(nullptr);
        m_listing = false;
        m_rows->close();
    }
    // Focus moves on whether or not a patient was found.
    focusNextChild();
}

// ---- Commands --------------------------------------------------------------------------

void TfrmBQ_BGFZYS::TBtnAddClick()
{
    // Needs a selected patient with open rows; otherwise the click does nothing.
    if (m_selected < 0 || !m_rows->isOpen())
        return;
    try {
        // The mode is set before the row is appended. The current cell is then placed on the new
        // row's doctor column, mapped through the grid's view row, so the first key typed opens
        // the staff pop-up.
        setMode(QStringLiteral("ADD"));
        const int row = m_rows->appendRow();
        DBGridEh1->setCurrentIndex(
            DBGridEh1->model()->index(DBGridEh1->viewRowOfSource(row), m_rows->columnOfField(QStringLiteral("ZWXM00"))));
        DBGridEh1->setFocus();
    } catch (const db::DbError &) {
        // A database error here is reported and undone through the same path as the cancel button.
        ShowError(QStringLiteral("    添加失败！   "));
        TBtnCancelClick();
    }
}

void TfrmBQ_BGFZYS::TBtnEditClick()
{
    if (m_selected < 0 || !m_rows->isOpen())
        return;
    setMode(QStringLiteral("EDIT"));
    DBGridEh1->setFocus();
}

void TfrmBQ_BGFZYS::TBtnCancelClick()
{
    // Only this screen's pending rows go; the shared connection is left
    // alone, so that no other screen's pending work is undone.
    ShortIme->hide();
    m_edit->Cancel();
    setMode(QStringLiteral("BROWSE"));
}

void TfrmBQ_BGFZYS::TBtnDeleteClick()
{
    if (m_selected < 0)
        return;
    // With no patient the click is silent; with one but no rows, an error is shown.
    if (!m_rows->isOpen() || m_rows->rowCount() == 0) {
        ShowError(QStringLiteral("无记录可删除！"));
        return;
    }
    const int row = DBGridEh1->currentSourceRow();
    if (row < 0)
        return;
    // Only rows carrying kHandAdded in YSLY00 can be removed; other rows get a warning.
    if (m_rows->text(row, QStringLiteral("YSLY00")) != kHandAdded) {
        ShowWarning(QStringLiteral("系统自动生成的负责医生不能删除！"));
        return;
    }
    if (!AskYesNo(QStringLiteral("真得要删除记录吗?"), QStringLiteral("确认")))
        return;
    // In ADD or EDIT the row is only marked deleted among the pending changes, and is written by
    // the next save.
    if (m_mode != QLatin1String("BROWSE")) {
        m_rows->deleteRow(row);
        return;
    }
    db::Connection &c = frmDB()->DBHis();
    // The delete statement closes the period at these server date and time values instead of
    // removing the row.
    m_rows->setStatementBinds({{QStringLiteral("SRV_DATE"), GetServerDateText(QStringLiteral("YYYYMMDD"))},
                               {QStringLiteral("SRV_TIME"), GetServerDateText(QStringLiteral("HH24:MI:SS"))}});
    try {
        c.begin();
        m_rows->deleteRow(row);
        m_rows->applyUpdates(c);
        c.commit();
    } catch (const db::DbError &e) {
        // A failed rollback is ignored, so that the message shows the error of the delete itself.
        try {
            c.rollback();
        } catch (const db::DbError &) {
        }
        ShowError(QStringLiteral("    保存失败！    ") + StripOraPrefixes(e.text()));
    }
    // The rows are reloaded whether or not the delete succeeded, so the grid shows the database's
    // state afterwards.
    openPeriods();
}

bool TfrmBQ_BGFZYS::TBtnSaveClick()
{
    // Returns false with the rows closed, and also when the controller's Save fails; only success
    // goes back to BROWSE.
    if (!m_rows->isOpen())
        return false;
    ShortIme->hide();
    db::Connection &c = frmDB()->DBHis();
    const auto pass = [&c](EditRowSet &rows, int row) {
        // A period without its doctor goes (a new one simply disappears).
        if (rows.text(row, QStringLiteral("YGBH00")).isEmpty())
            return RowCheck::remove();
        if (rows.status(row) == EditRowSet::RowStatus::Inserted) {
            // A new row takes its ROWID0 from SQ_ZS_FZYSLS_ID0000 only once, so a retried save
            // keeps the number already drawn. Its typed dates are not checked, because the INSERT
            // ignores them.
            if (rows.text(row, QStringLiteral("ROWID0")).isEmpty())
                rows.setValue(row, QStringLiteral("ROWID0"), c.nextval(QStringLiteral("SQ_ZS_FZYSLS_ID0000")));
            return RowCheck::pass();
        }
        // A changed period's typed dates and times must be dates and times.
        const struct {
            const char *field, *title;
            bool date, required;
        } typed[] = {{"QSRQ00", "起始日期", true, true},
                     {"QSSJ00", "起始时间", false, false},
                     {"JZRQ00", "结束日期", true, true},
                     {"JZSJ00", "结束时间", false, false}};
        // Dates are required and times may be empty. A value that does not normalise fails with
        // the field's title and field name, and a normalised value that differs from the typed
        // text replaces it.
        for (const auto &t : typed) {
            const QString field = QLatin1String(t.field), text = rows.text(row, field);
            if (text.isEmpty() && !t.required)
                continue;
            const QString normal = t.date ? records::normalDate(text) : records::normalTime(text);
            if (normal.isEmpty())
                return RowCheck::error(QString::fromUtf8(t.title) + QStringLiteral("输入有误!"), field);
            if (normal != text)
                rows.setValue(row, field, normal);
        }
        return RowCheck::pass();
    };
    // Read once per save, so every new period in one save shares the same start date and time.
    m_rows->setStatementBinds({{QStringLiteral("SRV_DATE"), GetServerDateText(QStringLiteral("YYYYMMDD"))},
                               {QStringLiteral("SRV_TIME"), GetServerDateText(QStringLiteral("HH24:MI:SS"))}});
    if (!m_edit->Save(pass))
        return false;
    setMode(QStringLiteral("BROWSE"));
    return true;
}

// ---- The pop-up and keys ---------------------------------------------------------------

void TfrmBQ_BGFZYS::OpenIme(const QString &table, QChar typed)
{
    // Without a current cell nothing opens. The table and source row are stored so that imeExit
    // writes into the row the pop-up was opened for, even if the cursor moves.
    const QModelIndex cur = DBGridEh1->currentIndex();
    if (!cur.isValid())
        return;
    m_imeTable = table;
    m_imeRow = DBGridEh1->currentSourceRow();
    const QRect r = DBGridEh1->visualRect(cur);
    // The typed character seeds the pop-up's text, and the pop-up appears at the cell's top-left
    // corner.
    ShortIme->Text = QString(typed);
    const int item = ShortIme->FindImeItem(table);
    if (item >= 0 && item < ShortIme->Items.size())
        ShortIme->Items[item].setMatchField(table == QLatin1String("BM_YGBM00") ? QStringLiteral("XKH000;PYSM00")
                                                                                : QStringLiteral("YSLB00"));
    ShortIme->ShowShortIme(table == QLatin1String("BM_YGBM00") ? QStringLiteral("ZWXM00") : QStringLiteral("YSLB00"),
                           table, DBGridEh1, r.left(), r.top(), typed);
}

void TfrmBQ_BGFZYS::imeExit()
{
    // The pop-up may close without a choice (focus moving away); the cell
    // it was opened for stays until a choice comes.
    const int row = m_imeRow;
    const QString table = m_imeTable;
    // Leaves m_imeRow and m_imeTable set unless a choice was accepted with results for a row that
    // still exists. The check against rowCount covers rows removed while the pop-up was open.
    if (!ShortIme->Accepted || ShortIme->Results.isEmpty() || row < 0 || row >= m_rows->rowCount())
        return;
    m_imeRow = -1;
    m_imeTable.clear();
    try {
        // A staff choice also sets YSLB00 and YSLBMC, since the staff query returns the doctor's
        // kind. A kind choice sets only those two fields.
        if (table == QLatin1String("BM_YGBM00")) {
            m_rows->setValue(row, QStringLiteral("YGBH00"), ShortIme->GetShortImeValue(QStringLiteral("YGBH00")).toLongLong());
            m_rows->setValue(row, QStringLiteral("ZWXM00"), ShortIme->GetShortImeValue(QStringLiteral("ZWXM00")));
        }
        m_rows->setValue(row, QStringLiteral("YSLB00"), ShortIme->GetShortImeValue(QStringLiteral("YSLB00")));
        m_rows->setValue(row, QStringLiteral("YSLBMC"), ShortIme->GetShortImeValue(QStringLiteral("YSLBMC")));
    } catch (const db::DbError &) {
        // Values already written before the error stay in the row.
        ShortIme->hide();
    }
}

// Forward movement wraps from the last column to column 0 of the same row, while backward movement
// stops at column 0. With eight columns (last = 7), forward from 7 gives 0, and back from 0 stays
// at 0.
void TfrmBQ_BGFZYS::gridKey(bool back)
{
    const QModelIndex cur = DBGridEh1->currentIndex();
    if (!cur.isValid())
        return;
    const int last = DBGridEh1->model()->columnCount() - 1;
    const int col = back ? std::max(0, cur.column() - 1) : (cur.column() >= last ? 0 : cur.column() + 1);
    DBGridEh1->setCurrentIndex(cur.sibling(cur.row(), col));
}

bool TfrmBQ_BGFZYS::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TfrmOperateModel::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    const int key = k->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // In the search edits, Enter runs FindPatient, and Up and Down move focus to the previous or
    // next child.
    if (watched == EdtCwh || watched == EdtZyh) {
        auto *e = static_cast<QLineEdit *>(watched);
        if (enter) {
            RunGuarded([this, e] { FindPatient(e); });
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            if (key == Qt::Key_Up)
                focusPreviousChild();
            else
                focusNextChild();
            return true;
        }
        return TfrmOperateModel::eventFilter(watched, event);
    }
    if (watched != DBGridEh1)
        return TfrmOperateModel::eventFilter(watched, event);
    // Shift+Tab arrives as Backtab, and Shift+Enter also moves back; the key is consumed so the
    // grid does not handle it too.
    if (enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        gridKey(key == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier));
        return true;
    }
    // In BROWSE mode, and for non-printable or Ctrl/Alt keys, the grid gets the key unchanged.
    if (m_mode == QLatin1String("BROWSE") || k->text().isEmpty() || !k->text().at(0).isPrint()
        || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return TfrmOperateModel::eventFilter(watched, event);
    const QString field = m_rows->fieldOfColumn(DBGridEh1->currentIndex().column());
    // Typing in the department column warns and moves the cursor to the doctor column of the same
    // row.
    if (field == QLatin1String("DQKSMC")) {
        RunGuarded([this] {
            ShowWarning(QStringLiteral("该栏目由系统自动生成！"));
            const QModelIndex cur = DBGridEh1->currentIndex();
            DBGridEh1->setCurrentIndex(cur.sibling(cur.row(), m_rows->columnOfField(QStringLiteral("ZWXM00"))));
        });
        return true;
    }
    // The doctor column opens the staff pop-up and the kind column opens the kinds pop-up. The
    // typed character is passed on, and the key is consumed so it never reaches the read-only
    // cell.
    if (field == QLatin1String("ZWXM00") || field == QLatin1String("YSLBMC")) {
        const QChar typed = k->text().at(0);
        const QString table = field == QLatin1String("ZWXM00") ? QStringLiteral("BM_YGBM00") : QStringLiteral("BM_YSLB00");
        RunGuarded([this, table, typed] { OpenIme(table, typed); });
        return true;
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

} // namespace ward
