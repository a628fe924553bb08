/*
 * Builds a query form that follows a drug order of the login ward down a chain of grids: its
 * extraction and execution records, then the pharmacy requisition and inpatient prescription lines
 * of the selected extraction, then the fee lines of the selected line's bill. In the default view
 * Query loads the orders, and openExecs, openReqs and openFees cascade down from each current row.
 * Ticking the extraction-date box switches Views to a second set of grids; there Query loads one
 * date's execution records directly and the cascade starts at openReqs. A row change in any grid
 * reopens only the grids below it, through RunGuarded.
 */
#include "queries/UnitBQ_Yzzxcx.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/ServerTime.h"
#include "app/Startup.h"
#include "components/DateEdits.h"
#include "components/TUserMaskEdit.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "queries/FeeFlowParts.h"
#include "queries/QueryScreenKit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kYzzxcxRight = QStringLiteral("BQ_Q_YZZXCX");

// Wraps DateTimeSql so the query builders can pass plain literal column names.
QString dateTimeSql(const char *date, const char *time) { return DateTimeSql(QLatin1String(date), QLatin1String(time)); }

// The drug orders of patients now in the login ward that were extracted at
// least once, one row per drug line.
QString yzzxcxOrdersSql()
{
    // YZZT00 > '1' compares text. The ZY_BRXXB0 join keeps only patients whose current ward is the
    // bound ward. TS0000 is filled only when YPLBBH is '2' and is NULL otherwise.
    return QStringLiteral("SELECT ") + OrderStateSql(QStringLiteral("z.YZZT00"))
        + QStringLiteral(" AS YZZT00, z.YZID00, x.YZMXID, x.YZCLLB, "
                         "CASE z.CLBZ00 WHEN '0' THEN '长期' ELSE '临时' END AS CLBZ00, x.YPMC00, x.MCSL00, x.JLDW00, "
                         "CASE WHEN z.YPLBBH = '2' THEN z.ZQCYTS END AS TS0000, z.YPYFMC, z.PCMC00, z.YYZF00, ")
        + dateTimeSql("z.QYRQ00", "z.QYSJ00") + QStringLiteral(" AS QYRQSJ, ") + dateTimeSql("z.TQRQ00", "z.TQSJ00")
        + QStringLiteral(" AS TQRQSJ, z.ZXRQ00, ") + dateTimeSql("z.LRRQ00", "z.LRSJ00")
        + QStringLiteral(" AS LRRQSJ, z.LRRXM0, z.ZYID00 "
                         "FROM BQ_YPYZ00 z JOIN BQ_YPYZMX x ON z.YZID00 = x.YZID00 JOIN ZY_BRXXB0 b ON z.ZYID00 = b.ZYID00 "
                         "WHERE b.DQBQ00 = :dqbq00 AND z.YZZT00 > '1'");
}

// DISTINCT drops identical rows. The employee join is LEFT, so a record whose operator is not
// found still appears, with an empty operator name.
const QString kYzzxcxExecs = QStringLiteral(
    "SELECT DISTINCT j.YZID00, j.CS0000, j.TQDJH0, j.QSRQSJ, j.JSRQSJ, j.CZRQSJ, j.ZXRQSJ, j.ZT0000, j.DYBZ00, "
    "y.ZWXM00 AS CZR000, j.ZXRXM0, j.ZYID00 FROM VW_BQ_YZZXCX_YP j LEFT JOIN BM_YGBM00 y ON j.CZR000 = y.YGBH00 "
    "WHERE j.YZID00 = :yzid00 ORDER BY j.CZRQSJ");

// The requisition lines of an extraction and order, each with the bill it
// was charged on (a return line: the bill of the line it returns): the bill
// the confirmation posted for the stay, by the same operator, at or after
// the line's time, holding a line of that drug. Then the inpatient
// prescription lines of the same extraction and order.
QString requisitionsSql()
{
    // The bill comes from a correlated subquery on the source line o. For a normal line COALESCE
    // falls back to the line's own YPQLPC; for a return line o is found through CXPCID. MIN takes
    // the lowest qualifying bill number when several match, and joining date and time into one
    // string compares the date first and the time second. The prescription half selects a NULL
    // specification and an empty reversal column so that its columns line up for UNION ALL, and
    // only that half also filters by ZYID00.
    return QStringLiteral(
               "SELECT (SELECT MIN(f.DJH000) FROM ZY_BRFY00 f WHERE f.ZYID00 = o.ZYID00 AND COALESCE(f.CXDJH0, 0) = 0 "
               "AND f.HJJE00 >= 0 AND (o.CZY000 IS NULL OR f.CZY000 = o.CZY000) "
               "AND f.CZRQ00 || COALESCE(f.CZSJ00, '') >= o.SRRQ00 || COALESCE(o.SRSJ00, '') "
               "AND EXISTS (SELECT 1 FROM ZY_FYMX00 m WHERE m.DJH000 = f.DJH000 AND m.XMMC00 = o.YPMC00)) AS DJH000, "
               "d.BMMC00, CASE z.YPDLBH WHEN '0' THEN '西药' WHEN '1' THEN '成药' WHEN '2' THEN '草药' END AS YPLBBH, "
               "z.YPMC00, z.YPGG00, z.YPZSL0, z.QLDW00 AS DW0000, z.LSDJ00, "
               "CASE WHEN z.YPDLBH = '2' THEN z.ZYTS00 END AS ZYTS00, "
               "CASE z.QLZT00 WHEN '0' THEN '申领' WHEN '1' THEN '收费' WHEN '2' THEN '已发' WHEN '3' THEN '作废' "
               "WHEN '4' THEN '已领' ELSE z.QLZT00 END AS QLZT00, ")
        + dateTimeSql("z.SRRQ00", "z.SRSJ00") + QStringLiteral(" AS SRRQSJ, ") + ReversalSql(QStringLiteral("z.CXBZ00"))
        + QStringLiteral(" AS CXBZ00, y.ZWXM00 AS LYRXM0 "
                         "FROM YF_YZYPSQ z JOIN YF_YZYPSQ o ON o.YPQLPC = COALESCE(z.CXPCID, z.YPQLPC) "
                         "LEFT JOIN BM_BMBM00 d ON z.YFBMBH = d.BMBH00 LEFT JOIN BM_YGBM00 y ON z.CZY000 = y.YGBH00 "
                         "WHERE z.TQDJH0 = :tqdjh0 AND z.YZID00 = :yzid00 "
                         "UNION ALL "
                         "SELECT c.DJH000, d.BMMC00, "
                         "CASE c.YPDLBH WHEN '0' THEN '西药' WHEN '1' THEN '成药' WHEN '2' THEN '草药' END, "
                         "m.YPMC00, CAST(NULL AS VARCHAR(40)), m.YPZSL0, m.CFDW00, m.LSDJ00, "
                         "CASE WHEN c.YPDLBH = '2' THEN c.ZYTS00 END, "
                         "CASE c.CFZT00 WHEN '0' THEN '申领' WHEN '1' THEN '收费' WHEN '2' THEN '已发' WHEN '3' THEN '作废' "
                         "WHEN '4' THEN '已领' ELSE c.CFZT00 END, ")
        + dateTimeSql("c.SRRQ00", "c.SRSJ00")
        + QStringLiteral(", '', y.ZWXM00 FROM YF_ZYCF00 c JOIN YF_ZYCFMX m ON c.CFLSH0 = m.CFLSH0 "
                         "LEFT JOIN BM_BMBM00 d ON c.YFBMBH = d.BMBH00 LEFT JOIN BM_YGBM00 y ON c.LYR000 = y.YGBH00 "
                         "WHERE c.TQDJH0 = :tqdjh0 AND c.YZID00 = :yzid00 AND c.ZYID00 = :zyid00 ORDER BY SRRQSJ");
}

// Both requisition grids use this list, so the two views show the same columns. Its field names
// must match the aliases in requisitionsSql.
QList<WardQueryColumn> reqColumns()
{
    return {{"DJH000", "收费单据号"}, {"BMMC00", "药房"},   {"YPLBBH", "类别"},   {"YPMC00", "药品名称"},
            {"YPGG00", "药品规格"},   {"YPZSL0", "数量"},   {"DW0000", "单位"},   {"LSDJ00", "零售价"},
            {"ZYTS00", "帖数"},       {"QLZT00", "状态"},   {"SRRQSJ", "申请时间"}, {"CXBZ00", "冲销"},
            {"LYRXM0", "操作人"}};
}

// Both fee grids use this list; openFees fills them from BillFeesSql.
QList<WardQueryColumn> feeColumns()
{
    return {{"CZRQSJ", "收费时间"}, {"CZYXM0", "收费人"},   {"XMMC00", "收费项目"}, {"XMDJ00", "单价"},
            {"XMSL00", "数量"},     {"HJJE00", "合计金额"}, {"ZFJE00", "现金支付"}, {"JZJE00", "记账金额"},
            {"GFJE00", "其他支付"}, {"JMJE00", "减免金额"}, {"CXBZ00", "冲销"}};
}

// Adds each grid as a tab in the order given, with its title read as UTF-8, and returns the tab
// widget.
QWidget *tabsOf(QTabWidget *tabs, std::initializer_list<std::pair<TWardGrid *, const char *>> pages)
{
    for (const auto &[grid, title] : pages)
        tabs->addTab(grid, QString::fromUtf8(title));
    return tabs;
}

} // namespace

TfrmBQ_Yzzxcx::TfrmBQ_Yzzxcx(QWidget *parent) : TfrmQueryModel(parent)
{
    setWindowTitle(QStringLiteral("药品医嘱执行记录查询"));
    resize(1000, 660);
    // The toolbar gets the same right string that allowed() checks before a search key runs Query.
    auto *tools = new WardQueryToolBar(this, kYzzxcxRight);
    TBtnQuery = tools->addButton("TBtnQuery", QStringLiteral("查询(&Q)"), [this] { Query(); });
    TBtnPrint = tools->addTool("TBtnPrint", QStringLiteral("打印(&P)"));
    TBtnExit = tools->addExit();
    TBtnHelp = tools->addHelp(QStringLiteral("药品医嘱执行记录查询"));
    tools->addStretch();

    auto *filters = new QGridLayout;
    // Criteria first lays its own filter fields into the layout. The checkbox and date box then go
    // into columns 8 and 9 of its first row.
    Criteria.build(this, filters);
    ChkBoxCzrq = new QCheckBox(QStringLiteral("提取日期:"), this);
    ChkBoxCzrq->setObjectName(QStringLiteral("ChkBoxCzrq"));
    DtpCkCzrq = new QDateEdit(this);
    DtpCkCzrq->setObjectName(QStringLiteral("DtpCkCzrq"));
    DtpCkCzrq->setCalendarPopup(true);
    DtpCkCzrq->setDisplayFormat(kShownDateFormat);
    filters->addWidget(ChkBoxCzrq, 0, 8);
    filters->addWidget(DtpCkCzrq, 0, 9);
    // EdtYzh is cast to QLineEdit so that all four fields fit one loop. A search key in any of
    // them runs Query only when allowed() grants the form's right.
    for (QLineEdit *e : {Criteria.edtZYH, Criteria.edtCH, Criteria.edtXm, static_cast<QLineEdit *>(Criteria.EdtYzh)})
        InstallSearchKeys(e, [this] {
            if (allowed())
                Query();
        });

    m_orders = new WardQueryGrid(this, QStringLiteral("DBGridEhYz"));
    m_orders->setColumns({{"YZZT00", "状态"}, {"YZID00", "医嘱号"}, {"YZCLLB", "说明"}, {"CLBZ00", "长/临"},
                          {"YPMC00", "药品名称"}, {"MCSL00", "用量"}, {"JLDW00", "单位"}, {"TS0000", "帖数"},
                          {"YPYFMC", "用法"}, {"PCMC00", "频次"}, {"YYZF00", "嘱咐"}, {"QYRQSJ", "起用时间"},
                          {"TQRQSJ", "提取时间"}, {"ZXRQ00", "执行日期"}, {"LRRQSJ", "录入时间"},
                          {"LRRXM0", "录入人"}});
    const QList<WardQueryColumn> execColumns{{"TQDJH0", "提取批次"}, {"QSRQSJ", "起始时间"},
                                               {"JSRQSJ", "截至日期"}, {"ZXRQSJ", "执行操作时间"},
                                               {"CZRQSJ", "提取操作时间"}, {"ZT0000", "状态"},
                                               {"CS0000", "执行次数"}, {"DYBZ00", "打印"},
                                               {"CZR000", "操作人"},   {"ZXRXM0", "执行人"}};
    m_execs = new WardQueryGrid(this, QStringLiteral("DBGridEhYzzxjl"));
    m_execs->setColumns(execColumns);
    m_reqs = new WardQueryGrid(this, QStringLiteral("DBGridEhYzypsq"));
    m_reqs->setColumns(reqColumns());
    m_fees = new WardQueryGrid(this, QStringLiteral("DBGridEhFy"));
    m_fees->setColumns(feeColumns());
    // The second set of three grids backs the extraction-date view. Its execution grid has two
    // content columns, YZNR00 and YZNR01, that the date query builds from the order line.
    m_execs2 = new WardQueryGrid(this, QStringLiteral("DBGridEh1"));
    m_execs2->setColumns({{"TQDJH0", "提取批次"}, {"YZID00", "医嘱号"}, {"YZNR00", "医嘱内容"},
                          {"YZNR01", "医嘱内容"}, {"QSRQSJ", "起始时间"}, {"JSRQSJ", "截至日期"},
                          {"ZXRQSJ", "执行操作时间"}, {"CS0000", "执行次数"}, {"ZT0000", "状态"},
                          {"CZR000", "操作人"}, {"ZXRXM0", "执行人"}, {"DYBZ00", "打印"}});
    m_reqs2 = new WardQueryGrid(this, QStringLiteral("DBGridEh2"));
    m_reqs2->setColumns(reqColumns());
    m_fees2 = new WardQueryGrid(this, QStringLiteral("DBGridEh3"));
    m_fees2->setColumns(feeColumns());
    DBGridEhYz = m_orders->grid();
    DBGridEhYzzxjl = m_execs->grid();
    DBGridEhYzypsq = m_reqs->grid();
    DBGridEhFy = m_fees->grid();
    DBGridEh1 = m_execs2->grid();
    DBGridEh2 = m_reqs2->grid();
    DBGridEh3 = m_fees2->grid();

    // Page 0 of Views holds the order grid above the first tab set; page 1 holds the second tab
    // set. Both the checkbox's toggled handler and FormShow pick the page from the checkbox.
    Views = new QStackedWidget(this);
    PnlCx = new QWidget(Views);
    PnlCx->setObjectName(QStringLiteral("PnlCx"));
    auto *split = new QSplitter(Qt::Vertical, PnlCx);
    split->addWidget(DBGridEhYz);
    PageControl1 = new QTabWidget(split);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tabsOf(PageControl1, {{DBGridEhYzzxjl, "医嘱提取执行记录"}, {DBGridEhYzypsq, "医嘱提取处方记录"},
                          {DBGridEhFy, "药品费用收费记录"}});
    split->addWidget(PageControl1);
    (new QVBoxLayout(PnlCx))->addWidget(split);
    PageControl2 = new QTabWidget(Views);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    tabsOf(PageControl2, {{DBGridEh1, "医嘱提取执行记录"}, {DBGridEh2, "医嘱提取处方记录"}, {DBGridEh3, "药品费用收费记录"}});
    Views->addWidget(PnlCx);
    Views->addWidget(PageControl2);

    auto *root = new QVBoxLayout(this);
    root->addWidget(tools);
    root->addLayout(filters);
    root->addWidget(Views, 1);

    connect(ChkBoxCzrq, &QCheckBox::toggled, this, [this](bool on) { Views->setCurrentIndex(on ? 1 : 0); });
    // Each handler reopens only the grids below the one that changed. Moving to another order
    // refreshes executions, requisitions and fees in turn, while moving in a fee grid reopens
    // nothing.
    connect(DBGridEhYz, &TWardGrid::currentSourceRowChanged, this, [this] { RunGuarded([this] { openExecs(); }); });
    connect(DBGridEhYzzxjl, &TWardGrid::currentSourceRowChanged, this,
            [this] { RunGuarded([this] { openReqs(*m_execs, *m_reqs, *m_fees); }); });
    connect(DBGridEhYzypsq, &TWardGrid::currentSourceRowChanged, this,
            [this] { RunGuarded([this] { openFees(*m_reqs, *m_fees); }); });
    connect(DBGridEh1, &TWardGrid::currentSourceRowChanged, this,
            [this] { RunGuarded([this] { openReqs(*m_execs2, *m_reqs2, *m_fees2); }); });
    connect(DBGridEh2, &TWardGrid::currentSourceRowChanged, this,
            [this] { RunGuarded([this] { openFees(*m_reqs2, *m_fees2); }); });
}

TfrmBQ_Yzzxcx::~TfrmBQ_Yzzxcx() = default;

bool TfrmBQ_Yzzxcx::allowed() const { return CommandAllowed(kYzzxcxRight); }

void TfrmBQ_Yzzxcx::FormShow()
{
    TfrmQueryModel::FormShow();
    // A patient counts as current when the stay id converts to a positive number; the patient's
    // inpatient number is then preset in the criteria.
    if (CurrentPatientZYID.toDouble() > 0)
        Criteria.edtZYH->setText(CurrentPatientZYH);
    PageControl1->setCurrentIndex(0);
    Views->setCurrentIndex(ChkBoxCzrq->isChecked() ? 1 : 0);
    // The extraction date defaults to the server's date, not the workstation's.
    DtpCkCzrq->setDate(GetServerDateTime().date());
}

void TfrmBQ_Yzzxcx::Query()
{
    // Without a key criterion nothing is queried, in either view.
    if (!Criteria.hasKey()) {
        ShowWarning(kNeedKeyCriterion);
        return;
    }
    try {
        if (ChkBoxCzrq->isChecked()) {
            // Executions of one extraction date, of the login ward's orders.
            QString sql = QStringLiteral(
                "SELECT DISTINCT z.TQDJH0, z.YZID00, m.YPMC00 AS YZNR00, "
                "COALESCE(m.YPGG00, '') || ' ' || COALESCE(CAST(m.MCSL00 AS VARCHAR(20)), '') || COALESCE(m.JLDW00, '') "
                "AS YZNR01, z.ZYID00, z.QSRQSJ, z.JSRQSJ, z.ZXRQSJ, z.ZT0000, z.DYBZ00, y.ZWXM00 AS CZR000, z.ZXRXM0, "
                "z.CS0000 FROM VW_BQ_YZZXCX_YP z JOIN ZY_BRXXB0 b ON z.ZYID00 = b.ZYID00 "
                "JOIN BQ_YPYZ00 g ON g.YZID00 = z.YZID00 JOIN BQ_YPYZMX m ON z.YZID00 = m.YZID00 "
                "LEFT JOIN BM_YGBM00 y ON z.CZR000 = y.YGBH00 WHERE g.BQH000 = :ward");
            // z.YZID00 is passed as the key column. The date condition and the sort order go in
            // the final text, and the czrq00 bind supplied here serves that condition.
            Criteria.open(*m_execs2, sql,
                          {{QStringLiteral("ward"), CurrentWardNumber()},
                           {QStringLiteral("czrq00"), DtpCkCzrq->date().toString(QStringLiteral("yyyyMMdd"))}},
                          QStringLiteral("z.YZID00"), QStringLiteral(" AND z.CZRQ00 = :czrq00 ORDER BY z.YZID00"));
            // Only the second grid set is refreshed here; the order grid and the first tab set
            // keep what they held.
            openReqs(*m_execs2, *m_reqs2, *m_fees2);
            return;
        }
        Criteria.open(*m_orders, yzzxcxOrdersSql(), {{QStringLiteral("dqbq00"), CurrentWardNumber()}},
                      QStringLiteral("z.YZID00"), QStringLiteral(" ORDER BY z.YZID00, x.YZMXID"));
        openExecs();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
}

void TfrmBQ_Yzzxcx::openExecs()
{
    // The order id comes from the current row of the order grid, so the execution grid follows the
    // order selection. openExecs then passes the cascade on to openReqs.
    m_execs->openAtFirst(kYzzxcxExecs, {{QStringLiteral("yzid00"), m_orders->currentKey(QStringLiteral("YZID00"))}});
    openReqs(*m_execs, *m_reqs, *m_fees);
}

void TfrmBQ_Yzzxcx::openReqs(WardQueryGrid &execs, WardQueryGrid &reqs, WardQueryGrid &fees)
{
    // All three keys come from the current execution row. Only the prescription half of
    // requisitionsSql uses ZYID00.
    reqs.openAtFirst(requisitionsSql(), {{QStringLiteral("tqdjh0"), execs.currentKey(QStringLiteral("TQDJH0"))},
                                         {QStringLiteral("yzid00"), execs.currentKey(QStringLiteral("YZID00"))},
                                         {QStringLiteral("zyid00"), execs.currentKey(QStringLiteral("ZYID00"))}});
    openFees(reqs, fees);
}

void TfrmBQ_Yzzxcx::openFees(WardQueryGrid &reqs, WardQueryGrid &fees)
{
    // The bill number is the DJH000 that requisitionsSql worked out for the current line. A line
    // for which the subquery found no bill has a NULL DJH000.
    fees.open(BillFeesSql(false), {{QStringLiteral("djh000"), reqs.currentKey(QStringLiteral("DJH000"))}});
}

} // namespace ward
