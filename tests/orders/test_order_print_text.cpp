/*
 * Checks the plain-text print layouts of the order screens against golden texts, and checks their
 * block, numbering and wrapping rules. Each test builds a TplDataSet from field names and rows
 * with rowsOf, then passes it, with settings() or a changed copy, to one layout function. That
 * function appends lines to a QStringList memo, which the test hands to expectGolden or checks
 * line by line. drugsOf answers the infusion card builder's per-order drug lookup by YZID00.
 * Widths are counted in GBK bytes, two per Chinese character, so box lines with the same border
 * hold different numbers of characters.
 */
#include "app/TextHelpers.h"
#include "components/TplDataSet.h"
#include "orders/OrderCardText.h"
#include "orders/OrderSheetText.h"
#include "platform/Gbk.h"
#include "platform/PrinterPort.h"


#include <gtest/gtest.h>

using namespace ward;

namespace {

// Fixed settings make every golden reproducible. now gives the print time 09:30:15 and the
// 2024.05.06[周一] dates, wardName and userName fill the sheet headers and the 制表人 footer, and
// cardsPerBlock 3 puts three infusion cards side by side. The infusion form sets the cards' left
// margin: here "Y" indents four blanks, "HV" one and an unknown form none. infusionTime "1" prints
// the card time, "0" leaves it blank.
TextPrintSettings settings()
{
    TextPrintSettings s;
    s.infusionForm = QStringLiteral("Y");
    s.infusionTime = QStringLiteral("1");
    s.cardsPerBlock = 3;
    s.hospitalId = QStringLiteral("1");
    s.wardName = QStringLiteral("内一病区");
    s.userName = QStringLiteral("王护士");
    s.now = QDateTime(QDate(2024, 5, 6), QTime(9, 30, 15));
    return s;
}

// Each inner vector is one row whose values follow the order of fields; the rows are moved into
// the dataset, which the caller owns.
std::unique_ptr<TplDataSet> rowsOf(const QStringList &fields, std::vector<std::vector<QVariant>> rows)
{
    auto d = std::make_unique<TplDataSet>();
    d->setRows(fields, std::move(rows));
    return d;
}

// A golden text: one line per source line, each ended by "$" so that
// trailing blanks stay visible. The comparison is of the bytes the printer
// gets (GBK, CR LF), and every line of a box must be as wide as its border.
void expectGolden(const QStringList &memo, const char *golden)
{
    QStringList want = QString::fromUtf8(golden).split(QLatin1Char('\n'));
    want.removeFirst(); // the raw string begins with a line break
    for (QString &l : want) {
        // A line without its "$" could lose trailing blanks unnoticed, so the golden itself is
        // rejected and the function returns at once.
        ASSERT_TRUE(l.endsWith(QLatin1Char('$'))) << l.toStdString();
        l.chop(1);
    }
    // The byte comparison of the whole printer text catches GBK width errors. The per-line loop
    // then names the first differing line, and the size check comes last so that unequal lengths
    // still report their common lines.
    EXPECT_EQ(platform::PrinterPortText(memo), platform::PrinterPortText(want));
    for (int i = 0; i < std::min(memo.size(), want.size()); ++i)
        EXPECT_EQ(memo.at(i), want.at(i)) << "line " << i;
    EXPECT_EQ(memo.size(), want.size());
}

// Answers the card builder's drug lookup per YZID00. Id 11 gives two 静脉滴注 drugs with remark 慢滴,
// and 12 gives ten, more than one card holds. Any other id gives one 静滴 drug whose text is wider
// than a card's 22-byte drug line.
std::vector<InfusionDrug> drugsOf(const QVariant &yzid)
{
    const int id = yzid.toInt();
    if (id == 11)
        return {{QStringLiteral("静脉滴注"), QStringLiteral("5%葡萄糖注射液 250ml"), QString(), QStringLiteral("慢滴")},
                {QStringLiteral("静脉滴注"), QStringLiteral("维生素C注射液[备] 0.5g"), QString(), QStringLiteral("慢滴")}};
    if (id == 12) {
        std::vector<InfusionDrug> ten;
        for (int i = 1; i <= 10; ++i)
            ten.push_back({QStringLiteral("静滴"), QStringLiteral("药品%1 1支").arg(i), QString(), QString()});
        return ten;
    }
    return {{QStringLiteral("静滴"), QStringLiteral("0.9%氯化钠注射液加长名称的药品 100ml"), QString(), QString()}};
}

TEST(OrderPrintText, GoldenTextsOfEveryLayout)
{
    {
        // Infusion cards: one card per copy in CS0000, three to a block of 23 lines. In the
        // golden, the title takes the drugs' usage, QSSJ00 prints as an hour (14:00 as 2PM) and
        // the drugs' last field follows 嘱:. NO: reads a.b.c: a counts the rows of one bed (1 and 2
        // for bed 01, then 1 again for bed 02), c counts the copies and b stays 1. The fourth card
        // opens a second block, printed one card wide.
        auto rows = rowsOf({"YZID00", "CS0000", "CH0000", "XM0000", "QSSJ00"},
                           {{11, 2, "01", "张三", "2024-05-06 14:00"}, {13, 1, "01", "张三", "2024-05-06 08:00"},
                            {21, 1, "02", "李四", "2024-05-06 12:00"}});
        QStringList memo;
        BuildInfusionCardText(*rows, drugsOf, settings(), memo);
        expectGolden(memo, R"GOLDEN(
$
$
$
          静脉滴注加药单       |       静脉滴注加药单       |         静滴加药单        $
    ┏━━━━━━━━━━━┓   ┏━━━━━━━━━━━┓   ┏━━━━━━━━━━━┓$
    ┃床号:01       张三    ┃ | ┃床号:01       张三    ┃ | ┃床号:01       张三    ┃$
    ┃时间:2024-05-06  2PM  ┃   ┃时间:2024-05-06  2PM  ┃   ┃时间:2024-05-06  8AM  ┃$
    ┣━━━━━━━━━━━┫ | ┣━━━━━━━━━━━┫ | ┣━━━━━━━━━━━┫$
    ┃ 药 名                ┃   ┃ 药 名                ┃   ┃ 药 名                ┃$
    ┃5%葡萄糖注射液 250ml  ┃ | ┃5%葡萄糖注射液 250ml  ┃ | ┃0.9%氯化钠注射液加长名┃$
    ┃维生素C注射液[备] 0.5g┃ | ┃维生素C注射液[备] 0.5g┃ | ┃称的药品 100ml        ┃$
    ┃                      ┃ | ┃                      ┃ | ┃                      ┃$
    ┃                      ┃ | ┃                      ┃ | ┃                      ┃$
    ┃                      ┃ | ┃                      ┃ | ┃                      ┃$
    ┃                      ┃ | ┃                      ┃ | ┃                      ┃$
    ┃                      ┃ | ┃                      ┃ | ┃                      ┃$
    ┃                      ┃ | ┃                      ┃ | ┃                      ┃$
    ┃嘱:慢滴       NO:1.1.1┃   ┃嘱:慢滴       NO:1.1.2┃   ┃嘱:           NO:2.1.1┃$
    ┣━━━━━━━━━━━┫ | ┣━━━━━━━━━━━┫ | ┣━━━━━━━━━━━┫$
    ┃配药       注射       ┃   ┃配药       注射       ┃   ┃配药       注射       ┃$
    ┣━━━━━━━━━━━┫ | ┣━━━━━━━━━━━┫ | ┣━━━━━━━━━━━┫$
    ┃巡视                  ┃ | ┃巡视                  ┃ | ┃巡视                  ┃$
    ┗━━━━━━━━━━━┛ | ┗━━━━━━━━━━━┛ | ┗━━━━━━━━━━━┛$
$
$
$
            静滴加药单        $
    ┏━━━━━━━━━━━┓$
    ┃床号:02       李四    ┃$
    ┃时间:2024-05-06  12PM ┃$
    ┣━━━━━━━━━━━┫$
    ┃ 药 名                ┃$
    ┃0.9%氯化钠注射液加长名┃$
    ┃称的药品 100ml        ┃$
    ┃                      ┃$
    ┃                      ┃$
    ┃                      ┃$
    ┃                      ┃$
    ┃                      ┃$
    ┃                      ┃$
    ┃嘱:           NO:1.1.1┃$
    ┣━━━━━━━━━━━┫$
    ┃配药       注射       ┃$
    ┣━━━━━━━━━━━┫$
    ┃巡视                  ┃$
    ┗━━━━━━━━━━━┛$)GOLDEN");
    }
    {
        // Oral drug cards, two to a row. Rows with the same ZYH000 share one card (Z1's two
        // drugs), and YYRQ00 20240506 prints as 2024.05.06[周一]. A non-empty YEXM00 is printed in
        // place of XM0000, so Z3 shows 婴儿甲, not 王五. The third card starts a row of its own.
        auto rows = rowsOf({"ZYH000", "CH0000", "YEXM00", "XM0000", "YYRQ00", "YPXX00", "YFXX00"},
                           {{"Z1", "01", "", "张三", "20240506", "阿莫西林胶囊 0.5g", "口服 TID"},
                            {"Z1", "01", "", "张三", "20240506", "维生素B1片 10mg", "口服 TID"},
                            {"Z2", "02", "", "李四", "20240506", "阿司匹林肠溶片 0.1g", "口服 QD"},
                            {"Z3", "03", "婴儿甲", "王五", "20240506", "葡萄糖酸钙口服液 10ml", "口服 BID"}});
        QStringList memo;
        LayoutOralDrugCards(*rows, memo);
        expectGolden(memo, R"GOLDEN(
$
          口  服  药  卡                                             口  服  药  卡                      $
$
床号:01        张三       Z1                       床号:02        李四       Z2        $
服药日期: 2024.05.06[周一]                         服药日期: 2024.05.06[周一]          $
━━━━━━━━━━━━━━━━━━━━━━━    ━━━━━━━━━━━━━━━━━━━━━━━$
阿莫西林胶囊 0.5g  口服 TID                       阿司匹林肠溶片 0.1g  口服 QD                  $
维生素B1片 10mg  口服 TID                                                                       $
                                                                                                $
                                                                                                $
                                                                                                $
                                                                                                $
                                                                                                $
                                                                                                $
$
          口  服  药  卡                    $
$
床号:03        婴儿甲     Z3        $
服药日期: 2024.05.06[周一]          $
━━━━━━━━━━━━━━━━━━━━━━━$
葡萄糖酸钙口服液 10ml  口服 BID               $
$
$
$
$
$
$
$
$
$)GOLDEN");
    }
    {
        // Treatment cards, two side by side. Z1's two rows share a card, with YPMC00 and PCMC00 in
        // two columns. The name is cut to fit before 床号 (李四五六七 shows as 李四五六), and the department
        // text is whatever the lookup passed in returns, here 内科 for any key.
        auto rows = rowsOf({"ZYH000", "CH0000", "KSH000", "YYRQ00", "YEXM00", "XM0000", "YPMC00", "PCMC00"},
                           {{"Z1", "01", "10", "20240506", "", "张三", "吸氧", "QD"},
                            {"Z1", "01", "10", "20240506", "", "张三", "换药", "BID"},
                            {"Z2", "02", "10", "20240506", "", "李四五六七", "导尿", "ST"}});
        QStringList memo;
        LayoutTreatmentCards(*rows, [](const QString &) { return QStringLiteral("内科"); }, memo);
        expectGolden(memo, R"GOLDEN(
$
                     治疗卡                                    治疗卡               $
┏━━━━━━━━━━━━━━━━━━━━━━┓  ┏━━━━━━━━━━━━━━━━━━━━━━┓$
┃内科                  治疗卡      20240506  ┃  ┃内科                  治疗卡      20240506  ┃$
┣━━━━━━━━━━━━━━━━━━━━━━┫  ┣━━━━━━━━━━━━━━━━━━━━━━┫$
┃住院号:Z1             张三    床号:01       ┃  ┃住院号:Z2             李四五六床号:02       ┃$
┣━━━━━━━━━━━━━━━━┳━━━━━┫  ┣━━━━━━━━━━━━━━━━┳━━━━━┫$
┃药品名称                        ┃   频率   ┃  ┃药品名称                        ┃   频率   ┃$
┣━━━━━━━━━━━━━━━━╋━━━━━┫  ┣━━━━━━━━━━━━━━━━╋━━━━━┫$
┃吸氧                            ┃QD        ┃  ┃导尿                            ┃ST        ┃$
┃换药                            ┃BID       ┃  ┃                                ┃          ┃$
┃                                ┃          ┃  ┃                                ┃          ┃$
┃                                ┃          ┃  ┃                                ┃          ┃$
┃                                ┃          ┃  ┃                                ┃          ┃$
┃                                ┃          ┃  ┃                                ┃          ┃$
┃                                ┃          ┃  ┃                                ┃          ┃$
┃                                ┃          ┃  ┃                                ┃          ┃$
┃                                ┃          ┃  ┃                                ┃          ┃$
┃                                ┃          ┃  ┃                                ┃          ┃$
┣━━━━━━━━━━━━━━━━┻━━━━━┫  ┣━━━━━━━━━━━━━━━━┻━━━━━┫$
┃签字：                                      ┃  ┃签字：                                      ┃$
┗━━━━━━━━━━━━━━━━━━━━━━┛  ┗━━━━━━━━━━━━━━━━━━━━━━┛$)GOLDEN");
    }
    // Rows shared by the sheet layouts below. ZYID00 splits them into two patient sections; rows
    // with the same YZID00 print together, and a rule separates orders. The second patient has a
    // nine-byte CH0000, a five-character XM0000 and a 52-byte YZNR00, so each layout shows how it
    // cuts or wraps over-long values; the execution sheet header, for one, keeps 12345678 and
    // 欧阳小明.
    const QStringList execFields{"ZYID00", "CH0000", "XM0000", "ZYH000", "YYRQ00", "YZID00", "YZNR00", "YZNR01",
                                 "YZNR20", "YYZF00", "PCSJ00", "PCMC00", "LRRXM0", "QSRQ00", "QYRQSJ", "KZYSXM"};
    std::vector<std::vector<QVariant>> execRows{
        {1, "01", "张三", "Z1", "20240506", 11, "5%葡萄糖注射液 250ml", "250ml 静滴", "静滴 QD", "慢滴", "QD", "QD",
         "李护士", "20240501", "06 08:00", "赵医生"},
        {1, "01", "张三", "Z1", "20240506", 11, "维生素C注射液 0.5g", "0.5g 静滴", "静滴 QD", "慢滴", "QD", "QD",
         "李护士", "20240501", "06 08:00", "赵医生"},
        {1, "01", "张三", "Z1", "20240506", 12, "青霉素钠注射液", "80万U 肌注", "肌注 BID", "", "BID", "BID", "李护士",
         "20240502", "06 09:00", "赵医生"},
        {2, "123456789", "欧阳小明天", "Z2", "20240506", 21, "一个很长很长很长很长很长很长的医嘱内容需要分两行打印",
         "1支", "静滴每日一次", "", "08:00", "QD", "钱护士", "20240503", "06 10:00", "孙医生"}};
    // sheetLayout picks the execution sheet variant, as the goldens show. "" has a 日  次 column
    // filled from PCSJ00, remarks from YYZF00 and one 制表人 footer at the end. "TKYY" renames the
    // columns and leaves them blank. "RDYY" has seven columns and closes each patient with a box
    // and a footer. "HQXYY" keeps the default table but signs each patient with that patient's
    // LRRXM0 as 查对者.
    const std::pair<const char *, const char *> layouts[] = {
        {"", R"GOLDEN(
 $
 $
                               今日注射类医嘱执行单$
 $
 病区:内一病区    床号:01       姓名:张三     住院号:Z1             执行日期: 2024.05.06[周一]$
┌─────────────────────────────┬────┬────┬────┬───┐$
│      　       医　　　嘱　　　内　　　容  　　           │ 日  次 │执行时间│ 签 名  │备 注 │$
├─────────────────────────────┼────┼────┼────┼───┤$
│5%葡萄糖注射液 250ml                      250ml 静滴      │QD      │        │        │慢滴  │$
│维生素C注射液 0.5g                        0.5g 静滴       │        │        │        │      │$
├─────────────────────────────┼────┼────┼────┼───┤$
│青霉素钠注射液                            80万U 肌注      │BID     │        │        │      │$
│                                                          │        │        │        │      │$
└─────────────────────────────┴────┴────┴────┴───┘$
$
$
 病区:内一病区    床号:12345678 姓名:欧阳小明 住院号:Z2             执行日期: 2024.05.06[周一]$
┌─────────────────────────────┬────┬────┬────┬───┐$
│      　       医　　　嘱　　　内　　　容  　　           │ 日  次 │执行时间│ 签 名  │备 注 │$
├─────────────────────────────┼────┼────┼────┼───┤$
│一个很长很长很长很长很长很长的医嘱内容需要1支             │08:00   │        │        │      │$
│                                                          │        │        │        │      │$
└─────────────────────────────┴────┴────┴────┴───┘$
                          制表人：王护士          打印时间: 2024.05.06   09:30:15$
$
$)GOLDEN"},
        {"TKYY", R"GOLDEN(
 $
 $
                               今日注射类医嘱执行单$
 $
 病区:内一病区    床号:01       姓名:张三     住院号:Z1             执行日期: 2024.05.06[周一]$
┌─────────────────────────────┬────┬────┬────┬───┐$
│      　       医　　　嘱　　　内　　　容  　　           │ 配药者 │执行时间│执行者  │备 注 │$
├─────────────────────────────┼────┼────┼────┼───┤$
│5%葡萄糖注射液 250ml                      250ml 静滴      │        │        │        │慢滴  │$
│维生素C注射液 0.5g                        0.5g 静滴       │        │        │        │      │$
├─────────────────────────────┼────┼────┼────┼───┤$
│青霉素钠注射液                            80万U 肌注      │        │        │        │      │$
│                                                          │        │        │        │      │$
└─────────────────────────────┴────┴────┴────┴───┘$
$
$
 病区:内一病区    床号:12345678 姓名:欧阳小明 住院号:Z2             执行日期: 2024.05.06[周一]$
┌─────────────────────────────┬────┬────┬────┬───┐$
│      　       医　　　嘱　　　内　　　容  　　           │ 配药者 │执行时间│执行者  │备 注 │$
├─────────────────────────────┼────┼────┼────┼───┤$
│一个很长很长很长很长很长很长的医嘱内容需要1支             │        │        │        │      │$
│                                                          │        │        │        │      │$
└─────────────────────────────┴────┴────┴────┴───┘$
                          制表人：王护士          打印时间: 2024.05.06   09:30:15$
$
$)GOLDEN"},
        {"RDYY", R"GOLDEN(
 $
 $
                               今日注射类医嘱执行单$
 $
 病区:内一病区    床号:01       姓名:张三     住院号:Z1             执行日期: 2024.05.06[周一]$
┌────────────────────────────┬──┬───┬────┬──┬────┬──┐$
│      　       医　　　嘱　　　内　　　容  　　         │频次│配药人│执行时间│签名│巡视时间│签名│$
├────────────────────────────┼──┼───┼────┼──┼────┼──┤$
│5%葡萄糖注射液 250ml                      250ml 静滴    │QD  │      │        │    │        │    │$
│维生素C注射液 0.5g                        0.5g 静滴     │    │      │        │    │        │    │$
├────────────────────────────┼──┼───┼────┼──┼────┼──┤$
│青霉素钠注射液                            80万U 肌注    │BID │      │        │    │        │    │$
├────────────────────────────┴──┴───┴────┴──┴────┴──┤$
│                                                                                                      │$
│                                                                                                      │$
└───────────────────────────────────────────────────┘$
                          制表人：王护士          打印时间: 2024.05.06   09:30:15$
$
$
 病区:内一病区    床号:12345678 姓名:欧阳小明 住院号:Z2             执行日期: 2024.05.06[周一]$
┌────────────────────────────┬──┬───┬────┬──┬────┬──┐$
│      　       医　　　嘱　　　内　　　容  　　         │频次│配药人│执行时间│签名│巡视时间│签名│$
├────────────────────────────┼──┼───┼────┼──┼────┼──┤$
│一个很长很长很长很长很长很长的医嘱内容需要1支           │QD  │      │        │    │        │    │$
├────────────────────────────┴──┴───┴────┴──┴────┴──┤$
│                                                                                                      │$
│                                                                                                      │$
└───────────────────────────────────────────────────┘$
                          制表人：王护士          打印时间: 2024.05.06   09:30:15$
$
$)GOLDEN"},
        {"HQXYY", R"GOLDEN(
 $
 $
                               今日注射类医嘱执行单$
 $
 病区:内一病区    床号:01       姓名:张三     住院号:Z1             执行日期: 2024.05.06[周一]$
┌─────────────────────────────┬────┬────┬────┬───┐$
│      　       医　　　嘱　　　内　　　容  　　           │ 日  次 │执行时间│ 签 名  │备 注 │$
├─────────────────────────────┼────┼────┼────┼───┤$
│5%葡萄糖注射液 250ml                      250ml 静滴      │QD      │        │        │慢滴  │$
│维生素C注射液 0.5g                        0.5g 静滴       │        │        │        │      │$
├─────────────────────────────┼────┼────┼────┼───┤$
│青霉素钠注射液                            80万U 肌注      │BID     │        │        │      │$
│                                                          │        │        │        │      │$
└─────────────────────────────┴────┴────┴────┴───┘$
 查对者：李护士    核对者：                打印时间: 2024.05.06  09:30:15$
$
$
 病区:内一病区    床号:12345678 姓名:欧阳小明 住院号:Z2             执行日期: 2024.05.06[周一]$
┌─────────────────────────────┬────┬────┬────┬───┐$
│      　       医　　　嘱　　　内　　　容  　　           │ 日  次 │执行时间│ 签 名  │备 注 │$
├─────────────────────────────┼────┼────┼────┼───┤$
│一个很长很长很长很长很长很长的医嘱内容需要1支             │08:00   │        │        │      │$
│                                                          │        │        │        │      │$
└─────────────────────────────┴────┴────┴────┴───┘$
 查对者：钱护士    核对者：                打印时间: 2024.05.06  09:30:15$
$
$)GOLDEN"},
    };
    // Each variant gets a fresh dataset and a fresh copy of the settings, so sheetLayout is the
    // only difference between runs.
    for (const auto &[layout, want] : layouts) {
        auto rows = rowsOf(execFields, execRows);
        TextPrintSettings s = settings();
        s.sheetLayout = QString::fromLatin1(layout);
        QStringList memo;
        LayoutExecutionSheet(*rows, QStringLiteral("今日注射类医嘱执行单"), s, memo);
        expectGolden(memo, want);
    }
    {
        auto rows = rowsOf(execFields, execRows);
        TextPrintSettings s = settings();
        // The same rows with this hospitalId and no sheetLayout: the golden shows the last column
        // headed 结束时间 and left blank in place of 备 注.
        s.hospitalId = QStringLiteral("774306");
        QStringList memo;
        LayoutExecutionSheet(*rows, QStringLiteral("今日注射类医嘱执行单"), s, memo);
        expectGolden(memo, R"GOLDEN(
 $
 $
                               今日注射类医嘱执行单$
 $
 病区:内一病区    床号:01       姓名:张三     住院号:Z1             执行日期: 2024.05.06[周一]$
┌─────────────────────────────┬────┬────┬────┬────┐$
│      　       医　　　嘱　　　内　　　容  　　           │ 日  次 │执行时间│ 签 名  │结束时间│$
├─────────────────────────────┼────┼────┼────┼────┤$
│5%葡萄糖注射液 250ml                      250ml 静滴      │QD      │        │        │        │$
│维生素C注射液 0.5g                        0.5g 静滴       │        │        │        │        │$
├─────────────────────────────┼────┼────┼────┼────┤$
│青霉素钠注射液                            80万U 肌注      │BID     │        │        │        │$
│                                                          │        │        │        │        │$
└─────────────────────────────┴────┴────┴────┴────┘$
$
$
 病区:内一病区    床号:12345678 姓名:欧阳小明 住院号:Z2             执行日期: 2024.05.06[周一]$
┌─────────────────────────────┬────┬────┬────┬────┐$
│      　       医　　　嘱　　　内　　　容  　　           │ 日  次 │执行时间│ 签 名  │结束时间│$
├─────────────────────────────┼────┼────┼────┼────┤$
│一个很长很长很长很长很长很长的医嘱内容需要1支             │08:00   │        │        │        │$
│                                                          │        │        │        │        │$
└─────────────────────────────┴────┴────┴────┴────┘$
                          制表人：王护士          打印时间: 2024.05.06   09:30:15$
$
$)GOLDEN");
    }
    {
        auto rows = rowsOf(execFields, execRows);
        QStringList memo;
        LayoutTreatmentSheet(*rows, QStringLiteral("今日治疗单"), settings(), memo);
        expectGolden(memo, R"GOLDEN(
 $
 $
 $
                               今日治疗单$
   床号:01        姓名:张三      日期:2024.05.06[周一]$
┌────┬──────────────────────────────┬────┬────┐$
│执行时间│           医　    　　嘱　  　  　内　    　　容　　   　  │ 护 士  │ 备　注 │$
├────┼──────────────────────────────┼────┼────┤$
│QD      │5%葡萄糖注射液 250ml静滴 QD         250ml 静滴              │        │慢滴    │$
│        │维生素C注射液 0.5g静滴 QD           0.5g 静滴               │        │        │$
│        ├──────────────────────────────┼────┼────┤$
│BID     │青霉素钠注射液肌注 BID              80万U 肌注              │        │        │$
│        │                                                            │        │        │$
└────┴──────────────────────────────┴────┴────┘$
$
   床号:12345678  姓名:欧阳小明  日期:2024.05.06[周一]$
┌────┬──────────────────────────────┬────┬────┐$
│执行时间│           医　    　　嘱　  　  　内　    　　容　　   　  │ 护 士  │ 备　注 │$
├────┼──────────────────────────────┼────┼────┤$
│08:00   │一个很长很长很长很长很长很长的医嘱内1支                     │        │        │$
│        │容需要分两行打印        静滴每日一次                        │        │        │$
└────┴──────────────────────────────┴────┴────┘$
$
                          制表人：王护士          打印时间: 2024.05.06   09:30:15$
$)GOLDEN");
    }
    {
        auto rows = rowsOf(execFields, execRows);
        QStringList memo;
        // Special drug sheet: every row repeats its QSRQ00 and YYZF00, while bed and name appear
        // once per patient. The name stays whole (欧阳小明天), the bed is cut to 12345678, and the long
        // YZNR00 is cut to a single line.
        LayoutSpecialDrugSheet(*rows, settings(), memo);
        expectGolden(memo, R"GOLDEN(
                                                                            $
                                                                            $
                                                                            $
                                                 特殊药品医嘱               $
                                                                            $
┌────┬─────┬────────────────────────────┬────┬─────┐$
│ 床   号│ 姓   名  │     药      名            剂  量       用  法          │起用日期│ 备  注   │$
├────┼─────┼────────────────────────────┼────┼─────┤$
│01      │张三      │5%葡萄糖注射液 250ml                    250ml 静滴      │20240501│慢滴      │$
│        │          │维生素C注射液 0.5g                      0.5g 静滴       │20240501│慢滴      │$
│        │          ├────────────────────────────┼────┼─────┤$
│        │          │青霉素钠注射液                          80万U 肌注      │20240502│          │$
├────┼─────┼────────────────────────────┼────┼─────┤$
│12345678│欧阳小明天│一个很长很长很长很长很长很长的医嘱内容需1支             │20240503│          │$
└────┴─────┴────────────────────────────┴────┴─────┘$
$
                          制表人：王护士          打印时间: 2024.05.06   09:30:15$
$)GOLDEN");
    }
    {
        auto rows = rowsOf(execFields, execRows);
        QStringList memo;
        // Injectable sheet: QYRQSJ and KZYSXM head each order. The remark column carries PCSJ00, a
        // comma and YYZF00, six bytes a row across the order's lines (QD,慢 then 滴). A dashed line
        // separates patients, and each patient has its own footer.
        LayoutInjectableSheet(*rows, QStringLiteral("今日针剂类医嘱执行单"), settings(), memo);
        expectGolden(memo, R"GOLDEN(
 $
                               今日针剂类医嘱执行单$
 $
   病区:内一病区   床号: 01         住院号: Z1        姓名: 张三    执行日期: 2024.05.06[周一]$
┌────┬───┬────────────────────────┬───┬────┬───┐$
│起用时间│医 生 │    　   医　　  　嘱　　  　内　　  　容　　　 │签 名 │执行时间│备 注 │$
├────┼───┼────────────────────────┼───┼────┼───┤$
│06 08:00│赵医生│5%葡萄糖注射液 250ml静滴 QD         250ml 静滴  │      │        │QD,慢 │$
│        │      │维生素C注射液 0.5g静滴 QD           0.5g 静滴   │      │        │滴    │$
├────┼───┼────────────────────────┼───┼────┼───┤$
│06 09:00│赵医生│青霉素钠注射液肌注 BID              80万U 肌注  │      │        │BID,  │$
└────┴───┴────────────────────────┴───┴────┴───┘$
                          制表人：王护士          打印时间: 2024.05.06   09:30:15$
$
------------------------------------------------------------------------------------------------------$
 $
                               今日针剂类医嘱执行单$
 $
   病区:内一病区   床号: 12345678   住院号: Z2        姓名: 欧阳小明执行日期: 2024.05.06[周一]$
┌────┬───┬────────────────────────┬───┬────┬───┐$
│起用时间│医 生 │    　   医　　  　嘱　　  　内　　  　容　　　 │签 名 │执行时间│备 注 │$
├────┼───┼────────────────────────┼───┼────┼───┤$
│06 10:00│孙医生│一个很长很长很长很长很长很长的医嘱内1支         │      │        │08:00,│$
│        │      │容需要分两行打印        静滴每日一次            │      │        │      │$
└────┴───┴────────────────────────┴───┴────┴───┘$
                          制表人：王护士          打印时间: 2024.05.06   09:30:15$
$
$)GOLDEN");
    }
    {
        auto rows = rowsOf({"BBID00", "CH0000", "YZMXID", "BRXX00", "BBXX00", "YZNR00"},
                           {{1, "01", 301, "01床 张三 住院号:Z1", "血", "血常规"},
                            {1, "01", 303, "01床 张三 住院号:Z1", "血", "肝功能"},
                            {1, "02", 311, "02床 李四 住院号:Z2", "血", "血常规"},
                            {2, "02", 312, "02床 李四 住院号:Z2", "尿", "尿常规"}});
        QStringList memo;
        // Specimen sheet: BRXX00 heads each patient and BBXX00 each specimen group, with its
        // YZNR00 lines beneath. 李四's two BBID00 values make two groups. The print time is the
        // QDateTime passed here, not settings().now.
        LayoutSpecimenSheet(*rows, QStringLiteral("今日标本采集执行单"), QDateTime(QDate(2024, 5, 6), QTime(9, 0)), memo);
        expectGolden(memo, R"GOLDEN(
 $
 $
 $
                                 今日标本采集执行单$
                                                打印时间:2024.05.06 09:00:00$
        01床 张三 住院号:Z1$
        ----------------------------------------------------------------------$
        血$
            --------------------------------------------------$
            医嘱信息：$
            血常规$
            肝功能$
        ----------------------------------------------------------------------$
            执行人:                       执行日期:$
 $
 $
        02床 李四 住院号:Z2$
        ----------------------------------------------------------------------$
        血$
            --------------------------------------------------$
            医嘱信息：$
            血常规$
        尿$
            --------------------------------------------------$
            医嘱信息：$
            尿常规$
        ----------------------------------------------------------------------$
            执行人:                       执行日期:$
$
$
$
$
$
$
$
$
$)GOLDEN");
    }
}

} // namespace

namespace {

// The card numbers of an infusion text, block line 17, left to right.
QStringList cardNumbers(const QStringList &memo)
{
    QStringList out;
    for (int block = 0; block + 17 < memo.size(); block += 23) {
        const QString line = memo.at(block + 17);
        qsizetype at = 0;
        while ((at = line.indexOf(QStringLiteral("NO:"), at)) >= 0) {
            // Takes the five characters after NO:, which hold numbers such as 1.1.1.
            out << line.mid(at + 3, 5).trimmed();
            // Moving past this match lets the search find the next card on the same line.
            at += 3;
        }
    }
    return out;
}

TEST(OrderPrintText, InfusionCardsFillBlocksOfThreeAndNumberBottles)
{
    // Three rows of bed 05 with two copies each make six cards. At three per block that is exactly
    // two blocks of 23 lines, with a running 1 to 3 over the rows and c running 1 to 2 over the
    // copies.
    auto rows = rowsOf({"YZID00", "CS0000", "CH0000", "XM0000", "QSSJ00"},
                       {{31, 2, "05", "赵六", "2024-05-06 09:00"},
                        {32, 2, "05", "赵六", "2024-05-06 09:00"},
                        {33, 2, "05", "赵六", "2024-05-06 09:00"}});
    QStringList memo;
    BuildInfusionCardText(*rows, drugsOf, settings(), memo);
    ASSERT_EQ(memo.size(), 46); // two full blocks, nothing after them
    EXPECT_EQ(cardNumbers(memo), QStringList({"1.1.1", "1.1.2", "2.1.1", "2.1.2", "3.1.1", "3.1.2"}));
}

TEST(OrderPrintText, TenDrugLinesGoOnAContinuationCardWithTheSameNumber)
{
    auto rows = rowsOf({"YZID00", "CS0000", "CH0000", "XM0000", "QSSJ00"}, {{12, 1, "01", "张三", "2024-05-06 09:00"}});
    TextPrintSettings s = settings();
    s.cardsPerBlock = 2;
    QStringList memo;
    BuildInfusionCardText(*rows, drugsOf, s, memo);
    ASSERT_EQ(memo.size(), 23); // the block closed by the continuation card, whole
    EXPECT_EQ(cardNumbers(memo), QStringList({"1.1.1", "1.1.1"}));
    EXPECT_TRUE(memo.at(16).contains(QStringLiteral("药品8 1支")));
    EXPECT_TRUE(memo.at(9).contains(QStringLiteral("药品9 1支")));
    EXPECT_TRUE(memo.at(10).contains(QStringLiteral("药品10 1支")));
}

TEST(OrderPrintText, InfusionTimeLeftOutWhenTheWardSaysSo)
{
    auto rows = rowsOf({"YZID00", "CS0000", "CH0000", "XM0000", "QSSJ00"}, {{13, 1, "01", "张三", "2024-05-06 09:00"}});
    TextPrintSettings s = settings();
    // With infusionTime "0" the time line keeps only its label and 17 blanks; with "HV" the margin
    // is one blank, as the expected lines show.
    s.infusionTime = QStringLiteral("0");
    s.infusionForm = QStringLiteral("HV");
    QStringList memo;
    BuildInfusionCardText(*rows, drugsOf, s, memo);
    ASSERT_EQ(memo.size(), 23);
    EXPECT_EQ(memo.at(6), QStringLiteral(" ┃时间:") + blanks(17) + QStringLiteral("┃"));
    // A 30-byte drug text takes two drug lines: bytes 1-22, then the rest.
    EXPECT_EQ(memo.at(9), QStringLiteral(" ┃0.9%氯化钠注射液加长名┃"));
    EXPECT_EQ(memo.at(10), QStringLiteral(" ┃称的药品 100ml        ┃"));
    // An unknown infusion form still lays every card out, at the margin.
    s.infusionForm = QStringLiteral("Q");
    memo.clear();
    BuildInfusionCardText(*rows, drugsOf, s, memo);
    EXPECT_EQ(memo.at(4), QStringLiteral("┏━━━━━━━━━━━┓"));
}

TEST(OrderPrintText, ContentOverTwoLines)
{
    const struct {
        const char *content, *ending, *first, *second;
    } cases[] = {
        {"短医嘱", "QD", "短医嘱QD", ""},
        // Exactly 36 bytes and an ending: the ending right-aligned below.
        {"一二三四五六七八九十一二三四五六七八", "静滴 QD", "一二三四五六七八九十一二三四五六七八",
         "                             静滴 QD"},
        // Longer than 36 bytes: the rest on line 2, the ending at its right
        // end; a character is never split (35 bytes taken on line 1).
        {"a一二三四五六七八九十一二三四五六七八九", "QD", "a一二三四五六七八九十一二三四五六七",
         "八九                              QD"},
    };
    for (const auto &c : cases) {
        const ContentLines l = SplitContent(QString::fromUtf8(c.content), QString::fromUtf8(c.ending));
        // The expected first line is padded with blanks to the actual line's length, so the cases
        // need not spell out trailing blanks; the width check below pins it at 36 bytes.
        EXPECT_EQ(l.first, QString::fromUtf8(c.first).leftJustified(l.first.size())) << c.content;
        EXPECT_EQ(l.second, QString::fromUtf8(c.second)) << c.content;
        EXPECT_EQ(platform::gbkWidth(l.first), 36) << c.content;
    }
}

TEST(OrderPrintText, InjectableRemarksTakeTheUsageSixBytesARow)
{
    // Three rows of one order (YZID00 7). Only the first carries PCSJ00 and YYZF00, so the remark
    // 08:00,静滴每日一次 is spread six bytes a row over all three lines.
    auto rows = rowsOf({"ZYID00", "CH0000", "XM0000", "ZYH000", "YYRQ00", "YZID00", "YZNR00", "YZNR01", "YZNR20",
                        "QYRQSJ", "KZYSXM", "PCSJ00", "YYZF00", "LRRXM0"},
                       {{1, "01", "张三", "Z1", "20240506", 7, "甲药", "", "", "06 08:00", "赵医生", "08:00",
                         "静滴每日一次", "李护士"},
                        {1, "01", "张三", "Z1", "20240506", 7, "乙药", "", "", "", "", "", "", "李护士"},
                        {1, "01", "张三", "Z1", "20240506", 7, "丙药", "", "", "", "", "", "", "李护士"}});
    QStringList memo;
    LayoutInjectableSheet(*rows, QStringLiteral("今日针剂类医嘱执行单"), settings(), memo);
    QStringList remarks;
    for (const QString &l : memo) {
        if (l.startsWith(QStringLiteral("│")) && (l.contains(QStringLiteral("甲药")) || l.contains(QStringLiteral("乙药"))
                                                 || l.contains(QStringLiteral("丙药"))))
            remarks << l.section(QStringLiteral("│"), -2, -2);
    }
    EXPECT_EQ(remarks, QStringList({"08:00,", "静滴每", "日一次"}));
}

} // namespace
