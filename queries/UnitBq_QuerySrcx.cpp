/*
 * Ward income query screen with three tabs: invoice-item totals per day or month, shown as a grid
 * or a chart; charge-item totals per period; and fee-line details. The first tab runs
 * SP_BQ_SRTJ00, which leaves its rows in BQ_SRTJ00 under a run id. queryPage1 reads those rows
 * with positional column aliases and rewrites them for display, and DrawChart draws from that same
 * model using the m_byDay of the last query. The second and third tabs build SQL over kFeeLines
 * plus the conditions from options() and load it through BoundSelect loaders. The third tab keeps
 * every row in m_fymxAll and shows the category chosen in applyCategory through m_fymx. Tab
 * indices 0, 1 and 2 index the model, agent and date-edit arrays, so the tab order set in the
 * constructor must match them.
 */
#include "queries/UnitBq_QuerySrcx.h"

#include "app/LoginNumbers.h"
#include "components/DateEdits.h"
#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/ServerTime.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "components/GridPagePrint.h"
#include "components/GridSort.h"
#include "components/TDBgridEhAgent.h"
#include "components/TDbGridEhFilter.h"
#include "components/TGridNavigator.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "queries/QueryScreenKit.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <iterator>

namespace ward {

namespace {

// Passed to WardQueryToolBar when the bar is built.
const QString kQuerySrcxRight = QStringLiteral("BQ_Q_SRCX");
// The period text that marks the total row: it is bound into the first tab's ORDER BY, passed
// through by wardIncomeDateText and looked for by DrawChart. It also titles the last grid column
// and names the bar set.
const QString kTotal = QStringLiteral("合计");
// Upper limit on the item columns DrawChart plots, whether as lines in detail mode or as points of
// the period summary.
constexpr int kMaxSeries = 50;

// A pair or triple of exclusive choices in a box of their own.
QGroupBox *choiceBox(QWidget *parent, const QString &title, std::initializer_list<QRadioButton *> buttons,
                     const char *name = "")
{
    // Adding the buttons to the box's layout reparents them into the box, and auto-exclusive radio
    // buttons exclude only their siblings, so each box forms its own group.
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    auto *l = new QHBoxLayout(box);
    for (QRadioButton *b : buttons)
        l->addWidget(b);
    return box;
}

// The chart's theme has five colours; a ward has seven invoice items or
// more. Each item (line or slice) gets its own: ten well told apart, then
// hues a golden angle apart.
QColor itemColour(int index)
{
    static const QRgb kColours[] = {0x1f77b4, 0xff7f0e, 0x2ca02c, 0xd62728, 0x9467bd,
                                    0x8c564b, 0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf};
    constexpr int kCount = int(std::size(kColours));
    if (index < kCount)
        return QColor(kColours[index]);
    // Past the ten fixed colours, hues step 137 degrees modulo 360 at a fixed saturation and
    // value: index 10 gives hue 0, 11 gives 137, 12 gives 274 and 13 gives 51.
    return QColor::fromHsv((index - kCount) * 137 % 360, 200, 190);
}

// The categories under the chart. Periods stand upright, so that each day
// of a month shows its whole label under its own point.
QBarCategoryAxis *categoryAxis(const QStringList &categories, bool periods)
{
    auto *x = new QBarCategoryAxis;
    x->append(categories);
    if (periods)
        x->setLabelsAngle(-90);
    return x;
}

// Rounds to whole cents so that sums over many rows are made in integers: 3.456 gives 346, and a
// null or non-numeric value gives 0.
qint64 centsOf(const QVariant &v) { return qRound64(v.toDouble() * 100); }

// Formats cents with two decimals and the sign in front: -1205 gives "-12.05" and 5 gives "0.05".
QString moneyText(qint64 cents)
{
    const qint64 a = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

// The fee lines M with their bills F, charge items S, drug categories L
// (a charge item found there is a drug), stays B and booking operators Y.
const QString kFeeLines = QStringLiteral(
    " FROM ZY_FYMX00 M JOIN ZY_BRFY00 F ON M.DJH000 = F.DJH000 JOIN BM_YYSFXM S ON M.XMBH00 = S.SFXMID "
    "LEFT JOIN (SELECT DISTINCT SFDM00 FROM BM_YPLB00 WHERE SFDM00 IS NOT NULL) L ON S.SFXMID = L.SFDM00 "
    "JOIN ZY_BRXXB0 B ON M.ZYID00 = B.ZYID00 LEFT JOIN BM_YGBM00 Y ON F.CZY000 = Y.YGBH00 "
    "WHERE F.CZRQ00 BETWEEN :fromDate AND :toDate");

} // namespace

// Packs the three first-tab choices into the procedure's Pcxtj00: 2 for by day, 1 for all doctors
// and 10 for execution in the ward. Monthly with ward doctors and ward execution gives 10; by day
// with all doctors and any executor gives 3.
int wardIncomeMode(bool byDay, bool allDoctors, bool executedByWard)
{
    return (byDay ? 2 : 0) + (allDoctors ? 1 : 0) + (executedByWard ? 10 : 0);
}

// Turns the period key into text: the first four characters are the year and the next two the
// month, and by day the next two the day, each followed by its unit character. The total row comes
// back trimmed, and a short key gives empty parts because mid clips.
QString wardIncomeDateText(const QString &czrq, bool byDay)
{
    const QString t = czrq.trimmed();
    if (t == kTotal)
        return t;
    QString text = t.mid(0, 4) + QStringLiteral("年") + t.mid(4, 2) + QStringLiteral("月");
    if (byDay)
        text += t.mid(6, 2) + QStringLiteral("日");
    return text;
}

TFrmBq_QuerySrcx::TFrmBq_QuerySrcx(QWidget *parent) : TfrmQueryModel(parent)
{
    setWindowTitle(QStringLiteral("病区收入统计查询"));
    resize(1000, 660);
    auto *bar = new WardQueryToolBar(this, kQuerySrcxRight);
    TbtnQuery = bar->addButton("TbtnQuery", QStringLiteral("查询(&Q)"), [this] { TbtnQueryClick(); });
    // Filter and refresh act only on the second and third tabs; on the first they do nothing, and
    // pageChanged also disables them there.
    TBtnFilter = bar->addButton("TBtnFilter", QStringLiteral("过滤(&F)"), [this] {
        if (PageControl1->currentWidget() == TabSheet3)
            m_filterMxhz->Filter();
        else if (PageControl1->currentWidget() == TabSheet2)
            m_filterFymx->Filter();
    });
    TBtnRefresh = bar->addButton("TBtnRefresh", QStringLiteral("刷新(&R)"), [this] {
        if (PageControl1->currentWidget() == TabSheet3)
            m_filterMxhz->ClearFilter();
        else if (PageControl1->currentWidget() == TabSheet2)
            m_filterFymx->ClearFilter();
    });
    // The column chooser opens only over an open model with rows; models[] follows the tab order
    // srcx, mxhz, fymx.
    TBtOption = bar->addButton("TBtOption", QStringLiteral("选项(&O)"), [this] {
        const int page = PageControl1->currentIndex();
        TQueryTableModel *models[3] = {m_srcx, m_mxhz, m_fymx};
        if (models[page]->isOpen() && models[page]->rowCount() > 0)
            m_agents[page]->ShowColumnChooser();
    });
    TBtnPrint = bar->addButton("TBtnPrint", QStringLiteral("打印(&P)"), [this] { TBtnPrintClick(); });
    SBtnExit = bar->addTool("SBtnExit", QStringLiteral("退出(&X)"));
    connect(SBtnExit, &QToolButton::clicked, this, [this] { AclCloseExecute(); });
    TBtnHelp = bar->addHelp(QStringLiteral("病区收入查询"));
    // The navigator asks currentGrid each time, so it follows the tab shown.
    DBNavigator1 = bar->addNavigator([this] { return currentGrid(); }, "DBNavigator1",
                                     {QStringLiteral("移动到第一条记录"), QStringLiteral("向前移动一条记录"),
                                      QStringLiteral("向后移动一条记录"), QStringLiteral("移动到最后一条记录")});
    bar->addStretch();

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    buildPage1();
    buildPage2();
    buildPage3();
    // TabSheet3 is added second and TabSheet2 third, so index 1 is the charge-item totals and
    // index 2 the fee-line details; every array indexed by page depends on this order.
    PageControl1->addTab(TabSheet1, QStringLiteral("发票项目统计"));
    PageControl1->addTab(TabSheet3, QStringLiteral("收费项目统计"));
    PageControl1->addTab(TabSheet2, QStringLiteral("收费项目明细查询"));

    auto *root = new QVBoxLayout(this);
    root->addWidget(bar);
    root->addWidget(PageControl1, 1);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { pageChanged(); });
    // The connection is made after the tabs are added, so this call sets the buttons for the tab
    // shown at start.
    pageChanged();
}

TFrmBq_QuerySrcx::~TFrmBq_QuerySrcx() = default;

void TFrmBq_QuerySrcx::buildPage1()
{
    TabSheet1 = named(new QWidget(this), "TabSheet1");
    RbtnRi = named(new QRadioButton(QStringLiteral("按日汇总"), TabSheet1), "RbtnRi");
    RbtnYue = named(new QRadioButton(QStringLiteral("按月汇总"), TabSheet1), "RbtnYue");
    RbtnBq = named(new QRadioButton(QStringLiteral("所有"), TabSheet1), "RbtnBq");
    RbtnYs = named(new QRadioButton(QStringLiteral("本区医生"), TabSheet1), "RbtnYs");
    RadioButton1 = named(new QRadioButton(QStringLiteral("所有"), TabSheet1), "RadioButton1");
    RBtnBqzx = named(new QRadioButton(QStringLiteral("本区执行"), TabSheet1), "RBtnBqzx");
    RBtnbqkd = named(new QRadioButton(QStringLiteral("所有"), TabSheet1), "RBtnbqkd");
    RBtnBbqkd = named(new QRadioButton(QStringLiteral("本病区"), TabSheet1), "RBtnBbqkd");
    RbtnTx = named(new QRadioButton(QStringLiteral("图  形"), TabSheet1), "RbtnTx");
    RbtnBg = named(new QRadioButton(QStringLiteral("表  格"), TabSheet1), "RbtnBg");
    Rbtnglxmmx = named(new QRadioButton(QStringLiteral("每天(月)收入明细"), TabSheet1), "Rbtnglxmmx");
    Rbtnmtglxmhz = named(new QRadioButton(QStringLiteral("每天(月)收入汇总"), TabSheet1), "Rbtnmtglxmhz");
    Rbtnglxmqjhz = named(new QRadioButton(QStringLiteral("各类项目期间汇总"), TabSheet1), "Rbtnglxmqjhz");
    Rbtnline = named(new QRadioButton(QStringLiteral("折线型"), TabSheet1), "Rbtnline");
    Rbtnbar = named(new QRadioButton(QStringLiteral("棒条型"), TabSheet1), "Rbtnbar");
    Rbtnpie = named(new QRadioButton(QStringLiteral("馅饼型"), TabSheet1), "Rbtnpie");
    // Each tab has its own pair of date edits; FormShow sets all of them.
    DTPFrom = namedDateEdit(TabSheet1, "DTPFrom");
    DTPEnd = namedDateEdit(TabSheet1, "DTPEnd");
    GroupBox5 = choiceBox(TabSheet1, QStringLiteral("显示内容"), {Rbtnglxmmx, Rbtnmtglxmhz, Rbtnglxmqjhz}, "GroupBox5");
    GroupBox6 = choiceBox(TabSheet1, QStringLiteral("图形方式"), {Rbtnline, Rbtnbar, Rbtnpie}, "GroupBox6");
    auto *range = new QGroupBox(QStringLiteral("统计时间范围"), TabSheet1);
    auto *rl = new QHBoxLayout(range);
    rl->addWidget(new QLabel(QStringLiteral("从"), range));
    rl->addWidget(DTPFrom);
    rl->addWidget(new QLabel(QStringLiteral("到"), range));
    rl->addWidget(DTPEnd);
    auto *options = new QGridLayout;
    // The four choice boxes of the top row are not kept as members; only the two display boxes
    // are.
    options->addWidget(choiceBox(TabSheet1, QStringLiteral("统计时间"), {RbtnRi, RbtnYue}), 0, 0);
    options->addWidget(choiceBox(TabSheet1, QStringLiteral("开单医生"), {RbtnBq, RbtnYs}), 0, 1);
    options->addWidget(choiceBox(TabSheet1, QStringLiteral("执行科室"), {RadioButton1, RBtnBqzx}), 0, 2);
    options->addWidget(choiceBox(TabSheet1, QStringLiteral("开单病区"), {RBtnbqkd, RBtnBbqkd}), 0, 3);
    options->addWidget(range, 1, 0, 1, 2);
    options->addWidget(choiceBox(TabSheet1, QStringLiteral("显示方式"), {RbtnTx, RbtnBg}), 1, 2);
    options->addWidget(GroupBox5, 2, 0, 1, 2);
    options->addWidget(GroupBox6, 2, 2, 1, 2);
    // Each choice in its own box, so that the defaults hold together.
    for (QRadioButton *b : {RbtnYue, RbtnBq, RadioButton1, RBtnbqkd, RbtnBg, Rbtnglxmmx, Rbtnline})
        b->setChecked(true);

    // The stack holds the grid first and the chart second; showModeChanged and FormShow switch by
    // widget, not by index.
    m_srcx = new TQueryTableModel(this);
    DBGridEhSrcx = named(new TWardGrid(TabSheet1), "DBGridEhSrcx");
    DBGridEhSrcx->setSourceModel(m_srcx);
    DbChart1 = named(new QChartView(TabSheet1), "DbChart1");
    DbChart1->setRenderHint(QPainter::Antialiasing);
    ResultStack = named(new QStackedWidget(TabSheet1), "ResultStack");
    ResultStack->addWidget(DBGridEhSrcx);
    ResultStack->addWidget(DbChart1);
    auto *l = new QVBoxLayout(TabSheet1);
    l->addLayout(options);
    l->addWidget(ResultStack, 1);
    m_agents[0] = new TDBgridEhAgent(this);
    m_agents[0]->setSource(DBGridEhSrcx);

    // Fires on both checking and unchecking 图形, so leaving chart mode also runs showModeChanged.
    connect(RbtnTx, &QRadioButton::toggled, this, [this] { showModeChanged(); });
    // Only the newly checked button reacts, so one switch runs contentChanged once rather than
    // twice.
    for (QRadioButton *b : {Rbtnglxmmx, Rbtnmtglxmhz, Rbtnglxmqjhz})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                contentChanged();
        });
    for (QRadioButton *b : {Rbtnline, Rbtnbar, Rbtnpie})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // A change of chart type redraws only while the chart is shown.
            if (on && RbtnTx->isChecked())
                DrawChart();
        });
    // The content and chart-type boxes appear only in chart mode; showModeChanged shows and hides
    // them.
    GroupBox5->setVisible(false);
    GroupBox6->setVisible(false);
}

void TFrmBq_QuerySrcx::buildPage2()
{
    TabSheet3 = named(new QWidget(this), "TabSheet3");
    DTPMXhzFrom = namedDateEdit(TabSheet3, "DTPMXhzFrom");
    DTPMxhzEnd = namedDateEdit(TabSheet3, "DTPMxhzEnd");
    RBtnRhz = named(new QRadioButton(QStringLiteral("按日汇总"), TabSheet3), "RBtnRhz");
    RBtnYhz = named(new QRadioButton(QStringLiteral("按月汇总"), TabSheet3), "RBtnYhz");
    // Monthly totals are the default on the second tab.
    RBtnYhz->setChecked(true);
    ChkBoxTjBqkd = named(new QCheckBox(QStringLiteral("本区开单"), TabSheet3), "ChkBoxTjBqkd");
    ChkBoxTjBqzx = named(new QCheckBox(QStringLiteral("本区执行"), TabSheet3), "ChkBoxTjBqzx");
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("统计时间 从"), TabSheet3));
    top->addWidget(DTPMXhzFrom);
    top->addWidget(new QLabel(QStringLiteral("到"), TabSheet3));
    top->addWidget(DTPMxhzEnd);
    top->addWidget(choiceBox(TabSheet3, QStringLiteral("统计方式"), {RBtnRhz, RBtnYhz}));
    top->addWidget(ChkBoxTjBqkd);
    top->addWidget(ChkBoxTjBqzx);
    top->addStretch();
    m_mxhz = new TQueryTableModel(this);
    DBGridEhMxhz = named(new TWardGrid(TabSheet3), "DBGridEhMxhz");
    DBGridEhMxhz->setSourceModel(m_mxhz);
    lblMxhzFooter = named(new QLabel(TabSheet3), "lblMxhzFooter");
    auto *l = new QVBoxLayout(TabSheet3);
    l->addLayout(top);
    l->addWidget(DBGridEhMxhz, 1);
    l->addWidget(lblMxhzFooter);
    // The select hands its query to this loader, which fills m_mxhz and returns the row count.
    m_mxhzSelect = std::make_unique<BoundSelect>(frmDB()->DBHis(), [this](db::Query &q) {
        m_mxhz->load(q);
        return m_mxhz->rowCount();
    });
    // The grid is given the select for its sorting; the unique_ptr keeps the select owned by the
    // form.
    DBGridEhMxhz->sortOnServer(m_mxhzSelect.get());
    m_filterMxhz = new TDbGridEhFilter(this);
    m_filterMxhz->setDbGridEh(DBGridEhMxhz);
    m_agents[1] = new TDBgridEhAgent(this);
    m_agents[1]->setSource(DBGridEhMxhz);
}

void TFrmBq_QuerySrcx::buildPage3()
{
    TabSheet2 = named(new QWidget(this), "TabSheet2");
    DTPZMMXFrom = namedDateEdit(TabSheet2, "DTPZMMXFrom");
    DTPzmmxend = namedDateEdit(TabSheet2, "DTPzmmxend");
    RBtnyp = named(new QRadioButton(QStringLiteral("药品收入"), TabSheet2), "RBtnyp");
    Rtnjz = named(new QRadioButton(QStringLiteral("非药品类收费"), TabSheet2), "Rtnjz");
    RBtnAll = named(new QRadioButton(QStringLiteral("全部"), TabSheet2), "RBtnAll");
    // Non-drug charges are the default category.
    Rtnjz->setChecked(true);
    ChkBoxMxBqkd = named(new QCheckBox(QStringLiteral("本区开单"), TabSheet2), "ChkBoxMxBqkd");
    ChkBoxMxBqzx = named(new QCheckBox(QStringLiteral("本区执行"), TabSheet2), "ChkBoxMxBqzx");
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("查询时间 从"), TabSheet2));
    top->addWidget(DTPZMMXFrom);
    top->addWidget(new QLabel(QStringLiteral("到"), TabSheet2));
    top->addWidget(DTPzmmxend);
    top->addWidget(choiceBox(TabSheet2, QStringLiteral("收入类别"), {RBtnyp, Rtnjz, RBtnAll}));
    top->addWidget(ChkBoxMxBqkd);
    top->addWidget(ChkBoxMxBqzx);
    top->addStretch();
    // m_fymxAll keeps every loaded row, while m_fymx, which the grid shows, receives only the
    // chosen category.
    m_fymxAll = new TQueryTableModel(this);
    m_fymx = new TQueryTableModel(this);
    DBGridEhFymx = named(new TWardGrid(TabSheet2), "DBGridEhFymx");
    DBGridEhFymx->setSourceModel(m_fymx);
    lblFymxFooter = named(new QLabel(TabSheet2), "lblFymxFooter");
    auto *l = new QVBoxLayout(TabSheet2);
    l->addLayout(top);
    l->addWidget(DBGridEhFymx, 1);
    l->addWidget(lblFymxFooter);
    // Each load reapplies the category, so a reload keeps the choice made in 收入类别.
    m_fymxSelect = std::make_unique<BoundSelect>(frmDB()->DBHis(), [this](db::Query &q) {
        m_fymxAll->load(q);
        applyCategory();
        return m_fymxAll->rowCount();
    });
    DBGridEhFymx->sortOnServer(m_fymxSelect.get());
    m_filterFymx = new TDbGridEhFilter(this);
    m_filterFymx->setDbGridEh(DBGridEhFymx);
    m_agents[2] = new TDBgridEhAgent(this);
    m_agents[2]->setSource(DBGridEhFymx);
    // Switching the category filters the rows already loaded, with no new query.
    for (QRadioButton *b : {RBtnyp, Rtnjz, RBtnAll})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                applyCategory();
        });
}

void TFrmBq_QuerySrcx::FormShow()
{
    TfrmQueryModel::FormShow();
    // Dates come from the server clock: each tab starts thirty days back and ends today.
    const QDate today = GetServerDateTime().date();
    for (QDateEdit *from : {DTPFrom, DTPMXhzFrom, DTPZMMXFrom})
        from->setDate(today.addDays(-30));
    for (QDateEdit *to : {DTPEnd, DTPMxhzEnd, DTPzmmxend})
        to->setDate(today);
    PageControl1->setCurrentIndex(0);
    // Checking 表格 unchecks 图形, whose toggled handler runs showModeChanged if chart mode was on;
    // the stack is then set to the grid in either case.
    RbtnBg->setChecked(true);
    ResultStack->setCurrentWidget(DBGridEhSrcx);
    // Creates the agents of all three tabs on each call.
    for (TDBgridEhAgent *a : m_agents)
        a->AgentCreate();
}

void TFrmBq_QuerySrcx::FormClose()
{
    m_filterMxhz->ClearFilter();
    m_filterFymx->ClearFilter();
    TfrmQueryModel::FormClose();
}

void TFrmBq_QuerySrcx::pageChanged()
{
    // The filter and its clearing belong to the grids of pages 2 and 3.
    const bool page1 = PageControl1->currentIndex() == 0;
    TBtnFilter->setEnabled(!page1);
    TBtnRefresh->setEnabled(!page1);
}

TWardGrid *TFrmBq_QuerySrcx::currentGrid() const
{
    switch (PageControl1->currentIndex()) {
    case 0: return DBGridEhSrcx;
    case 1: return DBGridEhMxhz;
    // Any index other than 0 or 1 gives the fee-line grid.
    default: return DBGridEhFymx;
    }
}

void TFrmBq_QuerySrcx::TbtnQueryClick()
{
    switch (PageControl1->currentIndex()) {
    case 0: queryPage1(); break;
    case 1: queryPage2(); break;
    default: queryPage3(); break;
    }
}

void TFrmBq_QuerySrcx::queryPage1()
{
    db::Connection &c = frmDB()->DBHis();
    const bool byDay = RbtnRi->isChecked();
    const qint64 ward = CurrentWardNumber();
    // With 所有 the procedure gets the ward range 0 to 99999999; otherwise the login ward is both
    // bounds.
    const bool allWards = RBtnbqkd->isChecked();
    qint64 run = 0;
    try {
        db::StoredProc proc(c, QStringLiteral("SP_BQ_SRTJ00"));
        proc.setParam(QStringLiteral("PQSRQ00"), DTPFrom->date())
            .setParam(QStringLiteral("PJZRQ00"), DTPEnd->date())
            .setParam(QStringLiteral("Pbqh000"), allWards ? 0 : ward)
            .setParam(QStringLiteral("Pbqh001"), allWards ? qint64(99999999) : ward)
            .setParam(QStringLiteral("Pcxtj00"), wardIncomeMode(byDay, RbtnBq->isChecked(), RBtnBqzx->isChecked()))
            // 本区医生 and 本区执行 are the login ward's, also with every ordering ward.
            .setParam(QStringLiteral("PDLBQH0"), ward);
        proc.execProc();
        // The procedure returns the id of its run, which keys its rows in BQ_SRTJ00.
        run = qint64(proc.paramNumber(QStringLiteral("PID0000")));
    } catch (const db::DbError &e) {
        // On a database error the message is shown and nothing else changes: m_srcx, m_run and
        // m_byDay keep the last result.
        HandleDBError(windowTitle(), e.text());
        return;
    }
    // Positional columns: the items' names are the model's titles, never
    // part of the statement.
    QStringList columns = {QStringLiteral("CZRQ00")};
    QStringList titles = {QStringLiteral("日期")};
    db::Query items(c, QStringLiteral("SELECT BH0000, XMMC00 FROM VW_BQ_FPXM00 ORDER BY BH0000"));
    items.exec();
    while (items.next()) {
        // Each invoice item code from 1 to 80 becomes a zero-padded column, so code 7 reads
        // SFXM07; other codes get no column.
        const int code = items.value(0).toString().trimmed().toInt();
        if (code < 1 || code > 80)
            continue;
        columns << QStringLiteral("SFXM%1").arg(code, 2, 10, QLatin1Char('0'));
        titles << items.value(1).toString().trimmed();
    }
    // The row total follows the items, so the last column is always XMHJ00, which DrawChart takes
    // as lastColumn.
    columns << QStringLiteral("XMHJ00");
    titles << kTotal;
    QString select;
    // Aliases C0, C1 and so on number the columns in order, as in "CZRQ00 AS C0, SFXM01 AS C1";
    // titles are attached by the same positions.
    for (int i = 0; i < columns.size(); ++i)
        select += QStringLiteral("%1%2 AS C%3").arg(i == 0 ? QString() : QStringLiteral(", "), columns.at(i)).arg(i);
    // The total row sorts last and the periods sort by their key.
    m_srcx->loadSql(c,
                    QStringLiteral("SELECT %1 FROM BQ_SRTJ00 WHERE ID0000 = :run "
                                   "ORDER BY CASE WHEN CZRQ00 = :total THEN 1 ELSE 0 END, CZRQ00")
                        .arg(select),
                    {{QStringLiteral("run"), run}, {QStringLiteral("total"), kTotal}});
    // The date column reads as the period it stands for.
    std::vector<std::vector<QVariant>> rows;
    QStringList fields;
    for (int i = 0; i < m_srcx->fieldCount(); ++i)
        fields << m_srcx->fieldName(i);
    // Rewrites each row for display: the key becomes its period text, and every amount is rounded
    // to cents as a double, so 3.456 shows as 3.46 and an empty cell as 0.
    for (int r = 0; r < m_srcx->rowCount(); ++r) {
        std::vector<QVariant> row = m_srcx->rowValues(r);
        row[0] = wardIncomeDateText(row[0].toString(), byDay);
        for (size_t i = 1; i < row.size(); ++i)
            row[i] = double(centsOf(row[i])) / 100;
        rows.push_back(std::move(row));
    }
    // The rewritten rows replace the loaded ones under the same field names; titles are set
    // afterwards.
    m_srcx->setRows(fields, std::move(rows));
    for (int i = 0; i < titles.size(); ++i)
        m_srcx->setColumnTitle(i, titles.at(i));
    // Kept for DrawChart, which labels by the last successful query rather than by the buttons now
    // checked.
    m_run = run;
    m_byDay = byDay;
    if (RbtnTx->isChecked())
        DrawChart();
}

// Appends the ward conditions to the fee-line WHERE: 本区执行 limits the executing department to the
// ward's departments, and 本区开单 limits the ordering ward to the login ward. Without 本区开单, KDBQ00
// must be zero or more, which drops lines whose KDBQ00 is NULL or negative. :ward is bound only
// when a condition uses it.
QString TFrmBq_QuerySrcx::options(bool bqzx, bool bqkd, QVariantMap &binds) const
{
    QString o;
    if (bqzx)
        o += QStringLiteral(" AND M.ZXKS00 IN (SELECT KSH000 FROM BM_BQKS00 WHERE BQH000 = :ward)");
    if (bqkd)
        o += QStringLiteral(" AND M.KDBQ00 = :ward");
    else
        o += QStringLiteral(" AND M.KDBQ00 >= 0");
    if (bqzx || bqkd)
        binds.insert(QStringLiteral("ward"), CurrentWardNumber());
    return o;
}

void TFrmBq_QuerySrcx::queryPage2()
{
    QVariantMap binds{{QStringLiteral("fromDate"), db::ymd(DTPMXhzFrom->date())}, {QStringLiteral("toDate"), db::ymd(DTPMxhzEnd->date())}};
    const QString opts = options(ChkBoxTjBqzx->isChecked(), ChkBoxTjBqkd->isChecked(), binds);
    // By month the period is the first six characters of CZRQ00; by day it is the whole value.
    const QString day = RBtnYhz->isChecked() ? QStringLiteral("SUBSTR(F.CZRQ00, 1, 6)") : QStringLiteral("F.CZRQ00");
    // The grouping takes in the price, so one item at two prices gives two rows; ORDER BY 1 sorts
    // by period.
    m_mxhzSelect->setQuery(QStringLiteral("SELECT %1 AS CZRQ00, S.XMMC00 AS XMMC00, S.DW0000 AS DW0000, S.SFJE00 AS SFJE00, SUM(M.XMSL00) AS SL0000, "
                                          "SUM(M.HJJE00) AS HJJE00%2%3 GROUP BY S.XMMC00, S.DW0000, %1, S.SFJE00 "
                                          "ORDER BY 1, S.XMMC00")
                               .arg(day, kFeeLines, opts),
                           binds);
    m_mxhzSelect->open();
    // Six titles for the six selected columns, in order.
    const QStringList titles = {QStringLiteral("日期"), QStringLiteral("收费项目名称"), QStringLiteral("单位"),
                                QStringLiteral("单价"), QStringLiteral("数量"),       QStringLiteral("合计金额")};
    for (int i = 0; i < titles.size(); ++i)
        m_mxhz->setColumnTitle(i, titles.at(i));
    // The footer sums in integer cents, so many rows add up without floating-point drift.
    qint64 cents = 0;
    for (int r = 0; r < m_mxhz->rowCount(); ++r)
        cents += centsOf(m_mxhz->value(r, QStringLiteral("HJJE00")));
    lblMxhzFooter->setText(QStringLiteral("合计：  ") + moneyText(cents));
}

void TFrmBq_QuerySrcx::queryPage3()
{
    QVariantMap binds{{QStringLiteral("fromDate"), db::ymd(DTPZMMXFrom->date())}, {QStringLiteral("toDate"), db::ymd(DTPzmmxend->date())}};
    const QString opts = options(ChkBoxMxBqzx->isChecked(), ChkBoxMxBqkd->isChecked(), binds);
    // SFYPBZ is '1' where the charge item appears among the drug categories and '2' otherwise;
    // applyCategory filters on it and hides it.
    m_fymxSelect->setQuery(QStringLiteral("SELECT B.XM0000 AS XM0000, B.ZYH000 AS ZYH000, M.XMMC00 AS XMMC00, M.DJH000 AS DJH000, "
                                          "M.HJJE00 AS HJJE00, F.CZRQ00 AS CZRQ00, "
                                          "CASE WHEN L.SFDM00 IS NULL THEN '2' ELSE '1' END AS SFYPBZ, "
                                          "Y.ZWXM00 AS ZWXM00, B.RYCWH0 AS RYCWH0%1%2 "
                                          "ORDER BY B.ZYH000, M.XMMC00, F.CZRQ00")
                               .arg(kFeeLines, opts),
                           binds);
    // Opening the select is what fills the grid, through the loader set in buildPage3.
    m_fymxSelect->open();
}

void TFrmBq_QuerySrcx::applyCategory()
{
    // Before the first query there is nothing to filter, so a category click does nothing.
    if (!m_fymxAll->isOpen())
        return;
    // '1' keeps drugs, '2' keeps non-drugs, and an empty value keeps every row.
    const QString wanted = RBtnyp->isChecked() ? QStringLiteral("1") : Rtnjz->isChecked() ? QStringLiteral("2") : QString();
    const int kind = m_fymxAll->fieldIndex(QStringLiteral("SFYPBZ"));
    QStringList fields;
    for (int i = 0; i < m_fymxAll->fieldCount(); ++i)
        fields << m_fymxAll->fieldName(i);
    std::vector<std::vector<QVariant>> rows;
    qint64 cents = 0;
    const int amount = m_fymxAll->fieldIndex(QStringLiteral("HJJE00"));
    for (int r = 0; r < m_fymxAll->rowCount(); ++r) {
        if (!wanted.isEmpty() && m_fymxAll->value(r, kind).toString().trimmed() != wanted)
            continue;
        rows.push_back(m_fymxAll->rowValues(r));
        cents += centsOf(m_fymxAll->value(r, amount));
    }
    // The footer's count and total cover only the rows kept.
    const int count = int(rows.size());
    m_fymx->setRows(fields, std::move(rows));
    // Field kinds are copied from the full model so that the shown columns keep the loaded types.
    for (int i = 0; i < m_fymxAll->fieldCount(); ++i)
        m_fymx->setFieldKind(i, m_fymxAll->fieldKind(i));
    const QList<std::pair<const char *, const char *>> titles = {
        {"XM0000", "姓名"},   {"ZYH000", "住院号"},   {"XMMC00", "项目名称"}, {"DJH000", "单据号"},
        {"HJJE00", "金额"},   {"CZRQ00", "收费日期"}, {"ZWXM00", "操作员"},   {"RYCWH0", "床号"}};
    // Titles are set by field name, so they hold whatever the column order.
    for (const auto &[field, title] : titles)
        m_fymx->setColumnTitle(QLatin1String(field), QString::fromUtf8(title));
    // columnByField gives a negative index when the column is absent, and then nothing is hidden.
    if (const int col = DBGridEhFymx->columnByField(QStringLiteral("SFYPBZ")); col >= 0)
        DBGridEhFymx->setColumnHidden(col, true);
    lblFymxFooter->setText(QStringLiteral("记录数：  %1    金额：  %2").arg(count).arg(moneyText(cents)));
}

void TFrmBq_QuerySrcx::showModeChanged()
{
    const bool chart = RbtnTx->isChecked();
    if (chart) {
        // Entering chart mode forces the per-period detail. Its toggled signal runs contentChanged
        // when it was not already checked. Bar and pie are disabled here as well, for the case
        // where it was checked and no signal fires.
        Rbtnglxmmx->setChecked(true);
        Rbtnbar->setEnabled(false);
        Rbtnpie->setEnabled(false);
        ResultStack->setCurrentWidget(DbChart1);
        DrawChart();
    } else {
        ResultStack->setCurrentWidget(DBGridEhSrcx);
    }
    GroupBox5->setVisible(chart);
    GroupBox6->setVisible(chart);
}

void TFrmBq_QuerySrcx::contentChanged()
{
    // The detail draws one line per item, so only the line type is allowed; the two summaries also
    // allow bars and pies.
    const bool detail = Rbtnglxmmx->isChecked();
    Rbtnbar->setEnabled(!detail);
    Rbtnpie->setEnabled(!detail);
    if (detail)
        Rbtnline->setChecked(true);
    if (RbtnTx->isChecked())
        DrawChart();
}

QChart *TFrmBq_QuerySrcx::Chart() const { return DbChart1->chart(); }

void TFrmBq_QuerySrcx::DrawChart()
{
    QChart *chart = DbChart1->chart();
    // Every series, axis and title is cleared first, so a model that is not open leaves an empty
    // chart.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    chart->setTitle(QString());
    if (!m_srcx->isOpen())
        return;
    // The rows of the periods, without the "合计" row.
    QList<int> periods;
    int totalRow = -1;
    // The total row is found by its text, not its position, and is kept apart from the period
    // rows.
    for (int r = 0; r < m_srcx->rowCount(); ++r) {
        if (m_srcx->value(r, 0).toString() == kTotal)
            totalRow = r;
        else
            periods << r;
    }
    // A day under the chart without its year ("01月10日"), which the dates
    // chosen above give: the labels stand upright, a month of days side by side.
    QStringList labels;
    for (int r : periods) {
        const QString period = m_srcx->value(r, 0).toString();
        // By day the text after 年 is kept; indexOf gives -1 when 年 is absent, so mid(0) keeps the
        // whole text.
        labels << (m_byDay ? period.mid(period.indexOf(QStringLiteral("年")) + 1) : period);
    }
    // Column 0 is the period and the last column the row total, so the items are columns 1 to
    // lastColumn - 1, at most kMaxSeries; 8 fields give items 1 to 6.
    const int lastColumn = m_srcx->fieldCount() - 1;
    const int itemColumns = qMin(lastColumn - 1, kMaxSeries);
    const QString unit = m_byDay ? QStringLiteral("天") : QStringLiteral("月");

    // Nice numbers are applied after the series is attached, so they round the range that the
    // series gave the axis.
    auto categoryAxes = [chart](const QStringList &categories, bool periods, QAbstractSeries *series) {
        QBarCategoryAxis *x = categoryAxis(categories, periods);
        auto *y = new QValueAxis;
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        series->attachAxis(x);
        series->attachAxis(y);
        y->applyNiceNumbers();
    };
    // The points are named by the periods or by the items.
    auto oneSeries = [&](const QStringList &names, const QList<double> &values, bool periods) {
        if (Rbtnpie->isChecked()) {
            auto *pie = new QPieSeries;
            for (int i = 0; i < names.size(); ++i)
                pie->append(names.at(i), values.at(i));
            chart->addSeries(pie);
            const QList<QPieSlice *> slices = pie->slices();
            for (int i = 0; i < slices.size(); ++i) {
                QPieSlice *slice = slices.at(i);
                // percentage() is a fraction of the series sum, so a slice of 25 out of 100 is
                // labelled "name 25.0%".
                slice->setLabel(QStringLiteral("%1 %2%").arg(slice->label()).arg(slice->percentage() * 100, 0, 'f', 1));
                slice->setLabelVisible(true);
                slice->setColor(itemColour(i));
            }
        } else if (Rbtnbar->isChecked()) {
            // A single set, named by the total text, holds one bar per name.
            auto *set = new QBarSet(kTotal);
            for (double v : values)
                set->append(v);
            auto *bars = new QBarSeries;
            bars->append(set);
            chart->addSeries(bars);
            categoryAxes(names, periods, bars);
        } else {
            // A line needs two points.
            if (names.size() < 2)
                return;
            auto *line = new QLineSeries;
            for (int i = 0; i < values.size(); ++i)
                line->append(i, values.at(i));
            chart->addSeries(line);
            categoryAxes(names, periods, line);
        }
    };

    if (Rbtnglxmmx->isChecked()) {
        chart->setTitle(QStringLiteral("每%1收入明细情况").arg(unit));
        QBarCategoryAxis *x = nullptr;
        QValueAxis *y = nullptr;
        double low = 0, high = 0;
        // Each item column becomes a named line over the same periods; low and high start at 0, so
        // the range always includes zero.
        for (int col = 1; col <= itemColumns; ++col) {
            auto *line = new QLineSeries;
            line->setName(m_srcx->columnTitle(col));
            for (int i = 0; i < periods.size(); ++i) {
                const double v = m_srcx->value(periods.at(i), col).toDouble();
                low = qMin(low, v);
                high = qMax(high, v);
                line->append(i, v);
            }
            // Added first: the chart's theme sets the pen of a series it takes in.
            chart->addSeries(line);
            QPen pen = line->pen();
            pen.setColor(itemColour(col - 1));
            pen.setWidth(2);
            line->setPen(pen);
            // The axes are created with the first line and shared by the rest.
            if (!x) {
                x = categoryAxis(labels, true);
                y = new QValueAxis;
                chart->addAxis(x, Qt::AlignBottom);
                chart->addAxis(y, Qt::AlignLeft);
            }
            line->attachAxis(x);
            line->attachAxis(y);
        }
        // The value axis spans every series, not the first one attached.
        if (y) {
            // high equals low only when every value is 0 or there are no periods; the range then
            // becomes 0 to 1.
            y->setRange(low, high > low ? high : low + 1);
            y->applyNiceNumbers();
        }
    } else if (Rbtnmtglxmhz->isChecked()) {
        chart->setTitle(QStringLiteral("每%1收入汇总情况").arg(unit));
        QList<double> values;
        // One value per period, taken from the row total in the last column.
        for (int r : periods)
            values << m_srcx->value(r, lastColumn).toDouble();
        oneSeries(labels, values, true);
    } else {
        chart->setTitle(QStringLiteral("各类项目期间汇总"));
        QStringList names;
        QList<double> values;
        // Reads the total row, or the last row when there is none; with no rows, source is -1 and
        // no names or values are added.
        const int source = totalRow >= 0 ? totalRow : m_srcx->rowCount() - 1;
        for (int col = 1; col <= itemColumns && source >= 0; ++col) {
            names << m_srcx->columnTitle(col);
            values << m_srcx->value(source, col).toDouble();
        }
        oneSeries(names, values, false);
    }
}

void TFrmBq_QuerySrcx::TBtnPrintClick()
{
    const int page = PageControl1->currentIndex();
    TQueryTableModel *models[3] = {m_srcx, m_mxhz, m_fymx};
    // Nothing is printed for an unopened or empty model on the current tab.
    if (!models[page]->isOpen() || models[page]->rowCount() == 0)
        return;
    // The date edits and titles are indexed by the current page, in tab order.
    const QDateEdit *from[3] = {DTPFrom, DTPMXhzFrom, DTPZMMXFrom};
    const QDateEdit *to[3] = {DTPEnd, DTPMxhzEnd, DTPzmmxend};
    const QString titles[3] = {QStringLiteral("发票项目统计报表"), QStringLiteral("收费项目统计报表"),
                               QStringLiteral("收费项目明细")};
    GridPrintOptions o;
    o.title = CurrentWardName + FormatPickerDate(from[page]) + QStringLiteral(" 至 ") + FormatPickerDate(to[page])
        + titles[page];
    o.headerLines = {QString(), QStringLiteral("打印人:") + CurrentUserName + QStringLiteral("    打印时间：")
                                    + GetServerDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                    + QString(10, QLatin1Char(' '))};
    // Keeps the title and the printer line of the last print.
    m_lastHeader = {o.title, o.headerLines.at(1)};
    PrintGridPages(currentGrid(), o);
}

} // namespace ward
