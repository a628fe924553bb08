#pragma once
// The small modal dialogs of the main window's system and help menus, each
// created when needed and freed after use, and the idle lock.
#include <QObject>
#include <QPointer>

class QTimer;

namespace ward {

// The lock screen, shown modally until the user's password is typed. A
// second request while it is up does nothing.
void ShowLockScreen();
// The password change of the logged-in user.
void ShowChangePassword();
// The About box.
void ShowAbout();
// The user's input settings ("系统参数设置").
void ShowSysParams();

enum class LogoutOutcome {
    Switched,     // a new login completed (LoginSucceeded); the notices were shown
    ProgramEnded, // the dialog ended the program (three failures, version)
    NotSwitched,  // closed without a login (only a test hook can do that)
};
// The switch-user dialog with its mode `tag` (the main window passes 1);
// after a new login the system notices.
LogoutOutcome ShowLogout(int tag);

// Locks the program after the set idle time without keyboard or mouse input
// anywhere in the application. Off while the time is 0.
class IdleLock : public QObject {
    Q_OBJECT
public:
    explicit IdleLock(QObject *parent = nullptr);
    ~IdleLock() override;
    // 0 switches it off.
    void setIdleTime(int milliseconds);
    int idleTime() const { return m_idleMs; }
    bool isActive() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void timeout();
    QTimer *m_timer = nullptr;
    int m_idleMs = 0;
};

} // namespace ward
