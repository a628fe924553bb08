/*
 * Lists the ward's surgery applications that are still in state 0 with MZZYBZ 1, and shows the
 * chosen one in the form: patient, applying doctor, appointment time, pre-operative diagnosis,
 * notes and emergency mark, with its operation lines in a second grid. A row change in the list
 * runs SelectApplication, which calls showApplication, which fills the patient through
 * lookUpPatient and loads the lines through openLines. m_editing switches the buttons and the
 * lines grid through setEditing, and m_moving stops row changes made by the code from re-entering
 * SelectApplication. Saving writes the header and the lines in one transaction; deleting removes
 * one line or the whole application. Every write repeats the SSZT00 = '0' condition on the server.
 */
#include "clinical/UnitBQ_Sssq.h"

#include "app/BaseForms.h"
#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/ServerTime.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "components/EditRowSet.h"
#include "components/GridSort.h"
#include "components/TDbGridEhFilter.h"
#include "components/TInputEditBDE.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// Window caption, and the right that guard() checks before edit, save and delete.
const QString kSssqCaption = QStringLiteral("手术申请");
const QString kSssqRight = QStringLiteral("BQ_B_SSSQ");

// Titles applied to the list's columns after every load of the list.
const std::pair<const char *, const char *> kListColumns[] = {
    {"ZYHGHH", "住院号"},   {"XM0000", "姓名"},       {"XB0000", "性别"},         {"NL0000", "年龄"},
    {"SSDH00", "手术编号"}, {"SSMC00", "手术名称"},   {"SSZTMC", "状态"},         {"SQYSXM", "申请医生"},
    {"SQRQSJ", "申请时间"}, {"YYRQSJ", "预计手术日期"}, {"SSDJMC", "手术等级"},   {"SSYSXM", "主刀医生"},
    {"MZYSXM", "麻醉医生"}, {"SSZSXM", "手术助手"},   {"SXYSXM", "输血医生"},     {"TSHSXM", "台上护士"},
    {"GYHSXM", "供应护士"}, {"SSKSMC", "手术科室"},   {"MZKSMC", "麻醉科室"},     {"SSTBH0", "手术台"},
    {"SSJH00", "手术间"},   {"SSTC00", "台次"},       {"SSXH00", "手术序号"},     {"YYBZ00", "预约"},
    {"YZMXID", "医嘱号"},   {"XX0000", "血型"},       {"SSRQSJ", "手术起始时间"}, {"JSRQSJ", "手术结束时间"},
    {"MZMC00", "麻醉方式"}, {"SQKSMC", "申请科室"},
};

// "yyyy-mm-dd hh:mm" as typed; empty when no digit was typed at all.
QString typedTime(const QLineEdit *e)
{
    const QString t = e->text();
    static const QRegularExpression digit(QStringLiteral("\\d"));
    // A masked field keeps its separators even when nothing was typed, so only a digit shows real
    // input; the trimmed text is then parsed in TBtnSaveClick.
    return t.contains(digit) ? t.trimmed() : QString();
}

} // namespace

TfrmBQ_Sssq::TfrmBQ_Sssq(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmBQ_SSSQ"));
    setWindowTitle(kSssqCaption);
    resize(1000, 640);

    auto button = [this](const char *name, const QString &text) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    TBtnEdit = button("TBtnEdit", QStringLiteral("修改(&E)"));
    TBtnDelete = button("TBtnDelete", QStringLiteral("删除(&D)"));
    TBtnFilter = button("TBtnFilter", QStringLiteral("过滤(F)"));
    TBtnRefresh = button("TBtnRefresh", QStringLiteral("刷新(&R)"));
    TBtnSave = button("TBtnSave", QStringLiteral("保存(&S)"));
    TBtnCancel = button("TBtnCancel", QStringLiteral("取消(&C)"));
    TBtnExit = button("TBtnExit", QStringLiteral("退出(&X)"));

    DBGridSq = new TWardGrid(this);
    DBGridSq->setObjectName(QStringLiteral("DBGridSq"));
    m_list = new TQueryTableModel(this);
    DBGridSq->setSourceModel(m_list);
    // The callback runs on every open: it loads the model, retitles the columns and hides SSZT00
    // and MZZYBZ, which stay in the model because setEditing and showApplication read them.
    m_listSelect = std::make_unique<BoundSelect>(frmDB()->DBHis(), [this](db::Query &q) {
        m_list->load(q);
        for (const auto &[field, title] : kListColumns)
            m_list->setColumnTitle(QLatin1String(field), QString::fromUtf8(title));
        for (const char *hidden : {"SSZT00", "MZZYBZ"}) {
            const int c = DBGridSq->columnByField(QLatin1String(hidden));
            if (c >= 0)
                DBGridSq->setColumnHidden(c, true);
        }
        return m_list->rowCount();
    });
    DBGridSq->sortOnServer(m_listSelect.get());
    GridFilter = new TDbGridEhFilter(this);
    GridFilter->setObjectName(QStringLiteral("GridFilter"));
    GridFilter->setDbGridEh(DBGridSq);

    auto readOnly = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        return e;
    };
    EdtZyh = readOnly("EdtZyh");
    EdtBrid = readOnly("EdtBrid");
    EdtXm = readOnly("EdtXm");
    EdtXb = readOnly("EdtXb");
    EdtNl = readOnly("EdtNl");
    EdtKs = readOnly("EdtKs");

    IEditSqys = CreateLookupEdit(this, "IEditSqys", QStringLiteral("VW_SS_YS0000"),
                                 {{QStringLiteral("ZWXM00"), QStringLiteral("姓名"), 80, true},
                                  {QStringLiteral("XKH000"), QStringLiteral("胸卡号"), 80, true},
                                  {QStringLiteral("PYSM00"), QStringLiteral("拼音码"), 70, true},
                                  {QStringLiteral("WBSM00"), QStringLiteral("五笔码"), 70, true},
                                  {QStringLiteral("YGBH00"), QStringLiteral("员工编号"), 60, false}},
                                 QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("XKH000"));
    // The doctor look-up shows ZWXM00 as its text; the hidden YGBH00 is the id that
    // showApplication puts at ResultValues index 4 and TBtnSaveClick reads from there.
    IEditSqys->QueryOption().InputFieldMC = QStringLiteral("ZWXM00");
    IEditSqys->QueryOption().RecordNumber = 30;
    MEditSssj = new QLineEdit(this);
    MEditSssj->setObjectName(QStringLiteral("MEditSssj"));
    // Mask for yyyy-mm-dd hh:mm with '_' as the blank character, the same layout TBtnSaveClick
    // parses.
    MEditSssj->setInputMask(QStringLiteral("0000-00-00 00:00;_"));
    IEditSqzd = CreateLookupEdit(this, "IEditSqzd", QStringLiteral("BM_ZDZD00"),
                                 {{QStringLiteral("ZDMC00"), QStringLiteral("诊断名称"), 160, true},
                                  {QStringLiteral("ZDID00"), QStringLiteral("诊断ID"), 60, true},
                                  {QStringLiteral("PYSM00"), QStringLiteral("拼音码"), 70, true},
                                  {QStringLiteral("WBSM00"), QStringLiteral("五笔码"), 70, true}},
                                 QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("ZDID00"));
    IEditSqzd->QueryOption().InputFieldMC = QStringLiteral("ZDMC00");
    MemoSqbq = new QPlainTextEdit(this);
    MemoSqbq->setObjectName(QStringLiteral("MemoSqbq"));
    MemoSqbq->setTabChangesFocus(true);
    EdtBz = new QLineEdit(this);
    EdtBz->setObjectName(QStringLiteral("EdtBz"));
    ChkJz = new QCheckBox(QStringLiteral("急 诊"), this);
    ChkJz->setObjectName(QStringLiteral("ChkJz"));

    DBGridMx = new TWardGrid(this);
    DBGridMx->setObjectName(QStringLiteral("DBGridMx"));
    m_lines = new EditRowSet(this);
    m_lines->setStatements(
        QStringLiteral("INSERT INTO SS_YWMX00 (ID0000, SSDH00, SFZSS0, SSBH00, SSDJMC) "
                       "VALUES (:ID0000, :SSDH00, :SFZSS0, :SSBH00, :SSDJMC)"),
        QStringLiteral("UPDATE SS_YWMX00 SET SSDH00 = :SSDH00, SFZSS0 = :SFZSS0, SSBH00 = :SSBH00, SSDJMC = :SSDJMC "
                       "WHERE ID0000 = :OLD_ID0000"),
        QStringLiteral("DELETE FROM SS_YWMX00 WHERE ID0000 = :OLD_ID0000"));
    m_lines->setColumns({{QStringLiteral("SFZSS0"), QStringLiteral("主副手术")},
                         {QStringLiteral("SSMC00"), QStringLiteral("手术名称")},
                         {QStringLiteral("SSDJMC"), QStringLiteral("手术等级")}});
    // The main/secondary column stores 0 or 1 and shows 主 or 副; the save and the delete both count
    // 0 as main.
    m_lines->setPickList(QStringLiteral("SFZSS0"), {QStringLiteral("0"), QStringLiteral("1")},
                         {QStringLiteral("主"), QStringLiteral("副")});
    m_lines->setFieldReadOnly(QStringLiteral("SSDJMC"), true);
    DBGridMx->setSourceModel(m_lines);
    DBGridMx->setItemDelegate(new EditRowSetDelegate(DBGridMx));
    DBGridMx->setColumnWidths({70, 260, 80});

    // The operation look-up is a child of the lines grid's viewport, so PickOperation can place it
    // over the current cell; it stays hidden between picks.
    IEditSsmc = new TInputEditBDE(DBGridMx->viewport());
    IEditSsmc->setObjectName(QStringLiteral("IEditSsmc"));
    {
        TQueryOption &o = IEditSsmc->QueryOption();
        o.TableName = QStringLiteral("VW_BM_SSZD00");
        o.RecordNumber = 30;
        o.setFields({{QStringLiteral("SSMC00"), QStringLiteral("手术名称"), 180, true},
                     {QStringLiteral("PYSM00"), QStringLiteral("拼音码"), 70, true},
                     {QStringLiteral("WBSM00"), QStringLiteral("五笔码"), 70, true},
                     {QStringLiteral("CM3000"), QStringLiteral("CM3编号"), 70, true},
                     {QStringLiteral("SSBH00"), QStringLiteral("手术编号"), 70, true},
                     {QStringLiteral("SSDJMC"), QStringLiteral("手术等级"), 60, false}});
        // operationExit reads ResultValues index 0 as the name, index 4 as the code and index 5 as
        // the grade.
        o.InputFieldBM = QStringLiteral("SSBH00");
        o.InputFieldMC = QStringLiteral("SSMC00");
        o.InputFieldPYM = QStringLiteral("PYSM00");
        o.InputFieldWBM = QStringLiteral("WBSM00");
    }
    IEditSsmc->hide();
    // Leaving the look-up always runs operationExit, which takes a valid choice or discards it.
    connect(IEditSsmc, &TInputEditBDE::exited, this, [this] { RunGuarded([this] { operationExit(); }); });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->addWidget(new QLabel(QStringLiteral("状态："), this));
    LblMode = new QLabel(this);
    LblMode->setObjectName(QStringLiteral("LblMode"));
    StatusBar1->addWidget(LblMode);

    // Layout: tool bar, the list, the patient and the application, the lines.
    auto *tools = new QHBoxLayout;
    for (QToolButton *b : {TBtnEdit, TBtnDelete, TBtnFilter, TBtnRefresh, TBtnSave, TBtnCancel, TBtnExit})
        tools->addWidget(b);
    tools->addStretch();
    auto *form = new QGridLayout;
    auto put = [this, form](int row, int col, const QString &text, QWidget *w, int span = 1) {
        form->addWidget(new QLabel(text, this), row, col * 2);
        form->addWidget(w, row, col * 2 + 1, 1, span);
    };
    put(0, 0, QStringLiteral("住 院 号"), EdtZyh);
    put(0, 1, QStringLiteral("病人ID号"), EdtBrid);
    put(0, 2, QStringLiteral("姓名"), EdtXm);
    put(1, 0, QStringLiteral("性别"), EdtXb);
    put(1, 1, QStringLiteral("年龄"), EdtNl);
    put(1, 2, QStringLiteral("所在科室"), EdtKs);
    put(2, 0, QStringLiteral("申请医生"), IEditSqys);
    put(2, 1, QStringLiteral("手术时间"), MEditSssj);
    put(2, 2, QStringLiteral("术前诊断"), IEditSqzd);
    put(3, 0, QStringLiteral("术前病情"), MemoSqbq, 3);
    put(4, 0, QStringLiteral("备   注"), EdtBz, 3);
    form->addWidget(ChkJz, 4, 5);
    auto *lower = new QHBoxLayout;
    lower->addLayout(form, 3);
    lower->addWidget(DBGridMx, 2);
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addWidget(DBGridSq, 3);
    root->addLayout(lower, 2);
    root->addWidget(StatusBar1);

    // eventFilter records which grid had focus last and handles Enter and typed keys for these
    // widgets.
    for (QWidget *w : {static_cast<QWidget *>(DBGridSq), static_cast<QWidget *>(DBGridMx),
                       static_cast<QWidget *>(IEditSqys), static_cast<QWidget *>(MEditSssj),
                       static_cast<QWidget *>(IEditSqzd), static_cast<QWidget *>(EdtBz), static_cast<QWidget *>(ChkJz),
                       static_cast<QWidget *>(EdtZyh), static_cast<QWidget *>(IEditSsmc)})
        w->installEventFilter(this);

    // Save is connected separately because its handler returns bool, while bind takes only void
    // handlers.
    auto bind = [this](QToolButton *b, void (TfrmBQ_Sssq::*handler)()) {
        connect(b, &QToolButton::clicked, this, [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    };
    bind(TBtnEdit, &TfrmBQ_Sssq::TBtnEditClick);
    bind(TBtnDelete, &TfrmBQ_Sssq::TBtnDeleteClick);
    bind(TBtnFilter, &TfrmBQ_Sssq::TBtnFilterClick);
    bind(TBtnRefresh, &TfrmBQ_Sssq::TBtnRefreshClick);
    connect(TBtnSave, &QToolButton::clicked, this, [this] { RunGuarded([this] { TBtnSaveClick(); }); });
    bind(TBtnCancel, &TfrmBQ_Sssq::TBtnCancelClick);
    // Exit closes the window directly, without going through RunGuarded or the right check.
    connect(TBtnExit, &QToolButton::clicked, this, &QWidget::close);
    // Row changes the code makes itself set m_moving, so only the user's moves reach
    // SelectApplication; the source row is mapped back because SelectApplication takes a view row.
    connect(DBGridSq, &TWardGrid::currentSourceRowChanged, this, [this](int row) {
        if (m_moving)
            return;
        RunGuarded([this, row] { SelectApplication(DBGridSq->viewRowOfSource(row)); });
    });
    // The screen starts in browse mode.
    setEditing(false);
}

TfrmBQ_Sssq::~TfrmBQ_Sssq() = default;

bool TfrmBQ_Sssq::guard()
{
    return CommandAllowed(kSssqRight);
}

void TfrmBQ_Sssq::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Setup runs only on the first show: maximise inside an MDI area, apply input settings, load
    // the list.
    if (m_shown)
        return;
    m_shown = true;
    if (auto *sw = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sw->showMaximized();
    // A plain window: the user's input settings reach its look-ups here.
    TfrmRootModel::ApplyInputSettings(this);
    RunGuarded([this] { TBtnRefreshClick(); });
    IEditSsmc->hide();
}

int TfrmBQ_Sssq::currentListRow() const
{
    return DBGridSq->currentSourceRow();
}

// ---- Modes -------------------------------------------------------------------------------

void TfrmBQ_Sssq::setEditing(bool on)
{
    m_editing = on;
    const int row = currentListRow();
    // Edit and delete are offered only when a row is current and its SSZT00 is '0'; the check runs
    // for each row even though the list query already filters on that state.
    const bool open = row >= 0 && m_list->value(row, QStringLiteral("SSZT00")).toString().trimmed() == QLatin1String("0");
    TBtnEdit->setEnabled(!on && open);
    TBtnDelete->setEnabled(!on && open);
    TBtnSave->setEnabled(on);
    TBtnCancel->setEnabled(on);
    TBtnRefresh->setEnabled(!on);
    TBtnExit->setEnabled(!on);
    TBtnFilter->setEnabled(!on);
    ChkJz->setEnabled(on);
    m_lines->setEditable(on);
    // In browse mode the lines grid opens no editor at all.
    DBGridMx->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                       | QAbstractItemView::SelectedClicked
                                 : QAbstractItemView::NoEditTriggers);
    IEditSsmc->setEnabled(on);
    if (!on)
        IEditSsmc->hide();
    LblMode->setText(on ? QStringLiteral("修改") : QStringLiteral("浏览"));
}

void TfrmBQ_Sssq::TBtnRefreshClick()
{
    GridFilter->ClearFilter();
    // Loads only applications in state 0 from the current ward with MZZYBZ 1, ordered by
    // application number.
    m_listSelect->setQuery(
        QStringLiteral("SELECT ZYHGHH, XM0000, XB0000, NL0000, SSDH00, SSMC00, SSZTMC, SQYSXM, SQRQSJ, YYRQSJ, SSDJMC, "
                       "SSYSXM, MZYSXM, SSZSXM, SXYSXM, TSHSXM, GYHSXM, SSKSMC, MZKSMC, SSTBH0, SSJH00, SSTC00, SSXH00, "
                       "YYBZ00, YZMXID, XX0000, SSRQSJ, JSRQSJ, MZMC00, SQKSMC, SSZT00, MZZYBZ FROM VW_SS_YW0000 "
                       "WHERE SSZT00 = '0' AND SQBQ00 = :ward AND MZZYBZ = '1' ORDER BY SSDH00"),
        {{QStringLiteral("ward"), CurrentWardNumber()}});
    // m_moving keeps the row changes made by the reload from opening an application; m_shownRow -1
    // makes sure SelectApplication(0) is not skipped as already shown.
    m_moving = true;
    m_listSelect->open();
    m_moving = false;
    m_shownRow = -1;
    if (m_list->rowCount() > 0)
        SelectApplication(0);
    else
        clearShown();
    setEditing(false);
}

void TfrmBQ_Sssq::TBtnFilterClick()
{
    GridFilter->Filter();
}

void TfrmBQ_Sssq::TBtnEditClick()
{
    // Editing needs the right, a current row and a shown application; m_ssdh 0 means nothing is
    // shown.
    if (!guard() || currentListRow() < 0 || m_ssdh == 0)
        return;
    setEditing(true);
    IEditSqys->setFocus();
}

void TfrmBQ_Sssq::TBtnCancelClick()
{
    // m_shownRow -1 makes SelectApplication read the same application again, dropping the edits in
    // the form; with no current row it falls back to the first.
    if (m_list->rowCount() > 0) {
        m_shownRow = -1;
        SelectApplication(DBGridSq->viewRowOfSource(std::max(0, currentListRow())));
    }
    DBGridSq->setFocus();
    setEditing(false);
}

// ---- Showing an application -----------------------------------------------------------------

void TfrmBQ_Sssq::clearShown()
{
    // Clears patient fields, both look-ups together with their chosen values, the time, notes and
    // emergency mark, and closes the lines; m_ssdh 0 then tells edit and delete that nothing is
    // shown.
    for (QLineEdit *e : {EdtZyh, EdtBrid, EdtXm, EdtXb, EdtNl, EdtKs, EdtBz})
        e->clear();
    IEditSqys->clear();
    IEditSqys->ResultValues.clear();
    IEditSqzd->clear();
    IEditSqzd->ResultValues.clear();
    MEditSssj->clear();
    MemoSqbq->clear();
    ChkJz->setChecked(false);
    m_lines->close();
    m_ssdh = 0;
}

bool TfrmBQ_Sssq::lookUpPatient(const QString &number)
{
    // Finds the patient by hospital number; when there is no match the patient fields keep their
    // old text and focus returns to the number.
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT BRID00, XM0000, XB0000, NL0000, RZKSMC, ZYH000 FROM VW_SS_ZYBRXX "
                                                 "WHERE ZYH000 = :h"));
    q.bind(QStringLiteral("h"), number).exec();
    if (!q.next()) {
        ShowWarning(QStringLiteral("该住院号病人不存在！"));
        EdtZyh->setFocus();
        return false;
    }
    EdtZyh->setText(q.text(QStringLiteral("ZYH000")).trimmed());
    EdtBrid->setText(q.value(QStringLiteral("BRID00")).toString());
    EdtXm->setText(q.text(QStringLiteral("XM0000")).trimmed());
    EdtXb->setText(q.text(QStringLiteral("XB0000")).trimmed());
    EdtNl->setText(q.value(QStringLiteral("NL0000")).toString());
    EdtKs->setText(q.text(QStringLiteral("RZKSMC")).trimmed());
    return true;
}

void TfrmBQ_Sssq::SelectApplication(int viewRow)
{
    // viewRow counts rows as the grid shows them after sorting or filtering, and is mapped to a
    // model row; an out-of-range row, or the row already shown, does nothing.
    if (viewRow < 0 || viewRow >= DBGridSq->model()->rowCount())
        return;
    const int row = DBGridSq->sourceRow(viewRow);
    if (row == m_shownRow)
        return;
    // The line edits of the application shown are not dropped unasked.
    if (m_editing && m_lines->hasChanges()
        && !AskYesNo(QStringLiteral("当前手术申请的修改尚未保存，将丢失，是否继续？"), QStringLiteral("询问"))) {
        // Refusing puts the grid back on the shown row; m_moving keeps that move from coming back
        // here through the row-change signal.
        m_moving = true;
        DBGridSq->setCurrentSourceRow(m_shownRow);
        m_moving = false;
        return;
    }
    m_moving = true;
    if (DBGridSq->currentSourceRow() != row)
        DBGridSq->setCurrentSourceRow(row);
    m_moving = false;
    m_shownRow = row;
    showApplication();
}

void TfrmBQ_Sssq::showApplication()
{
    // Everything is cleared first, so fields the query does not return, or a missing application
    // row, leave the form empty.
    clearShown();
    const int row = m_shownRow;
    if (row < 0)
        return;
    m_number = m_list->value(row, QStringLiteral("ZYHGHH")).toString().trimmed();
    m_ssdh = m_list->value(row, QStringLiteral("SSDH00")).toLongLong();
    m_kind = m_list->value(row, QStringLiteral("MZZYBZ")).toString().trimmed();
    // Hospital number '0' shows zeros instead of looking up a patient.
    if (m_number == QLatin1String("0")) {
        EdtZyh->setText(QStringLiteral("0"));
        EdtBrid->setText(QStringLiteral("0"));
    } else {
        lookUpPatient(m_number);
    }
    // Applied again so edit and delete follow the state of the newly shown row.
    setEditing(m_editing);
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT SQYS00, SQYSXM, SQZD00, SQBQSM, BZ0000, YYBZ00, YYSSRQ, YYSSSJ, "
                                                 "JZBZ00 FROM VW_SS_YW0000 WHERE SSDH00 = :s"));
    q.bind(QStringLiteral("s"), m_ssdh).exec();
    if (q.next()) {
        const QString doctor = q.text(QStringLiteral("SQYSXM")).trimmed();
        IEditSqys->setText(doctor);
        const QVariant id = q.value(QStringLiteral("SQYS00"));
        IEditSqys->ResultValues.clear();
        // ResultValues is rebuilt with the doctor's id at index 4, where the save reads it; a null
        // id leaves it empty, so saving without a new pick fails on the doctor.
        if (!id.isNull())
            IEditSqys->ResultValues = QStringList{doctor, QString(), QString(), QString(), id.toString()};
        EdtBz->setText(q.text(QStringLiteral("BZ0000")).trimmed());
        MemoSqbq->setPlainText(q.text(QStringLiteral("SQBQSM")).trimmed());
        IEditSqzd->setText(q.text(QStringLiteral("SQZD00")).trimmed());
        // The time field is filled, in the mask's yyyy-mm-dd hh:mm layout, only when YYBZ00 is Y;
        // otherwise it stays empty and a save writes N.
        if (q.text(QStringLiteral("YYBZ00")).trimmed() == QLatin1String("Y"))
            MEditSssj->setText(FormatDateSep(q.text(QStringLiteral("YYSSRQ")).trimmed(), QStringLiteral("-")) + QLatin1Char(' ')
                               + LeftHHMM(q.text(QStringLiteral("YYSSSJ")).trimmed()));
        ChkJz->setChecked(q.text(QStringLiteral("JZBZ00")).trimmed() == QLatin1String("Y"));
    }
    openLines();
}

void TfrmBQ_Sssq::openLines()
{
    // The LEFT JOIN takes the operation name from the dictionary; a code with no entry gives an
    // empty name, which the save then rejects.
    m_lines->open(frmDB()->DBHis(),
                  QStringLiteral("SELECT m.SFZSS0, d.SSMC00, m.SSDJMC, m.ID0000, m.SSDH00, m.SSBH00 FROM SS_YWMX00 m "
                                 "LEFT JOIN VW_BM_SSZD00 d ON d.SSBH00 = m.SSBH00 WHERE m.SSDH00 = :SSDH00 ORDER BY m.ID0000"),
                  {{QStringLiteral("SSDH00"), m_ssdh}});
    m_lines->setEditable(m_editing);
}

// ---- Saving and deleting --------------------------------------------------------------------

bool TfrmBQ_Sssq::TBtnSaveClick()
{
    if (!m_editing || !guard())
        return false;
    IEditSsmc->hide();
    // 1. the applying doctor
    if (IEditSqys->text().trimmed().isEmpty()) {
        ShowError(QStringLiteral("未指定申请医生，不能保存！"));
        IEditSqys->setFocus();
        return false;
    }
    // 2. an appointment lies after the server's present minute
    const QString when = typedTime(MEditSssj);
    // at stays invalid when nothing was typed, which later means no appointment.
    QDateTime at;
    if (!when.isEmpty()) {
        at = QDateTime::fromString(when, QStringLiteral("yyyy-MM-dd HH:mm"));
        if (!at.isValid()) {
            ShowError(QStringLiteral("'%1' 不是有效的日期时间").arg(when));
            MEditSssj->setFocus();
            return false;
        }
        if (!IsLaterThanServerNow(at.toString(QStringLiteral("yyyy.MM.dd HH:mm")))) {
            ShowError(QStringLiteral("预约日期不能小于系统日期!"));
            MEditSssj->setFocus();
            return false;
        }
    }
    // 3. the lines: an empty line goes, each needs its operation, one main
    if (QWidget *editor = DBGridMx->indexWidget(DBGridMx->currentIndex()))
        QMetaObject::invokeMethod(DBGridMx, "commitData", Q_ARG(QWidget *, editor));
    int mains = 0;
    // r advances only when a line stays, because deleting a line moves the next one into r; a line
    // with no main/secondary mark counts as empty and is dropped.
    for (int r = 0; r < m_lines->rowCount();) {
        if (m_lines->text(r, QStringLiteral("SFZSS0")).isEmpty()) {
            m_lines->deleteRow(r);
            continue;
        }
        if (m_lines->text(r, QStringLiteral("SSBH00")).isEmpty() || m_lines->text(r, QStringLiteral("SSMC00")).isEmpty()) {
            ShowError(QStringLiteral("手术名称未指定，不能保存！"));
            DBGridMx->setCurrentSourceRow(r);
            return false;
        }
        mains += m_lines->text(r, QStringLiteral("SFZSS0")) == QLatin1String("0") ? 1 : 0;
        ++r;
    }
    // After empty lines are dropped, at least one line must remain and at least one must have
    // SFZSS0 0.
    if (m_lines->rowCount() == 0) {
        ShowError(QStringLiteral("手术名称未指定，不能保存！"));
        return false;
    }
    if (mains == 0) {
        ShowError(QStringLiteral("应至少安排一个主手术！"));
        return false;
    }
    // 4. the doctor's id, as the look-up chose him
    bool ok = false;
    // The id comes from index 4 of the look-up's values; a name typed without a pick passes the
    // text check above but fails here.
    const qint64 doctor = IEditSqys->ResultValues.value(4).trimmed().toLongLong(&ok);
    if (!ok) {
        ShowError(QStringLiteral("未指定申请医生，不能保存！"));
        IEditSqys->setFocus();
        return false;
    }
    // 5. the appointment and the emergency mark
    const QString booked = at.isValid() ? QStringLiteral("Y") : QStringLiteral("N");
    const QVariant date = at.isValid() ? QVariant(at.toString(QStringLiteral("yyyyMMdd"))) : QVariant();
    const QVariant time = at.isValid() ? QVariant(at.toString(QStringLiteral("HH:mm")) + QStringLiteral(":00")) : QVariant();
    // 6. the application and its lines in one transaction
    db::Connection &c = frmDB()->DBHis();
    try {
        // Each line is tied to the shown application; a new line draws its id only once, so a
        // retry after a failed save keeps it.
        for (int r = 0; r < m_lines->rowCount(); ++r) {
            if (m_lines->value(r, QStringLiteral("SSDH00")).toLongLong() != m_ssdh)
                m_lines->setValue(r, QStringLiteral("SSDH00"), m_ssdh);
            if (m_lines->status(r) == EditRowSet::RowStatus::Inserted && m_lines->text(r, QStringLiteral("ID0000")).isEmpty())
                m_lines->setValue(r, QStringLiteral("ID0000"), c.nextval(QStringLiteral("SQ_SS_SSYWMX_ID0000")));
        }
        // An application the surgery department has moved on meanwhile is
        // no longer the ward's to change.
        const int n = db::execSql(
            c,
            QStringLiteral("UPDATE SS_YW0000 SET SQYS00 = :ys, SQZD00 = :zd, SQBQSM = :bq, BZ0000 = :bz, YYBZ00 = :yy, "
                           "YYSSRQ = :rq, YYSSSJ = :sj, JZBZ00 = :jz WHERE SSDH00 = :s AND SSZT00 = '0'"),
            {{QStringLiteral("ys"), doctor},
             {QStringLiteral("zd"), IEditSqzd->text().trimmed()},
             {QStringLiteral("bq"), MemoSqbq->toPlainText().trimmed()},
             {QStringLiteral("bz"), EdtBz->text().trimmed()},
             {QStringLiteral("yy"), booked},
             {QStringLiteral("rq"), date},
             {QStringLiteral("sj"), time},
             {QStringLiteral("jz"), ChkJz->isChecked() ? QStringLiteral("Y") : QStringLiteral("N")},
             {QStringLiteral("s"), m_ssdh}});
        // Zero rows updated means the application is gone or has left state 0; throwing sends this
        // case through the same rollback and message.
        if (n == 0)
            throw db::DbError::application(QStringLiteral("该手术申请已被他人修改或已安排，请刷新后重试！"));
        // The lines are written only after the header update has found its row, and both go under
        // one commit.
        m_lines->applyUpdates(c);
        c.commit();
    } catch (const db::DbError &e) {
        // A failing rollback is swallowed so that the message shows the original error.
        try {
            c.rollback();
        } catch (const db::DbError &) {
        }
        ShowErrorDetail(QStringLiteral("项目修改出错!"), e.text());
        return false;
    }
    ShowInfo(QStringLiteral("项目修改成功！"));
    // Back to the application in the list, read again.
    const qint64 saved = m_ssdh;
    m_moving = true;
    m_listSelect->open();
    m_moving = false;
    m_shownRow = -1;
    int at_ = 0;
    for (int r = 0; r < m_list->rowCount(); ++r)
        if (m_list->value(r, QStringLiteral("SSDH00")).toLongLong() == saved)
            at_ = r;
    // m_editing is cleared before SelectApplication, so no unsaved-change question is asked about
    // lines that were just saved.
    m_editing = false;
    if (m_list->rowCount() > 0)
        SelectApplication(DBGridSq->viewRowOfSource(at_));
    DBGridSq->setFocus();
    setEditing(false);
    return true;
}

void TfrmBQ_Sssq::TBtnDeleteClick()
{
    // Deleting needs the right, browse mode and a shown application.
    if (!guard() || m_editing || m_list->rowCount() == 0 || m_ssdh == 0)
        return;
    db::Connection &c = frmDB()->DBHis();
    // The grid the user was in (a tool button takes no focus).
    QWidget *focused = window()->focusWidget();
    if (focused == DBGridMx || focused == DBGridSq)
        m_lastGrid = focused;
    // When the lines grid had focus last, only its current line is deleted; otherwise the whole
    // application is.
    if (m_lastGrid == DBGridMx) {
        const int line = DBGridMx->currentSourceRow();
        if (line < 0)
            return;
        const bool main = m_lines->text(line, QStringLiteral("SFZSS0")) == QLatin1String("0");
        // The application keeps its main operation.
        const qint64 storedMains =
            db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM SS_YWMX00 WHERE SSDH00 = :s AND SFZSS0 = '0'"),
                            {{QStringLiteral("s"), m_ssdh}})
                .toLongLong();
        // The main lines are counted in the database, not in the grid; a sole line, or a main line
        // when only one main is stored, is refused, and only the main case shows a message.
        if (m_lines->rowCount() == 1 || (main && storedMains == 1)) {
            if (main)
                ShowWarning(QStringLiteral("只有一个主手术，不能删除！"));
            return;
        }
        if (!AskYesNo(QStringLiteral("真的要删除该手术吗?"), QStringLiteral("询问")))
            return;
        try {
            // The subquery limits the delete to lines of applications still in state 0; zero rows
            // means someone else got there first.
            const int n = db::execSql(c, QStringLiteral("DELETE FROM SS_YWMX00 WHERE ID0000 = :i AND SSDH00 IN "
                                                        "(SELECT SSDH00 FROM SS_YW0000 WHERE SSZT00 = '0')"),
                                      {{QStringLiteral("i"), m_lines->value(line, QStringLiteral("ID0000"))}});
            if (n == 0)
                throw db::DbError::application(QStringLiteral("该手术已被他人删除或申请已安排，请刷新后重试！"));
            c.commit();
        } catch (const db::DbError &e) {
            ShowErrorDetail(QStringLiteral("删除出错!"), e.text());
            try {
                c.rollback();
            } catch (const db::DbError &) {
            }
        }
        // The lines are read again whether the delete worked or not.
        openLines();
        return;
    }
    if (!AskYesNo(QStringLiteral("删除后该记录将不存在,确定要删除吗？"), QStringLiteral("询问")))
        return;
    try {
        // The application is deleted under the state 0 condition first, and its lines only once
        // that found the row; both go under one commit.
        const int n = db::execSql(c, QStringLiteral("DELETE FROM SS_YW0000 WHERE SSDH00 = :s AND SSZT00 = '0'"),
                                  {{QStringLiteral("s"), m_ssdh}});
        if (n == 0)
            throw db::DbError::application(QStringLiteral("该手术申请已被他人删除或已安排，请刷新后重试！"));
        db::execSql(c, QStringLiteral("DELETE FROM SS_YWMX00 WHERE SSDH00 = :s"), {{QStringLiteral("s"), m_ssdh}});
        c.commit();
    } catch (const db::DbError &e) {
        try {
            c.rollback();
        } catch (const db::DbError &) {
        }
        ShowErrorDetail(QStringLiteral("删除出错!"), e.text());
    }
    // The list is reloaded after the delete even when it failed.
    TBtnRefreshClick();
    DBGridSq->setFocus();
}

// ---- The lines and their look-up ------------------------------------------------------------

bool TfrmBQ_Sssq::PickOperation(const QString &typed)
{
    const QModelIndex cur = DBGridMx->currentIndex();
    const int row = DBGridMx->currentSourceRow();
    // A pick starts only in edit mode, on a current line, in the operation name column.
    if (!m_editing || row < 0 || m_lines->fieldOfColumn(cur.column()) != QLatin1String("SSMC00"))
        return false;
    if (m_lines->value(row, QStringLiteral("SSMC00")).toString().isEmpty())
        m_lines->setValue(row, QStringLiteral("SSMC00"), QStringLiteral(" "));
    // m_pickRow holds the line for operationExit, because the current row can change while the
    // look-up has focus.
    m_pickRow = row;
    const QRect r = DBGridMx->visualRect(cur);
    // Covers the cell, at least 160 wide and 2 pixels taller than the cell.
    IEditSsmc->setGeometry(r.left(), r.top(), std::max(r.width(), 160), r.height() + 2);
    IEditSsmc->ResultValues.clear();
    // The key that opened the look-up becomes its starting text, in lower case.
    IEditSsmc->setText(typed.toLower());
    IEditSsmc->show();
    IEditSsmc->setFocus();
    return true;
}

void TfrmBQ_Sssq::operationExit()
{
    const QStringList v = IEditSsmc->ResultValues;
    const int row = m_pickRow;
    // A choice is taken only when there are at least six values, text is still in the editor and
    // the held line still exists; otherwise the line stays as it was.
    if (v.size() >= 6 && !IEditSsmc->text().trimmed().isEmpty() && row >= 0 && row < m_lines->rowCount()) {
        m_lines->setValue(row, QStringLiteral("SSMC00"), v.at(0).trimmed());
        m_lines->setValue(row, QStringLiteral("SSDJMC"), v.at(5).trimmed());
        m_lines->setValue(row, QStringLiteral("SSBH00"), v.at(4).trimmed());
        if (m_editing)
            m_lines->setValue(row, QStringLiteral("SSDH00"), m_ssdh);
    }
    m_pickRow = -1;
    IEditSsmc->ResultValues.clear();
    IEditSsmc->clear();
    IEditSsmc->hide();
}

void TfrmBQ_Sssq::LinesEnter()
{
    const QModelIndex cur = DBGridMx->currentIndex();
    QAbstractItemModel *model = DBGridMx->model();
    if (!cur.isValid()) {
        if (model->rowCount() > 0)
            DBGridMx->setCurrentIndex(model->index(0, 0));
        return;
    }
    // Enter moves to the next editable column to the right; after the last one it moves to the
    // first column of the next line, and at the end a line is appended, but only in edit mode.
    for (int c = cur.column() + 1; c < model->columnCount(); ++c) {
        if (!m_lines->isFieldReadOnly(m_lines->fieldOfColumn(c))) {
            DBGridMx->setCurrentIndex(cur.sibling(cur.row(), c));
            return;
        }
    }
    int next = cur.row() + 1;
    if (next >= model->rowCount()) {
        if (!m_editing)
            return;
        next = DBGridMx->viewRowOfSource(m_lines->appendRow());
    }
    DBGridMx->setCurrentIndex(model->index(next, 0));
}

bool TfrmBQ_Sssq::eventFilter(QObject *watched, QEvent *event)
{
    // Focus entering either grid is recorded because a tool-button click does not take focus, and
    // TBtnDeleteClick reads m_lastGrid to choose what to delete.
    if (event->type() == QEvent::FocusIn && (watched == DBGridSq || watched == DBGridMx))
        m_lastGrid = static_cast<QWidget *>(watched);
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    const int key = k->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == IEditSsmc) {
        if (enter) {
            // The look-up takes its choice first; then back to the grid.
            QMetaObject::invokeMethod(this, [this] { DBGridMx->setFocus(); }, Qt::QueuedConnection);
            // false lets the look-up handle the Enter itself; the queued call runs after that.
            return false;
        }
        // Escape clears the values before focus leaves, so operationExit finds fewer than six and
        // writes nothing.
        if (key == Qt::Key_Escape) {
            IEditSsmc->ResultValues.clear();
            DBGridMx->setFocus();
            return true;
        }
        return false;
    }
    // Enter on the hospital number looks the patient up unless it is empty or 0; focus stays there
    // on failure and otherwise moves to the doctor.
    if (watched == EdtZyh && enter) {
        if (!EdtZyh->text().trimmed().isEmpty() && EdtZyh->text().trimmed() != QLatin1String("0")) {
            if (!lookUpPatient(EdtZyh->text().trimmed()))
                return true;
        }
        IEditSqys->setFocus();
        return true;
    }
    if (enter && (watched == IEditSqys || watched == MEditSssj || watched == IEditSqzd || watched == EdtBz)) {
        if (watched == IEditSqys || watched == IEditSqzd) {
            // The look-up takes its Enter first.
            auto *from = static_cast<QWidget *>(watched);
            // Focus moves on only if the look-up left it in place, so a look-up that moved focus
            // itself is not overridden.
            QMetaObject::invokeMethod(this, [this, from] {
                if (QApplication::focusWidget() == from)
                    focusNextChild();
            }, Qt::QueuedConnection);
            return false;
        }
        focusNextChild();
        return true;
    }
    // Enter on the emergency box goes to the first line of the lines grid.
    if (watched == ChkJz && enter) {
        DBGridMx->setFocus();
        if (DBGridMx->model()->rowCount() > 0)
            DBGridMx->setCurrentIndex(DBGridMx->model()->index(0, 0));
        return true;
    }
    if (watched == DBGridMx) {
        if (enter) {
            RunGuarded([this] { LinesEnter(); });
            return true;
        }
        // A key accepted by LookupStartChar in the name column, in edit mode, opens the operation
        // look-up; a space opens it with no text.
        const std::optional<QChar> typed = LookupStartChar(k);
        if (typed && m_editing
            && m_lines->fieldOfColumn(DBGridMx->currentIndex().column()) == QLatin1String("SSMC00")) {
            const QString text = *typed == QLatin1Char(' ') ? QString() : QString(*typed).toLower();
            RunGuarded([this, text] { PickOperation(text); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ward
