/*
 * Counts the login ward's inpatient non-drug order items over a range of order dates, on two tabs:
 * items the ward ordered and items its departments executed. Each tab holds a detail grid, split
 * by the other department, above a summary grid. Each grid shows its own table model, filled by a
 * statement that orderedSql or executedSql builds. TBtnQueryClick fills both models of the current
 * tab only. Filter, refresh and the column chooser act on that tab's detail grid, while the
 * navigator and print follow TargetGrid; every lambda indexes the per-tab arrays by the tab
 * widget's current index, so the tab order must stay ordered, then executed.
 */
#include "queries/UnitBq_QueryFyxmtj.h"

#include "app/CommandGuard.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/LoginNumbers.h"
#include "app/ServerTime.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "components/DateEdits.h"
#include "components/GridPagePrint.h"
#include "components/TDBgridEhAgent.h"
#include "components/TDbGridEhFilter.h"
#include "components/TGridNavigator.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "queries/QueryScreenKit.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// Passed to WardQueryToolBar when the bar is built.
const QString kQueryFyxmtjRight = QStringLiteral("BQ_Q_FYXMTJ");

// The unit price of a record, empty for a quantity 0; part of the grouping,
// so that one item at two prices gives two rows.
const QString kPrice = QStringLiteral("ROUND(Y.ZJE000 * 1.0 / NULLIF(Y.SL0000, 0), 4)");
// Inpatient records of the period that were charged, executed or reported.
const QString kCounted = QStringLiteral("Y.MZZYBZ = '1' AND Y.KDRQ00 BETWEEN :QSRQ00 AND :JSRQ00 "
                                        "AND Y.XMZT00 IN ('2', '3', '4')");

// Selects the ward's own orders through KDBQ00. The detail variant also joins the executing
// department (YJKSBH) and groups by its name as the first column ZXBMMC, giving six columns to the
// summary's five. The multi-argument arg fills every %2 with kPrice, so the price is selected and
// grouped alike, and %5 prefixes both GROUP BY and ORDER BY.
QString orderedSql(bool summary)
{
    return QStringLiteral("SELECT %1Z.ZLXMJC, Z.DW0000, %2 AS DJ0000, SUM(Y.SL0000) AS SL0000, "
                          "SUM(Y.ZJE000) AS ZJE000 FROM YJ_YW0000 Y JOIN BM_ZLZD00 Z ON Y.ZLXMID = Z.ZLXMID %3"
                          "WHERE Y.KDBQ00 = :BQH000 AND %4 GROUP BY %5Z.ZLXMJC, Z.DW0000, %2 ORDER BY %5Z.ZLXMJC, DJ0000")
        .arg(summary ? QString() : QStringLiteral("B.BMMC00 AS ZXBMMC, "), kPrice,
             summary ? QString() : QStringLiteral("JOIN BM_BMBM00 B ON Y.YJKSBH = B.BMBH00 "), kCounted,
             summary ? QString() : QStringLiteral("B.BMMC00, "));
}

// The ordering ward, or the ordering department where the record names no
// ward (none, or the 0 a record without a ward keeps).
QString executedSql(bool summary)
{
    // Records are found by their executing department: only departments that BM_BQKS00 lists under
    // the ward count. The detail's name join is a LEFT JOIN, so a record whose ordering unit has
    // no row in BM_BMBM00 is kept, with an empty KDBMMC.
    return QStringLiteral("SELECT %1Z.ZLXMJC, Z.DW0000, %2 AS DJ0000, SUM(Y.SL0000) AS SL0000, "
                          "SUM(Y.ZJE000) AS ZJE000 FROM YJ_YW0000 Y JOIN BM_ZLZD00 Z ON Y.ZLXMID = Z.ZLXMID "
                          "JOIN BM_BQKS00 K ON Y.YJKSBH = K.KSH000 %3"
                          "WHERE K.BQH000 = :BQH000 AND %4 GROUP BY %5Z.ZLXMJC, Z.DW0000, %2 ORDER BY %5Z.ZLXMJC, DJ0000")
        .arg(summary ? QString() : QStringLiteral("B.BMMC00 AS KDBMMC, "), kPrice,
             summary ? QString()
                     : QStringLiteral("LEFT JOIN BM_BMBM00 B ON B.BMBH00 = CASE WHEN COALESCE(Y.KDBQ00, 0) = 0 "
                                      "THEN Y.KDKSBH ELSE Y.KDBQ00 END "),
             kCounted, summary ? QString() : QStringLiteral("B.BMMC00, "));
}

} // namespace

TfrmBq_QueryFyxmtj::TfrmBq_QueryFyxmtj(QWidget *parent) : TfrmQueryModel(parent)
{
    setWindowTitle(QStringLiteral("非药医嘱项目统计"));
    resize(900, 600);
    auto *bar = new WardQueryToolBar(this, kQueryFyxmtjRight);
    TBtnQuery = bar->addButton("TBtnQuery", QStringLiteral("查询(&Q)"), [this] { TBtnQueryClick(); });
    // Filter, refresh and the column chooser work on the current tab's detail grid; the summary
    // grids get no filter or agent.
    TBtnFilter = bar->addButton("TBtnFilter", QStringLiteral("过滤(&F)"),
                                [this] { m_filters[PageControl1->currentIndex()]->Filter(); });
    TBtnRefresh = bar->addButton("TBtnRefresh", QStringLiteral("刷新(&R)"),
                                 [this] { m_filters[PageControl1->currentIndex()]->ClearFilter(); });
    TBtnSelect = bar->addButton("TBtnSelect", QStringLiteral("选项(&O)"),
                                [this] { m_agents[PageControl1->currentIndex()]->ShowColumnChooser(); });
    TBtnPrint = bar->addButton("TBtnPrint", QStringLiteral("打印(&P)"), [this] { TBtnPrintClick(); });
    TBtnExit = bar->addTool("TBtnExit", QStringLiteral("退出(&X)"));
    connect(TBtnExit, &QToolButton::clicked, this, [this] { AclCloseExecute(); });
    TBtnHelp = bar->addHelp(QStringLiteral("非药医嘱项目统计"));
    // The navigator asks TargetGrid each time it is used, so it follows focus and tab changes.
    DBNav = bar->addNavigator([this] { return TargetGrid(); }, "DBNav");
    bar->addStretch();

    const QDate today = QDate::currentDate();
    DTPKSRQ = new QDateEdit(today, this);
    DTPKSRQ->setObjectName(QStringLiteral("DTPKSRQ"));
    DTPJSRQ = new QDateEdit(today, this);
    DTPJSRQ->setObjectName(QStringLiteral("DTPJSRQ"));
    for (QDateEdit *d : {DTPKSRQ, DTPJSRQ}) {
        d->setDisplayFormat(kShownDateFormat);
        d->setCalendarPopup(true);
    }

    // Creates the model and hands it back through the reference, so m_models is filled in the same
    // step as the grid that shows it.
    auto makeGrid = [this](const char *name, TQueryTableModel *&model) {
        model = new TQueryTableModel(this);
        auto *g = new TWardGrid(this);
        g->setObjectName(QLatin1String(name));
        g->setSourceModel(model);
        return g;
    };
    DBGridEhKdywmx = makeGrid("DBGridEhKdywmx", m_models[0][0]);
    DbGridEhKdywhz = makeGrid("DbGridEhKdywhz", m_models[0][1]);
    DBGridEhZxywmx = makeGrid("DBGridEhZxywmx", m_models[1][0]);
    DBGridEhZxywhz = makeGrid("DBGridEhZxywhz", m_models[1][1]);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Tab 0 is the ward's orders and tab 1 its departments' executions; each splitter keeps the
    // detail grid above the summary.
    for (int page = 0; page < 2; ++page) {
        auto *split = new QSplitter(Qt::Vertical, this);
        split->addWidget(grid(page, false));
        split->addWidget(grid(page, true));
        PageControl1->addTab(split, page == 0 ? QStringLiteral("本区开单(&K)") : QStringLiteral("本区执行(&Z)"));
        m_filters[page] = new TDbGridEhFilter(this);
        m_filters[page]->setDbGridEh(grid(page, false));
        m_agents[page] = new TDBgridEhAgent(this);
        m_agents[page]->setSource(grid(page, false));
        m_agents[page]->AgentCreate();
    }

    auto *tools = new QHBoxLayout;
    tools->addWidget(new QLabel(QStringLiteral("查询日期从:"), this));
    tools->addWidget(DTPKSRQ);
    tools->addWidget(new QLabel(QStringLiteral("至"), this));
    tools->addWidget(DTPJSRQ);
    tools->addWidget(bar, 1);
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addWidget(PageControl1, 1);
}

TfrmBq_QueryFyxmtj::~TfrmBq_QueryFyxmtj() = default;

TWardGrid *TfrmBq_QueryFyxmtj::grid(int page, bool summary) const
{
    // Any page other than 0 gets the executed tab's grids.
    if (page == 0)
        return summary ? DbGridEhKdywhz : DBGridEhKdywmx;
    return summary ? DBGridEhZxywhz : DBGridEhZxywmx;
}

void TfrmBq_QueryFyxmtj::FormClose()
{
    // Clears the filters of both tabs, not just the current one, before the base class closes the
    // form.
    for (TDbGridEhFilter *f : m_filters)
        f->ClearFilter();
    TfrmQueryModel::FormClose();
}

void TfrmBq_QueryFyxmtj::TBtnQueryClick()
{
    // Only the current tab is queried; the other tab keeps its last rows.
    const int page = PageControl1->currentIndex();
    // One ward number serves as :BQH000 for both statements.
    const QVariantMap binds = {{QStringLiteral("QSRQ00"), DTPKSRQ->date().toString(QStringLiteral("yyyyMMdd"))},
                               {QStringLiteral("JSRQ00"), DTPJSRQ->date().toString(QStringLiteral("yyyyMMdd"))},
                               {QStringLiteral("BQH000"), CurrentWardNumber()}};
    const QStringList common = {QStringLiteral("项目名称"), QStringLiteral("单位"), QStringLiteral("单价"),
                                QStringLiteral("数量"), QStringLiteral("总金额")};
    // Fills the detail model first, then the summary; each model is cleared before it is loaded.
    for (const bool summary : {false, true}) {
        TQueryTableModel *m = m_models[page][summary ? 1 : 0];
        m->clear();
        m->loadSql(frmDB()->DBHis(), page == 0 ? orderedSql(summary) : executedSql(summary), binds);
        QStringList titles = common;
        if (!summary)
            titles.prepend(page == 0 ? QStringLiteral("执行部门") : QStringLiteral("开单部门"));
        // Titles are set by position, so they must follow the SELECT's column order.
        for (int i = 0; i < titles.size(); ++i)
            m->setColumnTitle(i, titles.at(i));
    }
}

TWardGrid *TfrmBq_QueryFyxmtj::TargetGrid() const
{
    const int page = PageControl1->currentIndex();
    // The summary grid in focus points the print and the navigator at the
    // detail grid, and any other focus at the summary grid.
    const bool summaryFocused = grid(page, true)->hasFocus() || QApplication::focusWidget() == grid(page, true);
    return grid(page, !summaryFocused);
}

void TfrmBq_QueryFyxmtj::TBtnPrintClick()
{
    const int page = PageControl1->currentIndex();
    TWardGrid *target = TargetGrid();
    // Whether the title says 汇总 or 明细 follows the grid that TargetGrid picked.
    const bool summary = target == grid(page, true);
    const QString what = page == 0 ? QStringLiteral("开单的非药医嘱项目") : QStringLiteral("执行的非药医嘱项目");
    GridPrintOptions o;
    o.title = CurrentWardName + FormatPickerDate(DTPKSRQ) + QStringLiteral(" 至 ") + FormatPickerDate(DTPJSRQ) + what
        + (summary ? QStringLiteral("汇总") : QStringLiteral("明细"));
    // The first header line is empty; the second carries the user and the server's time, padded
    // with ten spaces.
    o.headerLines = {QString(), QStringLiteral("打印人:") + CurrentUserName + QStringLiteral("    打印时间：")
                                    + GetServerDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                    + QString(10, QLatin1Char(' '))};
    // Kept so that LastPrintTitle reports the title last sent to print.
    m_lastTitle = o.title;
    PrintGridPages(target, o);
}

} // namespace ward
