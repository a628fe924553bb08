/*
 * Lists the current user's goods requisitions for the current ward in states '1' and '2' within
 * the chosen date range, and shows the lines of the selected one in a second grid. Refresh reloads
 * the heads, keeps the selected requisition if it is still listed, and then calls loadLines for
 * the lines. Add and Edit hand a GoodsRequisitionHandOver to the modal TfrmGY_WPLYMX dialog, and
 * the list refreshes once it closes. Delete and re-request write to the database directly. Each
 * command except Exit first passes the CommandAllowed check on the same menu right.
 */
#include "pharmacy/UnitGY_WPLYDJ.h"

#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "app/TfrmMain.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "pharmacy/GoodsRequisitionRules.h"
#include "pharmacy/UnitGY_WPLYMX.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// Used as the window title and as the caption of every database error this screen reports.
const QString kWPLYDJCaption = QStringLiteral("物品领用申请");
// The right of the menu command that opens the screen covers its commands.
const QString kWPLYDJAction = QStringLiteral("BQ_G_GYSWPSL");

// Builds a row-select grid with one selected row and no in-place editing over the given model; the
// object name is set from the given text.
TWardGrid *readOnlyGrid(QWidget *parent, const char *name, TQueryTableModel *model)
{
    auto *g = new TWardGrid(parent);
    g->setObjectName(QLatin1String(name));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSourceModel(model);
    return g;
}

} // namespace

TfrmGY_WPLYDJ::TfrmGY_WPLYDJ(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(QStringLiteral("frmGY_WPLYDJ"));
    setWindowTitle(kWPLYDJCaption);
    auto *tools = new QHBoxLayout;
    TBtnRefresh = addToolButton(this, tools, "TBtnRefresh", QStringLiteral("刷新(&R)"));
    TBtnAdd = addToolButton(this, tools, "TBtnAdd", QStringLiteral("增加(&A)"));
    TBtnDelete = addToolButton(this, tools, "TBtnDelete", QStringLiteral("删除(&D)"));
    TBtnEdit = addToolButton(this, tools, "TBtnEdit", QStringLiteral("修改(&E)"));
    TBtnExit = addToolButton(this, tools, "TBtnExit", QStringLiteral("关闭(&C)"));
    TBtnHelp = addToolButton(this, tools, "TBtnHelp", QStringLiteral("帮助(&H)"));
    // Help is created like the other tools but kept hidden.
    TBtnHelp->setVisible(false);
    tools->addStretch();
    auto *criteria = new QHBoxLayout;
    DTPFrom = new QDateEdit(this);
    DTPFrom->setObjectName(QStringLiteral("DTPFrom"));
    DTPEnd = new QDateEdit(this);
    DTPEnd->setObjectName(QStringLiteral("DTPEnd"));
    for (QDateEdit *d : {DTPFrom, DTPEnd}) {
        d->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
        d->setCalendarPopup(true);
    }
    // Disabled until loadLines finds a selected requisition that MayRequestAgain accepts.
    BtnReConfirm = new QPushButton(QStringLiteral("重新申领"), this);
    BtnReConfirm->setObjectName(QStringLiteral("BtnReConfirm"));
    BtnReConfirm->setEnabled(false);
    criteria->addWidget(new QLabel(QStringLiteral("请领日期:"), this));
    criteria->addWidget(DTPFrom);
    criteria->addWidget(new QLabel(QStringLiteral("-----"), this));
    criteria->addWidget(DTPEnd);
    criteria->addWidget(BtnReConfirm);
    criteria->addStretch();
    m_heads = new TQueryTableModel(this);
    m_lines = new TQueryTableModel(this);
    DBGridEh1 = readOnlyGrid(this, "DBGridEh1", m_heads);
    DBGridEh2 = readOnlyGrid(this, "DBGridEh2", m_lines);
    LblQldFooter = new QLabel(this);
    LblQldFooter->setObjectName(QStringLiteral("LblQldFooter"));
    LblMxFooter = new QLabel(this);
    LblMxFooter->setObjectName(QStringLiteral("LblMxFooter"));
    auto *left = new QVBoxLayout;
    left->addWidget(DBGridEh1, 1);
    left->addWidget(LblQldFooter);
    auto *right = new QVBoxLayout;
    right->addWidget(DBGridEh2, 1);
    right->addWidget(LblMxFooter);
    auto *grids = new QHBoxLayout;
    grids->addLayout(left, 3);
    grids->addLayout(right, 2);
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addLayout(criteria);
    root->addLayout(grids, 1);

    // Wraps a button so its click runs the action only when CommandAllowed grants kWPLYDJAction; a
    // refused command does nothing here.
    const auto guarded = [this](QAbstractButton *b, std::function<void()> f) {
        connect(b, &QAbstractButton::clicked, this, [f] {
            if (CommandAllowed(kWPLYDJAction))
                f();
        });
    };
    guarded(TBtnRefresh, [this] { Refresh(); });
    guarded(TBtnAdd, [this] { TBtnAddClick(); });
    guarded(TBtnEdit, [this] { TBtnEditClick(); });
    guarded(TBtnDelete, [this] { TBtnDeleteClick(); });
    guarded(BtnReConfirm, [this] { BtnReConfirmClick(); });
    // Close is the one toolbar command that is not guarded by the right check.
    connect(TBtnExit, &QToolButton::clicked, this, &QWidget::close);
    for (QDateEdit *d : {DTPFrom, DTPEnd})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            // Date changes before the screen is shown do not query; FormShow sets both dates with
            // signals blocked and then refreshes once itself.
            if (isVisible())
                Refresh();
        });
    // Each change of the current head row reloads the lines grid, so the two grids stay paired.
    connect(DBGridEh1, &TWardGrid::currentSourceRowChanged, this, [this] { loadLines(); });
    for (TWardGrid *g : {DBGridEh1, DBGridEh2}) {
        // The footers count the rows the grid shows through its proxy, so they follow that model's
        // resets, layout changes, inserts and removals.
        QAbstractItemModel *shown = g->proxy();
        connect(shown, &QAbstractItemModel::modelReset, this, [this] { updateFooters(); });
        connect(shown, &QAbstractItemModel::layoutChanged, this, [this] { updateFooters(); });
        connect(shown, &QAbstractItemModel::rowsInserted, this, [this] { updateFooters(); });
        connect(shown, &QAbstractItemModel::rowsRemoved, this, [this] { updateFooters(); });
    }
    updateFooters();
}

TfrmGY_WPLYDJ::~TfrmGY_WPLYDJ() = default;

void TfrmGY_WPLYDJ::FormShow()
{
    // Both dates start at the server's day, as given by serverNowFromOffset, not at the local
    // clock's day.
    const QDate today = serverNowFromOffset().date();
    QSignalBlocker a(DTPFrom), b(DTPEnd);
    DTPFrom->setDate(today);
    DTPEnd->setDate(today);
    // The base FormShow runs after the dates are set and before the first query.
    TfrmOperateModel::FormShow();
    Refresh();
}

void TfrmGY_WPLYDJ::FormActivate()
{
    TfrmOperateModel::FormActivate();
    if (TfrmMain *m = frmMain())
        if (QLabel *hint = m->SBarPanel(3))
            hint->setText(QStringLiteral("请领单维护"));
    // Each activation reloads the list, so edits made elsewhere appear when the user returns to
    // this window.
    Refresh();
}

void TfrmGY_WPLYDJ::Refresh()
{
    // Remembers the selected requisition number so the same head can be selected again after the
    // reload.
    const QString keep = DBGridEh1->currentSourceRow() >= 0
                             ? m_heads->value(DBGridEh1->currentSourceRow(), QStringLiteral("QLDH00")).toString()
                             : QString();
    QDate from = DTPFrom->date(), to = DTPEnd->date();
    // A range entered backwards is swapped instead of returning nothing; dates go to the query as
    // yyyyMMdd text, so BETWEEN compares them as text.
    if (from > to)
        std::swap(from, to);
    try {
        m_heads->loadSql(frmDB()->DBHis(),
                         QStringLiteral("SELECT QLDH00, QLKSMC, QLRMC0, QLRQ00, QLSJ00, ZTMC00, FFKSMC, QLKSBH, QLRBH0, "
                                        "FFKSBH, ZT0000 FROM VW_GY_KSWPLY WHERE ZT0000 IN ('1', '2') "
                                        "AND QLRQ00 BETWEEN :f AND :t AND QLKSBH = :w AND QLRBH0 = :u ORDER BY QLDH00"),
                         {{QStringLiteral("f"), from.toString(QStringLiteral("yyyyMMdd"))},
                          {QStringLiteral("t"), to.toString(QStringLiteral("yyyyMMdd"))},
                          {QStringLiteral("w"), CurrentWardId.trimmed().toLongLong()},
                          {QStringLiteral("u"), CurrentUserId.trimmed().toLongLong()}});
    } catch (const db::DbError &e) {
        // On a database error the grids keep their previous content and loadLines is not called.
        DBErrorResult = HandleDBError(kWPLYDJCaption, e.text());
        return;
    }
    // Only the first seven columns get titles; column 4 (QLSJ00) is hidden too.
    const QStringList titles = {QStringLiteral("请领单号"), QStringLiteral("请领科室"), QStringLiteral("请领人"),
                                QStringLiteral("请领日期"), QStringLiteral("请领时间"), QStringLiteral("状态"),
                                QStringLiteral("发放科室")};
    for (int i = 0; i < titles.size(); ++i)
        m_heads->setColumnTitle(i, titles.at(i));
    DBGridEh1->setColumnHidden(4, true);
    // Columns 7 and beyond hold the ward, requester and supply codes and the state; they stay in
    // the model for Edit, Delete and re-request but are hidden.
    for (int i = 7; i < m_heads->columnCount(); ++i)
        DBGridEh1->setColumnHidden(i, true);
    // Falls back to the first row, or to no row when the list is empty; a matching remembered
    // number overrides this.
    int row = m_heads->rowCount() > 0 ? 0 : -1;
    for (int r = 0; !keep.isEmpty() && r < m_heads->rowCount(); ++r)
        if (m_heads->value(r, QStringLiteral("QLDH00")).toString() == keep)
            row = r;
    if (row >= 0)
        DBGridEh1->setCurrentSourceRow(row);
    // Called explicitly because setCurrentSourceRow may not change the row, and an empty list
    // still has to clear the lines grid.
    loadLines();
}

void TfrmGY_WPLYDJ::loadLines()
{
    const int row = DBGridEh1->currentSourceRow();
    const bool has = row >= 0 && row < m_heads->rowCount();
    // has also guards the value read here: with no valid row the button is disabled without
    // reading the state.
    BtnReConfirm->setEnabled(has && MayRequestAgain(m_heads->value(row, QStringLiteral("ZT0000")).toString()));
    try {
        m_lines->loadSql(frmDB()->DBHis(),
                         QStringLiteral("SELECT WPMC00, WPXZMC, WPGG00, WPDW00, QLSL00 FROM VW_GY_WPLYMX "
                                        "WHERE QLDH00 = :n ORDER BY WPXZ00, ID0000"),
                         {{QStringLiteral("n"), has ? m_heads->value(row, QStringLiteral("QLDH00")).toLongLong() : -1}});
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kWPLYDJCaption, e.text());
        return;
    }
    const QStringList titles = {QStringLiteral("物品名称"), QStringLiteral("物品性质"), QStringLiteral("规格"),
                                QStringLiteral("单位"), QStringLiteral("请领数量")};
    for (int i = 0; i < titles.size(); ++i)
        m_lines->setColumnTitle(i, titles.at(i));
}

void TfrmGY_WPLYDJ::updateFooters()
{
    // Each footer reads "合计:" and the number of rows its grid shows.
    LblQldFooter->setText(QStringLiteral("合计: %1").arg(DBGridEh1->visibleRowCount()));
    LblMxFooter->setText(QStringLiteral("合计: %1").arg(DBGridEh2->visibleRowCount()));
}

void TfrmGY_WPLYDJ::runDialog(const GoodsRequisitionHandOver &h)
{
    // The dialog lives on the stack for the modal run; the list refreshes however the dialog ends.
    TfrmGY_WPLYMX dialog(h, this);
    execDialog(dialog);
    Refresh();
}

void TfrmGY_WPLYDJ::TBtnAddClick()
{
    // The number stays empty for a new requisition; the dialog takes one from a sequence when it
    // first saves.
    GoodsRequisitionHandOver h;
    h.isNew = true;
    h.wardId = CurrentWardId;
    h.wardName = CurrentWardName;
    h.requesterId = CurrentUserId;
    h.requesterName = CurrentUserName;
    runDialog(h);
}

void TfrmGY_WPLYDJ::TBtnEditClick()
{
    const int row = DBGridEh1->currentSourceRow();
    // Without a valid current head row, Edit does nothing.
    if (row < 0 || row >= m_heads->rowCount())
        return;
    // Every handed-over field is read as trimmed text; QLRQ00 is passed as stored, and the dialog
    // formats it as yyyyMMdd.
    const auto v = [&](const char *f) { return m_heads->value(row, QLatin1String(f)).toString().trimmed(); };
    GoodsRequisitionHandOver h;
    h.isNew = false;
    h.number = v("QLDH00");
    h.wardId = v("QLKSBH");
    h.wardName = v("QLKSMC");
    h.requesterId = v("QLRBH0");
    h.requesterName = v("QLRMC0");
    h.supplyId = v("FFKSBH");
    h.supplyName = v("FFKSMC");
    h.date = v("QLRQ00");
    runDialog(h);
}

void TfrmGY_WPLYDJ::TBtnDeleteClick()
{
    const int row = DBGridEh1->currentSourceRow();
    if (row < 0 || row >= m_heads->rowCount())
        return;
    const qint64 number = m_heads->value(row, QStringLiteral("QLDH00")).toLongLong();
    // The confirmation names the requisition number; answering no leaves everything unchanged and
    // skips the refresh.
    if (!AskYesNo(QStringLiteral("确认删除该") + QString::number(number) + QStringLiteral("号请领单吗？"), kWPLYDJCaption))
        return;
    db::Connection &c = frmDB()->DBHis();
    try {
        // Only the ward's own requisitions in the states the ward sees.
        db::execSql(c, QStringLiteral("DELETE FROM GY_WPLYMX WHERE QLDH00 = :n AND EXISTS (SELECT 1 FROM GY_KSWPLY h "
                                      "WHERE h.QLDH00 = :n2 AND h.QLKSBH = :w AND h.ZT0000 IN ('1', '2'))"),
                    {{QStringLiteral("n"), number}, {QStringLiteral("n2"), number},
                     {QStringLiteral("w"), CurrentWardId.trimmed().toLongLong()}});
        // Both deletes are limited to the current ward and states '1' and '2'; the lines go first
        // and are guarded by the same head condition through EXISTS.
        const int n = db::execSql(c, QStringLiteral("DELETE FROM GY_KSWPLY WHERE QLDH00 = :n AND QLKSBH = :w "
                                                    "AND ZT0000 IN ('1', '2')"),
                                  {{QStringLiteral("n"), number}, {QStringLiteral("w"), CurrentWardId.trimmed().toLongLong()}});
        // When the head no longer matches (another state, another ward, already gone), n is not 1;
        // the thrown error rolls back the line delete as well.
        if (n != 1)
            throw db::DbError::application(QStringLiteral("该请领单已被发放或删除"));
        c.commit();
    } catch (const db::DbError &e) {
        try {
            // A failed rollback is swallowed so the user sees the error that caused it.
            c.rollback();
        } catch (const db::DbError &) {
        }
        ShowErrorDetail(QStringLiteral("删除错误"), e.text(), e.text());
    }
    // Refreshes after success and after failure, so the list shows the database's current state.
    Refresh();
}

void TfrmGY_WPLYDJ::BtnReConfirmClick()
{
    const int row = DBGridEh1->currentSourceRow();
    // The state is checked again here, even though the button is enabled only for such rows.
    if (row < 0 || row >= m_heads->rowCount()
        || !MayRequestAgain(m_heads->value(row, QStringLiteral("ZT0000")).toString()))
        return;
    db::Connection &c = frmDB()->DBHis();
    try {
        // Changes state '2' to '1'; the WHERE condition makes this a no-op if the state has
        // already moved on, and no error is raised then.
        db::execSql(c, QStringLiteral("UPDATE GY_KSWPLY SET ZT0000 = '1' WHERE QLDH00 = :n AND ZT0000 = '2'"),
                    {{QStringLiteral("n"), m_heads->value(row, QStringLiteral("QLDH00")).toLongLong()}});
        c.commit();
    } catch (const db::DbError &e) {
        try {
            c.rollback();
        } catch (const db::DbError &) {
        }
        DBErrorResult = HandleDBError(kWPLYDJCaption, e.text());
    }
    // The refresh re-evaluates the state, so the button is disabled once the state is '1'.
    Refresh();
}

} // namespace ward
