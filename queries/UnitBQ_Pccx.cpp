/*
 * Builds a read-only frequency dictionary screen: a toolbar, the frequency grid over BM_PC0000 on
 * top and, below it in a splitter, the BM_YZPCMX times of the frequency under the cursor. The
 * query, option and refresh buttons go through a filter and a column agent, and both are attached
 * only to the top grid. FormShow loads the frequencies, creates the agent, selects the first row
 * and then loads the times. After that, every cursor move on the top grid reopens the lower query
 * through followCursor. FormClose clears the filter.
 */
#include "queries/UnitBQ_Pccx.h"

#include "app/CommandGuard.h"
#include "app/HelpViewer.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "components/EditRowSet.h"
#include "components/GridPagePrint.h"
#include "components/TDBgridEhAgent.h"
#include "components/TDbGridEhFilter.h"
#include "components/TGridNavigator.h"
#include "components/TWardGrid.h"
#include "queries/QueryScreenKit.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// Handed to the toolbar when it is built; nothing else in this file uses it.
const QString kPccxRight = QStringLiteral("BQ_Q_PCCX");

} // namespace

TfrmBQ_Pccx::TfrmBQ_Pccx(QWidget *parent) : TfrmOperateModel(parent)
{
    setWindowTitle(QStringLiteral("频次字典查询"));
    resize(820, 600);
    auto *bar = new WardQueryToolBar(this, kPccxRight);
    // Query opens the filter on the frequency grid, while Refresh only clears that filter and does
    // not reread the database.
    TBtnQuery = bar->addButton("TBtnQuery", QStringLiteral("查询(&Q)"), [this] { m_filter->Filter(); });
    TBtnOption = bar->addButton("TBtnOption", QStringLiteral("选项(&O)"), [this] { m_agent->ShowColumnChooser(); });
    TBtnRefresh = bar->addButton("TBtnRefresh", QStringLiteral("刷新(&R)"), [this] { m_filter->ClearFilter(); });
    TBtnPrint = bar->addButton("TBtnPrint", QStringLiteral("打印(&P)"), [this] {
        GridPrintOptions o;
        o.title = QStringLiteral("频次字典");
        // Only the frequency grid is printed; the times grid below it is never passed to the
        // printer.
        PrintGridPages(DBGridEhPCWH, o);
    });
    TBtnExit = bar->addExit();
    TBtnHelp = bar->addHelp(QStringLiteral("频次字典查询"));
    DBGridEhPCWH = new TWardGrid(this);
    DBGridEhPCWH->setObjectName(QStringLiteral("DBGridEhPCWH"));
    DBGridEhPCMXWH = new TWardGrid(this);
    DBGridEhPCMXWH->setObjectName(QStringLiteral("DBGridEhPCMXWH"));
    // The lambda always returns the frequency grid, so the navigator never moves through the times
    // grid.
    Navigator = bar->addNavigator([this] { return DBGridEhPCWH; });
    bar->addStretch();

    m_freq = new EditRowSet(this);
    m_freq->setColumns({{QStringLiteral("PCMC00"), QStringLiteral("频次名称")},
                        {QStringLiteral("WBSM00"), QStringLiteral("五笔首码")},
                        {QStringLiteral("PYSM00"), QStringLiteral("拼音首码")},
                        {QStringLiteral("ZQCD00"), QStringLiteral("周期长度")},
                        {QStringLiteral("ZQDW00"), QStringLiteral("周期单位")},
                        {QStringLiteral("ZQCS00"), QStringLiteral("周期总次数")},
                        {QStringLiteral("SM0000"), QStringLiteral("说明")},
                        {QStringLiteral("YXBZ00"), QStringLiteral("有效标志")}});
    // The stored Y or N is shown as the matching text in the same position, so Y shows 有效 and N
    // shows 停用.
    m_freq->setPickList(QStringLiteral("YXBZ00"), {QStringLiteral("Y"), QStringLiteral("N")},
                        {QStringLiteral("有效"), QStringLiteral("停用")});
    DBGridEhPCWH->setSourceModel(m_freq);
    // With no edit triggers and row selection, the grid serves only for browsing and choosing the
    // current frequency.
    DBGridEhPCWH->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEhPCWH->setSelectionBehavior(QAbstractItemView::SelectRows);

    m_times = new EditRowSet(this);
    m_times->setColumns({{QStringLiteral("RQXS00"), QStringLiteral("日期序数")},
                         {QStringLiteral("SJXS00"), QStringLiteral("时间序数")}});
    // Ten texts are paired with the keys 1 to 10 by the loop below, so the loop bound must match
    // this array's length; key "3" takes days[2], 第三天.
    static const char *const days[] = {"第一天", "第二天", "第三天", "第四天", "第五天",
                                       "第六天", "第七天", "第八天", "第九天", "第十天"};
    QStringList dayKeys, dayTexts, hourKeys, hourTexts;
    for (int i = 0; i < 10; ++i) {
        dayKeys << QString::number(i + 1);
        dayTexts << QString::fromUtf8(days[i]);
    }
    // The hour keys run from 0 to 23, each shown with its number; key "7" is shown as 7点.
    for (int h = 0; h < 24; ++h) {
        hourKeys << QString::number(h);
        hourTexts << QStringLiteral("%1点").arg(h);
    }
    m_times->setPickList(QStringLiteral("RQXS00"), dayKeys, dayTexts);
    m_times->setPickList(QStringLiteral("SJXS00"), hourKeys, hourTexts);
    DBGridEhPCMXWH->setSourceModel(m_times);
    DBGridEhPCMXWH->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The filter and the column chooser work on the frequency grid only, so the times grid has
    // neither.
    m_filter = new TDbGridEhFilter(this);
    m_filter->setDbGridEh(DBGridEhPCWH);
    m_agent = new TDBgridEhAgent(this);
    m_agent->setSource(DBGridEhPCWH);

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(DBGridEhPCWH);
    split->addWidget(DBGridEhPCMXWH);
    auto *root = new QVBoxLayout(this);
    root->addWidget(bar);
    root->addWidget(split, 1);

    // Each change of the current row reopens the times query, and the reload runs inside
    // RunGuarded.
    connect(DBGridEhPCWH, &TWardGrid::currentSourceRowChanged, this, [this] { RunGuarded([this] { followCursor(); }); });
}

TfrmBQ_Pccx::~TfrmBQ_Pccx() = default;

void TfrmBQ_Pccx::FormShow()
{
    TfrmOperateModel::FormShow();
    m_freq->open(frmDB()->DBHis(),
                 QStringLiteral("SELECT PCID00, PCMC00, WBSM00, PYSM00, ZQCD00, ZQDW00, ZQCS00, SM0000, YXBZ00 "
                                "FROM BM_PC0000 ORDER BY ZQDW00, ZQCD00, ZQCS00, PCID00"));
    // Called after the frequency rows are loaded.
    m_agent->AgentCreate();
    // A first row is selected only when rows exist. followCursor is then called whatever happened,
    // so the lower grid is opened even when the list is empty.
    if (m_freq->rowCount() > 0)
        DBGridEhPCWH->setCurrentIndex(DBGridEhPCWH->model()->index(0, 0));
    followCursor();
}

void TfrmBQ_Pccx::FormClose()
{
    TfrmOperateModel::FormClose();
    // The filter is cleared after the base close, so the grid is unfiltered the next time the form
    // is shown.
    m_filter->ClearFilter();
}

void TfrmBQ_Pccx::followCursor()
{
    // When no row is current, the row is negative and -1 is bound instead of leaving :pcid00
    // without a value.
    const int row = DBGridEhPCWH->currentSourceRow();
    m_times->open(frmDB()->DBHis(),
                  QStringLiteral("SELECT ID0000, PCID00, RQXS00, SJXS00 FROM BM_YZPCMX WHERE PCID00 = :pcid00 "
                                 "ORDER BY RQXS00, SJXS00, ID0000"),
                  {{QStringLiteral("pcid00"), row >= 0 ? m_freq->value(row, QStringLiteral("PCID00")) : QVariant(-1)}});
}

} // namespace ward
