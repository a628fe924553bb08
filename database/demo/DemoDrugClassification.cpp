/*
 * Fills the drug form and pharmacology class dictionaries, each entry tied to drug category '0',
 * '1' or '2'. It then sets every drug's form and class from its category, its ward unit and its
 * order-drug code in a single UPDATE. Finally it adds alias names with their spelling codes for
 * some drugs.
 */
#include "database/demo/DemoDrugClassification.h"

#include "database/Query.h"
#include "platform/Utf8.h"

namespace db::demo {

using platform::u;

void fillDemoDrugClassification(Connection &c)
{
    // 胶囊剂 appears twice, as '02' for category '0' and '13' for category '1'.
    const struct {
        const char *code, *name, *category;
    } forms[] = {{"01", "片剂", "0"}, {"02", "胶囊剂", "0"}, {"03", "注射剂", "0"},
                 {"11", "颗粒剂", "1"}, {"12", "丸剂", "1"}, {"13", "胶囊剂", "1"}, {"21", "饮片", "2"}},
      classes[] = {{"0001", "抗感染药", "0"}, {"0002", "心血管系统用药", "0"}, {"0003", "其他西药", "0"},
                   {"1001", "清热解毒药", "1"}, {"1002", "活血化瘀药", "1"}, {"2001", "补益药", "2"}};
    for (const auto &f : forms)
        execSql(c, QStringLiteral("INSERT INTO BM_YPJX00 (JXBH00, JXMC00, LBBH00) VALUES (:b, :m, :l)"),
                {{QStringLiteral("b"), QLatin1String(f.code)}, {QStringLiteral("m"), u(f.name)},
                 {QStringLiteral("l"), QLatin1String(f.category)}});
    for (const auto &k : classes)
        execSql(c, QStringLiteral("INSERT INTO BM_YPYL00 (YLBH00, YLMC00, LBBH00) VALUES (:b, :m, :l)"),
                {{QStringLiteral("b"), QLatin1String(k.code)}, {QStringLiteral("m"), u(k.name)},
                 {QStringLiteral("l"), QLatin1String(k.category)}});
    // The form follows the ward unit and the name; the class the drug.
    execSql(c, QStringLiteral(
                   "UPDATE BM_YD0000 SET JXBH00 = CASE "
                   "WHEN LBBH00 = '2' THEN '21' "
                   "WHEN LBBH00 = '1' AND ZYFYDW = '袋' THEN '11' WHEN LBBH00 = '1' AND ZYFYDW = '丸' THEN '12' "
                   "WHEN LBBH00 = '1' THEN '13' "
                   "WHEN ZYFYDW = '片' THEN '01' WHEN ZYFYDW = '粒' THEN '02' ELSE '03' END, "
                   "YLBH00 = CASE "
                   "WHEN LBBH00 = '2' THEN '2001' WHEN YZYYP0 IN (525, 526, 528) THEN '1001' WHEN LBBH00 = '1' THEN '1002' "
                   "WHEN YZYYP0 IN (501, 503, 506, 514, 523) THEN '0001' WHEN YZYYP0 IN (509, 510, 522) THEN '0002' "
                   "ELSE '0003' END"));
    // Aliases under which nurses know some of the drugs.
    const struct {
        int drug;
        const char *alias, *py;
    } aliases[] = {{1001, "阿莫仙", "AMX"},   {1002, "阿莫仙", "AMX"},   {1009, "心痛定", "XTD"},
                   {1010, "拜阿司匹灵", "BASPL"}, {1011, "洛赛克", "LSK"}, {1013, "芬必得", "FBD"},
                   {1018, "安定", "AD"},       {1006, "盘尼西林", "PNXL"}, {1029, "黄耆", "HQ"}};
    for (const auto &a : aliases)
        execSql(c, QStringLiteral("INSERT INTO BM_YPBM00 (YPNM00, BMMC00, PYSM00) VALUES (:d, :m, :p)"),
                {{QStringLiteral("d"), a.drug}, {QStringLiteral("m"), u(a.alias)}, {QStringLiteral("p"), QLatin1String(a.py)}});
}

} // namespace db::demo
