/*
 * Builds the module list of system "9" and the rights of the four demo groups. demoModules numbers
 * the actions of kModules from 901 in list order and marks those in kNotGrantable as not
 * grantable. insertDemoModules writes each module to XT_XTMK00, joins the role lists with names,
 * and writes one XT_ZBQX00 row for each group holding a grantable module. Each insert uses one
 * Query, rebinding every parameter per row.
 */
#include "database/demo/DemoModules.h"
#include "database/Query.h"

#include <QSet>

namespace db::demo {

namespace {

// The action list of the main window, in list order, with the captions the
// module table keeps (cut before "(" or "&").
const char *const kModules[][2] = {
    {"BQ_P_YPGL", "药品管理"},          {"BQ_C_CWGL", "床位管理"},
    {"BQ_L_LDGL", "流动管理"},          {"BQ_L_QJXZDJ", "挂床续住登记"},
    {"BQ_W_CD", "重叠"},                {"BQ_H_XTBZ", "帮助"},
    {"BQ_W_PP", "平铺"},                {"BQ_W_CloseAllWins", "关闭所有子窗口"},
    {"BQ_H_About", "关于..."},          {"BQ_S_YPFWFX", "处方发往方向维护"},
    {"BQ_M_MBSZ", "模板设置"},          {"BQ_M_KSCYY", "科室常用药"},
    {"BQ_M_YSCYY", "医生常用药"},       {"BQ_M_CFMB", "处方模板"},
    {"BQ_M_YJXMMB", "医技项目模板"},    {"BQ_Q_YJYWLL", "医技项目浏览"},
    {"BQ_C_CWZDWH", "床位字典维护"},    {"BQ_I_XMAP", "项目安排"},
    {"BQ_I_XMJJ", "医技项目计价"},      {"BQ_I_XMZX", "医技项目执行"},
    {"BQ_I_XMCX", "项目冲销"},          {"BQ_I_JGBG", "医技项目结果报告"},
    {"BQ_P_CFWH", "零散处方维护"},      {"BQ_P_CFFY", "处方发药"},
    {"BQ_P_CFTH", "处方退回"},          {"BQ_P_CFYLB", "处方药领补"},
    {"BQ_P_LYJY", "领药借药"},          {"BQ_Q_ZLZDCX", "诊疗字典查询"},
    {"BQ_S_KSCYSFXM", "科室常用收费项目"}, {"BQ_C_CWJMWH", "床位价目维护"},
    {"BQ_C_HCBCCL", "换床包床处理"},    {"BQ_C_CWDJWH", "床位分类维护"},
    {"BQ_S_YPYFGXDY", "药品用法关系定义"}, {"BQ_S_KSCYZLXM", "科室常用诊疗项目"},
    {"BQ_Q_SFXMCX", "收费项目查询"},    {"BQ_S_SZMRXMWH", "收治默认项目维护"},
    {"BQ_S_FJXMGZDY", "附加项目规则定义"}, {"BQ_L_SZBR", "收治病人"},
    {"BQ_L_CSYEDJ", "病人接生信息登记"}, {"BQ_L_BRZQ", "病人转区治疗"},
    {"BQ_L_BRCYDJ", "病人出院登记"},    {"BQ_L_YCYSSDJ", "预出院、手术登记"},
    {"BQ_J_JZGL", "记账管理"},          {"BQ_J_JZXMWH", "病人常规项目维护"},
    {"BQ_J_JZFYGZ", "病人常规费用过账"}, {"BQ_J_CWXMWH", "病人床位项目维护"},
    {"BQ_J_CWFYGZ", "病人床位费用过账"}, {"BQ_J_DBXMWH", "病人代办项目维护"},
    {"BQ_J_DBFYGZ", "病人代办费用过账"}, {"BQ_Z_YZGL", "医嘱管理"},
    {"BQ_Z_YZWH", "医嘱维护"},          {"BQ_Z_YZTQ", "医嘱提取"},
    {"BQ_S_TZZDWH", "体症字典维护"},    {"BQ_Z_ZXYZ", "执行医嘱"},
    {"BQ_B_BQCL", "病情处理"},          {"BQ_B_BRTZXX", "病人体症信息"},
    {"BQ_B_BRJBZD", "病人疾病诊断"},    {"BQ_Z_YZDY", "医嘱执行单打印"},
    {"BQ_Z_YZCD", "医嘱查对"},          {"BQ_S_PCZDWH", "频次字典维护"},
    {"BQ_L_BRLL", "病人浏览"},          {"BQ_Z_YZCFTY", "医嘱处方退药"},
    {"BQ_Q_BRZHCX", "病人账户查询"},    {"BQ_J_DBXMLL", "病人代办项目浏览"},
    {"BQ_P_JYSQ", "借药申请"},          {"BQ_P_LYSQ", "领药申请"},
    {"BQ_J_YRQD", "一日清单"},          {"BQ_S_TJMSYZ", "添加描述医嘱字典"},
    {"BQ_L_BRZK", "病人病区内转科"},    {"BQ_S_ZLXMZHDY", "诊疗项目组合定义"},
    {"BQ_Q_CWCX", "病区床位查询"},      {"BQ_S_KSCYJBWH", "科室常用疾病编码维护"},
    {"BQ_Q_BRFYCX", "病人费用查询"},    {"BQ_Q_BRFYLSCX", "病人费用流水查询"},
    {"BQ_Q_BRCFCX", "病人用药查询"},    {"BQ_Q_BRFYXXCX", "病人费用信息查询"},
    {"BQ_S_YSCYJBWH", "医生常用疾病编码维护"}, {"BQ_Q_PCCX", "频次字典查询"},
    {"BQ_Q_BQLYCX", "病区领药查询"},    {"BQ_Z_PSYZCL", "皮试医嘱处理"},
    {"BQ_J_TFSQ", "退费申请"},          {"BQ_Z_YJYZCD", "非药医嘱撤单申请"},
    {"BQ_Q_TFTYCX", "退费/退药查询"},   {"BQ_Q_YZZXCX", "药品医嘱执行记录查询"},
    {"BQ_Q_BRGMJL", "查询病人过敏记录"}, {"BQ_Q_YPBMCX", "药品别名查询"},
    {"BQ_S_PSYPSZ", "皮试药品设置"},    {"BQ_Q_TYCX", "病人退药查询"},
    {"BQ_Q_HCBR", "病人流动信息查询"},  {"BQ_Q_CYBRFYLSCX", "出院病人费用查询"},
    {"BQ_Q_YJYZZXCX", "非药医嘱执行记录查询"}, {"BQ_Q_TQYCJLCX", "药品医嘱提取异常查询"},
    {"BQ_Q_SRCX", "病区收入查询"},      {"BQ_Q_YPKCCX", "药品库存查询"},
    {"BQ_S_XGKL", "修改口令"},          {"BQ_S_YXQFXMSZ", "允许欠费的收费项目设置"},
    {"BQ_Q_FYXMTJ", "非药医嘱项目统计"}, {"BQ_S_JJYPWH", "药品相互作用维护"},
    {"BQ_S_BBZDWH", "标本字典维护"},    {"BQ_Q_YYXMCX", "预约治疗项目查询"},
    {"BQ_B_CKJYJG", "查看检验结果"},    {"BQ_Q_BRLDTJ", "病区病人流动查询"},
    {"BQ_B_SSSQ", "手术申请维护"},      {"BQ_Z_YZZSG", "医嘱增删改"},
    {"BQ_G_BQGL", "日常管理"},          {"BQ_G_HSPBGZWH", "护士排班规则维护"},
    {"BQ_G_HSPBBWH", "护士排班表维护"}, {"BQ_Q_HSPBCX", "护士值班查询"},
    {"BQ_G_FZYSLS", "责任医生维护"},    {"BQ_G_YSPBGZWH", "医生排班规则维护"},
    {"BQ_G_YSPBBWH", "医生排班表维护"}, {"BQ_G_GYSWPSL", "供应室物品申领"},
    {"BQ_P_LYSQEX", "领药申请（药房）"}, {"BQ_J_LSCFTFSQ", "退费申请"},
    {"BQ_BB_YBJSBB", "住院医保病人结算报表"}, {"act_ZY_BRFYTJ", "住院病人费用统计"},
    {"BQ_Q_BRJBTJ", "住院病人疾病诊断统计"}, {"BQ_B_SSMZXX", "手术麻醉信息"},
    {"actBQ_ZS_KSTJ", "住院医生科室统计"},
};

// Commands whose screens belong to other systems of the hospital: only
// employee 0 (the implementers' account) holds them.
const char *const kNotGrantable[] = {"BQ_M_KSCYY", "BQ_M_YSCYY", "BQ_M_CFMB", "BQ_M_YJXMMB", "BQ_I_XMAP",
                                     "BQ_I_XMCX",  "BQ_P_CFFY",  "BQ_P_CFTH", "BQ_P_CFYLB"};

// What every group may run: the window and help commands, the password.
const char *const kEveryone[] = {"BQ_W_CD", "BQ_W_PP", "BQ_W_CloseAllWins", "BQ_H_XTBZ", "BQ_H_About", "BQ_S_XGKL"};

// Nurses: orders and their processing, drugs, patient flow, charging, the
// clinical entries of the ward, queries of the ward's patients.
const char *const kNurse[] = {
    "BQ_Z_YZGL",     "BQ_Z_YZZSG",    "BQ_Z_PSYZCL",   "BQ_Z_YZTQ",     "BQ_Z_ZXYZ",       "BQ_Z_YZCD",
    "BQ_Z_YZDY",     "BQ_Z_YZCFTY",   "BQ_Z_YJYZCD",   "BQ_P_YPGL",     "BQ_P_CFWH",       "BQ_P_LYSQ",
    "BQ_P_LYSQEX",   "BQ_P_JYSQ",     "BQ_B_BQCL",     "BQ_B_BRTZXX",   "BQ_B_BRJBZD",     "BQ_I_XMJJ",
    "BQ_I_XMZX",     "BQ_B_CKJYJG",   "BQ_L_LDGL",     "BQ_L_SZBR",     "BQ_C_HCBCCL",     "BQ_L_QJXZDJ",
    "BQ_L_CSYEDJ",   "BQ_L_BRZQ",     "BQ_L_BRZK",     "BQ_L_BRCYDJ",   "BQ_L_YCYSSDJ",    "BQ_L_BRLL",
    "BQ_J_JZGL",     "BQ_J_JZXMWH",   "BQ_J_JZFYGZ",   "BQ_J_CWXMWH",   "BQ_J_CWFYGZ",     "BQ_J_DBXMLL",
    "BQ_J_DBXMWH",   "BQ_J_DBFYGZ",   "BQ_J_YRQD",     "BQ_J_TFSQ",     "BQ_G_BQGL",       "BQ_G_GYSWPSL",
    "BQ_Q_HSPBCX",   "BQ_Q_SFXMCX",   "BQ_Q_BRZHCX",   "BQ_Q_TFTYCX",   "BQ_Q_BRFYXXCX",   "BQ_Q_BRFYLSCX",
    "BQ_Q_CYBRFYLSCX", "BQ_Q_BRFYCX", "BQ_Q_BRCFCX",   "BQ_Q_TYCX",     "BQ_Q_BQLYCX",     "BQ_Q_YPBMCX",
    "BQ_Q_YPKCCX",   "BQ_Q_BRGMJL",   "BQ_Q_YZZXCX",   "BQ_Q_YJYZZXCX", "BQ_Q_TQYCJLCX",   "BQ_Q_YYXMCX",
    "BQ_Q_PCCX",     "BQ_Q_CWCX",     "BQ_Q_ZLZDCX",   "BQ_Q_HCBR",
};

// Doctors: orders, clinical records and medical-technology items, the
// patient list, responsible doctors and their schedules, their queries.
const char *const kDoctor[] = {
    "BQ_Z_YZGL",   "BQ_Z_YZZSG",  "BQ_Z_YZCD",     "BQ_Z_YZDY",     "BQ_Z_YJYZCD",   "BQ_B_BQCL",
    "BQ_B_BRTZXX", "BQ_B_BRJBZD", "BQ_B_SSMZXX",   "BQ_I_XMJJ",     "BQ_I_JGBG",     "BQ_B_CKJYJG",
    "BQ_B_SSSQ",   "BQ_L_LDGL",   "BQ_L_BRZK",     "BQ_L_YCYSSDJ",  "BQ_L_BRLL",     "BQ_G_BQGL",
    "BQ_G_FZYSLS", "BQ_G_YSPBBWH", "BQ_S_YSCYJBWH", "BQ_Q_SFXMCX",  "BQ_Q_BRFYCX",   "BQ_Q_BRFYXXCX",
    "BQ_Q_BRCFCX", "BQ_Q_YPBMCX", "BQ_Q_YPKCCX",   "BQ_Q_BRGMJL",   "BQ_Q_YZZXCX",   "BQ_Q_YJYZZXCX",
    "BQ_Q_YYXMCX", "BQ_Q_PCCX",   "BQ_Q_CWCX",     "BQ_Q_ZLZDCX",   "BQ_Q_BRJBTJ",
    // Doctors write the ward's loose prescriptions themselves.
    "BQ_P_YPGL",   "BQ_P_CFWH",
};

// Head nurses: everything a nurse runs, the ward's schedules and
// dictionaries, beds, the ward's statistics and fee reports.
const char *const kHeadNurseExtra[] = {
    "BQ_B_SSMZXX",   "BQ_I_JGBG",     "BQ_B_SSSQ",     "BQ_G_FZYSLS",   "BQ_G_HSPBGZWH", "BQ_G_HSPBBWH",
    "BQ_G_YSPBGZWH", "BQ_G_YSPBBWH",  "BQ_S_KSCYSFXM", "BQ_S_SZMRXMWH", "BQ_S_YPYFGXDY", "BQ_S_YPFWFX",
    "BQ_S_PSYPSZ",   "BQ_S_JJYPWH",   "BQ_S_BBZDWH",   "BQ_S_KSCYZLXM", "BQ_S_TJMSYZ",   "BQ_S_ZLXMZHDY",
    "BQ_S_FJXMGZDY", "BQ_S_PCZDWH",   "BQ_S_TZZDWH",   "BQ_S_KSCYJBWH", "BQ_S_YSCYJBWH", "BQ_S_YXQFXMSZ",
    "BQ_C_CWGL",     "BQ_C_CWDJWH",   "BQ_C_CWZDWH",   "BQ_C_CWJMWH",   "BQ_Q_SRCX",     "BQ_Q_FYXMTJ",
    "BQ_Q_BRLDTJ",   "BQ_Q_BRJBTJ",   "BQ_BB_YBJSBB",  "act_ZY_BRFYTJ", "actBQ_ZS_KSTJ",
    "BQ_J_LSCFTFSQ",
};

// Lists and sizes are matched by position. The n-th size must be the length of the n-th list, and
// sizes needs at least as many entries as lists. A name found in several lists is kept once by the
// set.
QSet<QString> names(std::initializer_list<const char *const *> lists, std::initializer_list<size_t> sizes)
{
    QSet<QString> out;
    auto size = sizes.begin();
    for (const char *const *list : lists) {
        for (size_t i = 0; i < *size; ++i)
            out.insert(QString::fromUtf8(list[i]));
        ++size;
    }
    return out;
}

} // namespace

QList<DemoModule> demoModules()
{
    // Names are converted as Latin-1, as demoModules does for module names, so the contains test
    // compares the same conversions.
    QSet<QString> notGrantable;
    for (const char *n : kNotGrantable)
        notGrantable.insert(QLatin1String(n));
    QList<DemoModule> modules;
    // Codes follow list position: BQ_P_YPGL gets "901", BQ_C_CWGL "902", and so on. Inserting or
    // moving an entry of kModules renumbers every later module.
    int code = 901;
    for (const auto &m : kModules) {
        const QString name = QLatin1String(m[0]);
        // The action name is read as Latin-1 and the caption is decoded from UTF-8, since captions
        // hold non-ASCII text. grantable is false exactly for names in kNotGrantable.
        modules.append({QString::number(code++), name, QString::fromUtf8(m[1]), !notGrantable.contains(name)});
    }
    return modules;
}

void insertDemoModules(Connection &c)
{
    const QList<DemoModule> modules = demoModules();
    Query module(c, QStringLiteral("INSERT INTO XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC, BZ0000) "
                                   "VALUES ('9', :MKDM00, :MKNBMC, :MKWBMC, :BZ0000)"));
    // One row per module in code order; BZ0000 is '1' for a grantable module and '0' otherwise.
    for (const DemoModule &m : modules) {
        module.bindAll({{QStringLiteral("MKDM00"), m.code},
                        {QStringLiteral("MKNBMC"), m.name},
                        {QStringLiteral("MKWBMC"), m.caption},
                        {QStringLiteral("BZ0000"), m.grantable ? QStringLiteral("1") : QStringLiteral("0")}});
        module.exec();
    }

    // Nurses and doctors each get the everyone commands plus their own list. Head nurses get the
    // union of everyone, nurse and their extra list, so every nurse right is also a head-nurse
    // right.
    const QSet<QString> nurse = names({kEveryone, kNurse}, {std::size(kEveryone), std::size(kNurse)});
    const QSet<QString> doctor = names({kEveryone, kDoctor}, {std::size(kEveryone), std::size(kDoctor)});
    const QSet<QString> headNurse = names({kEveryone, kNurse, kHeadNurseExtra},
                                          {std::size(kEveryone), std::size(kNurse), std::size(kHeadNurseExtra)});
    // Rights are written only for modules in kModules, so a name in a role list that kModules
    // lacks is never granted.
    Query grant(c, QStringLiteral("INSERT INTO XT_ZBQX00 (XTDM00, ZBDM00, MKDM00) VALUES ('9', :ZBDM00, :MKDM00)"));
    for (const DemoModule &m : modules) {
        // The staff seeding grants order maintenance to every group.
        if (!m.grantable || m.name == QLatin1String("BQ_Z_YZWH"))
            continue;
        // Group "04" holds every grantable module except BQ_Z_YZWH. Modules in kNotGrantable get
        // no right row even where a role list names them. For example, BQ_I_JGBG gets rows for 02,
        // 03 and 04 but not for 01, since only kDoctor and kHeadNurseExtra list it.
        const std::pair<const char *, bool> groups[] = {{"01", nurse.contains(m.name)},
                                                         {"02", doctor.contains(m.name)},
                                                         {"03", headNurse.contains(m.name)},
                                                         {"04", true}};
        for (const auto &[group, granted] : groups) {
            if (!granted)
                continue;
            // The right stores the module's code, not its name.
            grant.bindAll({{QStringLiteral("ZBDM00"), QLatin1String(group)}, {QStringLiteral("MKDM00"), m.code}});
            grant.exec();
        }
    }
}

} // namespace db::demo
