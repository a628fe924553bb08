/*
 * Builds the ward's drug-return screen over the requisition table YF_YZYPSQ. It has three tab
 * pages, each an upper grid of batches or return lines over a lower grid holding the lines behind
 * the upper grid's current row. Each grid is backed by a Pane kept in m_panes in page order, and
 * pane() finds it by grid. open() runs a pane's select and decodes its state and category columns,
 * and a change of current row in an upper grid reloads its lower grid through openLower(). Query,
 * return and withdraw actions first pass guard(); a return calls SP_BQ_YZYPTY and a withdrawal
 * SP_BQ_YZYPTY_CX, and both then reload the upper grid and try to keep its current row.
 */
#include "processing/UnitBQ_Yzcfty.h"

#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "app/TfrmMain.h"
#include "components/DateEdits.h"
#include "components/GridSort.h"
#include "components/TGridNavigator.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/TitledGridPane.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "processing/DrugReturnRules.h"
#include "processing/UnitBQ_Cktyjl.h"
#include "processing/UnitBQ_Fjfytf.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// Caption of the form and of every database error box raised here, passed to each Pane::open and
// to HandleDBError.
const QString kYzcftyCaption = QStringLiteral("医嘱处方退药处理");
// Command right tested by guard() before every query, return, withdrawal and "察看退药" on this
// screen.
const QString kYzcftyAction = QStringLiteral("BQ_Z_YZCFTY");
// Substituted into kLinesSql as the YSBZ00 value of lines with CXBZ00 '+', the column open() makes
// the model's colour column.
constexpr qint64 kReturnColour = 2583010; // $2769E2

// Returns an SQL expression for the alias's entry time: characters 1-4, 5-6 and 7-8 of SRRQ00
// joined by dots, a space, then the first five characters of SRSJ00. The COALESCE turns a missing
// SRSJ00 into an empty string before SUBSTR, so such a row still gets its date part.
QString entryTime(const char *alias)
{
    const QString a = QLatin1String(alias);
    return QStringLiteral("SUBSTR(%1.SRRQ00, 1, 4) || '.' || SUBSTR(%1.SRRQ00, 5, 2) || '.' || SUBSTR(%1.SRRQ00, 7, 2) || "
                          "' ' || SUBSTR(COALESCE(%1.SRSJ00, ''), 1, 5)")
        .arg(a);
}

// The requisitions of page 1 (by batch and stay).
QString requisitionsSql(const QString &condition)
{
    // Groups by TQDJH0 and ZYID00, so one row stands for one batch of one stay; every other column
    // goes through MIN so it is allowed beside the GROUP BY. %2 is the condition text from
    // DrugReturnCondition, whose binds open() receives alongside.
    return QStringLiteral("SELECT s.TQDJH0, MIN(s.ZYH000) AS ZYH000, MIN(s.CH0000) AS CH0000, MIN(s.BRXM00) AS BRXM00, "
                          "MIN(k.BMMC00) AS SSKSMC, MIN(%1) AS SQRQSJ, MIN(c.ZWXM00) AS SLRXM0, s.ZYID00 "
                          "FROM YF_YZYPSQ s LEFT JOIN BM_BMBM00 k ON k.BMBH00 = s.DQKS00 "
                          "LEFT JOIN BM_YGBM00 c ON c.YGBH00 = s.CZY000 "
                          "WHERE s.CXBZ00 IN ('Z', '+') AND s.FYBZ00 = '0' AND s.QLZT00 IN ('0', '1', '2', '4', '3') "
                          "AND %2 GROUP BY s.TQDJH0, s.ZYID00 ORDER BY ZYH000, SQRQSJ")
        .arg(entryTime("s"), condition);
}

// Seven titles for the first seven columns of requisitionsSql, in order; ZYID00, the eighth, has
// none.
const QStringList kRequisitionTitles = {QStringLiteral("申领批次"), QStringLiteral("住院号"),   QStringLiteral("床号"),
                                        QStringLiteral("病人姓名"), QStringLiteral("所属科室"), QStringLiteral("申领日期"),
                                        QStringLiteral("申领人")};

// Lines of one batch and stay for page 1. ZYTS00 is filled only for category '2' lines, and YSBZ00
// only for lines asked back (CXBZ00 '+'), taking kReturnColour through %1.
const QString kLinesSql = QStringLiteral(
    "SELECT s.QLZT00, s.YZID00, s.YPDLBH, s.YPMC00, s.YPGG00, y.BMMC00 AS YFMC00, s.YPZSL0, s.QLDW00, s.LSDJ00, "
    "CASE WHEN s.YPDLBH = '2' THEN s.ZYTS00 END AS ZYTS00, s.CSL000, s.JLDW00, s.YZMXID, s.YPQLPC, s.CXBZ00, s.ZHL000, "
    "s.TQDJH0, s.ZYID00, CASE WHEN s.CXBZ00 = '+' THEN %1 END AS YSBZ00 "
    "FROM YF_YZYPSQ s LEFT JOIN BM_BMBM00 y ON y.BMBH00 = s.YFBMBH "
    "WHERE s.TQDJH0 = :tqdjh0 AND s.ZYID00 = :zyid00 AND s.QLZT00 IN ('1', '0', '2', '4', '3') AND s.FYBZ00 = '0' "
    "AND s.CXBZ00 IN ('Z', '+') ORDER BY s.YZID00, s.YPQLPC");

// Twelve titles for the first twelve columns of kLinesSql, QLZT00 to JLDW00.
const QStringList kLineTitles = {QStringLiteral("状态"),     QStringLiteral("医嘱号"), QStringLiteral("类别"),
                                 QStringLiteral("药品名称"), QStringLiteral("规格"),   QStringLiteral("药房"),
                                 QStringLiteral("领药量"),   QStringLiteral("单位"),   QStringLiteral("零售价"),
                                 QStringLiteral("帖数"),     QStringLiteral("次用量"), QStringLiteral("单位")};

// Page 2's batches of the current ward (:bqh000) with a THBZ00 other than '0', which COALESCE
// treats as '0' when null, so rows without THBZ00 are left out.
const QString kQueriedSql = QStringLiteral(
    "SELECT s.TQDJH0, MIN(y.BMMC00) AS YFMC00, MIN(s.ZYH000) AS ZYH000, MIN(s.CH0000) AS CH0000, "
    "MIN(s.BRXM00) AS BRXM00, MIN(%1) AS SQRQSJ, MIN(c.ZWXM00) AS SLRXM0, s.ZYID00 "
    "FROM YF_YZYPSQ s LEFT JOIN BM_BMBM00 y ON y.BMBH00 = s.YFBMBH LEFT JOIN BM_YGBM00 c ON c.YGBH00 = s.CZY000 "
    "WHERE COALESCE(s.THBZ00, '0') <> '0' AND s.QLZT00 IN ('0', '1') AND s.BQBMBH = :bqh000 AND s.CXBZ00 = 'Z' "
    "AND s.FYBZ00 = '0' GROUP BY s.TQDJH0, s.ZYID00 ORDER BY ZYH000, SQRQSJ");

// Lines of one page 2 batch under the same THBZ00 rule. The query has no %1 and no YSBZ00 column,
// so open() gets no colour column for it.
const QString kQueriedLinesSql = QStringLiteral(
    "SELECT s.YZID00, s.YPDLBH, s.YPMC00, s.YPGG00, y.BMMC00 AS YFMC00, s.YPZSL0, s.QLDW00, s.LSDJ00, "
    "CASE WHEN s.YPDLBH = '2' THEN s.ZYTS00 END AS ZYTS00, s.CSL000, s.JLDW00, s.YPQLPC, s.CXBZ00, s.TQDJH0, s.ZYID00 "
    "FROM YF_YZYPSQ s LEFT JOIN BM_BMBM00 y ON y.BMBH00 = s.YFBMBH "
    "WHERE s.TQDJH0 = :tqdjh0 AND s.ZYID00 = :zyid00 AND COALESCE(s.THBZ00, '0') <> '0' AND s.CXBZ00 = 'Z' "
    "AND s.QLZT00 IN ('1', '0') AND s.FYBZ00 = '0' ORDER BY s.YZID00, s.YPQLPC");

// Seven titles for the first seven columns of kQueriedSql, starting with the batch and the
// pharmacy.
const QStringList kQueriedTitles = {QStringLiteral("申领批次"), QStringLiteral("药房"),     QStringLiteral("住院号"),
                                    QStringLiteral("床号"),     QStringLiteral("病人姓名"), QStringLiteral("申领日期"),
                                    QStringLiteral("申领人")};

// Eleven titles for the first eleven columns of kQueriedLinesSql, YZID00 to JLDW00.
const QStringList kQueriedLineTitles = {QStringLiteral("医嘱号"), QStringLiteral("类别"),   QStringLiteral("药品名称"),
                                        QStringLiteral("规格"),   QStringLiteral("药房"),   QStringLiteral("领药量"),
                                        QStringLiteral("单位"),   QStringLiteral("零售价"), QStringLiteral("帖数"),
                                        QStringLiteral("次用量"), QStringLiteral("单位")};

// The return lines of page 3. A return line is listed whoever asked for it:
// one asked for by a login that is no member of staff shows no name.
QString returnLinesSql(const QString &condition)
{
    // Selects only return lines (CXBZ00 '-'), ordered by admission number and then entry date;
    // CXPCID is carried so openLower() can find the line being returned.
    return QStringLiteral(
               "SELECT s.BRXM00, s.CH0000, s.ZYH000, s.QLZT00, s.YPDLBH, s.YPMC00, s.YPGG00, s.YPZSL0, s.QLDW00, "
               "y.BMMC00 AS YFMC00, c.ZWXM00, %1 AS CZRQSJ, s.LSDJ00, CASE WHEN s.YPDLBH = '2' THEN s.ZYTS00 END AS ZYTS00, "
               "s.TQDJH0, s.YZID00, s.YZMXID, s.YPQLPC, s.CXPCID, s.ZYID00, s.SRRQ00 "
               "FROM YF_YZYPSQ s LEFT JOIN BM_BMBM00 y ON y.BMBH00 = s.YFBMBH LEFT JOIN BM_YGBM00 c ON c.YGBH00 = s.CZY000 "
               "WHERE s.CXBZ00 = '-' AND s.QLZT00 IN ('1', '0', '2', '4') AND s.FYBZ00 = '0' AND %2 "
               "ORDER BY ZYH000, SRRQ00")
        .arg(entryTime("s"), condition);
}

// Fourteen titles for the first fourteen columns of returnLinesSql, BRXM00 to ZYTS00.
const QStringList kReturnTitles = {QStringLiteral("姓名"),       QStringLiteral("床号"),     QStringLiteral("住院号"),
                                   QStringLiteral("状态"),       QStringLiteral("类别"),     QStringLiteral("药品名称"),
                                   QStringLiteral("药品规格"),   QStringLiteral("领药量"),   QStringLiteral("单位"),
                                   QStringLiteral("药房"),       QStringLiteral("申请退药人"), QStringLiteral("退药日期"),
                                   QStringLiteral("零售价"),     QStringLiteral("帖数")};

// Lower grid of page 3: lines whose requisition batch YPQLPC equals the return line's CXPCID,
// limited to original ('Z') and asked-back ('+') lines. Unlike the other selects it has no FYBZ00
// or ward condition.
const QString kSourceSql = QStringLiteral(
    "SELECT s.QLZT00, s.YPDLBH, s.YPMC00, s.YPGG00, y.BMMC00 AS YFMC00, s.YPZSL0, s.QLDW00, s.LSDJ00, "
    "CASE WHEN s.YPDLBH = '2' THEN s.ZYTS00 END AS ZYTS00, c.ZWXM00, %1 AS SQRQSJ, s.TQDJH0, s.YZID00, s.YPQLPC, "
    "s.ZYID00, s.CXBZ00 FROM YF_YZYPSQ s LEFT JOIN BM_BMBM00 y ON y.BMBH00 = s.YFBMBH "
    "LEFT JOIN BM_YGBM00 c ON c.YGBH00 = s.CZY000 "
    "WHERE s.YPQLPC = :cxpcid AND s.CXBZ00 IN ('+', 'Z') AND s.QLZT00 IN ('1', '0', '2', '4')");

// Eleven titles for the first eleven columns of kSourceSql, QLZT00 to SQRQSJ.
const QStringList kSourceTitles = {QStringLiteral("状态"),   QStringLiteral("类别"),       QStringLiteral("药品名称"),
                                   QStringLiteral("药品规格"), QStringLiteral("药房"),     QStringLiteral("领药量"),
                                   QStringLiteral("单位"),   QStringLiteral("零售价"),     QStringLiteral("帖数"),
                                   QStringLiteral("申请领药人"), QStringLiteral("申领日期")};

} // namespace

// Grid pane of this form; open() reads returnLines to choose between the return-line and
// source-line state texts for QLZT00.
struct TfrmBQ_Yzcfty::Pane : TitledGridPane {
    using TitledGridPane::TitledGridPane;
    bool returnLines = false; // QLZT00 in the words of a return
};

// All widgets and connections are made here; no data is read until FormShow or a query.
TfrmBQ_Yzcfty::TfrmBQ_Yzcfty(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_YZCFTY"));
    setWindowTitle(kYzcftyCaption);
    buildForm();
}

TfrmBQ_Yzcfty::~TfrmBQ_Yzcfty() = default;

// Checked when each action fires, not when it is wired, so the right is tested on every click.
bool TfrmBQ_Yzcfty::guard() const { return CommandAllowed(kYzcftyAction); }

// Toolbar, the three pages and the pop-up menu are built first, then every signal is wired, then
// pageChanged() sets the first page's button states.
void TfrmBQ_Yzcfty::buildForm()
{
    auto *root = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TBtnQuery = addToolBarButton(bar, "TBtnQuery", QStringLiteral("查询(&Q)"));
    TBtnTy = addToolBarButton(bar, "TBtnTy", QStringLiteral("退药(&D)"));
    TBtnCxty = addToolBarButton(bar, "TBtnCxty", QStringLiteral("撤销退药(&C)"));
    TBtnLscfty = addToolBarButton(bar, "TBtnLscfty", QStringLiteral("零散处方退药(&S)"));
    DBNavigator1 = new TGridNavigator(bar);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    bar->addWidget(DBNavigator1);
    TBtnExit = addToolBarButton(bar, "TBtnExit", QStringLiteral("退出(&X)"));
    TBtnHelp = addToolBarButton(bar, "TBtnHelp", QStringLiteral("帮助(&H)"));
    root->addWidget(bar);

    // Clicking the body of "退药" or "撤销退药" runs the same group action as the first item of its
    // drop-down, as the connections below show.
    auto *tyMenu = new QMenu(TBtnTy);
    MenuTyTz = tyMenu->addAction(QStringLiteral("退同组医嘱药品"));
    MenuTyTz->setObjectName(QStringLiteral("MenuTyTz"));
    MenuTyAll = tyMenu->addAction(QStringLiteral("退所有药品"));
    MenuTyAll->setObjectName(QStringLiteral("MenuTyAll"));
    TBtnTy->setMenu(tyMenu);
    TBtnTy->setPopupMode(QToolButton::MenuButtonPopup);
    auto *cxMenu = new QMenu(TBtnCxty);
    MenuCxTz = cxMenu->addAction(QStringLiteral("撤销同组医嘱药品的退药"));
    MenuCxTz->setObjectName(QStringLiteral("MenuCxTz"));
    MenuCxAll = cxMenu->addAction(QStringLiteral("撤销所有药品的退药"));
    MenuCxAll->setObjectName(QStringLiteral("MenuCxAll"));
    TBtnCxty->setMenu(cxMenu);
    TBtnCxty->setPopupMode(QToolButton::MenuButtonPopup);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Pages must be built in order 0, 1, 2: buildFilterPage pushes two panes per page, and the
    // index arithmetic there relies on page p owning m_panes[2p] and m_panes[2p+1].
    for (int p = 0; p < 3; ++p)
        PageControl1->addTab(buildFilterPage(p), p == 0   ? QStringLiteral("所有申领药品(&1)")
                                                 : p == 1 ? QStringLiteral("药房疑问药品(&2)")
                                                          : QStringLiteral("已申请退药药品(&3)"));
    root->addWidget(PageControl1, 1);

    // One menu shared by both lower grids that offer it; its single item is shown or hidden per
    // line by updatePopup().
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MenuCkty = PopupMenu1->addAction(QStringLiteral("察看退药"));
    MenuCkty->setObjectName(QStringLiteral("MenuCkty"));
    // The pop-up of each lower grid acts on that grid's own current line.
    for (TWardGrid *g : {DBGridEh2, DBGridEh6}) {
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        // Visibility is recomputed at each right-click, so the menu opens only when the current
        // line was asked back; otherwise the click does nothing.
        connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint &pos) {
            updatePopup();
            if (MenuCkty->isVisible())
                PopupMenu1->popup(g->viewport()->mapToGlobal(pos));
        });
    }
    connect(MenuCkty, &QAction::triggered, this, [this] {
        if (guard())
            ShowReturnLines(PageControl1->currentIndex() == 2 ? DBGridEh6 : DBGridEh2);
    });

    // The navigator works on the lower grid while that has focus. Otherwise it works on the upper
    // grid on pages 1 and 2, but on page 3 it falls back to the lower grid DBGridEh6.
    DBNavigator1->setTarget([this]() -> TWardGrid * {
        switch (PageControl1->currentIndex()) {
        case 0:
            return DBGridEh2->hasFocus() ? DBGridEh2 : DBGridEh1;
        case 1:
            return DBGridEh4->hasFocus() ? DBGridEh4 : DBGridEh3;
        default:
            return DBGridEh5->hasFocus() ? DBGridEh5 : DBGridEh6;
        }
    });

    // Wraps a connection so the command right is tested when the signal fires; the action is moved
    // into the slot's capture.
    auto guarded = [this](auto *sender, auto signal, std::function<void()> run) {
        connect(sender, signal, this, [this, run = std::move(run)] {
            if (guard())
                run();
        });
    };
    // Query runs for whichever page is current; Query() chooses the reload by page index.
    guarded(TBtnQuery, &QToolButton::clicked, [this] { Query(); });
    // ReturnDrugs(true) acts on the order group of the lower grid's current line,
    // ReturnDrugs(false) on the whole batch; WithdrawReturn follows the same pattern.
    guarded(TBtnTy, &QToolButton::clicked, [this] { ReturnDrugs(true); });
    guarded(MenuTyTz, &QAction::triggered, [this] { ReturnDrugs(true); });
    guarded(MenuTyAll, &QAction::triggered, [this] { ReturnDrugs(false); });
    guarded(TBtnCxty, &QToolButton::clicked, [this] { WithdrawReturn(true); });
    guarded(MenuCxTz, &QAction::triggered, [this] { WithdrawReturn(true); });
    guarded(MenuCxAll, &QAction::triggered, [this] { WithdrawReturn(false); });
    // The loose-prescription screen checks its own menu right.
    connect(TBtnLscfty, &QToolButton::clicked, this, [this] { OpenLooseReturns(); });
    connect(TBtnExit, &QToolButton::clicked, this, [this] { close(); });
    connect(TBtnHelp, &QToolButton::clicked, this, [this] { ShowScreenHelp(this); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { pageChanged(); });
    // Every change of current row in an upper grid reloads its lower grid.
    for (TWardGrid *upper : {DBGridEh1, DBGridEh3, DBGridEh5})
        connect(upper, &TWardGrid::currentSourceRowChanged, this, [this, upper] { openLower(upper); });
    // Enter in the bed or admission-number edits of pages 1 and 3 runs a query; see eventFilter.
    for (QLineEdit *e : {EdtCh1, EdtZyh1, EdtCh3, EdtZyh3})
        e->installEventFilter(this);
    pageChanged();
}

// Builds one tab. Pages 0 and 2 get bed, admission-number and date filters whose widgets are
// stored in the EdtCh1/EdtCh3 family of members; page 1 gets only a caption, so it has no filters.
QWidget *TfrmBQ_Yzcfty::buildFilterPage(int page)
{
    auto *w = new QWidget(PageControl1);
    auto *v = new QVBoxLayout(w);
    // Each grid gets its Pane on the HIS connection here, appended to m_panes in creation order.
    auto makeGrid = [this, w](const char *name, bool returnLines) {
        auto *g = new TWardGrid(w);
        g->setObjectName(QLatin1String(name));
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        auto pane = std::make_unique<Pane>(frmDB()->DBHis(), g);
        pane->returnLines = returnLines;
        m_panes.push_back(std::move(pane));
        return g;
    };
    // Page 1's list is filtered only by ward in openUpper2(), so no filter widgets are made for
    // it.
    if (page == 1) {
        auto *label = new QLabel(QStringLiteral("被药房退回的药品："), w);
        v->addWidget(label);
    } else {
        auto *row = new QHBoxLayout;
        auto *bed = new QLineEdit(w);
        auto *number = new QLineEdit(w);
        auto *from = new QDateEdit(w);
        auto *to = new QDateEdit(w);
        for (QDateEdit *d : {from, to}) {
            d->setDisplayFormat(kShownDateFormat);
            d->setCalendarPopup(true);
        }
        row->addWidget(new QLabel(QStringLiteral("床号："), w));
        row->addWidget(bed);
        row->addWidget(new QLabel(QStringLiteral("住院号："), w));
        row->addWidget(number);
        row->addWidget(new QLabel(page == 0 ? QStringLiteral("申领日期：从") : QStringLiteral("退药申请日期：从"), w));
        row->addWidget(from);
        row->addWidget(new QLabel(QStringLiteral("至"), w));
        row->addWidget(to);
        row->addStretch();
        v->addLayout(row);
        // Object names follow the page number from 1 (EdtCh1, EdtCh3), which is why the middle
        // page has no EdtCh2.
        const QString n = QString::number(page + 1);
        bed->setObjectName(QStringLiteral("EdtCh") + n);
        number->setObjectName(QStringLiteral("EdtZyh") + n);
        from->setObjectName(QStringLiteral("DtpKsrq") + n);
        to->setObjectName(QStringLiteral("DtpJsrq") + n);
        (page == 0 ? EdtCh1 : EdtCh3) = bed;
        (page == 0 ? EdtZyh1 : EdtZyh3) = number;
        (page == 0 ? DtpKsrq1 : DtpKsrq3) = from;
        (page == 0 ? DtpJsrq1 : DtpJsrq3) = to;
    }
    auto *split = new QSplitter(Qt::Vertical, w);
    // Grid numbers run DBGridEh1/2 on page 0, 3/4 on page 1 and 5/6 on page 2; only page 2's upper
    // grid holds return lines.
    const int first = page * 2 + 1;
    TWardGrid *upper = makeGrid(QStringLiteral("DBGridEh%1").arg(first).toLatin1().constData(), page == 2);
    TWardGrid *lower = makeGrid(QStringLiteral("DBGridEh%1").arg(first + 1).toLatin1().constData(), false);
    split->addWidget(upper);
    split->addWidget(lower);
    v->addWidget(split, 1);
    (page == 0 ? DBGridEh1 : page == 1 ? DBGridEh3 : DBGridEh5) = upper;
    (page == 0 ? DBGridEh2 : page == 1 ? DBGridEh4 : DBGridEh6) = lower;
    // For page 2, first is 5, so the upper pane is m_panes[4] and the lower m_panes[5], matching
    // the order in which makeGrid pushed them.
    m_panes[size_t(first - 1)]->titles = page == 0 ? kRequisitionTitles : page == 1 ? kQueriedTitles : kReturnTitles;
    m_panes[size_t(first)]->titles = page == 0 ? kLineTitles : page == 1 ? kQueriedLineTitles : kSourceTitles;
    return w;
}

// Linear search over the six panes; a grid not found, including null, yields the first pane rather
// than failing.
TfrmBQ_Yzcfty::Pane &TfrmBQ_Yzcfty::pane(TWardGrid *grid) const
{
    for (const auto &p : m_panes)
        if (p->grid() == grid)
            return *p;
    return *m_panes.front();
}

TQueryTableModel *TfrmBQ_Yzcfty::Model(TWardGrid *grid) const { return &pane(grid).model(); }

// Returns false and leaves the grid unchanged when the pane's select fails.
bool TfrmBQ_Yzcfty::open(TWardGrid *grid, const QString &sql, const QVariantMap &binds)
{
    Pane &p = pane(grid);
    if (!p.open(sql, binds, kYzcftyCaption))
        return false;
    TQueryTableModel &m = p.model();
    // States are decoded only when the select has a QLZT00 column; which table of texts applies
    // depends on the pane's returnLines flag.
    if (m.fieldIndex(QStringLiteral("QLZT00")) >= 0)
        m.setKeyTexts(QStringLiteral("QLZT00"), p.returnLines ? ReturnLineStateKeys() : SourceLineStateKeys(),
                      p.returnLines ? ReturnLineStateTexts() : SourceLineStateTexts());
    if (m.fieldIndex(QStringLiteral("YPDLBH")) >= 0)
        m.setKeyTexts(QStringLiteral("YPDLBH"), DrugCategoryKeys(), DrugCategoryTexts());
    // fieldIndex gives -1 when there is no YSBZ00, which is every select except kLinesSql.
    m.setColorColumn(m.fieldIndex(QStringLiteral("YSBZ00")));
    // Selects the first row only when the grid has no current row, so callers clear the current
    // index first to start at the top.
    if (m.rowCount() > 0 && grid->currentSourceRow() < 0)
        grid->setCurrentSourceRow(0);
    return true;
}

// Both filter pages start from the current patient's admission number, with empty bed fields and
// dates set to the server's today.
void TfrmBQ_Yzcfty::FormShow()
{
    TfrmOperateModel::FormShow();
    const QDate today = serverNowFromOffset().date();
    EdtCh1->clear();
    EdtCh3->clear();
    EdtZyh1->setText(CurrentPatientZYH);
    EdtZyh3->setText(CurrentPatientZYH);
    for (QDateEdit *d : {DtpKsrq1, DtpJsrq1, DtpKsrq3, DtpJsrq3})
        d->setDate(today);
    EdtZyh1->setFocus();
    // Without a current patient nothing is loaded; the user queries by hand.
    if (CurrentPatientZYH.trimmed().isEmpty())
        return;
    // Page 2's list is not loaded here, only when queried on its own page.
    openUpper1();
    openUpper3();
}

// Puts the legend for coloured return records and the right-click hint in status panel 3 while
// this form is active.
void TfrmBQ_Yzcfty::FormActivate()
{
    TfrmOperateModel::FormActivate();
    if (TfrmMain *m = frmMain()) {
        if (QLabel *hint = m->SBarPanel(3))
            hint->setText(QStringLiteral("橙色记录表示退药,单击右键可以察看退药明细"));
    }
}

// Loads page 1's batches from its filters and the current ward, then their lines.
void TfrmBQ_Yzcfty::openUpper1()
{
    const ReturnCondition c =
        DrugReturnCondition({EdtCh1->text(), EdtZyh1->text(), DtpKsrq1->date(), DtpJsrq1->date(), CurrentWardNumber()},
                            QStringLiteral("s"));
    // Clearing the current index lets open() select the first batch of the new result.
    DBGridEh1->setCurrentIndex(QModelIndex());
    if (open(DBGridEh1, requisitionsSql(c.text), c.binds))
        openLower(DBGridEh1);
}

void TfrmBQ_Yzcfty::openUpper2()
{
    // Loads page 2's queried batches of the current ward, without patient or date filters.
    if (!open(DBGridEh3, kQueriedSql.arg(entryTime("s")), {{QStringLiteral("bqh000"), CurrentWardNumber()}}))
        return;
    TQueryTableModel &m = *Model(DBGridEh3);
    // A current stay id that is empty or not a number gives 0, which skips the search and keeps
    // the row open() chose.
    const qint64 stay = CurrentPatientZYID.toLongLong();
    for (int r = 0; stay > 0 && r < m.rowCount(); ++r) {
        if (m.value(r, QStringLiteral("ZYID00")).toLongLong() == stay) {
            DBGridEh3->setCurrentSourceRow(r);
            break;
        }
    }
    openLower(DBGridEh3);
}

void TfrmBQ_Yzcfty::openUpper3()
{
    const ReturnCondition c =
        DrugReturnCondition({EdtCh3->text(), EdtZyh3->text(), DtpKsrq3->date(), DtpJsrq3->date(), CurrentWardNumber()},
                            QStringLiteral("s"));
    if (open(DBGridEh5, returnLinesSql(c.text), c.binds))
        openLower(DBGridEh5);
}

// Reloads the lower grid that belongs to an upper grid, from the upper grid's current row.
void TfrmBQ_Yzcfty::openLower(TWardGrid *upper)
{
    Pane &u = pane(upper);
    // Anything other than DBGridEh1 or DBGridEh3 is treated as DBGridEh5, so only upper grids
    // should be passed in.
    TWardGrid *lower = upper == DBGridEh1 ? DBGridEh2 : upper == DBGridEh3 ? DBGridEh4 : DBGridEh6;
    const int r = upper->currentSourceRow();
    // With no open select or no valid row the lower grid is emptied and its select closed, so
    // stale lines never stay under another batch.
    if (!u.select().isOpen() || r < 0 || r >= u.model().rowCount()) {
        pane(lower).model().clear();
        pane(lower).select().close();
        updatePopup();
        return;
    }
    // Cleared so open() makes the first line current.
    lower->setCurrentIndex(QModelIndex());
    // Page 3 finds the line being returned by the return line's CXPCID; pages 1 and 2 list a batch
    // by TQDJH0 and ZYID00.
    if (upper == DBGridEh5)
        open(lower, kSourceSql.arg(entryTime("s")), {{QStringLiteral("cxpcid"), u.model().value(r, QStringLiteral("CXPCID"))}});
    else
        open(lower, upper == DBGridEh1 ? kLinesSql.arg(kReturnColour) : kQueriedLinesSql,
             {{QStringLiteral("tqdjh0"), u.model().value(r, QStringLiteral("TQDJH0"))},
              {QStringLiteral("zyid00"), u.model().value(r, QStringLiteral("ZYID00"))}});
    updatePopup();
}

// Button states match the early returns: ReturnDrugs does nothing on page 3 and WithdrawReturn
// nothing on page 2.
void TfrmBQ_Yzcfty::pageChanged()
{
    const int page = PageControl1->currentIndex();
    TBtnCxty->setEnabled(page == 0 || page == 2);
    TBtnTy->setEnabled(page == 0 || page == 1);
    updatePopup();
}

void TfrmBQ_Yzcfty::updatePopup()
{
    // On page 1 only a line asked back has return lines to show; the source
    // line of page 3 is one by definition.
    TWardGrid *g = PageControl1->currentIndex() == 2 ? DBGridEh6 : DBGridEh2;
    TQueryTableModel &m = *Model(g);
    const int r = g->currentSourceRow();
    MenuCkty->setVisible(r >= 0 && r < m.rowCount()
                         && m.value(r, QStringLiteral("CXBZ00")).toString().trimmed() == QLatin1String("+"));
}

// Reloads the current page's lists; on page 1 the focus leaves the date edits before the filters
// are read.
void TfrmBQ_Yzcfty::Query()
{
    switch (PageControl1->currentIndex()) {
    case 0:
        // A date being typed is taken first.
        if (DtpKsrq1->hasFocus() || DtpJsrq1->hasFocus())
            EdtZyh1->setFocus();
        openUpper1();
        break;
    case 1:
        openUpper2();
        break;
    default:
        openUpper3();
        break;
    }
}

// Asks for the stored procedure to return either one order group (group) or every drug of the
// batch for the stay.
void TfrmBQ_Yzcfty::ReturnDrugs(bool group)
{
    const int page = PageControl1->currentIndex();
    // Page 3 lists returns only, so there is nothing to return there.
    if (page == 2)
        return;
    TWardGrid *upper = page == 0 ? DBGridEh1 : DBGridEh3;
    TWardGrid *lower = page == 0 ? DBGridEh2 : DBGridEh4;
    Pane &u = pane(upper);
    const int r = upper->currentSourceRow();
    if (!u.select().isOpen() || r < 0 || r >= u.model().rowCount())
        return;
    const QVariant batch = u.model().value(r, QStringLiteral("TQDJH0"));
    const QVariant stay = u.model().value(r, QStringLiteral("ZYID00"));
    QVariant order;
    // The group is named by the YZID00 of the lower grid's current line, so a line must be
    // current.
    if (group) {
        const int l = lower->currentSourceRow();
        if (l < 0 || l >= Model(lower)->rowCount()) {
            ShowInfo(QStringLiteral("请先选择要退药的医嘱！"));
            return;
        }
        order = Model(lower)->value(l, QStringLiteral("YZID00"));
    }
    const QString name = u.model().value(r, QStringLiteral("BRXM00")).toString().trimmed();
    if (!AskYesNo(QStringLiteral("是否真的要退病人 \"%1\"%2")
                      .arg(name, group ? QStringLiteral("同组医嘱的所有药品") : QStringLiteral("本次申领的所有药品")),
                  QStringLiteral("药品删除确认")))
        return;
    // The stored procedure receives the batch, plus either the order (group) or the stay (whole
    // batch), never both; PYPQLPC and PSFBFTY are sent as null.
    try {
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_BQ_YZYPTY"));
        p.setParam(QStringLiteral("PTQDJH0"), batch)
            .setParam(QStringLiteral("PYZID00"), group ? order : QVariant())
            .setParam(QStringLiteral("PCZY000"), CurrentUserNumber())
            .setParam(QStringLiteral("PZYID00"), group ? QVariant() : stay)
            .setParam(QStringLiteral("PYPQLPC"), QVariant())
            .setParam(QStringLiteral("PSFBFTY"), QVariant());
        p.execProc();
    } catch (const db::DbError &e) {
        // On a database error the result is kept in DBErrorResult and nothing is reloaded or
        // refunded.
        DBErrorResult = HandleDBError(kYzcftyCaption, e.text());
        return;
    }
    // Row 2 is kept, for example: if the reloaded list still has three or more rows, row 2 is made
    // current again; with fewer, the row chosen by the reload stays (row 0 on page 1, the current
    // patient's row on page 2).
    const int keep = upper->currentSourceRow();
    if (page == 0)
        openUpper1();
    else
        openUpper2();
    if (keep >= 0 && keep < Model(upper)->rowCount() && upper->currentSourceRow() != keep)
        upper->setCurrentSourceRow(keep);
    ShowInfo(QStringLiteral("成功！\n如果药房已发药，请通知药房退药操作;\n如果病区已领药，请到药房退药。"));
    // Runs after the success message, with 0 as the order when the whole batch was returned.
    RefundExtraFees(stay.toDouble(), batch.toDouble(), group ? order.toDouble() : 0.0, this);
}

// Withdraws a return request, for one order group or for the whole batch of the stay, on page 1 or
// page 3.
void TfrmBQ_Yzcfty::WithdrawReturn(bool group)
{
    const int page = PageControl1->currentIndex();
    // Page 2 lists lines sent back by the pharmacy, which carry no withdrawable request here.
    if (page == 1)
        return;
    TWardGrid *upper = page == 0 ? DBGridEh1 : DBGridEh5;
    TWardGrid *lower = page == 0 ? DBGridEh2 : DBGridEh6;
    Pane &u = pane(upper);
    const int r = upper->currentSourceRow();
    if (!u.select().isOpen() || r < 0 || r >= u.model().rowCount())
        return;
    // Page 3 takes every value from the line the return line returns.
    const int l = lower->currentSourceRow();
    const bool haveLine = l >= 0 && l < Model(lower)->rowCount();
    // On page 3 the source line is always needed, group or not, since batch and stay are read from
    // it.
    if ((page == 2 || group) && !haveLine) {
        ShowInfo(QStringLiteral("请先选择要撤销退药的医嘱！"));
        return;
    }
    // On page 1 batch and stay come from the upper batch row; on page 3 from the lower source
    // line, because a return line's own TQDJH0 is not used.
    TQueryTableModel &from = page == 2 ? *Model(lower) : u.model();
    const int fromRow = page == 2 ? l : r;
    const QVariant batch = from.value(fromRow, QStringLiteral("TQDJH0"));
    const QVariant stay = from.value(fromRow, QStringLiteral("ZYID00"));
    // Read whenever a line is current but passed to the procedure only for a group withdrawal.
    const QVariant order = haveLine ? Model(lower)->value(l, QStringLiteral("YZID00")) : QVariant();
    const QString name = u.model().value(r, QStringLiteral("BRXM00")).toString().trimmed();
    if (!AskYesNo(QStringLiteral("是否真的要撤销病人 \"%1\"%2")
                      .arg(name, group ? QStringLiteral("同组医嘱药品的退药申请")
                                       : QStringLiteral("本次申领的所有药品的退药申请")),
                  QStringLiteral("撤销退药确认")))
        return;
    try {
        // Same parameter rule as the return: the order for a group, the stay for a whole batch,
        // and no PSFBFTY parameter.
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_BQ_YZYPTY_CX"));
        p.setParam(QStringLiteral("PTQDJH0"), batch)
            .setParam(QStringLiteral("PYZID00"), group ? order : QVariant())
            .setParam(QStringLiteral("PCZY000"), CurrentUserNumber())
            .setParam(QStringLiteral("PZYID00"), group ? QVariant() : stay)
            .setParam(QStringLiteral("PYPQLPC"), QVariant());
        p.execProc();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kYzcftyCaption, e.text());
        return;
    }
    const int keep = upper->currentSourceRow();
    // The page's filters are read again so the reload shows the same list as before the
    // withdrawal.
    const ReturnCondition c = page == 0 ? DrugReturnCondition({EdtCh1->text(), EdtZyh1->text(), DtpKsrq1->date(),
                                                            DtpJsrq1->date(), CurrentWardNumber()},
                                                           QStringLiteral("s"))
                                     : DrugReturnCondition({EdtCh3->text(), EdtZyh3->text(), DtpKsrq3->date(),
                                                            DtpJsrq3->date(), CurrentWardNumber()},
                                                           QStringLiteral("s"));
    // Signals are blocked while the upper grid is cleared, reopened and its row restored, so the
    // lower grid is not reloaded at each step.
    upper->blockSignals(true);
    upper->setCurrentIndex(QModelIndex());
    const bool reopened = open(upper, page == 0 ? requisitionsSql(c.text) : returnLinesSql(c.text), c.binds);
    if (reopened && keep >= 0 && keep < Model(upper)->rowCount())
        upper->setCurrentSourceRow(keep);
    upper->blockSignals(false);
    ShowInfo(QStringLiteral("撤销成功!"));
    // One explicit reload of the lower grid after the signals are restored.
    openLower(upper);
}

// Opens the loose-prescription return screen by its form name; no command right is tested here.
void TfrmBQ_Yzcfty::OpenLooseReturns() { OpenScreen(QStringLiteral("frmBQ_LSCFWH")); }

// Shows the return lines of the grid's current line; an empty grid or no current row does nothing.
void TfrmBQ_Yzcfty::ShowReturnLines(TWardGrid *grid)
{
    TQueryTableModel &m = *Model(grid);
    const int r = grid->currentSourceRow();
    if (r < 0 || r >= m.rowCount())
        return;
    // The dialog is created with only this form as parent, so the order id and batch number are
    // set in these two values first.
    ReturnLinesOrderId = m.value(r, QStringLiteral("YZID00")).toDouble();
    ReturnLinesBatchNo = m.value(r, QStringLiteral("TQDJH0")).toDouble();
    TfrmBQ_Cktyjl dialog(this);
    execDialog(dialog);
}

// Enter or Return in a filter edit runs the current page's query.
bool TfrmBQ_Yzcfty::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter)
            && (watched == EdtCh1 || watched == EdtZyh1 || watched == EdtCh3 || watched == EdtZyh3)) {
            if (guard())
                Query();
            // The key is consumed even when the right is refused, so it goes no further; other
            // events reach the base form.
            return true;
        }
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

} // namespace ward
