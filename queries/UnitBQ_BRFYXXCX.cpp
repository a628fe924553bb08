/*
 * Shows the fee details of one in-hospital patient of the current ward. FormShow fills the patient
 * list from the ward's accounts, and a click or a search picks a record. Picking a record fills
 * the header, sets m_stay to its stay id, resets both trees to a bare root named after the
 * patient, and fills the two summary lists. Double-clicking a root queries fee sums and builds
 * that tree. Choosing a node opens its fee lines in the grid behind the tree. An empty m_stay
 * means no stay is chosen, and every fee query then returns early.
 */
#include "queries/UnitBQ_BRFYXXCX.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/UnitBQ_YZPublic.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "queries/FeeFlowParts.h"
#include "queries/QueryScreenKit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ward {

namespace {

// Right name for this screen; both the toolbar and allowed() check it.
const QString kBRFYXXCXRight = QStringLiteral("BQ_Q_BRFYXXCX");
// Item-data roles for the invoice-item id and the day on tree nodes; nodeChosen reads them back to
// filter the fee lines.
constexpr int kFpxmRole = Qt::UserRole + 1;
constexpr int kDayRole = Qt::UserRole + 2;

// Draws a 10-pixel disc on a transparent 12x12 pixmap. The trimmed text "男" gets one colour and
// anything else, including empty text, gets the other.
QIcon patientSexIcon(const QString &sex)
{
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setBrush(sex.trimmed() == QStringLiteral("男") ? QColor(0x40, 0x70, 0xD0) : QColor(0xE0, 0x60, 0x90));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(1, 1, 10, 10);
    return QIcon(p);
}

// Both grids take these columns; the field names match the SELECT built in nodeChosen.
QList<WardQueryColumn> lineColumns()
{
    return {{"XMMC00", "项目名称"}, {"XMDJ00", "单价"},     {"XMSL00", "数量"},   {"HJJE00", "合计金额"},
            {"ZFJE00", "自付金额"}, {"CZRQ00", "记账日期"}, {"CZSJ00", "记账时间"}, {"CZYXM0", "记账人"},
            {"DJH000", "单据号"}};
}

// Recursively copies the built nodes under parent. Every node, not only leaves, gets both the
// FPXMID and the CZRQ00 of its data, and nodeChosen decides by depth which of them to use.
void addTreeNodes(QTreeWidgetItem *parent, const QList<FeeTreeNode> &nodes)
{
    for (const FeeTreeNode &n : nodes) {
        auto *item = new QTreeWidgetItem(parent, {n.text});
        item->setData(0, kFpxmRole, n.data.FPXMID);
        item->setData(0, kDayRole, n.data.CZRQ00);
        addTreeNodes(item, n.children);
    }
}

} // namespace

TfrmBQ_BRFYXXCX::TfrmBQ_BRFYXXCX(QWidget *parent) : TfrmQueryModel(parent)
{
    setWindowTitle(QStringLiteral("病人费用详细查询"));
    resize(1000, 640);
    auto *tools = new WardQueryToolBar(this, kBRFYXXCXRight);
    // Takes the search mode and text from typedSearch and runs Search with them.
    BtnQuery = tools->addButton("BtnQuery", QStringLiteral("查询(&Q)"), [this] {
        const auto [mode, text] = typedSearch();
        Search(mode, text);
    });
    BtnExit = tools->addExit("BtnExit");
    BtnHelp = tools->addHelp(QStringLiteral("病人费用信息查询"), "BtnHelp");
    tools->addStretch();

    ListViewBRXX = new QListWidget(this);
    ListViewBRXX->setObjectName(QStringLiteral("ListViewBRXX"));
    ListViewBRXX->setToolTip(QStringLiteral("病人床位姓名(0)"));

    auto *head = new QGridLayout;
    buildHeader(this, head, {{"EditCH", QStringLiteral("床号:(&1)"), 0, 0},
                             {"EditZYH", QStringLiteral("住院号:"), 0, 1},
                             {"EditXM", QStringLiteral("姓名:"), 0, 2},
                             {"EditXB", QStringLiteral("性别:"), 0, 3},
                             {"EditXE", QStringLiteral("限额:"), 1, 0},
                             {"EditSJYE", QStringLiteral("实际余额:"), 1, 1},
                             {"EditYKYE", QStringLiteral("可用余额:"), 1, 2},
                             {"EditRYRQ", QStringLiteral("入院日期:"), 1, 3}});
    // Search keys in the header edits run Search only when the screen's right is allowed.
    installSearchKeys([this](int mode, const QString &text) {
        if (allowed())
            Search(mode, text);
    });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    m_byItem = new WardQueryGrid(this, QStringLiteral("DBGridEh1"));
    m_byItem->setColumns(lineColumns());
    m_byDay = new WardQueryGrid(this, QStringLiteral("DBGridEh2"));
    m_byDay->setColumns(lineColumns());
    DBGridEh1 = m_byItem->grid();
    DBGridEh2 = m_byDay->grid();
    InstallFeeGridKeys(DBGridEh1);
    InstallFeeGridKeys(DBGridEh2);
    // Builds one tab: a splitter with the tree on the left and a stack on the right. Stack page 0
    // is the summary list and page 1 is the grid with a sum line over HJJE00 and ZFJE00. The tree,
    // list and stack are returned through the reference parameters, so the member pointers are set
    // by the two calls below.
    const auto page = [this](const char *treeName, const char *listName, const char *stackName, WardQueryGrid &grid,
                             const char *footerName, QTreeWidget *&tree, QListWidget *&list, QStackedWidget *&stack) {
        auto *split = new QSplitter(Qt::Horizontal, PageControl1);
        tree = new QTreeWidget(split);
        tree->setObjectName(QLatin1String(treeName));
        tree->setHeaderHidden(true);
        stack = new QStackedWidget(split);
        stack->setObjectName(QLatin1String(stackName));
        list = new QListWidget(stack);
        list->setObjectName(QLatin1String(listName));
        auto *gridPage = new QWidget(stack);
        auto *l = new QVBoxLayout(gridPage);
        l->setContentsMargins(0, 0, 0, 0);
        // Moves the grid, created with the form as parent, into the stack page so it shows there.
        grid.grid()->setParent(gridPage);
        l->addWidget(grid.grid(), 1);
        l->addWidget(grid.addSumLine(footerName, QStringLiteral("合计:"),
                                    {QStringLiteral("HJJE00"), QStringLiteral("ZFJE00")}));
        stack->addWidget(list);
        stack->addWidget(gridPage);
        // Gives the stack, not the tree, any extra width.
        split->setStretchFactor(1, 1);
        return split;
    };
    PageControl1->addTab(page("TrVwBRFPRQ", "ListViewFYMX", "StackFYMX", *m_byItem, "LabelFYMXSum", TrVwBRFPRQ,
                              ListViewFYMX, StackFYMX),
                         QStringLiteral("收费明细(&2)"));
    PageControl1->addTab(page("TrVwBRRQFP", "ListViewZMXX", "StackZMXX", *m_byDay, "LabelZMXXSum", TrVwBRRQFP,
                              ListViewZMXX, StackZMXX),
                         QStringLiteral("帐目信息(&3)"));

    auto *right = new QVBoxLayout;
    right->addLayout(head);
    right->addWidget(PageControl1, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(ListViewBRXX);
    body->addLayout(right, 1);
    auto *root = new QVBoxLayout(this);
    root->addWidget(tools);
    root->addLayout(body, 1);

    // The clicked row is used directly as an index into FeeQueryPatients, because loadPatients
    // adds list items and records in the same order.
    connect(ListViewBRXX, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        RunGuarded([this, item] { choose(ListViewBRXX->row(item)); });
    });
    connect(TrVwBRFPRQ, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // Only a double-click on the root builds the tree; double-clicks on inner nodes do
        // nothing.
        if (!item->parent())
            RunGuarded([this] { BuildItemTree(); });
    });
    connect(TrVwBRRQFP, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (!item->parent())
            RunGuarded([this] { BuildDayTree(); });
    });
    // This also fires when BuildItemTree makes the first child current, so building a tree shows
    // that node's lines at once.
    connect(TrVwBRFPRQ, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        RunGuarded([this, item] { nodeChosen(true, item); });
    });
    connect(TrVwBRRQFP, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        RunGuarded([this, item] { nodeChosen(false, item); });
    });
}

TfrmBQ_BRFYXXCX::~TfrmBQ_BRFYXXCX() = default;

bool TfrmBQ_BRFYXXCX::allowed() const { return CommandAllowed(kBRFYXXCXRight); }

void TfrmBQ_BRFYXXCX::FormShow()
{
    TfrmQueryModel::FormShow();
    // Reloads the patient list each time the form is shown.
    loadPatients();
}

// Drops the old records and list items and unselects the patient before querying. Only patients on
// the current ward whose status starts with '2' are read, in bed order.
void TfrmBQ_BRFYXXCX::loadPatients()
{
    FeeQueryPatients.clear();
    ListViewBRXX->clear();
    m_current = -1;
    try {
        db::Query q(frmDB()->DBHis(),
                    QStringLiteral("SELECT ZYID00, BRID00, ZYH000, RYCWH0, XM0000, XB0000, RYRQ00, TYJE00, ZYE000, "
                                   "YKZYE0 FROM VW_BQ_BRZHXX WHERE DQBQ00 = :ward AND SUBSTR(BRZT00, 1, 1) = '2' "
                                   "ORDER BY RYCWH0"));
        q.bind(QStringLiteral("ward"), CurrentWardNumber()).exec();
        while (q.next()) {
            t_BRFYXXRecord r;
            // Ids and amounts go through AmountText, and text fields through q.text.
            r.ZYID00 = AmountText(q.value(QStringLiteral("ZYID00")));
            r.BRID00 = AmountText(q.value(QStringLiteral("BRID00")));
            r.RYCWH0 = q.text(QStringLiteral("RYCWH0"));
            r.XM0000 = q.text(QStringLiteral("XM0000"));
            r.XB0000 = q.text(QStringLiteral("XB0000"));
            r.ZYH000 = q.text(QStringLiteral("ZYH000"));
            r.RYRQ00 = q.text(QStringLiteral("RYRQ00"));
            r.TYJE00 = AmountText(q.value(QStringLiteral("TYJE00")));
            r.ZYE000 = AmountText(q.value(QStringLiteral("ZYE000")));
            r.YKZYE0 = AmountText(q.value(QStringLiteral("YKZYE0")));
            FeeQueryPatients.append(r);
            // The label is bed, "床" and name, for example bed "12 " and name "X" give "12床X". A
            // patient without a bed shows the name alone.
            const QString bed = r.RYCWH0.trimmed();
            auto *item = new QListWidgetItem(patientSexIcon(r.XB0000), bed.isEmpty() ? r.XM0000.trimmed()
                                                                               : bed + QStringLiteral("床") + r.XM0000.trimmed());
            ListViewBRXX->addItem(item);
        }
    } catch (const db::DbError &e) {
        // Records read before the error stay in the list, and the empty-ward warning is skipped.
        DBErrorResult = HandleDBError(windowTitle(), e.text());
        return;
    }
    // Warns, naming the ward, when no patient was found.
    if (FeeQueryPatients.isEmpty())
        ShowWarning(QStringLiteral("该") + CurrentWardName + QStringLiteral("病区没有在院病人"));
}

void TfrmBQ_BRFYXXCX::choose(int index)
{
    // Out-of-range rows, including -1, are ignored and change nothing.
    if (index < 0 || index >= FeeQueryPatients.size())
        return;
    m_current = index;
    const t_BRFYXXRecord &r = FeeQueryPatients.at(index);
    m_stay = r.ZYID00;
    EditCH->setText(r.RYCWH0.trimmed());
    EditZYH->setText(r.ZYH000.trimmed());
    EditXM->setText(r.XM0000.trimmed());
    EditXB->setText(r.XB0000.trimmed());
    // Amounts are already formatted by AmountText and are shown untrimmed.
    EditXE->setText(r.TYJE00);
    EditSJYE->setText(r.ZYE000);
    EditYKYE->setText(r.YKZYE0);
    EditRYRQ->setText(r.RYRQ00.trimmed());
    showStay(r.XM0000.trimmed(), r.XB0000);
}

// Stores name and sex for resetTree. Both trees shrink to a bare root, so a double-click is needed
// to rebuild them for the new stay.
void TfrmBQ_BRFYXXCX::showStay(const QString &name, const QString &sex)
{
    m_name = name;
    m_sex = sex;
    resetTree(TrVwBRFPRQ);
    resetTree(TrVwBRRQFP);
    fillSummaries();
}

void TfrmBQ_BRFYXXCX::resetTree(QTreeWidget *tree)
{
    // Blocks signals so that clearing and adding the root do not reach nodeChosen through
    // currentItemChanged.
    const QSignalBlocker block(tree);
    tree->clear();
    auto *root = new QTreeWidgetItem(tree, {m_name});
    root->setIcon(0, patientSexIcon(m_sex));
}

// Unlike resetTree, this leaves the trees with no root at all, so no double-click can build them.
// The emptied m_stay makes every later fee query return early.
void TfrmBQ_BRFYXXCX::clearStay()
{
    m_stay.clear();
    for (QTreeWidget *t : {TrVwBRFPRQ, TrVwBRRQFP}) {
        const QSignalBlocker block(t);
        t->clear();
    }
    ListViewFYMX->clear();
    ListViewZMXX->clear();
    m_byItem->close();
    m_byDay->close();
    StackFYMX->setCurrentIndex(0);
    StackZMXX->setCurrentIndex(0);
}

void TfrmBQ_BRFYXXCX::Search(int mode, const QString &text)
{
    // Mode 0 compares the trimmed bed, and any other mode compares the trimmed admission number.
    // The typed text itself is compared as given.
    for (int i = 0; i < FeeQueryPatients.size(); ++i) {
        const t_BRFYXXRecord &r = FeeQueryPatients.at(i);
        if ((mode == 0 ? r.RYCWH0 : r.ZYH000).trimmed() != text)
            continue;
        // Finding the patient who is already current does nothing, so the trees stay as built.
        if (i != m_current) {
            ListViewBRXX->setCurrentRow(i);
            choose(i);
        }
        return;
    }
    // No patient of the list: nothing is current any more.
    ListViewBRXX->clearSelection();
    ListViewBRXX->setCurrentRow(-1);
    m_current = -1;
    (mode == 0 ? EditZYH : EditCH)->clear();
    for (QLineEdit *e : {EditXM, EditXB, EditXE, EditSJYE, EditYKYE, EditRYRQ})
        e->clear();
    clearStay();
    // Only an admission-number search goes on to the database; a bed not in the list just leaves
    // the form cleared.
    if (mode != 1)
        return;
    // Only the first row is read, so the account row with the lowest JFLBID supplies the amounts.
    // A stay on another ward returns no row.
    try {
        // The latest stay of the number, when it is on this ward.
        db::Query q(frmDB()->DBHis(),
                    QStringLiteral("SELECT b.ZYH000, b.XB0000, b.XM0000, b.RYCWH0, b.ZYID00, b.RYRQ00, z.TYJE00, "
                                   "z.YKZYE0, z.ZYE000 FROM ZY_BRXXB0 b LEFT JOIN ZY_BRZHXX z ON z.BRID00 = b.BRID00 "
                                   "WHERE b.ZYID00 = (SELECT MAX(ZYID00) FROM ZY_BRXXB0 WHERE ZYH000 = :zyh) "
                                   "AND b.DQBQ00 = :ward ORDER BY z.JFLBID"));
        q.bind(QStringLiteral("zyh"), text).bind(QStringLiteral("ward"), CurrentWardNumber()).exec();
        // With no row the form stays cleared after the warning.
        if (!q.next()) {
            ShowWarning(QStringLiteral("查无此人！"));
            return;
        }
        // The bed is blank because this patient came from the database rather than the list.
        EditCH->clear();
        EditXM->setText(q.text(QStringLiteral("XM0000")).trimmed());
        EditXB->setText(q.text(QStringLiteral("XB0000")).trimmed());
        EditXE->setText(AmountText(q.value(QStringLiteral("TYJE00"))));
        EditSJYE->setText(AmountText(q.value(QStringLiteral("ZYE000"))));
        EditYKYE->setText(AmountText(q.value(QStringLiteral("YKZYE0"))));
        EditRYRQ->setText(q.text(QStringLiteral("RYRQ00")).trimmed());
        // m_stay is set before showStay, so showStay's fillSummaries queries this stay.
        m_stay = AmountText(q.value(QStringLiteral("ZYID00")));
        showStay(q.text(QStringLiteral("XM0000")).trimmed(), q.text(QStringLiteral("XB0000")));
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
}

// Joins the fee lines to their charge item, invoice item and bill, and keeps the lines whose bill
// belongs to :zyid. The tail must begin with GROUP BY or another clause.
QString TfrmBQ_BRFYXXCX::feeSumsSql(const QString &select, const QString &tail) const
{
    return QStringLiteral("SELECT ") + select
        + QStringLiteral(" FROM ZY_FYMX00 a JOIN BM_YYSFXM b ON a.XMBH00 = b.SFXMID "
                         "JOIN BM_FPXM00 c ON c.FPXMID = b.ZYFPID JOIN ZY_BRFY00 d ON d.DJH000 = a.DJH000 "
                         "WHERE d.ZYID00 = :zyid ")
        + tail;
}

void TfrmBQ_BRFYXXCX::fillSummaries()
{
    fillSummary(true);
    fillSummary(false);
}

// Clears the list and shows stack page 0 even when no stay is chosen; only the query is skipped
// then.
void TfrmBQ_BRFYXXCX::fillSummary(bool byItem)
{
    QListWidget *list = byItem ? ListViewFYMX : ListViewZMXX;
    list->clear();
    (byItem ? StackFYMX : StackZMXX)->setCurrentIndex(0);
    if (m_stay.isEmpty())
        return;
    db::Query q(frmDB()->DBHis(),
                byItem ? feeSumsSql(QStringLiteral("c.XMMC00, c.FPXMID, SUM(a.HJJE00) AS HJJE00"),
                                    QStringLiteral("GROUP BY c.XMMC00, c.FPXMID ORDER BY c.FPXMID"))
                       : feeSumsSql(QStringLiteral("SUM(a.HJJE00) AS HJJE00, a.CZRQ00"),
                                    QStringLiteral("GROUP BY a.CZRQ00 ORDER BY a.CZRQ00")));
    q.bind(QStringLiteral("zyid"), m_stay.toLongLong()).exec();
    // Each row reads as label, "合计金额:", amount and "元". The label is the invoice-item name for the
    // item tab and the day for the day tab.
    while (q.next())
        list->addItem((byItem ? q.text(QStringLiteral("XMMC00")) : q.text(QStringLiteral("CZRQ00")))
                      + QStringLiteral("合计金额:") + AmountText(q.value(QStringLiteral("HJJE00")))
                      + QStringLiteral("元"));
}

// Sums per invoice item and day, ordered by item then day, for BuildItemDayTree. The rebuilt tree
// is left with signals on, so selecting the first child opens its lines through nodeChosen.
void TfrmBQ_BRFYXXCX::BuildItemTree()
{
    if (m_stay.isEmpty())
        return;
    db::Query q(frmDB()->DBHis(),
                feeSumsSql(QStringLiteral("c.XMMC00, c.FPXMID, SUM(a.HJJE00) AS HJJE00, a.CZRQ00"),
                           QStringLiteral("GROUP BY c.XMMC00, c.FPXMID, a.CZRQ00 ORDER BY c.FPXMID, a.CZRQ00")));
    q.bind(QStringLiteral("zyid"), m_stay.toLongLong()).exec();
    QList<FeeSumRow> rows;
    while (q.next())
        rows.append({q.text(QStringLiteral("XMMC00")), AmountText(q.value(QStringLiteral("FPXMID"))),
                     ScaledValue(q.value(QStringLiteral("HJJE00"))), q.text(QStringLiteral("CZRQ00"))});
    resetTree(TrVwBRFPRQ);
    QTreeWidgetItem *root = TrVwBRFPRQ->topLevelItem(0);
    addTreeNodes(root, BuildItemDayTree(rows));
    root->setExpanded(true);
    if (root->childCount() > 0)
        TrVwBRFPRQ->setCurrentItem(root->child(0));
}

// Same sums as BuildItemTree, but ordered by day then item for BuildDayItemTree.
void TfrmBQ_BRFYXXCX::BuildDayTree()
{
    if (m_stay.isEmpty())
        return;
    db::Query q(frmDB()->DBHis(),
                feeSumsSql(QStringLiteral("c.XMMC00, c.FPXMID, SUM(a.HJJE00) AS HJJE00, a.CZRQ00"),
                           QStringLiteral("GROUP BY c.XMMC00, c.FPXMID, a.CZRQ00 ORDER BY a.CZRQ00, c.FPXMID")));
    q.bind(QStringLiteral("zyid"), m_stay.toLongLong()).exec();
    QList<FeeSumRow> rows;
    while (q.next())
        rows.append({q.text(QStringLiteral("XMMC00")), AmountText(q.value(QStringLiteral("FPXMID"))),
                     ScaledValue(q.value(QStringLiteral("HJJE00"))), q.text(QStringLiteral("CZRQ00"))});
    resetTree(TrVwBRRQFP);
    QTreeWidgetItem *root = TrVwBRRQFP->topLevelItem(0);
    addTreeNodes(root, BuildDayItemTree(rows));
    root->setExpanded(true);
    if (root->childCount() > 0)
        TrVwBRRQFP->setCurrentItem(root->child(0));
}

void TfrmBQ_BRFYXXCX::nodeChosen(bool byItem, QTreeWidgetItem *node)
{
    // Nothing happens for a null node, as when a tree is cleared, or when no stay is chosen.
    if (!node || m_stay.isEmpty())
        return;
    QStackedWidget *stack = byItem ? StackFYMX : StackZMXX;
    // The root goes back to the summary list rather than the grid.
    if (!node->parent()) {
        fillSummary(byItem);
        return;
    }
    // A child of the root is level 1, and anything deeper counts as level 2.
    const int level = node->parent()->parent() ? 2 : 1;
    const QString fpxm = node->data(0, kFpxmRole).toString();
    const QString day = node->data(0, kDayRole).toString();
    QString sql = QStringLiteral("SELECT XMMC00, XMDJ00, XMSL00, HJJE00, ZFJE00, CZRQ00, CZSJ00, CZYXM0, DJH000, "
                                 "FPXMID FROM VW_BQ_BRFPFY WHERE ZYID00 = :zyid");
    QVariantMap binds{{QStringLiteral("zyid"), m_stay.toLongLong()}};
    // Level 1 filters by the tree's first key only, and level 2 by both. For example, a day node
    // under the root of the day tree binds only :czrq, and its item children bind :czrq and
    // :fpxmid.
    const bool withItem = byItem || level == 2;
    const bool withDay = !byItem || level == 2;
    if (withItem) {
        sql += QStringLiteral(" AND FPXMID = :fpxmid");
        binds.insert(QStringLiteral("fpxmid"), fpxm.toLongLong());
    }
    if (withDay) {
        sql += QStringLiteral(" AND CZRQ00 = :czrq");
        // The day is bound as the text stored on the node, so it must match CZRQ00 as the view
        // gives it.
        binds.insert(QStringLiteral("czrq"), day);
    }
    sql += QStringLiteral(" ORDER BY FPXMID, CZRQ00, CZSJ00");
    (byItem ? m_byItem : m_byDay)->open(sql, binds);
    // Switches to the grid page only after the grid is opened.
    stack->setCurrentIndex(1);
}

} // namespace ward
