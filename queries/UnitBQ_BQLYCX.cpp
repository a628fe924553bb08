/*
 * Screen for querying drug requests over a date range, with three tab pages sharing one set of
 * criteria: a summary, the lines and the valuable-drug lines. Query() sends the active tab to
 * querySummary, queryLines or queryValuable. Each of these turns the date edits, state() and
 * kind() into a CollectionCriteria whose condition text is appended after the ward test. The ward
 * is always bound as :bqbmbh. Double-clicking a summary row calls ShowLinesOf, which adds a drug
 * condition, and a batch condition when the summary holds batch rows, then reruns the lines query
 * on the lines tab. Toolbar actions and Enter keys act on whichever grid activeGrid() returns at
 * that moment.
 */
#include "queries/UnitBQ_BQLYCX.h"

#include "app/LoginNumbers.h"
#include "components/DateEdits.h"
#include "app/CommandGuard.h"
#include "app/Globals.h"
#include "app/Startup.h"
#include "components/TDbGridEhFilter.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "queries/QueryScreenKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// Right checked before the keyboard query and the summary double-click run. The toolbar is given
// the same right key.
const QString kBQLYCXRight = QStringLiteral("BQ_Q_BQLYCX");

// Used by both the lines and the valuable grids, whose queries share kLineSelect. The field names
// must stay in step with that select.
const QList<WardQueryColumn> kLineColumns = {
    {QStringLiteral("HZBZ00"), QStringLiteral("摆/汇"), 36},   {QStringLiteral("SRRQ00"), QStringLiteral("提取日期"), 70},
    {QStringLiteral("TQDJH0"), QStringLiteral("提取单号"), 60}, {QStringLiteral("YPMC00"), QStringLiteral("药品名称"), 140},
    {QStringLiteral("LYL000"), QStringLiteral("领药量"), 50},   {QStringLiteral("YPYFMC"), QStringLiteral("用法"), 60},
    {QStringLiteral("BRXM00"), QStringLiteral("病人姓名"), 60}, {QStringLiteral("CH0000"), QStringLiteral("床号"), 40},
    {QStringLiteral("YFBMMC"), QStringLiteral("药房"), 70},     {QStringLiteral("FYRXM0"), QStringLiteral("发药人"), 60},
    {QStringLiteral("QLZTMC"), QStringLiteral("领药状态"), 60}, {QStringLiteral("CKDH00"), QStringLiteral("领药单号"), 80},
    {QStringLiteral("FYRQ00"), QStringLiteral("发药日期"), 70}, {QStringLiteral("FYSJ00"), QStringLiteral("发药时间"), 60}};

// Ends with a space so that a FROM clause can be appended directly. It also selects YPNM00, which
// has no column in kLineColumns.
const QString kLineSelect =
    QStringLiteral("SELECT C.HZBZ00, C.SRRQ00, C.TQDJH0, C.YPMC00, C.LYL000, C.YPYFMC, C.BRXM00, C.CH0000, C.YFBMMC, "
                   "C.FYRXM0, C.QLZTMC, C.CKDH00, C.FYRQ00, C.FYSJ00, C.YPNM00 ");

// On a key present in both maps, the value from `b` wins. For example, a {x:1, y:2} merged with b
// {y:3} gives {x:1, y:3}. `a` is taken by value, so the caller's map is unchanged.
QVariantMap merged(QVariantMap a, const QVariantMap &b)
{
    for (auto it = b.begin(); it != b.end(); ++it)
        a.insert(it.key(), it.value());
    return a;
}

} // namespace

TfrmBQ_BQLYCX::TfrmBQ_BQLYCX(QWidget *parent) : TfrmQueryModel(parent)
{
    setWindowTitle(QStringLiteral("病区领药查询"));
    resize(980, 600);
    DTPKSRQ = namedDateEdit(this, "DTPKSRQ");
    DTPJSRQ = namedDateEdit(this, "DTPJSRQ");
    DTPKSRQ->setDate(QDate::currentDate());
    DTPJSRQ->setDate(QDate::currentDate());
    CmbBoxFYZT = new QComboBox(this);
    CmbBoxFYZT->setObjectName(QStringLiteral("CmbBoxFYZT"));
    CmbBoxFYZT->addItems({QStringLiteral("全部"), QStringLiteral("未领药"), QStringLiteral("已领药")});
    CmbBoxFYZT->setCurrentIndex(0);
    CmbBoxYplb = new QComboBox(this);
    CmbBoxYplb->setObjectName(QStringLiteral("CmbBoxYplb"));
    CmbBoxYplb->addItems({QStringLiteral("全部"), QStringLiteral("汇总类"), QStringLiteral("摆药类")});
    // Starts with no selection, so kind() returns CollectionKind::None until the user picks a
    // category.
    CmbBoxYplb->setCurrentIndex(-1);
    ChkBoxFYPC = new QCheckBox(QStringLiteral("汇总显示发药批次"), this);
    ChkBoxFYPC->setObjectName(QStringLiteral("ChkBoxFYPC"));
    // Enter in these four widgets is caught by eventFilter and runs the query. The batch checkbox
    // is not watched.
    for (QWidget *w : {static_cast<QWidget *>(DTPKSRQ), static_cast<QWidget *>(DTPJSRQ),
                       static_cast<QWidget *>(CmbBoxFYZT), static_cast<QWidget *>(CmbBoxYplb)})
        w->installEventFilter(this);

    m_summary = new WardQueryGrid(this, QStringLiteral("DBGridEhHz"));
    m_lines = new WardQueryGrid(this, QStringLiteral("DBGridEhMx"));
    m_lines->setColumns(kLineColumns);
    m_valuable = new WardQueryGrid(this, QStringLiteral("DBGridEhGzmx"));
    m_valuable->setColumns(kLineColumns);
    // Goes through the right check because ShowLinesOf replaces the lines tab's contents.
    connect(m_summary->grid(), &QAbstractItemView::doubleClicked, this, [this] {
        RunGuarded([this] {
            if (CommandAllowed(kBQLYCXRight))
                ShowLinesOf(m_summary->grid()->currentSourceRow());
        });
    });

    m_tools = new WardQueryToolBar(this, kBQLYCXRight);
    TBtnQuery = m_tools->addButton("TBtnQuery", QStringLiteral("查询(&Q)"), [this] { Query(); });
    // Filter and refresh act on the grid of whichever tab is showing when the button is pressed.
    TBtnFilter = m_tools->addButton("TBtnFilter", QStringLiteral("过滤(&F)"), [this] { activeGrid()->filter()->Filter(); });
    TBtnRefresh = m_tools->addButton("TBtnRefresh", QStringLiteral("刷新(&R)"),
                                     [this] { activeGrid()->filter()->ClearFilter(); });
    // The tab text with its "(&n)" accelerator removed becomes the print subtitle. For example,
    // "药品明细(&2)" prints as "药品明细". The pattern removes only one-digit accelerators.
    TBtnPrint = m_tools->addButton("TBtnPrint", QStringLiteral("打印(&P)"), [this] {
        activeGrid()->print(QStringLiteral("病区领药查询"),
                            {PageControl1->tabText(PageControl1->currentIndex()).remove(QRegularExpression(
                                 QStringLiteral("\\(&\\d\\)")))});
    });
    TBtnExit = m_tools->addExit();
    TBtnHelp = m_tools->addHelp(QStringLiteral("病区领药查询"));
    // The navigator's lambda is evaluated when used, so it follows tab changes without being
    // reconnected.
    m_tools->addNavigator([this] { return activeGrid()->grid(); });
    m_tools->addStretch();

    auto *criteria = new QHBoxLayout;
    criteria->addWidget(new QLabel(QStringLiteral("申领日期:从"), this));
    criteria->addWidget(DTPKSRQ);
    criteria->addWidget(new QLabel(QStringLiteral("--"), this));
    criteria->addWidget(DTPJSRQ);
    criteria->addWidget(new QLabel(QStringLiteral("状态:"), this));
    criteria->addWidget(CmbBoxFYZT);
    criteria->addWidget(new QLabel(QStringLiteral("类别:"), this));
    criteria->addWidget(CmbBoxYplb);
    criteria->addWidget(ChkBoxFYPC);
    criteria->addStretch();

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(m_summary->grid(), QStringLiteral("药品汇总(&1)"));
    PageControl1->addTab(m_lines->grid(), QStringLiteral("药品明细(&2)"));
    PageControl1->addTab(m_valuable->grid(), QStringLiteral("贵重药品明细(&3)"));

    auto *root = new QVBoxLayout(this);
    root->addWidget(m_tools);
    root->addLayout(criteria);
    root->addWidget(PageControl1, 1);
}

TfrmBQ_BQLYCX::~TfrmBQ_BQLYCX() = default;

// Filters of all three grids are cleared, not only the active one, so the next opening starts with
// every page unfiltered.
void TfrmBQ_BQLYCX::FormClose()
{
    TfrmQueryModel::FormClose();
    m_summary->filter()->ClearFilter();
    m_lines->filter()->ClearFilter();
    m_valuable->filter()->ClearFilter();
}

// Return and Enter are consumed even when CommandAllowed refuses, so the key never reaches the
// date edit or combo box itself.
bool TfrmBQ_BQLYCX::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunGuarded([this] {
                if (CommandAllowed(kBQLYCXRight))
                    Query();
            });
            return true;
        }
    }
    return TfrmQueryModel::eventFilter(watched, event);
}

// Index 0 and any other index, including -1, mean All.
CollectionState TfrmBQ_BQLYCX::state() const
{
    switch (CmbBoxFYZT->currentIndex()) {
    case 1:
        return CollectionState::NotCollected;
    case 2:
        return CollectionState::Collected;
    default:
        return CollectionState::All;
    }
}

// Index -1, the constructor's starting state, is the only index that gives None.
CollectionKind TfrmBQ_BQLYCX::kind() const
{
    switch (CmbBoxYplb->currentIndex()) {
    case 0:
        return CollectionKind::All;
    case 1:
        return CollectionKind::Summary;
    case 2:
        return CollectionKind::UnitDose;
    default:
        return CollectionKind::None;
    }
}

// Tab 0 and any unexpected index fall back to the summary grid.
WardQueryGrid *TfrmBQ_BQLYCX::activeGrid() const
{
    switch (PageControl1->currentIndex()) {
    case 1:
        return m_lines;
    case 2:
        return m_valuable;
    default:
        return m_summary;
    }
}

// The filter is cleared before reopening so that an old filter does not hide the new rows. On the
// lines tab no drug condition is passed, so every line matching the criteria is listed.
void TfrmBQ_BQLYCX::Query()
{
    WardQueryGrid *g = activeGrid();
    g->filter()->ClearFilter();
    if (g == m_summary)
        querySummary();
    else if (g == m_lines)
        queryLines(QString(), {});
    else
        queryValuable();
}

// The summary grid is given its columns again on every query, because it shows a per-drug or a
// per-batch layout depending on the checkbox at query time.
void TfrmBQ_BQLYCX::querySummary()
{
    const QVariantMap ward{{QStringLiteral("bqbmbh"), CurrentWardNumber()}};
    if (!ChkBoxFYPC->isChecked()) {
        // The condition is built for the "q." alias used in the statement below. It is appended
        // directly after ":bqbmbh", so it has to be empty or begin with its own " AND ".
        const CollectionCriteria c =
            collectionCriteria(DTPKSRQ->date(), DTPJSRQ->date(), state(), kind(), false, QStringLiteral("q."));
        m_summary->setColumns({{QStringLiteral("YPLBMC"), QStringLiteral("类别"), 40},
                               {QStringLiteral("YPMC00"), QStringLiteral("药品名称"), 180},
                               {QStringLiteral("LSDJ00"), QStringLiteral("零售价"), 60},
                               {QStringLiteral("YPZSL0"), QStringLiteral("数量"), 50},
                               {QStringLiteral("QLDW00"), QStringLiteral("单位"), 36},
                               {QStringLiteral("YPFYXJ"), QStringLiteral("小计"), 70}});
        // YPDLBH codes '0', '1' and '2' get category names; any other code leaves YPLBMC empty.
        // Rows group on specification (YPGG00) and price as well as name, so one drug at two
        // prices gives two rows. The subtotal rounds quantity times price to two places, for
        // example 3 × 2.5 = 7.50. YPNM00 has no column but is selected because ShowLinesOf reads
        // it.
        m_summary->open(QStringLiteral("SELECT CASE q.YPDLBH WHEN '0' THEN '西药' WHEN '1' THEN '成药' WHEN '2' THEN '草药' "
                                       "END AS YPLBMC, %1 AS YPMC00, q.LSDJ00, SUM(q.YPZSL0) AS YPZSL0, q.QLDW00, "
                                       "ROUND(SUM(q.YPZSL0) * q.LSDJ00, 2) AS YPFYXJ, q.YPNM00 "
                                       "FROM YF_YZYPSQ q WHERE q.BQBMBH = :bqbmbh%2 "
                                       "GROUP BY q.YPDLBH, q.YPMC00, q.YPGG00, q.QLDW00, q.LSDJ00, q.YPNM00 "
                                       "ORDER BY q.YPDLBH, q.YPMC00")
                            .arg(drugNameWithSpecSql(QStringLiteral("q.")), c.condition),
                        merged(ward, c.binds));
        return;
    }
    // Per dispensing batch, a line without a collector listed too.
    const CollectionCriteria c =
        collectionCriteria(DTPKSRQ->date(), DTPJSRQ->date(), state(), kind(), false, QStringLiteral("Z."));
    m_summary->setColumns({{QStringLiteral("CKDH00"), QStringLiteral("发药批次"), 80},
                           {QStringLiteral("YFBMMC"), QStringLiteral("药房"), 70},
                           {QStringLiteral("YPMC00"), QStringLiteral("药品名称"), 180},
                           {QStringLiteral("LSDJ00"), QStringLiteral("零售价"), 60},
                           {QStringLiteral("YPZSL0"), QStringLiteral("数量"), 50},
                           {QStringLiteral("QLDW00"), QStringLiteral("单位"), 36},
                           {QStringLiteral("LYRXM0"), QStringLiteral("领药人"), 60},
                           {QStringLiteral("YPFYXJ"), QStringLiteral("小计"), 70},
                           {QStringLiteral("LYRQSJ"), QStringLiteral("领药日期"), 120},
                           {QStringLiteral("QLZTMC"), QStringLiteral("状态"), 50}});
    // The pharmacy department is an inner join, so a request whose YFBMBH has no BM_BMBM00 row is
    // left out. The collector is a left join, so uncollected rows stay with an empty 领药人. LYRQSJ
    // turns the eight-character LYRQ00 into "yyyy-MM-dd" plus LYSJ00, or an empty time, and is
    // null when LYRQ00 is null. QLZT00 codes '0' to '4' get state names; other codes leave QLZTMC
    // null.
    m_summary->open(
        QStringLiteral("SELECT Z.CKDH00, B.BMMC00 AS YFBMMC, %1 AS YPMC00, Z.LSDJ00, SUM(Z.YPZSL0) AS YPZSL0, Z.QLDW00, "
                       "CASE Z.QLZT00 WHEN '0' THEN '申领' WHEN '1' THEN '已记账' WHEN '2' THEN '已发药' WHEN '3' THEN '作废' "
                       "WHEN '4' THEN '已领药' END AS QLZTMC, L.ZWXM00 AS LYRXM0, "
                       "CASE WHEN Z.LYRQ00 IS NULL THEN NULL ELSE SUBSTR(Z.LYRQ00, 1, 4) || '-' || SUBSTR(Z.LYRQ00, 5, 2) "
                       "|| '-' || SUBSTR(Z.LYRQ00, 7, 2) || ' ' || COALESCE(Z.LYSJ00, '') END AS LYRQSJ, "
                       "ROUND(SUM(Z.YPZSL0) * Z.LSDJ00, 2) AS YPFYXJ, Z.YPNM00 "
                       "FROM YF_YZYPSQ Z JOIN BM_BMBM00 B ON Z.YFBMBH = B.BMBH00 LEFT JOIN BM_YGBM00 L ON Z.LYR000 = L.YGBH00 "
                       "WHERE Z.BQBMBH = :bqbmbh%2 "
                       "GROUP BY Z.CKDH00, B.BMMC00, Z.YPMC00, Z.YPGG00, Z.LSDJ00, Z.QLDW00, Z.QLZT00, L.ZWXM00, Z.LYRQ00, "
                       "Z.LYSJ00, Z.YPNM00 ORDER BY Z.CKDH00, Z.YPMC00")
            .arg(drugNameWithSpecSql(QStringLiteral("Z.")), c.condition),
        merged(ward, c.binds));
}

// `extra` is inserted after the criteria and before ORDER BY, so it must begin with " AND ". Binds
// are merged as ward, then criteria, then `extraBinds`, so a later map overrides an earlier one on
// a shared key.
void TfrmBQ_BQLYCX::queryLines(const QString &extra, const QVariantMap &extraBinds)
{
    const CollectionCriteria c =
        collectionCriteria(DTPKSRQ->date(), DTPJSRQ->date(), state(), kind(), true, QStringLiteral("C."));
    m_lines->open(kLineSelect + QStringLiteral("FROM VW_BQ_YZCFXX C WHERE C.BQBMBH = :bqbmbh") + c.condition + extra
                      + QStringLiteral(" ORDER BY C.SRRQ00, C.CH0000"),
                  merged(merged({{QStringLiteral("bqbmbh"), CurrentWardNumber()}}, c.binds), extraBinds));
}

// Only lines whose YPNM00 has a row in VW_BQ_GZYP00 with GZDJ00 above zero are kept. The ward and
// the criteria are applied as on the lines tab.
void TfrmBQ_BQLYCX::queryValuable()
{
    const CollectionCriteria c =
        collectionCriteria(DTPKSRQ->date(), DTPJSRQ->date(), state(), kind(), true, QStringLiteral("C."));
    m_valuable->open(kLineSelect
                         + QStringLiteral("FROM VW_BQ_YZCFXX C JOIN VW_BQ_GZYP00 G ON C.YPNM00 = G.YPNM00 "
                                          "WHERE G.GZDJ00 > 0 AND C.BQBMBH = :bqbmbh")
                         + c.condition + QStringLiteral(" ORDER BY C.SRRQ00, C.CH0000"),
                     merged({{QStringLiteral("bqbmbh"), CurrentWardNumber()}}, c.binds));
}

void TfrmBQ_BQLYCX::ShowLinesOf(int summaryRow)
{
    // Rows outside the summary's current row count are ignored. This also covers -1 when no row is
    // current.
    if (summaryRow < 0 || summaryRow >= m_summary->rowCount())
        return;
    QString extra = QStringLiteral(" AND C.YPNM00 = :ypnm00");
    QVariantMap binds{{QStringLiteral("ypnm00"), m_summary->value(summaryRow, QStringLiteral("YPNM00"))}};
    // The CKDH00 check confirms that the summary really holds the per-batch layout. The checkbox
    // may have been changed since the last summary query, and a per-drug summary has no batch
    // column to read.
    if (ChkBoxFYPC->isChecked() && m_summary->rows().fieldIndex(QStringLiteral("CKDH00")) >= 0) {
        // A line not yet issued has no batch: its row shows those lines.
        const QString batch = m_summary->text(summaryRow, QStringLiteral("CKDH00")).trimmed();
        if (batch.isEmpty()) {
            extra += QStringLiteral(" AND C.CKDH00 IS NULL");
        } else {
            extra += QStringLiteral(" AND C.CKDH00 = :ckdh00");
            binds.insert(QStringLiteral("ckdh00"), batch);
        }
    }
    // The lines tab is shown and its filter cleared before the query, so the drilled-down rows are
    // visible and not hidden by an old filter.
    PageControl1->setCurrentIndex(1);
    m_lines->filter()->ClearFilter();
    queryLines(extra, binds);
}

} // namespace ward
