/*
 * Builds the ward system's main MDI window. It holds a fixed list of QActions, one per module,
 * named and ordered as the module script numbers them. Menus, the tool bar and shortcuts all carry
 * these same actions, and a dispatch table maps each action name to a child window, a modal dialog
 * or a special command. The constructor's order matters: menus first, because actions are inserted
 * before their separator anchors; then actions; then the tool bar, which looks actions up by
 * caption; then the status bar, whose clock panel a timer fills. On first show the window
 * registers screens, applies rights and opens the order screen. Switching user and closing both go
 * through the child windows first, so a screen with unsaved work can refuse.
 */
#include "app/TfrmMain.h"
#include "app/LoginValues.h"
#include "app/ErrorReporting.h"
#include "app/BaseForms.h"
#include "app/ChildWindows.h"
#include "app/DialogHook.h"
#include "app/Globals.h"
#include "app/MenuRights.h"
#include "app/MessageBoxes.h"
#include "app/ScreenRegistry.h"
#include "app/HelpViewer.h"
#include "app/ShellCommands.h"
#include "app/TfrmChangePasswd.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/LoginIni.h"
#include "app/WardParameters.h"
#include "app/Workstation.h"
#include "platform/ExternalPrograms.h"
#include "platform/LabResultViewer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace ward {

namespace {

// Set at the end of the constructor and cleared by the destructor only while it still points to
// that object, so frmMain() returns null outside that span.
TfrmMain *g_frmMain = nullptr;

// These captions both create the top menus and find them again by exact title in TopMenu, so the
// accelerator part must match too.
const QString kSystemMenu = QStringLiteral("系统维护(&W)");
const QString kWindowMenu = QStringLiteral("窗口(&U)");
const QString kHelpMenu = QStringLiteral("帮助");

// Removes every '&', so "药品管理(&Y)" becomes "药品管理(Y)". The parentheses stay.
QString withoutAmpersand(QString text)
{
    text.remove(QLatin1Char('&'));
    return text;
}

// The action list, in list order (the order numbers the modules of the
// registration script and of the module table). Each action's caption is
// its menu command's caption; menu headings carry their menu's caption.
struct ActionDef {
    // The action's object name, which TActionList::action and the dispatcher match
    // case-insensitively.
    const char *name;
    // The menu text, with the '&' accelerator that withoutAmpersand and ModuleCaption later strip.
    const char *caption;
};

// List order is the insertion order of ModuleScript, so moving an entry changes the module numbers
// it generates. Entries without a kDispatch row, such as BQ_Z_YZZSG and the menu headings, only
// carry a right.
const ActionDef kActionList[] = {
    {"BQ_P_YPGL", "药品管理(&Y)"},
    {"BQ_C_CWGL", "床位管理"},
    {"BQ_L_LDGL", "流动管理(&L)"},
    {"BQ_L_QJXZDJ", "挂床续住登记"},
    {"BQ_W_CD", "重叠"},
    {"BQ_H_XTBZ", "帮助"},
    {"BQ_W_PP", "平铺"},
    {"BQ_W_CloseAllWins", "关闭所有子窗口"},
    {"BQ_H_About", "关于..."},
    {"BQ_S_YPFWFX", "处方发往方向维护"},
    {"BQ_M_MBSZ", "模板设置(&M)"},
    {"BQ_M_KSCYY", "科室常用药"},
    {"BQ_M_YSCYY", "医生常用药"},
    {"BQ_M_CFMB", "处方模板"},
    {"BQ_M_YJXMMB", "医技项目模板"},
    {"BQ_Q_YJYWLL", "医技项目浏览"},
    {"BQ_C_CWZDWH", "床位字典维护"},
    {"BQ_I_XMAP", "项目安排"},
    {"BQ_I_XMJJ", "医技项目计价"},
    {"BQ_I_XMZX", "医技项目执行"},
    {"BQ_I_XMCX", "项目冲销"},
    {"BQ_I_JGBG", "医技项目结果报告"},
    {"BQ_P_CFWH", "零散处方维护"},
    {"BQ_P_CFFY", "处方发药"},
    {"BQ_P_CFTH", "处方退回"},
    {"BQ_P_CFYLB", "处方药领补"},
    {"BQ_P_LYJY", "领药借药"},
    {"BQ_Q_ZLZDCX", "诊疗字典查询"},
    {"BQ_S_KSCYSFXM", "科室常用收费项目"},
    {"BQ_C_CWJMWH", "床位价目维护"},
    {"BQ_C_HCBCCL", "换床包床处理"},
    {"BQ_C_CWDJWH", "床位分类维护"},
    {"BQ_S_YPYFGXDY", "药品用法关系定义"},
    {"BQ_S_KSCYZLXM", "科室常用诊疗项目"},
    {"BQ_Q_SFXMCX", "收费项目查询"},
    {"BQ_S_SZMRXMWH", "收治默认项目维护"},
    {"BQ_S_FJXMGZDY", "附加项目规则定义"},
    {"BQ_L_SZBR", "收治病人"},
    {"BQ_L_CSYEDJ", "病人接生信息登记"},
    {"BQ_L_BRZQ", "病人转区治疗"},
    {"BQ_L_BRCYDJ", "病人出院登记"},
    {"BQ_L_YCYSSDJ", "预出院、手术登记"},
    {"BQ_J_JZGL", "记账管理(&J)"},
    {"BQ_J_JZXMWH", "病人常规项目维护"},
    {"BQ_J_JZFYGZ", "病人常规费用过账"},
    {"BQ_J_CWXMWH", "病人床位项目维护"},
    {"BQ_J_CWFYGZ", "病人床位费用过账"},
    {"BQ_J_DBXMWH", "病人代办项目维护"},
    {"BQ_J_DBFYGZ", "病人代办费用过账"},
    {"BQ_Z_YZGL", "医嘱管理(&N)"},
    {"BQ_Z_YZWH", "医嘱维护"},
    {"BQ_Z_YZTQ", "医嘱提取"},
    {"BQ_S_TZZDWH", "体症字典维护"},
    {"BQ_Z_ZXYZ", "执行医嘱"},
    {"BQ_B_BQCL", "病情处理(&B)"},
    {"BQ_B_BRTZXX", "病人体症信息"},
    {"BQ_B_BRJBZD", "病人疾病诊断"},
    {"BQ_Z_YZDY", "医嘱执行单打印"},
    {"BQ_Z_YZCD", "医嘱查对"},
    {"BQ_S_PCZDWH", "频次字典维护"},
    {"BQ_L_BRLL", "病人浏览"},
    {"BQ_Z_YZCFTY", "医嘱处方退药"},
    {"BQ_Q_BRZHCX", "病人账户查询"},
    {"BQ_J_DBXMLL", "病人代办项目浏览"},
    {"BQ_P_JYSQ", "借药申请"},
    {"BQ_P_LYSQ", "领药申请"},
    {"BQ_J_YRQD", "一日清单"},
    {"BQ_S_TJMSYZ", "添加描述医嘱字典"},
    {"BQ_L_BRZK", "病人病区内转科"},
    {"BQ_S_ZLXMZHDY", "诊疗项目组合定义"},
    {"BQ_Q_CWCX", "病区床位查询"},
    {"BQ_S_KSCYJBWH", "科室常用疾病编码维护"},
    {"BQ_Q_BRFYCX", "病人费用查询"},
    {"BQ_Q_BRFYLSCX", "病人费用流水查询"},
    {"BQ_Q_BRCFCX", "病人用药查询"},
    {"BQ_Q_BRFYXXCX", "病人费用信息查询"},
    {"BQ_S_YSCYJBWH", "医生常用疾病编码维护"},
    {"BQ_Q_PCCX", "频次字典查询"},
    {"BQ_Q_BQLYCX", "病区领药查询"},
    {"BQ_Z_PSYZCL", "皮试医嘱处理"},
    {"BQ_J_TFSQ", "退费申请"},
    {"BQ_Z_YJYZCD", "非药医嘱撤单申请"},
    {"BQ_Q_TFTYCX", "退费/退药查询"},
    {"BQ_Q_YZZXCX", "药品医嘱执行记录查询"},
    {"BQ_Q_BRGMJL", "查询病人过敏记录"},
    {"BQ_Q_YPBMCX", "药品别名查询"},
    {"BQ_S_PSYPSZ", "皮试药品设置"},
    {"BQ_Q_TYCX", "病人退药查询"},
    {"BQ_Q_HCBR", "病人流动信息查询"},
    {"BQ_Q_CYBRFYLSCX", "出院病人费用查询"},
    {"BQ_Q_YJYZZXCX", "非药医嘱执行记录查询"},
    {"BQ_Q_TQYCJLCX", "药品医嘱提取异常查询"},
    {"BQ_Q_SRCX", "病区收入查询"},
    {"BQ_Q_YPKCCX", "药品库存查询"},
    {"BQ_S_XGKL", "修改口令"},
    {"BQ_S_YXQFXMSZ", "允许欠费的收费项目设置"},
    {"BQ_Q_FYXMTJ", "非药医嘱项目统计"},
    {"BQ_S_JJYPWH", "药品相互作用维护"},
    {"BQ_S_BBZDWH", "标本字典维护"},
    {"BQ_Q_YYXMCX", "预约治疗项目查询"},
    {"BQ_B_CKJYJG", "查看检验结果"},
    {"BQ_Q_BRLDTJ", "病区病人流动查询"},
    {"BQ_B_SSSQ", "手术申请维护"},
    {"BQ_Z_YZZSG", "医嘱增删改"},
    {"BQ_G_BQGL", "日常管理"},
    {"BQ_G_HSPBGZWH", "护士排班规则维护"},
    {"BQ_G_HSPBBWH", "护士排班表维护"},
    {"BQ_Q_HSPBCX", "护士值班查询"},
    {"BQ_G_FZYSLS", "责任医生维护"},
    {"BQ_G_YSPBGZWH", "医生排班规则维护"},
    {"BQ_G_YSPBBWH", "医生排班表维护"},
    {"BQ_G_GYSWPSL", "供应室物品申领"},
    {"BQ_P_LYSQEX", "领药申请（药房）"},
    {"BQ_J_LSCFTFSQ", "退费申请(&T)"},
    {"BQ_BB_YBJSBB", "住院医保病人结算报表"},
    {"act_ZY_BRFYTJ", "住院病人费用统计"},
    {"BQ_Q_BRJBTJ", "住院病人疾病诊断统计"},
    {"BQ_B_SSMZXX", "手术麻醉信息"},
    {"actBQ_ZS_KSTJ", "住院医生科室统计"},
};

// The menu commands, in menu order: the top-level menu, the sub-menu ("" for
// none) and the action, or "-" for a separator between groups.
struct MenuDef {
    // Must equal a caption of TopMenuCaptions exactly, or createActions skips the entry.
    const char *menu;
    // Entries that share a top menu and sub-menu name are gathered into one QMenu.
    const char *submenu;
    // An action name of the list, a kSecondPlaces name, or "-". Any other name is dropped without
    // notice.
    const char *action;
};

// Read in order by createActions, so the order here is the order on screen. Each "-" makes a new
// separator owned by its menu.
const MenuDef kMenuLayout[] = {
    {"医嘱管理(&N)", "", "BQ_Z_YZWH"},
    {"医嘱管理(&N)", "", "BQ_Z_PSYZCL"},
    {"医嘱管理(&N)", "", "-"},
    {"医嘱管理(&N)", "", "BQ_Z_YZTQ"},
    {"医嘱管理(&N)", "", "BQ_Z_ZXYZ"},
    {"医嘱管理(&N)", "", "BQ_Z_YZCD"},
    {"医嘱管理(&N)", "", "-"},
    {"医嘱管理(&N)", "", "BQ_Z_YZDY"},
    {"医嘱管理(&N)", "", "-"},
    {"医嘱管理(&N)", "", "BQ_Z_YZCFTY"},
    {"医嘱管理(&N)", "", "BQ_Z_YJYZCD"},
    {"药品管理(&Y)", "", "BQ_P_CFWH"},
    {"药品管理(&Y)", "", "-"},
    {"药品管理(&Y)", "", "BQ_P_LYSQ"},
    {"药品管理(&Y)", "", "BQ_P_LYSQEX"},
    {"药品管理(&Y)", "", "BQ_P_JYSQ"},
    {"病情处理(&B)", "", "BQ_B_BRTZXX"},
    {"病情处理(&B)", "", "BQ_B_BRJBZD"},
    {"病情处理(&B)", "", "BQ_B_SSMZXX"},
    {"病情处理(&B)", "", "-"},
    {"病情处理(&B)", "", "BQ_I_XMJJ"},
    {"病情处理(&B)", "", "BQ_I_XMZX"},
    {"病情处理(&B)", "", "BQ_I_JGBG"},
    {"病情处理(&B)", "", "-"},
    {"病情处理(&B)", "", "BQ_B_CKJYJG"},
    {"病情处理(&B)", "", "BQ_B_SSSQ"},
    {"流动管理(&L)", "", "BQ_L_SZBR"},
    {"流动管理(&L)", "", "BQ_C_HCBCCL"},
    {"流动管理(&L)", "", "BQ_L_QJXZDJ"},
    {"流动管理(&L)", "", "BQ_L_CSYEDJ"},
    {"流动管理(&L)", "", "-"},
    {"流动管理(&L)", "", "BQ_L_BRZQ"},
    {"流动管理(&L)", "", "BQ_L_BRZK"},
    {"流动管理(&L)", "", "-"},
    {"流动管理(&L)", "", "BQ_L_BRCYDJ"},
    {"流动管理(&L)", "", "BQ_L_YCYSSDJ"},
    {"流动管理(&L)", "", "-"},
    {"流动管理(&L)", "", "BQ_L_BRLL"},
    {"记账管理(&J)", "", "BQ_J_JZXMWH"},
    {"记账管理(&J)", "", "BQ_J_JZFYGZ"},
    {"记账管理(&J)", "", "-"},
    {"记账管理(&J)", "", "BQ_J_CWXMWH"},
    {"记账管理(&J)", "", "BQ_J_CWFYGZ"},
    {"记账管理(&J)", "", "-"},
    {"记账管理(&J)", "", "BQ_J_DBXMLL"},
    {"记账管理(&J)", "", "BQ_J_DBXMWH"},
    {"记账管理(&J)", "", "BQ_J_DBFYGZ"},
    {"记账管理(&J)", "", "-"},
    {"记账管理(&J)", "", "BQ_J_YRQD"},
    {"记账管理(&J)", "", "BQ_J_TFSQ"},
    {"日常管理", "", "BQ_G_FZYSLS"},
    {"日常管理", "", "-"},
    {"日常管理", "", "BQ_G_HSPBGZWH"},
    {"日常管理", "", "BQ_G_HSPBBWH"},
    {"日常管理", "", "BQ_G_YSPBGZWH"},
    {"日常管理", "", "BQ_G_YSPBBWH"},
    {"日常管理", "", "-"},
    {"日常管理", "", "BQ_G_GYSWPSL"},
    {"系统维护(&W)", "", "BQ_S_KSCYSFXM"},
    {"系统维护(&W)", "", "BQ_S_SZMRXMWH"},
    {"系统维护(&W)", "", "BQ_S_YXQFXMSZ"},
    {"系统维护(&W)", "", "-"},
    {"系统维护(&W)", "", "BQ_S_YPYFGXDY"},
    {"系统维护(&W)", "", "BQ_S_YPFWFX"},
    {"系统维护(&W)", "", "BQ_S_PSYPSZ"},
    {"系统维护(&W)", "", "BQ_S_JJYPWH"},
    {"系统维护(&W)", "", "BQ_S_BBZDWH"},
    {"系统维护(&W)", "", "-"},
    {"系统维护(&W)", "", "BQ_S_KSCYZLXM"},
    {"系统维护(&W)", "", "BQ_S_TJMSYZ"},
    {"系统维护(&W)", "", "BQ_S_ZLXMZHDY"},
    {"系统维护(&W)", "", "BQ_S_FJXMGZDY"},
    {"系统维护(&W)", "", "BQ_S_PCZDWH"},
    {"系统维护(&W)", "", "BQ_S_TZZDWH"},
    {"系统维护(&W)", "", "-"},
    {"系统维护(&W)", "", "BQ_S_KSCYJBWH"},
    {"系统维护(&W)", "", "BQ_S_YSCYJBWH"},
    {"系统维护(&W)", "", "-"},
    {"系统维护(&W)", "床位管理", "BQ_C_CWDJWH"},
    {"系统维护(&W)", "床位管理", "BQ_C_CWZDWH"},
    {"系统维护(&W)", "床位管理", "BQ_C_CWJMWH"},
    {"查询(&M)", "", "BQ_Q_SFXMCX"},
    {"查询(&M)", "", "BQ_Q_BRZHCX"},
    {"查询(&M)", "", "BQ_Q_TFTYCX"},
    {"查询(&M)", "", "BQ_Q_SRCX"},
    {"查询(&M)", "", "-"},
    {"查询(&M)", "", "BQ_Q_BRFYXXCX"},
    {"查询(&M)", "", "BQ_Q_BRFYLSCX"},
    {"查询(&M)", "", "BQ_Q_CYBRFYLSCX"},
    {"查询(&M)", "", "BQ_BB_YBJSBB"},
    {"查询(&M)", "", "act_ZY_BRFYTJ"},
    {"查询(&M)", "", "actBQ_ZS_KSTJ"},
    {"查询(&M)", "", "-"},
    {"查询(&M)", "", "BQ_Q_BRCFCX"},
    {"查询(&M)", "", "BQ_Q_TYCX"},
    {"查询(&M)", "", "BQ_Q_BQLYCX"},
    {"查询(&M)", "", "BQ_Q_YPBMCX"},
    {"查询(&M)", "", "BQ_Q_YPKCCX"},
    {"查询(&M)", "", "BQ_Q_BRGMJL"},
    {"查询(&M)", "", "-"},
    {"查询(&M)", "", "BQ_Q_YZZXCX"},
    {"查询(&M)", "", "BQ_Q_YJYZZXCX"},
    {"查询(&M)", "", "BQ_Q_TQYCJLCX"},
    {"查询(&M)", "", "BQ_Q_YYXMCX"},
    {"查询(&M)", "", "-"},
    {"查询(&M)", "", "BQ_Q_PCCX"},
    {"查询(&M)", "", "BQ_Q_CWCX"},
    {"查询(&M)", "", "BQ_Q_ZLZDCX"},
    {"查询(&M)", "", "-"},
    {"查询(&M)", "", "BQ_Q_BRLL"},
    {"查询(&M)", "", "BQ_Q_HCBR"},
    {"查询(&M)", "", "BQ_Q_FYXMTJ"},
    {"查询(&M)", "", "BQ_Q_BRLDTJ"},
    {"查询(&M)", "", "BQ_Q_HSPBCX"},
    {"查询(&M)", "", "BQ_Q_BRJBTJ"},
    {"窗口(&U)", "", "BQ_W_CloseAllWins"},
};

// Menu items that are a second place of an action of the list: the item
// carries a name of its own, runs what the action runs and is usable exactly
// when the action is (the action's right decides both places).
const std::pair<const char *, const char *> kSecondPlaces[] = {
    {"BQ_Q_BRLL", "BQ_L_BRLL"},
};

// The item of a second menu place (kSecondPlaces), or null for a name that
// is none.
QAction *secondPlace(TActionList &list, const QString &name, QObject *parent)
{
    // Only names listed in kSecondPlaces yield an item, and each call makes a new QAction.
    // Example: "BQ_Q_BRLL" copies the text, tip and enabled state of BQ_L_BRLL.
    for (const auto &[place, actionName] : kSecondPlaces) {
        if (name != QLatin1String(place))
            continue;
        // The source action is missing, so null is returned and createActions leaves the entry
        // out.
        QAction *source = list.action(QLatin1String(actionName));
        if (!source)
            return nullptr;
        // Owned by the menu passed in, so it is deleted with that menu.
        auto *item = new QAction(source->text(), parent);
        item->setObjectName(name);
        item->setToolTip(source->toolTip());
        item->setEnabled(source->isEnabled());
        // The action's state as the rights leave it (a hidden action reads
        // as disabled, and the menus hide only what is disabled).
        QObject::connect(source, &QAction::enabledChanged, item, &QAction::setEnabled);
        // Goes through the source action, so ActionExecute dispatches on the source's name
        // (BQ_L_BRLL). ActionExecute also rejects the call while the source is disabled.
        QObject::connect(item, &QAction::triggered, source, [source] { source->trigger(); });
        return item;
    }
    return nullptr;
}

// Menus and sub-menus bound to a heading action: a user needs the heading's
// module as well to see the menu.
const std::pair<const char *, const char *> kMenuHeadings[] = {
    {"医嘱管理(&N)", "BQ_Z_YZGL"}, {"药品管理(&Y)", "BQ_P_YPGL"}, {"病情处理(&B)", "BQ_B_BQCL"},
    {"流动管理(&L)", "BQ_L_LDGL"}, {"记账管理(&J)", "BQ_J_JZGL"}, {"日常管理", "BQ_G_BQGL"},
    {"床位管理", "BQ_C_CWGL"},
};

// Shortcut keys of actions; they work from anywhere in the main window
// while the action is enabled.
const std::pair<const char *, const char *> kShortcuts[] = {
    {"BQ_Z_YZWH", "F3"},        {"BQ_Z_YZTQ", "F4"},        {"BQ_Z_ZXYZ", "F5"},        {"BQ_L_SZBR", "F6"},
    {"BQ_L_BRCYDJ", "F7"},      {"BQ_J_JZXMWH", "Ctrl+F3"}, {"BQ_J_JZFYGZ", "Ctrl+F4"}, {"BQ_J_CWXMWH", "Ctrl+F5"},
    {"BQ_J_CWFYGZ", "Ctrl+F6"}, {"BQ_J_YRQD", "Ctrl+F7"},   {"BQ_J_TFSQ", "Ctrl+F8"},
};

// What running an action does. Actions not listed (menu headings, rights
// such as BQ_Z_YZZSG, commands the menus arrange themselves) do nothing.
enum class Run { ChildWindow, ModalDialog, LabViewer, ChangePassword, CloseAllWindows };
// One row of the dispatcher; the action name is compared case-insensitively.
struct DispatchDef {
    const char *action;
    Run how;
    // The ChildWindow target goes to OpenChildForm and the ModalDialog target to
    // ShowRegisteredDialog. The other kinds leave it empty, and MenuActionOfForm skips empty
    // targets.
    const char *target; // form name (child window) or class name (dialog)
};

// ActionExecute stops at the first row whose action matches, and MenuActionOfForm stops at the
// first row whose target matches.
const DispatchDef kDispatch[] = {
    {"BQ_Z_YZWH", Run::ChildWindow, "frmBQ_YZLL"},
    {"BQ_Z_PSYZCL", Run::ModalDialog, "TfrmBQ_Pscl"},
    {"BQ_Z_YZTQ", Run::ChildWindow, "frmBQ_YZTQ"},
    {"BQ_Z_ZXYZ", Run::ChildWindow, "frmBQ_YZZX"},
    {"BQ_Z_YZCD", Run::ChildWindow, "frmBQ_YZCD"},
    {"BQ_Z_YZDY", Run::ChildWindow, "frmBQ_YZZXDDY"},
    {"BQ_Z_YZCFTY", Run::ChildWindow, "frmBQ_YZCFTY"},
    {"BQ_Z_YJYZCD", Run::ChildWindow, "frmBQ_XMCX"},
    {"BQ_P_CFWH", Run::ChildWindow, "frmBQ_LSCFWH"},
    {"BQ_P_LYSQ", Run::ChildWindow, "frmBQ_LYSQWH"},
    {"BQ_P_LYSQEX", Run::ChildWindow, "frmYF_YPCK"},
    {"BQ_P_JYSQ", Run::ChildWindow, "frmBQ_JYSQWH"},
    {"BQ_B_BRTZXX", Run::ModalDialog, "TfrmBq_Brtzxx"},
    {"BQ_B_BRJBZD", Run::ChildWindow, "frmBQ_DIAGNOSE"},
    {"BQ_B_SSMZXX", Run::ChildWindow, "frmBQ_SsMzXx"},
    {"BQ_I_XMJJ", Run::ChildWindow, "frmYJ_XMJJ"},
    {"BQ_I_XMZX", Run::ChildWindow, "frmYJ_XMZX"},
    {"BQ_I_JGBG", Run::ChildWindow, "frmYJ_JGBG"},
    {"BQ_B_CKJYJG", Run::LabViewer, ""},
    {"BQ_B_SSSQ", Run::ChildWindow, "frmBQ_SSSQ"},
    {"BQ_L_SZBR", Run::ChildWindow, "frmBQ_SZBR"},
    {"BQ_C_HCBCCL", Run::ChildWindow, "frmBQ_HCBCCL"},
    {"BQ_L_QJXZDJ", Run::ChildWindow, "frmBQ_BRQJXZ"},
    {"BQ_L_CSYEDJ", Run::ChildWindow, "frmBQ_ACCOUCHE"},
    {"BQ_L_BRZQ", Run::ChildWindow, "frmBQ_BRZQ"},
    {"BQ_L_BRZK", Run::ModalDialog, "TfrmBQ_Brzk"},
    {"BQ_L_BRCYDJ", Run::ChildWindow, "frmBQ_BRCYDJ"},
    {"BQ_L_YCYSSDJ", Run::ChildWindow, "frmBQ_YCYSS"},
    {"BQ_L_BRLL", Run::ChildWindow, "frmBQ_BRLL"},
    {"BQ_J_JZXMWH", Run::ChildWindow, "frmBQ_JZXMWH"},
    {"BQ_J_JZFYGZ", Run::ChildWindow, "frmBQ_JZFYGZ"},
    {"BQ_J_CWXMWH", Run::ChildWindow, "frmBQ_CWXMWH"},
    {"BQ_J_CWFYGZ", Run::ChildWindow, "frmBQ_CWFYGZ"},
    {"BQ_J_DBXMLL", Run::ChildWindow, "frmBQ_DBXMWH"},
    {"BQ_J_DBXMWH", Run::ChildWindow, "frmBQ_DBXMZSG"},
    {"BQ_J_DBFYGZ", Run::ChildWindow, "frmBQ_DBFYGZ"},
    {"BQ_J_YRQD", Run::ChildWindow, "frmZYSF_ZYRiQingDanCir"},
    {"BQ_J_TFSQ", Run::ChildWindow, "frmBQ_TF"},
    {"BQ_G_FZYSLS", Run::ChildWindow, "frmBQ_BGFZYS"},
    {"BQ_G_HSPBGZWH", Run::ChildWindow, "frmBQ_Hspbgzwh"},
    {"BQ_G_HSPBBWH", Run::ChildWindow, "frmBQ_Hspbwh"},
    {"BQ_G_YSPBGZWH", Run::ChildWindow, "frmZS_Yspbgzwh"},
    {"BQ_G_YSPBBWH", Run::ChildWindow, "frmZS_Yspbwh"},
    {"BQ_G_GYSWPSL", Run::ChildWindow, "frmGY_WPLYDJ"},
    {"BQ_S_KSCYSFXM", Run::ChildWindow, "frmYJ_Kscysfxm"},
    {"BQ_S_SZMRXMWH", Run::ModalDialog, "TfrmBQ_Szmrxmwh"},
    {"BQ_S_YPYFGXDY", Run::ModalDialog, "TfrmBQ_Ypyfgxdy"},
    {"BQ_S_YPFWFX", Run::ModalDialog, "TfrmYJ_Ypfwfxdy"},
    {"BQ_S_PSYPSZ", Run::ModalDialog, "TfrmBQ_Psypsz"},
    {"BQ_S_JJYPWH", Run::ModalDialog, "TfrmBq_Ypjjzdwh"},
    {"BQ_S_BBZDWH", Run::ModalDialog, "TfrmBQ_Bbzdwh"},
    {"BQ_S_KSCYZLXM", Run::ChildWindow, "frmBQ_Kscyzlxm"},
    {"BQ_S_TJMSYZ", Run::ModalDialog, "TFrmBQ_AddYzxm"},
    {"BQ_S_ZLXMZHDY", Run::ModalDialog, "TfrmBQ_Zlxmzh"},
    {"BQ_S_FJXMGZDY", Run::ModalDialog, "TfrmBQ_Fjxmgzdy"},
    {"BQ_S_PCZDWH", Run::ModalDialog, "TfrmBQ_PCWH"},
    {"BQ_S_TZZDWH", Run::ModalDialog, "TfrmBQ_DFeature"},
    {"BQ_S_KSCYJBWH", Run::ChildWindow, "frmBQ_Kscyjbwh"},
    {"BQ_S_YSCYJBWH", Run::ChildWindow, "frmBQ_YSCYJBWH"},
    {"BQ_C_CWDJWH", Run::ModalDialog, "TfrmBQ_Cwdjwh"},
    {"BQ_C_CWZDWH", Run::ModalDialog, "TfrmBQ_Cwzdwh"},
    {"BQ_C_CWJMWH", Run::ModalDialog, "TfrmBQ_Cwjmwh"},
    {"BQ_S_XGKL", Run::ChangePassword, ""},
    {"BQ_Q_SFXMCX", Run::ChildWindow, "frmBQ_Sfxmcx"},
    {"BQ_Q_BRZHCX", Run::ChildWindow, "frmBQ_QueryBrzhcx"},
    {"BQ_Q_TFTYCX", Run::ChildWindow, "frmBQ_TFTYCX"},
    {"BQ_Q_SRCX", Run::ChildWindow, "frmBQ_QuerySrcx"},
    {"BQ_Q_BRFYXXCX", Run::ChildWindow, "frmBQ_Brfyxxcx"},
    {"BQ_Q_BRFYLSCX", Run::ChildWindow, "frmBQ_Brfylscx"},
    {"BQ_Q_CYBRFYLSCX", Run::ChildWindow, "frmBQ_CYBRFYLSCX"},
    {"BQ_BB_YBJSBB", Run::ChildWindow, "frmZYSF_YBBRJS_RBB000"},
    {"act_ZY_BRFYTJ", Run::ChildWindow, "frmZYSF_ZYBRFY_TJ0000"},
    {"actBQ_ZS_KSTJ", Run::ChildWindow, "FrmZYSF_YSHSXMSR_BB"},
    {"BQ_Q_BRCFCX", Run::ChildWindow, "frmBQ_Brcfcx"},
    {"BQ_Q_TYCX", Run::ChildWindow, "frmBQ_QueryTycx"},
    {"BQ_Q_BQLYCX", Run::ChildWindow, "frmBQ_Bqlycx"},
    {"BQ_Q_YPBMCX", Run::ChildWindow, "frmYF_YPBMCX"},
    {"BQ_Q_YPKCCX", Run::ChildWindow, "frmBQ_QueryYpkc"},
    {"BQ_Q_BRGMJL", Run::ChildWindow, "frmBQ_Gmjlcx"},
    {"BQ_Q_YZZXCX", Run::ChildWindow, "frmBQ_YZZXCX"},
    {"BQ_Q_YJYZZXCX", Run::ChildWindow, "frmBQ_YJYZZXCX"},
    {"BQ_Q_TQYCJLCX", Run::ChildWindow, "frmBQ_QueryTqycjlcx"},
    {"BQ_Q_YYXMCX", Run::ChildWindow, "frmBQ_Yyxmcx"},
    {"BQ_Q_PCCX", Run::ChildWindow, "frmBQ_Pccx"},
    {"BQ_Q_CWCX", Run::ChildWindow, "frmBQ_Cwcx"},
    {"BQ_Q_ZLZDCX", Run::ChildWindow, "frmYJ_Zlzdcx"},
    {"BQ_Q_HCBR", Run::ChildWindow, "frmBQ_QueryHcbr"},
    {"BQ_Q_FYXMTJ", Run::ChildWindow, "frmBq_QueryFyxmtj"},
    {"BQ_Q_BRLDTJ", Run::ChildWindow, "frmBq_Brldtj"},
    {"BQ_Q_HSPBCX", Run::ChildWindow, "frmBQ_Hspbcx"},
    {"BQ_Q_BRJBTJ", Run::ChildWindow, "frmBQ_jbzdtj"},
    {"BQ_S_YXQFXMSZ", Run::ModalDialog, "TfrmBQ_Yxqfsfxmsz"},
    {"BQ_W_CloseAllWins", Run::CloseAllWindows, ""},
    // Actions that no menu carries.
    {"BQ_Q_BRFYCX", Run::ChildWindow, "frmBQ_Brfycx"},
    {"BQ_M_KSCYY", Run::ChildWindow, "frmYJ_KSCYY"},
    {"BQ_M_YSCYY", Run::ChildWindow, "frmYJ_YSCYY"},
    {"BQ_M_CFMB", Run::ChildWindow, "frmYJ_CFMB"},
    {"BQ_M_YJXMMB", Run::ChildWindow, "frmYJ_YJXMMB"},
    {"BQ_I_XMAP", Run::ChildWindow, "frmYJ_XMAP"},
    {"BQ_I_XMCX", Run::ChildWindow, "frmYJ_XMCX"},
    {"BQ_P_CFFY", Run::ChildWindow, "frmYJ_CFFY"},
    {"BQ_P_CFTH", Run::ChildWindow, "frmYJ_CFTH"},
    {"BQ_P_CFYLB", Run::ChildWindow, "frmYJ_CFYLB"},
};

// The screen classes of this system: those the main window registers for
// opening by name, the dialogs of the dispatcher and the integrated report
// window. A class of this list that is not registered yet is a screen this
// installation does not have; any other name is not registered at all.
const char *const kScreenClasses[] = {
    "TfrmYJ_ZlzdCx", "TfrmYJ_Kscysfxm", "TFrmBQ_Yyxmcx", "TfrmBQ_Kscyzlxm", "TfrmBQ_Ypyfgxdy", "TfrmBQ_SfxmCx",
    "TfrmBQ_YZLL", "TfrmBQ_Szbr", "TfrmBQ_Hcbccl", "TfrmBQ_Jzxmwh", "TfrmBQ_Cwxmwh", "TfrmBQ_Dbxmwh",
    "TfrmBQ_Dbxmzsg", "TfrmBQ_Yztq", "TfrmBQ_Tzzdwh", "TfrmBQ_PCWH", "TfrmBQ_LSCFWH", "TfrmBQ_Jzfygz",
    "TfrmBQ_Cwfygz", "TfrmBQ_Dbfygz", "TfrmBQ_Brcydj", "TfrmBQ_Brzq", "TfrmBQ_BrQjxz", "TfrmBQ_Ycyss",
    "TfrmBQ_Brll", "TfrmChangePasswd", "TfrmBQ_Yzcfty", "TfrmBQ_Accouche", "TfrmBQ_LSCFLR", "TfrmBQ_QueryBrzhcx",
    "TfrmBQ_LSCFXG", "TfrmBQ_DFeature", "TfrmBQ_Diagnose", "TfrmBQ_LYSQWH", "TfrmBQ_JYSQWH", "TfrmBQ_LYSQLR",
    "TfrmBQ_LYSQXG", "TfrmBQ_JYSQLR", "TfrmBQ_JYSQXG", "TfrmZYSF_ZYRiQingDanCir", "TfrmBQ_Yzzx", "TfrmBQ_Cwcx",
    "TfrmBQ_BRFYLSCX", "TfrmBQ_BRFYCX", "TfrmBQ_KSCYJBWH", "TfrmBQ_BRFYXXCX", "TfrmBQ_BRCFCX", "TfrmBQ_Pccx",
    "TfrmBQ_BQLYCX", "TfrmBQ_YZQBTZ", "TfrmBQ_YZFZ", "TfrmBQ_YZDY", "TfrmBQ_Yzzxddy", "TfrmBQ_TF", "TfrmBQ_TFCX",
    "TfrmBQ_Pscl", "TfrmBQ_Xmcx", "TfrmBQ_Yzzxcx", "TfrmBQ_YSCYJBWH", "TfrmBQ_LSCFDY", "TfrmBQ_YZSFYBDY",
    "TfrmBQ_Gmjlcx", "TfrmBQ_HDYZDY", "TfrmBQ_DyBgkfypyz", "TfrmBQ_Dyjrkfypyz", "TfrmBQ_Dymrkfypyz", "TfrmBQ_Yzcd",
    "TfrmYF_YPBMCX", "TfrmBQ_Yxyzqqdy", "TfrmBQ_QueryTycx", "TfrmBQ_QueryHcBr", "TfrmBQ_CYBRFYLSCX", "TfrmBQ_YZYTZ",
    "TfrmBQ_Yjyzzxcx", "TfrmBQ_QueryTqycjlcx", "TFrmBq_QuerySrcx", "TfrmBq_QueryYpkc", "TfrmBq_QueryFyxmtj",
    "TfrmYJ_Xmjj", "TfrmYJ_Xmzx", "TfrmYJ_Jgbg", "TfrmBQ_Hlyzzx", "TFrmZYSF_YSHSXMSR_BB", "TfrmBQ_TFTYCX",
    "TfrmBq_Brldtj", "TfrmBQ_Sssq", "TfrmBQ_Hspbcx", "TfrmBQ_Hspbgzwh", "TfrmBQ_Hspbwh", "TfrmZS_Yspbgzwh",
    "TfrmZS_Yspbwh", "TfrmGY_WPLYDJ", "TfrmBQ_BGFZYS", "TfrmYF_YPCK", "TfrmZYSF_YBBRJS_RBB000",
    "TfrmZYSF_ZYBRFY_TJ0000", "TfrmGY_WPLYMX", "TfrmBQ_jbzdtj", "TfrmBQ_SsMzXx",
    // Dialogs of the dispatcher and the integrated report window.
    "TfrmBq_Brtzxx", "TfrmBQ_Brzk", "TfrmBQ_Szmrxmwh", "TfrmYJ_Ypfwfxdy", "TfrmBQ_Psypsz", "TfrmBq_Ypjjzdwh",
    "TfrmBQ_Bbzdwh", "TFrmBQ_AddYzxm", "TfrmBQ_Zlxmzh", "TfrmBQ_Fjxmgzdy", "TfrmBQ_Cwdjwh", "TfrmBQ_Cwzdwh",
    "TfrmBQ_Cwjmwh", "TfrmBQ_Yxqfsfxmsz", "TFrmBB_FORM",
};

// A case-insensitive search of kScreenClasses. OpenChildForm uses it to decide between "not
// available" and the missing-registration error.
bool isScreenClassOfThisSystem(const QString &className)
{
    for (const char *c : kScreenClasses) {
        if (className.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Tool bar buttons by caption; "|" separates the groups. A screen button
// carries the action of the same caption and appears once that action exists.
const char *const kToolBarButtons[] = {
    "医嘱维护", "医嘱提取", "执行医嘱", "医嘱执行单打印", "医嘱处方退药", "|",
    "零散处方维护", "|",
    "病人疾病诊断", "病人体症信息", "|",
    "帮助", "收治病人", "换床包床处理", "病人转区治疗", "病人出院登记", "|",
    "病人常规费用过账", "病人床位项目维护", "病人床位费用过账", "病人代办项目维护", "|",
    "修改口令", "锁定", "退出",
};

// One status bar panel: its starting text and its width in pixels.
struct PanelDef {
    const char *text;
    int width;
};
// Indexes are fixed: 0 user, 1 department, 2 hospital, 3 hint, 4 clock. FormShow, AfterUserSwitch
// and AppIdle write by these indexes.
const PanelDef kPanels[] = {{"登录用户", 80}, {"部门", 100}, {"医院简称", 160}, {"提示", 360}, {"时间", 50}};

} // namespace

// Null before the constructor has finished and after the destructor has run.
TfrmMain *frmMain() { return g_frmMain; }

// Cuts at the first '(' or, failing that, the first '&'. So "药品管理(&Y)" gives "药品管理", "A&B" gives
// "A", and "退费/退药查询" stays whole.
QString ModuleCaption(const QString &caption)
{
    int cut = caption.indexOf(QLatin1Char('('));
    if (cut < 0)
        cut = caption.indexOf(QLatin1Char('&'));
    return cut < 0 ? caption : caption.left(cut);
}

// ---- TActionList -----------------------------------------------------------

TActionList::TActionList(QObject *parent) : QObject(parent)
{
    // The name by which the list can be found among the main window's children.
    setObjectName(QStringLiteral("ActionListMenu"));
}

QAction *TActionList::add(const QString &name, const QString &caption)
{
    // Owned by the list. No check is made for a duplicate name; action() would return the first of
    // two.
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    // The tip drops the accelerator mark, so tool bar buttons show clean text.
    a->setToolTip(withoutAmpersand(caption));
    // Appending keeps actions() in kActionList order, which ModuleScript depends on.
    m_actions.append(a);
    return a;
}

QAction *TActionList::action(const QString &name) const
{
    // A linear, case-insensitive search by object name; null when no action matches.
    for (QAction *a : m_actions) {
        if (a->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return a;
    }
    return nullptr;
}

QAction *TActionList::actionByCaption(const QString &caption) const
{
    // Both sides lose only their '&', so "修改口令" matches BQ_S_XGKL. "退费申请" matches BQ_J_TFSQ but
    // not "退费申请(&T)", which reads "退费申请(T)". The first match in list order wins.
    const QString wanted = withoutAmpersand(caption);
    for (QAction *a : m_actions) {
        if (withoutAmpersand(a->text()) == wanted)
            return a;
    }
    return nullptr;
}

// ---- TfrmMain --------------------------------------------------------------

const QStringList &TfrmMain::TopMenuCaptions()
{
    // Built once. The order is the menu bar order and runs parallel to the names array in
    // createMenus; both have ten entries.
    static const QStringList captions{
        QStringLiteral("医嘱管理(&N)"), QStringLiteral("药品管理(&Y)"), QStringLiteral("病情处理(&B)"),
        QStringLiteral("流动管理(&L)"), QStringLiteral("记账管理(&J)"), QStringLiteral("日常管理"),
        kSystemMenu,                    QStringLiteral("查询(&M)"),     kWindowMenu,
        kHelpMenu};
    return captions;
}

namespace {

// 窗口 → 平铺: the open child windows side by side within the work area.
void tileChildWindows(QMdiArea *mdi)
{
    // Qt's own tiling widens the whole main window until every window fits
    // beside the others at its least size. The main window keeps its size
    // here: the work area is cut into a grid, a window that cannot shrink to
    // its cell keeps its least size and overlaps its neighbour, still inside
    // the work area.
    QList<QMdiSubWindow *> windows;
    // Hidden, minimised and closing windows take no cell.
    for (QMdiSubWindow *sw : mdi->subWindowList())
        if (sw->isVisible() && !sw->isMinimized() && !sw->property(kClosingWindowProperty).toBool())
            windows << sw;
    if (windows.isEmpty())
        return;
    const QRect area = mdi->viewport()->rect();
    const int n = int(windows.size());
    // About a square grid. For n = 5: columns = ceil(sqrt 5) = 3, rows = (5 + 2) / 3 = 2.
    const int columns = int(std::ceil(std::sqrt(double(n))));
    const int rows = (n + columns - 1) / columns;
    for (int i = 0; i < n; ++i) {
        const int row = i / columns, column = i % columns;
        // The last row's windows share its whole width.
        const int inRow = row == rows - 1 ? n - row * columns : columns;
        // Edges are computed by multiplying before dividing, so neighbouring cells share a
        // boundary without gaps. Each right or bottom edge is one pixel before the next cell
        // starts.
        const QRect cell(QPoint(area.left() + area.width() * column / inRow, area.top() + area.height() * row / rows),
                         QPoint(area.left() + area.width() * (column + 1) / inRow - 1,
                                area.top() + area.height() * (row + 1) / rows - 1));
        QMdiSubWindow *sw = windows[i];
        // Restored first, so the geometry set below becomes the window's normal geometry.
        if (sw->isMaximized())
            sw->showNormal();
        // Grows the cell to the window's least size and caps it at the whole work area.
        const QSize size = cell.size().expandedTo(sw->minimumSizeHint()).expandedTo(sw->minimumSize()).boundedTo(area.size());
        QPoint at = cell.topLeft();
        // Shifts a grown window back inside the area. For an area 1000 wide, a cell at x = 800 and
        // a least width of 300, x becomes min(800, 700) = 700.
        at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height())));
        sw->setGeometry(QRect(at, size));
    }
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("病区护理系统"));

    // The only place the offset is taken: every "now" shown is local time plus it.
    ServerTimeOffset = QDateTime::currentDateTime().msecsTo(frmDB()->DBHis().serverNow());

    MDIClient = new QMdiArea(this);
    MDIClient->setObjectName(QStringLiteral("MDIClient"));
    // The filter lets the background picture be rescaled on each viewport resize (eventFilter).
    MDIClient->viewport()->installEventFilter(this);
    setCentralWidget(MDIClient);
    // Activation changes are forwarded to the screens as FormDeactivate and FormActivate calls.
    connect(MDIClient, &QMdiArea::subWindowActivated, this, &TfrmMain::childWindowActivated);

    // Created before the menus and actions that read it.
    ActionListMenu = new TActionList(this);
    // Menus come before actions because createActions inserts before m_systemFixedStart and
    // m_windowFixedEnd. The tool bar comes after actions because it finds its buttons among them
    // and among mniLock and mniExit.
    createMenus();
    createActions();
    createToolBar();
    createStatusBar();

    m_clock = new QTimer(this);
    m_clock->setObjectName(QStringLiteral("ClockTimer"));
    // Ticks every second; each tick runs AppIdle, which rewrites the clock panel.
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &TfrmMain::AppIdle);
    m_clock->start();
    // Called once at once, so the clock panel is filled before the first tick.
    AppIdle();

    // Set last, so frmMain() stays null while the window is still being built.
    g_frmMain = this;
}

TfrmMain::~TfrmMain()
{
    // The frame's children go after this object: no more activation calls.
    if (MDIClient)
        disconnect(MDIClient, nullptr, this, nullptr);
    // Cleared only when it is still this object, so a newer main window would keep its own
    // registration.
    if (g_frmMain == this)
        g_frmMain = nullptr;
}

void TfrmMain::createMenus()
{
    MMenu = menuBar();
    MMenu->setObjectName(QStringLiteral("MMenu"));
    // Object names parallel to TopMenuCaptions, index for index.
    static const char *const names[] = {"mnuYZGL", "mnuYPGL", "mnuBQCL", "mnuLDGL", "mnuJZGL",
                                        "mnuRCGL", "mnuXTWH", "mnuCX",   "mnuWindow", "mnuHelp"};
    const QStringList &captions = TopMenuCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        QMenu *m = MMenu->addMenu(captions.at(i));
        m->setObjectName(QLatin1String(names[i]));
        m_menus.append(m);
    }

    // System menu: the screen commands come before these fixed items.
    QMenu *sys = TopMenu(kSystemMenu);
    // The anchor before which createActions inserts the screen commands, so they sit above the
    // fixed items.
    m_systemFixedStart = sys->addSeparator();
    QAction *sysParams = sys->addAction(QStringLiteral("系统参数设置"));
    sysParams->setObjectName(QStringLiteral("mniSysParams"));
    // A failure in the slot is caught and handed to HandleLoopException instead of unwinding
    // through Qt's signal dispatch. The other slots here do the same.
    connect(sysParams, &QAction::triggered, this, [] {
        try {
            ShowSysParams();
        } catch (...) {
            HandleLoopException(std::current_exception());
        }
    });
    // "修改口令" (action BQ_S_XGKL) is placed here by createActions.
    QAction *options = sys->addAction(QStringLiteral("选项"));
    options->setObjectName(QStringLiteral("mniOptions"));
    options->setEnabled(false); // carries no command
    QAction *lock = sys->addAction(QStringLiteral("锁定"));
    lock->setObjectName(QStringLiteral("mniLock"));
    connect(lock, &QAction::triggered, this, &TfrmMain::LockClick);
    QAction *logout = sys->addAction(QStringLiteral("注销"));
    logout->setObjectName(QStringLiteral("mniLogOut"));
    connect(logout, &QAction::triggered, this, &TfrmMain::SwitchUser);
    // Checkable and unchecked; ToggleToolBar reads its check state.
    N6 = sys->addAction(QStringLiteral("显示工具栏"));
    N6->setObjectName(QStringLiteral("N6"));
    N6->setCheckable(true);
    N6->setChecked(false);
    connect(N6, &QAction::triggered, this, &TfrmMain::ToggleToolBar);
    sys->addSeparator();
    QAction *exitItem = sys->addAction(QStringLiteral("退出(&X)"));
    exitItem->setObjectName(QStringLiteral("mniExit"));
    connect(exitItem, &QAction::triggered, this, &TfrmMain::ExitClick);

    // Window menu: arrange, the window commands, then the open windows.
    QMenu *win = TopMenu(kWindowMenu);
    QAction *tile = win->addAction(QStringLiteral("平    铺"));
    tile->setObjectName(QStringLiteral("mniTile"));
    // Uses tileChildWindows rather than QMdiArea's own tiling, so the main window keeps its size.
    connect(tile, &QAction::triggered, this, [this] { tileChildWindows(MDIClient); });
    QAction *cascade = win->addAction(QStringLiteral("重    叠"));
    cascade->setObjectName(QStringLiteral("mniCascade"));
    connect(cascade, &QAction::triggered, MDIClient, &QMdiArea::cascadeSubWindows);
    // Screen commands of the window menu are inserted before this separator, and rebuildWindowList
    // appends the open windows after it.
    m_windowFixedEnd = win->addSeparator();
    // The window list is rebuilt each time the menu opens, so it always matches the open windows.
    connect(win, &QMenu::aboutToShow, this, &TfrmMain::rebuildWindowList);

    // Help menu.
    QMenu *help = TopMenu(kHelpMenu);
    QAction *helpItem = help->addAction(QStringLiteral("帮助"));
    helpItem->setObjectName(QStringLiteral("mniHelp"));
    // The only place F1 is bound in the main window.
    helpItem->setShortcut(QKeySequence(Qt::Key_F1));
    // F1: the help topic of the active child window; a screen without one
    // opens nothing. Dialogs answer F1 themselves.
    connect(helpItem, &QAction::triggered, this, [this] {
        QMdiSubWindow *sw = MDIClient->activeSubWindow();
        ShowScreenHelp(sw ? sw->widget() : nullptr);
    });
    QAction *about = help->addAction(QStringLiteral("关于..."));
    about->setObjectName(QStringLiteral("mniAbout"));
    connect(about, &QAction::triggered, this, [] {
        try {
            ShowAbout();
        } catch (...) {
            HandleLoopException(std::current_exception());
        }
    });
}

void TfrmMain::createActions()
{
    for (const ActionDef &def : kActionList) {
        QAction *a = ActionListMenu->add(QString::fromUtf8(def.name), QString::fromUtf8(def.caption));
        // Every action goes through ActionExecute, which looks up what to run by its object name.
        connect(a, &QAction::triggered, this, [this, a] { ActionExecute(a); });
    }
    // A shortcut whose action name is not in the list is skipped.
    for (const auto &[name, keys] : kShortcuts) {
        if (QAction *a = ActionListMenu->action(QLatin1String(name)))
            a->setShortcut(QKeySequence(QLatin1String(keys)));
    }
    // The shortcuts work from anywhere in the frame, also while the menu
    // that carries the command is hidden.
    addActions(ActionListMenu->actions());

    // The screen commands, in menu order, before the fixed items.
    QMenu *sys = TopMenu(kSystemMenu);
    QMenu *win = TopMenu(kWindowMenu);
    QHash<QString, QMenu *> submenus;
    for (const MenuDef &def : kMenuLayout) {
        QMenu *top = TopMenu(QString::fromUtf8(def.menu));
        // A menu caption with no top menu drops the entry.
        if (!top)
            continue;
        QMenu *target = top;
        const QString sub = QString::fromUtf8(def.submenu);
        if (!sub.isEmpty()) {
            // Keyed by the top menu and the sub-menu name, so the same name under two top menus
            // would give two sub-menus.
            const QString key = top->title() + QLatin1Char('/') + sub;
            target = submenus.value(key);
            if (!target) {
                target = new QMenu(sub, top);
                // The heading step below finds the sub-menu by this name.
                target->setObjectName(QStringLiteral("mnuCWGL"));
                // In the system menu the sub-menu goes before the fixed items, like the commands.
                if (top == sys)
                    top->insertMenu(m_systemFixedStart, target);
                else
                    top->addMenu(target);
                submenus.insert(key, target);
            }
        }
        QAction *item = nullptr;
        // A new separator per "-", owned by the target menu.
        if (qstrcmp(def.action, "-") == 0) {
            item = new QAction(target);
            item->setSeparator(true);
        } else {
            item = ActionListMenu->action(QLatin1String(def.action));
            if (!item)
                item = secondPlace(*ActionListMenu, QLatin1String(def.action), target);
        }
        // Unknown names end here without any message.
        if (!item)
            continue;
        // Anchored inserts keep the fixed parts of the system and window menus at their ends.
        // Other menus simply append in layout order.
        if (target == sys)
            sys->insertAction(m_systemFixedStart, item);
        else if (target == win)
            win->insertAction(m_windowFixedEnd, item);
        else
            target->addAction(item);
    }
    for (const auto &[menu, heading] : kMenuHeadings) {
        const QString caption = QString::fromUtf8(menu);
        QMenu *m = TopMenu(caption);
        // The sub-menu has no top menu, so it is found by its object name.
        if (!m)
            m = findChild<QMenu *>(QStringLiteral("mnuCWGL"));
        // The title check prevents a heading from being put on a menu of another caption. The
        // heading's action name is stored as the "headingAction" property.
        if (m && m->title() == caption)
            m->setProperty("headingAction", QLatin1String(heading));
    }

    // Fixed items of the system menu that are actions.
    if (QAction *xgkl = ActionListMenu->action(QStringLiteral("BQ_S_XGKL"))) {
        const QList<QAction *> items = sys->actions();
        // The lookup works because QMenu::addAction(text) makes the menu the parent of the new
        // action.
        const int at = items.indexOf(sys->findChild<QAction *>(QStringLiteral("mniOptions")));
        sys->insertAction(at < 0 ? nullptr : items.at(at), xgkl);
    }
}

void TfrmMain::createToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // Fixed in place, and the view toggle is hidden so that N6 is the only switch.
    ToolBar1->setMovable(false);
    ToolBar1->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    QMenu *sys = TopMenu(kSystemMenu);
    for (const char *raw : kToolBarButtons) {
        const QString caption = QString::fromUtf8(raw);
        if (caption == QLatin1String("|")) {
            ToolBar1->addSeparator();
            continue;
        }
        QAction *a = nullptr;
        // Lock and exit reuse the system menu's items, so the button and the menu item run the
        // same slot.
        if (caption == QStringLiteral("锁定"))
            a = sys->findChild<QAction *>(QStringLiteral("mniLock"));
        else if (caption == QStringLiteral("退出"))
            a = sys->findChild<QAction *>(QStringLiteral("mniExit"));
        else if (caption == QStringLiteral("帮助")) {
            a = new QAction(caption, ToolBar1); // a button without a command
            a->setObjectName(QStringLiteral("tbHelp"));
        } else
            a = ActionListMenu->actionByCaption(caption);
        if (a)
            ToolBar1->addAction(a);
    }
    // Hidden until N6 is checked.
    ToolBar1->hide();
}

void TfrmMain::createStatusBar()
{
    SBar = statusBar();
    SBar->setObjectName(QStringLiteral("SBar"));
    SBar->setSizeGripEnabled(false);
    // Five panels as in kPanels. The first four have fixed widths.
    for (int i = 0; i < 5; ++i) {
        auto *l = new QLabel(QString::fromUtf8(kPanels[i].text), SBar);
        l->setObjectName(QStringLiteral("SBarPanel%1").arg(i));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        if (i < 4) {
            l->setFixedWidth(kPanels[i].width);
            SBar->addWidget(l);
        } else {
            // The clock panel grows to its text.
            l->setMinimumWidth(kPanels[i].width);
            // Stretch 1 lets the clock panel take the remaining width.
            SBar->addWidget(l, 1);
        }
        // Appended in kPanels order, so m_panels indexes match kPanels indexes.
        m_panels.append(l);
    }
}

QMenu *TfrmMain::TopMenu(const QString &caption) const
{
    // Exact title compare including the accelerator; null when no menu has that title.
    for (QMenu *m : m_menus) {
        if (m->title() == caption)
            return m;
    }
    return nullptr;
}

QLabel *TfrmMain::SBarPanel(int index) const
{
    // Bounds-checked: returns null outside 0..4. The other methods here index m_panels directly.
    return index >= 0 && index < m_panels.size() ? m_panels.at(index) : nullptr;
}

void TfrmMain::AppIdle()
{
    // Shows the server's time as derived from the offset taken in the constructor.
    m_panels.at(4)->setText(formatDateTime(serverNowFromOffset()));
}

void TfrmMain::ToggleToolBar()
{
    // The check mark decides: the tool bar shows exactly while it is set.
    ToolBar1->setVisible(N6->isChecked());
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first show runs FormShow; later shows, such as a restore from minimised, do nothing
    // more.
    if (m_shown)
        return;
    m_shown = true;
    try {
        FormShow();
    } catch (...) {
        HandleLoopException(std::current_exception());
    }
}

void TfrmMain::FormShow()
{
    // Registration comes before openOrderScreenIfAllowed, which needs the order screen registered.
    RegisterScreenClasses();
    m_panels.at(0)->setText(CurrentUserName);
    m_panels.at(1)->setText(CurrentWardName);
    m_panels.at(2)->setText(HospitalName);
    // Rights come before the order screen, because only an enabled BQ_Z_YZWH opens it.
    ApplyMenuRights();
    LoadWardParameters();
    setWindowTitle(QStringLiteral("病区护理系统"));
    openOrderScreenIfAllowed();
    N6->setChecked(false);
    ToolBar1->hide();
    startDisplayProgram();
    // Created once and reused on later calls.
    if (!m_idleLock)
        m_idleLock = new IdleLock(this);
    // Minutes become milliseconds (5 gives 300000). Zero or a negative value passes 0.
    m_idleLock->setIdleTime(LoginIni.idleLockMinutes > 0 ? LoginIni.idleLockMinutes * 60 * 1000 : 0);
}

void TfrmMain::LockClick()
{
    try {
        ShowLockScreen();
    } catch (...) {
        HandleLoopException(std::current_exception());
    }
}

void TfrmMain::SwitchUser()
{
    try {
        // The windows of the previous user close first: each one with unsaved
        // work asks, and one that stays open keeps the previous user logged
        // in, so that no one's input is lost or saved under another name.
        CloseAllChildWindows();
        // Closed windows delete themselves later, so a window that is still visible is one that
        // refused. In that case the switch does not happen.
        for (QMdiSubWindow *sw : MDIClient->subWindowList()) {
            if (sw->isVisible())
                return;
        }
        // Argument 1 is passed as it stands. Only Switched refreshes the window, and ProgramEnded
        // closes it without the exit question.
        switch (ShowLogout(1)) {
        case LogoutOutcome::Switched:
            AfterUserSwitch();
            break;
        case LogoutOutcome::ProgramEnded:
            EndWithoutAsking();
            break;
        case LogoutOutcome::NotSwitched:
            break;
        }
    } catch (...) {
        HandleLoopException(std::current_exception());
    }
}

void TfrmMain::EndWithoutAsking()
{
    try {
        WriteLogoutLog();
    } catch (...) {
        // The program ends anyway; the stamp is best effort like every logout write.
    }
    // Makes closeEvent skip FormCloseQuery.
    m_closeWithoutAsking = true;
    close();
}

QString TfrmMain::displayProgramPath() const
{
    // "Board.exe" as on the hospital's workstations, or a native "Board".
    for (const char *name : {"Board.exe", "Board"}) {
        const QString path = workstationFile(QLatin1String(name));
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

void TfrmMain::startDisplayProgram()
{
    const QString program = displayProgramPath();
    if (program.isEmpty())
        return;
    // A running copy is ended first: an .exe by its image name "Board.exe", a native program by
    // its full path.
    KillProcessByName(program.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) ? QStringLiteral("Board.exe")
                                                                                    : program);
    QFile board(workstationFile(QStringLiteral("Board.txt")));
    // Creates an empty Board.txt only when none exists; an existing file is left untouched.
    if (!board.exists() && board.open(QIODevice::WriteOnly))
        board.close();
    // Started hidden, with the workstation directory as its working directory.
    platform::StartProgramHidden(program, {}, workstationDir());
}

bool TfrmMain::KillProcessByName(const QString &exeName)
{
    return platform::KillProcessByName(exeName);
}

void TfrmMain::openOrderScreenIfAllowed()
{
    // The order screen opens by itself for a user who may use it, once the
    // screen is part of this installation.
    QAction *orders = ActionListMenu->action(QStringLiteral("BQ_Z_YZWH"));
    // Requires both the user's right (the enabled action) and the screen's registration. Otherwise
    // nothing opens.
    if (orders && orders->isEnabled() && isScreenRegistered(QStringLiteral("TfrmBQ_YZLL")))
        OpenChildForm(QStringLiteral("frmBQ_YZLL"));
}

QString TfrmMain::MenuActionOfForm(const QString &formName)
{
    // Dialog rows compare the form's class name, while child-window rows compare the form name
    // itself.
    const QString className = classNameOfForm(formName.trimmed());
    for (const DispatchDef &def : kDispatch) {
        const QString target = QLatin1String(def.target);
        if (target.isEmpty())
            continue;
        const bool same = def.how == Run::ModalDialog ? target.compare(className, Qt::CaseInsensitive) == 0
                                                      : target.compare(formName.trimmed(), Qt::CaseInsensitive) == 0;
        // Example: "frmBQ_BRLL" yields "BQ_L_BRLL". An empty string means no row matches.
        if (same)
            return QLatin1String(def.action);
    }
    return QString();
}

QWidget *TfrmMain::OpenChildForm(const QString &formName)
{
    // An open window with the same object name, compared case-insensitively, is brought forward
    // instead of making a second one. Windows being closed are ignored.
    for (QMdiSubWindow *sw : MDIClient->subWindowList()) {
        QWidget *w = sw->widget();
        if (sw->property(kClosingWindowProperty).toBool())
            continue;
        if (w && w->objectName().compare(formName, Qt::CaseInsensitive) == 0) {
            if (sw->isMinimized())
                sw->showNormal();
            sw->show();
            MDIClient->setActiveSubWindow(sw);
            sw->raise();
            // A screen built from what its opener hands over (the print
            // screens) builds itself anew from the new hand-over.
            if (w->metaObject()->indexOfMethod("FormReopen()") >= 0)
                QMetaObject::invokeMethod(w, "FormReopen", Qt::DirectConnection);
            return w;
        }
    }
    const QString className = classNameOfForm(formName);
    if (!isScreenRegistered(className)) {
        // A class of this system that is unregistered is not part of this installation; any other
        // name gets the registration message.
        if (isScreenClassOfThisSystem(className))
            ShowNotAvailable();
        else
            ShowError(formName + QStringLiteral("没有注册,请在TfrmMain.FormShow中注册! "));
        return nullptr;
    }
    // A failure while the screen is created or shown is its own error, not a
    // missing registration: shown as it is, and the half-made screen goes.
    std::exception_ptr failure;
    // Guarded pointers read as null if the screen or its window is deleted during creation, so the
    // cleanup below never deletes twice.
    QPointer<QWidget> screen;
    QPointer<QMdiSubWindow> window;
    // Errors the screen reports while it is being created go into failure instead of being shown
    // at once. The sink is reset below whatever happens.
    TfrmRootModel::setShowErrorSink(&failure);
    try {
        screen = CreateRegisteredScreen(formName);
        if (screen) {
            if (isChildWindowScreen(screen)) {
                window = AddChildWindow(screen);
            } else {
                // A dialog opened by name is shown without waiting, a new one
                // each time, owned by the application.
                screen->setParent(nullptr, screen->windowFlags() | Qt::Dialog);
                screen->setAttribute(Qt::WA_DeleteOnClose);
                screen->show();
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    TfrmRootModel::setShowErrorSink(nullptr);
    if (failure) {
        if (window) {
            // The sub-window's delete-on-close is turned off before it is deleted here directly.
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            delete window.data();
        }
        // Deleting the sub-window has already deleted the screen inside it, and the guard is then
        // null.
        if (screen)
            delete screen.data();
        HandleLoopException(failure);
        // The failure is reported once, after the cleanup, and the caller gets null.
        return nullptr;
    }
    return screen;
}

QMdiSubWindow *TfrmMain::AddChildWindow(QWidget *screen)
{
    // A second window of the same name gets a distinct one.
    const QString base = screen->objectName();
    if (!base.isEmpty()) {
        QStringList taken;
        for (QMdiSubWindow *sw : MDIClient->subWindowList()) {
            if (sw->widget() && sw->widget() != screen && !sw->property(kClosingWindowProperty).toBool())
                taken << sw->widget()->objectName().toUpper();
        }
        QString name = base;
        // Comparison is case-insensitive. If "frmBQ_YZLL" is taken, the name becomes
        // "frmBQ_YZLL_1", then "_2", and so on.
        for (int n = 1; taken.contains(name.toUpper()); ++n)
            name = base + QLatin1Char('_') + QString::number(n);
        screen->setObjectName(name);
    }
    screen->setAttribute(Qt::WA_DeleteOnClose);
    // The size the screen asks for, read before the sub-window takes it in:
    // shown, the sub-window lays the screen out at its own default size.
    const QSize asked = screen->testAttribute(Qt::WA_Resized) ? screen->size() : screen->sizeHint();
    // Read before the new window is added, so it is the window that was in front. It is recorded
    // only for TfrmChildModel screens.
    QMdiSubWindow *opener = MDIClient->activeSubWindow();
    QMdiSubWindow *sw = MDIClient->addSubWindow(screen);
    sw->setAttribute(Qt::WA_DeleteOnClose);
    auto *model = dynamic_cast<TfrmChildModel *>(screen);
    if (model && opener && opener != sw)
        screen->setProperty(kOpenerProperty, QVariant::fromValue<QObject *>(opener));
    // The size the screen asks for within the work area, centred in it: the
    // window's normal size, given before it is shown. Shown while the window
    // in front is maximised, the work area maximises it (the MDI convention:
    // the window behind is restored, and maximised again when it comes back
    // to the front); sized afterwards as a normal window, it would keep the
    // maximised state without a frame. Restored, it takes this size.
    if (model) {
        const QRect area = MDIClient->viewport()->rect();
        QMargins frame = sw->contentsMargins(); // the border and the title bar
        if (sw->layout())
            frame += sw->layout()->contentsMargins();
        // The asked size plus the frame margins, at least the least size hint, at most the work
        // area.
        const QSize size = asked.grownBy(frame).expandedTo(sw->minimumSizeHint()).boundedTo(area.size());
        // Centred in the work area and never negative. In a 1000×700 area a 600×400 window goes to
        // (200, 150).
        const QPoint at(qMax(0, (area.width() - size.width()) / 2), qMax(0, (area.height() - size.height()) / 2));
        sw->setGeometry(QRect(at, size));
    }
    if (model && model->StartsMaximised())
        sw->showMaximized();
    else
        sw->show();
    MDIClient->setActiveSubWindow(sw);
    return sw;
}

void TfrmMain::childWindowActivated(QMdiSubWindow *window)
{
    QWidget *now = window ? window->widget() : nullptr;
    // Re-activating the same screen sends no calls.
    if (now == m_activeChild)
        return;
    try {
        // A previous screen that has already been deleted reads as null and gets no deactivation
        // call.
        if (auto *previous = qobject_cast<TfrmRootModel *>(m_activeChild.data()))
            previous->FormDeactivate();
        m_activeChild = now;
        if (auto *current = qobject_cast<TfrmRootModel *>(now))
            current->FormActivate();
    } catch (...) {
        HandleLoopException(std::current_exception());
    }
}

void TfrmMain::CloseAllChildWindows()
{
    const QList<QMdiSubWindow *> windows = MDIClient->subWindowList(QMdiArea::CreationOrder);
    // Newest first. Each close may be refused, which leaves that window open.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        (*it)->close(); // a window with unsaved work may refuse
}

void TfrmMain::rebuildWindowList()
{
    QMenu *win = TopMenu(kWindowMenu);
    for (QAction *a : std::as_const(m_windowListActions)) {
        // Deleted later, since the menu is in the middle of showing.
        win->removeAction(a);
        a->deleteLater();
    }
    m_windowListActions.clear();
    const QList<QMdiSubWindow *> windows = MDIClient->subWindowList(QMdiArea::CreationOrder);
    // The separator shows only when there are windows listed after it.
    m_windowFixedEnd->setVisible(!windows.isEmpty());
    int n = 0;
    for (QMdiSubWindow *sw : windows) {
        // Numbered from 1, with the number as the accelerator ("&1 title").
        auto *a = new QAction(QStringLiteral("&%1 %2").arg(++n).arg(sw->windowTitle()), win);
        a->setCheckable(true);
        a->setChecked(sw == MDIClient->activeSubWindow());
        // Restores the window, then brings it to the front.
        connect(a, &QAction::triggered, this, [this, sw] {
            sw->showNormal();
            MDIClient->setActiveSubWindow(sw);
        });
        win->addAction(a);
        m_windowListActions.append(a);
    }
}

void TfrmMain::ActionExecute(QAction *action)
{
    // Disabled actions are ignored here too, which also covers the second menu places and
    // shortcuts.
    if (!action || !action->isEnabled())
        return;
    const QString name = action->objectName().toUpper();
    try {
        for (const DispatchDef &def : kDispatch) {
            if (name.compare(QLatin1String(def.action), Qt::CaseInsensitive) != 0)
                continue;
            const QString target = QLatin1String(def.target);
            switch (def.how) {
            case Run::ChildWindow:
                OpenChildForm(target);
                break;
            case Run::ModalDialog:
                ShowRegisteredDialog(target);
                break;
            case Run::LabViewer:
                QueryLabResults();
                break;
            case Run::ChangePassword:
                ShowChangePassword();
                break;
            case Run::CloseAllWindows:
                CloseAllChildWindows();
                break;
            }
            // Only the first matching row runs.
            return;
        }
        // Menu headings and actions that stand for a right do nothing.
    } catch (...) {
        HandleLoopException(std::current_exception());
    }
}

void TfrmMain::ShowRegisteredDialog(const QString &className)
{
    std::unique_ptr<QWidget> screen(CreateScreenOrSayNotAvailable(className));
    if (!screen)
        return;
    if (auto *dialog = qobject_cast<QDialog *>(screen.get())) {
        // Turned off because the unique_ptr owns the dialog. Deleting it on close would free it
        // while the unique_ptr still holds it; the unique_ptr deletes it after execDialog returns.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        execDialog(*dialog);
        return;
    }
    // Not a dialog after all: a child window like any other.
    AddChildWindow(screen.release());
}

void TfrmMain::QueryLabResults()
{
    // The viewer is enabled by "Result.ini" beside the program.
    if (!QFileInfo(workstationFile(QStringLiteral("Result.ini"))).isFile())
        return;
    if (platform::QueryJyResult(workstationDir(), QString(), QString(), QString())
        == platform::LabViewerCall::NotInstalled)
        ShowNotAvailable();
}

void TfrmMain::AfterUserSwitch()
{
    // Closes the windows again and reloads everything that depends on the user: the status panels,
    // the hint panel (cleared), the rights, the ward parameters and the order screen.
    CloseAllChildWindows();
    m_panels.at(0)->setText(CurrentUserName);
    m_panels.at(1)->setText(CurrentWardName);
    m_panels.at(2)->setText(HospitalName);
    m_panels.at(3)->clear();
    ApplyMenuRights();
    LoadWardParameters();
    openOrderScreenIfAllowed();
}

bool TfrmMain::FormCloseQuery()
{
    // Each child window is asked first (a screen with unsaved work asks its
    // own question); the windows stay open until the answer below.
    for (QMdiSubWindow *sw : MDIClient->subWindowList()) {
        // Only screens that implement CloseQuery are asked; the first refusal stops the loop.
        auto *screen = dynamic_cast<CloseQuery *>(sw->widget());
        if (!screen)
            continue;
        bool mayClose = true;
        try {
            mayClose = screen->FormCloseQuery();
        } catch (const SilentAbort &) {
            mayClose = false; // Cancel of the screen's own question keeps everything open
        }
        if (!mayClose)
            return false;
    }
    // After every screen has agreed, the user still confirms the exit.
    return AskYesNo(QStringLiteral("您真的要退出本系统吗？"), QStringLiteral("询问"));
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // EndWithoutAsking and the failure path of ExitClick set m_closeWithoutAsking to skip the
    // questions.
    if (!m_closeWithoutAsking && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

// Stops the clock, closes the help windows, ends both forms of the display program and quits the
// application.
void TfrmMain::FormClose()
{
    m_clock->stop();
    CloseHelpWindows();
    KillProcessByName(QStringLiteral("Board.exe"));
    const QString program = displayProgramPath();
    if (!program.isEmpty() && !program.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        KillProcessByName(program);
    QCoreApplication::quit();
}

void TfrmMain::ExitClick()
{
    try {
        // The logout is stamped before the question: answering No leaves it written.
        WriteLogoutLog();
        close();
    } catch (...) {
        CloseHelpWindows();
        m_closeWithoutAsking = true;
        close();
        QCoreApplication::quit();
    }
}

QString TfrmMain::ModuleScript() const
{
    QStringList lines;
    // The script replaces every module of system 0: it deletes them, recreates the sequence at 1,
    // inserts one row per action, then adds 900 to each code and moves the rows to system 9.
    lines << QStringLiteral(" DELETE FROM XT_XTMK00 WHERE XTDM00=0;")
          << QStringLiteral(" DROP SEQUENCE SQ_XT_MKDM00;")
          << QStringLiteral(" CREATE SEQUENCE SQ_XT_MKDM00 INCREMENT BY 1 START WITH 1 MAXVALUE 9999 MINVALUE 1 "
                            "NOCYCLE CACHE 2 ORDER;");
    for (const QAction *a : ActionListMenu->actions()) {
        QString caption = ModuleCaption(a->text());
        // Quotes are doubled for the SQL string literal.
        caption.replace(QLatin1Char('\''), QLatin1String("''"));
        // In list order, the first action BQ_P_YPGL gets sequence value 1, which becomes 901 after
        // the update, with module name "药品管理".
        lines << QStringLiteral(" Insert into XT_XTMK00(MKDM00,MKNBMC,MKWBMC,XTDM00) Values(SQ_XT_MKDM00.NextVal,'")
                     + a->objectName() + QStringLiteral("','") + caption + QStringLiteral("','") + QStringLiteral("0');");
    }
    lines << QStringLiteral(" Update XT_XTMK00 set MKDM00=TO_NUMBER(MKDM00)+900 where XTDM00=0;")
          << QStringLiteral(" Update XT_XTMK00 set XTDM00=9 where XTDM00=0;");
    return lines.join(QLatin1Char('\n'));
}

void TfrmMain::BuildModuleScript()
{
    // The script is shown as the detail text of the error-detail window.
    ShowErrorDetail(QString(), ModuleScript(), QString());
}

void TfrmMain::setBackgroundPicture(const QPixmap &picture)
{
    // Kept so that every viewport resize can rescale it.
    m_background = picture;
    applyBackground();
}

void TfrmMain::applyBackground()
{
    if (m_background.isNull()) {
        // Without a picture the work area falls back to the palette's Dark brush.
        MDIClient->setBackground(palette().brush(QPalette::Dark));
        return;
    }
    const QSize size = MDIClient->viewport()->size();
    // No scaling while the viewport has no size yet; the next resize applies the picture.
    if (size.isEmpty())
        return;
    // Stretched to fill the viewport, ignoring the aspect ratio.
    MDIClient->setBackground(QBrush(m_background.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Reacts only to viewport resizes while a picture is set; the event then continues to the base
    // filter.
    if (watched == MDIClient->viewport() && event->type() == QEvent::Resize && !m_background.isNull())
        applyBackground();
    return QMainWindow::eventFilter(watched, event);
}

// ---- Steps that later pieces of the shell fill in ----------------------------

// The business screens are registered by the program's main() through the
// registration functions of their libraries, which sit above the shell. The
// shell's own screens join the registry here as they come.
void TfrmMain::RegisterScreenClasses()
{
    // Only the shell's password screen is registered here.
    registerScreen<TfrmChangePasswd>(QStringLiteral("TfrmChangePasswd"));
}

QWidget *TfrmMain::CreateRegisteredScreen(const QString &formName)
{
    // Creates by the class name that the form name maps to.
    return createRegisteredScreen(classNameOfForm(formName));
}

void TfrmMain::ApplyMenuRights()
{
    try {
        ward::ApplyMenuRights(*ActionListMenu);
    } catch (...) {
        // The user can still exit or switch user: every command disabled.
        for (QAction *a : ActionListMenu->actions())
            a->setEnabled(false);
        // Menus are updated to the all-disabled state before the error is shown.
        UpdateMenuVisibility(*this);
        HandleLoopException(std::current_exception());
    }
}

void TfrmMain::WriteLogoutLog()
{
    ward::WriteLogoutLog();
}

void TfrmMain::CloseHelpWindows()
{
    CloseHtmlHelp();
}

} // namespace ward
