#pragma once
#include <QIcon>
#include <QPointer>
#include <QToolBar>

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabBar;

namespace ward {

// The bar of flat tabs at the bottom of the main window: one tab per open
// child window, named after the window and showing its caption as it was
// when the tab came. A click brings the window to the front; the right-click
// menu "关闭" closes it. The bar follows the frame's own signals: a window
// activated gets its tab (and the tab is selected), a window destroyed loses
// it.
class TWindowTabBar : public QToolBar {
    Q_OBJECT
public:
    TWindowTabBar(QMdiArea *area, QWidget *parent);

    QTabBar *Tabs = nullptr;
    QMenu *CloseMenu = nullptr;
    // The name of the tab under the mouse at the last press on the bar.
    QString ClickedTabName;

    // The window name of each tab, in bar order.
    QStringList TabNames() const;
    // Select: activates the tab(s) of that name (letter case ignored);
    // otherwise adds a tab and makes it the active one.
    void SelectOrAddWindowTab(const QString &name, const QString &caption, bool select);
    // Removes the tabs of closed windows and adds those of new ones.
    void SyncWindowTabs();
    // "关闭": closes every child window of the clicked tab's name.
    void CloseTabWindowClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowActivated(QMdiSubWindow *window);
    void tabChanged(int index);
    QList<QMdiSubWindow *> windowsNamed(const QString &name) const;

    QMdiArea *m_area;
    QIcon m_icon;
    bool m_syncing = false;
};

// The tab bar of the main window, when it has one.
TWindowTabBar *windowTabBar();

} // namespace ward
