/*
 * Checks the order text layout helpers, with widths counted in GBK print columns, where a Chinese
 * character or box mark takes two columns and an ASCII character takes one. The helpers covered
 * are quantity-text padding, single orders padded into 49-column lines, grouped drug lines with
 * bracket marks beside a shared usage, and splitting text back into display lines. The tests also
 * check the row heights, that the width measure agrees with the GBK width, and the state colour
 * and legend table.
 */
#include "app/TextHelpers.h"
#include "app/UnitBQ_YZPublic.h"
#include "platform/Gbk.h"

#include <gtest/gtest.h>

using namespace ward;

namespace {

// Builds long inputs whose column width is easy to count, such as 30 ASCII letters for 30 columns.
QString repeat(const char *unit, int times)
{
    return QString::fromUtf8(unit).repeated(times);
}

// Every line of a laid-out group is 49 print columns wide.
void expectLinesOf49(const QString &text)
{
    // A failing ASSERT here only leaves this helper, so the calling test goes on and may report
    // further failures.
    ASSERT_EQ(platform::gbkWidth(text) % kOrderLineWidth, 0) << text.toStdString();
    for (const QString &line : SplitOrderLines(text))
        EXPECT_LE(platform::gbkWidth(line), kOrderLineWidth) << line.toStdString();
}

TEST(OrderText, QuantityTextsFillUpToEightColumns)
{
    // Each text is padded with blanks to a multiple of 8 columns: "abc" gets 5 blanks, "12345678"
    // none, and the 9-column "123456789" gets 7 to reach 16. An empty text adds nothing, and an
    // empty list gives an empty string.
    struct Case {
        QStringList texts;
        QString joined;
    } cases[] = {
        {{QStringLiteral("abc"), QStringLiteral("12345678")}, QStringLiteral("abc     12345678")},
        {{QString(), QStringLiteral("1")}, QStringLiteral("1       ")},
        {{QStringLiteral("2盒")}, QStringLiteral("2盒     ")}, // a Chinese character takes two columns
        {{QStringLiteral("123456789")}, QStringLiteral("123456789       ")},
        {{}, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(JoinQuantityTexts(c.texts), c.joined) << c.texts.join(u'|').toStdString();
    // Here the column count and the character count agree, because every character is ASCII.
    EXPECT_EQ(JoinQuantityTexts({QStringLiteral("abc"), QStringLiteral("12345678")}).size(), 16);
}

TEST(OrderText, SingleOrderTextFillsLinesOf49)
{
    // Content and usage together 50 columns: two lines, 31 pixels.
    const QString c50 = FormatOrderText(repeat("a", 30), repeat("b", 19));
    // The 50 columns are 30 + 1 blank + 19, padded with blanks to the next multiple of 49, which
    // is 98.
    EXPECT_EQ(c50.size(), 98);
    EXPECT_TRUE(c50.startsWith(repeat("a", 30) + u' ' + repeat("b", 19)));
    // One line gives a height of 17 and two lines give 31.
    EXPECT_EQ(OrderRowHeight(c50), 31);
    // Exactly 49: unchanged, one line, 17 pixels.
    const QString c49 = FormatOrderText(repeat("a", 30), repeat("b", 18));
    EXPECT_EQ(c49, repeat("a", 30) + u' ' + repeat("b", 18));
    EXPECT_EQ(OrderRowHeight(c49), 17);
    // Chinese counts two columns.
    const QString cn = FormatOrderText(QStringLiteral("血常规"), QString());
    EXPECT_EQ(platform::gbkWidth(cn), 49);
    // 血常规 is 3 characters and 6 columns, so 43 blanks bring it to 49 columns but only 46
    // characters.
    EXPECT_EQ(cn.size(), 49 - 3);
    EXPECT_EQ(OrderRowHeight(cn), 17);
    EXPECT_EQ(OrderRowHeight(cn, 20), 23);
}

TEST(OrderText, GroupOfTwoDrugsWithAShortUsage)
{
    const QString d1 = repeat("x", 20), d2 = repeat("y", 12);
    const QString t = FormatGroupOrderText({d1, d2}, QStringLiteral("口服"));
    expectLinesOf49(t);
    const QStringList lines = SplitOrderLines(t);
    ASSERT_EQ(lines.size(), 2);
    // drug width 20, usage width 49 - 20 - 3 = 26
    EXPECT_EQ(lines[0], d1 + QStringLiteral("┓口服") + QString(22, u' ') + u' ');
    // The last line carries ┛, and its usage column is left blank.
    EXPECT_EQ(lines[1], d2 + QString(8, u' ') + QStringLiteral("┛") + QString(26, u' ') + u' ');
}

TEST(OrderText, ThreeLinesGetTheMiddleMark)
{
    const QString t = FormatGroupOrderText({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                                           QStringLiteral("静滴"));
    const QStringList lines = SplitOrderLines(t);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("A┓静滴")));
    // Lines between the first and the last get ┃ and a blank usage column.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("B┃ ")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("C┛ ")));
    expectLinesOf49(t);
}

// The drug column is capped at 39, which leaves a usage column of 49 - 39 - 3 = 7. The 45 L's
// break into pieces of 39 and 6, and each piece takes its own line.
TEST(OrderText, ALongDrugLineIsSplitAtThirtyNineColumns)
{
    const QString longLine = repeat("L", 45);
    const QString t = FormatGroupOrderText({longLine, QStringLiteral("short")}, QStringLiteral("qd"));
    expectLinesOf49(t);
    const QStringList lines = SplitOrderLines(t);
    ASSERT_EQ(lines.size(), 3) << "45 columns take two pieces of 39";
    EXPECT_EQ(lines[0].left(39), repeat("L", 39));
    EXPECT_EQ(lines[0].mid(39, 1), QStringLiteral("┓"));
    EXPECT_EQ(lines[0].mid(40, 2), QStringLiteral("qd"));
    // The continuation piece counts as a middle line, so it gets ┃ rather than ┛.
    EXPECT_EQ(lines[1].left(39), repeat("L", 6) + QString(33, u' '));
    EXPECT_EQ(lines[1].mid(39, 1), QStringLiteral("┃"));
    EXPECT_EQ(lines[2].left(39), QStringLiteral("short") + QString(34, u' '));
    EXPECT_EQ(lines[2].mid(39, 1), QStringLiteral("┛"));
}

TEST(OrderText, ALongUsageContinuesOnLinesOfItsOwnLosingNothing)
{
    // Drug width 10, usage width 36: 100 usage columns need three pieces, the
    // two drug lines hold two; the third continues behind " ." and 11 blanks.
    const QString usage = repeat("u", 50) + repeat("v", 50);
    const QString t = FormatGroupOrderText({repeat("a", 10), repeat("b", 10)}, usage);
    expectLinesOf49(t);
    const QStringList lines = SplitOrderLines(t);
    ASSERT_EQ(lines.size(), 3);
    // 10 + 2 for the mark + 36 usage + 1 trailing blank make 49 columns.
    EXPECT_EQ(lines[0], repeat("a", 10) + QStringLiteral("┓") + usage.left(36) + u' ');
    EXPECT_EQ(lines[1], repeat("b", 10) + QStringLiteral("┛") + usage.mid(36, 36) + QStringLiteral(" "));
    // "." and 11 blanks fill the 12 columns of drug plus mark, followed by the last 28 usage
    // columns and 8 blanks.
    EXPECT_EQ(lines[2], QStringLiteral(".") + QString(11, u' ') + usage.mid(72) + QString(36 - 28, u' ') + u' ');
    QString all = t;
    // Blanks and dots can be stripped safely because neither the drug texts nor the usage contain
    // them.
    all.remove(u' ').remove(u'.').remove(QStringLiteral("┓")).remove(QStringLiteral("┛"));
    EXPECT_EQ(all, repeat("a", 10) + usage.left(36) + repeat("b", 10) + usage.mid(36))
        << "every character of the usage is there, in order";
}

TEST(OrderText, ChineseCharactersAreNeverSplit)
{
    // A 45-column drug line of Chinese (22 characters and one blank in front):
    // pieces of 39 columns hold 19 characters; the 20th would straddle.
    const QString drug = QStringLiteral(" ") + repeat("药", 22);
    // The drug column is capped at 39 again, so each usage piece holds three 2-column characters
    // in 7 columns.
    const QString usage = repeat("用", 30); // 60 columns, usage width 7
    const QString t = FormatGroupOrderText({drug, QStringLiteral("维生素C")}, usage);
    expectLinesOf49(t);
    QString chars = t;
    chars.remove(u' ').remove(u'.').remove(QStringLiteral("┓")).remove(QStringLiteral("┃"))
        .remove(QStringLiteral("┛"));
    EXPECT_EQ(chars.count(QStringLiteral("药")), 22);
    EXPECT_EQ(chars.count(QStringLiteral("用")), 30);
    // No U+FFFD in the output shows that no character was cut in half.
    EXPECT_FALSE(t.contains(QChar(0xFFFD)));
    for (const QString &line : SplitOrderLines(t))
        EXPECT_EQ(platform::gbkWidth(line), 49) << line.toStdString();
}

TEST(OrderText, EmptyGroupIsNotLaidOut)
{
    // A group whose lines are all empty, or that has no lines at all, gives no text.
    EXPECT_EQ(FormatGroupOrderText({QString(), QString()}, QStringLiteral("口服")), QString());
    EXPECT_EQ(FormatGroupOrderText({}, QStringLiteral("口服")), QString());
}

TEST(OrderText, ContentTextChoosesTheLayoutByLineCount)
{
    // Zero or one line goes through FormatOrderText, with an empty content when there are no
    // lines. Two or more lines use the group layout.
    EXPECT_EQ(OrderContentText({QStringLiteral("血常规")}, QString()), FormatOrderText(QStringLiteral("血常规"), QString()));
    EXPECT_EQ(OrderContentText({}, QStringLiteral("x")), FormatOrderText(QString(), QStringLiteral("x")));
    const QStringList two{QStringLiteral("A"), QStringLiteral("B")};
    EXPECT_EQ(OrderContentText(two, QStringLiteral("x")), FormatGroupOrderText(two, QStringLiteral("x")));
}

TEST(OrderText, SplittingIntoDisplayLines)
{
    // Lines are cut every 49 columns, and the last line keeps its trailing blanks when it holds
    // other text.
    EXPECT_EQ(SplitOrderLines(repeat("a", 49) + repeat("b", 10) + QString(39, u' ')),
              (QStringList{repeat("a", 49), repeat("b", 10) + QString(39, u' ')}));
    // Trailing blank lines are not shown; a blank text is one empty line.
    EXPECT_EQ(SplitOrderLines(repeat("a", 3) + QString(95, u' ')).size(), 1);
    EXPECT_EQ(SplitOrderLines(QString()), QStringList{QString()});
    // A character straddling column 49 starts the next line.
    const QStringList l = SplitOrderLines(repeat("a", 48) + QStringLiteral("中") + repeat("b", 10));
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0], repeat("a", 48));
    EXPECT_TRUE(l[1].startsWith(QStringLiteral("中b")));
}

TEST(OrderText, WidthsAgreeWithTheGbkText)
{
    // The inputs cover box marks, full-width parentheses, a mixed drug name, a non-GBK-range
    // symbol and the empty string.
    for (const QString &s : {QStringLiteral("abc"), QStringLiteral("阿莫西林胶囊 0.25g×24粒"), QStringLiteral("┓┃┛"),
                             QStringLiteral("维生素C（进口）"), QStringLiteral("€"), QString()})
        EXPECT_EQ(OrderTextWidth(s), platform::gbkWidth(s)) << s.toStdString();
}

TEST(OrderText, StateColoursAndLegends)
{
    struct Case {
        int state;
        QColor colour;
        const char *legend;
    } cases[] = {
        {0, QColor(0, 0, 128), "新开"},     {1, QColor(0, 128, 0), "核对"},  {2, QColor(0, 0, 0), "提取"},
        {3, QColor(255, 0, 0), "停止"},     {4, QColor(128, 0, 128), "撤消"}, {5, QColor(0xB0, 0x4F, 0x7A), "暂停 "},
        {8, QColor(255, 0, 0), ""},         {9, QColor(0, 0x6A, 0x6A), "今日执行"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(OrderStateColor(c.state), c.colour) << c.state;
        EXPECT_EQ(OrderStateLegend(c.state), QString::fromUtf8(c.legend)) << c.state;
    }
    // States without an entry, such as 6 or -1, give an invalid QColor.
    EXPECT_FALSE(OrderStateColor(6).isValid());
    EXPECT_FALSE(OrderStateColor(-1).isValid());
}

} // namespace
