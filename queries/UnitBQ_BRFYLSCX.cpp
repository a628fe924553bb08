/*
 * Shows one patient's stay on three tabs: fee lines with a sum footer, filter and print; the
 * orders; and the charge items. Search finds the patient by bed within the ward, or by admission
 * number as the latest stay linked to this ward. loadStay then fills all three tabs by stay id,
 * and showNone empties them when nothing matches. 刷新 clears the filter and runs Search again even
 * for the patient shown, and the filter and print buttons only show on the fee line tab.
 */
#include "queries/UnitBQ_BRFYLSCX.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "components/GridPagePrint.h"
#include "components/OrderGrids.h"
#include "components/TDbGridEhFilter.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kBRFYLSCXRight = QStringLiteral("BQ_Q_BRFYLSCX");

// Shared select for the header row: Search appends the bed or admission number condition, so this
// text must keep ending with WHERE.
const QString kHeader = QStringLiteral(
    "SELECT v.ZYID00, v.BRID00, v.ZYH000, v.RYCWH0, v.XM0000, v.XB0000, b.CSRQ00, v.RYRQ00, v.TYJE00, v.ZYE000, "
    "v.YKZYE0 FROM VW_BQ_BRZHXX v JOIN ZY_BRXXB0 b ON b.ZYID00 = v.ZYID00 WHERE ");

} // namespace

TfrmBQ_BRFYLSCX::TfrmBQ_BRFYLSCX(QWidget *parent) : TfrmQueryModel(parent)
{
    setWindowTitle(QStringLiteral("病人费用流水查询"));
    resize(960, 620);
    auto *tools = new WardQueryToolBar(this, kBRFYLSCXRight);
    // Filter acts on the fee line grid DBGridEh1, which is set as the filter's grid below.
    BtnQuery = tools->addButton("BtnQuery", QStringLiteral("过滤(&F)"), [this] { m_filter->Filter(); });
    BtnRefresh = tools->addButton("BtnRefresh", QStringLiteral("刷新(&R)"), [this] { refresh(); });
    BtnPrint = tools->addButton("BtnPrint", QStringLiteral("打印(&P)"), [this] {
        GridPrintOptions o;
        o.title = windowTitle();
        // The print header takes bed and admission number from the shown patient's fields, and the
        // name from the header box.
        o.headerLines << QStringLiteral("床号:%1 住院号:%2 姓名:%3").arg(m_bed, m_zyh, EditXM->text());
        PrintGridPages(DBGridEh1, o);
    });
    BtnReadCard = tools->addTool("BtnReadCard", QStringLiteral("读卡(&D)"));
    BtnStat = tools->addTool("BtnStat", QStringLiteral("统计(&T)"));
    BtnSelect = tools->addTool("BtnSelect", QStringLiteral("选项(&O)"));
    BtnPreview = tools->addTool("BtnPreview", QStringLiteral("预览(&W)"));
    BtnExit = tools->addExit("BtnExit");
    BtnHelp = tools->addHelp(QStringLiteral("病人费用流水查询"), "BtnHelp");
    tools->addStretch();
    // These four are created but hidden, and get no handler here.
    for (QToolButton *b : {BtnReadCard, BtnStat, BtnSelect, BtnPreview})
        b->setVisible(false);

    auto *head = new QGridLayout;
    buildHeader(this, head, InWardBoxes());
    installSearchKeys([this](int mode, const QString &text) { Search(mode, text); });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheetFYLS = new QWidget(PageControl1);
    TabSheetFYLS->setObjectName(QStringLiteral("TabSheetFYLS"));
    TabSheetBRYZ = new QWidget(PageControl1);
    TabSheetBRYZ->setObjectName(QStringLiteral("TabSheetBRYZ"));
    TabSheetJZXM = new QWidget(PageControl1);
    TabSheetJZXM->setObjectName(QStringLiteral("TabSheetJZXM"));
    m_fees = new WardQueryGrid(TabSheetFYLS, QStringLiteral("DBGridEh1"));
    m_fees->setColumns(FeeLineColumns(false));
    DBGridEh1 = m_fees->grid();
    // The returned sum line is placed under the fee grid in the fee line tab's layout.
    QLabel *footer = m_fees->addSumLine("LabelFYLSSum", QStringLiteral("合计:"), FeeLineSumFields());
    tsGridYZ = new TWardGrid(TabSheetBRYZ);
    tsGridYZ->setObjectName(QStringLiteral("tsGridYZ"));
    m_items = new WardQueryGrid(TabSheetJZXM, QStringLiteral("DBGrid1"));
    m_items->setColumns(ChargeItemColumns());
    DBGrid1 = m_items->grid();
    InstallFeeGridKeys(DBGrid1);
    auto *l1 = new QVBoxLayout(TabSheetFYLS);
    l1->addWidget(DBGridEh1, 1);
    l1->addWidget(footer);
    (new QVBoxLayout(TabSheetBRYZ))->addWidget(tsGridYZ);
    (new QVBoxLayout(TabSheetJZXM))->addWidget(DBGrid1);
    PageControl1->addTab(TabSheetFYLS, QStringLiteral("病人费用流水(&1)"));
    PageControl1->addTab(TabSheetBRYZ, QStringLiteral("病人医嘱(&2)"));
    PageControl1->addTab(TabSheetJZXM, QStringLiteral("病人记账项目(&3)"));

    m_filter = new TDbGridEhFilter(this);
    m_filter->setDbGridEh(DBGridEh1);

    auto *root = new QVBoxLayout(this);
    root->addWidget(tools);
    root->addLayout(head);
    root->addWidget(PageControl1, 1);

    // pageChanged runs on each tab switch so that the filter and print buttons follow the current
    // page.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { pageChanged(); });
}

TfrmBQ_BRFYLSCX::~TfrmBQ_BRFYLSCX() = default;

void TfrmBQ_BRFYLSCX::FormShow()
{
    TfrmQueryModel::FormShow();
    // The order grid is set up on show, after the base FormShow, before any search fills it.
    SetupOrderBrowseGrid(*tsGridYZ);
}

void TfrmBQ_BRFYLSCX::FormClose()
{
    // The fee grid filter is dropped before the base close runs.
    m_filter->ClearFilter();
    TfrmQueryModel::FormClose();
}

void TfrmBQ_BRFYLSCX::Search(int mode, const QString &text, bool again)
{
    // `again` skips the check against the shown bed or admission number; refresh passes true.
    if (!again && text == (mode == 0 ? m_bed : m_zyh))
        return;
    db::Connection &c = frmDB()->DBHis();
    const int ward = CurrentWardId.toInt();
    try {
        db::Query q(c);
        if (mode == 0) {
            // By bed, only a row of this ward whose status starts with '2' matches. The admission
            // number branch instead takes the highest stay id with that number and a BQ_BRLDXX row
            // for this ward, without the current ward or status test.
            q.prepare(kHeader + QStringLiteral("v.RYCWH0 = :bed AND v.DQBQ00 = :ward AND SUBSTR(v.BRZT00, 1, 1) = '2'"));
            q.bind(QStringLiteral("bed"), text);
        } else {
            // The latest stay of that number that this ward has had.
            q.prepare(kHeader + QStringLiteral("v.ZYID00 = (SELECT MAX(a.ZYID00) FROM ZY_BRXXB0 a JOIN BQ_BRLDXX l "
                                               "ON l.ZYID00 = a.ZYID00 WHERE a.ZYH000 = :zyh AND l.BQH000 = :ward)"));
            q.bind(QStringLiteral("zyh"), text);
        }
        q.bind(QStringLiteral("ward"), ward).exec();
        if (!q.next()) {
            // On a miss the grids are closed and the order rows emptied, so nothing of the
            // previous patient stays on screen.
            showNone(mode);
            return;
        }
        showPatient(q);
        if (mode == 0)
            EditZYH->setText(m_zyh);
        else
            EditCH->setText(m_bed);
        // loadStay runs only after a hit, with the stay id held once showPatient has run.
        loadStay();
    } catch (const db::DbError &e) {
        // A failed query or load stops the rest of Search; the handler's answer is kept in
        // DBErrorResult.
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
}

void TfrmBQ_BRFYLSCX::showNone(int mode)
{
    showNoPatient();
    (mode == 0 ? EditZYH : EditCH)->clear();
    m_fees->close();
    m_items->close();
    // The order rows are cleared first so that ShowFeeFlowOrderRows redraws the order grid empty.
    FeeFlowOrderRows.clear();
    ShowFeeFlowOrderRows(*tsGridYZ);
}

void TfrmBQ_BRFYLSCX::loadStay()
{
    const qint64 stay = m_zyid.toLongLong();
    m_fees->open(FeeLinesSql(), {{QStringLiteral("zyid00"), stay}});
    m_items->open(ChargeItemsSql(), {{QStringLiteral("zyid00"), stay}});
    // Orders are loaded into FeeFlowOrderRows, which ShowFeeFlowOrderRows then draws into the
    // order grid, so the two calls must stay in this order.
    LoadFeeFlowOrderRows(frmDB()->DBHis(), stay, false);
    ShowFeeFlowOrderRows(*tsGridYZ);
}

void TfrmBQ_BRFYLSCX::refresh()
{
    // The filter is cleared before the reload, so the new fee lines are not shown under the old
    // filter.
    m_filter->ClearFilter();
    // Read again, also for the patient shown: that is what 刷新 is for.
    const auto [mode, text] = typedSearch();
    Search(mode, text, true);
}

void TfrmBQ_BRFYLSCX::pageChanged()
{
    // Filter and print act only on the fee line grid, so both buttons are hidden on the other two
    // tabs.
    const bool fees = PageControl1->currentWidget() == TabSheetFYLS;
    BtnQuery->setVisible(fees);
    BtnPrint->setVisible(fees);
}

} // namespace ward
