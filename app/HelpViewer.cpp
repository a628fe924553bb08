/*
 * Finds and shows the help page of a screen. A topic comes from the screen's helpTopic property,
 * from the form-name table, or from its caption when a page of that name exists. HelpTopicSource
 * turns a topic into a page file, preferring the workstation's bqhl folder over the built-in
 * :/help resources. ShowHelpTopic shows the page in one help window shared by all screens, reused
 * until the user closes it.
 */
#include "app/HelpViewer.h"
#include "app/MessageBoxes.h"
#include "app/Workstation.h"
#include "platform/DatabaseFileGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>

namespace ward {

namespace {

// Form names and their help topics.
const std::pair<const char *, const char *> kTopics[] = {
    {"frmBQ_YZLL", "医嘱维护"},
    {"frmBQ_YZTQ", "医嘱提取"},
    {"frmBQ_YZCFTY", "医嘱处方退药"},
    {"frmBQ_PSCL", "皮试医嘱处理"},
    {"frmBQ_PSYPSZ", "皮试药品设置"},
    {"frmBQ_SZBR", "收治病人"},
    {"frmBQ_HCBCCL", "换、包、退床"},
    {"frmBQ_BRQJXZ", "挂床续住"},
    {"frmBQ_BRZQ", "病人转区治疗"},
    {"frmBQ_BRZK", "区内转科治疗"},
    {"frmBQ_BRCYDJ", "病人出院登记"},
    {"frmBQ_YCYSS", "预出院、手术登记"},
    {"frmBQ_ACCOUCHE", "病人接生信息登记"},
    {"frmBQ_DIAGNOSE", "病人诊断信息"},
    {"frmBQ_SsMzXx", "病人手术麻醉信息"},
    {"frmBQ_BGFZYS", "责任医生维护"},
    {"frmBQ_SSSQ", "手术申请维护"},
    {"frmBQ_CWJMWH", "床位价目维护"},
    {"frmBQ_CWZDWH", "床位管理"},
    {"frmBQ_CWDJWH", "床位管理"},
    {"frmYJ_Ypfwfxdy", "处方发往方向维护"},
    {"frmBQ_Ypyfgxdy", "药品用法关系定义"},
    {"frmBq_Ypjjzdwh", "药品禁忌字典维护"},
    {"frmYF_YPBMCX", "药品别名查询"},
    {"frmGY_WPLYDJ", "物品领用申请"},
    {"frmBQ_JZXMWH", "病人常规项目维护"},
    {"frmBQ_JZFYGZ", "病人常规项目过账"},
    {"frmBQ_CWXMWH", "病人床位项目维护"},
    {"frmBQ_CWFYGZ", "病人床位项目过账"},
    {"frmBQ_DBXMZSG", "病人代办项目维护"},
    {"frmBQ_DBXMWH", "病人代办项目浏览"},
    {"frmBQ_DBFYGZ", "病人代办费用过账"},
    {"frmZYSF_ZYRiQingDanCir", "一日清单"},
    {"frmBQ_TF", "退费申请"},
    {"frmBQ_LSCFWH", "零散处方维护"},
    {"frmBQ_LYSQWH", "领药申请"},
    {"frmBQ_JYSQWH", "借药申请"},
    {"frmYJ_Kscysfxm", "科室常用收费项目"},
    {"frmBQ_Kscyzlxm", "科室常用诊疗项目"},
    {"frmBQ_Kscyjbwh", "科室常用疾病编码维护"},
    {"frmBQ_YSCYJBWH", "医生常用疾病编码维护"},
    {"frmBQ_SZMRXMWH", "收治默认项目维护"},
    {"frmBQ_YPYFGXDY", "药品用法关系定义"},
    {"frmYJ_YPFWFXDY", "处方发往方向维护"},
    {"frmBQ_ZLXMZH", "诊疗项目组合定义"},
    {"frmBQ_FJXMGZDY", "附加项目规则定义"},
    {"frmBQ_PCWH", "频次字典维护"},
    {"frmBQ_DFeature", "体症字典维护"},
    {"frmBQ_AddYzxm", "添加描述医嘱字典"},
    {"frmBQ_XMCX", "非药医嘱撤单"},
    {"frmBQ_Sfxmcx", "收费项目查询"},
    {"frmBQ_QueryBrzhcx", "病人帐户查询"},
    {"frmBQ_Brfyxxcx", "病人费用信息查询"},
    {"frmBQ_Brfylscx", "病人费用流水查询"},
    {"frmBQ_CYBRFYLSCX", "出院病人费用查询"},
    {"frmBQ_QuerySrcx", "病区收入查询"},
    {"frmBQ_Brcfcx", "病人用药查询"},
    {"frmBQ_QueryTycx", "病人退药查询"},
    {"frmBQ_TFTYCX", "病人退费查询"},
    {"frmBQ_Bqlycx", "病区领药查询"},
    {"frmBQ_QueryYpkc", "药品库存查询"},
    {"frmBQ_Gmjlcx", "查询病人过敏记录"},
    {"frmBQ_YZZXCX", "药品医嘱执行记录查询"},
    {"frmBQ_YJYZZXCX", "非药医嘱执行记录查询"},
    {"frmBQ_QueryTqycjlcx", "药品医嘱提取异常查询"},
    {"frmBQ_Pccx", "频次字典查询"},
    {"frmBQ_Cwcx", "病区床位查询"},
    {"frmYJ_Zlzdcx", "诊疗字典查询"},
    {"frmBq_Brldtj", "病人流动信息查询"},
    {"frmBq_QueryFyxmtj", "非药医嘱项目统计"},
    {"frmZYSF_ZYBRFY_TJ0000", "住院病人费用统计"},
    {"frmZYSF_YBBRJS_RBB000", "住院医保病人结算报表"},
    {"FrmZYSF_YSHSXMSR_BB", "住院医生科室统计"},
    // Dialogs and screens that share the topic of the screen they belong to.
    {"frmBQ_YZFZ", "医嘱维护"},
    {"frmBQ_YZQBTZ", "医嘱维护"},
    {"frmBQ_YZYTZ", "医嘱维护"},
    {"frmBQ_Yztqcf", "医嘱提取"},
    {"frmBQ_Xgyf", "医嘱提取"},
    {"frmBQ_LSCFLR", "零散处方维护"},
    {"frmBQ_Szys", "收治病人"},
    {"frmBQ_YZCD", "病区医嘱查对"},
    {"frmBQ_YZZX", "执行医嘱"},
    {"frmBQ_HLYZZX", "执行护理医嘱"},
    {"frmBQ_YPFJFY", "药品费用"},
    {"frmBQ_YJYZJJ", "非药医嘱定价"},
    {"frmBQ_DyYzDyOption", "选择打印内容"},
    {"frmBB_FORM", "集成报表"},
    {"frmBQ_YZDY", "医嘱维护"},
    {"frmBQ_YZSFYBDY", "医嘱维护"},
    {"frmBQ_Yxyzqqdy", "医嘱单打印"},
    {"frmBQ_DyBgkfypyz", "医嘱单打印"},
    {"frmBQ_YZZXDDY", "医嘱执行单打印"},
};

// The QPointer turns null once the window deletes itself on close, so the next request builds a
// new one.
QPointer<QTextBrowser> g_window;

} // namespace

QString HelpTopicOfForm(const QString &formName)
{
    // A second window of a screen is "<form>_<n>".
    QString name = formName.trimmed();
    // For example, "frmBQ_YZTQ_2" looks up "frmBQ_YZTQ"; a suffix with letters in it, such as
    // "_TJ0000", stays.
    name.remove(QRegularExpression(QStringLiteral("_\\d+$")));
    // A linear search that ignores letter case; the topic of the first matching entry is returned.
    for (const auto &[form, topic] : kTopics) {
        if (name.compare(QLatin1String(form), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(topic);
    }
    return QString();
}

QString HelpTopicOfScreen(const QWidget *screen)
{
    if (!screen)
        return QString();
    // A screen's own helpTopic property takes precedence over the table.
    const QString own = screen->property("helpTopic").toString();
    if (!own.isEmpty())
        return own;
    const QString listed = HelpTopicOfForm(screen->objectName());
    if (!listed.isEmpty())
        return listed;
    // Any other screen: the page named after its caption, when there is one.
    const QString caption = screen->windowTitle().trimmed();
    // The caption is used only when a page of that name exists, so a screen without help gives an
    // empty topic.
    return HelpTopicSource(caption).isEmpty() ? QString() : caption;
}

QString HelpTopicSource(const QString &topic)
{
    // A topic containing a slash, a backslash or ".." gives no source, so the lookup stays a plain
    // file name inside bqhl/ or :/help/.
    if (topic.trimmed().isEmpty() || topic.contains(QLatin1Char('/')) || topic.contains(QLatin1Char('\\'))
        || topic.contains(QLatin1String("..")))
        return QString();
    const QString name = topic.trimmed() + QStringLiteral(".htm");
    const QString local = QDir(workstationDir()).filePath(QStringLiteral("bqhl/") + name);
    // An empty workstation folder skips the local lookup; a local page wins over a built-in page
    // of the same name.
    if (!workstationDir().isEmpty() && QFileInfo(local).isFile())
        return local;
    const QString builtIn = QStringLiteral(":/help/") + name;
    return QFile::exists(builtIn) ? builtIn : QString();
}

bool ShowHelpTopic(const QString &topic)
{
    const QString source = HelpTopicSource(topic);
    if (source.isEmpty())
        return false;
    // A non-empty refusal from the database-file guard is shown as a warning, and no window opens.
    if (const QString refusal = platform::DatabaseFileRefusal(source); !refusal.isEmpty()) {
        ShowWarning(refusal);
        return false;
    }
    if (!g_window) {
        // Created without a parent, so it is a top-level window of its own, named frmHelp.
        g_window = new QTextBrowser;
        g_window->setObjectName(QStringLiteral("frmHelp"));
        g_window->setAttribute(Qt::WA_DeleteOnClose);
        // Clicked links load inside the browser instead of being handed to the system.
        g_window->setOpenExternalLinks(false);
        g_window->resize(640, 480);
    }
    g_window->setWindowTitle(QStringLiteral("帮助 - ") + topic.trimmed());
    // A resource path ":/help/x.htm" becomes the URL "qrc:/help/x.htm"; a disk path becomes a file
    // URL.
    const QString path = source.startsWith(QLatin1Char(':')) ? QStringLiteral("qrc") + source : source;
    g_window->setSource(source.startsWith(QLatin1Char(':')) ? QUrl(path) : QUrl::fromLocalFile(source));
    // The window is shown, raised and activated every time, so a repeated request brings the open
    // window forward with the new page.
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
    return true;
}

bool ShowScreenHelp(const QWidget *screen)
{
    return ShowHelpTopic(HelpTopicOfScreen(screen));
}

// Returns null while no help window is open.
QTextBrowser *helpWindow() { return g_window.data(); }

void CloseHtmlHelp()
{
    // Closing deletes the window (WA_DeleteOnClose), which clears g_window.
    if (g_window)
        g_window->close();
}

} // namespace ward
