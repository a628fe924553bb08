#include "app/TfrmMain.h"
#include "app/LoginValues.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/WardParameters.h"
#include "app/Workstation.h"
#include "platform/ExternalPrograms.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace ward {

namespace {

TfrmMain *g_frmMain = nullptr;

const QString kSystemMenu = QStringLiteral("系统维护(&W)");
const QString kWindowMenu = QStringLiteral("窗口(&U)");
const QString kHelpMenu = QStringLiteral("帮助");

QString withoutAmpersand(QString text)
{
    text.remove(QLatin1Char('&'));
    return text;
}

// The action list, in list order. Each entry names the top-level menu that
// carries the command ("" for commands placed by the frame itself or carried
// by no menu). The screen commands join this table as their screens come.
struct ActionDef {
    const char *name;
    const char *caption;
    const char *menu;
};

const ActionDef kActionList[] = {
    {"BQ_W_CloseAllWins", "关闭所有子窗口", "窗口(&U)"},
    {"BQ_S_XGKL", "修改口令", ""},
};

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

struct PanelDef {
    const char *text;
    int width;
};
const PanelDef kPanels[] = {{"登录用户", 80}, {"部门", 100}, {"医院简称", 160}, {"提示", 360}, {"时间", 50}};

} // namespace

TfrmMain *frmMain() { return g_frmMain; }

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
    setObjectName(QStringLiteral("ActionListMenu"));
}

QAction *TActionList::add(const QString &name, const QString &caption)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    a->setToolTip(withoutAmpersand(caption));
    m_actions.append(a);
    return a;
}

QAction *TActionList::action(const QString &name) const
{
    for (QAction *a : m_actions) {
        if (a->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return a;
    }
    return nullptr;
}

QAction *TActionList::actionByCaption(const QString &caption) const
{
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
    static const QStringList captions{
        QStringLiteral("医嘱管理(&N)"), QStringLiteral("药品管理(&Y)"), QStringLiteral("病情处理(&B)"),
        QStringLiteral("流动管理(&L)"), QStringLiteral("记账管理(&J)"), QStringLiteral("日常管理"),
        kSystemMenu,                    QStringLiteral("查询(&M)"),     kWindowMenu,
        kHelpMenu};
    return captions;
}

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("病区护理系统"));

    // The only place the offset is taken: every "now" shown is local time plus it.
    ServerTimeOffset = QDateTime::currentDateTime().msecsTo(frmDB()->DBHis().serverNow());

    MDIClient = new QMdiArea(this);
    MDIClient->setObjectName(QStringLiteral("MDIClient"));
    MDIClient->viewport()->installEventFilter(this);
    setCentralWidget(MDIClient);

    ActionListMenu = new TActionList(this);
    createMenus();
    createActions();
    createToolBar();
    createStatusBar();

    m_clock = new QTimer(this);
    m_clock->setObjectName(QStringLiteral("ClockTimer"));
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &TfrmMain::AppIdle);
    m_clock->start();
    AppIdle();

    g_frmMain = this;
}

TfrmMain::~TfrmMain()
{
    if (g_frmMain == this)
        g_frmMain = nullptr;
}

void TfrmMain::createMenus()
{
    MMenu = menuBar();
    MMenu->setObjectName(QStringLiteral("MMenu"));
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
    m_systemFixedStart = sys->addSeparator();
    QAction *sysParams = sys->addAction(QStringLiteral("系统参数设置"));
    sysParams->setObjectName(QStringLiteral("mniSysParams"));
    sysParams->setEnabled(false); // the user's input settings dialog joins later
    // "修改口令" (action BQ_S_XGKL) is placed here by createActions.
    QAction *options = sys->addAction(QStringLiteral("选项"));
    options->setObjectName(QStringLiteral("mniOptions"));
    options->setEnabled(false); // carries no command
    QAction *lock = sys->addAction(QStringLiteral("锁定"));
    lock->setObjectName(QStringLiteral("mniLock"));
    lock->setEnabled(false); // the lock screen joins later
    QAction *logout = sys->addAction(QStringLiteral("注销"));
    logout->setObjectName(QStringLiteral("mniLogOut"));
    logout->setEnabled(false); // switch user joins later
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
    connect(tile, &QAction::triggered, MDIClient, &QMdiArea::tileSubWindows);
    QAction *cascade = win->addAction(QStringLiteral("重    叠"));
    cascade->setObjectName(QStringLiteral("mniCascade"));
    connect(cascade, &QAction::triggered, MDIClient, &QMdiArea::cascadeSubWindows);
    m_windowFixedEnd = win->addSeparator();
    connect(win, &QMenu::aboutToShow, this, &TfrmMain::rebuildWindowList);

    // Help menu.
    QMenu *help = TopMenu(kHelpMenu);
    QAction *helpItem = help->addAction(QStringLiteral("帮助"));
    helpItem->setObjectName(QStringLiteral("mniHelp"));
    helpItem->setShortcut(QKeySequence(Qt::Key_F1));
    helpItem->setEnabled(false); // screens open their own help topics
    QAction *about = help->addAction(QStringLiteral("关于..."));
    about->setObjectName(QStringLiteral("mniAbout"));
    about->setEnabled(false); // the About box joins later
}

void TfrmMain::createActions()
{
    QMenu *sys = TopMenu(kSystemMenu);
    for (const ActionDef &def : kActionList) {
        QAction *a = ActionListMenu->add(QString::fromUtf8(def.name), QString::fromUtf8(def.caption));
        connect(a, &QAction::triggered, this, [this, a] { ActionExecute(a); });
        const QString menu = QString::fromUtf8(def.menu);
        if (QMenu *m = menu.isEmpty() ? nullptr : TopMenu(menu)) {
            if (m == sys)
                m->insertAction(m_systemFixedStart, a);
            else if (menu == kWindowMenu)
                m->insertAction(m_windowFixedEnd, a);
            else
                m->addAction(a);
        }
    }
    // Fixed items of the system menu that are actions.
    if (QAction *xgkl = ActionListMenu->action(QStringLiteral("BQ_S_XGKL"))) {
        const QList<QAction *> items = sys->actions();
        const int at = items.indexOf(sys->findChild<QAction *>(QStringLiteral("mniOptions")));
        sys->insertAction(at < 0 ? nullptr : items.at(at), xgkl);
        xgkl->setEnabled(false); // the change-password dialog joins later
    }
}

void TfrmMain::createToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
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
        if (caption == QLatin1String("锁定"))
            a = sys->findChild<QAction *>(QStringLiteral("mniLock"));
        else if (caption == QLatin1String("退出"))
            a = sys->findChild<QAction *>(QStringLiteral("mniExit"));
        else if (caption == QLatin1String("帮助")) {
            a = new QAction(caption, ToolBar1); // a button without a command
            a->setObjectName(QStringLiteral("tbHelp"));
        } else
            a = ActionListMenu->actionByCaption(caption);
        if (a)
            ToolBar1->addAction(a);
    }
    ToolBar1->hide();
}

void TfrmMain::createStatusBar()
{
    SBar = statusBar();
    SBar->setObjectName(QStringLiteral("SBar"));
    SBar->setSizeGripEnabled(false);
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
            SBar->addWidget(l, 1);
        }
        m_panels.append(l);
    }
}

QMenu *TfrmMain::TopMenu(const QString &caption) const
{
    for (QMenu *m : m_menus) {
        if (m->title() == caption)
            return m;
    }
    return nullptr;
}

QLabel *TfrmMain::SBarPanel(int index) const
{
    return index >= 0 && index < m_panels.size() ? m_panels.at(index) : nullptr;
}

void TfrmMain::AppIdle()
{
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
    RegisterScreenClasses();
    m_panels.at(0)->setText(CurrentUserName);
    m_panels.at(1)->setText(CurrentWardName);
    m_panels.at(2)->setText(HospitalName);
    ApplyMenuRights();
    LoadWardParameters();
    setWindowTitle(QStringLiteral("病区护理系统"));
    if (QAction *orders = ActionListMenu->action(QStringLiteral("BQ_Z_YZWH")); orders && orders->isEnabled())
        OpenChildForm(QStringLiteral("frmBQ_YZLL"));
    N6->setChecked(false);
    ToolBar1->hide();
    startDisplayProgram();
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
    KillProcessByName(program.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) ? QStringLiteral("Board.exe")
                                                                                    : program);
    QFile board(workstationFile(QStringLiteral("Board.txt")));
    if (!board.exists() && board.open(QIODevice::WriteOnly))
        board.close();
    platform::StartProgramHidden(program, {}, workstationDir());
}

bool TfrmMain::KillProcessByName(const QString &exeName)
{
    return platform::KillProcessByName(exeName);
}

QWidget *TfrmMain::OpenChildForm(const QString &formName)
{
    for (QMdiSubWindow *sw : MDIClient->subWindowList()) {
        QWidget *w = sw->widget();
        if (w && w->objectName().compare(formName, Qt::CaseInsensitive) == 0) {
            sw->show();
            MDIClient->setActiveSubWindow(sw);
            sw->raise();
            return w;
        }
    }
    QWidget *screen = nullptr;
    try {
        screen = CreateRegisteredScreen(formName);
    } catch (...) {
        // The screen exists but failed: that is its own error, not a missing registration.
        HandleLoopException(std::current_exception());
        return nullptr;
    }
    if (!screen) {
        ShowError(formName + QStringLiteral("没有注册,请在TfrmMain.FormShow中注册! "));
        return nullptr;
    }
    AddChildWindow(screen);
    return screen;
}

QMdiSubWindow *TfrmMain::AddChildWindow(QWidget *screen)
{
    screen->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sw = MDIClient->addSubWindow(screen);
    sw->setAttribute(Qt::WA_DeleteOnClose);
    sw->show();
    MDIClient->setActiveSubWindow(sw);
    return sw;
}

void TfrmMain::CloseAllChildWindows()
{
    const QList<QMdiSubWindow *> windows = MDIClient->subWindowList(QMdiArea::CreationOrder);
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        (*it)->close(); // a window with unsaved work may refuse
}

void TfrmMain::rebuildWindowList()
{
    QMenu *win = TopMenu(kWindowMenu);
    for (QAction *a : std::as_const(m_windowListActions)) {
        win->removeAction(a);
        a->deleteLater();
    }
    m_windowListActions.clear();
    const QList<QMdiSubWindow *> windows = MDIClient->subWindowList(QMdiArea::CreationOrder);
    m_windowFixedEnd->setVisible(!windows.isEmpty());
    int n = 0;
    for (QMdiSubWindow *sw : windows) {
        auto *a = new QAction(QStringLiteral("&%1 %2").arg(++n).arg(sw->windowTitle()), win);
        a->setCheckable(true);
        a->setChecked(sw == MDIClient->activeSubWindow());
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
    const QString name = action->objectName().toUpper();
    if (name == QLatin1String("BQ_W_CLOSEALLWINS"))
        CloseAllChildWindows();
    // The screen commands of the action list are dispatched here as they join.
}

bool TfrmMain::FormCloseQuery()
{
    // Each child window is asked first (a screen with unsaved work asks its
    // own question); the windows stay open until the answer below.
    for (QMdiSubWindow *sw : MDIClient->subWindowList()) {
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
    return AskYesNo(QStringLiteral("您真的要退出本系统吗？"), QStringLiteral("询问"));
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (!m_closeWithoutAsking && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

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
    lines << QStringLiteral(" DELETE FROM XT_XTMK00 WHERE XTDM00=0;")
          << QStringLiteral(" DROP SEQUENCE SQ_XT_MKDM00;")
          << QStringLiteral(" CREATE SEQUENCE SQ_XT_MKDM00 INCREMENT BY 1 START WITH 1 MAXVALUE 9999 MINVALUE 1 "
                            "NOCYCLE CACHE 2 ORDER;");
    for (const QAction *a : ActionListMenu->actions()) {
        QString caption = ModuleCaption(a->text());
        caption.replace(QLatin1Char('\''), QLatin1String("''"));
        lines << QStringLiteral(" Insert into XT_XTMK00(MKDM00,MKNBMC,MKWBMC,XTDM00) Values(SQ_XT_MKDM00.NextVal,'")
                     + a->objectName() + QStringLiteral("','") + caption + QStringLiteral("','") + QStringLiteral("0');");
    }
    lines << QStringLiteral(" Update XT_XTMK00 set MKDM00=TO_NUMBER(MKDM00)+900 where XTDM00=0;")
          << QStringLiteral(" Update XT_XTMK00 set XTDM00=9 where XTDM00=0;");
    return lines.join(QLatin1Char('\n'));
}

void TfrmMain::BuildModuleScript()
{
    ShowErrorDetail(QString(), ModuleScript(), QString());
}

void TfrmMain::setBackgroundPicture(const QPixmap &picture)
{
    m_background = picture;
    applyBackground();
}

void TfrmMain::applyBackground()
{
    if (m_background.isNull()) {
        MDIClient->setBackground(palette().brush(QPalette::Dark));
        return;
    }
    const QSize size = MDIClient->viewport()->size();
    if (size.isEmpty())
        return;
    MDIClient->setBackground(QBrush(m_background.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MDIClient->viewport() && event->type() == QEvent::Resize && !m_background.isNull())
        applyBackground();
    return QMainWindow::eventFilter(watched, event);
}

// ---- Steps that later pieces of the shell fill in ----------------------------

void TfrmMain::RegisterScreenClasses() {}

QWidget *TfrmMain::CreateRegisteredScreen(const QString &) { return nullptr; }

void TfrmMain::ApplyMenuRights() {}

void TfrmMain::WriteLogoutLog()
{
    ward::WriteLogoutLog();
}

void TfrmMain::CloseHelpWindows() {}

} // namespace ward
