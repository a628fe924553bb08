/*
 * Looks up a stay by admission number on the current ward and shows its fee lines, orders, charge
 * items and fee totals in four tabs. Search counts the matching stays. With two or more, it asks
 * the user to pick one in TfrmBQ_CYBRFYLSCX_SELECT; otherwise it takes the latest. showPatient
 * fills the header, and loadStay then opens every tab from m_zyid. PrintSpecial prints whichever
 * tab is current, with a subtitle built from the header edits.
 */
#include "queries/UnitBQ_CYBRFYLSCX.h"

#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/ServerTime.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/WardParameters.h"
#include "components/OrderGrids.h"
#include "components/ReportRunner.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// Right checked by allowed() and the toolbar, and passed on when the order print screen is opened.
const QString kCYBRFYLSCXRight = QStringLiteral("BQ_Q_CYBRFYLSCX");

} // namespace

TfrmBQ_CYBRFYLSCX::TfrmBQ_CYBRFYLSCX(QWidget *parent) : TfrmQueryModel(parent)
{
    setWindowTitle(QStringLiteral("出院病人费用流水查询"));
    resize(960, 620);
    auto *tools = new WardQueryToolBar(this, kCYBRFYLSCXRight);
    BtnQuery = tools->addButton("BtnQuery", QStringLiteral("查询(&Q)"), [this] { Search(EditZYH->text().trimmed()); });
    btnPrint_Ts = tools->addButton("btnPrint_Ts", QStringLiteral("特殊打印"), [this] { PrintSpecial(); });
    BtnStat = tools->addTool("BtnStat", QStringLiteral("统计(&T)"));
    BtnSelect = tools->addTool("BtnSelect", QStringLiteral("选项(&O)"));
    BtnRefresh = tools->addTool("BtnRefresh", QStringLiteral("刷新(&R)"));
    BtnPrint = tools->addTool("BtnPrint", QStringLiteral("打印(&P)"));
    BtnPreview = tools->addTool("BtnPreview", QStringLiteral("预览(&W)"));
    BtnReadCard = tools->addTool("BtnReadCard", QStringLiteral("读卡(&D)"));
    BtnExit = tools->addExit("BtnExit");
    BtnHelp = tools->addHelp(QStringLiteral("出院病人费用查询"), "BtnHelp");
    tools->addStretch();
    // These tools are added but hidden, so only query, special print, exit and help show.
    for (QToolButton *b : {BtnStat, BtnSelect, BtnRefresh, BtnPrint, BtnPreview, BtnReadCard})
        b->setVisible(false);

    auto *head = new QGridLayout;
    buildHeader(this, head, {{"EditZYH", QStringLiteral("住院号:"), 0, 0},
                             {"EditXM", QStringLiteral("姓名:"), 0, 1},
                             {"EditXB", QStringLiteral("性别:"), 0, 2},
                             {"EditCSRQ", QStringLiteral("出生日期:"), 0, 3},
                             {"EditRYRQ", QStringLiteral("入院日期:"), 0, 4},
                             {"EditXE", QStringLiteral("限额:"), 1, 0},
                             {"EditSJYE", QStringLiteral("实际余额:"), 1, 1},
                             {"EditYKYE", QStringLiteral("预扣余额:"), 1, 2},
                             {"EditCYRQ", QStringLiteral("出院日期:"), 1, 3}});
    // Enter-style search keys in the admission-number edit search only when the right is allowed.
    InstallSearchKeys(EditZYH, [this] {
        if (allowed())
            Search(EditZYH->text().trimmed());
    });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    m_fees = new WardQueryGrid(PageControl1, QStringLiteral("DBGrid4"));
    m_fees->setColumns(FeeLineColumns(true));
    tsGridYZ = new TWardGrid(PageControl1);
    tsGridYZ->setObjectName(QStringLiteral("tsGridYZ"));
    m_items = new WardQueryGrid(PageControl1, QStringLiteral("DBGrid1"));
    m_items->setColumns(ChargeItemColumns());
    m_totals = new WardQueryGrid(PageControl1, QStringLiteral("DBGridEh1"));
    m_totals->setColumns({{"FPXM00", "发票项目"}, {"XMMC00", "收费项目名称"}, {"XMSL00", "数量"},
                          {"HJJE00", "合计金额"}, {"ZFJE00", "自付金额"}, {"GFJE00", "其他金额"},
                          {"JZJE00", "记账金额"}, {"JMJE00", "减免金额"}});
    DBGrid4 = m_fees->grid();
    DBGrid1 = m_items->grid();
    DBGridEh1 = m_totals->grid();
    InstallFeeGridKeys(DBGrid4);
    InstallFeeGridKeys(DBGrid1);
    // The totals grid gets its own page so its sum line sits beneath it.
    auto *totalsPage = new QWidget(PageControl1);
    auto *tl = new QVBoxLayout(totalsPage);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(DBGridEh1, 1);
    tl->addWidget(m_totals->addSumLine("LabelBQFYSum", QStringLiteral("合计:"), FeeLineSumFields()));
    PageControl1->addTab(DBGrid4, QStringLiteral("病人费用流水(&1)"));
    PageControl1->addTab(tsGridYZ, QStringLiteral("病人医嘱(&2)"));
    PageControl1->addTab(DBGrid1, QStringLiteral("病人记账项目(&3)"));
    PageControl1->addTab(totalsPage, QStringLiteral("病人费用合计(&4)"));

    auto *root = new QVBoxLayout(this);
    root->addWidget(tools);
    root->addLayout(head);
    root->addWidget(PageControl1, 1);
}

TfrmBQ_CYBRFYLSCX::~TfrmBQ_CYBRFYLSCX() = default;

bool TfrmBQ_CYBRFYLSCX::allowed() const { return CommandAllowed(kCYBRFYLSCXRight); }

void TfrmBQ_CYBRFYLSCX::FormShow()
{
    TfrmQueryModel::FormShow();
    // Sets the order grid up on show, before any stay fills it.
    SetupOrderBrowseGrid(*tsGridYZ);
}

void TfrmBQ_CYBRFYLSCX::Search(const QString &number)
{
    db::Connection &c = frmDB()->DBHis();
    const int ward = CurrentWardId.toInt();
    try {
        const int stays = db::selectValue(c,
                                          QStringLiteral("SELECT COUNT(*) FROM VW_BQ_BRZH00 WHERE DQBQ00 = :ward "
                                                         "AND ZYH000 = :zyh"),
                                          {{QStringLiteral("ward"), ward}, {QStringLiteral("zyh"), number}})
                              .toInt();
        qint64 chosen = -1;
        // With one stay or none no dialog is shown. The query then runs without :zyid and, ordered
        // by ZYID00 DESC, the first row read is the latest stay.
        if (stays >= 2) {
            TfrmBQ_CYBRFYLSCX_SELECT chooser(number, ward, this);
            // Cancelling the choice, or accepting with no current row, leaves the form as it was.
            if (execDialog(chooser) != QDialog::Accepted)
                return;
            chosen = chooser.ChosenStay();
            if (chosen < 0)
                return;
        }
        db::Query q(c, QStringLiteral("SELECT ZYID00, BRID00, ZYH000, RYCWH0, XM0000, XB0000, CSRQ00, RYRQ00, TYJE00, "
                                      "ZYE000, YKZYE0, CYRQ00 FROM VW_BQ_BRZH00 WHERE DQBQ00 = :ward AND ZYH000 = :zyh")
                           + (chosen >= 0 ? QStringLiteral(" AND ZYID00 = :zyid") : QString())
                           + QStringLiteral(" ORDER BY ZYID00 DESC"));
        q.bind(QStringLiteral("ward"), ward).bind(QStringLiteral("zyh"), number);
        if (chosen >= 0)
            q.bind(QStringLiteral("zyid"), chosen);
        q.exec();
        // No stay on this ward clears the header and all four tabs.
        if (!q.next()) {
            showNone();
            return;
        }
        showPatient(q);
        // Writes back the number held in m_zyh after showPatient, in place of the typed text.
        EditZYH->setText(m_zyh);
        loadStay();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
}

void TfrmBQ_CYBRFYLSCX::showNone()
{
    showNoPatient();
    m_fees->close();
    m_items->close();
    m_totals->close();
    FeeFlowOrderRows.clear();
    ShowFeeFlowOrderRows(*tsGridYZ);
}

void TfrmBQ_CYBRFYLSCX::loadStay()
{
    // Every tab is keyed by the stay id held in m_zyid.
    const qint64 stay = m_zyid.toLongLong();
    m_fees->open(FeeLinesSql(), {{QStringLiteral("zyid00"), stay}});
    m_items->open(ChargeItemsSql(), {{QStringLiteral("zyid00"), stay}});
    m_totals->open(QStringLiteral("SELECT FPXM00, XMBH00, XMMC00, SUM(XMSL00) AS XMSL00, SUM(HJJE00) AS HJJE00, "
                                  "SUM(ZFJE00) AS ZFJE00, SUM(GFJE00) AS GFJE00, SUM(JZJE00) AS JZJE00, "
                                  "SUM(JMJE00) AS JMJE00 FROM VW_BQ_BRFY00 WHERE ZYID00 = :zyid00 "
                                  "GROUP BY FPXM00, XMMC00, XMBH00 ORDER BY FPXM00, XMMC00"),
                   {{QStringLiteral("zyid00"), stay}});
    // The order rows' extra option is on only when the ward parameter, trimmed, is exactly "Y".
    LoadFeeFlowOrderRows(frmDB()->DBHis(), stay, ParamBQ_CYBRFYCXYSSFPB.trimmed() == QLatin1String("Y"));
    ShowFeeFlowOrderRows(*tsGridYZ);
}

QString TfrmBQ_CYBRFYLSCX::subtitle() const
{
    // Joins the header edits' current texts, so it reflects whatever they show at print time.
    return QStringLiteral("住院号:") + EditZYH->text() + QStringLiteral(" 姓名:") + EditXM->text()
        + QStringLiteral(" 性别:") + EditXB->text() + QStringLiteral(" 出生日期:") + EditCSRQ->text()
        + QStringLiteral(" 入院日期:") + EditRYRQ->text() + QStringLiteral(" 出院日期:") + EditCYRQ->text();
}

void TfrmBQ_CYBRFYLSCX::PrintSpecial()
{
    // The footer names the current user and the server's date, formatted as year, month and day.
    const QString note = QStringLiteral("制表人: ") + CurrentUserName + QStringLiteral("   制表时间:")
        + GetServerDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    // Tab 0 prints the fee lines and tab 1 the orders; tab 2 prints the charge items, and any
    // other tab the totals.
    const int page = PageControl1->currentIndex();
    if (page == 0) {
        PrintGrid(DBGrid4, m_bed + QStringLiteral("床病人费用流水"), subtitle(), note);
    } else if (page == 1) {
        // With no model or no rows nothing is printed.
        const int rows = tsGridYZ->model() ? tsGridYZ->model()->rowCount() : 0;
        if (rows <= 0)
            return;
        t_BRXXRecord p;
        p.ZYID00 = m_zyid.toDouble();
        p.RYCWH0 = m_bed;
        p.XM0000 = EditXM->text();
        p.XB0000 = EditXB->text();
        p.ZYH000 = m_zyh;
        p.RYRQ00 = EditRYRQ->text();
        // The order print screen reads these globals. mid(0, rows) passes only as many order rows
        // as the grid shows.
        PrintOrderPatient = p;
        PrintOrderRows = FeeFlowOrderRows.mid(0, rows);
        OpenScreen(QStringLiteral("frmBQ_YZDY"), kCYBRFYLSCXRight);
    } else if (page == 2) {
        PrintGrid(DBGrid1, m_bed + QStringLiteral("床病人记帐项目"), subtitle(), note);
    } else {
        PrintGrid(DBGridEh1, m_bed + QStringLiteral("床病人费用合计"), subtitle(), note);
    }
}

// ---- TfrmBQ_CYBRFYLSCX_SELECT ---------------------------------------------------

TfrmBQ_CYBRFYLSCX_SELECT::TfrmBQ_CYBRFYLSCX_SELECT(const QString &number, int ward, QWidget *parent)
    : QDialog(parent)
{
    // Lists the matching stays, latest first, with the first one made current on opening.
    // ChosenStay reports the current row's stay id after the dialog closes.
    setObjectName(QStringLiteral("frmBQ_CYBRFYLSCX_SELECT"));
    setWindowTitle(QStringLiteral("选择出院病人记录"));
    resize(560, 300);
    m_stays = new WardQueryGrid(this, QStringLiteral("dbgrd1"));
    m_stays->setColumns({{"ZYH000", "住院号"}, {"XM0000", "姓名"}, {"XB0000", "性别"}, {"RYCWH0", "床位号"},
                         {"RYRQ00", "入院日期"}, {"CYRQ00", "出院日期"}});
    dbgrd1 = m_stays->grid();
    dbgrd1->setSelectionMode(QAbstractItemView::SingleSelection);
    BtnOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnExit);
    auto *root = new QVBoxLayout(this);
    root->addWidget(dbgrd1, 1);
    root->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);

    m_stays->open(QStringLiteral("SELECT ZYID00, ZYH000, RYCWH0, XM0000, XB0000, RYRQ00, CYRQ00 FROM VW_BQ_BRZH00 "
                                 "WHERE ZYH000 = :zyh AND DQBQ00 = :ward ORDER BY ZYID00 DESC"),
                  {{QStringLiteral("zyh"), number}, {QStringLiteral("ward"), ward}});
    // With no rows there is no current row, and ChosenStay then gives -1.
    if (m_stays->rowCount() > 0)
        dbgrd1->setCurrentSourceRow(0);
}

TfrmBQ_CYBRFYLSCX_SELECT::~TfrmBQ_CYBRFYLSCX_SELECT() = default;

qint64 TfrmBQ_CYBRFYLSCX_SELECT::ChosenStay() const
{
    const QVariant v = m_stays->current(QStringLiteral("ZYID00"));
    // Gives -1 when there is no current row or the id is null; otherwise the id is read as a
    // double and truncated to qint64.
    return v.isValid() && !v.isNull() ? qint64(v.toDouble()) : -1;
}

} // namespace ward
