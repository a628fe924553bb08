/*
 * Shows the non-drug orders of patients now in the login ward and, for the chosen order, its
 * executions, its medical-technology records and the fees of one record. The four grids form a
 * chain: Query opens the orders, and a current-row change in each grid opens the next from its
 * current key (orders, executions, records, fees), so reopening one level also refreshes every
 * level under it. Query refuses to run without a key criterion, and the order filter comes from
 * the Criteria widgets built in the constructor.
 */
#include "queries/UnitBQ_Yjyzzxcx.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "components/TUserMaskEdit.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "queries/FeeFlowParts.h"
#include "queries/QueryScreenKit.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ward {

namespace {

// Right checked by the toolbar and before a search key runs Query.
const QString kYjyzzxcxRight = QStringLiteral("BQ_Q_YJYZZXCX");

// Joins a date column and a time column into one SQL date-time expression that callers alias.
QString dt(const char *date, const char *time) { return DateTimeSql(QLatin1String(date), QLatin1String(time)); }

// Non-drug orders of patients now in the login ward, executed at least once
// or further on. The duration is empty for one day, else the number and its
// unit.
QString ordersSql()
{
    // CLBZ00 '0' shows 长期 and any other value 临时. For CXSJ00, TS0000 = 3 with a null TSDW00 gives
    // '3', since COALESCE turns the missing unit into an empty string. :dqbq00 is bound to the
    // login ward number in Query.
    return QStringLiteral("SELECT ") + OrderStateSql(QStringLiteral("z.YZZT00"))
        + QStringLiteral(" AS YZZT00, z.YZMXID, CASE z.CLBZ00 WHEN '0' THEN '长期' ELSE '临时' END AS CLBZ00, "
                         "z.YZCLLB, z.ZLXMJC, z.MCSL00, z.DW0000, z.PCMC00, "
                         "CASE WHEN z.TS0000 = 1 THEN NULL ELSE CAST(z.TS0000 AS VARCHAR(10)) || COALESCE(z.TSDW00, '') "
                         "END AS CXSJ00, z.LRRXM0, ")
        + dt("z.LRRQ00", "z.LRSJ00") + QStringLiteral(" AS LRRQSJ, ") + dt("z.QYRQ00", "z.QYSJ00")
        + QStringLiteral(" AS QYRQSJ, ") + dt("z.TQRQ00", "z.TQSJ00")
        + QStringLiteral(" AS TQRQSJ, z.ZYID00 FROM BQ_YJYZ00 z JOIN ZY_BRXXB0 b ON z.ZYID00 = b.ZYID00 "
                         "WHERE b.DQBQ00 = :dqbq00 AND z.YZZT00 > '1'");
}

// The execution lines of one order, oldest operation first. The left join keeps lines whose
// operator is not in the staff table, with an empty CZR000; TQDJH0 is renamed TQPC00 to fill the
// 执行批次 column.
const QString kExecs = QStringLiteral(
    "SELECT j.YZMXID, j.CS0000, j.TQDJH0 AS TQPC00, j.QSRQSJ, j.JSRQSJ, j.CZRQSJ, j.ZXRQSJ, j.ZT0000, j.DYBZ00, "
    "y.ZWXM00 AS CZR000, j.ZXRXM0 FROM VW_BQ_YZZXCX_YJ j LEFT JOIN BM_YGBM00 y ON j.CZR000 = y.YGBH00 "
    "WHERE j.YZMXID = :yzmxid ORDER BY j.CZRQSJ");

// The inpatient medical-technology records of the order. A record that
// reverses another (CXDJH0) reads "冲销", the record it reverses "被冲".
QString recordsSql()
{
    // XMZT00 codes '0' to '6' are shown as words and any other code as it stands; CXBZ00 is
    // computed per row as the existing comment describes.
    return QStringLiteral("SELECT y.SFDJH0 AS DJH000, y.YZCFID, b.BMMC00, l.LBMC00, y.ZLXMJC, y.SL0000, y.DW0000, "
                          "y.ZJE000, CASE y.XMZT00 WHEN '0' THEN '申请' WHEN '1' THEN '计价' WHEN '2' THEN '收费' "
                          "WHEN '3' THEN '执行' WHEN '4' THEN '报告' WHEN '5' THEN '疑退' WHEN '6' THEN '作废' "
                          "ELSE y.XMZT00 END AS XMZT00, ")
        + dt("y.KDRQ00", "y.KDSJ00")
        + QStringLiteral(" AS SRRQSJ, CASE WHEN COALESCE(y.CXDJH0, 0) <> 0 THEN '冲销' "
                         "WHEN EXISTS (SELECT 1 FROM YJ_YW0000 r WHERE r.CXDJH0 = y.YJDJH0) THEN '被冲' ELSE '' END "
                         "AS CXBZ00, y.LRXM00 FROM YJ_YW0000 y LEFT JOIN BM_BMBM00 b ON y.YJKSBH = b.BMBH00 "
                         "LEFT JOIN BM_ZLZD00 z ON y.ZLXMID = z.ZLXMID LEFT JOIN BM_ZLXMLB l ON z.LBBH00 = l.LBBH00 "
                         "WHERE y.YZCFID = :yzmxid AND y.MZZYBZ = '1' ORDER BY y.YZCFID, y.YJDJH0");
}

} // namespace

TfrmBQ_Yjyzzxcx::TfrmBQ_Yjyzzxcx(QWidget *parent) : TfrmQueryModel(parent)
{
    setWindowTitle(QStringLiteral("非药医嘱执行记录查询"));
    resize(1000, 660);
    auto *tools = new WardQueryToolBar(this, kYjyzzxcxRight);
    TBtnQuery = tools->addButton("TBtnQuery", QStringLiteral("查询(&Q)"), [this] { Query(); });
    TBtnPrint = tools->addTool("TBtnPrint", QStringLiteral("打印(&P)"));
    TBtnExit = tools->addExit();
    TBtnHelp = tools->addHelp(QStringLiteral("非药医嘱执行记录查询"));
    tools->addStretch();

    auto *filters = new QGridLayout;
    // Criteria lays its filter widgets into the grid layout; the search keys on its four edits run
    // Query only when the right is allowed.
    Criteria.build(this, filters);
    for (QLineEdit *e : {Criteria.edtZYH, Criteria.edtCH, Criteria.edtXm, static_cast<QLineEdit *>(Criteria.EdtYzh)})
        InstallSearchKeys(e, [this] {
            if (allowed())
                Query();
        });

    m_orders = new WardQueryGrid(this, QStringLiteral("DBGridEhYz"));
    m_orders->setColumns({{"YZZT00", "状态"}, {"YZMXID", "医嘱号"}, {"CLBZ00", "长/临"}, {"ZLXMJC", "项目名称"},
                          {"MCSL00", "数量"}, {"DW0000", "单位"}, {"PCMC00", "频次"}, {"CXSJ00", "持续"},
                          {"YZCLLB", "说明"}, {"QYRQSJ", "起用时间"}, {"TQRQSJ", "执行日期"},
                          {"LRRQSJ", "录入时间"}, {"LRRXM0", "录入人"}});
    m_execs = new WardQueryGrid(this, QStringLiteral("DBGridEhYzzxjl"));
    m_execs->setColumns({{"TQPC00", "执行批次"}, {"QSRQSJ", "起始时间"}, {"JSRQSJ", "截至日期"},
                         {"CS0000", "执行次数"}, {"CZRQSJ", "操作时间"}, {"ZT0000", "状态"}, {"DYBZ00", "打印"},
                         {"CZR000", "操作人"}, {"ZXRXM0", "执行人"}});
    m_records = new WardQueryGrid(this, QStringLiteral("DBGridEhYzypsq"));
    m_records->setColumns({{"DJH000", "收费单号"}, {"LBMC00", "类别"}, {"ZLXMJC", "项目名称"}, {"SL0000", "数量"},
                           {"DW0000", "单位"}, {"ZJE000", "金额"}, {"BMMC00", "执行科室"}, {"XMZT00", "状态"},
                           {"LRXM00", "录入人"}, {"SRRQSJ", "开单日期"}, {"CXBZ00", "冲销"}});
    m_fees = new WardQueryGrid(this, QStringLiteral("DBGridEhFy"));
    m_fees->setColumns({{"CZRQSJ", "收费时间"}, {"CZYXM0", "收费人"}, {"XMMC00", "收费项目"}, {"XMDJ00", "单价"},
                        {"XMSL00", "数量"}, {"HJJE00", "合计金额"}, {"ZFJE00", "现金支付"}, {"JZJE00", "记账金额"},
                        {"GFJE00", "其他支付"}, {"JMJE00", "减免金额"}, {"CXBZ00", "冲销"}});
    // The form's grid members point at the grids held by the WardQueryGrid wrappers.
    DBGridEhYz = m_orders->grid();
    DBGridEhYzzxjl = m_execs->grid();
    DBGridEhYzypsq = m_records->grid();
    DBGridEhFy = m_fees->grid();

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(DBGridEhYz);
    PageControl1 = new QTabWidget(split);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(DBGridEhYzzxjl, QStringLiteral("医嘱执行记录"));
    PageControl1->addTab(DBGridEhYzypsq, QStringLiteral("医技单记录"));
    PageControl1->addTab(DBGridEhFy, QStringLiteral("收费记录"));
    split->addWidget(PageControl1);

    auto *root = new QVBoxLayout(this);
    root->addWidget(tools);
    root->addLayout(filters);
    root->addWidget(split, 1);

    // Each row change opens the next level down, which opens the levels below it in turn.
    connect(DBGridEhYz, &TWardGrid::currentSourceRowChanged, this, [this] { RunGuarded([this] { openExecs(); }); });
    connect(DBGridEhYzzxjl, &TWardGrid::currentSourceRowChanged, this,
            [this] { RunGuarded([this] { openRecords(); }); });
    connect(DBGridEhYzypsq, &TWardGrid::currentSourceRowChanged, this, [this] { RunGuarded([this] { openFees(); }); });
}

TfrmBQ_Yjyzzxcx::~TfrmBQ_Yjyzzxcx() = default;

bool TfrmBQ_Yjyzzxcx::allowed() const { return CommandAllowed(kYjyzzxcxRight); }

void TfrmBQ_Yjyzzxcx::FormShow()
{
    TfrmQueryModel::FormShow();
    // The 住院号 is prefilled only for a positive current ZYID; an empty or non-numeric ZYID converts
    // to 0 and leaves the field as it is.
    if (CurrentPatientZYID.toDouble() > 0)
        Criteria.edtZYH->setText(CurrentPatientZYH);
    PageControl1->setCurrentIndex(0);
}

void TfrmBQ_Yjyzzxcx::Query()
{
    // Without a key criterion a warning is shown and nothing is reopened, so the previous results
    // stay.
    if (!Criteria.hasKey()) {
        ShowWarning(kNeedKeyCriterion);
        return;
    }
    try {
        // z.YZMXID and the ORDER BY suffix go to Criteria.open with the ward bind. openExecs is
        // then called directly so the lower grids refresh even when the current order row did not
        // change. A database error from any step is reported here.
        Criteria.open(*m_orders, ordersSql(), {{QStringLiteral("dqbq00"), CurrentWardNumber()}},
                      QStringLiteral("z.YZMXID"), QStringLiteral(" ORDER BY z.YZMXID"));
        openExecs();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
}

void TfrmBQ_Yjyzzxcx::openExecs()
{
    // Binds the current order's YZMXID, then refreshes the records whatever the execution grid
    // holds.
    m_execs->openAtFirst(kExecs, {{QStringLiteral("yzmxid"), m_orders->currentKey(QStringLiteral("YZMXID"))}});
    openRecords();
}

void TfrmBQ_Yjyzzxcx::openRecords()
{
    // The records belong to the order; an order without executions has none
    // to show.
    m_records->openAtFirst(recordsSql(), {{QStringLiteral("yzmxid"), m_execs->currentKey(QStringLiteral("YZMXID"))}});
    openFees();
}

void TfrmBQ_Yjyzzxcx::openFees()
{
    // Last link of the chain: the fees of the current record's bill number DJH000.
    m_fees->open(BillFeesSql(true), {{QStringLiteral("djh000"), m_records->currentKey(QStringLiteral("DJH000"))}});
}

} // namespace ward
