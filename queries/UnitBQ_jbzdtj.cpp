/*
 * Lists the diagnoses of patients admitted within a chosen date range and prints them as a table.
 * The constructor builds the two date pickers, an eight-column grid and a toolbar whose buttons
 * call Query, Print or the grid's own filter and column chooser. FormShow resets both dates to
 * today. Query binds those dates and reopens the grid. Print reuses the same dates, in another
 * format, for the printed heading. Filtering only narrows rows already fetched, so the dates take
 * effect only through the query button.
 */
#include "queries/UnitBQ_jbzdtj.h"

#include "components/DateEdits.h"
#include "app/Globals.h"
#include "components/ReportRunner.h"
#include "components/TDbGridEhFilter.h"
#include "components/TWardGrid.h"
#include "queries/QueryScreenKit.h"

#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

} // namespace

TfrmBQ_jbzdtj::TfrmBQ_jbzdtj(QWidget *parent) : TfrmQueryModel(parent)
{
    setWindowTitle(QStringLiteral("住院病人疾病诊断统计"));
    resize(900, 560);
    Label1 = new QLabel(QStringLiteral("住院日期："), this);
    DTPKSRQ = namedDateEdit(this, "DTPKSRQ");
    DTPJSRQ = namedDateEdit(this, "DTPJSRQ");

    m_rows = new WardQueryGrid(this, QStringLiteral("DBGridEh1"));
    m_rows->setColumns({{QStringLiteral("RYRQ00"), QStringLiteral("住院日期"), 70},
                        {QStringLiteral("ZYH000"), QStringLiteral("住院号"), 70},
                        {QStringLiteral("XM0000"), QStringLiteral("姓名"), 60},
                        {QStringLiteral("XB0000"), QStringLiteral("性别"), 30},
                        {QStringLiteral("NL0000"), QStringLiteral("年龄"), 30},
                        {QStringLiteral("ZDMC00"), QStringLiteral("疾病诊断"), 160},
                        {QStringLiteral("ZDRQ00"), QStringLiteral("发病日期"), 70},
                        {QStringLiteral("BRJTDZ"), QStringLiteral("住址"), 160}});

    m_tools = new WardQueryToolBar(this, QStringLiteral("BQ_Q_BRJBTJ"));
    m_tools->addWidget(Label1);
    m_tools->addWidget(DTPKSRQ);
    m_tools->addWidget(new QLabel(QStringLiteral("--"), this));
    m_tools->addWidget(DTPJSRQ);
    TBtnQuery = m_tools->addButton("TBtnQuery", QStringLiteral("查询(&L)"), [this] { Query(); });
    // Filter and Refresh only set or clear the grid's client-side filter; Refresh does not run the
    // query again.
    TBtnFilter = m_tools->addButton("TBtnFilter", QStringLiteral("过滤(&F)"), [this] { m_rows->filter()->Filter(); });
    TBtnRefresh =
        m_tools->addButton("TBtnRefresh", QStringLiteral("刷新(&R)"), [this] { m_rows->filter()->ClearFilter(); });
    TBtnOption = m_tools->addButton("TBtnOption", QStringLiteral("选项(&O)"), [this] { m_rows->showColumnChooser(); });
    TBtnPrint = m_tools->addButton("TBtnPrint", QStringLiteral("打印(&P)"), [this] { Print(); });
    TBtnExit = m_tools->addExit();
    m_tools->addNavigator([this] { return m_rows->grid(); });
    m_tools->addStretch();

    auto *root = new QVBoxLayout(this);
    root->addWidget(m_tools);
    root->addWidget(m_rows->grid(), 1);
}

TfrmBQ_jbzdtj::~TfrmBQ_jbzdtj() = default;

void TfrmBQ_jbzdtj::FormShow()
{
    TfrmQueryModel::FormShow();
    // The dates come from the local clock, so the default range is the single current day, because
    // BETWEEN is inclusive at both ends.
    DTPKSRQ->setDate(QDate::currentDate());
    DTPJSRQ->setDate(QDate::currentDate());
}

void TfrmBQ_jbzdtj::FormClose()
{
    TfrmQueryModel::FormClose();
    // Clearing the filter after the base close means the next opening starts with every fetched
    // row visible.
    m_rows->filter()->ClearFilter();
}

void TfrmBQ_jbzdtj::Query()
{
    // An old filter is dropped first so it cannot hide rows of the new result.
    m_rows->filter()->ClearFilter();
    // Dates are bound as yyyyMMdd text, so a start later than the end returns no rows and gives no
    // warning. The LEFT JOIN keeps patients with no BM_BRXXB0 row, and their address comes back
    // empty. Age is whole years from the birth date, via the SQL function cast to an integer.
    m_rows->open(QStringLiteral("SELECT b.RYRQ00, b.ZYH000, b.XM0000, b.XB0000, "
                                "CAST(SF_BQ_CSRQTONL_YEAR(b.CSRQ00) AS INTEGER) AS NL0000, a.ZDMC00, a.ZDRQ00, c.BRJTDZ "
                                "FROM VW_BQ_BRZDXX a JOIN ZY_BRXXB0 b ON a.ZYID00 = b.ZYID00 "
                                "LEFT JOIN BM_BRXXB0 c ON c.BRID00 = b.BRID00 "
                                "WHERE a.ZDLB00 = '3' AND b.RYRQ00 BETWEEN :ksrq00 AND :jsrq00 "
                                "ORDER BY b.RYRQ00, b.ZYH000"),
                 {{QStringLiteral("ksrq00"), DTPKSRQ->date().toString(QStringLiteral("yyyyMMdd"))},
                  {QStringLiteral("jsrq00"), DTPJSRQ->date().toString(QStringLiteral("yyyyMMdd"))}});
}

void TfrmBQ_jbzdtj::Print()
{
    const QString iso = QStringLiteral("yyyy-MM-dd");
    // The printout's title is the hospital short name plus fixed text. The subtitle repeats the
    // picker dates as yyyy-MM-dd. The footer holds signature blanks, the current user and today's
    // date.
    PrintGrid(m_rows->grid(), HospitalShortName + QStringLiteral("住院病人疾病诊断统计表"),
              Label1->text() + QStringLiteral(":") + DTPKSRQ->date().toString(iso) + QStringLiteral(" 至 ")
                  + DTPJSRQ->date().toString(iso),
              QStringLiteral("审核人:_________    制表人: ") + CurrentUserName + QStringLiteral("   制表时间:")
                  + QDate::currentDate().toString(iso));
}

} // namespace ward
