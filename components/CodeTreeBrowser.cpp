/*
 * Drives a two-pane dictionary browser: choosing a tree node reads into the grid every row whose
 * code begins with that node's code, and moving the grid's current row puts the tree on that row's
 * nearest node without reading the list again. The BoundSelect made here owns the list's query: it
 * loads each result into the List model and also serves the grid's sorting on the server. The
 * m_following flag is set around every step in which the form itself moves the tree or the grid,
 * so that the change signals this causes neither read the list again nor move the tree back. The
 * tree is filled on each FormShow.
 */
#include "components/CodeTreeBrowser.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/HelpViewer.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "components/GridPagePrint.h"
#include "components/GridSort.h"
#include "components/TDBgridEhAgent.h"
#include "components/TDbGridEhFilter.h"
#include "components/TGridNavigator.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ward {

CodeTreeBrowser::CodeTreeBrowser(CodeTreeBrowserConfig config, QWidget *parent)
    : TfrmOperateModel(parent), m_config(std::move(config))
{
    setObjectName(m_config.formName);
    setWindowTitle(m_config.caption);
    setProperty("helpTopic", m_config.helpTopic);
    resize(900, 600);

    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    TBtnFilter = button("TBtnFilter", QStringLiteral("过滤(&F)"));
    TBtnSelect = button("TBtnSelect", QStringLiteral("选项(&O)"));
    TBtnRefresh = button("TBtnRefresh", QStringLiteral("刷新(&R)"));
    TBtnPrint = button("TBtnPrint", QStringLiteral("打印(&P)"));
    TBtnExit = button("TBtnExit", QStringLiteral("退出(&X)"));
    TBtnHelp = button("TBtnHelp", QStringLiteral("帮助(&H)"));
    DBNav = new TGridNavigator(this);
    DBNav->setObjectName(QStringLiteral("DBNav"));
    // A lambda rather than the pointer, since Grid is still null at this point and is only created
    // below.
    DBNav->setTarget([this] { return Grid; });
    const QStringList hints = {QStringLiteral("首记录"), QStringLiteral("上一记录"), QStringLiteral("下一记录"),
                               QStringLiteral("末记录")};
    // Tooltips go to the four move buttons in the order of hints; a move for which the navigator
    // gives no button is skipped.
    for (int i = 0; i < 4; ++i)
        if (QToolButton *b = DBNav->button(TGridNavigator::Move(i)))
            b->setToolTip(hints.at(i));

    Tree = new QTreeWidget(this);
    Tree->setObjectName(m_config.treeName);
    Tree->setHeaderHidden(true);
    Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tree->setMinimumWidth(205);
    // The form watches the tree's events so that focus entering the tree reads the list, see
    // eventFilter.
    Tree->installEventFilter(this);
    Grid = new TWardGrid(this);
    Grid->setObjectName(m_config.gridName);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List = new TQueryTableModel(this);
    for (const auto &[field, title] : m_config.columns)
        List->setColumnTitle(field, title);
    for (const auto &[field, ticked] : m_config.checks)
        List->setCheckField(field, ticked);
    for (const auto &[field, keys, texts] : m_config.keyTexts)
        List->setKeyTexts(field, keys, texts);
    Grid->setSourceModel(List);
    // Each open of the bound select loads the query's rows into List and reports how many came
    // back; the grid's sorting on the server goes through this same select.
    m_select = std::make_unique<BoundSelect>(frmDB()->DBHis(), [this](db::Query &q) {
        List->load(q);
        return List->rowCount();
    });
    Grid->sortOnServer(m_select.get());
    LblCount = new QLabel(this);
    LblCount->setObjectName(QStringLiteral("LblCount"));
    m_filter = new TDbGridEhFilter(this);
    m_filter->setDbGridEh(Grid);
    m_agent = new TDBgridEhAgent(this);
    m_agent->setSource(Grid);

    auto *tools = new QHBoxLayout;
    // Only buttons named in toolOrder are placed on the tool bar, in that order; a name that
    // matches no direct child is ignored.
    for (const QString &name : m_config.toolOrder) {
        if (auto *b = findChild<QToolButton *>(name, Qt::FindDirectChildrenOnly))
            tools->addWidget(b);
    }
    tools->addWidget(DBNav);
    tools->addStretch();
    auto *right = new QWidget(this);
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->addWidget(Grid, 1);
    rightColumn->addWidget(LblCount);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(Tree);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addWidget(split, 1);

    // Each command runs under RunGuarded and only while the configured action is allowed; Exit and
    // Help are connected directly and are not checked.
    const auto command = [this](QToolButton *b, std::function<void()> f) {
        connect(b, &QToolButton::clicked, this, [this, f] {
            RunGuarded([this, f] {
                if (allowed())
                    f();
            });
        });
    };
    command(TBtnFilter, [this] { m_filter->Filter(); });
    command(TBtnSelect, [this] { m_agent->ShowColumnChooser(); });
    // Refresh only calls the filter's ClearFilter; it reads neither the tree nor the list again.
    command(TBtnRefresh, [this] { m_filter->ClearFilter(); });
    command(TBtnPrint, [this] {
        GridPrintOptions o;
        o.title = m_config.printTitle;
        PrintGridPages(Grid, o);
    });
    connect(TBtnExit, &QToolButton::clicked, this, &QWidget::close);
    connect(TBtnHelp, &QToolButton::clicked, this, [this] { ShowHelpTopic(m_config.helpTopic); });
    // Skipped while the form itself moves the tree (building it, reading the list or following the
    // grid), so that only a node chosen by the user reads the list.
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_following)
            RunGuarded([this] { ChooseNode(); });
    });
    connect(Grid, &TWardGrid::currentSourceRowChanged, this, [this] { FollowGrid(); });
}

CodeTreeBrowser::~CodeTreeBrowser() = default;

bool CodeTreeBrowser::allowed() const
{
    return CommandAllowed(m_config.action);
}

void CodeTreeBrowser::FormShow()
{
    TfrmOperateModel::FormShow();
    // The tree is built again on each show, so the dictionary as it stands at that moment is what
    // the tree holds.
    m_agent->AgentCreate();
    BuildTree();
}

void CodeTreeBrowser::FormClose()
{
    TfrmOperateModel::FormClose();
    // Closing clears the grid filter, so the next show does not start filtered.
    m_filter->ClearFilter();
}

void CodeTreeBrowser::BuildTree()
{
    db::Query q(frmDB()->DBHis(), m_config.treeSql);
    q.exec();
    // Building the tree changes its current node; the flag keeps each of those changes from
    // reading the list.
    m_following = true;
    BuildCodeTree(Tree, ReadCodeTreeRows(q, m_config.treeNameField, m_config.treeCodeField), m_config.tree);
    m_following = false;
}

void CodeTreeBrowser::ChooseNode()
{
    QTreeWidgetItem *node = Tree->currentItem();
    if (!node)
        return;
    QString code = NodeCode(node);
    // The whole-dictionary code stands for an empty prefix: choosing the node whose code is
    // wholeCode reads every row, not only the rows whose code begins with it.
    if (code == m_config.wholeCode)
        code.clear();
    // A null prefix counts as the empty text: every row.
    m_select->setQuery(m_config.listSql, {{QStringLiteral("prefix"), code.isEmpty() ? QVariant() : QVariant(code)}});
    // Held while the list reloads, so that the grid's row changes during the read do not move the
    // tree through FollowGrid.
    m_following = true;
    try {
        Grid->clearSort();
        m_select->open();
    } catch (const db::DbError &e) {
        List->clear();
        m_following = false;
        ShowErrorDetail(m_config.caption, e.text());
        return;
    }
    ++m_reads;
    // Each field of the result is hidden unless config.columns names it, names compared without
    // case; for example a field "code" is shown for a column given as "CODE".
    for (int c = 0; c < List->fieldCount(); ++c) {
        bool shown = false;
        for (const auto &column : m_config.columns)
            shown = shown || column.first.compare(List->fieldName(c), Qt::CaseInsensitive) == 0;
        Grid->setColumnHidden(c, !shown);
    }
    LblCount->setText(m_config.footerTitle + QString::number(List->rowCount()));
    m_following = false;
}

void CodeTreeBrowser::FollowGrid()
{
    if (m_following)
        return;
    // No current row, as with an empty list, leaves the tree where it is.
    const int row = Grid->currentSourceRow();
    if (row < 0)
        return;
    // The tree lands on the row's own node when it is in the tree, else on its nearest category,
    // codes compared by the tree's own case rule.
    QTreeWidgetItem *node = NearestCodeNode(Tree, List->value(row, m_config.listCodeField).toString(),
                                            m_config.tree.caseSensitive);
    if (!node)
        return;
    // The flag keeps the tree's currentItemChanged from reading the list again, so the grid keeps
    // its rows and its current row.
    m_following = true;
    SelectCodeNode(Tree, node);
    m_following = false;
}

// Every focus entry reads the list again, even when the current node has not changed, so ListReads
// rises by one for each successful entry; the event itself is always passed on.
bool CodeTreeBrowser::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the tree with a node chosen reads that node's list.
    if (watched == Tree && event->type() == QEvent::FocusIn && Tree->currentItem())
        RunGuarded([this] { ChooseNode(); });
    return TfrmOperateModel::eventFilter(watched, event);
}

} // namespace ward
