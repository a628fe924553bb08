/*
 * Writes the demo's fixed dictionaries from constant tables: drugs, usages and their links to
 * order drugs, frequencies with their daily hours, usage instructions, skin tests, diseases,
 * treatment categories and items, and charge items. Each table goes through an Inserter that
 * builds one INSERT whose named parameters are the column names, so every row's values must come
 * in column order. Ids are taken as given in the tables. Only the drug purchase price, the drug
 * description and the frequency cycle in hours are computed. applyDemoInputCodes runs on the same
 * connection once every table is filled.
 */
#include "database/demo/DemoDictionaries.h"

#include "database/Query.h"
#include "database/demo/DemoInputCodes.h"
#include "platform/Utf8.h"

#include <QVariant>
#include <vector>

namespace db::demo {

namespace {

// Prepared insert reused for every row of one table.
class Inserter {
public:
    // Builds "INSERT INTO t (A,B) VALUES (:A,:B)"; for example, the columns LBBH00, LBMC00 and
    // YXBZ00 get the placeholders :LBBH00, :LBMC00 and :YXBZ00.
    Inserter(Connection &c, const QString &table, const QStringList &columns)
        : m_q(c), m_columns(columns)
    {
        QStringList params;
        for (const QString &col : columns)
            params << QLatin1Char(':') + col;
        m_sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, columns.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
    }
    // Values bind by position to the columns given at construction; the count check is a Q_ASSERT,
    // so it only fires in debug builds. The statement is prepared again before every row's binds.
    void row(const QVariantList &values)
    {
        Q_ASSERT(values.size() == m_columns.size());
        m_q.prepare(m_sql);
        for (int i = 0; i < m_columns.size(); ++i)
            m_q.bind(m_columns.at(i), values.at(i));
        m_q.exec();
    }

private:
    Query m_q;
    QStringList m_columns;
    QString m_sql;
};

using platform::u;

// One drug row; its fields feed the BM_YD0000 columns in order, and the purchase price, the
// description and the flag and level columns are derived from them.
struct Drug {
    int id;
    const char *name;
    const char *spec;
    const char *code;
    const char *py;
    const char *wb;
    // Shared by the strengths of one drug (1001 and 1002 both carry 501). The usage links in
    // BM_YPYFGX key on this number, not on the drug id.
    int orderDrug;
    const char *category; // '0' western, '1' patent, '2' herbal
    const char *stockUnit;
    const char *wardUnit;
    const char *outUnit;
    const char *doseUnit;
    // For example, 硝苯地平片 has 1000 mg per stock bottle and 10 mg per ward tablet.
    double k2j, z2j, m2j;  // dose units per stock / ward / outpatient unit
    double usualDose;
    double retail;         // per stock unit
    const char *skinTest;  // SFPSYY
    const char *usage;     // default usage YFID00
    // Non-zero only for 1017; it also sets the prescription and the two level columns written
    // after DMBZ00.
    int narcotic;          // DMBZ00 and the levels
};

// Retail prices per stock unit; purchase price is 85 % of it.
const Drug kDrugs[] = {
    {1001, "阿莫西林胶囊", "0.25g*24粒", "XY0001", "AMXLJN", "BASSEG", 501, "0", "盒", "粒", "盒", "g", 6, 0.25, 6, 0.5, 12.5, "Y", "1", 0},
    {1002, "阿莫西林胶囊", "0.5g*12粒", "XY0002", "AMXLJN", "BASSEG", 501, "0", "盒", "粒", "盒", "g", 6, 0.5, 6, 0.5, 13.8, "Y", "1", 0},
    {1003, "注射用头孢呋辛钠", "0.75g", "XY0003", "ZSYTBFXN", "ITEUBKUQ", 503, "0", "支", "支", "支", "g", 0.75, 0.75, 0.75, 1.5, 8.6, "Y", "2", 0},
    {1004, "葡萄糖注射液", "5% 250ml", "XY0004", "PTTZSY", "AAOITI", 504, "0", "瓶", "瓶", "瓶", "ml", 250, 250, 250, 250, 3.2, "N", "2", 0},
    {1005, "氯化钠注射液", "0.9% 100ml", "XY0005", "LHNZSY", "RWQITI", 505, "0", "瓶", "瓶", "瓶", "ml", 100, 100, 100, 100, 2.8, "N", "2", 0},
    {1006, "注射用青霉素钠", "80万U", "XY0006", "ZSYQMSN", "ITEGFGQ", 506, "0", "支", "支", "支", "万U", 80, 80, 80, 80, 0.9, "Y", "4", 0},
    {1007, "维生素C注射液", "0.5g:2ml", "XY0007", "WSSCZSY", "XTGCITI", 507, "0", "支", "支", "支", "g", 0.5, 0.5, 0.5, 1, 0.6, "N", "2", 0},
    {1008, "地塞米松磷酸钠注射液", "5mg:1ml", "XY0008", "DSMSLSNZSY", "FPOSDSQITI", 508, "0", "支", "支", "支", "mg", 5, 5, 5, 5, 0.7, "N", "3", 0},
    {1009, "硝苯地平片", "10mg*100片", "XY0009", "XBDPP", "DAFGT", 509, "0", "瓶", "片", "瓶", "mg", 1000, 10, 1000, 10, 9.6, "N", "1", 0},
    {1010, "阿司匹林肠溶片", "100mg*30片", "XY0010", "ASPLCRP", "BNASEIT", 510, "0", "盒", "片", "盒", "mg", 3000, 100, 3000, 100, 15.2, "N", "1", 0},
    {1011, "奥美拉唑肠溶胶囊", "20mg*14粒", "XY0011", "AMLZCRJN", "TURKEIEG", 511, "0", "盒", "粒", "盒", "mg", 280, 20, 280, 20, 18.4, "N", "1", 0},
    {1012, "盐酸氨溴索注射液", "15mg:2ml", "XY0012", "YSAXSZSY", "FSRIFITI", 512, "0", "支", "支", "支", "mg", 15, 15, 15, 30, 4.5, "N", "3", 0},
    {1013, "布洛芬缓释胶囊", "0.3g*20粒", "XY0013", "BLFHSJN", "DIAXTEG", 513, "0", "盒", "粒", "盒", "g", 6, 0.3, 6, 0.3, 11.3, "N", "1", 0},
    {1014, "甲硝唑氯化钠注射液", "0.5g:100ml", "XY0014", "JXZLHNZSY", "LDKRWQITI", 514, "0", "瓶", "瓶", "瓶", "g", 0.5, 0.5, 0.5, 0.5, 5.1, "N", "2", 0},
    {1015, "二甲双胍片", "0.5g*20片", "XY0015", "EJSGP", "FLCET", 515, "0", "盒", "片", "盒", "g", 10, 0.5, 10, 0.5, 6.7, "N", "1", 0},
    {1016, "胰岛素注射液", "400U:10ml", "XY0016", "YDSZSY", "EQGITI", 516, "0", "支", "支", "支", "U", 400, 400, 400, 8, 36.0, "N", "5", 0},
    {1017, "吗啡注射液", "10mg:1ml", "XY0017", "MFZSY", "KKITI", 517, "0", "支", "支", "支", "mg", 10, 10, 10, 10, 4.2, "N", "5", 1},
    {1018, "地西泮片", "2.5mg*100片", "XY0018", "DXPP", "FSIT", 518, "0", "瓶", "片", "瓶", "mg", 250, 2.5, 250, 2.5, 5.5, "N", "1", 0},
    {1019, "复方甘草片", "100片", "XY0019", "FFGCP", "TYAAT", 519, "0", "瓶", "片", "瓶", "片", 100, 1, 100, 2, 4.0, "N", "1", 0},
    {1020, "叶酸片", "5mg*100片", "XY0020", "YSP", "KST", 520, "0", "瓶", "片", "瓶", "mg", 500, 5, 500, 5, 6.0, "N", "1", 0},
    {1021, "氨茶碱片", "0.1g*100片", "XY0021", "ACJP", "RADT", 521, "0", "瓶", "片", "瓶", "g", 10, 0.1, 10, 0.1, 3.5, "N", "1", 0},
    {1022, "硝酸甘油片", "0.5mg*100片", "XY0022", "XSGYP", "DSAIT", 522, "0", "瓶", "片", "瓶", "mg", 50, 0.5, 50, 0.5, 8.0, "N", "8", 0},
    {1023, "左氧氟沙星注射液", "0.5g:100ml", "XY0023", "ZYFSXZSY", "DRRIJITI", 523, "0", "瓶", "瓶", "瓶", "g", 0.5, 0.5, 0.5, 0.5, 18.9, "N", "2", 0},
    {1024, "氯化钾缓释片", "0.5g*24片", "XY0024", "LHJHSP", "RWQXTT", 524, "0", "盒", "片", "盒", "g", 12, 0.5, 12, 1, 7.2, "N", "1", 0},
    {1025, "板蓝根颗粒", "10g*20袋", "CY0001", "BLGKL", "SASJO", 525, "1", "盒", "袋", "盒", "g", 200, 10, 200, 10, 12.0, "N", "13", 0},
    {1026, "银黄颗粒", "4g*10袋", "CY0002", "YHKL", "QAJO", 526, "1", "盒", "袋", "盒", "g", 40, 4, 40, 4, 16.5, "N", "13", 0},
    {1027, "复方丹参滴丸", "27mg*180丸", "CY0003", "FFDSDW", "TYMCIV", 527, "1", "瓶", "丸", "瓶", "丸", 180, 1, 180, 10, 25.8, "N", "1", 0},
    {1028, "连花清瘟胶囊", "0.35g*24粒", "CY0004", "LHQWJN", "LAIUEG", 528, "1", "盒", "粒", "盒", "粒", 24, 1, 24, 4, 14.8, "N", "1", 0},
    {1029, "黄芪", "饮片", "ZY0001", "HQ", "AA", 529, "2", "kg", "g", "g", "g", 1000, 1, 1, 15, 80.0, "N", "10", 0},
    {1030, "当归", "饮片", "ZY0002", "DG", "IJ", 530, "2", "kg", "g", "g", "g", 1000, 1, 1, 10, 120.0, "N", "10", 0},
    {1031, "甘草", "饮片", "ZY0003", "GC", "AA", 531, "2", "kg", "g", "g", "g", 1000, 1, 1, 6, 60.0, "N", "10", 0},
    {1032, "茯苓", "饮片", "ZY0004", "FL", "AA", 532, "2", "kg", "g", "g", "g", 1000, 1, 1, 12, 70.0, "N", "10", 0},
    {1033, "白术", "饮片", "ZY0005", "BZ", "RS", 533, "2", "kg", "g", "g", "g", 1000, 1, 1, 10, 90.0, "N", "10", 0},
    {1034, "党参", "饮片", "ZY0006", "DS", "IC", 534, "2", "kg", "g", "g", "g", 1000, 1, 1, 15, 150.0, "N", "10", 0},
};

// The id is the YFID00 that Drug::usage and the usage links refer to.
struct Usage {
    const char *id;
    const char *name;
    const char *py;
    const char *wb;
    const char *groupFlag;  // YXTZBZ
    // An empty start time is written as NULL through nullIfEmpty.
    const char *startTime;  // MRQSSJ
    const char *category;   // YFLBID
    int kind;               // YPYFBZ
};

// Kind 1 is taken by drug usages, 2 by the decoction and 3 by the two herbal preparation steps.
const Usage kUsages[] = {
    {"1", "口服", "KF", "KE", "0", "08", "0", 1},
    {"2", "静脉滴注", "JMDZ", "GEII", "0", "09:00", "1", 1},
    {"3", "静脉注射", "JMZS", "GEIT", "0", "09:00", "1", 1},
    {"4", "肌肉注射", "JRZS", "EMIT", "1", "09:00", "2", 1},
    {"5", "皮下注射", "PXZS", "HGIT", "1", "07:30", "2", 1},
    {"6", "雾化吸入", "WHXR", "FWKT", "0", "10", "0", 1},
    {"7", "外用", "WY", "QE", "1", "", "0", 1},
    {"8", "舌下含服", "SXHF", "TGWE", "1", "", "0", 1},
    {"9", "皮试", "PS", "HY", "1", "", "0", 1},
    {"10", "水煎服", "SJF", "IUE", "0", "", "0", 2},
    {"11", "先煎", "XJ", "TU", "0", "", "0", 3},
    {"12", "后下", "HX", "RG", "0", "", "0", 3},
    {"13", "冲服", "CF", "UE", "0", "08", "0", 1},
};

struct Frequency {
    int id;
    const char *name;
    const char *description;
    // Length of one cycle in cycleUnit, with times doses per cycle; ST and PRN use 0.
    int cycleLength;
    const char *cycleUnit;
    int times;
    const char *valid;
};

// Q4H is the only row with the valid flag "N".
const Frequency kFrequencies[] = {
    {1, "QD", "每日一次", 1, "天", 1, "Y"},
    {2, "BID", "每日两次", 1, "天", 2, "Y"},
    {3, "TID", "每日三次", 1, "天", 3, "Y"},
    {4, "QID", "每日四次", 1, "天", 4, "Y"},
    {5, "Q6H", "每六小时一次", 6, "小时", 1, "Y"},
    {6, "Q8H", "每八小时一次", 8, "小时", 1, "Y"},
    {7, "Q12H", "每十二小时一次", 12, "小时", 1, "Y"},
    {8, "QN", "每晚一次", 1, "天", 1, "Y"},
    {9, "QOD", "隔日一次", 2, "天", 1, "Y"},
    {10, "QW", "每周一次", 1, "周", 1, "Y"},
    {11, "ST", "立即", 0, "天", 1, "Y"},
    {12, "PRN", "必要时", 0, "天", 1, "Y"},
    {13, "Q4H", "每四小时一次", 4, "小时", 1, "N"},
};

// Common shape of the instruction, skin-test and disease rows; the instructions leave the code
// empty and it is never written for them.
struct Named {
    const char *id;
    const char *name;
    const char *code;
    const char *py;
    const char *wb;
};

const Named kInstructions[] = {
    {"1", "饭前服", "", "FQF", "QUE"},
    {"2", "饭后服", "", "FHF", "QRE"},
    {"3", "睡前服", "", "SQF", "HUE"},
    {"4", "空腹服", "", "KFF", "PEE"},
    {"5", "嚼服", "", "JF", "KE"},
    {"6", "餐中服", "", "CZF", "HKE"},
};

const Named kSkinTests[] = {
    {"1", "青霉素皮试", "QMS", "QMSPS", "GFGHY"},
    {"2", "头孢皮试", "TB", "TBPS", "UBHY"},
    {"3", "破伤风抗毒素皮试", "PSF", "PSFKDSPS", "DWMRGGHY"},
    {"4", "碘过敏试验", "DGM", "DGMSY", "DFTYC"},
};

const Named kDictionaryDiseases[] = {
    {"1", "癌症疼痛", "R52.1", "AZTT", "UUUU"},
    {"2", "术后疼痛", "R52.0", "SHTT", "SRUU"},
    {"3", "肾绞痛", "N23", "SJT", "JXU"},
    {"4", "胆绞痛", "K80.2", "DJT", "EXU"},
    {"5", "心肌梗死", "I21.9", "XJGS", "NESG"},
    {"6", "骨折", "T14.2", "GZ", "MR"},
};

struct TreatmentCategory {
    int id;
    const char *name;
};

// Category ids match TreatmentItem::category; 护理组 (6) has no items in the set.
const TreatmentCategory kTreatmentCategories[] = {
    {1, "护理"}, {2, "检查"}, {3, "检验"}, {4, "治疗"}, {5, "手术"}, {6, "护理组"}, {9, "描述"},
};

// Kind "0" marks a category heading (ids 1–4 and 9), and "1" an orderable item whose id is the
// category times 100 plus its number, such as 301 under 3.
struct TreatmentItem {
    int id;
    const char *code;
    const char *name;
    const char *kind;  // LBBZ00
    int category;
    const char *unit;
    const char *py;
    const char *wb;
};

const TreatmentItem kTreatmentItems[] = {
    {1, "001", "护理", "0", 1, "", "HL", "RG"},
    {101, "001001", "一级护理", "1", 1, "日", "YJHL", "GXRG"},
    {102, "001002", "二级护理", "1", 1, "日", "EJHL", "FXRG"},
    {103, "001003", "特级护理", "1", 1, "日", "TJHL", "TXRG"},
    {2, "002", "检查", "0", 2, "", "JC", "SS"},
    {201, "002001", "心电图检查", "1", 2, "次", "XDTJC", "NJLSS"},
    {202, "002002", "胸部X线摄片", "1", 2, "次", "XBXXSP", "EUXXRT"},
    {203, "002003", "腹部B超", "1", 2, "次", "FBBC", "EUBF"},
    {3, "003", "检验", "0", 3, "", "JY", "SC"},
    {301, "003001", "血常规", "1", 3, "次", "XCG", "TIF"},
    {302, "003002", "尿常规", "1", 3, "次", "NCG", "NIF"},
    {303, "003003", "肝功能", "1", 3, "次", "GGN", "EAC"},
    {304, "003004", "血糖测定", "1", 3, "次", "XTCD", "TOIP"},
    {4, "004", "治疗", "0", 4, "", "ZL", "IU"},
    {401, "004001", "吸氧", "1", 4, "小时", "XY", "KR"},
    {402, "004002", "雾化吸入治疗", "1", 4, "次", "WHXRZL", "FWKTIU"},
    {403, "004003", "导尿", "1", 4, "次", "DN", "NN"},
    {404, "004004", "换药", "1", 4, "次", "HY", "RA"},
    {9, "009", "描述", "0", 9, "", "MS", "RS"},
    {901, "009001", "禁食", "1", 9, "", "JS", "SW"},
    {902, "009002", "病危", "1", 9, "", "BW", "UQ"},
    {903, "009003", "病重", "1", 9, "", "BZ", "UT"},
};

// Headings have flag "0", a zero price and no national code; the item codes nest under them, such
// as "0101" under "01".
struct ChargeItem {
    int id;
    const char *code;
    const char *name;
    const char *flag;  // FLAG00
    double price;
    const char *unit;
    const char *py;
    const char *wb;
    const char *nationalCode;
    const char *settlement;  // JSXM00
};

const ChargeItem kChargeItems[] = {
    {1, "01", "护理费", "0", 0, "", "HLF", "RGX", nullptr, "0"},
    {2001, "0101", "一级护理费", "1", 28, "日", "YJHLF", "GXRGX", "110000001", "0"},
    {2002, "0102", "二级护理费", "1", 18, "日", "EJHLF", "FXRGX", "110000002", "0"},
    {2003, "0103", "特级护理费", "1", 60, "日", "TJHLF", "TXRGX", "110000003", "0"},
    {2, "02", "检查费", "0", 0, "", "JCF", "SSX", nullptr, "0"},
    {2004, "0201", "心电图", "1", 25, "次", "XDT", "NJL", "310701001", "0"},
    {2005, "0202", "X线摄片", "1", 60, "次", "XXSP", "XXRT", "210102001", "0"},
    {2006, "0203", "B超检查", "1", 80, "次", "BCJC", "BFSS", "220201001", "0"},
    {3, "03", "化验费", "0", 0, "", "HYF", "WCX", nullptr, "0"},
    {2007, "0301", "血常规检查", "1", 20, "次", "XCGJC", "TIFSS", "250101001", "0"},
    {2008, "0302", "尿常规检查", "1", 10, "次", "NCGJC", "NIFSS", "250102001", "0"},
    {2009, "0303", "肝功能检查", "1", 45, "次", "GGNJC", "EACSS", "250301001", "0"},
    {2010, "0304", "血糖测定费", "1", 8, "次", "XTCDF", "TOIPX", "250302001", "0"},
    {4, "04", "治疗费", "0", 0, "", "ZLF", "IUX", nullptr, "0"},
    {2011, "0401", "吸氧费", "1", 3, "小时", "XYF", "KRX", "310603001", "0"},
    {2012, "0402", "雾化吸入费", "1", 10, "次", "WHXRF", "FWKTX", "310603002", "0"},
    {2013, "0403", "导尿术", "1", 15, "次", "DNS", "NNS", "311000001", "0"},
    {2014, "0404", "换药费", "1", 12, "次", "HYF", "RAX", "120400001", "0"},
    {2015, "0405", "静脉输液", "1", 6, "次", "JMSY", "GELI", "120400002", "0"},
    {2016, "0406", "肌肉注射费", "1", 2, "次", "JRZSF", "EMITX", "120400003", "0"},
    {5, "05", "床位费", "0", 0, "", "CWF", "YWX", nullptr, "0"},
    {2017, "0501", "床位费", "1", 30, "日", "CWF", "YWX", "110200001", "0"},
};

// Maps a null pointer or an empty text to a NULL value instead of an empty string.
QVariant nullIfEmpty(const char *text)
{
    return text && *text ? QVariant(u(text)) : QVariant();
}

} // namespace

void fillDemoDictionaries(Connection &c)
{
    {
        Inserter ins(c, QStringLiteral("BM_YD0000"),
                     {"YPNM00", "YPMC00", "YPGG00", "YPBM00", "PYSM00", "WBSM00", "YZYYP0", "LBBH00", "KCDW00",
                      "ZYFYDW", "MZFYDW", "JLDW00", "K2J000", "Z2J000", "M2J000", "CYJL00", "LSJ000", "GJJ000",
                      "SFPSYY", "SFDZGG", "QZFS00", "DMBZ00", "CFJB00", "MZDJ00", "DPDJ00", "SJDJ00", "YFID00",
                      "YPSYSM", "YXBZ00"});
        for (const Drug &d : kDrugs) {
            // Purchase price 85 % of retail, in whole cents.
            const qint64 retailCents = qRound64(d.retail * 100);
            // Rounds half up to whole cents: 12.5 gives 1250 cents, and 1250 × 85 + 50 = 106300,
            // divided by 100 gives 1063, that is 10.63; 0.9 gives 0.77.
            const double purchase = double((retailCents * 85 + 50) / 100) / 100.0;
            // Only 1017 gets the narcotic sentence after the name and the strength.
            const QString description = u(d.name) + QStringLiteral("，规格") + u(d.spec) + QStringLiteral("。")
                                        + (d.narcotic ? QStringLiteral("麻醉药品，凭专用处方使用。") : QString());
            // Only 1017 gets '1', 3 and 2 in DMBZ00, CFJB00 and MZDJ00; every other drug gets '0',
            // 0 and 0.
            ins.row({d.id, u(d.name), u(d.spec), u(d.code), u(d.py), u(d.wb), d.orderDrug, u(d.category),
                     u(d.stockUnit), u(d.wardUnit), u(d.outUnit), u(d.doseUnit), d.k2j, d.z2j, d.m2j, d.usualDose,
                     d.retail, purchase, u(d.skinTest),
                     // Another strength may be dispensed ('1') for the drug that has two.
                     d.orderDrug == 501 ? QStringLiteral("1") : QStringLiteral("0"),
                     QStringLiteral("0"), d.narcotic ? QStringLiteral("1") : QStringLiteral("0"),
                     d.narcotic ? 3 : 0, d.narcotic ? 2 : 0, 0, 0, u(d.usage), description, QStringLiteral("Y")});
        }
    }
    {
        Inserter ins(c, QStringLiteral("BM_YPYF00"),
                     {"YFID00", "YPYFMC", "PYSM00", "WBSM00", "YXTZBZ", "MRQSSJ", "YFLBID", "YPYFBZ"});
        for (const Usage &usage : kUsages)
            ins.row({u(usage.id), u(usage.name), u(usage.py), u(usage.wb), u(usage.groupFlag),
                     nullIfEmpty(usage.startTime), u(usage.category), usage.kind});
    }
    {
        // Injections may be given intravenously, by drip or into the muscle;
        // tablets and capsules only by mouth; herbs only as a decoction.
        Inserter ins(c, QStringLiteral("BM_YPYFGX"), {"YZYYP0", "YFID00"});
        // Pairs of an order drug and a usage id; an order drug may appear several times, once for
        // each usage allowed.
        const std::pair<int, const char *> links[] = {
            {501, "1"}, {503, "2"}, {503, "3"}, {503, "4"}, {506, "4"}, {506, "9"}, {504, "2"}, {505, "2"},
            {505, "3"}, {517, "4"}, {517, "5"}, {516, "5"}, {509, "1"}, {509, "8"}, {522, "8"},
            {529, "10"}, {529, "11"}, {530, "10"}, {531, "10"},
        };
        for (const auto &l : links)
            ins.row({l.first, u(l.second)});
    }
    {
        Inserter ins(c, QStringLiteral("BM_PC0000"),
                     {"PCID00", "PCMC00", "PYSM00", "WBSM00", "ZQCD00", "ZQDW00", "ZQCS00", "SM0000", "YXBZ00",
                      "HSZQCD"});
        for (const Frequency &f : kFrequencies) {
            const QString unit = u(f.cycleUnit);
            // Cycle length in hours for HSZQCD: Q8H gives 8 × 1 = 8, QOD 2 × 24 = 48, QW 1 × 168 =
            // 168, and ST and PRN 0.
            const int hours = unit == QStringLiteral("小时") ? 1 : unit == QStringLiteral("周") ? 168 : 24;
            // The Latin abbreviation fills the name and both initials columns alike.
            ins.row({f.id, u(f.name), u(f.name), u(f.name), f.cycleLength, unit, f.times, u(f.description),
                     u(f.valid), f.cycleLength * hours});
        }
    }
    // The hours of the daily frequencies. Another part of the program may
    // have filled the table first: its rows stand.
    if (selectValue(c, QStringLiteral("SELECT COUNT(*) FROM BM_YZPCMX")).toInt() == 0) {
        Inserter ins(c, QStringLiteral("BM_YZPCMX"), {"ID0000", "PCID00", "RQXS00", "SJXS00"});
        // Only QD, BID, TID, QID and QN (id 8, at 20) get hours; the hour-cycle and other
        // frequencies get none.
        const std::vector<std::pair<int, std::vector<int>>> hours = {
            {1, {8}}, {2, {8, 16}}, {3, {8, 12, 16}}, {4, {8, 12, 16, 20}}, {8, {20}}};
        // Consecutive ids from 1 across all frequencies, giving 11 rows.
        int id = 1;
        for (const auto &[frequency, list] : hours)
            for (const int hour : list)
                ins.row({id++, frequency, 1, hour});
    }
    {
        Inserter ins(c, QStringLiteral("BM_YPYFSM"), {"YFSMID", "YFSMMC", "PYSM00", "WBSM00"});
        // The instruction id is stored as an integer; the empty code is not written.
        for (const Named &n : kInstructions)
            ins.row({QString::fromLatin1(n.id).toInt(), u(n.name), u(n.py), u(n.wb)});
    }
    {
        Inserter ins(c, QStringLiteral("BM_PS0000"), {"PSID00", "PSMC00", "PSDM00", "PYSM00", "WBSM00"});
        // Unlike the instruction and disease ids, the skin-test id is written as text.
        for (const Named &n : kSkinTests)
            ins.row({u(n.id), u(n.name), u(n.code), u(n.py), u(n.wb)});
    }
    {
        Inserter ins(c, QStringLiteral("BM_DMZD00"), {"BZID00", "BZMC00", "BZBH00", "PYSM00", "WBSM00"});
        for (const Named &n : kDictionaryDiseases)
            ins.row({QString::fromLatin1(n.id).toInt(), u(n.name), u(n.code), u(n.py), u(n.wb)});
    }
    {
        Inserter ins(c, QStringLiteral("BM_ZLXMLB"), {"LBBH00", "LBMC00", "YXBZ00"});
        for (const TreatmentCategory &t : kTreatmentCategories)
            ins.row({t.id, u(t.name), QStringLiteral("Y")});
    }
    {
        Inserter ins(c, QStringLiteral("BM_ZLZD00"),
                     {"ZLXMID", "ZLXMBH", "ZLXMJC", "LBBZ00", "LBBH00", "DW0000", "PYSM00", "WBSM00", "QYRQ00",
                      "DLBQZX"});
        // DLBQZX is "Y" only for the nursing rows (1, 101, 102 and 103); headings get a NULL unit.
        for (const TreatmentItem &t : kTreatmentItems)
            ins.row({t.id, u(t.code), u(t.name), u(t.kind), t.category, nullIfEmpty(t.unit), u(t.py), u(t.wb),
                     QStringLiteral("20200101"), t.category == 1 ? QStringLiteral("Y") : QStringLiteral("N")});
    }
    {
        Inserter ins(c, QStringLiteral("BM_YYSFXM"),
                     {"SFXMID", "XH0000", "XMMC00", "BH0000", "FLAG00", "SFJE00", "BZJE00", "DW0000", "PYSM00",
                      "WBSM00", "GJBM00", "JSXM00", "LSCL00", "QYRQ00"});
        // XH0000 numbers the rows 1 to 22 in table order, so each heading sorts before its items.
        int order = 0;
        // The price fills both SFJE00 and BZJE00; a heading gets a NULL unit and a NULL national
        // code.
        for (const ChargeItem &ci : kChargeItems)
            ins.row({ci.id, ++order, u(ci.name), u(ci.code), u(ci.flag), ci.price, ci.price, nullIfEmpty(ci.unit),
                     u(ci.py), u(ci.wb), ci.nationalCode ? QVariant(u(ci.nationalCode)) : QVariant(),
                     u(ci.settlement), QStringLiteral("0"), QStringLiteral("20200101")});
    }
    // Runs after every dictionary row above is written.
    applyDemoInputCodes(c);
}

} // namespace db::demo
