/*
 * Runs the shell's modal dialogs, each built on the stack with the active window as parent and
 * shown through execDialog. WaitCursor keeps an hourglass while a dialog is built, and runDialog
 * pushes an arrow on top of it for the time the dialog waits. IdleLock filters every application
 * event and restarts a single-shot timer on key, mouse and wheel input. When the timer fires, it
 * shows the lock screen and re-arms.
 */
#include "app/ShellCommands.h"
#include "app/DialogHook.h"
#include "app/Globals.h"
#include "app/Startup.h"
#include "app/SystemNotices.h"
#include "app/TfrmAbout.h"
#include "app/TfrmBQ_SysParams.h"
#include "app/TfrmChangePasswd.h"
#include "app/TfrmLock.h"
#include "app/TfrmLogout.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>

namespace ward {

namespace {

// Hourglass while a dialog is made and shown; the normal cursor again
// however the dialog ends.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// The dialog gets the normal cursor while it waits for the user.
template <class Dialog>
int runDialog(Dialog &dialog)
{
    // Override cursors stack, so restoring brings back WaitCursor's hourglass. Restore runs even
    // if execDialog throws.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    struct Restore {
        ~Restore() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    return execDialog(dialog);
}

bool g_locked = false;

} // namespace

void ShowLockScreen()
{
    // An idle timeout that fires while the lock dialog is up returns here at once. Unlock clears
    // the flag even when the dialog throws.
    if (g_locked)
        return;
    g_locked = true;
    struct Unlock {
        ~Unlock() { g_locked = false; }
    } unlock;
    WaitCursor wait;
    TfrmLock lock(QApplication::activeWindow());
    runDialog(lock);
}

void ShowChangePassword()
{
    WaitCursor wait;
    TfrmChangePasswd dialog(QApplication::activeWindow());
    runDialog(dialog);
}

void ShowAbout()
{
    TfrmAbout about(QApplication::activeWindow());
    execDialog(about);
}

void ShowSysParams()
{
    TfrmBQ_SysParams dialog(QApplication::activeWindow());
    execDialog(dialog);
}

LogoutOutcome ShowLogout(int tag)
{
    WaitCursor wait;
    TfrmLogout dialog(QApplication::activeWindow());
    dialog.setProperty("Tag", tag);
    runDialog(dialog);
    // Checked before LoginSucceeded, since a dialog that ended the program gives no usable login
    // state.
    if (dialog.programEnded())
        return LogoutOutcome::ProgramEnded;
    if (!LoginSucceeded)
        return LogoutOutcome::NotSwitched;
    CheckSystemNotices(SystemCode);
    return LogoutOutcome::Switched;
}

// ---- IdleLock ------------------------------------------------------------------

IdleLock::IdleLock(QObject *parent) : QObject(parent)
{
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("IdleLockTimer"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &IdleLock::timeout);
    // An application-wide filter sees input addressed to every object and window.
    qApp->installEventFilter(this);
}

IdleLock::~IdleLock()
{
    // qApp may already be gone when this object is destroyed late.
    if (qApp)
        qApp->removeEventFilter(this);
}

void IdleLock::setIdleTime(int milliseconds)
{
    m_idleMs = qMax(0, milliseconds);
    // Negative times are clamped to 0, which stops the timer.
    if (m_idleMs == 0)
        m_timer->stop();
    else
        m_timer->start(m_idleMs);
}

bool IdleLock::isActive() const { return m_timer->isActive(); }

bool IdleLock::eventFilter(QObject *watched, QEvent *event)
{
    if (m_idleMs > 0) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            // Restarting resets the countdown. The filter never consumes the event.
            m_timer->start(m_idleMs);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void IdleLock::timeout()
{
    // Exceptions must not escape a Qt slot, so they are reported through the loop handler.
    try {
        ShowLockScreen();
    } catch (...) {
        HandleLoopException(std::current_exception());
    }
    // The single-shot timer is re-armed only after the blocking lock dialog returns.
    if (m_idleMs > 0)
        m_timer->start(m_idleMs);
}

} // namespace ward
