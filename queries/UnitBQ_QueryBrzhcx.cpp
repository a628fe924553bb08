#include "queries/UnitBQ_QueryBrzhcx.h"

#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/Startup.h"
#include "app/TfrmMain.h"
#include "components/GridPagePrint.h"
#include "components/TDBgridEhAgent.h"
#include "components/TDbGridEhFilter.h"
#include "components/TGridNavigator.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "queries/FeeQueryKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kRight = QStringLiteral("BQ_Q_BRZHCX");
const QString kTopic = QStringLiteral("病人帐户查询");

std::vector<ShownColumn> accountColumns()
{
    return {{"RYCWH0", "床号"},     {"ZYH000", "住院号"},     {"XM0000", "姓名"},       {"JFLBMC", "账户名称"},
            {"ZYE000", "总余额"},   {"YKZYE0", "预扣后余额"}, {"KYJE00", "可用金额"},   {"TYJE00", "停用额"},
            {"BJJE00", "报警额"},   {"SFDJ00", "状态"},       {"YBMC00", "医保名称"},   {"YBQFBZ", "医保起付"},
            {"YBZFBL", "支付比例"}, {"YBZHYE", "医保账户余额"}, {"YBYJS0", "医保预结"}, {"YBYZF0", "医保预支"}};
}

// The accounts of the ward's in-hospital patients; the state as its text.
const QString kAccounts = QStringLiteral(
    "SELECT RYCWH0, ZYH000, XM0000, JFLBMC, ZYE000, YKZYE0, KYJE00, TYJE00, BJJE00, "
    "CASE SFDJ00 WHEN '0' THEN '正常' WHEN '1' THEN '冻结' ELSE '停用' END AS SFDJ00, "
    "YBMC00, YBQFBZ, YBZFBL, YBZHYE, YBYJS0, YBYZF0, JFLBID, BRID00 "
    "FROM VW_BQ_YBZHXX WHERE SUBSTR(BRZT00, 1, 1) = '2' AND DQBQ00 = :bqh000 ");
const QString kOrder = QStringLiteral("ORDER BY RYCWH0");
// Only normal accounts are ever in alarm.
const QString kAlarm = QStringLiteral("AND SFDJ00 = '0' AND KYJE00 < BJJE00 ");

const QString kHintAlarm = QStringLiteral("可用金额小于报警额的为报警帐户");
const QString kHintAll = QStringLiteral("红褐色表示报警帐户");

void setHint(const QString &text)
{
    if (TfrmMain *m = frmMain())
        if (QLabel *hint = m->SBarPanel(3))
            hint->setText(text);
}

} // namespace

QString AccountStateText(const QString &sfdj00)
{
    const QString s = sfdj00.trimmed();
    if (s == QLatin1String("0"))
        return QStringLiteral("正常");
    if (s == QLatin1String("1"))
        return QStringLiteral("冻结");
    return QStringLiteral("停用");
}

TfrmBQ_QueryBrzhcx::TfrmBQ_QueryBrzhcx(QWidget *parent) : TfrmQueryModel(parent)
{
    setWindowTitle(QStringLiteral("病人账户信息查询"));
    resize(900, 600);
    TBtnFilter = QueryToolButton(this, "TBtnFilter", QStringLiteral("过滤(&F)"));
    TBtnSelect = QueryToolButton(this, "TBtnSelect", QStringLiteral("选项(&O)"));
    TBtnRefresh = QueryToolButton(this, "TBtnRefresh", QStringLiteral("刷新(&R)"));
    ToolButton1 = QueryToolButton(this, "ToolButton1", QStringLiteral("预交明细(&M)"));
    TBtnPrint = QueryToolButton(this, "TBtnPrint", QStringLiteral("打印(&P)"));
    TBtnExit = QueryToolButton(this, "TBtnExit", QStringLiteral("退出(&X)"));
    TBtnHelp = QueryToolButton(this, "TBtnHelp", QStringLiteral("帮助(&H)"));
    DBNav = new TGridNavigator(this);
    DBNav->setObjectName(QStringLiteral("DBNav"));
    const QStringList hints = {QStringLiteral("首记录"), QStringLiteral("上一记录"), QStringLiteral("下一记录"),
                               QStringLiteral("末记录")};
    for (int i = 0; i < 4; ++i)
        if (QToolButton *b = DBNav->button(TGridNavigator::Move(i)))
            b->setToolTip(hints.at(i));
    DBNav->setTarget([this] { return currentGrid(); });

    PgConBrzh = new QTabWidget(this);
    PgConBrzh->setObjectName(QStringLiteral("PgConBrzh"));
    TSBjzh = new QWidget(PgConBrzh);
    TSBjzh->setObjectName(QStringLiteral("TSBjzh"));
    TSBrzh = new QWidget(PgConBrzh);
    TSBrzh->setObjectName(QStringLiteral("TSBrzh"));
    m_bjzh = std::make_unique<QueryGrid>(TSBjzh, "DBGridEhBjzh", accountColumns());
    m_brzh = std::make_unique<QueryGrid>(TSBrzh, "DBGridEhBrzh", accountColumns());
    DBGridEhBjzh = m_bjzh->grid();
    DBGridEhBrzh = m_brzh->grid();
    for (auto [page, grid] : {std::pair{TSBjzh, DBGridEhBjzh}, std::pair{TSBrzh, DBGridEhBrzh}}) {
        auto *l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(grid);
    }
    PgConBrzh->addTab(TSBjzh, QStringLiteral("报警账户"));
    PgConBrzh->addTab(TSBrzh, QStringLiteral("在院病人账户"));

    // Frozen blue; stopped on red-brown; a normal account in alarm red-brown.
    m_brzh->setRowColours([](const TQueryTableModel &m, int row, int role) -> QVariant {
        const QString state = m.value(row, QStringLiteral("SFDJ00")).toString();
        if (state == QStringLiteral("冻结"))
            return role == Qt::ForegroundRole ? QVariant(QColor(Qt::blue)) : QVariant();
        if (state == QStringLiteral("停用"))
            return role == Qt::BackgroundRole ? QVariant(AlarmColour()) : QVariant();
        if (role == Qt::ForegroundRole
            && ScaledValue(m.value(row, QStringLiteral("KYJE00"))) < ScaledValue(m.value(row, QStringLiteral("BJJE00"))))
            return AlarmColour();
        return QVariant();
    });

    m_filterBjzh = new TDbGridEhFilter(this);
    m_filterBjzh->setDbGridEh(DBGridEhBjzh);
    m_filterBrzh = new TDbGridEhFilter(this);
    m_filterBrzh->setDbGridEh(DBGridEhBrzh);
    m_agentBjzh = new TDBgridEhAgent(this);
    m_agentBjzh->setSource(DBGridEhBjzh);
    m_agentBrzh = new TDBgridEhAgent(this);
    m_agentBrzh->setSource(DBGridEhBrzh);

    auto *tools = new QHBoxLayout;
    for (QToolButton *b : {TBtnFilter, TBtnSelect, TBtnRefresh, ToolButton1, TBtnPrint, TBtnExit, TBtnHelp})
        tools->addWidget(b);
    tools->addWidget(DBNav);
    tools->addStretch();
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addWidget(PgConBrzh, 1);

    const auto guarded = [this](QToolButton *b, std::function<void()> f) {
        connect(b, &QToolButton::clicked, this, [this, f] {
            RunGuarded([this, f] {
                if (allowed())
                    f();
            });
        });
    };
    guarded(TBtnFilter, [this] {
        (PgConBrzh->currentWidget() == TSBjzh ? m_filterBjzh : m_filterBrzh)->Filter();
    });
    guarded(TBtnSelect, [this] {
        (PgConBrzh->currentWidget() == TSBjzh ? m_agentBjzh : m_agentBrzh)->ShowColumnChooser();
    });
    guarded(TBtnRefresh, [this] { refresh(); });
    guarded(ToolButton1, [this] { showPrepayments(); });
    guarded(TBtnPrint, [this] { print(); });
    connect(TBtnExit, &QToolButton::clicked, this, &QWidget::close);
    connect(TBtnHelp, &QToolButton::clicked, this, [] { ShowHelpTopic(kTopic); });
    connect(PgConBrzh, &QTabWidget::currentChanged, this, [this] {
        if (m_shown)
            RunGuarded([this] { pageChanged(); });
    });
}

TfrmBQ_QueryBrzhcx::~TfrmBQ_QueryBrzhcx() = default;

bool TfrmBQ_QueryBrzhcx::allowed() const { return CommandAllowed(kRight); }

QueryGrid &TfrmBQ_QueryBrzhcx::currentQuery() { return PgConBrzh->currentWidget() == TSBjzh ? *m_bjzh : *m_brzh; }

TWardGrid *TfrmBQ_QueryBrzhcx::currentGrid() { return currentQuery().grid(); }

void TfrmBQ_QueryBrzhcx::FormShow()
{
    TfrmQueryModel::FormShow();
    PgConBrzh->setCurrentWidget(TSBjzh);
    m_shown = true;
    openCurrent();
    setHint(kHintAlarm);
    m_agentBjzh->AgentCreate();
    m_agentBrzh->AgentCreate();
}

void TfrmBQ_QueryBrzhcx::FormClose()
{
    m_filterBjzh->ClearFilter();
    m_filterBrzh->ClearFilter();
    TfrmQueryModel::FormClose();
}

void TfrmBQ_QueryBrzhcx::openCurrent()
{
    const bool alarm = PgConBrzh->currentWidget() == TSBjzh;
    QueryGrid &q = currentQuery();
    try {
        q.open(kAccounts + (alarm ? kAlarm : QString()) + kOrder, {{QStringLiteral("bqh000"), CurrentWardId.toInt()}});
    } catch (const db::DbError &e) {
        q.close();
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
}

void TfrmBQ_QueryBrzhcx::pageChanged()
{
    m_filterBjzh->ClearFilter();
    m_filterBrzh->ClearFilter();
    openCurrent();
    setHint(PgConBrzh->currentWidget() == TSBjzh ? kHintAlarm : kHintAll);
}

void TfrmBQ_QueryBrzhcx::refresh()
{
    m_filterBjzh->ClearFilter();
    m_filterBrzh->ClearFilter();
    openCurrent();
}

void TfrmBQ_QueryBrzhcx::showPrepayments()
{
    QueryGrid &q = currentQuery();
    if (!q.isOpen() || q.rowCount() == 0)
        return;
    int row = q.grid()->currentSourceRow();
    if (row < 0)
        row = 0;
    AccountQueryBRID00 = q.value(row, QStringLiteral("BRID00")).toDouble();
    AccountQueryJFLBID = q.value(row, QStringLiteral("JFLBID")).toInt();
    TfrmBQ_QueryYjjmx dialog(this);
    execDialog(dialog);
}

void TfrmBQ_QueryBrzhcx::print()
{
    GridPrintOptions o;
    o.title = PgConBrzh->tabText(PgConBrzh->currentIndex());
    PrintGridPages(currentGrid(), o);
}

// ---- TfrmBQ_QueryYjjmx --------------------------------------------------------

TfrmBQ_QueryYjjmx::TfrmBQ_QueryYjjmx(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_QueryYjjmx"));
    setWindowTitle(QStringLiteral("病人预交金明细查询"));
    resize(700, 420);
    TBtnFilter = QueryToolButton(this, "TBtnFilter", QStringLiteral("过滤(&F)"));
    TBtnRefresh = QueryToolButton(this, "TBtnRefresh", QStringLiteral("刷新(&R)"));
    TBtnSelect = QueryToolButton(this, "TBtnSelect", QStringLiteral("选项(&O)"));
    TBtnPrint = QueryToolButton(this, "TBtnPrint", QStringLiteral("打印(&P)"));
    TBtnExit = QueryToolButton(this, "TBtnExit", QStringLiteral("退出(&X)"));
    TBtnHelp = QueryToolButton(this, "TBtnHelp", QStringLiteral("帮助(&H)"));
    m_query = std::make_unique<QueryGrid>(this, "DBGridEh1",
                                          std::vector<ShownColumn>{{"JFRQSJ", "操作日期时间"},
                                                                   {"JFBZ00", "交/退"},
                                                                   {"ZFFSMC", "支付方式"},
                                                                   {"ZPLX00", "支票类型"},
                                                                   {"JFJE00", "缴费金额"},
                                                                   {"CZYXM0", "收费员"}});
    DBGridEh1 = m_query->grid();
    QLabel *footer = m_query->addFooter("LabelSum", QStringLiteral("金额合计："), {QStringLiteral("JFJE00")});
    m_filter = new TDbGridEhFilter(this);
    m_filter->setDbGridEh(DBGridEh1);
    m_agent = new TDBgridEhAgent(this);
    m_agent->setSource(DBGridEh1);

    auto *tools = new QHBoxLayout;
    for (QToolButton *b : {TBtnFilter, TBtnRefresh, TBtnSelect, TBtnPrint, TBtnExit, TBtnHelp})
        tools->addWidget(b);
    tools->addStretch();
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addWidget(DBGridEh1, 1);
    root->addWidget(footer);

    const auto guarded = [this](QToolButton *b, std::function<void()> f) {
        connect(b, &QToolButton::clicked, this, [this, f] {
            RunGuarded([f] {
                if (CommandAllowed(kRight))
                    f();
            });
        });
    };
    guarded(TBtnFilter, [this] { m_filter->Filter(); });
    guarded(TBtnRefresh, [this] {
        m_filter->ClearFilter();
        openQuery();
    });
    guarded(TBtnSelect, [this] { m_agent->ShowColumnChooser(); });
    guarded(TBtnPrint, [this] {
        GridPrintOptions o;
        o.title = windowTitle();
        PrintGridPages(DBGridEh1, o);
    });
    connect(TBtnExit, &QToolButton::clicked, this, &QDialog::reject);
    connect(TBtnHelp, &QToolButton::clicked, this, [] { ShowHelpTopic(kTopic); });
}

TfrmBQ_QueryYjjmx::~TfrmBQ_QueryYjjmx() = default;

void TfrmBQ_QueryYjjmx::FormShow()
{
    TfrmRootModel::FormShow();
    m_agent->AgentCreate();
    openQuery();
}

void TfrmBQ_QueryYjjmx::done(int result)
{
    m_filter->ClearFilter();
    TfrmRootModel::done(result);
}

void TfrmBQ_QueryYjjmx::openQuery()
{
    try {
        m_query->open(QStringLiteral("SELECT JFRQ00 || ' ' || SUBSTR(JFSJ00, 1, 5) AS JFRQSJ, "
                                     "CASE JFBZ00 WHEN '0' THEN '交款' WHEN '1' THEN '退款' END AS JFBZ00, "
                                     "ZFFSMC, ZPLX00, JFJE00, CZYXM0 FROM ZY_BRJFB0 "
                                     "WHERE BRID00 = :brid00 AND JFLBID = :jflbid AND COALESCE(JZDH00, 0) = 0 "
                                     "ORDER BY JFRQ00, JFSJ00"),
                      {{QStringLiteral("brid00"), AccountQueryBRID00}, {QStringLiteral("jflbid"), AccountQueryJFLBID}});
    } catch (const db::DbError &e) {
        m_query->close();
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
}

} // namespace ward
