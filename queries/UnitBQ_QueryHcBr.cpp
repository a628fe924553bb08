/*
 * Lists the ward's patient movements between two days the user picks (bed changes within the ward,
 * arrivals and departures), read by one union query into a single grid. The constructor builds the
 * two date edits, the grid with its seven columns and a toolbar whose query, refresh, filter,
 * print and column buttons all act on that grid. FormShow sets both days to the server's date and
 * queries at once. Each query re-reads the rows for the current ward number and the two days, and
 * FormClose drops any grid filter so it does not carry over.
 */
#include "queries/UnitBQ_QueryHcBr.h"

#include "app/LoginNumbers.h"
#include "components/DateEdits.h"
#include "app/Globals.h"
#include "app/ServerTime.h"
#include "components/TDbGridEhFilter.h"
#include "components/TWardGrid.h"
#include "queries/QueryScreenKit.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// Three kinds of movement, each kept to the stays now lying on the ward:
// a bed change is the stretch that began '换入' on the ward and the one of
// the same stay that ended '换出' at that moment; an arrival a stretch that
// began within the range by admission (written '新入' by the admission),
// continued stay or transfer in; a departure one that ended by discharge,
// leave or transfer out.
const QString kMovements = QStringLiteral(
    "SELECT * FROM ("
    "SELECT a.ZYID00, z.ZYH000, z.XM0000, z.XB0000, b.CH0000 AS JCH000, a.CH0000 AS XCH000, "
    "a.QSRQ00 || ' ' || a.QSSJ00 AS HCRQSJ, CAST('换床' AS VARCHAR(10)) AS ZT0000 "
    "FROM BQ_BRLDXX a JOIN BQ_BRLDXX b ON b.ZYID00 = a.ZYID00 JOIN ZY_BRXXB0 z ON z.ZYID00 = a.ZYID00 "
    "WHERE a.QSZT00 = '换入' AND b.JSZT00 = '换出' AND a.BQH000 = :bqh000 AND b.BQH000 = :bqh000 "
    "AND a.QSRQ00 BETWEEN :qsrq00 AND :jsrq00 AND b.JSRQ00 BETWEEN :qsrq00 AND :jsrq00 "
    "AND a.QSRQ00 = b.JSRQ00 AND a.QSSJ00 = b.JSSJ00 AND z.DQBQ00 = :bqh000 "
    "UNION ALL "
    "SELECT a.ZYID00, z.ZYH000, z.XM0000, z.XB0000, CAST(NULL AS VARCHAR(10)) AS JCH000, a.CH0000 AS XCH000, "
    "a.QSRQ00 || ' ' || a.QSSJ00 AS HCRQSJ, a.QSZT00 AS ZT0000 "
    "FROM BQ_BRLDXX a JOIN ZY_BRXXB0 z ON z.ZYID00 = a.ZYID00 "
    "WHERE a.QSZT00 IN ('入院', '新入', '续住', '转入') AND a.BQH000 = :bqh000 "
    "AND a.QSRQ00 BETWEEN :qsrq00 AND :jsrq00 AND z.DQBQ00 = :bqh000 "
    "UNION ALL "
    "SELECT a.ZYID00, z.ZYH000, z.XM0000, z.XB0000, a.CH0000 AS JCH000, CAST(NULL AS VARCHAR(10)) AS XCH000, "
    "a.JSRQ00 || ' ' || a.JSSJ00 AS HCRQSJ, a.JSZT00 AS ZT0000 "
    "FROM BQ_BRLDXX a JOIN ZY_BRXXB0 z ON z.ZYID00 = a.ZYID00 "
    "WHERE a.JSZT00 IN ('出院', '请假', '转出') AND a.BQH000 = :bqh000 "
    "AND a.JSRQ00 BETWEEN :qsrq00 AND :jsrq00 AND z.DQBQ00 = :bqh000"
    ") t ORDER BY ZYID00, HCRQSJ");

} // namespace

TfrmBQ_QueryHcBr::TfrmBQ_QueryHcBr(QWidget *parent) : TfrmQueryModel(parent)
{
    setWindowTitle(QStringLiteral("病人流动信息查询"));
    resize(820, 540);
    DTPKSRQ = namedDateEdit(this, "DTPKSRQ");
    DTPJSRQ = namedDateEdit(this, "DTPJSRQ");
    // The column keys match the aliases of kMovements, so JCH000 stays empty for arrivals and
    // XCH000 stays empty for departures, since those branches select a typed NULL there.
    m_rows = new WardQueryGrid(this, QStringLiteral("DBGridEh1"));
    m_rows->setColumns({{QStringLiteral("ZYH000"), QStringLiteral("住院号"), 70},
                        {QStringLiteral("XM0000"), QStringLiteral("姓名"), 60},
                        {QStringLiteral("XB0000"), QStringLiteral("性别"), 30},
                        {QStringLiteral("JCH000"), QStringLiteral("原床号"), 50},
                        {QStringLiteral("XCH000"), QStringLiteral("新床号"), 50},
                        {QStringLiteral("HCRQSJ"), QStringLiteral("换床时间"), 120},
                        {QStringLiteral("ZT0000"), QStringLiteral("状态"), 50}});

    // The string handed to the toolbar is this screen's right name.
    m_tools = new WardQueryToolBar(this, QStringLiteral("BQ_Q_HCBR"));
    // Moving focus on before querying lets a date edit commit the text being typed, so Query reads
    // the day shown rather than the last committed one.
    TBtnQuery = m_tools->addButton("TBtnQuery", QStringLiteral("查询(&Q)"), [this] {
        // A date being typed is taken first.
        if (DTPKSRQ->hasFocus() || DTPJSRQ->hasFocus())
            focusNextChild();
        Query();
    });
    TBtnOption = m_tools->addButton("TBtnOption", QStringLiteral("选项(&O)"), [this] { m_rows->showColumnChooser(); });
    TBtnFilter = m_tools->addButton("TBtnFilter", QStringLiteral("过滤(&F)"), [this] { m_rows->filter()->Filter(); });
    // Clearing the filter before re-querying shows every row the new query returns, not only those
    // matching an old filter.
    TBtnRefresh = m_tools->addButton("TBtnRefresh", QStringLiteral("刷新(&R)"), [this] {
        m_rows->filter()->ClearFilter();
        Query();
    });
    TBtnPrint = m_tools->addButton("TBtnPrint", QStringLiteral("打印(&P)"),
                                   [this] { m_rows->print(QStringLiteral("病人流动信息查询")); });
    TBtnExit = m_tools->addExit();
    TBtnHelp = m_tools->addHelp(QStringLiteral("病人流动信息查询"));
    // The navigator is given a function rather than the grid, so it looks the grid up each time it
    // acts.
    m_tools->addNavigator([this] { return m_rows->grid(); });
    m_tools->addStretch();

    auto *criteria = new QHBoxLayout;
    criteria->addWidget(new QLabel(QStringLiteral("查询日期从:"), this));
    criteria->addWidget(DTPKSRQ);
    criteria->addWidget(new QLabel(QStringLiteral("至"), this));
    criteria->addWidget(DTPJSRQ);
    criteria->addStretch();
    auto *root = new QVBoxLayout(this);
    root->addWidget(m_tools);
    root->addLayout(criteria);
    root->addWidget(m_rows->grid(), 1);
}

TfrmBQ_QueryHcBr::~TfrmBQ_QueryHcBr() = default;

void TfrmBQ_QueryHcBr::FormShow()
{
    TfrmQueryModel::FormShow();
    // Both ends default to the server's day rather than the workstation's, so the first query
    // shows the current day's movements.
    const QDate day = GetServerDateTime().date();
    DTPKSRQ->setDate(day);
    DTPJSRQ->setDate(day);
    Query();
}

void TfrmBQ_QueryHcBr::FormClose()
{
    TfrmQueryModel::FormClose();
    // This runs after the base close, so the next opening of the form starts unfiltered.
    m_rows->filter()->ClearFilter();
}

void TfrmBQ_QueryHcBr::Query()
{
    // Days go in as eight-digit yyyyMMdd text compared with BETWEEN, so both ends are inclusive.
    // The one bqh000 binding limits every branch both to stretches on this ward and to stays whose
    // current ward is this one. If the start day is after the end day, no row can match.
    m_rows->open(kMovements, {{QStringLiteral("bqh000"), CurrentWardNumber()},
                              {QStringLiteral("qsrq00"), DTPKSRQ->date().toString(QStringLiteral("yyyyMMdd"))},
                              {QStringLiteral("jsrq00"), DTPJSRQ->date().toString(QStringLiteral("yyyyMMdd"))}});
}

} // namespace ward
