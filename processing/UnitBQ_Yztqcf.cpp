/*
 * Shows the lines of one extraction batch, named by ExtractBatchId, for the ward to check before
 * they go to the pharmacies. FormShow resets the window, and setUp loads the lines and the ward's
 * pharmacy routes and returns to browse mode. Edit enters the edit mode of the TYztqcfEditMode
 * helper, and save or cancel leaves it; while editing, confirm, re-extract and change pharmacy do
 * nothing. Confirm sends the batch and closes only when no line is left, and re-extract replaces
 * the batch in one transaction from the stored Extract* values. Every close passes done, which
 * deletes the lines still in the batch.
 */
#include "processing/UnitBQ_Yztqcf.h"

#include "app/DialogHook.h"
#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "app/TfrmMain.h"
#include "app/TfrmWait.h"
#include "app/HelpViewer.h"
#include "components/TDbGridEhFilter.h"
#include "components/TGridNavigator.h"
#include "components/TWardGrid.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "components/WidgetHelpers.h"
#include "processing/OrderProcessing.h"
#include "processing/UnitBQ_Xgyf.h"
#include "processing/UnitBQ_YztqcfEdit.h"
#include "processing/UnitBQ_YztqcfLines.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ward {

TfrmBQ_Yztqcf::TfrmBQ_Yztqcf(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_Yztqcf"));
    setWindowTitle(QStringLiteral("病人药品医嘱提取处方确认"));
    setWindowState(windowState() | Qt::WindowMaximized);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    TBtnQR = addToolBarButton(bar, "TBtnQR", QStringLiteral("确认(&C)"));
    TBtnGYF = addToolBarButton(bar, "TBtnGYF", QStringLiteral("改药房(&G)"));
    TBtnZL = addToolBarButton(bar, "TBtnZL", QStringLiteral("自领(&Z)"));
    TBtnYF = addToolBarButton(bar, "TBtnYF", QStringLiteral("药费(&M)"));
    TBtnXG = addToolBarButton(bar, "TBtnXG", QStringLiteral("修改(&E)"));
    // Each button its own Alt key: three on "C" would answer none of them.
    TBtnCT = addToolBarButton(bar, "TBtnCT", QStringLiteral("重提(&T)"));
    TBtnBC = addToolBarButton(bar, "TBtnBC", QStringLiteral("保存(&S)"));
    TBtnQX = addToolBarButton(bar, "TBtnQX", QStringLiteral("取消(&Q)"));
    TBtnDY = addToolBarButton(bar, "TBtnDY", QStringLiteral("打印(&P)"));
    TBtnTC = addToolBarButton(bar, "TBtnTC", QStringLiteral("退出(&X)"));
    TBtnBZ = addToolBarButton(bar, "TBtnBZ", QStringLiteral("帮助(&H)"));
    DBN1 = new TGridNavigator(bar);
    DBN1->setObjectName(QStringLiteral("DBN1"));
    bar->addWidget(DBN1);
    layout->addWidget(bar);
    DBGridSQ = new TWardGrid(this);
    DBGridSQ->setObjectName(QStringLiteral("DBGridSQ"));
    m_lines = new TBatchLineModel(this);
    DBGridSQ->setSourceModel(m_lines);
    DBGridSQ->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridSQ->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGridSQ->verticalHeader()->hide();
    layout->addWidget(DBGridSQ, 1);
    LblStatus = new QLabel(QStringLiteral("红褐色----表示药品库存数量不足；蓝色----表示药房无此药品"), this);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    layout->addWidget(LblStatus);
    // The edit helper works on this dialog; setUp hands it the routes, and TBtnXGClick and
    // setBrowseMode move it into and out of editing.
    m_edit = new TYztqcfEditMode(*this);

    connect(TBtnQR, &QToolButton::clicked, this, &TfrmBQ_Yztqcf::TBtnQRClick);
    connect(TBtnGYF, &QToolButton::clicked, this, &TfrmBQ_Yztqcf::TBtnGYFClick);
    connect(TBtnZL, &QToolButton::clicked, this, &TfrmBQ_Yztqcf::TBtnZLClick);
    connect(TBtnYF, &QToolButton::clicked, this, &TfrmBQ_Yztqcf::TBtnYFClick);
    connect(TBtnXG, &QToolButton::clicked, this, &TfrmBQ_Yztqcf::TBtnXGClick);
    connect(TBtnCT, &QToolButton::clicked, this, &TfrmBQ_Yztqcf::TBtnCTClick);
    connect(TBtnBC, &QToolButton::clicked, this, &TfrmBQ_Yztqcf::TBtnBCClick);
    connect(TBtnQX, &QToolButton::clicked, this, &TfrmBQ_Yztqcf::TBtnQXClick);
    connect(TBtnDY, &QToolButton::clicked, this, &TfrmBQ_Yztqcf::TBtnDYClick);
    connect(TBtnTC, &QToolButton::clicked, this, &TfrmBQ_Yztqcf::TBtnTCClick);
    // The batch shares the extraction screen's help topic.
    setProperty("helpTopic", QStringLiteral("医嘱提取"));
    connect(TBtnBZ, &QToolButton::clicked, this, [this] { ShowScreenHelp(this); });
    // The navigator always moves in the batch grid.
    DBN1->setTarget([this] { return DBGridSQ; });
}

TfrmBQ_Yztqcf::~TfrmBQ_Yztqcf() = default;

db::Connection &TfrmBQ_Yztqcf::conn() const { return frmDB()->DBHis(); }

// The edit state is read from the line model, not kept in the dialog.
bool TfrmBQ_Yztqcf::Editing() const { return m_lines->editing(); }

void TfrmBQ_Yztqcf::FormShow()
{
    TfrmRootModel::FormShow();
    // A window shown again for another batch (a screen keeps it) starts as
    // a new one does: nothing discarded yet, no strength changed, its
    // lines neither sorted nor filtered, the first line in view.
    m_discarded = false;
    SpecChanged.clear();
    DBGridSQ->clearSort();
    ClearGridFilter(DBGridSQ);
    setUp();
    DBGridSQ->scrollToTop();
}

bool TfrmBQ_Yztqcf::loadLines()
{
    try {
        // Reports a failed load and returns false so that callers such as TBtnQRClick can stop.
        m_lines->load(conn(), ExtractBatchId);
        return true;
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(windowTitle(), e.text());
        return false;
    }
}

void TfrmBQ_Yztqcf::setUp()
{
    loadLines();
    // The batch id, as a whole number, becomes the toolbar's tooltip.
    TBtnQR->parentWidget()->setToolTip(QString::number(qint64(ExtractBatchId)));
    // The ward's pharmacy for each drug class; after a failed read the routes read so far are
    // still handed over and browse mode still follows.
    QList<PharmacyRoute> routes;
    try {
        db::Query q(conn(), QStringLiteral("SELECT YFBMBH, YFBMMC, YPLBBH FROM VW_BQ_YPFWFX WHERE SLBMBH = :w "
                                           "ORDER BY YPLBBH, YFBMBH"));
        q.bind(QStringLiteral("w"), CurrentWardNumber()).exec();
        while (q.next())
            routes.append({q.integer(QStringLiteral("YFBMBH")), q.text(QStringLiteral("YFBMMC")).trimmed(),
                           q.text(QStringLiteral("YPLBBH")).trimmed()});
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
    m_edit->setRoutes(routes);
    setBrowseMode();
}

void TfrmBQ_Yztqcf::setBrowseMode()
{
    // Browse mode: edit, confirm, re-extract and change pharmacy on, save and cancel off; the
    // other buttons keep the same state in both modes.
    m_edit->leave();
    for (QToolButton *b : {TBtnXG, TBtnQR, TBtnCT, TBtnGYF})
        b->setEnabled(true);
    for (QToolButton *b : {TBtnBC, TBtnQX})
        b->setEnabled(false);
}

QList<int> TfrmBQ_Yztqcf::SelectedLines() const
{
    QList<int> viewRows;
    if (DBGridSQ->selectionModel())
        for (const QModelIndex &i : DBGridSQ->selectionModel()->selectedRows())
            viewRows << i.row();
    // Sorted by view position, then mapped to source rows, so the result follows the grid's order
    // and indexes m_lines->lines(); empty when nothing is selected.
    std::sort(viewRows.begin(), viewRows.end());
    QList<int> rows;
    for (const int v : viewRows)
        rows << DBGridSQ->sourceRow(v);
    return rows;
}

void TfrmBQ_Yztqcf::TBtnXGClick()
{
    if (!CommandAllowed(QLatin1String(kExtractRight)))
        return;
    // A second click while already editing does nothing.
    if (Editing())
        return;
    for (QToolButton *b : {TBtnXG, TBtnQR, TBtnCT, TBtnGYF})
        b->setEnabled(false);
    for (QToolButton *b : {TBtnBC, TBtnQX})
        b->setEnabled(true);
    m_edit->enter();
}

void TfrmBQ_Yztqcf::TBtnQXClick()
{
    if (!Editing())
        return;
    // The focus goes to the grid before changes are dropped, so no cell editor keeps it.
    DBGridSQ->setFocus();
    m_lines->dropChanges();
    setBrowseMode();
}

void TfrmBQ_Yztqcf::TBtnBCClick()
{
    if (!CommandAllowed(QLatin1String(kExtractRight)))
        return;
    if (!Editing())
        return;
    DBGridSQ->setFocus();
    // The pending choice is applied before saving; a failed save stays in edit mode with the
    // changes kept.
    m_edit->applyChoice();
    if (!m_edit->save())
        return;
    setBrowseMode();
    // Loaded after the save, rechecked by SP_BQ_YFQYPD for the batch, then loaded again so the
    // grid shows what the recheck changed.
    loadLines();
    recheck();
    loadLines();
}

void TfrmBQ_Yztqcf::recheck()
{
    // A failed recheck is only reported; the caller's second load still runs.
    try {
        db::StoredProc p(conn(), QStringLiteral("SP_BQ_YFQYPD"));
        p.setParam(QStringLiteral("PBCTQID"), ExtractBatchId);
        p.execProc();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
}

void TfrmBQ_Yztqcf::TBtnQRClick()
{
    if (!CommandAllowed(QLatin1String(kExtractRight)))
        return;
    // Nothing to send while editing or when the batch has no lines.
    if (Editing() || !m_lines->isOpen() || m_lines->rowCount() == 0)
        return;
    // SpecChanged "Y" blocks sending until a re-extraction, which clears it.
    if (SpecChanged == QLatin1String("Y")) {
        ShowWarning(QStringLiteral("药品规格已经更改，必须重算后再提取！"));
        return;
    }
    try {
        // Lines with SFKCBZ '1' or '2' are counted; any such line needs a yes before sending.
        const qint64 shortLines = db::selectValue(conn(),
                                                  QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ WHERE ID0000 = :id "
                                                                 "AND SFKCBZ IN ('1', '2')"),
                                                  {{QStringLiteral("id"), ExtractBatchId}})
                                      .toLongLong();
        if (shortLines > 0 && !AskYesNo(QStringLiteral("部分药品药房缺药，是否继续，继续申请？"), QStringLiteral("缺药确认")))
            return;
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(windowTitle(), e.text());
        return;
    }
    bool sent = false;
    {
        // The wait window lives only for the procedure call, so it is gone before any message
        // below.
        WaitWindowScope wait(QStringLiteral("正在向药房申请药品..."));
        try {
            db::StoredProc p(conn(), QStringLiteral("SP_BQ_YPYZTQQR"));
            p.setParam(QStringLiteral("PTQID00"), ExtractBatchId);
            p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
            p.setParam(QStringLiteral("PBQH000"), CurrentWardNumber());
            p.setParam(QStringLiteral("PTQRQ00"), ExtractCutoffDate);
            p.setParam(QStringLiteral("PHLFFBR"), QStringLiteral("Y"));
            p.execProc();
            sent = true;
        } catch (const db::DbError &e) {
            DBErrorResult = HandleDBError(windowTitle(), e.text());
        }
    }
    if (!sent)
        return;
    // Lines still in the batch after the call were not sent; the dialog stays open with them, and
    // a failed reload stays open without a message.
    if (!loadLines())
        return;
    if (m_lines->rowCount() > 0) {
        ShowInfo(QStringLiteral("申领没有全部成功，药房库存不足或无此药或预交金不足！"));
        return;
    }
    ShowInfo(QStringLiteral("申领成功!"));
    // After accept with no line left, done has nothing to delete.
    accept();
}

void TfrmBQ_Yztqcf::TBtnCTClick()
{
    if (!CommandAllowed(QLatin1String(kExtractRight)))
        return;
    if (Editing())
        return;
    db::Connection &c = conn();
    double batch = 0;
    try {
        // The batch it replaces goes in the same transaction.
        c.begin();
        db::execSql(c, QStringLiteral("DELETE FROM BQ_YZYPSQ WHERE ID0000 = :id"), {{QStringLiteral("id"), ExtractBatchId}});
        db::execSql(c, QStringLiteral("DELETE FROM BQ_ZBTQYZ WHERE ID0000 = :id"), {{QStringLiteral("id"), ExtractBatchId}});
        // A group list other than "0" reruns the group procedure; otherwise the filter procedure
        // runs with the stored filters.
        const bool byGroups = ExtractGroupIds.trimmed() != QLatin1String("0");
        db::StoredProc p(c, byGroups ? QStringLiteral("SP_BQ_YPYZTQ_XZ") : QStringLiteral("SP_BQ_YPYZTQ"));
        p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
        // A stay of 0, from the ward scope, passes null.
        p.setParam(QStringLiteral("PZYID00"), ExtractPatientZYID > 0 ? QVariant(ExtractPatientZYID) : QVariant());
        p.setParam(QStringLiteral("PBQH000"), CurrentWardNumber());
        // The first run's cut-off date is reused.
        p.setParam(QStringLiteral("PTQRQ00"), ExtractCutoffDate);
        if (byGroups) {
            p.setParam(QStringLiteral("PYZID00"), ExtractGroupIds);
        } else {
            p.setParam(QStringLiteral("PCLBZ00"), ExtractLongShort);
            p.setParam(QStringLiteral("PYFLBID"), ExtractKindId.isEmpty() ? QVariant() : QVariant(ExtractKindId.toInt()));
            p.setParam(QStringLiteral("PYPLBBH"), ExtractDrugClass);
            p.setParam(QStringLiteral("PKSH000"), ExtractDepartmentId > 0 ? QVariant(ExtractDepartmentId) : QVariant());
        }
        p.execProc();
        batch = p.paramNumber(QStringLiteral("PBCTQID"));
        c.commit();
    } catch (const db::DbError &e) {
        // The rollback also undoes the two deletes, so the old batch and its id remain.
        if (c.inTransaction())
            c.rollback();
        DBErrorResult = HandleDBError(windowTitle(), e.text());
        return;
    }
    // The new batch id is taken only after the commit succeeded.
    ExtractBatchId = batch;
    SpecChanged.clear();
    // setUp reloads lines and routes for the new batch and returns to browse mode.
    setUp();
}

void TfrmBQ_Yztqcf::TBtnGYFClick()
{
    if (!CommandAllowed(QLatin1String(kExtractRight)))
        return;
    if (Editing())
        return;
    const QList<int> rows = SelectedLines();
    if (rows.isEmpty()) {
        ShowInfo(QStringLiteral("没有选择药品！"));
        return;
    }
    QList<PharmacyRoute> routes;
    try {
        // The ward's other pharmacies; none found means nothing to choose and no dialog.
        routes = ReadOtherPharmacies(conn(), CurrentWardNumber());
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(windowTitle(), e.text());
        return;
    }
    if (routes.isEmpty()) {
        ShowInfo(QStringLiteral("没有药房可以选择"));
        return;
    }
    TfrmBQ_Xgyf dialog(this);
    dialog.setRoutes(routes);
    QList<BatchLine> chosen;
    // The dialog gets copies of the chosen lines, in view order.
    for (const int r : rows)
        chosen.append(m_lines->lines().at(r));
    dialog.setLines(chosen);
    execDialog(dialog);
    // Lines are reloaded whatever the dialog's result.
    loadLines();
}

void TfrmBQ_Yztqcf::TBtnZLClick()
{
    if (!CommandAllowed(QLatin1String(kExtractRight)))
        return;
    // The run reloads the lines, which would drop the edits not yet saved.
    if (Editing() && m_lines->hasChanges()
        && !AskYesNo(QStringLiteral("未保存的修改将丢失，是否继续？"), windowTitle()))
        return;
    const QList<int> rows = SelectedLines();
    db::Connection &c = conn();
    // Lines of kind 基数药 are skipped; each other line gets SFKSLY 'N' and its own commit, so a
    // failure stops the loop and the lines done before it stay changed.
    for (const int r : rows) {
        const BatchLine &l = m_lines->lines().at(r);
        if (l.kind == QStringLiteral("基数药"))
            continue;
        try {
            db::execSql(c, QStringLiteral("UPDATE BQ_YZYPSQ SET SFKSLY = 'N' WHERE ID0000 = :id AND YZMXID = :mx"),
                        {{QStringLiteral("id"), l.batch}, {QStringLiteral("mx"), l.line}});
            ExecSQLText(QStringLiteral("commit"));
        } catch (const db::DbError &e) {
            if (c.inTransaction())
                c.rollback();
            DBErrorResult = HandleDBError(windowTitle(), e.text());
            return;
        }
    }
    loadLines();
}

void TfrmBQ_Yztqcf::TBtnYFClick()
{
    if (!CommandAllowed(QLatin1String(kExtractRight)))
        return;
    // Nothing opens when there is no main window.
    if (TfrmMain *m = frmMain())
        m->ShowRegisteredDialog(QStringLiteral("TfrmBQ_Ypfycx"));
}

void TfrmBQ_Yztqcf::TBtnDYClick()
{
    // Prints the grid's listing under the window title.
    if (CommandAllowed(QLatin1String(kExtractRight)))
        DBGridSQ->printListing(windowTitle());
}

// reject goes through done, which deletes the lines left in the batch.
void TfrmBQ_Yztqcf::TBtnTCClick() { reject(); }

void TfrmBQ_Yztqcf::discardRemaining()
{
    // m_discarded lets the delete run at most once per showing; FormShow clears it.
    if (m_discarded)
        return;
    m_discarded = true;
    // No open lines or none left, as after a fully sent batch: nothing to delete.
    if (!m_lines->isOpen() || m_lines->rowCount() == 0)
        return;
    db::Connection &c = conn();
    try {
        db::execSql(c, QStringLiteral("DELETE FROM BQ_YZYPSQ WHERE ID0000 = :id"), {{QStringLiteral("id"), ExtractBatchId}});
        db::execSql(c, QStringLiteral("DELETE FROM BQ_ZBTQYZ WHERE ID0000 = :id"), {{QStringLiteral("id"), ExtractBatchId}});
        // Both deletes are committed together; a failure is rolled back and reported, and the
        // window still closes.
        c.commit();
    } catch (const db::DbError &e) {
        if (c.inTransaction())
            c.rollback();
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
}

void TfrmBQ_Yztqcf::done(int result)
{
    // Accept, reject and exit all pass here, so the unsent lines are deleted before the dialog
    // closes.
    discardRemaining();
    TfrmRootModel::done(result);
}

} // namespace ward
