#pragma once
#include <QAction>
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QString>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTimer;
class QToolBar;

namespace ward {

class IdleLock;

// The main window's action list: one action per menu command, in list order
// (the order numbers the modules of the registration script). Each action's
// objectName is its name; look-ups by name ignore letter case.
class TActionList : public QObject {
    Q_OBJECT
public:
    explicit TActionList(QObject *parent = nullptr);
    QAction *add(const QString &name, const QString &caption);
    QAction *action(const QString &name) const;
    // The action whose caption, without "&", equals `caption`.
    QAction *actionByCaption(const QString &caption) const;
    const QList<QAction *> &actions() const { return m_actions; }

private:
    QList<QAction *> m_actions;
};

// A child window that may refuse to close: the frame asks it before its own
// exit question (a screen with unsaved work asks the user here). The base
// forms implement it.
class CloseQuery {
public:
    virtual ~CloseQuery() = default;
    // False keeps the window, and the program, open.
    virtual bool FormCloseQuery() = 0;
};

// The caption of a command as the module tables keep it: cut before the
// first "(", or, when there is none, before the first "&".
QString ModuleCaption(const QString &caption);

// The application's main window: menu bar, tool bar, status bar with the
// server clock, and every screen as a child window.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // Top-level menus, in menu-bar order.
    static const QStringList &TopMenuCaptions();
    // Reads the server clock (ServerTimeOffset): needs the open working connection.
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    QMenuBar *MMenu = nullptr;
    TActionList *ActionListMenu = nullptr;
    QStatusBar *SBar = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QAction *N6 = nullptr; // "显示工具栏"
    QMdiArea *MDIClient = nullptr;

    // The top-level menu of that caption (as in TopMenuCaptions), or null.
    QMenu *TopMenu(const QString &caption) const;
    // Panel `index` (0-4) of the status bar.
    QLabel *SBarPanel(int index) const;

    // Opens a screen by form name: brings an open window of that name
    // (letter case ignored) to the front, else creates the screen registered
    // as "T" + formName and shows it (a child window, or a dialog shown
    // without waiting). Returns the window, or null after a message: a
    // screen this installation does not have yet says so; an unregistered
    // name gets the not-registered message; a screen that fails while it is
    // created or shown reports its own error.
    QWidget *OpenChildForm(const QString &formName);
    // The action whose menu command opens the screen of that form name (a
    // child window by form name, a dialog by class name), letter case
    // ignored; empty when no command of the action list opens it. Screens
    // open other screens through OpenScreen (app/CommandGuard.h), which
    // checks this action's right first.
    static QString MenuActionOfForm(const QString &formName);
    // Makes `screen` a child window of the frame, named by its objectName (a
    // second window of the same name gets a distinct one).
    QMdiSubWindow *AddChildWindow(QWidget *screen);
    // Asks every child window to close, from the last to the first.
    void CloseAllChildWindows();

    // Runs a command of the action list (the handler of every action).
    void ActionExecute(QAction *action);
    // Shows a modal dialog of the registered class, created anew and freed
    // after it closes; a class not present says the command is not available.
    void ShowRegisteredDialog(const QString &className);
    // The laboratory result viewer ("查看检验结果").
    void QueryLabResults();

    // The rights of the logged-in user over the action list and the menus.
    // A failing rights query shows its error and leaves every command
    // disabled; the program stays up.
    void ApplyMenuRights();
    // After a switch of user: the child windows are asked to close, the
    // status panels show the new login, the rights and menus are rebuilt for
    // the new user, the ward parameters reloaded and the order screen opened
    // when the new user may use it.
    void AfterUserSwitch();

    // Entries of the data-driven menus the last ApplyMenuRights added.
    QList<QPointer<QObject>> DataDrivenMenuItems;
    // The integrated report window while it is open.
    QPointer<QWidget> IntegratedReportWindow;

    // The status bar clock: local time plus ServerTimeOffset.
    void AppIdle();
    // The module registration script of the action list (also shown).
    QString ModuleScript() const;
    void BuildModuleScript();
    // Ends every running process of that executable name or path.
    bool KillProcessByName(const QString &exeName);

    // The background of the frame, stretched over the client area.
    void setBackgroundPicture(const QPixmap &picture);

    // Commands of the system menu and the window menu.
    void ExitClick();
    void LockClick();
    // "注销": the previous user's windows close, the switch-user dialog, then
    // the frame rebuilt for the new user (AfterUserSwitch).
    void SwitchUser();
    // Ends the program after the logout stamp, without the exit question
    // (the switch-user dialog ended the program).
    void EndWithoutAsking();
    // The idle lock of the frame (null before the frame was shown).
    IdleLock *idleLock() const { return m_idleLock; }
    void ToggleToolBar();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    virtual void FormShow();
    // Every child window may close and the user confirms.
    virtual bool FormCloseQuery();
    virtual void FormClose();

    // Steps that later pieces of the shell fill in.
    void RegisterScreenClasses();
    // The screen registered as "T" + formName; null when none is.
    QWidget *CreateRegisteredScreen(const QString &formName);
    void WriteLogoutLog();
    void CloseHelpWindows();

private:
    void createMenus();
    void createActions();
    void createToolBar();
    void createStatusBar();
    void rebuildWindowList();
    void startDisplayProgram();
    QString displayProgramPath() const;
    void applyBackground();
    void childWindowActivated(QMdiSubWindow *window);
    void openOrderScreenIfAllowed();

    QList<QMenu *> m_menus;
    QList<QLabel *> m_panels;
    QList<QAction *> m_windowListActions;
    QAction *m_systemFixedStart = nullptr; // first fixed item of the system menu
    QAction *m_windowFixedEnd = nullptr;   // separator before the window list
    QTimer *m_clock = nullptr;
    QPointer<QWidget> m_activeChild;
    QPixmap m_background;
    bool m_shown = false;
    bool m_closeWithoutAsking = false;
    IdleLock *m_idleLock = nullptr;
};

// The main window while it exists.
TfrmMain *frmMain();

} // namespace ward
