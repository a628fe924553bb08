/*
 * Keeps a tab bar in step with the child windows of the main window's MDI area. Tabs are keyed by
 * the child widget's object name, stored as tab data and compared without regard to letter case;
 * the caption is only shown. Activation, hiding and destruction of windows trigger SyncWindowTabs,
 * clicking a tab activates the newest window of that name, and m_syncing stops tab changes made by
 * the bar itself from activating windows in turn.
 */
#include "app/WindowTabBar.h"
#include "app/LoginIni.h"
#include "app/Startup.h"
#include "app/TfrmMain.h"
#include "app/Workstation.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTimer>

namespace ward {

namespace {

// A guarded pointer, so windowTabBar() gives null once the bar is destroyed as well as before it
// is created.
QPointer<TWindowTabBar> g_bar;

QString windowName(const QMdiSubWindow *sw)
{
    // A window without a widget gets an empty name and therefore no tab.
    return sw && sw->widget() ? sw->widget()->objectName() : QString();
}

} // namespace

TWindowTabBar *windowTabBar() { return g_bar.data(); }

TWindowTabBar::TWindowTabBar(QMdiArea *area, QWidget *parent) : QToolBar(parent), m_area(area)
{
    setObjectName(QStringLiteral("WindowTabBar"));
    setMovable(false);
    setFloatable(false);
    // Hidden so the main window's toolbar menu cannot switch the bar off.
    toggleViewAction()->setVisible(false);

    Tabs = new QTabBar(this);
    Tabs->setObjectName(QStringLiteral("WindowTabs"));
    Tabs->setDocumentMode(true); // flat tabs
    Tabs->setExpanding(false);
    Tabs->setDrawBase(false);
    Tabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed); // the bar's width, tabs from the left
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    Tabs->setFont(font);
    addWidget(Tabs);

    CloseMenu = new QMenu(this);
    CloseMenu->setObjectName(QStringLiteral("CloseMenu"));
    QAction *close = CloseMenu->addAction(QStringLiteral("关闭"));
    close->setObjectName(QStringLiteral("CloseTabWindow"));
    connect(close, &QAction::triggered, this, &TWindowTabBar::CloseTabWindowClick);

    const QString iconFile = workstationFile(QStringLiteral("任务栏图标.bmp"));
    if (QFileInfo(iconFile).isFile())
        m_icon = QIcon(iconFile);

    // The filter on the tabs catches presses for the right-click menu; the final sync gives tabs
    // to windows already open.
    Tabs->installEventFilter(this);
    connect(Tabs, &QTabBar::currentChanged, this, &TWindowTabBar::tabChanged);
    connect(m_area, &QMdiArea::subWindowActivated, this, &TWindowTabBar::windowActivated);
    SyncWindowTabs();
}

QStringList TWindowTabBar::TabNames() const
{
    QStringList names;
    for (int i = 0; i < Tabs->count(); ++i)
        names << Tabs->tabData(i).toString();
    return names;
}

QList<QMdiSubWindow *> TWindowTabBar::windowsNamed(const QString &name) const
{
    QList<QMdiSubWindow *> found;
    for (QMdiSubWindow *sw : m_area->subWindowList(QMdiArea::CreationOrder)) {
        if (windowName(sw).compare(name, Qt::CaseInsensitive) == 0)
            found << sw;
    }
    return found;
}

void TWindowTabBar::SelectOrAddWindowTab(const QString &name, const QString &caption, bool select)
{
    m_syncing = true;
    if (select) {
        for (int i = 0; i < Tabs->count(); ++i) {
            // Every matching tab is made current in turn, so with duplicates the last one in bar
            // order ends selected.
            if (Tabs->tabData(i).toString().compare(name, Qt::CaseInsensitive) == 0)
                Tabs->setCurrentIndex(i);
        }
    } else {
        const int i = m_icon.isNull() ? Tabs->addTab(caption) : Tabs->addTab(m_icon, caption);
        Tabs->setTabData(i, name);
        Tabs->setCurrentIndex(i);
    }
    m_syncing = false;
}

void TWindowTabBar::SyncWindowTabs()
{
    QStringList open;
    const QList<QMdiSubWindow *> windows = m_area->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *sw : windows)
        open << windowName(sw).toUpper();
    m_syncing = true;
    // Backwards so that removing a tab does not shift the indices still to be visited.
    for (int i = Tabs->count() - 1; i >= 0; --i) {
        if (!open.contains(Tabs->tabData(i).toString().toUpper()))
            Tabs->removeTab(i);
    }
    m_syncing = false;
    QStringList tabs;
    for (const QString &n : TabNames())
        tabs << n.toUpper();
    for (QMdiSubWindow *sw : windows) {
        const QString name = windowName(sw);
        // Nameless windows get no tab; a name already on the bar adds none, so several windows of
        // one name share a tab.
        if (name.isEmpty() || tabs.contains(name.toUpper()))
            continue;
        // A window closed or destroyed loses its tab as soon as the frame let it go.
        connect(sw, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, &TWindowTabBar::SyncWindowTabs); });
        // The Hide filter lets a hidden window trigger a deferred sync as well.
        sw->installEventFilter(this);
        SelectOrAddWindowTab(name, sw->windowTitle(), false);
        tabs << name.toUpper();
    }
}

void TWindowTabBar::windowActivated(QMdiSubWindow *window)
{
    try {
        SyncWindowTabs();
        // A null window means none is active; then only the sync runs.
        if (window)
            SelectOrAddWindowTab(windowName(window), window->windowTitle(), true);
    } catch (...) {
        // The bar only follows the windows: a failure never reaches the user.
    }
}

void TWindowTabBar::tabChanged(int index)
{
    // Index -1 comes when the last tab goes.
    if (m_syncing || index < 0)
        return;
    const QList<QMdiSubWindow *> windows = windowsNamed(Tabs->tabData(index).toString());
    if (windows.isEmpty())
        return;
    // With several windows of the name, the most recently created one is brought up.
    QMdiSubWindow *sw = windows.last();
    if (sw->isMinimized())
        sw->showNormal();
    m_area->setActiveSubWindow(sw);
    sw->raise();
}

bool TWindowTabBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && qobject_cast<QMdiSubWindow *>(watched))
        QTimer::singleShot(0, this, &TWindowTabBar::SyncWindowTabs);
    if (watched == Tabs && event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        const int index = Tabs->tabAt(me->position().toPoint());
        // Recorded for every press, left or right, and cleared when the press misses the tabs.
        ClickedTabName = index < 0 ? QString() : Tabs->tabData(index).toString();
        if (me->button() == Qt::RightButton) {
            if (index >= 0)
                CloseMenu->popup(me->globalPosition().toPoint());
            // A right press is swallowed even off the tabs, so it never switches the current tab.
            return true;
        }
    }
    return QToolBar::eventFilter(watched, event);
}

void TWindowTabBar::CloseTabWindowClick()
{
    const QList<QMdiSubWindow *> windows = windowsNamed(ClickedTabName);
    // Newest first; windows that refuse stay open and keep their tab.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        (*it)->close(); // a window with unsaved work may refuse
}

void CreateWindowTabBar()
{
    TfrmMain *main = frmMain();
    // Login.INI switches the bar off with "N" (case and spaces ignored); then windowTabBar() stays
    // null.
    if (!main || LoginIni.sfxsgjl.trimmed().toUpper() == QLatin1String("N"))
        return;
    auto *bar = new TWindowTabBar(main->MDIClient, main);
    main->addToolBar(Qt::BottomToolBarArea, bar);
    g_bar = bar;
}

} // namespace ward
