// The rules of the ward patient browser as tables: the item captions in the
// ward's GBK widths, the pictures, the day figures, the amount text and
// when a drop moves a patient.
#include "patients/WardBrowserRules.h"

#include <gtest/gtest.h>

using namespace ward;

namespace {

TEST(BrowserRules, ItemCaptionsFollowTheGbkWidths)
{
    const struct Case {
        const char *what, *bed, *number, *name, *kind, *diagnosis, *caption;
    } cases[] = {
        // A free bed shows its number alone, whatever else the row holds.
        {"free bed", " 07 ", "", "", "", "", "07"},
        {"free bed, blank number", "08", "   ", "", "0", "肺炎", "08"},
        // "01张三" is 6 columns: 8 short, 4 blanks each side.
        {"self-paying", "01", "Z1", "张三", "0", "肺炎", "    01张三    肺炎"},
        {"insured gets #", "01", "Z1", "张三", "2", "肺炎", "   #01张三    肺炎"},
        {"blank kind is not 0", "01", "Z1", "张三", "", "", "   #01张三    "},
        // "02李四五" is 8 columns: 6 short, 3 each side; "#02李四五" 9: odd
        // shortfall 5, 2 before and 3 after.
        {"odd shortfall", "02", "Z2", "李四五", "1", "", "  #02李四五   "},
        // 14 columns or more are left as they are.
        {"exactly 14", "03", "Z3", "欧阳明月娜娜", "0", "", "03欧阳明月娜娜"},
        {"wider than 14", "03", "Z3", "欧阳明月娜娜", "1", "", "#03欧阳明月娜娜"},
        // The diagnosis is cut at 11 bytes; a character the cut would split
        // is left out; a short one comes whole, stored blanks included.
        {"cut through a character", "04", "Z4", "王五", "0", "急性上呼吸道感染", "    04王五    急性上呼吸"},
        {"cut between characters", "04", "Z4", "王五", "0", "abc急性上呼吸道", "    04王五    abc急性上呼"},
        {"short diagnosis kept whole", "04", "Z4", "王五", "0", "肺炎  ", "    04王五    肺炎  "},
        {"name trimmed", "05", "Z5", " 赵六 ", "0", "", "    05赵六    "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BedItemCaption(QString::fromUtf8(c.bed), QString::fromUtf8(c.number), QString::fromUtf8(c.name),
                                 QString::fromUtf8(c.kind), QString::fromUtf8(c.diagnosis)),
                  QString::fromUtf8(c.caption));
    }
}

TEST(BrowserRules, GbkLeftNeverSplitsACharacter)
{
    EXPECT_EQ(GbkLeft(QStringLiteral("高血压病"), 5), QStringLiteral("高血"));
    EXPECT_EQ(GbkLeft(QStringLiteral("高血压病"), 6), QStringLiteral("高血压"));
    EXPECT_EQ(GbkLeft(QStringLiteral("a高"), 2), QStringLiteral("a"));
    EXPECT_EQ(GbkLeft(QString(), 11), QString());
}

// A character GBK cannot write is printed as "?", one byte; the characters
// after it keep their own widths.
TEST(BrowserRules, GbkLeftCountsACharacterWithoutGbkAsOneByte)
{
    const struct {
        const char *text;
        int bytes;
        const char *left;
    } cases[] = {{"😀高血", 3, "😀高"}, {"😀高血", 2, "😀"}, {"x😀y", 2, "x😀"}, {"高😀a", 4, "高😀a"}, {"ab高c", 4, "ab高"}};
    for (const auto &c : cases)
        EXPECT_EQ(GbkLeft(QString::fromUtf8(c.text), c.bytes), QString::fromUtf8(c.left)) << c.text << " " << c.bytes;
}

TEST(BrowserRules, PicturesByNursingLevel)
{
    const std::pair<int, int> cases[] = {{0, 0}, {-1, 13}, {1, 1}, {12, 12}, {13, 13}, {-100, 13}, {5, 5}};
    for (const auto &[hljbid, picture] : cases)
        EXPECT_EQ(BedPicture(hljbid), picture) << hljbid;
}

TEST(BrowserRules, DayFiguresTextShowsTheUnsettledOnlyWhenThereAreAny)
{
    EXPECT_EQ(DayFiguresText({30, 2, 1, 0, 0, 1}), QStringLiteral("在院:30人;入院:2人;出院:1人;转入:0人;转出:1人"));
    EXPECT_EQ(DayFiguresText({30, 2, 3, 2, 1, 0}),
              QStringLiteral("在院:30人;入院:2人;出院:3人(含未结帐2人);转入:1人;转出:0人"));
    EXPECT_EQ(DayFiguresText({0, 0, 0, 0, 0, 0}), QStringLiteral("在院:0人;入院:0人;出院:0人;转入:0人;转出:0人"));
}

TEST(BrowserRules, ThePatientLineJoinsItsLabelsWithThePlainAmount)
{
    BrowserPatient p;
    p.name = QStringLiteral("张三");
    p.sex = QStringLiteral("男");
    p.age = QStringLiteral("45岁");
    p.admissionNumber = QStringLiteral("Z1");
    p.insurance = QStringLiteral("市医保");
    p.feeClass = QStringLiteral("医保");
    p.admissionDate = QStringLiteral("2026.01.02");
    p.attending = QStringLiteral("钱主治");
    p.available = 12345.5;
    EXPECT_EQ(BrowserPatientText(p), QStringLiteral("姓名:张三; 性别:男; 年龄:45岁; 住院号:Z1; 医保:市医保; 费别:医保; "
                                                    "可用金额:12345.5元; 入院日期:2026.01.02; 主治医生:钱主治"));
    const std::pair<double, const char *> amounts[] = {
        {0, "0"}, {1234567.25, "1234567.25"}, {-3.05, "-3.05"}, {100, "100"}, {0.1 + 0.2, "0.3"}};
    for (const auto &[amount, text] : amounts)
        EXPECT_EQ(PlainAmount(amount), QString::fromLatin1(text));
}

TEST(BrowserRules, ADropMovesOnlyBetweenTwoDifferentItems)
{
    EXPECT_TRUE(DropMovesPatient(true, true, QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_FALSE(DropMovesPatient(true, true, QStringLiteral("a"), QStringLiteral("a")));
    EXPECT_FALSE(DropMovesPatient(true, false, QStringLiteral("a"), QString()));
    EXPECT_FALSE(DropMovesPatient(false, true, QString(), QStringLiteral("b")));
}

} // namespace
