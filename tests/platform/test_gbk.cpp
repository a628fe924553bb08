#include "app/TextHelpers.h"
#include "platform/Gbk.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(Gbk, ConvertsBothWays)
{
    const QByteArray bytes = platform::toGbk(QStringLiteral("a中文"));
    EXPECT_EQ(bytes, QByteArray("a\xD6\xD0\xCE\xC4"));
    EXPECT_EQ(platform::fromGbk(bytes), QStringLiteral("a中文"));
    EXPECT_EQ(platform::gbkWidth(QStringLiteral("a中文")), 5);
    EXPECT_EQ(platform::gbkWidth(QString()), 0);
}

TEST(Gbk, UnconvertibleTextIsReplacedNotDropped)
{
    // An emoji has no GBK code: one "?" in its place, the rest intact.
    EXPECT_EQ(platform::toGbk(QStringLiteral("a\U0001F600中")), QByteArray("a?\xD6\xD0"));
    // A lead byte with nothing behind it is not a character.
    EXPECT_EQ(platform::fromGbk(QByteArray("a\xD6")), QStringLiteral("a\uFFFD"));
}

// Each conversion starts afresh, whatever the one before it met: a lead
// byte left hanging or an unconvertible character never leaks into the
// next text.
TEST(Gbk, AConversionStartsAfreshAfterABrokenOne)
{
    const std::pair<QByteArray, QString> decoded[] = {{QByteArray("a\xD6"), QStringLiteral("a\uFFFD")},
                                                      {QByteArray("\xD0"), QStringLiteral("\uFFFD")},
                                                      {QByteArray("\xD6\xD0"), QStringLiteral("中")}};
    for (int round = 0; round < 2; ++round)
        for (const auto &[bytes, text] : decoded)
            EXPECT_EQ(platform::fromGbk(bytes), text) << bytes.toHex().constData();
    const std::pair<QString, QByteArray> encoded[] = {{QStringLiteral("\U0001F600"), QByteArray("?")},
                                                      {QStringLiteral("文"), QByteArray("\xCE\xC4")}};
    for (int round = 0; round < 2; ++round)
        for (const auto &[text, bytes] : encoded)
            EXPECT_EQ(platform::toGbk(text), bytes);
}

struct CopyCase {
    const char *text;
    int from;
    int len;
    bool padLeft;
    const char *expected;
    int taken;
};

class CopyGbkTable : public testing::TestWithParam<CopyCase> {};

TEST_P(CopyGbkTable, NeverSplitsADoubleByteCharacter)
{
    const CopyCase &c = GetParam();
    int taken = -1;
    const QString piece = ward::CopyGbkEx(QString::fromUtf8(c.text), c.from, c.len, c.padLeft, taken);
    EXPECT_EQ(piece, QString::fromUtf8(c.expected));
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(ward::CopyGbk(QString::fromUtf8(c.text), c.from, c.len, c.padLeft), piece);
    if (c.len > 0)
        EXPECT_EQ(platform::gbkWidth(piece), c.len) << "padded to the full width";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyGbkTable,
    testing::Values(
        // From on the second half of the first character: starts at the character.
        CopyCase{"中文", 2, 2, false, "中", 2},
        // Three bytes would cut the second character: two taken, one blank.
        CopyCase{"中文", 1, 3, false, "中 ", 2},
        CopyCase{"中文", 1, 3, true, " 中", 2},
        CopyCase{"中文", 3, 2, false, "文", 2},
        CopyCase{"中文", 1, 4, false, "中文", 4},
        // From beyond the end: blanks only.
        CopyCase{"中文", 5, 4, false, "    ", 4},
        CopyCase{"中文", 9, 3, true, "   ", 3},
        // Mixed single and double bytes.
        CopyCase{"a中b", 1, 4, false, "a中b", 4},
        CopyCase{"a中b", 2, 1, false, " ", 0},
        CopyCase{"a中b", 3, 2, false, "中", 2},
        CopyCase{"中文abc", 4, 3, false, "文a", 3},
        CopyCase{"ab", 1, 5, true, "   ab", 5},
        CopyCase{"ab", 1, 5, false, "ab   ", 5},
        // A GBK extension character whose second byte is below 0x80 (丂 = 81 40):
        // counting high-bit bytes would start on 40 and cut 中 in half.
        CopyCase{"丂中", 3, 2, false, "中", 2},
        CopyCase{"丂中", 1, 3, false, "丂 ", 2},
        CopyCase{"abc", 1, 0, false, "", 0}));

TEST(CopyGbk, PadsToTheFullWidthAskedBeyondEightySevenBlanks)
{
    EXPECT_EQ(ward::CopyGbk(QStringLiteral("中文"), 10, 120, false), QString(120, QLatin1Char(' ')));
    const QString right = ward::CopyGbk(QStringLiteral("ab"), 1, 100, true);
    EXPECT_EQ(right, QString(98, QLatin1Char(' ')) + QStringLiteral("ab"));
}

TEST(CopyGbk, TakenCountWalksALongTextPieceByPiece)
{
    // Callers add the taken count to From to cut the next line.
    const QString text = QStringLiteral("ab中文字cd");
    QStringList lines;
    int from = 1;
    while (from <= platform::gbkWidth(text)) {
        int taken = 0;
        lines << ward::CopyGbkEx(text, from, 3, false, taken);
        from += taken;
    }
    EXPECT_EQ(lines, (QStringList{QStringLiteral("ab "), QStringLiteral("中 "), QStringLiteral("文 "),
                                  QStringLiteral("字c"), QStringLiteral("d  ")}));
}

} // namespace
