/*
 * Lists the accounts of the current ward's in-hospital patients on two tabs, the alarm accounts
 * and all accounts, each a WardQueryGrid with the same columns. Every toolbar action goes to
 * whichever tab is current, through currentQuery. A tab is opened by joining kAccounts, kAlarm on
 * the alarm tab only, and kOrder, and binding the ward number. The prepayment button copies BRID00
 * and JFLBID of the chosen row into the globals AccountQueryBRID00 and AccountQueryJFLBID.
 * TfrmBQ_QueryYjjmx reads those globals in openQuery to list that account's payments.
 */
#include "queries/UnitBQ_QueryBrzhcx.h"

#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/Startup.h"
#include "app/TfrmMain.h"
#include "components/TDbGridEhFilter.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "queries/QueryScreenKit.h"

#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kQueryBrzhcxRight = QStringLiteral("BQ_Q_BRZHCX");
const QString kTopic = QStringLiteral("病人帐户查询");

// Shared by both tabs; each field name must match a column name or alias in kAccounts.
QList<WardQueryColumn> accountColumns()
{
    return {{"RYCWH0", "床号"},     {"ZYH000", "住院号"},     {"XM0000", "姓名"},       {"JFLBMC", "账户名称"},
            {"ZYE000", "总余额"},   {"YKZYE0", "预扣后余额"}, {"KYJE00", "可用金额"},   {"TYJE00", "停用额"},
            {"BJJE00", "报警额"},   {"SFDJ00", "状态"},       {"YBMC00", "医保名称"},   {"YBQFBZ", "医保起付"},
            {"YBZFBL", "支付比例"}, {"YBZHYE", "医保账户余额"}, {"YBYJS0", "医保预结"}, {"YBYZF0", "医保预支"}};
}

// The accounts of the ward's in-hospital patients; the state as its text.
const QString kAccounts = QStringLiteral(
    "SELECT RYCWH0, ZYH000, XM0000, JFLBMC, ZYE000, YKZYE0, KYJE00, TYJE00, BJJE00, "
    "CASE SFDJ00 WHEN '0' THEN '正常' WHEN '1' THEN '冻结' ELSE '停用' END AS SFDJ00, "
    "YBMC00, YBQFBZ, YBZFBL, YBZHYE, YBYJS0, YBYZF0, JFLBID, BRID00 "
    "FROM VW_BQ_YBZHXX WHERE SUBSTR(BRZT00, 1, 1) = '2' AND DQBQ00 = :bqh000 ");
// Kept apart from kAccounts so that kAlarm can be placed between the WHERE clause and the ORDER
// BY. The trailing spaces in both fragments keep the joined text valid.
const QString kOrder = QStringLiteral("ORDER BY RYCWH0");
// Only normal accounts are ever in alarm.
const QString kAlarm = QStringLiteral("AND SFDJ00 = '0' AND KYJE00 < BJJE00 ");

const QString kHintAlarm = QStringLiteral("可用金额小于报警额的为报警帐户");
const QString kHintAll = QStringLiteral("红褐色表示报警帐户");

// Does nothing when there is no main form or when panel 3 does not exist.
void setHint(const QString &text)
{
    if (TfrmMain *m = frmMain())
        if (QLabel *hint = m->SBarPanel(3))
            hint->setText(text);
}

} // namespace

// Gives the same texts as the CASE in kAccounts, after trimming. Any value other than "0" or "1",
// empty included, gives 停用; " 1" gives 冻结.
QString AccountStateText(const QString &sfdj00)
{
    const QString s = sfdj00.trimmed();
    if (s == QLatin1String("0"))
        return QStringLiteral("正常");
    if (s == QLatin1String("1"))
        return QStringLiteral("冻结");
    return QStringLiteral("停用");
}

TfrmBQ_QueryBrzhcx::TfrmBQ_QueryBrzhcx(QWidget *parent) : TfrmQueryModel(parent)
{
    setWindowTitle(QStringLiteral("病人账户信息查询"));
    resize(900, 600);
    auto *tools = new WardQueryToolBar(this, kQueryBrzhcxRight);
    TBtnFilter = tools->addButton("TBtnFilter", QStringLiteral("过滤(&F)"),
                                  [this] { currentQuery().filter()->Filter(); });
    TBtnSelect = tools->addButton("TBtnSelect", QStringLiteral("选项(&O)"),
                                  [this] { currentQuery().showColumnChooser(); });
    TBtnRefresh = tools->addButton("TBtnRefresh", QStringLiteral("刷新(&R)"), [this] { refresh(); });
    ToolButton1 = tools->addButton("ToolButton1", QStringLiteral("预交明细(&M)"), [this] { showPrepayments(); });
    // The print title is the text of the tab currently shown.
    TBtnPrint = tools->addButton("TBtnPrint", QStringLiteral("打印(&P)"),
                                 [this] { currentQuery().print(PgConBrzh->tabText(PgConBrzh->currentIndex())); });
    TBtnExit = tools->addExit();
    TBtnHelp = tools->addHelp(kTopic);
    // The lambda is evaluated on use, so the navigator follows whichever tab is current.
    DBNav = tools->addNavigator([this] { return currentGrid(); }, "DBNav");
    tools->addStretch();

    PgConBrzh = new QTabWidget(this);
    PgConBrzh->setObjectName(QStringLiteral("PgConBrzh"));
    TSBjzh = new QWidget(PgConBrzh);
    TSBjzh->setObjectName(QStringLiteral("TSBjzh"));
    TSBrzh = new QWidget(PgConBrzh);
    TSBrzh->setObjectName(QStringLiteral("TSBrzh"));
    m_bjzh = new WardQueryGrid(TSBjzh, QStringLiteral("DBGridEhBjzh"));
    m_bjzh->setColumns(accountColumns());
    m_brzh = new WardQueryGrid(TSBrzh, QStringLiteral("DBGridEhBrzh"));
    m_brzh->setColumns(accountColumns());
    DBGridEhBjzh = m_bjzh->grid();
    DBGridEhBrzh = m_brzh->grid();
    // Each page gets a layout with no margins that holds its grid.
    for (auto [page, grid] : {std::pair{TSBjzh, DBGridEhBjzh}, std::pair{TSBrzh, DBGridEhBrzh}}) {
        auto *l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(grid);
    }
    PgConBrzh->addTab(TSBjzh, QStringLiteral("报警账户"));
    PgConBrzh->addTab(TSBrzh, QStringLiteral("在院病人账户"));

    // Frozen blue; stopped on red-brown; a normal account in alarm red-brown.
    m_brzh->setRowColours([](const TQueryTableModel &m, int row, int role) -> QVariant {
        const QString state = m.value(row, QStringLiteral("SFDJ00")).toString();
        if (state == QStringLiteral("冻结"))
            return role == Qt::ForegroundRole ? QVariant(QColor(Qt::blue)) : QVariant();
        if (state == QStringLiteral("停用"))
            return role == Qt::BackgroundRole ? QVariant(AlarmColour()) : QVariant();
        // Frozen and stopped rows have already returned, so the amount test reaches normal
        // accounts only, like kAlarm. For example, KYJE00 50 against BJJE00 100 gives the alarm
        // colour.
        if (role == Qt::ForegroundRole
            && ScaledValue(m.value(row, QStringLiteral("KYJE00"))) < ScaledValue(m.value(row, QStringLiteral("BJJE00"))))
            return AlarmColour();
        return QVariant();
    });

    auto *root = new QVBoxLayout(this);
    root->addWidget(tools);
    root->addWidget(PgConBrzh, 1);

    // FormShow sets the tab before m_shown becomes true, so that switch opens nothing and FormShow
    // opens the tab itself.
    connect(PgConBrzh, &QTabWidget::currentChanged, this, [this] {
        if (m_shown)
            RunGuarded([this] { pageChanged(); });
    });
}

TfrmBQ_QueryBrzhcx::~TfrmBQ_QueryBrzhcx() = default;

// Any page other than TSBjzh maps to the all-accounts grid.
WardQueryGrid &TfrmBQ_QueryBrzhcx::currentQuery() { return PgConBrzh->currentWidget() == TSBjzh ? *m_bjzh : *m_brzh; }

TWardGrid *TfrmBQ_QueryBrzhcx::currentGrid() { return currentQuery().grid(); }

void TfrmBQ_QueryBrzhcx::FormShow()
{
    TfrmQueryModel::FormShow();
    // Each showing starts on the alarm tab.
    PgConBrzh->setCurrentWidget(TSBjzh);
    m_shown = true;
    openCurrent();
    setHint(kHintAlarm);
}

void TfrmBQ_QueryBrzhcx::FormClose()
{
    clearFilters();
    TfrmQueryModel::FormClose();
}

void TfrmBQ_QueryBrzhcx::openCurrent()
{
    const bool alarm = PgConBrzh->currentWidget() == TSBjzh;
    WardQueryGrid &q = currentQuery();
    try {
        // On the alarm tab the text ends "DQBQ00 = :bqh000 AND SFDJ00 = '0' AND KYJE00 < BJJE00
        // ORDER BY RYCWH0"; on the other tab kAlarm is left out.
        q.open(kAccounts + (alarm ? kAlarm : QString()) + kOrder, {{QStringLiteral("bqh000"), CurrentWardNumber()}});
    } catch (const db::DbError &e) {
        // The grid is closed so that no earlier rows stay on show, and the handler's result is
        // kept in DBErrorResult.
        q.close();
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
}

void TfrmBQ_QueryBrzhcx::clearFilters()
{
    // Both tabs' filters are cleared, not just the current one, so a page switch never shows a tab
    // that is still filtered.
    m_bjzh->filter()->ClearFilter();
    m_brzh->filter()->ClearFilter();
}

void TfrmBQ_QueryBrzhcx::pageChanged()
{
    clearFilters();
    openCurrent();
    setHint(PgConBrzh->currentWidget() == TSBjzh ? kHintAlarm : kHintAll);
}

void TfrmBQ_QueryBrzhcx::refresh()
{
    clearFilters();
    openCurrent();
}

void TfrmBQ_QueryBrzhcx::showPrepayments()
{
    WardQueryGrid &q = currentQuery();
    // Nothing happens when the current tab is closed or empty.
    if (!q.isOpen() || q.rowCount() == 0)
        return;
    int row = q.grid()->currentSourceRow();
    // With no current row, the first row is used.
    if (row < 0)
        row = 0;
    // These globals are the only path to the dialog, whose openQuery binds them, so they must be
    // set before the dialog is shown.
    AccountQueryBRID00 = q.value(row, QStringLiteral("BRID00")).toDouble();
    AccountQueryJFLBID = q.value(row, QStringLiteral("JFLBID")).toInt();
    // A local dialog that lives for the duration of execDialog.
    TfrmBQ_QueryYjjmx dialog(this);
    execDialog(dialog);
}

// ---- TfrmBQ_QueryYjjmx --------------------------------------------------------

TfrmBQ_QueryYjjmx::TfrmBQ_QueryYjjmx(QWidget *parent) : TfrmRootModel(parent)
{
    // Uses the same right name as the account screen for its toolbar.
    setObjectName(QStringLiteral("frmBQ_QueryYjjmx"));
    setWindowTitle(QStringLiteral("病人预交金明细查询"));
    resize(700, 420);
    auto *tools = new WardQueryToolBar(this, kQueryBrzhcxRight);
    TBtnFilter = tools->addButton("TBtnFilter", QStringLiteral("过滤(&F)"), [this] { m_query->filter()->Filter(); });
    // Clears the filter first and then runs the query again with the current global account
    // values.
    TBtnRefresh = tools->addButton("TBtnRefresh", QStringLiteral("刷新(&R)"), [this] {
        m_query->filter()->ClearFilter();
        openQuery();
    });
    TBtnSelect = tools->addButton("TBtnSelect", QStringLiteral("选项(&O)"), [this] { m_query->showColumnChooser(); });
    TBtnPrint = tools->addButton("TBtnPrint", QStringLiteral("打印(&P)"), [this] { m_query->print(windowTitle()); });
    TBtnExit = tools->addTool("TBtnExit", QStringLiteral("退出(&X)"));
    TBtnHelp = tools->addHelp(kTopic);
    tools->addStretch();
    m_query = new WardQueryGrid(this, QStringLiteral("DBGridEh1"));
    m_query->setColumns({{"JFRQSJ", "操作日期时间"}, {"JFBZ00", "交/退"}, {"ZFFSMC", "支付方式"},
                         {"ZPLX00", "支票类型"}, {"JFJE00", "缴费金额"}, {"CZYXM0", "收费员"}});
    DBGridEh1 = m_query->grid();
    // The footer sums the JFJE00 column of the grid.
    QLabel *footer = m_query->addSumLine("LabelSum", QStringLiteral("金额合计："), {QStringLiteral("JFJE00")});

    auto *root = new QVBoxLayout(this);
    root->addWidget(tools);
    root->addWidget(DBGridEh1, 1);
    root->addWidget(footer);

    // Exit rejects the dialog, which goes through done and so clears the filter as well.
    connect(TBtnExit, &QToolButton::clicked, this, &QDialog::reject);
}

TfrmBQ_QueryYjjmx::~TfrmBQ_QueryYjjmx() = default;

void TfrmBQ_QueryYjjmx::FormShow()
{
    TfrmRootModel::FormShow();
    openQuery();
}

// Every way of closing the dialog ends here, so the filter is cleared on each close.
void TfrmBQ_QueryYjjmx::done(int result)
{
    m_query->filter()->ClearFilter();
    TfrmRootModel::done(result);
}

void TfrmBQ_QueryYjjmx::openQuery()
{
    try {
        // JFRQSJ joins the date with the first five characters of the time, so a JFSJ00 of
        // "08:30:15" gives "08:30". A JFBZ00 other than 0 or 1 gives NULL. Only rows whose JZDH00
        // is null or zero are listed.
        m_query->open(QStringLiteral("SELECT JFRQ00 || ' ' || SUBSTR(JFSJ00, 1, 5) AS JFRQSJ, "
                                     "CASE JFBZ00 WHEN '0' THEN '交款' WHEN '1' THEN '退款' END AS JFBZ00, "
                                     "ZFFSMC, ZPLX00, JFJE00, CZYXM0 FROM ZY_BRJFB0 "
                                     "WHERE BRID00 = :brid00 AND JFLBID = :jflbid AND COALESCE(JZDH00, 0) = 0 "
                                     "ORDER BY JFRQ00, JFSJ00"),
                      {{QStringLiteral("brid00"), AccountQueryBRID00}, {QStringLiteral("jflbid"), AccountQueryJFLBID}});
    } catch (const db::DbError &e) {
        // The grid is closed and the error result is kept, as in the account screen's openCurrent.
        m_query->close();
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
}

} // namespace ward
