/*
 * Builds the medical-technology execution screen and drives its look-ups, item list and detail
 * area. The screen has a tool bar, a patient header, a filter bar, the item list and four detail
 * grids stacked in one area, with only one grid visible at a time. A card read or a typed number
 * runs TypedLookup, which shows the patient; BuildList then opens the list from an ExecutionFilter
 * built from the controls. BuildList makes the first row current, and ShowDetail then loads the
 * sub-items, picks the detail grid for that row and recomputes the buttons. The member flags
 * m_cardRead, m_number, m_patientId and m_executionOpen link these steps, and the execution and
 * print code reads them too.
 */
#include "clinical/UnitYJ_Xmzx.h"

#include "app/CardReading.h"
#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "clinical/MedTechListModel.h"
#include "clinical/MedTechPatient.h"
#include "components/GridSort.h"
#include "components/TDBgridEhAgent.h"
#include "components/TDbGridEhFilter.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace ward {

namespace {

const char *const kXmzxAction = "BQ_I_XMZX";

// Field and caption pairs for the item list. The list also carries untitled fields that the code
// reads through Field, such as YZCFID, DCBZ00, YJLRBZ, BRID00, YJKSBH and XB0000.
const MedTechTitle kXmzxListTitles[] = {
    {"XMZT00", "项目状态"}, {"YJFZH0", "分组号"},     {"MZZYBZ", "类别"},       {"ZYHGHH", "住院/门诊号"},
    {"BRXM00", "病人姓名"}, {"ZLXMJC", "项目简称"},   {"SL0000", "数量"},       {"ZXSL00", "已执行次数"},
    {"ZJE000", "总金额"},   {"ZDMC00", "诊断名称"},   {"BZ0000", "备注"},       {"KDKSMC", "申请部门"},
    {"LRXM00", "操作员"},   {"KDRQ00", "开单日期"},   {"KDSJ00", "开单时间"},   {"KDYSXM", "医生"},
    {"YJDJH0", "医技单据号"}, {"CXDJH0", "冲销单据号"}};

} // namespace

// Empties all eight lists, so failureCount() is 0 and no document counts as executed before a new
// multiple run.
void ExecutionResults::clear()
{
    executed.clear();
    names.clear();
    items.clear();
    errors.clear();
    documents.clear();
    sexes.clear();
    kinds.clear();
    numbers.clear();
}

// The order matters: buildForm must create EdtHm, CmbLb, CmbBq, PnlBq and the grids before the
// later calls touch them. The screen opens on kind 1, with the sub-item grid shown and the ward
// panel matched to that kind.
TfrmYJ_Xmzx::TfrmYJ_Xmzx(QWidget *parent) : MedTechScreen(parent, "frmYJ_XMZX", kXmzxCaption, QLatin1String(kXmzxAction))
{
    setProperty("helpTopic", QStringLiteral("医技项目执行"));
    buildForm();
    EdtHm->clear();
    clearHeader();
    setKindQuietly(1);
    showDetailGrid(DBGridMx);
    setWardPanel();
}

TfrmYJ_Xmzx::~TfrmYJ_Xmzx() = default;

void TfrmYJ_Xmzx::buildForm()
{
    auto *root = new QVBoxLayout(this);
    QToolBar *bar = addToolBar(root, {{&TBtnDk, "TBtnDk", "读卡(&K)"},
                                      {&TBtnZx, "TBtnZx", "执行(&E)"},
                                      {&TBtnDxzx, "TBtnDxzx", "多项执行"},
                                      {&TBtnYzx, "TBtnYzx", "已执行项目"},
                                      {&TBtnSx, "TBtnSx", "刷新(&R)"},
                                      {&TBtnGl, "TBtnGl", "过滤(&F)"},
                                      {&TBtnDy, "TBtnDy", "打印(&P)"},
                                      {&TBtnExit, "TBtnExit", "退出(&X)"},
                                      {&TBtnHelp, "TBtnHelp", "帮助(&H)"}});
    // The checked state selects the executed view. BuildList passes it as executedView, setButtons
    // reads it, and each toggle runs ExecutedViewToggled.
    TBtnYzx->setCheckable(true);
    // The button is hidden but stays wired to ShowFilterDialog below.
    hideToolButton(bar, TBtnGl);

    auto *header = new QWidget(this);
    auto *h = new QHBoxLayout(header);
    addHeaderEdits(header, h, {Bed, Name, BirthDate, FeeClass, Department});
    EdtXb = new QLineEdit(header);
    EdtXb->setObjectName(QStringLiteral("EdtXb"));
    EdtXb->setVisible(false);
    CmbYe = addBalanceBox(header, h, "CmbYe", QStringLiteral("可用金额"));
    h->addStretch(1);
    root->addWidget(header);

    auto *filter = new QWidget(this);
    buildFilterBar(filter);
    root->addWidget(filter);

    auto *split = new QSplitter(Qt::Vertical, this);
    addDocumentList(split, kXmzxListTitles);
    // Extended selection lets the user pick several rows for 多项执行; SelectedRows reads that
    // selection.
    DBGridXm->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // These two columns are displayed through name functions that take the stored code text as
    // input.
    QryXm->setDisplay(QStringLiteral("XMZT00"), [](const QVariant &v) { return MedTechListStateName(v.toString()); });
    QryXm->setDisplay(QStringLiteral("MZZYBZ"), [](const QVariant &v) { return MedTechKindName(v.toString()); });
    // The column chooser on the titles' context menu.
    auto *agent = new TDBgridEhAgent(DBGridXm);
    agent->setSource(DBGridXm);
    DBGridXm->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    // Each right-click on the titles calls AgentCreate before the chooser is shown.
    connect(DBGridXm->horizontalHeader(), &QWidget::customContextMenuRequested, this, [agent] {
        agent->AgentCreate();
        agent->ShowColumnChooser();
    });

    auto *details = new QWidget(split);
    auto *d = new QVBoxLayout(details);
    d->setContentsMargins(0, 0, 0, 0);
    QryMx = new MedTechListModel(this);
    QryPs = new MedTechListModel(this);
    QryYy = new MedTechListModel(this);
    QryCf = new MedTechListModel(this);
    // Every detail grid goes into the same layout; showDetailGrid keeps exactly one of them
    // visible.
    const auto detailGrid = [&](const char *name, MedTechListModel *model, std::initializer_list<MedTechTitle> titles) {
        TWardGrid *grid = addDetailGrid(details, name, model, {titles.begin(), titles.size()});
        d->addWidget(grid);
        return grid;
    };
    DBGridMx = detailGrid("DBGridMx", QryMx,
                          {{"XMMC00", "项目名称"}, {"JGDW00", "结果单位"}, {"CKZ000", "参考值"}, {"ZXRXM0", "执行人"},
                           {"ZXRQ00", "执行日期"}, {"ZXSJ00", "执行时间"}, {"BZ0000", "备注"}});
    DBGridPs = detailGrid("DBGridPs", QryPs,
                          {{"YPMC00", "药品名称"}, {"YPGG00", "药品规格"}, {"PSMC00", "皮试名称"}, {"MCSL00", "每次数量"},
                           {"JLDW00", "剂量单位"}, {"LYL000", "领药量"}});
    DBGridYy = detailGrid("DBGridYy", QryYy,
                          {{"YPMC00", "药品名称"}, {"YPGG00", "药品规格"}, {"MCSL00", "每次数量"}, {"JLDW00", "剂量单位"},
                           {"LYL000", "领药量"}});
    DBGridCf = detailGrid("DBGridCf", QryCf,
                          {{"YPMC00", "药品名称"}, {"YPGG00", "规格"}, {"CSL000", "次数量"}, {"JLDW00", "剂量单位"},
                           {"YYSJ00", "用药时间"}, {"YYSJDW", "时间单位"}, {"YPZSL0", "总数量"}, {"CFDW00", "处方单位"},
                           {"YPSCPH", "生产批号"}});
    // The item list gets three parts of the height for each one part the detail area gets.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    root->addWidget(split, 1);

    // The tool button passes true, so m_cardRead is set before the card is read; the filter bar's
    // card button leaves the flag for the read to decide.
    onCommand(TBtnDk, [this] { CardLookup(true); });
    onCommand(BtnCard, [this] { CardLookup(false); });
    onCommand(TBtnZx, [this] { TBtnZxClick(); });
    onCommand(TBtnDxzx, [this] { TBtnDxzxClick(); });
    onToggle(TBtnYzx, [this] { ExecutedViewToggled(); });
    onCommand(TBtnSx, [this] { Refresh(); });
    onCommand(TBtnGl, [this] { ShowFilterDialog(DBGridXm); });
    onCommand(TBtnDy, [this] { TBtnDyClick(); });
    connect(TBtnExit, &QToolButton::clicked, this, &QWidget::close);
    // Moving the current row reloads the detail area and, through ShowDetail, the button states.
    connect(DBGridXm, &TWardGrid::currentSourceRowChanged, this, [this] { ShowDetail(); });
    // A ward chosen is a filter of the list: the list follows it at once,
    // as 刷新 would.
    connect(CmbBq, &QComboBox::currentIndexChanged, this, [this] {
        setWardPanel();
        if (allowed())
            Refresh();
    });
    // Enter on the item list is handled in eventFilter. Every other event, including all of
    // CmbLb's, goes on to MedTechScreen::eventFilter.
    DBGridXm->installEventFilter(this);
    CmbLb->installEventFilter(this);
}

void TfrmYJ_Xmzx::buildFilterBar(QWidget *bar)
{
    auto *h = new QHBoxLayout(bar);
    addKindBox(bar, h);
    auto *labels = new QVBoxLayout;
    LblGhh = new QLabel(QStringLiteral("挂号号："), bar);
    LblZyh = new QLabel(QStringLiteral("住院号："), bar);
    labels->addWidget(LblGhh);
    labels->addWidget(LblZyh);
    h->addLayout(labels);
    addNumberBox(bar, h);
    addCardButton(bar, h);
    addDateRange(bar, h, QStringLiteral("开单日期"), QStringLiteral("至"), true);
    h->addWidget(new QLabel(QStringLiteral("执行数量"), bar));
    EdtZxsl = new QLineEdit(QStringLiteral("1"), bar);
    EdtZxsl->setObjectName(QStringLiteral("EdtZxsl"));
    // The pattern allows an optional minus, digits and at most one point, e.g. "2.5" but not
    // "1.2.3". Text such as "", "-" or "." also passes, so TBtnZxClick still checks the text with
    // ExecutionQuantityProblem before using it.
    EdtZxsl->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), EdtZxsl));
    h->addWidget(EdtZxsl);
    PnlBq = new QWidget(bar);
    PnlBq->setObjectName(QStringLiteral("PnlBq"));
    auto *p = new QHBoxLayout(PnlBq);
    p->setContentsMargins(0, 0, 0, 0);
    p->addWidget(new QLabel(QStringLiteral("病区:"), PnlBq));
    CmbBq = new QComboBox(PnlBq);
    CmbBq->setObjectName(QStringLiteral("CmbBq"));
    p->addWidget(CmbBq);
    LblQf = new QLabel(QStringLiteral("欠费:"), PnlBq);
    p->addWidget(LblQf);
    CmbQf = new QComboBox(PnlBq);
    CmbQf->setObjectName(QStringLiteral("CmbQf"));
    // The empty first entry means no arrears filter; BuildList passes the chosen text as
    // f.arrears.
    CmbQf->addItems({QString(), QStringLiteral("未欠"), QStringLiteral("欠费")});
    p->addWidget(CmbQf);
    h->addWidget(PnlBq);
    h->addStretch(1);
}

// The ward list is reloaded on every show, after the base class has done its own work.
void TfrmYJ_Xmzx::FormShow()
{
    MedTechScreen::FormShow();
    setWardPanel();
    LoadWards();
}

void TfrmYJ_Xmzx::FormActivate()
{
    MedTechScreen::FormActivate();
    if (EdtHm->text().trimmed().isEmpty())
        return;
    TypedLookup();
    BuildList();
}

// Signals are blocked so that clearing and refilling the combo does not fire the CmbBq handler,
// which would refresh the list. setWardPanel is called at the end to make up for the signal that
// was blocked.
void TfrmYJ_Xmzx::LoadWards()
{
    // The ward's number is the item's data, bound when the list is built.
    CmbBq->blockSignals(true);
    CmbBq->clear();
    // The empty first entry has invalid data, which setWardPanel and the list filter read as no
    // ward chosen.
    CmbBq->addItem(QString(), QVariant());
    try {
        db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT BMBH00, BMMC00 FROM BM_BMBM00 WHERE BMXZ00 = '9' "
                                                     "AND FLAG00 = 1 ORDER BY BMBH00"));
        q.exec();
        while (q.next())
            CmbBq->addItem(q.text(QStringLiteral("BMMC00")).trimmed(), q.integer(QStringLiteral("BMBH00")));
    } catch (const db::DbError &e) {
        // On a database error the combo keeps the empty entry and any wards read before the
        // failure.
        ShowErrorDetail(kXmzxCaption, e.text());
    }
    CmbBq->setCurrentIndex(0);
    CmbBq->blockSignals(false);
    setWardPanel();
}

bool TfrmYJ_Xmzx::inpatientKind() const
{
    // Only the text 住院 counts as inpatient; 门诊 or any other text does not.
    return CmbLb->currentText() == QStringLiteral("住院");
}

void TfrmYJ_Xmzx::setWardPanel()
{
    // The ward panel hides only for 门诊. The arrears controls show only when a ward with a nonzero
    // number is chosen, so the empty first entry hides them.
    PnlBq->setVisible(CmbLb->currentText() != QStringLiteral("门诊"));
    const bool chosen = CmbBq->currentData().isValid() && CmbBq->currentData().toLongLong() != 0;
    LblQf->setVisible(chosen);
    CmbQf->setVisible(chosen);
}

void TfrmYJ_Xmzx::CardLookup(bool fromToolButton)
{
    if (fromToolButton)
        m_cardRead = true;
    const CardOutcome read = readCardPatient();
    // No card read: the patient, the list and the flags stay as they were.
    if (read == CardOutcome::NoCard)
        return;
    if (read == CardOutcome::Failed) {
        ResetPatient();
        return;
    }
    setWardPanel();
    m_cardRead = true;
    BuildList();
}

bool TfrmYJ_Xmzx::TypedLookup()
{
    // Saves the card flag so it can be restored after showPatient and showBalance, whatever those
    // calls do to it.
    const bool cardRead = m_cardRead;
    m_lookupCompleted = false;
    // With no number to look up, the call counts as done and returns true, so callers still
    // rebuild the list with the current patient id.
    if (!numberToLookUp()) {
        setWardPanel();
        m_lookupCompleted = true;
        return true;
    }
    // The kind is passed to the look-up as "1" for inpatients and "0" otherwise.
    m_kindText = inpatientKind() ? QStringLiteral("1") : QStringLiteral("0");
    try {
        const MedTechPatient p = LookupPatientByNumber(frmDB()->DBHis(), m_number, m_kindText);
        showPatient(p);
        // The balance is shown for every kind except 门诊.
        showBalance(p, CmbLb->currentText() != QStringLiteral("门诊"));
        m_cardRead = cardRead;
        // An outpatient who holds a valid card is found only by reading it.
        if (!m_cardRead && !inpatientKind() && PatientHasActiveCard(QString::number(qint64(m_patientId)))) {
            ShowInfo(QStringLiteral("该病人是持卡病人，请读卡"));
            ResetPatient();
            m_cardRead = false;
            return false;
        }
    } catch (const db::DbError &e) {
        ShowErrorDetail(kXmzxCaption, e.text());
        ResetPatient();
        QryCf->clear();
        return false;
    }
    m_lookupCompleted = true;
    return true;
}

void TfrmYJ_Xmzx::NumberEntered()
{
    // A typed number never counts as card-read, so the card-holder checks apply to it.
    m_cardRead = false;
    if (!TypedLookup())
        return;
    if (m_lookupCompleted && CmbLb->currentText() == QStringLiteral("门诊") && m_patientId > 0
        && PatientHasActiveCard(QString::number(qint64(m_patientId)))) {
        ShowInfo(QStringLiteral("该病人是持卡病人，请读卡"));
        ResetPatient();
        return;
    }
    BuildList();
}

void TfrmYJ_Xmzx::Refresh()
{
    // A refresh keeps the card flag it started with, so a list opened after reading a card is
    // rebuilt as card-read.
    const bool cardRead = m_cardRead;
    const bool found = TypedLookup();
    m_cardRead = cardRead;
    if (found)
        BuildList();
}

void TfrmYJ_Xmzx::ResetPatient()
{
    clearHeader();
    QryXm->clear();
    for (MedTechListModel *m : {QryMx, QryPs, QryYy, QryCf})
        m->clear();
    // -1 marks that no patient is loaded. setButtons then runs after the list is emptied, with no
    // current row.
    m_patientId = -1;
    showDetailGrid(DBGridMx);
    setButtons();
}

void TfrmYJ_Xmzx::kindChanged()
{
    // Changing the kind drops the patient and the list before the ward panel follows the new kind.
    ResetPatient();
    setWardPanel();
}

void TfrmYJ_Xmzx::BuildList()
{
    ExecutionFilter f;
    f.ward = CurrentWardNumber();
    f.executedView = TBtnYzx->isChecked();
    f.cardRead = m_cardRead;
    f.inpatientKind = inpatientKind();
    f.number = m_number;
    f.patientId = m_patientId;
    f.from = DtpFrom->date();
    f.to = DtpTo->date();
    // isVisibleTo(this) reports whether the panel would be visible whenever the form is, so the
    // value holds even before the form is shown.
    f.wardPanelVisible = PnlBq->isVisibleTo(this);
    f.chosenWard = CmbBq->currentData();
    f.arrears = CmbQf->currentText();
    const ListSql list = ExecutionListSql(f);
    // ExecutionListSql decides both the SQL and whether execution is open. setButtons reads the
    // stored flag.
    m_executionOpen = list.executionOpen;
    if (const auto error = openDocumentList(list)) {
        // A failed open drops the card flag, and the error handler's result is kept in
        // DBErrorResult.
        m_cardRead = false;
        DBErrorResult = HandleDBError(kXmzxCaption, *error);
    }
    showTitledColumns("CXDJH0");
    // The first source row becomes current only when the list has rows. ShowDetail runs either
    // way, so an empty list also empties the sub-items.
    if (QryXm->rowCount() > 0)
        DBGridXm->setCurrentSourceRow(0);
    ShowDetail();
}

int TfrmYJ_Xmzx::CurrentRow() const
{
    return DBGridXm->currentSourceRow();
}

// The selection gives view rows. They are sorted into display order first and then mapped to
// source rows, so selecting view rows 3 then 1 yields the source rows of 1 and then 3.
QList<int> TfrmYJ_Xmzx::SelectedRows() const
{
    QList<int> views;
    for (const QModelIndex &i : DBGridXm->selectionModel()->selectedRows())
        views.append(i.row());
    std::sort(views.begin(), views.end());
    QList<int> rows;
    for (int v : views)
        rows.append(DBGridXm->sourceRow(v));
    return rows;
}

QString TfrmYJ_Xmzx::Field(int row, const char *field) const
{
    return QryXm->textAt(row, QString::fromLatin1(field));
}

TWardGrid *TfrmYJ_Xmzx::ShownDetailGrid() const
{
    // Returns the first grid that is not hidden; if all four are hidden, it falls back to the
    // sub-item grid.
    for (TWardGrid *g : {DBGridMx, DBGridPs, DBGridYy, DBGridCf}) {
        if (!g->isHidden())
            return g;
    }
    return DBGridMx;
}

void TfrmYJ_Xmzx::showDetailGrid(TWardGrid *grid)
{
    for (TWardGrid *g : {DBGridMx, DBGridPs, DBGridYy, DBGridCf})
        g->setVisible(g == grid);
}

// The sub-items of the current document are always loaded, even when another grid ends up shown.
// YZCFID is the source id and DCBZ00 the link kind. With no row, or either value empty, the
// sub-item grid is shown. YJLRBZ "1" leaves the area as it is. For MZZYBZ other than "1", link 1
// or 2 loads prescription lines; other links leave the area unchanged. For MZZYBZ "1", link 2
// loads skin-test drugs by YZMXID and link 1 loads drug use by YZID00. Example: MZZYBZ "1", DCBZ00
// "2", YZCFID 500 loads the BQ_YPYZMX rows with YZMXID 500.
void TfrmYJ_Xmzx::ShowDetail()
{
    db::Connection &c = frmDB()->DBHis();
    const int row = CurrentRow();
    try {
        if (row < 0) {
            QryMx->clear();
        } else {
            QryMx->loadSql(c, QStringLiteral("SELECT XMMC00, JGDW00, CKZ000, ZXRXM0, ZXRQ00, ZXSJ00, BZ0000, ZLXMID, "
                                             "ID0000 FROM YJ_YWMX00 WHERE YJDJH0 = :d ORDER BY ID0000"),
                           {{QStringLiteral("d"), Field(row, "YJDJH0").toLongLong()}});
            // ZLXMID and ID0000 stay in the model but are hidden; TBtnZxClick reads ZLXMID from
            // here to execute a sub-item.
            for (const char *hidden : {"ZLXMID", "ID0000"})
                DBGridMx->setColumnHidden(QryMx->fieldIndex(QString::fromLatin1(hidden)), true);
        }
        const QString source = Field(row, "YZCFID"), linked = Field(row, "DCBZ00");
        if (row < 0 || source.isEmpty() || linked.isEmpty()) {
            showDetailGrid(DBGridMx);
        } else if (Field(row, "YJLRBZ") == QLatin1String("1")) {
            // Entered by the executing side itself: the area stays as it is.
        } else if (Field(row, "MZZYBZ") != QLatin1String("1")) {
            if (linked == QLatin1String("1") || linked == QLatin1String("2")) {
                // The rule picks between two fixed column expressions: 2 matches on b.PSLBID, and
                // 1 matches on b.YFID00 or, when that is null, b.ZJYFID.
                const QString rule = linked == QLatin1String("2") ? QStringLiteral("b.PSLBID")
                                                                  : QStringLiteral("COALESCE(b.YFID00, b.ZJYFID)");
                QryCf->loadSql(c,
                               QStringLiteral("SELECT DISTINCT b.YPMC00, b.YPGG00, b.CSL000, b.JLDW00, b.YYSJ00, b.YYSJDW, "
                                              "b.YPZSL0, b.CFDW00, b.YPSCPH FROM YS_CFMX00 b WHERE b.CFLSH0 = :cf AND "
                                              "EXISTS (SELECT 1 FROM MZ_DCXMGZ a WHERE a.DCXMID = :item AND a.LYXMID = ")
                                   + rule + QStringLiteral(")"),
                               {{QStringLiteral("cf"), source.toLongLong()},
                                {QStringLiteral("item"), Field(row, "ZLXMID").toLongLong()}});
                showDetailGrid(DBGridCf);
            }
        } else if (linked == QLatin1String("2")) {
            QryPs->loadSql(c, QStringLiteral("SELECT YPMC00, YPGG00, PSMC00, MCSL00, JLDW00, LYL000 FROM BQ_YPYZMX "
                                             "WHERE YZMXID = :id"),
                           {{QStringLiteral("id"), source.toLongLong()}});
            showDetailGrid(DBGridPs);
        } else if (linked == QLatin1String("1")) {
            QryYy->loadSql(c, QStringLiteral("SELECT YPMC00, YPGG00, MCSL00, JLDW00, LYL000 FROM BQ_YPYZMX "
                                             "WHERE YZID00 = :id ORDER BY YZMXID"),
                           {{QStringLiteral("id"), source.toLongLong()}});
            showDetailGrid(DBGridYy);
        } else {
            showDetailGrid(DBGridMx);
        }
    } catch (const db::DbError &e) {
        ShowErrorDetail(kXmzxCaption, e.text());
    }
    // Runs even after a database error, so the buttons always match the current row.
    setButtons();
}

void TfrmYJ_Xmzx::setButtons()
{
    const int row = CurrentRow();
    // When there is no current row, empty state and kind texts are passed.
    const ExecutionButtons b = ExecutionButtonStates(TBtnYzx->isChecked(), m_executionOpen,
                                                     row < 0 ? QString() : Field(row, "XMZT00"),
                                                     row < 0 ? QString() : Field(row, "MZZYBZ"));
    TBtnZx->setEnabled(b.execute);
    TBtnDxzx->setEnabled(b.multiple);
}

void TfrmYJ_Xmzx::ExecutedViewToggled()
{
    const bool executed = TBtnYzx->isChecked();
    // The execute buttons are hidden in the executed view. The refresh then rebuilds the list for
    // the new view.
    TBtnZx->setVisible(!executed);
    TBtnDxzx->setVisible(!executed);
    Refresh();
}

bool TfrmYJ_Xmzx::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Return and keypad Enter both count.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the list moves focus to the quantity with its text selected, so the next typing
        // replaces it. The event is consumed so the grid does not act on it too.
        if (watched == DBGridXm && enter) {
            EdtZxsl->setFocus();
            EdtZxsl->selectAll();
            return true;
        }
    }
    return MedTechScreen::eventFilter(watched, event);
}

} // namespace ward
