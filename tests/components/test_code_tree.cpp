// The code trees: nesting by code prefix, the root node, sorting and case,
// and the lazy expansion of a category.
#include "components/CodeTree.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace ward;

namespace {

// Every row is a category (flag "0") whose caption is a fixed prefix plus its code.
QList<CodeTreeRow> rowsOf(const QStringList &codes)
{
    QList<CodeTreeRow> rows;
    for (const QString &c : codes)
        rows.append({c, QStringLiteral("名") + c, QStringLiteral("0")});
    return rows;
}

// The tree as text: each node's code indented by its depth.
QStringList shape(const QTreeWidget &tree)
{
    QStringList out;
    // Preorder walk: each child line follows its parent, indented two spaces more per level.
    std::function<void(const QTreeWidgetItem *, int)> walk = [&](const QTreeWidgetItem *n, int depth) {
        out << QString(depth * 2, QLatin1Char(' ')) + NodeCode(n);
        for (int i = 0; i < n->childCount(); ++i)
            walk(n->child(i), depth + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), 0);
    return out;
}

// name becomes the instance's test suffix; codes go in unsorted, in the given order.
struct ShapeCase {
    const char *name;
    QStringList codes;
    QStringList expected;
};

class CodeTreeShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(CodeTreeShape, NestsByCodePrefix)
{
    QTreeWidget tree;
    BuildCodeTree(&tree, rowsOf(GetParam().codes));
    EXPECT_EQ(shape(tree), GetParam().expected);
    // The code list runs parallel to the nodes.
    QStringList flat;
    for (const QString &line : GetParam().expected)
        flat << line.trimmed();
    // CodeList flattens the nodes in the same preorder, so it equals the shape lines without their
    // indent.
    EXPECT_EQ(CodeList(&tree), flat);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, CodeTreeShape,
    ::testing::Values(
        ShapeCase{"treatment", {"Z", "Z01", "Z0101", "Z02"}, {"Z", "  Z01", "    Z0101", "  Z02"}},
        ShapeCase{"letters", {"K", "K1", "K12", "L", "L1", "M"}, {"K", "  K1", "    K12", "L", "  L1", "M"}},
        // A code that begins with none of the codes before it starts a new
        // top node, and the deeper levels are forgotten.
        ShapeCase{"unmatched", {"001", "001001", "002001", "002001001"}, {"001", "  001001", "002001", "  002001001"}},
        // Back up a level: 0102 belongs to 01, not to 0101.
        ShapeCase{"siblings", {"01", "0101", "010101", "0102"}, {"01", "  0101", "    010101", "  0102"}}),
    [](const auto &info) { return std::string(info.param.name); });

// With default options only the top node starts expanded, and a node's text is the row's caption,
// not its code.
TEST(CodeTree, TopNodeIsExpandedAndCaptionsAreNames)
{
    QTreeWidget tree;
    BuildCodeTree(&tree, rowsOf({"Z", "Z01", "Z0101"}));
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());
    EXPECT_FALSE(tree.topLevelItem(0)->child(0)->isExpanded());
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("名Z"));
}

TEST(CodeTree, RootNodeHeadsTheListAndTakesUnmatchedEntries)
{
    QTreeWidget tree;
    CodeTreeOptions o;
    o.rootCaption = QStringLiteral("本院收费项目");
    o.rootCode = QStringLiteral("A");
    o.sortByCode = true;
    // The input order is 02, 01, 0101, 03; sorting by code puts 01 and its child 0101 first, all
    // under root A.
    BuildCodeTree(&tree, rowsOf({"02", "01", "0101", "03"}), o);
    EXPECT_EQ(shape(tree), (QStringList{"A", "  01", "    0101", "  02", "  03"}));
    EXPECT_EQ(CodeList(&tree).first(), QStringLiteral("A"));
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("本院收费项目"));
    EXPECT_EQ(tree.topLevelItem(0)->data(0, CodeTreeSelectedImageRole).toInt(), 2);
}

// Without the flag, z01 nests under Z because the prefix test folds case. With it, z01 starts a
// new top node and forgets the Z level, so Z02, compared only with z01, becomes a top node too.
TEST(CodeTree, CaseFlagDecidesWhetherLowerCaseCodesNest)
{
    const QList<CodeTreeRow> rows = rowsOf({"Z", "z01", "Z02"});
    QTreeWidget folded, exact;
    BuildCodeTree(&folded, rows);
    EXPECT_EQ(shape(folded), (QStringList{"Z", "  z01", "  Z02"}));
    CodeTreeOptions o;
    o.caseSensitive = true;
    BuildCodeTree(&exact, rows, o);
    EXPECT_EQ(shape(exact), (QStringList{"Z", "z01", "Z02"}));
}

TEST(CodeTree, SortingIgnoresCaseAndPutsAParentBeforeItsChildren)
{
    QTreeWidget tree;
    CodeTreeOptions o;
    o.sortByCode = true;
    // The case-blind sort puts z0101 between Z01 and Z02, and a code sorts before its extensions,
    // so parents are built before their children.
    BuildCodeTree(&tree, rowsOf({"Z02", "z0101", "Z", "Z01"}), o);
    EXPECT_EQ(shape(tree), (QStringList{"Z", "  Z01", "    z0101", "  Z02"}));
}

TEST(CodeTree, ImagesFollowTheFlag)
{
    QTreeWidget tree;
    CodeTreeOptions o;
    // As the checks show, the flag "0" row takes images[1], and the flag "1" row takes images[0]
    // as its image and images[2] as its selected image.
    o.images = {3, 0, 1, 2};
    BuildCodeTree(&tree, {{QStringLiteral("01"), QStringLiteral("类"), QStringLiteral("0")},
                          {QStringLiteral("0101"), QStringLiteral("项"), QStringLiteral("1")}},
                  o);
    QTreeWidgetItem *cat = tree.topLevelItem(0), *item = cat->child(0);
    EXPECT_EQ(cat->data(0, CodeTreeImageRole).toInt(), 0);
    EXPECT_EQ(item->data(0, CodeTreeImageRole).toInt(), 3);
    EXPECT_EQ(item->data(0, CodeTreeSelectedImageRole).toInt(), 1);
}

TEST(CodeTree, DeepCodesStopAtTwentyLevels)
{
    QStringList codes;
    QString code;
    // A, AA, AAA and so on: each code is a prefix of the next, so without a limit they would chain
    // 22 deep.
    for (int i = 0; i < 22; ++i) {
        code += QLatin1Char('A');
        codes << code;
    }
    QTreeWidget tree;
    BuildCodeTree(&tree, rowsOf(codes));
    EXPECT_EQ(CodeList(&tree).size(), 22);
    int depth = 0;
    // Counts the steps down the first-child chain, which the level limit caps while every code
    // still reaches the list.
    for (QTreeWidgetItem *n = tree.topLevelItem(0); n && n->childCount() > 0; n = n->child(0))
        ++depth;
    EXPECT_EQ(depth, kCodeTreeLevels);
}

TEST(CodeTree, LazyExpansionAsksOncePerNode)
{
    QTreeWidget tree;
    BuildCodeTree(&tree, rowsOf({"01", "02"}));
    int calls = 0;
    // The first row for 01 carries a trailing space, so the test can check that codes are trimmed.
    const CodeTreeFetch fetch = [&calls](const QString &code) {
        ++calls;
        if (code == QLatin1String("01"))
            return QList<CodeTreeRow>{{QStringLiteral("0101 "), QStringLiteral("甲"), QStringLiteral("1")},
                                      {QStringLiteral("0102"), QStringLiteral("乙"), QStringLiteral("0")}};
        return QList<CodeTreeRow>{};
    };
    QTreeWidgetItem *first = tree.topLevelItem(0), *second = tree.topLevelItem(1);
    // Returns the number of children added. The second call on the same node returns 0 without
    // fetching.
    EXPECT_EQ(ExpandCodeNode(first, fetch, {3, 0, 1, 2}), 2);
    EXPECT_TRUE(first->isExpanded());
    EXPECT_EQ(ExpandCodeNode(first, fetch, {3, 0, 1, 2}), 0);
    // A node that got nothing is not asked again either.
    EXPECT_EQ(ExpandCodeNode(second, fetch, {3, 0, 1, 2}), 0);
    EXPECT_EQ(ExpandCodeNode(second, fetch, {3, 0, 1, 2}), 0);
    // One fetch per node: the empty answer for 02 still marks it as asked.
    EXPECT_EQ(calls, 2);
    // The codes, trimmed, take the children's places in the list.
    EXPECT_EQ(CodeList(&tree), (QStringList{"01", "0101", "0102", "02"}));
    EXPECT_EQ(first->child(0)->data(0, CodeTreeImageRole).toInt(), 3);
    // The list is now 01, 0101, 0102, 02, so 02 sits at index 3 and index 2 is 0102.
    EXPECT_EQ(NodePosition(second), 3);
    EXPECT_EQ(NodeAt(&tree, 2), first->child(1));
}

TEST(CodeTree, ExpansionKeepsTheSubCategoriesBuiltAndAddsTheItems)
{
    QTreeWidget tree;
    BuildCodeTree(&tree, rowsOf({"01", "0102"}));
    const CodeTreeFetch fetch = [](const QString &) {
        return QList<CodeTreeRow>{{QStringLiteral("0101"), QStringLiteral("甲"), QStringLiteral("1")},
                                  {QStringLiteral("0102"), QStringLiteral("乙"), QStringLiteral("0")}};
    };
    // 0102 already exists from the build, so only 0101 is added; it goes after the existing child,
    // not in code order.
    EXPECT_EQ(ExpandCodeNode(tree.topLevelItem(0), fetch, {}), 1);
    EXPECT_EQ(CodeList(&tree), (QStringList{"01", "0102", "0101"}));
}

TEST(CodeTree, AFailingFetchLeavesTheNodeToBeAskedAgain)
{
    QTreeWidget tree;
    BuildCodeTree(&tree, rowsOf({"01"}));
    bool fail = true;
    const CodeTreeFetch fetch = [&fail](const QString &) {
        if (fail)
            throw std::runtime_error("down");
        return QList<CodeTreeRow>{{QStringLiteral("0101"), QStringLiteral("甲"), QStringLiteral("1")}};
    };
    // The exception passes through and the node stays unmarked, so the next call fetches again and
    // adds the child.
    EXPECT_THROW(ExpandCodeNode(tree.topLevelItem(0), fetch, {}), std::runtime_error);
    fail = false;
    EXPECT_EQ(ExpandCodeNode(tree.topLevelItem(0), fetch, {}), 1);
}

TEST(CodeTree, NearestNodeIsTheLastPrefixInTreeOrder)
{
    QTreeWidget tree;
    BuildCodeTree(&tree, rowsOf({"01", "0101", "02"}));
    // The nearest node is the last one in tree order whose code is a prefix: 0101 for 010199, and
    // 01 for 0102 because 0101 is no prefix of it. FindCodeNode wants an exact match, so 010 finds
    // nothing.
    EXPECT_EQ(NodeCode(NearestCodeNode(&tree, QStringLiteral("010199"))), QStringLiteral("0101"));
    EXPECT_EQ(NodeCode(NearestCodeNode(&tree, QStringLiteral("0102"))), QStringLiteral("01"));
    EXPECT_EQ(NodeCode(NearestCodeNode(&tree, QStringLiteral("02"))), QStringLiteral("02"));
    EXPECT_EQ(NearestCodeNode(&tree, QStringLiteral("09")), nullptr);
    EXPECT_EQ(NodeCode(FindCodeNode(&tree, QStringLiteral("0101"))), QStringLiteral("0101"));
    EXPECT_EQ(FindCodeNode(&tree, QStringLiteral("010")), nullptr);
}

} // namespace
