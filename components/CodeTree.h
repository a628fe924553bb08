#pragma once
// Trees of coded dictionaries (treatment items, charge items and the ward's
// common items): a code begins with the code of the entry it belongs to, so
// the tree is built from the codes alone. Each node keeps its own code, so
// that the codes in node order (the "code list" the screens speak of) can
// never drift from the nodes when a category is expanded later.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

namespace db {
class Query;
}

namespace ward {

// One entry of a coded list: its code as stored, its name and its flag (the
// last character of the flag column; "1" marks an item, anything else a
// category).
struct CodeTreeRow {
    QString code, name, flag;
};

// The pictures of a tree's nodes, as numbers of the tree's image list.
struct CodeTreeImages {
    int item = 0;         // an entry whose flag is "1"
    int other = 0;        // any other entry
    int selected = 1;     // any entry while it is the current node
    int rootSelected = 2; // the root node while it is the current node
};

struct CodeTreeOptions {
    // Both given: one top node over every entry, whose code heads the list;
    // entries that belong to no other entry hang under it.
    QString rootCaption, rootCode;
    // Entries sorted by their (upper-cased) code, case ignored, before the
    // tree is built; otherwise they are taken in the order given.
    bool sortByCode = false;
    // Codes compared as stored; otherwise upper-cased.
    bool caseSensitive = false;
    // Captions "name&&code" instead of the name.
    bool showCode = false;
    CodeTreeImages images;
};

// The roles a node answers.
enum CodeTreeRole {
    CodeTreeCodeRole = 0x0100 + 301,     // QString: the code as read
    CodeTreeImageRole,                   // int: the picture
    CodeTreeSelectedImageRole,           // int: the picture while current
    CodeTreeFetchedRole,                 // bool: its children were asked for
};

// Codes nest at most this deep; a deeper entry hangs under the deepest level.
constexpr int kCodeTreeLevels = 20;

// Reads every row of an executed query: its code, name and flag fields
// (no flag field: every entry counts as a category).
QList<CodeTreeRow> ReadCodeTreeRows(db::Query &query, const QString &nameField, const QString &codeField,
                                    const QString &flagField = QString());

// Empties the tree and builds it from the rows by their code prefixes: an
// entry becomes the last child of the deepest entry before it whose code its
// code begins with, else a top node (under the root when there is one). The
// top node is expanded one level.
void BuildCodeTree(QTreeWidget *tree, const QList<CodeTreeRow> &rows, const CodeTreeOptions &options = {});

// The entries below a category, read when it is first expanded.
using CodeTreeFetch = std::function<QList<CodeTreeRow>(const QString &code)>;
// Lazy expansion of a node: asks `fetch` once for its entries one level
// below (never again for that node, whatever came back), adds each that is
// not already among its children as its last child and expands the node
// when any was added, so that a category built with its sub-categories
// still gets its items. Returns the number added. A failing fetch throws
// and leaves the node to be asked again.
int ExpandCodeNode(QTreeWidgetItem *node, const CodeTreeFetch &fetch, const CodeTreeImages &images);

// The code of a node ("" for none), trimmed.
QString NodeCode(const QTreeWidgetItem *node);
// The codes of every node from the top of the tree to the bottom.
QStringList CodeList(const QTreeWidget *tree);
// A node's position among all nodes from the top (-1 for none), and back.
int NodePosition(const QTreeWidgetItem *node);
QTreeWidgetItem *NodeAt(const QTreeWidget *tree, int position);
// The first node whose code is `code` (trimmed, exact), or null.
QTreeWidgetItem *FindCodeNode(const QTreeWidget *tree, const QString &code);
// The last node in tree order whose code is a prefix of `code` (the entry's
// own node when it is in the tree, else its nearest category), or null.
QTreeWidgetItem *NearestCodeNode(const QTreeWidget *tree, const QString &code, bool caseSensitive = false);

// Makes `node` current and visible, without other side effects than the
// tree's own signals.
void SelectCodeNode(QTreeWidget *tree, QTreeWidgetItem *node);

} // namespace ward
