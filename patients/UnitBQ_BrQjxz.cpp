/*
 * Puts a ward patient on leave and resumes a patient on leave. Two modes share one window: 在院病人
 * lists stays in state 20 with their overdue drug orders, non-drug orders and charge items on the
 * right grid, and 挂床病人 lists stays in state 23 with the ward's empty beds plus the patient's kept
 * bed. GridXm switches between the three overdue models and the bed model, and m_stay, set by
 * ShowPatient, is the stay every query and procedure binds. The main button runs Leave or Resume
 * according to the mode, and each of them ends by reloading its mode.
 */
#include "patients/UnitBQ_BrQjxz.h"

#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/TGridNavigator.h"
#include "components/TInputEditBDE.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WardPatientChooser.h"
#include "components/WidgetHelpers.h"
#include "patients/WardBedList.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "patients/DischargeRules.h"
#include "patients/LeaveRules.h"
#include "patients/UnitBQ_Cyys.h"
#include "patients/StayDialogPresets.h"
#include "patients/UnitBQ_Szys.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// Used for every error caption; the action below is the right that CommandAllowed checks.
const QString kBrQjxzCaption = QStringLiteral("病人挂床续住处理");
const QString kBrQjxzAction = QStringLiteral("BQ_L_QJXZDJ");

// Only the in-ward list (`inWard`) is ordered by bed; the leave list comes back in whatever order
// the database gives.
QString patientsSql(bool inWard)
{
    return QStringLiteral("SELECT b.RYCWH0, b.XM0000, COALESCE(i.JBMC00, b.RYZD00) AS RYZD00, ")
           + daysSinceSql(QStringLiteral("b.RYRQ00"), QStringLiteral("today"))
           + QStringLiteral(" AS ZYTS00, b.ZYH000, b.ZYID00, b.ZZYS00, b.ZZYSXM, b.FBBH00 "
                            "FROM ZY_BRXXB0 b LEFT JOIN XT_ICD900 i ON i.ICD900 = b.RYZD00 "
                            "WHERE b.DQBQ00 = :w AND b.BRZT00 = :s")
           + (inWard ? QStringLiteral(" ORDER BY b.RYCWH0") : QString());
}

// The bed the leave kept for the shown patient comes first, so that the
// resume brings him back to it unless the nurse picks an empty one.
const QString kEmptyBedsSql = QStringLiteral(
    "SELECT c.CH0000, c.FJH000, c.CWDJMC, CASE WHEN c.CWXZ00 = '0' THEN '是' ELSE '否' END AS CWXZ00, c.CWF000, "
    "hs.ZWXM00 AS ZRHSXM, zy.ZWXM00 AS ZYYSXM, zz.ZWXM00 AS ZZYSXM, zr.ZWXM00 AS ZRYSXM, c.CWYJ00, c.ZRHS00, "
    "c.ZYYS00, c.ZZYS00, c.ZRYS00 "
    "FROM VW_BM_CWK000 c "
    "LEFT JOIN BM_YGBM00 hs ON hs.YGBH00 = c.ZRHS00 "
    "LEFT JOIN BM_YGBM00 zy ON zy.YGBH00 = c.ZYYS00 "
    "LEFT JOIN BM_YGBM00 zz ON zz.YGBH00 = c.ZZYS00 "
    "LEFT JOIN BM_YGBM00 zr ON zr.YGBH00 = c.ZRYS00 "
    "WHERE c.BQH000 = :w AND (c.CWZT00 = '0' OR (c.CWZT00 = '1' AND c.ZYID00 = :z)) "
    "ORDER BY CASE WHEN c.CWZT00 = '1' THEN 0 ELSE 1 END, c.CH0000");

// The right grid shows several lists in turn: a column hidden for one
// list must not stay hidden for the next.
void showAllBut(TWardGrid *grid, const QStringList &fields)
{
    // Unhides every column first, because the grid switches between models whose columns differ.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        grid->setColumnHidden(c, false);
    HideGridFields(grid, fields);
}

void titles(TQueryTableModel *m, const QList<std::pair<const char *, const char *>> &list)
{
    // Field names are read as Latin-1 and titles as UTF-8.
    for (const auto &t : list)
        m->setColumnTitle(QString::fromLatin1(t.first), QString::fromUtf8(t.second));
}

} // namespace

// All four models exist before buildForm, which sets their column titles.
TfrmBQ_BrQjxz::TfrmBQ_BrQjxz(QWidget *parent) : TfrmOperateModel(parent), m_beds(std::make_unique<TQueryTableModel>())
{
    setObjectName(QStringLiteral("frmBQ_BRQJXZ"));
    setWindowTitle(kBrQjxzCaption);
    setProperty("helpTopic", QStringLiteral("挂床续住"));
    for (auto &m : m_overdue)
        m = std::make_unique<TQueryTableModel>();
    buildForm();
}

TfrmBQ_BrQjxz::~TfrmBQ_BrQjxz() = default;

void TfrmBQ_BrQjxz::buildForm()
{
    auto *root = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TBtnMain = addToolBarButton(bar, "TBtnMain", QStringLiteral("挂床(&Q)"));
    TBtnSx = addToolBarButton(bar, "TBtnSx", QStringLiteral("刷新(&R)"));
    TBtnExit = addToolBarButton(bar, "TBtnExit", QStringLiteral("退出(&X)"));
    TBtnHelp = addToolBarButton(bar, "TBtnHelp", QStringLiteral("帮助(&H)"));
    // The navigator moves whichever grid setTarget picks at the moment it is used.
    DBN1 = new TGridNavigator(bar);
    DBN1->setObjectName(QStringLiteral("DBN1"));
    bar->addWidget(DBN1);
    root->addWidget(bar);

    auto *header = new QHBoxLayout();
    EdtCh = addHeaderEdit(this, header, "EdtCh", QStringLiteral("床号："), false);
    EdtZyh = addHeaderEdit(this, header, "EdtZyh", QStringLiteral("住院号："));
    EdtXm = addHeaderEdit(this, header, "EdtXm", QStringLiteral("姓名："));
    EdtXb = addHeaderEdit(this, header, "EdtXb", QStringLiteral("性别："));
    EdtFb = addHeaderEdit(this, header, "EdtFb", QStringLiteral("费别："));
    EdtKyje = addHeaderEdit(this, header, "EdtKyje", QStringLiteral("可用\n金额："));
    header->addStretch(1);
    root->addLayout(header);

    auto *lists = new QHBoxLayout();
    auto *left = new QVBoxLayout();
    auto *modes = new QHBoxLayout();
    RbZybr = addRadioButton(this, modes, "RbZybr", QStringLiteral("在院病人"));
    RbGcbr = addRadioButton(this, modes, "RbGcbr", QStringLiteral("挂床病人"));
    // Checked before its toggled signal is connected, so building the form loads nothing;
    // FormShow's Reload does the first load.
    RbZybr->setChecked(true);
    // Two sets of options on one form: each its own group.
    auto *modeGroup = new QButtonGroup(this);
    modeGroup->addButton(RbZybr);
    modeGroup->addButton(RbGcbr);
    left->addLayout(modes);
    GridBr = new TWardGrid(this);
    GridBr->setObjectName(QStringLiteral("GridBr"));
    left->addWidget(GridBr, 1);
    lists->addLayout(left, 2);
    auto *right = new QVBoxLayout();
    auto *options = new QHBoxLayout();
    RbYpyz = addRadioButton(this, options, "RbYpyz", QStringLiteral("药品医嘱"));
    RbFyyz = addRadioButton(this, options, "RbFyyz", QStringLiteral("非药医嘱"));
    RbSfxm = addRadioButton(this, options, "RbSfxm", QStringLiteral("收费项目"));
    options->addStretch(1);
    // No list option starts checked; LoadOverdueLists picks one.
    auto *listGroup = new QButtonGroup(this);
    for (QRadioButton *rb : {RbYpyz, RbFyyz, RbSfxm})
        listGroup->addButton(rb);
    right->addLayout(options);
    GridXm = new TWardGrid(this);
    GridXm->setObjectName(QStringLiteral("GridXm"));
    // Whole rows, several at once, read-only.
    GridXm->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridXm->setSelectionMode(QAbstractItemView::ExtendedSelection);
    GridXm->setEditTriggers(QAbstractItemView::NoEditTriggers);
    right->addWidget(GridXm, 1);
    LblTs = new QLabel(this);
    LblTs->setObjectName(QStringLiteral("LblTs"));
    right->addWidget(LblTs);
    lists->addLayout(right, 3);
    root->addLayout(lists, 1);

    m_patients = new WardPatientChooser(this, kBrQjxzCaption, frmDB()->DBHis(), GridBr, EdtCh,
                                        {EdtZyh, EdtXm, EdtXb, EdtFb, EdtKyje});
    titles(m_patients->model(), {{"RYCWH0", "床 号"}, {"XM0000", "姓名"}, {"RYZD00", "入院诊断"}, {"ZYTS00", "天数"}});
    // In leave mode ShowPatient reloads the beds itself, so the overdue lists are loaded only in
    // ward mode.
    connect(m_patients, &WardPatientChooser::rowChosen, this, [this] {
        ShowPatient();
        if (InWardMode())
            LoadOverdueLists();
    });
    connect(m_patients, &WardPatientChooser::bedEdited, this, [this] {
        if (InWardMode())
            closeOverdueLists();
    });
    // m_overdue is indexed by position in LoadOverdueLists (RbYpyz, RbFyyz and RbSfxm at 0, 1 and
    // 2) and by int(Overdue) in ShowOverdue and OverdueModel, so the enum order and these lists
    // have to agree.
    titles(m_overdue[0].get(), {{"CLBZ00", "长短"}, {"YPMC00", "药品名称"}, {"YYL000", "用药量"}, {"YPYFMC", "用法"},
                                {"PCMC00", "频次"}, {"ZXRQ00", "执行日期"}});
    titles(m_overdue[1].get(), {{"CLBZ00", "长短"}, {"ZLXMJC", "项目名称"}, {"PCMC00", "频次"}, {"ZXRQ00", "执行日期"}});
    titles(m_overdue[2].get(), {{"CLBZ00", "长零"}, {"XMMC00", "收费项目名称"}, {"SFJE00", "收费金额"}, {"CS0000", "数量"},
                                {"DW0000", "单位"}, {"GZRQ00", "过账日期"}, {"XMLB00", "类别"}});
    titles(m_beds.get(), {{"CH0000", "床   号"}, {"FJH000", "房间号"}, {"CWDJMC", "床位分类"}, {"CWXZ00", "编制"},
                          {"CWF000", "床位费"}, {"ZRHSXM", "责任护士"}, {"ZYYSXM", "住院医生"}, {"ZZYSXM", "主治医生"},
                          {"ZRYSXM", "主任医生"}});

    // toggled also fires when a button is switched off; only the button switched on loads its
    // mode.
    connect(RbZybr, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            LoadInWardMode();
    });
    connect(RbGcbr, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            LoadLeaveMode();
    });
    const std::pair<QRadioButton *, Overdue> options3[] = {
        {RbYpyz, Overdue::DrugOrders}, {RbFyyz, Overdue::NonDrugOrders}, {RbSfxm, Overdue::ChargeItems}};
    for (const auto &[rb, list] : options3) {
        // The structured binding is copied into the capture, so each lambda keeps its own list
        // value.
        connect(rb, &QRadioButton::toggled, this, [this, list = list](bool on) {
            if (on)
                ShowOverdue(list);
        });
    }
    // The button's text and its action both follow the mode, and the load of each mode sets the
    // text.
    connect(TBtnMain, &QToolButton::clicked, this, [this] {
        if (!CommandAllowed(kBrQjxzAction))
            return;
        if (InWardMode())
            Leave();
        else
            Resume();
    });
    connect(TBtnSx, &QToolButton::clicked, this, [this] {
        if (CommandAllowed(kBrQjxzAction))
            Reload();
    });
    connect(TBtnExit, &QToolButton::clicked, this, [this] { close(); });
    connect(TBtnHelp, &QToolButton::clicked, this, [this] { ShowScreenHelp(this); });
    connect(EdtCh, &QLineEdit::returnPressed, this, [this] { EdtChEnter(); });
    // Focus on the bed field or the patient list moves the patients; focus anywhere else moves the
    // right grid.
    DBN1->setTarget([this]() -> TWardGrid * {
        QWidget *f = focusWidget();
        return f == EdtCh || f == GridBr ? GridBr : GridXm;
    });
    // Moving the right grid changes nothing else; moving the patient list shows the new patient.
    connect(DBN1, &TGridNavigator::moved, this, [this](TWardGrid *grid) {
        if (grid != GridBr)
            return;
        ShowPatient();
        if (InWardMode())
            LoadOverdueLists();
    });
    GridBr->installEventFilter(this);
}

bool TfrmBQ_BrQjxz::InWardMode() const { return RbZybr->isChecked(); }

TQueryTableModel *TfrmBQ_BrQjxz::OverdueModel(Overdue list) const { return m_overdue[int(list)].get(); }

void TfrmBQ_BrQjxz::FormShow()
{
    TfrmOperateModel::FormShow();
    Reload();
}

void TfrmBQ_BrQjxz::Reload()
{
    // The bed field is cleared, then the checked mode is reloaded from scratch.
    EdtCh->clear();
    if (InWardMode())
        LoadInWardMode();
    else
        LoadLeaveMode();
}

void TfrmBQ_BrQjxz::openPatients(const QString &state)
{
    // Only state "20" adds the bed order; the days column is counted from today's Julian day.
    m_patients->open(patientsSql(state == QLatin1String("20")),
                     {{QStringLiteral("w"), CurrentWardNumber()},
                      {QStringLiteral("s"), state},
                      {QStringLiteral("today"), serverNowFromOffset().date().toJulianDay()}});
    HideGridFields(GridBr, {QStringLiteral("ZYH000"), QStringLiteral("ZYID00"), QStringLiteral("ZZYS00"),
                            QStringLiteral("ZZYSXM"), QStringLiteral("FBBH00")});
}

void TfrmBQ_BrQjxz::LoadInWardMode()
{
    // m_stay and the header are reset before the query, so a failed load leaves no patient shown.
    TBtnMain->setText(QStringLiteral("挂床(&Q)"));
    m_stay = 0;
    m_patients->clearHeader();
    try {
        openPatients(QStringLiteral("20"));
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kBrQjxzCaption, e.text());
        return;
    }
    // Cleared before the empty check, so an empty ward shows no old overdue rows.
    closeOverdueLists();
    if (m_patients->isEmpty())
        return;
    ShowPatient();
    LoadOverdueLists();
}

void TfrmBQ_BrQjxz::LoadLeaveMode()
{
    TBtnMain->setText(QStringLiteral("续住(&Z)"));
    m_stay = 0;
    m_patients->clearHeader();
    try {
        openPatients(QStringLiteral("23"));
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kBrQjxzCaption, e.text());
        return;
    }
    // ShowPatient runs first so that the bed query binds the shown patient's stay; with no
    // patients, m_stay stays 0 and that is what the query gets.
    ShowPatient();
    loadEmptyBeds();
}

void TfrmBQ_BrQjxz::loadEmptyBeds()
{
    try {
        // A failed load leaves the bed model empty, and the grid is still switched to it below.
        m_beds->loadSql(frmDB()->DBHis(), kEmptyBedsSql,
                        {{QStringLiteral("w"), CurrentWardNumber()}, {QStringLiteral("z"), m_stay}});
    } catch (const db::DbError &e) {
        m_beds->clear();
        DBErrorResult = HandleDBError(kBrQjxzCaption, e.text());
    }
    GridXm->setSourceModel(m_beds.get());
    showAllBut(GridXm, {QStringLiteral("CWYJ00"), QStringLiteral("ZRHS00"), QStringLiteral("ZYYS00"),
                        QStringLiteral("ZZYS00"), QStringLiteral("ZRYS00")});
    // The kept bed sorts first, so row 0 is the patient's own bed when he has one.
    if (m_beds->rowCount() > 0)
        GridXm->setCurrentSourceRow(0);
    // The overdue options mean nothing in leave mode; LoadOverdueLists shows them again.
    for (QRadioButton *rb : {RbYpyz, RbFyyz, RbSfxm})
        rb->hide();
    LblTs->clear();
}

void TfrmBQ_BrQjxz::ShowPatient()
{
    if (m_patients->isEmpty())
        return;
    const qint64 before = m_stay;
    // The stay is the chosen row's ZYID00, read from a hidden column.
    m_stay = m_patients->value(QStringLiteral("ZYID00")).toLongLong();
    m_patients->showBed();
    m_patients->loadHeader();
    // The bed list offers the shown patient's kept bed: another patient on
    // leave brings his own.
    if (!InWardMode() && m_stay != before && GridXm->sourceModel() == m_beds.get())
        loadEmptyBeds();
}

void TfrmBQ_BrQjxz::closeOverdueLists()
{
    // Only the models and the count are cleared; the options keep their enabled state.
    for (auto &m : m_overdue)
        m->clear();
    LblTs->clear();
}

void TfrmBQ_BrQjxz::LoadOverdueLists()
{
    for (QRadioButton *rb : {RbYpyz, RbFyyz, RbSfxm})
        rb->show();
    // With no stay the options are shown, but their lists and enabled states stay as they were.
    if (m_stay == 0)
        return;
    // The same binds feed all three queries, with today taken from server time.
    const QVariantMap binds = LeaveOverdueBinds(m_stay, serverNowFromOffset().date());
    const QString sqls[] = {OverdueDrugOrdersSql(), OverdueNonDrugOrdersSql(), OverdueChargeItemsSql()};
    QRadioButton *options[] = {RbYpyz, RbFyyz, RbSfxm};
    try {
        for (int i = 0; i < 3; ++i) {
            m_overdue[i]->loadSql(frmDB()->DBHis(), sqls[i], binds);
            // An option is enabled only while its list has rows; Leave reads these flags as its
            // overdue check.
            options[i]->setEnabled(m_overdue[i]->rowCount() > 0);
        }
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kBrQjxzCaption, e.text());
        return;
    }
    // The first enabled of 药品医嘱, 非药医嘱, 收费项目 ends selected; with
    // none enabled the option chosen before stays.
    QRadioButton *chosen = nullptr;
    for (QRadioButton *rb : options)
        if (rb->isEnabled()) {
            chosen = rb;
            break;
        }
    // The button group allows at most one checked option, so this finds the one checked before, if
    // any.
    if (!chosen) {
        for (int i = 0; i < 3; ++i)
            if (options[i]->isChecked())
                chosen = options[i];
    }
    // setChecked fires toggled, which shows the list; when the option is already checked, or none
    // is found, the list is shown directly. For example, with RbFyyz checked and first enabled,
    // NonDrugOrders is shown; with no option chosen at all, the drug orders are shown.
    if (chosen && !chosen->isChecked())
        chosen->setChecked(true); // shows its list
    else
        ShowOverdue(chosen == RbFyyz ? Overdue::NonDrugOrders
                    : chosen == RbSfxm ? Overdue::ChargeItems
                                       : Overdue::DrugOrders);
}

void TfrmBQ_BrQjxz::ShowOverdue(Overdue list)
{
    // In leave mode the right grid keeps the bed list.
    if (!InWardMode())
        return;
    TQueryTableModel *m = m_overdue[int(list)].get();
    GridXm->setSourceModel(m);
    // The row ids stay in the model but are hidden.
    showAllBut(GridXm, {QStringLiteral("YZID00"), QStringLiteral("YZMXID"), QStringLiteral("ID0000")});
    LblTs->setText(QStringLiteral("条 数：%1").arg(m->rowCount()));
}

void TfrmBQ_BrQjxz::EdtChEnter()
{
    const QString bed = EdtCh->text().trimmed();
    if (bed.isEmpty())
        return;
    if (InWardMode()) {
        if (m_patients->isEmpty())
            return;
        if (m_patients->findBed()) {
            ShowPatient();
            LoadOverdueLists();
        }
        return;
    }
    // In leave mode the bed field picks an empty bed for the resume, not a patient.
    if (m_beds->rowCount() == 0) {
        ShowWarning(QStringLiteral("病区无空床！"));
        return;
    }
    for (int r = 0; r < m_beds->rowCount(); ++r)
        if (m_beds->value(r, QStringLiteral("CH0000")).toString().trimmed() == bed) {
            GridXm->setCurrentSourceRow(r);
            // Shows the current patient again after the bed changes.
            ShowPatient();
            return;
        }
    ShowWarning(QStringLiteral("床号不正确"));
    // Selected so the nurse can retype the bed number at once.
    EdtCh->selectAll();
}

bool TfrmBQ_BrQjxz::askAboutRunning()
{
    // Checks the three kinds in order, and the first kind with any rows decides alone. For
    // example, 3 running drug orders ask only the first question and return the answer; later
    // kinds are never counted. No rows anywhere returns true without asking. A query error escapes
    // to the caller.
    const struct {
        const char *sql, *question, *caption;
    } kinds[] = {
        {"SELECT COUNT(*) FROM BQ_YPYZ00 WHERE ZYID00 = :z AND YZZT00 IN ('1', '2')",
         "病人的医嘱未停止，是否自动停止并继续挂床操作！", "医嘱停止确认"},
        {"SELECT COUNT(*) FROM BQ_YJYZ00 WHERE ZYID00 = :z AND YZZT00 IN ('1', '2')",
         "病人的医技医嘱未停止，是否自动停止并继续挂床操作！", "医嘱停止确认"},
        {"SELECT COUNT(*) FROM BQ_JZXM00 WHERE ZYID00 = :z AND TZRQ00 IS NULL",
         "病人的收费项目未停止，是否自动停止并继续挂床操作！", "收费停止确认"},
    };
    for (const auto &k : kinds) {
        // Binds m_stay, the stay shown in the header.
        const qint64 n = db::selectValue(frmDB()->DBHis(), QString::fromUtf8(k.sql), {{QStringLiteral("z"), m_stay}})
                             .toLongLong();
        if (n > 0)
            return AskYesNo(QString::fromUtf8(k.question), QString::fromUtf8(k.caption));
    }
    return true;
}

void TfrmBQ_BrQjxz::Leave()
{
    // Needs a shown patient with a stay.
    if (EdtZyh->text().trimmed().isEmpty() || m_stay == 0)
        return;
    // The confirmation comes before the checks, so a confirmed leave can still be refused below.
    if (!AskYesNo(QStringLiteral("您确定\"%1床病人 %2\"要挂床！").arg(EdtCh->text().trimmed(), EdtXm->text().trimmed()),
                  QStringLiteral("挂床确认")))
        return;
    // These flags come from the last LoadOverdueLists for this patient.
    if (RbYpyz->isEnabled() || RbFyyz->isEnabled()) {
        ShowError(QStringLiteral("病人有未按时执行的医嘱，请停止医嘱后再进行挂床！"));
        return;
    }
    if (RbSfxm->isEnabled()) {
        ShowError(QStringLiteral("病人有未按时收费的项目，请停止收费项目后再进行挂床！"));
        return;
    }
    try {
        // False means the nurse answered no to the first question that applied.
        if (!askAboutRunning())
            return;
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kBrQjxzCaption, e.text());
        return;
    }
    // The close box of the doctor dialog is a cancel: no leave without a
    // doctor chosen.
    const std::optional<qint64> doctor =
        TfrmBQ_Cyys::Ask(m_patients->value(QStringLiteral("ZZYS00")).toLongLong(),
                         m_patients->value(QStringLiteral("ZZYSXM")).toString().trimmed(),
                         QStringLiteral("请输入同意病人挂床的医生"), this);
    if (!doctor)
        return;
    try {
        // The doctor chosen in the dialog goes in as PQJYS00.
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_BQ_BRQJ"));
        p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
        p.setParam(QStringLiteral("PBQH000"), CurrentWardNumber());
        p.setParam(QStringLiteral("PZYID00"), m_stay);
        p.setParam(QStringLiteral("PQJYS00"), *doctor);
        p.execProc();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kBrQjxzCaption, e.text());
        return;
    }
    ShowInfo(QStringLiteral("病人挂床成功！"));
    // Reloads the in-ward mode, so the patient just put on leave drops out of the list.
    Reload();
}

void TfrmBQ_BrQjxz::Resume()
{
    // Needs a shown patient; the bed list must not be empty.
    if (EdtZyh->text().trimmed().isEmpty() || m_patients->isEmpty())
        return;
    if (m_beds->rowCount() == 0) {
        ShowWarning(QStringLiteral("病区没有床位，无法办理续住！"));
        return;
    }
    // The dialog presets the department and the diagnosis rule from the
    // patient's own stay.
    TfrmBQ_Szys dialog(this);
    // Sets the Admit* hand-over globals from this stay before the dialog opens.
    PresetAdmissionDialogFromStay(dialog, m_stay);
    dialog.NarrowBedsToWard(CurrentWardId);
    // He may also come back to the bed kept for him.
    TQueryOption &beds = dialog.InpEdtCh->QueryOption();
    // Lets the dialog's bed box offer empty beds plus the bed still held for this stay, the same
    // beds the right grid lists.
    beds.FilterStr = QStringLiteral("BQH000 = :SZYSBQH AND (CWZT00 = '0' OR (CWZT00 = '1' AND ZYID00 = :SZYSZYID))");
    beds.FilterParams.insert(QStringLiteral("SZYSZYID"), m_stay);
    // In leave mode the right grid shows m_beds; the bounds check covers a grid with no current
    // row.
    const int row = GridXm->currentSourceRow();
    if (row >= 0 && row < m_beds->rowCount()) {
        // Presets one doctor box from the chosen bed's doctor id and name columns.
        auto doctor = [&](TInputEditBDE *box, const char *id, const char *name) {
            TfrmBQ_Szys::PresetDoctor(box, m_beds->value(row, QLatin1String(id)).toLongLong(),
                                      m_beds->value(row, QLatin1String(name)).toString());
        };
        doctor(dialog.InpEdtZyys, "ZYYS00", "ZYYSXM");
        doctor(dialog.InpEdtZzys, "ZZYS00", "ZZYSXM");
        doctor(dialog.InpEdtZrys, "ZRYS00", "ZRYSXM");
        // The chosen bed becomes the dialog's preset bed.
        dialog.PresetBed(m_beds->value(row, QStringLiteral("CH0000")).toString());
    }
    // The parameters below read the Admit* globals that the accepted dialog leaves set.
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    try {
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_BQ_BRXZ"));
        p.setParam(QStringLiteral("PZYH000"), m_patients->value(QStringLiteral("ZYH000")).toString().trimmed());
        p.setParam(QStringLiteral("PCH0000"), AdmitBed);
        // A negative doctor id is sent as 0, for example -1 becomes 0; the same holds for the two
        // lines below.
        p.setParam(QStringLiteral("PZZYS00"), qMax<qint64>(AdmitAttendingId, 0));
        p.setParam(QStringLiteral("PZRYS00"), qMax<qint64>(AdmitDirectorId, 0));
        p.setParam(QStringLiteral("PSXYS00"), qMax<qint64>(AdmitResidentId, 0));
        p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
        p.setParam(QStringLiteral("PHLJBID"), AdmitNursingLevelId);
        p.setParam(QStringLiteral("PBQH000"), CurrentWardNumber());
        p.execProc();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kBrQjxzCaption, e.text());
        return;
    }
    ShowInfo(QStringLiteral("病人续住成功"));
    // Reloads the leave list and the beds, so the resumed patient leaves the list.
    LoadLeaveMode();
}

bool TfrmBQ_BrQjxz::eventFilter(QObject *watched, QEvent *event)
{
    // Focusing the patient list shows a single patient again and, in leave mode, reloads the beds
    // on every focus.
    if (watched == GridBr && event->type() == QEvent::FocusIn) {
        if (m_patients->count() == 1) {
            ShowPatient();
            if (InWardMode())
                LoadOverdueLists();
        }
        if (!InWardMode())
            loadEmptyBeds();
    }
    // The result comes from the base filter, so the grid's own focus handling is not cut off here.
    return TfrmOperateModel::eventFilter(watched, event);
}

} // namespace ward
