/*
 * Builds a QTreeWidget from flat code rows, where a code nests under the nearest earlier code that
 * is its prefix. Each node keeps its code and image indices in item data roles. A handler hooked
 * once per tree swaps the current node's picture. ExpandCodeNode adds a node's missing entries on
 * demand from a fetch function and marks the node fetched. The lookups walk all nodes in
 * pre-order.
 */
#include "components/CodeTree.h"

#include "database/Query.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>

namespace ward {

namespace {

// The image list of the code trees: a closed category, an open one (the
// current node), the root while current, and an item.
QIcon pictureOf(const QTreeWidget *tree, int image)
{
    // The default picture for each image index; a tree's "codeTreePictures" property overrides
    // them by index, and an index outside both lists gives the closed-folder picture.
    static const QStyle::StandardPixmap defaults[] = {QStyle::SP_DirClosedIcon, QStyle::SP_DirOpenIcon,
                                                      QStyle::SP_DirLinkIcon, QStyle::SP_FileIcon};
    const QVariantList own = tree ? tree->property("codeTreePictures").toList() : QVariantList();
    QStyle::StandardPixmap p = QStyle::SP_DirClosedIcon;
    if (image >= 0 && image < own.size())
        p = QStyle::StandardPixmap(own.at(image).toInt());
    else if (image >= 0 && image < int(std::size(defaults)))
        p = defaults[image];
    return QApplication::style()->standardIcon(p);
}

void paintNode(QTreeWidgetItem *node, bool current)
{
    // The current node uses its selected image index; the others use their own.
    const int image = node->data(0, current ? CodeTreeSelectedImageRole : CodeTreeImageRole).toInt();
    node->setIcon(0, pictureOf(node->treeWidget(), image));
}

// The current node shows its selected picture, the others their own.
void followCurrentPicture(QTreeWidget *tree)
{
    // The property keeps a rebuilt tree from being connected a second time.
    if (tree->property("codeTreePictureHooked").toBool())
        return;
    tree->setProperty("codeTreePictureHooked", true);
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree, [](QTreeWidgetItem *now, QTreeWidgetItem *before) {
        if (before)
            paintNode(before, false);
        if (now)
            paintNode(now, true);
    });
}

QTreeWidgetItem *makeNode(const CodeTreeRow &row, const CodeTreeOptions &o)
{
    auto *node = new QTreeWidgetItem;
    // With showCode the text is the name, "&&" and the code.
    node->setText(0, o.showCode ? row.name + QStringLiteral("&&") + row.code : row.name);
    node->setData(0, CodeTreeCodeRole, row.code);
    // Flag "1" gives the item image; any other flag gives the category image.
    node->setData(0, CodeTreeImageRole, row.flag == QLatin1String("1") ? o.images.item : o.images.other);
    node->setData(0, CodeTreeSelectedImageRole, o.images.selected);
    return node;
}

void collect(const QTreeWidgetItem *node, QList<const QTreeWidgetItem *> &out)
{
    // Pre-order: a node, then its children in order. NodePosition and NodeAt number nodes in this
    // same order.
    out.append(node);
    for (int i = 0; i < node->childCount(); ++i)
        collect(node->child(i), out);
}

QList<const QTreeWidgetItem *> allNodes(const QTreeWidget *tree)
{
    QList<const QTreeWidgetItem *> out;
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
        collect(tree->topLevelItem(i), out);
    return out;
}

} // namespace

QList<CodeTreeRow> ReadCodeTreeRows(db::Query &query, const QString &nameField, const QString &codeField,
                                    const QString &flagField)
{
    QList<CodeTreeRow> rows;
    while (query.next()) {
        CodeTreeRow r;
        r.code = query.text(codeField);
        r.name = query.text(nameField).trimmed();
        if (!flagField.isEmpty())
            r.flag = query.text(flagField).trimmed().right(1);
        rows.append(r);
    }
    return rows;
}

void BuildCodeTree(QTreeWidget *tree, const QList<CodeTreeRow> &input, const CodeTreeOptions &o)
{
    followCurrentPicture(tree);
    // The current node is released before clear deletes the items.
    tree->setCurrentItem(nullptr);
    tree->clear();
    QList<CodeTreeRow> rows = input;
    const auto keyOf = [&o](const QString &code) { return o.caseSensitive ? code : code.toUpper(); };
    if (o.sortByCode) {
        // The key of each entry: its code, "#", its name, "&&", its code as
        // stored, compared without case.
        std::stable_sort(rows.begin(), rows.end(), [&](const CodeTreeRow &a, const CodeTreeRow &b) {
            // Because '#' sorts before digits and letters, a parent sorts before its children. For
            // example, "01#..." comes before "0101#...", since '#' is below '0'.
            const QString ka = keyOf(a.code) + QLatin1Char('#') + a.name + QStringLiteral("&&") + a.code;
            const QString kb = keyOf(b.code) + QLatin1Char('#') + b.name + QStringLiteral("&&") + b.code;
            return QString::compare(ka, kb, Qt::CaseInsensitive) < 0;
        });
    }
    QTreeWidgetItem *root = nullptr;
    // A root is made only when both its caption and its code are given.
    if (!o.rootCaption.isEmpty() && !o.rootCode.isEmpty()) {
        root = new QTreeWidgetItem;
        root->setText(0, o.showCode ? o.rootCaption + QStringLiteral("&&") + o.rootCode : o.rootCaption);
        root->setData(0, CodeTreeCodeRole, o.rootCode);
        root->setData(0, CodeTreeImageRole, o.images.other);
        root->setData(0, CodeTreeSelectedImageRole, o.images.rootSelected);
        tree->addTopLevelItem(root);
    }
    const auto addTop = [&](QTreeWidgetItem *node) {
        if (root)
            root->addChild(node);
        else
            tree->addTopLevelItem(node);
    };
    struct Level {
        QString prefix;
        QTreeWidgetItem *node;
    };
    QList<Level> stack;
    for (const CodeTreeRow &row : rows) {
        QTreeWidgetItem *node = makeNode(row, o);
        const QString key = keyOf(row.code);
        int found = -1;
        // The stack holds the chain of open ancestors, and it is searched from the deepest level
        // for one whose code is a prefix of this one.
        for (int l = int(stack.size()) - 1; l >= 0; --l) {
            if (key.startsWith(stack.at(l).prefix)) {
                found = l;
                break;
            }
        }
        // No ancestor matches, so the node goes to the top and starts a new chain. With codes 01,
        // 0101 and 02, code 02 matches neither and becomes a top node.
        if (found < 0) {
            addTop(node);
            stack = {{key, node}};
            continue;
        }
        stack.at(found).node->addChild(node);
        // Deeper levels are dropped. Once the stack holds kCodeTreeLevels levels, the node is not
        // pushed, so later codes under it attach beside it.
        stack.resize(found + 1);
        if (stack.size() < kCodeTreeLevels)
            stack.append({key, node});
    }
    // Every node starts with its unselected picture.
    for (const QTreeWidgetItem *n : allNodes(tree))
        paintNode(const_cast<QTreeWidgetItem *>(n), false);
    if (tree->topLevelItemCount() > 0)
        tree->topLevelItem(0)->setExpanded(true);
}

int ExpandCodeNode(QTreeWidgetItem *node, const CodeTreeFetch &fetch, const CodeTreeImages &images)
{
    // A null or already fetched node returns 0 without calling fetch again.
    if (!node || node->data(0, CodeTreeFetchedRole).toBool())
        return 0;
    const QList<CodeTreeRow> rows = fetch(NodeCode(node));
    // The node is marked before any child is added, so a fetch that returns nothing is not
    // repeated.
    node->setData(0, CodeTreeFetchedRole, true);
    // Sub-categories the tree was built with stay; the entries it lacks
    // (the category's items) are added after them.
    QStringList present;
    for (int i = 0; i < node->childCount(); ++i)
        present << NodeCode(node->child(i));
    CodeTreeOptions o;
    o.images = images;
    int added = 0;
    for (const CodeTreeRow &row : rows) {
        CodeTreeRow r = row;
        r.code = r.code.trimmed();
        // Only children present before the call are checked; codes are trimmed before the
        // comparison.
        if (present.contains(r.code))
            continue;
        QTreeWidgetItem *child = makeNode(r, o);
        node->addChild(child);
        paintNode(child, false);
        ++added;
    }
    if (added > 0)
        node->setExpanded(true);
    return added;
}

QString NodeCode(const QTreeWidgetItem *node)
{
    return node ? node->data(0, CodeTreeCodeRole).toString().trimmed() : QString();
}

QStringList CodeList(const QTreeWidget *tree)
{
    QStringList codes;
    for (const QTreeWidgetItem *n : allNodes(tree))
        codes << NodeCode(n);
    return codes;
}

int NodePosition(const QTreeWidgetItem *node)
{
    // The position is the node's index in pre-order, or -1 for a null node.
    return node ? int(allNodes(node->treeWidget()).indexOf(node)) : -1;
}

QTreeWidgetItem *NodeAt(const QTreeWidget *tree, int position)
{
    const QList<const QTreeWidgetItem *> nodes = allNodes(tree);
    return position >= 0 && position < nodes.size() ? const_cast<QTreeWidgetItem *>(nodes.at(position)) : nullptr;
}

QTreeWidgetItem *FindCodeNode(const QTreeWidget *tree, const QString &code)
{
    const QString wanted = code.trimmed();
    for (const QTreeWidgetItem *n : allNodes(tree)) {
        if (NodeCode(n) == wanted)
            return const_cast<QTreeWidgetItem *>(n);
    }
    return nullptr;
}

QTreeWidgetItem *NearestCodeNode(const QTreeWidget *tree, const QString &code, bool caseSensitive)
{
    const QString wanted = code.trimmed();
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QList<const QTreeWidgetItem *> nodes = allNodes(tree);
    // Walking backwards in pre-order finds the deepest match first. For "010203" with nodes 01 and
    // 0102, the result is 0102.
    for (auto it = nodes.crbegin(); it != nodes.crend(); ++it) {
        const QString c = NodeCode(*it);
        // Empty codes are skipped, since every code starts with an empty string.
        if (!c.isEmpty() && wanted.startsWith(c, cs))
            return const_cast<QTreeWidgetItem *>(*it);
    }
    return nullptr;
}

void SelectCodeNode(QTreeWidget *tree, QTreeWidgetItem *node)
{
    tree->setCurrentItem(node);
    // Scrolling is done only for a real node.
    if (node)
        tree->scrollToItem(node);
}

} // namespace ward
