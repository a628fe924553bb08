/*
 * Counts patients per ward as present, admitted, discharged, transferred in and transferred out
 * over a period given to the minute. Query checks the two masked texts, splits each into date and
 * time and runs SP_BQ_BRLDTJ with them. Only then does it read VW_BQ_BRLDTJ, so the stored
 * procedure must run before the view is read. The period of the last query is kept in m_start and
 * m_end, so Print labels the table with the period that produced it, not with text edited since.
 */
#include "queries/UnitBq_Brldtj.h"

#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/ServerTime.h"
#include "components/TWardGrid.h"
#include "database/StoredProc.h"
#include "queries/PatientFlowRules.h"
#include "queries/QueryScreenKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

QLineEdit *periodEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    // Every slot takes only a digit. Unfilled slots show as '_', so a partly typed period keeps
    // underscores in its display text.
    e->setInputMask(QStringLiteral("9999.99.99 99:99;_"));
    // The width fits the sample text "0000.00.00 00:00" in the edit's font, plus 16 pixels for the
    // frame.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000.00.00 00:00")) + 16);
    return e;
}

} // namespace

TfrmBq_Brldtj::TfrmBq_Brldtj(QWidget *parent) : TfrmQueryModel(parent)
{
    setWindowTitle(QStringLiteral("病人流动统计"));
    resize(760, 520);
    MEdtStart = periodEdit(this, "MEdtStart");
    MEdtEnd = periodEdit(this, "MEdtEnd");

    m_counts = new WardQueryGrid(this, QStringLiteral("DBGridEh1"));
    m_counts->setColumns({{QStringLiteral("BMMC00"), QStringLiteral("病区名称"), 120},
                          {QStringLiteral("TEMP01"), QStringLiteral("在院人数"), 70},
                          {QStringLiteral("TEMP02"), QStringLiteral("入院人数"), 70},
                          {QStringLiteral("TEMP03"), QStringLiteral("出院人数"), 70},
                          {QStringLiteral("TEMP04"), QStringLiteral("转入人数"), 70},
                          {QStringLiteral("TEMP05"), QStringLiteral("转出人数"), 70}});
    // The footer writes "合计：" under the ward name and sums each of the five count columns.
    m_counts->setFooter(QStringLiteral("BMMC00"), QStringLiteral("合计："),
                        {QStringLiteral("TEMP01"), QStringLiteral("TEMP02"), QStringLiteral("TEMP03"),
                         QStringLiteral("TEMP04"), QStringLiteral("TEMP05")});

    m_tools = new WardQueryToolBar(this, QStringLiteral("BQ_Q_BRLDTJ"));
    TBtnQuery = m_tools->addButton("TBtnQuery", QStringLiteral("查询(&Q)"), [this] { Query(); });
    TBtnPrint = m_tools->addButton("TBtnPrint", QStringLiteral("打印(&P)"), [this] { Print(); });
    TBtnExit = m_tools->addExit();
    // The help button of this screen has no topic behind it.
    TBtnHelp = new QToolButton(m_tools);
    TBtnHelp->setObjectName(QStringLiteral("TBtnHelp"));
    TBtnHelp->setText(QStringLiteral("帮助(&H)"));
    TBtnHelp->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_tools->addWidget(TBtnHelp);
    m_tools->addNavigator([this] { return m_counts->grid(); });
    m_tools->addStretch();

    auto *criteria = new QHBoxLayout;
    criteria->addWidget(new QLabel(QStringLiteral("查询日期从:"), this));
    criteria->addWidget(MEdtStart);
    criteria->addWidget(new QLabel(QStringLiteral("至"), this));
    criteria->addWidget(MEdtEnd);
    criteria->addStretch();

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *page = new QWidget(PageControl1);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    // The grid and its footer are reparented onto the tab page so that they sit inside the single
    // tab instead of directly on the form.
    m_counts->grid()->setParent(page);
    m_counts->footer()->setParent(page);
    pageLayout->addWidget(m_counts->grid(), 1);
    pageLayout->addWidget(m_counts->footer());
    PageControl1->addTab(page, QStringLiteral("表格形式(&T)"));

    auto *root = new QVBoxLayout(this);
    root->addWidget(m_tools);
    root->addLayout(criteria);
    root->addWidget(PageControl1, 1);
}

TfrmBq_Brldtj::~TfrmBq_Brldtj() = default;

void TfrmBq_Brldtj::FormShow()
{
    TfrmQueryModel::FormShow();
    const QDate day = GetServerDateTime().date();
    MEdtStart->setText(day.toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral(" 00:00"));
    // The default runs from 00:00 on the server's current date to 00:00 the next day: one full
    // day.
    MEdtEnd->setText(day.addDays(1).toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral(" 00:00"));
}

void TfrmBq_Brldtj::Query()
{
    // displayText is used rather than text so that mask blanks reach checkFlowPeriod. An
    // incomplete entry is then reported instead of being read as a shorter value.
    const QString start = MEdtStart->displayText();
    const QString end = MEdtEnd->displayText();
    // A non-empty result is the message to show. The query stops there, and the grid and stored
    // period stay unchanged.
    const QString fault = checkFlowPeriod(start, end);
    if (!fault.isEmpty()) {
        ShowWarning(fault);
        return;
    }
    const FlowMoment from = flowMoment(start);
    const FlowMoment to = flowMoment(end);
    db::StoredProc proc(queryConnection(), QStringLiteral("SP_BQ_BRLDTJ"));
    proc.setParam(QStringLiteral("PSTARTRQ"), from.date)
        .setParam(QStringLiteral("PSTARTSJ"), from.time)
        .setParam(QStringLiteral("PENDRQ00"), to.date)
        .setParam(QStringLiteral("PENDSJ00"), to.time);
    proc.execProc(); // a failure reaches the command's handler; the result shown stays
    m_start = start;
    m_end = end;
    // The rows are ordered by ward number, BMBH00, although that column is not shown.
    m_counts->open(QStringLiteral("SELECT BMMC00, BMBH00, TEMP01, TEMP02, TEMP03, TEMP04, TEMP05 FROM VW_BQ_BRLDTJ "
                                  "ORDER BY BMBH00"));
}

void TfrmBq_Brldtj::Print()
{
    // Before any query, or when it returned no rows, printing does nothing and shows no message.
    if (!m_counts->isOpen() || m_counts->rowCount() == 0)
        return;
    // The first heading line is left empty. The second joins the two stored period texts exactly
    // as they were typed.
    m_counts->print(HospitalShortName + QStringLiteral("病区病人流动统计"),
                    {QString(), m_start + QStringLiteral("至") + m_end});
}

} // namespace ward
