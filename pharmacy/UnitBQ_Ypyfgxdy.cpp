/*
 * Edits which usages a drug may take. TrVwYp shows a tree: the root, then categories, then their
 * dosage-form and pharmacology groupings, then the forms or classes, then the drugs. The hidden
 * TrVwYpAux has the same shape and holds each node's code at the same child positions, so a code
 * is found by the path of positions. Choosing a node loads that category's kind of usages on the
 * right and, for a drug (code "Y" plus its id), the usages already linked to it in the middle. Add
 * and delete call SP_XT_YPYFGXWH once per selected usage, then reload the middle list. A node and
 * its twin must always be created together, or the paths stop matching.
 */
#include "pharmacy/UnitBQ_Ypyfgxdy.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/TInputEditBDE.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "pharmacy/DrugDictionaryRules.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kYpyfgxdyCaption = QStringLiteral("药品用法关系定义");
// The right of the menu command that opens the dialog covers its commands.
const QString kYpyfgxdyAction = QStringLiteral("BQ_S_YPYFGXDY");
// Item data role that holds a usage's YFID00 on the items of both lists.
constexpr int kId = Qt::UserRole;

// Counts the parents above a node: the root is 0, a category 1, a grouping 2, a form or class 3,
// and a drug 4.
int nodeDepth(QTreeWidgetItem *node)
{
    int d = 0;
    for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        ++d;
    return d;
}

// The path of child positions from the top to a node, to find its twin.
QList<int> pathOf(QTreeWidgetItem *node)
{
    QList<int> path;
    for (QTreeWidgetItem *n = node; n; n = n->parent())
        path.prepend(n->parent() ? n->parent()->indexOfChild(n) : n->treeWidget()->indexOfTopLevelItem(n));
    return path;
}

// Follows the positions down from a top item and returns null as soon as an index is out of range;
// an empty path also gives null.
QTreeWidgetItem *atPath(QTreeWidget *tree, const QList<int> &path)
{
    QTreeWidgetItem *n = nullptr;
    for (int i = 0; i < path.size(); ++i) {
        n = i == 0 ? tree->topLevelItem(path.at(0)) : (n ? n->child(path.at(i)) : nullptr);
        if (!n)
            return nullptr;
    }
    return n;
}

} // namespace

TfrmBQ_Ypyfgxdy::TfrmBQ_Ypyfgxdy(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_Ypyfgxdy"));
    setWindowTitle(kYpyfgxdyCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    resize(760, 520);
    TrVwYp = new QTreeWidget(this);
    TrVwYp->setObjectName(QStringLiteral("TrVwYp"));
    TrVwYp->setHeaderHidden(true);
    TrVwYp->setSelectionBehavior(QAbstractItemView::SelectRows);
    TrVwYpAux = new QTreeWidget(this);
    TrVwYpAux->setObjectName(QStringLiteral("TrVwYpAux"));
    TrVwYpAux->hide();
    LstVwYxyf = new QListWidget(this);
    LstVwYxyf->setObjectName(QStringLiteral("LstVwYxyf"));
    LstVwYxyf->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LstVwAllYf = new QListWidget(this);
    LstVwAllYf->setObjectName(QStringLiteral("LstVwAllYf"));
    LstVwAllYf->setSelectionMode(QAbstractItemView::ExtendedSelection);
    BtnDelete = new QPushButton(QStringLiteral("删除(&D)"), this);
    BtnDelete->setObjectName(QStringLiteral("BtnDelete"));
    BtnAdd = new QPushButton(QStringLiteral("增加(&A)"), this);
    BtnAdd->setObjectName(QStringLiteral("BtnAdd"));
    BtnRefresh = new QPushButton(QStringLiteral("刷新(&R)"), this);
    BtnRefresh->setObjectName(QStringLiteral("BtnRefresh"));
    BtnQuery = new QPushButton(QStringLiteral("查询(&Q)"), this);
    BtnQuery->setObjectName(QStringLiteral("BtnQuery"));
    CheckBox1 = new QCheckBox(QStringLiteral("显示所有药品"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    InpEdtYd = new TInputEditBDE(this);
    InpEdtYd->setObjectName(QStringLiteral("InpEdtYd"));
    // The look-up searches the drug dictionary by code, name, pinyin or wubi code. Its sixth
    // field, yzyyp0, has width 0 and is hidden, and BtnQueryClick reads it at index 5.
    TQueryOption &o = InpEdtYd->QueryOption();
    o.TableName = QStringLiteral("bm_yd0000");
    o.RecordNumber = 30;
    o.setFields({{QStringLiteral("ypmc00"), QStringLiteral("药品名称"), 180, true},
                 {QStringLiteral("ypgg00"), QStringLiteral("规格"), 80, true},
                 {QStringLiteral("ypbm00"), QStringLiteral("编码"), 60, true},
                 {QStringLiteral("pysm00"), QStringLiteral("拼音码"), 60, true},
                 {QStringLiteral("wbsm00"), QStringLiteral("五笔码"), 60, true},
                 {QStringLiteral("yzyyp0"), QStringLiteral("yzyyp0"), 0, false}});
    o.InputFieldBM = QStringLiteral("ypbm00");
    o.InputFieldMC = QStringLiteral("ypmc00");
    o.InputFieldPYM = QStringLiteral("pysm00");
    o.InputFieldWBM = QStringLiteral("wbsm00");

    auto *left = new QVBoxLayout;
    auto *find = new QHBoxLayout;
    find->addWidget(new QLabel(QStringLiteral("药品:"), this));
    find->addWidget(InpEdtYd, 1);
    find->addWidget(BtnQuery);
    left->addLayout(find);
    left->addWidget(TrVwYp, 1);
    left->addWidget(CheckBox1);
    auto *middle = new QVBoxLayout;
    middle->addWidget(new QLabel(QStringLiteral("已选用法:"), this));
    middle->addWidget(LstVwYxyf, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {BtnAdd, BtnDelete, BtnRefresh})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("  可  选  用  法"), this));
    right->addWidget(LstVwAllYf, 1);
    auto *root = new QHBoxLayout(this);
    root->addLayout(left, 3);
    root->addLayout(middle, 2);
    root->addLayout(buttons);
    root->addLayout(right, 2);

    // Wraps a command so it runs only when the menu right allows it. Refresh and the check box are
    // not wrapped.
    const auto guarded = [this](auto run) {
        return [this, run] {
            if (CommandAllowed(kYpyfgxdyAction))
                run();
        };
    };
    connect(BtnAdd, &QPushButton::clicked, this, guarded([this] { BtnAddClick(); }));
    connect(LstVwAllYf, &QListWidget::itemDoubleClicked, this, guarded([this] { BtnAddClick(); }));
    connect(BtnDelete, &QPushButton::clicked, this, guarded([this] { BtnDeleteClick(); }));
    connect(LstVwYxyf, &QListWidget::itemDoubleClicked, this, guarded([this] { BtnDeleteClick(); }));
    connect(BtnQuery, &QPushButton::clicked, this, guarded([this] { BtnQueryClick(); }));
    connect(InpEdtYd, &QLineEdit::returnPressed, this, guarded([this] { BtnQueryClick(); }));
    connect(BtnRefresh, &QPushButton::clicked, this, [this] { BuildTree(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { BuildTree(); });
    // Skipped while m_building is set, so a rebuild does not run NodeChosen on half-built trees.
    // Clearing the tree can also pass a null node.
    connect(TrVwYp, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        if (!m_building && node)
            NodeChosen(node);
    });
}

TfrmBQ_Ypyfgxdy::~TfrmBQ_Ypyfgxdy() = default;

void TfrmBQ_Ypyfgxdy::FormShow()
{
    TfrmRootModel::FormShow();
    BuildTree();
}

QTreeWidgetItem *TfrmBQ_Ypyfgxdy::twinOf(QTreeWidgetItem *node) const
{
    return node ? atPath(TrVwYpAux, pathOf(node)) : nullptr;
}

QTreeWidgetItem *TfrmBQ_Ypyfgxdy::nodeOfTwin(QTreeWidgetItem *twin) const
{
    return twin ? atPath(TrVwYp, pathOf(twin)) : nullptr;
}

QString TfrmBQ_Ypyfgxdy::CodeOf(QTreeWidgetItem *node) const
{
    QTreeWidgetItem *t = twinOf(node);
    return t ? t->text(0) : QString();
}

// Both trees are cleared and then grown node for node, which keeps every path equal. The root's
// twin holds "All", a category's twin its LBBH00, and a grouping's twin "jxfl" or "ylfl";
// loadDrugs reads these to choose its query.
void TfrmBQ_Ypyfgxdy::BuildTree()
{
    m_building = true;
    TrVwYp->clear();
    TrVwYpAux->clear();
    auto *root = new QTreeWidgetItem(TrVwYp, {QStringLiteral("药品")});
    auto *rootTwin = new QTreeWidgetItem(TrVwYpAux, {QStringLiteral("All")});
    struct Groups {
        QTreeWidgetItem *forms, *formsTwin, *classes, *classesTwin;
    };
    QHash<QString, Groups> byCategory;
    QList<std::pair<QTreeWidgetItem *, QTreeWidgetItem *>> toFill;
    try {
        db::Connection &c = frmDB()->DBHis();
        // The first three categories by code, each with its two groupings.
        db::Query cats(c, QStringLiteral("SELECT LBBH00, LBMC00 FROM BM_YPLB00 ORDER BY LBBH00"));
        cats.exec();
        // Stops after three distinct category codes, because the row is read before the size is
        // checked.
        while (cats.next() && byCategory.size() < 3) {
            const QString code = cats.value(0).toString().trimmed();
            auto *node = new QTreeWidgetItem(root, {cats.value(1).toString().trimmed()});
            auto *twin = new QTreeWidgetItem(rootTwin, {code});
            Groups g;
            g.forms = new QTreeWidgetItem(node, {QStringLiteral("剂型分类")});
            g.formsTwin = new QTreeWidgetItem(twin, {QStringLiteral("jxfl")});
            g.classes = new QTreeWidgetItem(node, {QStringLiteral("药理分类")});
            g.classesTwin = new QTreeWidgetItem(twin, {QStringLiteral("ylfl")});
            byCategory.insert(code, g);
        }
        // Each dosage form and pharmacology class under its own category;
        // those of a category not listed are left out.
        db::Query rest(c, QStringLiteral("SELECT JXMC00, JXBH00, LBBH00, '1' AS KIND FROM BM_YPJX00 UNION ALL "
                                         "SELECT YLMC00, YLBH00, LBBH00, '2' AS KIND FROM BM_YPYL00 "
                                         "ORDER BY 3, 4, 2"));
        rest.exec();
        while (rest.next()) {
            const auto it = byCategory.constFind(rest.value(2).toString().trimmed());
            if (it == byCategory.constEnd())
                continue;
            const bool form = rest.value(3).toString() == QLatin1String("1");
            auto *node = new QTreeWidgetItem(form ? it->forms : it->classes, {rest.value(0).toString().trimmed()});
            auto *twin = new QTreeWidgetItem(form ? it->formsTwin : it->classesTwin, {rest.value(1).toString().trimmed()});
            toFill.append(std::make_pair(node, twin));
        }
    } catch (const db::DbError &e) {
        // The error is reported and the tree keeps what was built before the failure.
        DBErrorResult = HandleDBError(kYpyfgxdyCaption, e.text());
    }
    // With the check box on, every form and class gets its drugs now; otherwise NodeChosen loads
    // them when such a node is first chosen.
    if (CheckBox1->isChecked())
        for (const auto &p : std::as_const(toFill))
            loadDrugs(p.first);
    root->setExpanded(true);
    m_building = false;
    // Passing null first makes choosing the root a change, so NodeChosen runs for it and the
    // available list follows the new tree.
    TrVwYp->setCurrentItem(nullptr);
    TrVwYp->setCurrentItem(root);
}

// Works only on depth-3 nodes. The category code comes from the twin's grandparent, and "jxfl" on
// its parent picks the dosage-form column over the pharmacology one. Each drug's twin gets "Y"
// plus YZYYP0; for example, 1024 becomes "Y1024". DISTINCT is taken over id and name, so one name
// with two ids gives two nodes.
void TfrmBQ_Ypyfgxdy::loadDrugs(QTreeWidgetItem *node)
{
    QTreeWidgetItem *twin = twinOf(node);
    if (!twin || nodeDepth(node) != 3)
        return;
    const QString category = twin->parent()->parent()->text(0);
    const bool form = twin->parent()->text(0) == QLatin1String("jxfl");
    try {
        db::Query q(frmDB()->DBHis(),
                    form ? QStringLiteral("SELECT DISTINCT YZYYP0, YPMC00 FROM BM_YD0000 WHERE LBBH00 = :l AND JXBH00 = :k "
                                          "ORDER BY YPMC00, YZYYP0")
                         : QStringLiteral("SELECT DISTINCT YZYYP0, YPMC00 FROM BM_YD0000 WHERE LBBH00 = :l AND YLBH00 = :k "
                                          "ORDER BY YPMC00, YZYYP0"));
        q.bind(QStringLiteral("l"), category).bind(QStringLiteral("k"), twin->text(0)).exec();
        while (q.next()) {
            new QTreeWidgetItem(node, {q.value(1).toString().trimmed()});
            new QTreeWidgetItem(twin, {QStringLiteral("Y") + QString::number(q.value(0).toLongLong())});
        }
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kYpyfgxdyCaption, e.text());
    }
}

void TfrmBQ_Ypyfgxdy::loadAvailable(int kind)
{
    // Remembers the kind now shown, so NodeChosen reloads this list only when the category's kind
    // changes.
    m_kind = kind;
    LstVwAllYf->clear();
    try {
        db::Query q(frmDB()->DBHis(),
                    QStringLiteral("SELECT YFID00, YPYFMC FROM BM_YPYF00 WHERE YPYFBZ = :k ORDER BY YPYFMC"));
        q.bind(QStringLiteral("k"), kind).exec();
        while (q.next()) {
            auto *item = new QListWidgetItem(q.value(1).toString().trimmed(), LstVwAllYf);
            item->setData(kId, q.value(0).toString().trimmed());
        }
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kYpyfgxdyCaption, e.text());
    }
}

void TfrmBQ_Ypyfgxdy::loadUsagesOfDrug()
{
    LstVwYxyf->clear();
    try {
        db::Query q(frmDB()->DBHis(),
                    QStringLiteral("SELECT g.YFID00, f.YPYFMC FROM BM_YPYFGX g JOIN BM_YPYF00 f ON g.YFID00 = f.YFID00 "
                                   "WHERE g.YZYYP0 = :d ORDER BY f.YPYFMC"));
        // mid(1) drops the "Y"; for example, "Y1024" binds 1024.
        q.bind(QStringLiteral("d"), m_code.mid(1).toLongLong()).exec();
        while (q.next()) {
            auto *item = new QListWidgetItem(q.value(1).toString().trimmed(), LstVwYxyf);
            item->setData(kId, q.value(0).toString().trimmed());
        }
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kYpyfgxdyCaption, e.text());
    }
}

// Climbs to the depth-1 ancestor for the category. The root has none, so its kind comes from an
// empty code and name. m_code is set for every node, which is why the commands check for the "Y"
// prefix. Nodes above the groupings stop there. A drug loads its linked usages, and a depth-3 node
// with no children loads its drugs and opens.
void TfrmBQ_Ypyfgxdy::NodeChosen(QTreeWidgetItem *node)
{
    InpEdtYd->clear();
    InpEdtYd->ResultValues.clear();
    QTreeWidgetItem *category = node;
    while (category && nodeDepth(category) > 1)
        category = category->parent();
    const int kind = category && nodeDepth(category) == 1 ? UsageKindOfCategory(CodeOf(category), category->text(0))
                                                       : UsageKindOfCategory(QString(), QString());
    if (kind != m_kind)
        loadAvailable(kind);
    m_code = CodeOf(node);
    if (nodeDepth(node) < 2)
        return;
    if (m_code.startsWith(QLatin1Char('Y'))) {
        InpEdtYd->setText(node->text(0));
        loadUsagesOfDrug();
    } else if (nodeDepth(node) == 3 && node->childCount() == 0) {
        loadDrugs(node);
        node->setExpanded(true);
    }
}

// Needs a chosen drug and at least one selected usage.
void TfrmBQ_Ypyfgxdy::BtnAddClick()
{
    if (!m_code.startsWith(QLatin1Char('Y')) || LstVwAllYf->selectedItems().isEmpty())
        return;
    writeSelectedLinks(LstVwAllYf, QStringLiteral("A"), true, [](const db::DbError &e) {
        // The fourth argument makes HandleDBError return a result code. Code 1 shows the "one
        // usage per drug, no duplicates" message, and code 2 the "usage cannot be empty" message.
        DBErrorResult = HandleDBError(kYpyfgxdyCaption, e.text(), QString(), true);
        if (DBErrorResult == 1)
            ShowErrorDetail(kYpyfgxdyCaption, QStringLiteral("一个药品只能定义一个用法，不能重复！"), e.text());
        else if (DBErrorResult == 2)
            ShowErrorDetail(kYpyfgxdyCaption, QStringLiteral("用法不能为空！"), e.text());
    });
}

// Makes one procedure call per selected item, with "A" to add or "D" to delete. A failed call is
// handed to `failed`, and the loop goes on with the next item. `unselect` clears each item's
// selection as it is handled. The middle list is reloaded once, after all items.
void TfrmBQ_Ypyfgxdy::writeSelectedLinks(QListWidget *list, const QString &operation, bool unselect,
                                         const std::function<void(const db::DbError &)> &failed)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        if (!item->isSelected())
            continue;
        try {
            db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_XT_YPYFGXWH"));
            p.setParam(QStringLiteral("PYZYYP0"), m_code.mid(1).toLongLong());
            p.setParam(QStringLiteral("PYFID00"), item->data(kId).toString().toLongLong());
            p.setParam(QStringLiteral("POPNAME"), operation);
            p.execProc();
        } catch (const db::DbError &e) {
            failed(e);
        }
        if (unselect)
            item->setSelected(false);
    }
    loadUsagesOfDrug();
}

void TfrmBQ_Ypyfgxdy::BtnDeleteClick()
{
    if (!m_code.startsWith(QLatin1Char('Y')) || LstVwYxyf->selectedItems().isEmpty())
        return;
    // Deletion asks once for all selected usages, before any call is made.
    if (!AskYesNo(QStringLiteral("您确定要删除吗？"), kYpyfgxdyCaption))
        return;
    writeSelectedLinks(LstVwYxyf, QStringLiteral("D"), false,
                       [](const db::DbError &e) { DBErrorResult = HandleDBError(kYpyfgxdyCaption, e.text()); });
}

// Needs a look-up result with at least six values and a non-empty text. It builds the drug code
// from the hidden id (for example, " 1024 " becomes "Y1024") and searches the twin tree
// breadth-first. Only drugs already loaded into the tree can be found. A hit selects and scrolls
// to the matching node; a miss shows "drug not found".
void TfrmBQ_Ypyfgxdy::BtnQueryClick()
{
    const QStringList v = InpEdtYd->ResultValues;
    if (v.size() < 6 || InpEdtYd->text().trimmed().isEmpty())
        return;
    const QString wanted = QStringLiteral("Y") + QString::number(v.at(5).trimmed().toLongLong());
    QList<QTreeWidgetItem *> stack;
    for (int i = 0; i < TrVwYpAux->topLevelItemCount(); ++i)
        stack << TrVwYpAux->topLevelItem(i);
    while (!stack.isEmpty()) {
        QTreeWidgetItem *t = stack.takeFirst();
        if (t->text(0) == wanted) {
            if (QTreeWidgetItem *node = nodeOfTwin(t)) {
                TrVwYp->setCurrentItem(node);
                TrVwYp->scrollToItem(node);
            }
            return;
        }
        for (int i = 0; i < t->childCount(); ++i)
            stack << t->child(i);
    }
    ShowInfo(QStringLiteral("没找到该药品！"));
}

} // namespace ward
