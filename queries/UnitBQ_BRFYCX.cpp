/*
 * Shows the fees of one patient now in the current ward. A bed or admission number typed in the
 * header, by Enter or 查询, goes to Search, which reads the patient's account row and fills the
 * header. loadPages then reopens the three tab grids: prepayments by patient id, fees summed per
 * item by stay id, and fee lines by stay id. Database errors from the search and the grid loads
 * are caught in Search and reported through HandleDBError.
 */
#include "queries/UnitBQ_BRFYCX.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kBRFYCXRight = QStringLiteral("BQ_Q_BRFYCX");

} // namespace

TfrmBQ_BRFYCX::TfrmBQ_BRFYCX(QWidget *parent) : TfrmQueryModel(parent)
{
    setWindowTitle(QStringLiteral("病人费用查询"));
    resize(960, 620);
    auto *tools = new WardQueryToolBar(this, kBRFYCXRight);
    // typedSearch supplies the mode and text from the header boxes, so 查询 runs the same Search
    // that installSearchKeys wires to the boxes.
    BtnQuery = tools->addButton("BtnQuery", QStringLiteral("查询(&Q)"), [this] {
        const auto [mode, text] = typedSearch();
        Search(mode, text);
    });
    BtnRefresh = tools->addTool("BtnRefresh", QStringLiteral("刷新(&R)"));
    BtnExit = tools->addExit("BtnExit");
    BtnHelp = tools->addHelp(QStringLiteral("病人用药查询"), "BtnHelp");
    tools->addStretch();
    // Refresh is created but hidden, and gets no handler here.
    BtnRefresh->setVisible(false);

    auto *head = new QGridLayout;
    buildHeader(this, head, InWardBoxes());
    installSearchKeys([this](int mode, const QString &text) { Search(mode, text); });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    m_deposits = new WardQueryGrid(PageControl1, QStringLiteral("DBGrid1"));
    m_deposits->setColumns({{"DJH000", "单据号"}, {"JFLBMC", "缴费类别"}, {"JFJE00", "金额"},
                            {"ZFFSMC", "支付方式"}, {"PJH000", "票据流水号"}, {"JFRQ00", "操作日期"},
                            {"JFSJ00", "操作时间"}, {"CZYXM0", "操作员"}, {"BRYE00", "余额"},
                            {"JZDH00", "结算单号"}, {"JKBID0", "缴款单号"}});
    m_items = new WardQueryGrid(PageControl1, QStringLiteral("DBGridEh1"));
    m_items->setColumns({{"XMMC00", "项目名称"}, {"XMDW00", "单位"}, {"XMDJ00", "单价"}, {"XMSL00", "数量"},
                         {"HJJE00", "合计金额"}, {"ZFJE00", "自费金额"}, {"GFJE00", "公费金额"},
                         {"JZJE00", "记帐金额"}, {"JMJE00", "减免金额"}});
    m_fees = new WardQueryGrid(PageControl1, QStringLiteral("DBGrid4"));
    m_fees->setColumns(FeeLineColumns(true));
    DBGrid1 = m_deposits->grid();
    DBGridEh1 = m_items->grid();
    DBGrid4 = m_fees->grid();
    // Only the prepayment and fee line grids get the fee grid keys; the summed item grid does not.
    InstallFeeGridKeys(DBGrid1);
    InstallFeeGridKeys(DBGrid4);
    PageControl1->addTab(DBGrid1, QStringLiteral("病人预缴金(&1)"));
    PageControl1->addTab(DBGridEh1, QStringLiteral("病人费用项目(&2)"));
    PageControl1->addTab(DBGrid4, QStringLiteral("病人费用流水(&3)"));

    auto *root = new QVBoxLayout(this);
    root->addWidget(tools);
    root->addLayout(head);
    root->addWidget(PageControl1, 1);
}

TfrmBQ_BRFYCX::~TfrmBQ_BRFYCX() = default;

void TfrmBQ_BRFYCX::Search(int mode, const QString &text)
{
    // The text is compared with the bed (mode 0) or admission number (mode 1) of the patient
    // already shown, so repeating the same search reads nothing again.
    if (text == (mode == 0 ? m_bed : m_zyh))
        return;
    try {
        // Only patients now in the ward.
        db::Query q(frmDB()->DBHis(),
                    QStringLiteral("SELECT v.ZYID00, v.BRID00, v.ZYH000, v.RYCWH0, v.XM0000, v.XB0000, b.CSRQ00, "
                                   "v.RYRQ00, v.TYJE00, v.ZYE000, v.YKZYE0 FROM VW_BQ_BRZHXX v "
                                   "JOIN ZY_BRXXB0 b ON b.ZYID00 = v.ZYID00 "
                                   "WHERE v.DQBQ00 = :ward AND SUBSTR(v.BRZT00, 1, 1) = '2' AND ")
                        + (mode == 0 ? QStringLiteral("v.RYCWH0 = :t") : QStringLiteral("v.ZYH000 = :t")));
        q.bind(QStringLiteral("ward"), CurrentWardNumber()).bind(QStringLiteral("t"), text).exec();
        // The bound text is compared with the bed in mode 0 and with the admission number
        // otherwise, and only the first row found is used.
        if (q.next()) {
            // On a hit, the box that was not typed in gets the patient's other number from the
            // form's fields; for example, a bed search fills 住院号. On a miss, that box is cleared.
            showPatient(q);
            (mode == 0 ? EditZYH : EditCH)->setText(mode == 0 ? m_zyh : m_bed);
        } else {
            showNoPatient();
            (mode == 0 ? EditZYH : EditCH)->clear();
        }
        // loadPages also runs on a miss, so the grids are reopened with whatever ids the header
        // holds after showNoPatient rather than keeping the last patient's rows.
        loadPages();
    } catch (const db::DbError &e) {
        // A failed query or grid load stops the rest of Search; the handler's answer is kept in
        // DBErrorResult.
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
}

void TfrmBQ_BRFYCX::loadPages()
{
    // Prepayments are read by patient id, so they span all of the patient's stays, while the item
    // and fee grids use the stay id.
    const qint64 patient = m_brid.toLongLong();
    const qint64 stay = m_zyid.toLongLong();
    m_deposits->open(QStringLiteral("SELECT DJH000, JFLBMC, JFJE00, ZFFSMC, PJH000, JFRQ00, JFSJ00, CZYXM0, BRYE00, "
                                    "JZDH00, JKBID0 FROM VW_BQ_BRYJJ0 WHERE BRID00 = :brid00 ORDER BY JFRQ00, JFSJ00"),
                     {{QStringLiteral("brid00"), patient}});
    // Rows are summed per item code, name, unit and price. Two lines of one item at price 5 with
    // quantities 2 and 3 give one row of quantity 5, while a different price starts a separate
    // row.
    m_items->open(QStringLiteral("SELECT XMBH00, XMMC00, XMDW00, XMDJ00, SUM(XMSL00) AS XMSL00, SUM(HJJE00) AS HJJE00, "
                                 "SUM(ZFJE00) AS ZFJE00, SUM(GFJE00) AS GFJE00, SUM(JZJE00) AS JZJE00, "
                                 "SUM(JMJE00) AS JMJE00 FROM VW_BQ_BRFY00 WHERE ZYID00 = :zyid00 "
                                 "GROUP BY XMBH00, XMMC00, XMDW00, XMDJ00"),
                  {{QStringLiteral("zyid00"), stay}});
    m_fees->open(FeeLinesSql(), {{QStringLiteral("zyid00"), stay}});
}

} // namespace ward
