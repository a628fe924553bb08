#include "database/procedures/InputCodes.h"

#include <gtest/gtest.h>

using db::inputCodesOf;

namespace {

struct Case {
    const char *text;
    const char *pinyin;
    const char *wubi;
};

// Names as the dictionaries hold them: Chinese with Latin letters, digits,
// units and punctuation, full-width characters, and characters that read
// differently in a word than alone.
const Case kCases[] = {
    {"阿莫西林胶囊", "AMXLJN", "BASSEG"},
    {"葡萄糖注射液", "PTTZSY", "AAOITI"},
    {"维生素C注射液", "WSSCZSY", "XTGCITI"},
    {"5%葡萄糖注射液 250ml", "5PTTZSY250ML", "5AAOITI250ML"},
    {"维生素Ｂ１２片", "WSSB12P", "XTGB12T"},
    {"0.9%氯化钠注射液", "09LHNZSY", "09RWQITI"},
    {"α-干扰素", "GRS", "FRG"},
    // 重 reads zhong alone, chong in the word 重组.
    {"重组人胰岛素注射液", "CZRYDSZSY", "TXWEQGITI"},
    {"病重", "BZ", "UT"},
    // 术 alone reads shu, as in the names of procedures.
    {"导尿术", "DNS", "NNS"},
    {"术后镇痛", "SHZT", "SRQU"},
    {"长春新碱注射液", "CCXJZSY", "TDUDITI"},
    // 尾 reads wei and yi equally often in everyday text: the general
    // table's shares decide.
    {"急性阑尾炎", "JXLWY", "QNUNO"},
    {"长春西汀注射液", "CCXTZSY", "TDSIITI"},
    {"", "", ""},
    {"ABC 123", "ABC123", "ABC123"},
};

TEST(InputCodes, NamesMixedWithLatinDigitsAndPolyphonicCharacters)
{
    for (const Case &c : kCases) {
        const db::InputCodes codes = inputCodesOf(QString::fromUtf8(c.text));
        EXPECT_EQ(codes.pinyin, QLatin1String(c.pinyin)) << c.text;
        EXPECT_EQ(codes.wubi, QLatin1String(c.wubi)) << c.text;
    }
}

} // namespace
