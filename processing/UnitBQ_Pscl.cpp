/*
 * Builds and runs the skin-test order screen: a toolbar over two tabbed grids, each fed by its own
 * TQueryTableModel through a BoundSelect whose loader fills the model and returns its row count.
 * Loading binds the login ward, hides YZID00 and makes the first row current. Every command except
 * exit and help first passes CommandAllowed for BQ_Z_PSYZCL. "执行" and the result buttons gather
 * order-line ids from the grid with linesOf, call a stored procedure once per line through
 * callForLines, then reload the list. Changing tabs reloads the page now shown.
 */
#include "processing/UnitBQ_Pscl.h"

#include "app/HelpViewer.h"
#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MenuRights.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/GridSort.h"
#include "components/TGridNavigator.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/Query.h"
#include "database/StoredProc.h"

#include <QItemSelectionModel>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace ward {

namespace {

const QString kPsclCaption = QStringLiteral("皮试医嘱处理");
const QString kPsclAction = QStringLiteral("BQ_Z_PSYZCL");

// Lines with PSTGBZ empty, null or 'E' are listed; only 'E' lines show "执行" in the status column
// ZT0000, and the others show it blank.
const QString kWaitingSql = QStringLiteral(
    "SELECT CASE WHEN PSTGBZ = 'E' THEN '执行' ELSE '' END AS ZT0000, YZMXID, XM0000, ZYH000, RYCWH0, YPMC00, "
    "PSMC00, SFJE00, YZID00 FROM VW_BQ_PSYZ00 "
    "WHERE DQBQ00 = :bqh000 AND (PSTGBZ IS NULL OR TRIM(PSTGBZ) = '' OR PSTGBZ = 'E') ORDER BY RYCWH0, YZID00");
// Unlike the waiting list, no PSTGBZ value is filtered out: every line of the ward in the view is
// listed.
const QString kReportsSql = QStringLiteral(
    "SELECT YZMXID, XM0000, ZYH000, RYCWH0, YPMC00, PSMC00, PSTGBZ, YZID00 FROM VW_BQ_PSJGCL "
    "WHERE DQBQ00 = :bqh000 ORDER BY RYCWH0, YZMXID");

// Both grids select whole rows and allow several rows, which lets linesOf act on many lines at
// once.
TWardGrid *makeGrid(QWidget *parent, const char *name)
{
    auto *g = new TWardGrid(parent);
    g->setObjectName(QLatin1String(name));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return g;
}

// Field names are plain ASCII and titles are Chinese, hence Latin-1 for the first and UTF-8 for
// the second.
void titles(TQueryTableModel &m, const QList<std::pair<const char *, const char *>> &list)
{
    for (const auto &t : list)
        m.setColumnTitle(QString::fromLatin1(t.first), QString::fromUtf8(t.second));
}

} // namespace

// The models exist before buildForm because the BoundSelect loaders and the grids are bound to
// them there.
TfrmBQ_Pscl::TfrmBQ_Pscl(QWidget *parent)
    : TfrmRootModel(parent), m_wait(std::make_unique<TQueryTableModel>()),
      m_report(std::make_unique<TQueryTableModel>())
{
    setObjectName(QStringLiteral("frmBQ_Pscl"));
    setWindowTitle(kPsclCaption);
    buildForm();
}

TfrmBQ_Pscl::~TfrmBQ_Pscl() = default;

void TfrmBQ_Pscl::buildForm()
{
    db::Connection &conn = frmDB()->DBHis();
    auto *root = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TBtnZx = addToolBarButton(bar, "TBtnZx", QStringLiteral("执行(&E)"));
    TBtnYx = addToolBarButton(bar, "TBtnYx", QStringLiteral("阳性(&+)"));
    TBtnYix = addToolBarButton(bar, "TBtnYix", QStringLiteral("阴性(&-)"));
    TBtnRefresh = addToolBarButton(bar, "TBtnRefresh", QStringLiteral("刷新(&R)"));
    TBtnPrint = addToolBarButton(bar, "TBtnPrint", QStringLiteral("打印(&P)"));
    TBtnExit = addToolBarButton(bar, "TBtnExit", QStringLiteral("退出(&X)"));
    TBtnHelp = addToolBarButton(bar, "TBtnHelp", QStringLiteral("帮助(&H)"));
    DBN1 = new TGridNavigator(bar);
    DBN1->setObjectName(QStringLiteral("DBN1"));
    bar->addWidget(DBN1);
    root->addWidget(bar);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::South);
    DBGridEhWait = makeGrid(PageControl1, "DBGridEhWait");
    DBGridEhReport = makeGrid(PageControl1, "DBGridEhReport");
    PageControl1->addTab(DBGridEhWait, QStringLiteral("等待处理(&W)"));
    PageControl1->addTab(DBGridEhReport, QStringLiteral("既往报告(&O)"));
    root->addWidget(PageControl1, 1);
    // Sized from the font: 110 digit widths wide and 30 line heights tall.
    resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 110, fontMetrics().height() * 30);

    // Each loader refills its model from the opened query; the grid gets the same BoundSelect
    // through sortOnServer.
    m_waitSelect = std::make_unique<BoundSelect>(conn, [this](db::Query &q) {
        m_wait->load(q);
        return m_wait->rowCount();
    });
    m_reportSelect = std::make_unique<BoundSelect>(conn, [this](db::Query &q) {
        m_report->load(q);
        return m_report->rowCount();
    });
    titles(*m_wait, {{"ZT0000", "状态"},
                     {"YZMXID", "医嘱明细号"},
                     {"XM0000", "姓名"},
                     {"ZYH000", "住院号"},
                     {"RYCWH0", "床号"},
                     {"YPMC00", "药品名称"},
                     {"PSMC00", "皮试"},
                     {"SFJE00", "皮试费"}});
    titles(*m_report, {{"YZMXID", "医嘱明细号"},
                       {"XM0000", "姓名"},
                       {"ZYH000", "住院号"},
                       {"RYCWH0", "床号"},
                       {"YPMC00", "药品名称"},
                       {"PSMC00", "皮试"},
                       {"PSTGBZ", "结果"}});
    DBGridEhWait->setSourceModel(m_wait.get());
    DBGridEhWait->sortOnServer(m_waitSelect.get());
    DBGridEhReport->setSourceModel(m_report.get());
    DBGridEhReport->sortOnServer(m_reportSelect.get());
    // The navigator asks for the shown grid at each use, so it follows tab changes.
    DBN1->setTarget([this] { return shownGrid(); });

    // Every command asks the guard for the screen's right first.
    auto guarded = [this](QToolButton *button, std::function<void()> run) {
        // The right is checked at each click, not once when the button is connected.
        connect(button, &QToolButton::clicked, this, [run = std::move(run)] {
            if (CommandAllowed(kPsclAction))
                run();
        });
    };
    guarded(TBtnZx, [this] { TBtnZxClick(); });
    guarded(TBtnYx, [this] { RecordResult(QStringLiteral("+")); });
    guarded(TBtnYix, [this] { RecordResult(QStringLiteral("-")); });
    guarded(TBtnRefresh, [this] { RefreshPage(); });
    guarded(TBtnPrint, [this] { shownGrid()->printListing(kPsclCaption); });
    // Exit and help skip the right check.
    connect(TBtnExit, &QToolButton::clicked, this, [this] { close(); });
    connect(TBtnHelp, &QToolButton::clicked, this, [this] { ShowScreenHelp(this); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { RefreshPage(); });
}

void TfrmBQ_Pscl::FormShow()
{
    TfrmRootModel::FormShow();
    // With signals blocked, switching to index 0 cannot trigger RefreshPage, so the waiting list
    // is loaded exactly once below, whichever tab was open before.
    PageControl1->blockSignals(true);
    PageControl1->setCurrentIndex(0);
    PageControl1->blockSignals(false);
    loadWaiting();
}

TWardGrid *TfrmBQ_Pscl::shownGrid() const
{
    // Index 1 is the reports page; any other index, including -1, gives the waiting grid.
    return PageControl1->currentIndex() == 1 ? DBGridEhReport : DBGridEhWait;
}

void TfrmBQ_Pscl::loadWaiting() { load(*m_waitSelect, kWaitingSql, DBGridEhWait, *m_wait); }

void TfrmBQ_Pscl::loadReports() { load(*m_reportSelect, kReportsSql, DBGridEhReport, *m_report); }

void TfrmBQ_Pscl::load(BoundSelect &select, const QString &sql, TWardGrid *grid, const TQueryTableModel &model)
{
    try {
        // Both SQL texts take the ward as :bqh000.
        select.setQuery(sql, {{QStringLiteral("bqh000"), CurrentWardNumber()}});
        select.open();
        // YZID00 is in the sort order but is hidden from view; when the grid has no such column
        // (-1), nothing is hidden.
        const int id = grid->columnByField(QStringLiteral("YZID00"));
        if (id >= 0)
            grid->setColumnHidden(id, true);
        // Making the first row current gives single-line commands a target after every load.
        if (model.rowCount() > 0)
            grid->setCurrentSourceRow(0);
    } catch (const db::DbError &e) {
        // On a database error the grid keeps what it had, and HandleDBError's outcome is stored in
        // DBErrorResult.
        DBErrorResult = HandleDBError(kPsclCaption, e.text());
    }
}

void TfrmBQ_Pscl::RefreshPage()
{
    if (PageControl1->currentIndex() == 1)
        loadReports();
    else
        loadWaiting();
}

QList<qint64> TfrmBQ_Pscl::linesOf(TWardGrid *grid, const TQueryTableModel &model, bool *several) const
{
    // selectedRows yields view rows in click order; sorting puts them in display order before they
    // are mapped to source rows. For example, a selection of view rows 5 and 2 becomes [2, 5], two
    // lines, with several set to true.
    QList<int> viewRows;
    if (grid->selectionModel()) {
        for (const QModelIndex &i : grid->selectionModel()->selectedRows())
            viewRows << i.row();
    }
    std::sort(viewRows.begin(), viewRows.end());
    *several = viewRows.size() >= 2;
    QList<qint64> lines;
    // With zero or one selected row, the current row is used instead of the selection. The range
    // check gives an empty list when there is no valid current row.
    if (*several) {
        for (int v : viewRows)
            lines << model.value(grid->sourceRow(v), QStringLiteral("YZMXID")).toLongLong();
    } else {
        const int r = grid->currentSourceRow();
        if (r >= 0 && r < model.rowCount())
            lines << model.value(r, QStringLiteral("YZMXID")).toLongLong();
    }
    return lines;
}

bool TfrmBQ_Pscl::callForLines(const QString &procedure, const QList<qint64> &lines, bool several,
                               const QString &result, int *failed)
{
    db::Connection &c = frmDB()->DBHis();
    for (qint64 line : lines) {
        try {
            // A new StoredProc for each line, so each call starts with only the parameters set
            // below.
            db::StoredProc p(c, procedure);
            p.setParam(QStringLiteral("PYZMXID"), line);
            p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
            p.setParam(QStringLiteral("PBQH000"), CurrentWardNumber());
            // PPSJG00 is set only for a result ("+" or "-"); "执行" passes an empty result and
            // leaves it unset.
            if (!result.isEmpty())
                p.setParam(QStringLiteral("PPSJG00"), result);
            p.execProc();
        } catch (const db::DbError &e) {
            // A failure on a single line is shown at once and returns false. With several lines,
            // failures are counted and the loop goes on. For example, if the second of three lines
            // fails, failed becomes 1 while the first and third still run.
            if (!several) {
                DBErrorResult = HandleDBError(kPsclCaption, e.text());
                return false;
            }
            ++*failed;
        }
    }
    return true;
}

void TfrmBQ_Pscl::TBtnZxClick()
{
    // Acts only when the waiting list is open and has rows.
    if (!m_waitSelect->isOpen() || m_wait->rowCount() == 0)
        return;
    bool several = false;
    const QList<qint64> lines = linesOf(DBGridEhWait, *m_wait, &several);
    int failed = 0;
    // False means a single-line error was already shown; the list is then not reloaded.
    if (!callForLines(QStringLiteral("SP_BQ_PSYZCL"), lines, several, QString(), &failed))
        return;
    if (failed > 0)
        ShowWarning(QStringLiteral("有%1条皮试医嘱执行有误，请单条执行以便查明原因！").arg(failed));
    loadWaiting();
}

void TfrmBQ_Pscl::RecordResult(const QString &result)
{
    // Results can be recorded from either page; the model and select used follow the tab shown.
    const bool reports = PageControl1->currentIndex() == 1;
    TQueryTableModel &model = reports ? *m_report : *m_wait;
    BoundSelect &select = reports ? *m_reportSelect : *m_waitSelect;
    if (!select.isOpen() || model.rowCount() == 0)
        return;
    bool several = false;
    const QList<qint64> lines = linesOf(shownGrid(), model, &several);
    int failed = 0;
    if (!callForLines(QStringLiteral("SP_BQ_PSJGCL"), lines, several, result, &failed))
        return;
    if (failed > 0)
        ShowWarning(QStringLiteral("有%1条皮试医嘱结果处理有误，请单条处理以便查明原因！").arg(failed));
    // Reloads the page that was acted on, so the changed lines show their new state.
    RefreshPage();
}

} // namespace ward
