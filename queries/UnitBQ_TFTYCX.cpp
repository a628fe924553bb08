/*
 * Builds and runs the ward's refund and drug-return query screen: four tabs, each with an upper
 * grid of lines and a lower grid that follows the upper grid's current row. buildForm creates the
 * grids in page order as Panes, two per page, so pane index page*2 is the upper grid and page*2+1
 * the lower; UpperGrid, LowerGrid and pane() rely on that order. Query builds the shown page's SQL
 * from the filter widgets through criteria() and opens the upper pane, then followCursor opens the
 * lower pane from link fields of the current upper row. The m_following flag gates that follow and
 * is turned off while grids are opened, printed or the form closes.
 */
#include "queries/UnitBQ_TFTYCX.h"

#include "components/DateEdits.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/LoginNumbers.h"
#include "app/TfrmDB.h"
#include "components/GridSort.h"
#include "components/TDBgridEhAgent.h"
#include "components/TDbGridEhFilter.h"
#include "components/TExpandComboBox.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/TitledGridPane.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// Also used as the title of every database error report raised by this form.
const QString kTFTYCXCaption = QStringLiteral("病人退费/退药查询");
// Command right checked at click time before each toolbar action except exit and help.
const QString kTFTYCXAction = QStringLiteral("BQ_Q_TFTYCX");

// Column sets: each pane selects and shows these fields under these titles, in this order; pages[]
// in buildForm picks the upper and lower set of each tab.
const QList<ReturnColumn> kCharged = {{"ZYH000", "住院号"},     {"BRXM00", "姓名"},   {"XMMC00", "项目名称"},
                                     {"SL0000", "数量"},       {"DW0000", "单位"},   {"ZFJE00", "金额"},
                                     {"JZRQSJ", "记账日期时间"}, {"SFRYXM", "记账人"}, {"DJH000", "收费单号"},
                                     {"KDBQMC", "开单病区"},   {"ZXKSMC", "执行科室"}};
const QList<ReturnColumn> kRefundsOfLine = {{"FYZT00", "状态"},         {"XMMC00", "项目名称"}, {"SL0000", "数量"},
                                           {"DW0000", "单位"},         {"ZFJE00", "金额"},
                                           {"KDRQSJ", "申请退费日期"}, {"LRXM00", "申请人"},   {"DJH000", "退费单号"},
                                           {"JZRQSJ", "退费日期时间"}};
const QList<ReturnColumn> kRefunds = {{"FYZT00", "状态"},         {"ZYH000", "住院号"},       {"BRXM00", "姓名"},
                                     {"XMMC00", "项目名称"},     {"SL0000", "数量"},         {"DW0000", "单位"},
                                     {"ZFJE00", "金额"},         {"KDRQSJ", "申请日期时间"}, {"LRXM00", "申请人"},
                                     {"DJH000", "退费单号"},     {"JZRQSJ", "退费日期时间"}, {"KDBQMC", "开单病区"},
                                     {"ZXKSMC", "执行科室"}};
const QList<ReturnColumn> kSources = {
    {"YPLY00", "零"},     {"SRRQ00", "申请日期"}, {"CH0000", "床号"},        {"ZYH000", "住院号"},
    {"BRXM00", "姓名"},   {"YFBMMC", "药房"},     {"YPMC00", "药品名称"},     {"LYL000", "领药量"},
    {"QLZTMC", "状态"},   {"LYRXM0", "领药人"},   {"CKDH00", "出库单/处方号"}, {"YZID00", "医嘱号"},
    {"JL0000", "剂量"},   {"YPYFMC", "用法"},     {"PCMC00", "频次"},        {"ZYTS00", "贴数"},
    {"LSDJ00", "零售价"}};
const QList<ReturnColumn> kReturnsOfLine = {{"SRRQ00", "申请日期"}, {"YPMC00", "药品名称"}, {"LYL000", "领药量"},
                                           {"QLZTMC", "状态"},     {"CZYXM0", "申请人"},   {"CKDH00", "出库单/处方号"},
                                           {"JL0000", "剂量"},     {"YPYFMC", "用法"},     {"PCMC00", "频次"},
                                           {"ZYTS00", "贴数"},     {"LSDJ00", "零售价"}};
const QList<ReturnColumn> kReturns = {
    {"YPLY00", "零"},     {"SRRQ00", "申请日期"}, {"CH0000", "床号"},        {"ZYH000", "住院号"},
    {"BRXM00", "姓名"},   {"YFBMMC", "药房"},     {"YPMC00", "药品名称"},     {"LYL000", "领药量"},
    {"QLZTMC", "状态"},   {"CZYXM0", "申请人"},   {"CKDH00", "出库单/处方号"}, {"JL0000", "剂量"},
    {"YPYFMC", "用法"},   {"PCMC00", "频次"},     {"ZYTS00", "贴数"},        {"LSDJ00", "零售价"},
    {"YZID00", "医嘱号"}};
const QList<ReturnColumn> kSourceOfReturn = {{"SRRQ00", "申请日期"}, {"YPMC00", "药品名称"}, {"LYL000", "领药量"},
                                            {"QLZTMC", "状态"},     {"LYRXM0", "领药人"},   {"CKDH00", "出库单/处方号"},
                                            {"JL0000", "剂量"},     {"YPYFMC", "用法"},     {"PCMC00", "频次"},
                                            {"ZYTS00", "贴数"},     {"LSDJ00", "零售价"}};

// Link fields added to a select list so that followCursor can read them from the upper row, though
// no column shows them: a fee line is matched by YJDJH0 and MXID00, a refund line by CXDJH0 and
// MXID00, a drug line by ZYID00 with its YPQLPC and CXPCID.
const QStringList kRefundLinks = {QStringLiteral("YJDJH0"), QStringLiteral("MXID00")};
const QStringList kRefundLineLinks = {QStringLiteral("CXDJH0"), QStringLiteral("MXID00")};
const QStringList kDrugLinks = {QStringLiteral("ZYID00"), QStringLiteral("YPQLPC"), QStringLiteral("CXPCID")};

// Indexed by tab: pageChanged takes the date caption and Print the listing header from the current
// page's entry, so both arrays keep the tab order of pages[].
const char *const kDateLabels[] = {"原始记账日期：", "退费申请日期：", "原始申领日期：", "退药申请日期："};
const char *const kPrintHeaders[] = {"退费收费项目", "费用冲销记录", "退药药品", "退药冲销记录"};

} // namespace

// A grid pane that also keeps the column set its select lists are built from; the titles are
// copied from it once in buildForm.
struct TfrmBQ_TFTYCX::Pane : TitledGridPane {
    using TitledGridPane::TitledGridPane;
    QList<ReturnColumn> columns;
};

TfrmBQ_TFTYCX::TfrmBQ_TFTYCX(QWidget *parent) : TfrmChildModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_TFTYCX"));
    setWindowTitle(kTFTYCXCaption);
    // Only widgets are built here; data is loaded later, by FormShow for the department list and
    // by Query for the grids.
    buildForm();
}

TfrmBQ_TFTYCX::~TfrmBQ_TFTYCX() = default;

void TfrmBQ_TFTYCX::buildForm()
{
    auto *root = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TlBtnSearch = addToolBarButton(bar, "TlBtnSearch", QStringLiteral("查询(&Q)"));
    TBtnFilter = addToolBarButton(bar, "TBtnFilter", QStringLiteral("过滤(&F)"));
    TBtnOption = addToolBarButton(bar, "TBtnOption", QStringLiteral("选项(&O)"));
    TBtnPrint = addToolBarButton(bar, "TBtnPrint", QStringLiteral("打印(&P)"));
    TBtnExit = addToolBarButton(bar, "TBtnExit", QStringLiteral("退出(&X)"));
    BtnHelp = addToolBarButton(bar, "BtnHelp", QStringLiteral("帮助(&H)"));
    root->addWidget(bar);

    auto *filters = new QHBoxLayout;
    // Makes a line edit with an object name, as the other named widgets get one.
    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    edZYH = edit("edZYH");
    edXM = edit("edXM");
    edDjh = edit("edDjh");
    LabelRq = new QLabel(QStringLiteral("记账日期："), this);
    LabelRq->setObjectName(QStringLiteral("LabelRq"));
    edFromCZRQ = namedDateEdit(this, "edFromCZRQ");
    edEndCZRQ = namedDateEdit(this, "edEndCZRQ");
    ECmbKdks = new TExpandComboBox(this);
    ECmbKdks->setObjectName(QStringLiteral("ECmbKdks"));
    filters->addWidget(new QLabel(QStringLiteral("住 院 号："), this));
    filters->addWidget(edZYH);
    filters->addWidget(new QLabel(QStringLiteral("姓名"), this));
    filters->addWidget(edXM);
    filters->addWidget(new QLabel(QStringLiteral("收费单号："), this));
    filters->addWidget(edDjh);
    filters->addWidget(LabelRq);
    filters->addWidget(edFromCZRQ);
    filters->addWidget(new QLabel(QStringLiteral("至"), this));
    filters->addWidget(edEndCZRQ);
    filters->addWidget(new QLabel(QStringLiteral("开单科室："), this));
    filters->addWidget(ECmbKdks);
    LabelZt = new QLabel(QStringLiteral("状态:"), this);
    LabelZt->setObjectName(QStringLiteral("LabelZt"));
    filters->addWidget(LabelZt);
    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto *states = new QHBoxLayout(GroupBox2);
    RBtnAll = addRadioButton(GroupBox2, states, "RBtnAll", QStringLiteral("所有"));
    RBtnWt = addRadioButton(GroupBox2, states, "RBtnWt", QStringLiteral("已申请但未退"));
    RBtnYt = addRadioButton(GroupBox2, states, "RBtnYt", QStringLiteral("已退"));
    // Starting on "所有" makes criteria() return RefundReturnState::All until another state is
    // chosen.
    RBtnAll->setChecked(true);
    filters->addWidget(GroupBox2);
    filters->addStretch();
    root->addLayout(filters);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // One row per tab: tab title, object names of the upper and lower grid, the caption above the
    // lower grid, and the two column sets.
    const struct {
        const char *title, *upper, *lower, *panel;
        const QList<ReturnColumn> *upperColumns, *lowerColumns;
    } pages[] = {
        {"退费查询1", "DBGridEhBcjzxm", "DBGridEhCxjzxm", "退费信息：", &kCharged, &kRefundsOfLine},
        {"退费查询2", "DBGridEhCxjzxm1", "DBGridEhBcjzxm1", "原始记账信息：", &kRefunds, &kCharged},
        {"退药查询1", "DBGridEhBccf", "DbGridEhCxcf", "退药信息：", &kSources, &kReturnsOfLine},
        {"退药查询2", "DBGridEhCxcf1", "DBGridEhBccf1", "原始药品信息：", &kReturns, &kSourceOfReturn},
    };
    // Listed in the same page, upper-then-lower order as the loop below fills them, so slot n
    // receives the grid of pane n.
    TWardGrid **gridSlots[] = {&DBGridEhBcjzxm, &DBGridEhCxjzxm, &DBGridEhCxjzxm1, &DBGridEhBcjzxm1,
                           &DBGridEhBccf,   &DbGridEhCxcf,   &DBGridEhCxcf1,   &DBGridEhBccf1};
    // Every pane reads through this one connection.
    db::Connection &conn = frmDB()->DBHis();
    int slot = 0;
    for (int p = 0; p < 4; ++p) {
        auto *page = new QWidget(PageControl1);
        auto *v = new QVBoxLayout(page);
        auto *split = new QSplitter(Qt::Vertical, page);
        for (int part = 0; part < 2; ++part) {
            auto *g = new TWardGrid(page);
            g->setObjectName(QLatin1String(part == 0 ? pages[p].upper : pages[p].lower));
            // Whole-row selection is set only on the upper grids of the two refund tabs.
            if (part == 0 && p < 2)
                g->setSelectionBehavior(QAbstractItemView::SelectRows);
            auto pane = std::make_unique<Pane>(conn, g);
            pane->columns = part == 0 ? *pages[p].upperColumns : *pages[p].lowerColumns;
            for (const ReturnColumn &column : std::as_const(pane->columns))
                pane->titles << QString::fromUtf8(column.title);
            *gridSlots[slot++] = g;
            // The lower grid sits in a box under its caption label and takes the box's spare
            // height; the upper grid goes into the splitter directly.
            if (part == 1) {
                auto *box = new QWidget(split);
                auto *bv = new QVBoxLayout(box);
                bv->setContentsMargins(0, 0, 0, 0);
                bv->addWidget(new QLabel(QString::fromUtf8(pages[p].panel), box));
                bv->addWidget(g, 1);
                split->addWidget(box);
            } else {
                split->addWidget(g);
            }
            // Pushing upper before lower on each page is what makes UpperGrid(p) index page*2 and
            // LowerGrid(p) index page*2+1.
            m_panes.push_back(std::move(pane));
        }
        v->addWidget(split, 1);
        PageControl1->addTab(page, QString::fromUtf8(pages[p].title));
        // Each tab gets its own filter and column-chooser agent, both bound to its upper grid; the
        // toolbar picks them by the current tab index.
        m_filters[size_t(p)] = new TDbGridEhFilter(this);
        m_filters[size_t(p)]->setDbGridEh(UpperGrid(p));
        m_agents[size_t(p)] = new TDBgridEhAgent(this);
        m_agents[size_t(p)]->setSource(UpperGrid(p));
    }
    root->addWidget(PageControl1, 1);

    // The right is checked on every click rather than once, so a refused click does nothing and
    // the next click is checked again.
    const auto guarded = [this](QToolButton *b, std::function<void()> run) {
        connect(b, &QToolButton::clicked, this, [run] {
            if (CommandAllowed(kTFTYCXAction))
                run();
        });
    };
    guarded(TlBtnSearch, [this] { Query(); });
    guarded(TBtnFilter, [this] { m_filters[size_t(PageControl1->currentIndex())]->Filter(); });
    guarded(TBtnOption, [this] { m_agents[size_t(PageControl1->currentIndex())]->ShowColumnChooser(); });
    guarded(TBtnPrint, [this] { Print(); });
    connect(TBtnExit, &QToolButton::clicked, this, [this] { close(); });
    connect(BtnHelp, &QToolButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("病人退费查询")); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { pageChanged(); });
    // An upper grid's row change opens its lower list only while following is on and that grid's
    // tab is shown, so a hidden tab's lower list is left as it is.
    for (int p = 0; p < 4; ++p)
        connect(UpperGrid(p), &TWardGrid::currentSourceRowChanged, this, [this, p] {
            if (m_following && PageControl1->currentIndex() == p)
                followCursor(p);
        });
    // These filter widgets route key presses through eventFilter for Enter and Space handling.
    for (QWidget *w : {static_cast<QWidget *>(edZYH), static_cast<QWidget *>(edXM), static_cast<QWidget *>(edDjh),
                       static_cast<QWidget *>(edFromCZRQ), static_cast<QWidget *>(edEndCZRQ),
                       static_cast<QWidget *>(ECmbKdks), static_cast<QWidget *>(RBtnAll), static_cast<QWidget *>(RBtnWt),
                       static_cast<QWidget *>(RBtnYt)})
        w->installEventFilter(this);
}

TWardGrid *TfrmBQ_TFTYCX::UpperGrid(int page) const { return m_panes.at(size_t(page * 2))->grid(); }

TWardGrid *TfrmBQ_TFTYCX::LowerGrid(int page) const { return m_panes.at(size_t(page * 2 + 1))->grid(); }

// Linear search over the eight panes; a grid that no pane holds yields the first pane, never a
// null reference.
TfrmBQ_TFTYCX::Pane &TfrmBQ_TFTYCX::pane(TWardGrid *grid) const
{
    for (const auto &p : m_panes)
        if (p->grid() == grid)
            return *p;
    return *m_panes.front();
}

TQueryTableModel *TfrmBQ_TFTYCX::Model(TWardGrid *grid) const { return &pane(grid).model(); }

void TfrmBQ_TFTYCX::FormShow()
{
    TfrmChildModel::FormShow();
    // Both dates start at the server's date, so the first query covers that single day.
    const QDate today = serverNowFromOffset().date();
    edFromCZRQ->setDate(today);
    edEndCZRQ->setDate(today);
    if (!CurrentPatientZYH.trimmed().isEmpty())
        edZYH->setText(CurrentPatientZYH);
    // The leading blank item with a blank value means no department: criteria() sets c.department
    // only for an index above 0.
    QStringList items{QString()}, values{QString()};
    try {
        db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT b.KSH000, m.BMMC00 FROM BM_BQKS00 b JOIN BM_BMBM00 m "
                                                     "ON m.BMBH00 = b.KSH000 WHERE b.BQH000 = :w ORDER BY b.KSH000"));
        q.bind(QStringLiteral("w"), CurrentWardNumber()).exec();
        while (q.next()) {
            items << q.text(QStringLiteral("BMMC00")).trimmed();
            values << QString::number(q.integer(QStringLiteral("KSH000")));
        }
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kTFTYCXCaption, e.text());
    }
    ECmbKdks->setItemsAndValues(items, values);
    ECmbKdks->setCurrentIndex(0);
    // Each tab's agent is created here, once the grids exist.
    for (TDBgridEhAgent *a : m_agents)
        a->AgentCreate();
    LabelRq->setText(QStringLiteral("记账日期："));
}

void TfrmBQ_TFTYCX::FormClose()
{
    // Turned off first so that row changes fired while the grids close do not reopen lower lists.
    m_following = false;
    TfrmChildModel::FormClose();
}

void TfrmBQ_TFTYCX::pageChanged()
{
    const int page = PageControl1->currentIndex();
    // Switching tabs closes all eight panes and clears every filter, so the new tab stays empty
    // until 查询 is pressed.
    for (const auto &p : m_panes)
        p->close();
    for (TDbGridEhFilter *f : m_filters)
        f->ClearFilter();
    LabelRq->setText(QString::fromUtf8(kDateLabels[page]));
    // The state radio group and its label are hidden on 退药查询1 (index 2) and shown on the other
    // three tabs.
    const bool states = page != 2;
    GroupBox2->setVisible(states);
    LabelZt->setVisible(states);
}

RefundReturnCriteria TfrmBQ_TFTYCX::criteria() const
{
    RefundReturnCriteria c;
    c.ward = CurrentWardNumber();
    c.from = edFromCZRQ->date();
    c.to = edEndCZRQ->date();
    c.number = edZYH->text();
    c.name = edXM->text();
    c.bill = edDjh->text();
    if (ECmbKdks->currentIndex() > 0)
        c.department = ECmbKdks->currentValue();
    // For example, with 已申请但未退 checked the state is Pending, with 已退 Done, and otherwise All.
    c.state = RBtnWt->isChecked()   ? RefundReturnState::Pending
              : RBtnYt->isChecked() ? RefundReturnState::Done
                                    : RefundReturnState::All;
    return c;
}

// Delegates to the pane with the form caption for error reporting; the result is false when the
// pane did not open.
bool TfrmBQ_TFTYCX::open(TWardGrid *grid, const QString &sql, const QVariantMap &binds)
{
    return pane(grid).open(sql, binds, kTFTYCXCaption);
}

void TfrmBQ_TFTYCX::Query()
{
    const int page = PageControl1->currentIndex();
    // The tab index is cast straight to the page kind, so the tab order in pages[] has to match
    // RefundReturnPage's order.
    const RefundReturnPage kind = RefundReturnPage(page);
    const ReturnQueryCondition c = RefundReturnCondition(kind, criteria());
    Pane &upper = pane(UpperGrid(page));
    // The page's other list waits for the new rows.
    Pane &lower = pane(LowerGrid(page));
    // The lower list is closed first so it never shows rows of a previous upper result.
    lower.close();
    QString sql;
    switch (kind) {
    case RefundReturnPage::RefundSource:
        // The select list is the pane's columns plus the page's link fields; c.text() gives the
        // WHERE condition whose values are bound through c.binds.
        sql = QStringLiteral("SELECT %1 FROM VW_BQ_TF0000 WHERE %2 ORDER BY ZYH000, CZRQ00")
                  .arg(ReturnSelectList(upper.columns, kRefundLinks), c.text());
        break;
    case RefundReturnPage::RefundApplied:
        sql = QStringLiteral("SELECT %1 FROM VW_BQ_TFCXJL WHERE %2 ORDER BY ZYH000, KDRQ00")
                  .arg(ReturnSelectList(upper.columns, kRefundLineLinks), c.text());
        break;
    case RefundReturnPage::ReturnSource:
        // Both drug pages read the same view and differ only in the CXBZ00 values they accept: '%'
        // or '+' on this page, '-' on the applied page.
        sql = QStringLiteral("SELECT %1 FROM VW_BQ_YZYPTY WHERE CXBZ00 IN ('%', '+') AND %2 ORDER BY CH0000, SRRQ00")
                  .arg(ReturnSelectList(upper.columns, kDrugLinks), c.text());
        break;
    case RefundReturnPage::ReturnApplied:
        sql = QStringLiteral("SELECT %1 FROM VW_BQ_YZYPTY WHERE CXBZ00 = '-' AND %2 ORDER BY CH0000, SRRQ00")
                  .arg(ReturnSelectList(upper.columns, kDrugLinks), c.text());
        break;
    }
    // Following is off during the open so row changes fired while the model reloads do not each
    // run followCursor.
    m_following = false;
    const bool opened = open(upper.grid(), sql, c.binds);
    m_following = true;
    if (!opened)
        return;
    // When rows arrived but none is current, the first becomes current; followCursor is then
    // called directly so the lower list opens even if no row-change signal fired. A failed open
    // has already returned with the lower list closed.
    if (upper.model().rowCount() > 0 && upper.grid()->currentSourceRow() < 0)
        upper.grid()->setCurrentSourceRow(0);
    followCursor(page);
}

void TfrmBQ_TFTYCX::followCursor(int page)
{
    Pane &upper = pane(UpperGrid(page));
    Pane &lower = pane(LowerGrid(page));
    const int r = upper.grid()->currentSourceRow();
    // The lower list is closed when the upper pane is not open, has no current row, or the row
    // lies past the model's rows, as after an empty result.
    if (!upper.select().isOpen() || r < 0 || r >= upper.model().rowCount()) {
        lower.close();
        return;
    }
    // Reads a field of the current upper row by name, link fields included.
    const auto v = [&](const char *field) { return upper.model().value(r, QLatin1String(field)); };
    // Each list names the fee line as well, so that the rows shown below
    // are those of the line above, not of every line of its request.
    switch (RefundReturnPage(page)) {
    // 退费查询1: refunds whose CXDJH0 equals the fee line's YJDJH0; 退费查询2 the reverse. 退药查询1: return
    // lines whose CXPCID equals the drug line's YPQLPC; 退药查询2: source lines whose YPQLPC equals
    // the return's CXPCID, each within the same ZYID00.
    case RefundReturnPage::RefundSource:
        open(lower.grid(),
             QStringLiteral("SELECT %1 FROM VW_BQ_TFCXJL WHERE CXDJH0 = :cxdjh0 AND MXID00 = :mxid00 ORDER BY KDRQ00")
                 .arg(ReturnSelectList(lower.columns, kRefundLineLinks)),
             {{QStringLiteral("cxdjh0"), v("YJDJH0")}, {QStringLiteral("mxid00"), v("MXID00")}});
        break;
    case RefundReturnPage::RefundApplied:
        open(lower.grid(),
             QStringLiteral("SELECT %1 FROM VW_BQ_TF0000 WHERE YJDJH0 = :yjdjh0 AND MXID00 = :mxid00 ORDER BY CZRQ00")
                 .arg(ReturnSelectList(lower.columns, kRefundLinks)),
             {{QStringLiteral("yjdjh0"), v("CXDJH0")}, {QStringLiteral("mxid00"), v("MXID00")}});
        break;
    case RefundReturnPage::ReturnSource:
        open(lower.grid(),
             QStringLiteral("SELECT %1 FROM VW_BQ_YZYPTY WHERE ZYID00 = :zyid00 AND CXPCID = :ypqlpc ORDER BY SRRQ00")
                 .arg(ReturnSelectList(lower.columns, kDrugLinks)),
             {{QStringLiteral("zyid00"), v("ZYID00")}, {QStringLiteral("ypqlpc"), v("YPQLPC")}});
        break;
    case RefundReturnPage::ReturnApplied:
        open(lower.grid(),
             QStringLiteral("SELECT %1 FROM VW_BQ_YZYPTY WHERE ZYID00 = :zyid00 AND YPQLPC = :cxpcid ORDER BY SRRQ00")
                 .arg(ReturnSelectList(lower.columns, kDrugLinks)),
             {{QStringLiteral("zyid00"), v("ZYID00")}, {QStringLiteral("cxpcid"), v("CXPCID")}});
        break;
    }
}

void TfrmBQ_TFTYCX::Print()
{
    const int page = PageControl1->currentIndex();
    // The list below would follow every printed row.
    m_following = false;
    UpperGrid(page)->printListing(QString::fromUtf8(kPrintHeaders[page]));
    m_following = true;
}

// Enter in a filter widget moves focus to the next widget in the focus chain and is consumed, so
// it never reaches the widget itself. Space with no modifier on the department combo opens its
// list. Everything else goes to the base filter.
bool TfrmBQ_TFTYCX::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (auto *w = qobject_cast<QWidget *>(watched))
                w->nextInFocusChain()->setFocus();
            return true;
        }
        if (watched == ECmbKdks && k->key() == Qt::Key_Space && k->modifiers() == Qt::NoModifier) {
            ECmbKdks->showPopup();
            return true;
        }
    }
    return TfrmChildModel::eventFilter(watched, event);
}

} // namespace ward
