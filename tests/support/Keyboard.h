#pragma once
// Typing as a keyboard does: every key goes to the widget that has the
// focus when it is pressed, and its release to the one that has it then
// (a screen may move the focus in between); a capital is typed with Shift
// held; the events a key sets off run before the next key, as the event
// loop runs them between a person's keystrokes.
#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QWidget>

#include <functional>

namespace testsupport {

// The widget the keyboard types into: the focus widget of the active
// window, else of the window last given the focus.
inline QWidget *keyboardTarget()
{
    if (QWidget *w = QApplication::focusWidget())
        return w;
    if (QWidget *window = QApplication::activeWindow())
        return window->focusWidget();
    return nullptr;
}

// Runs the pending events until `done` holds, at most `ms` milliseconds.
inline bool waitUntil(const std::function<bool()> &done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

inline void settle()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

// One key: pressed on the focus widget, released on the focus widget of
// that moment.
inline void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QWidget *w = keyboardTarget())
        QTest::keyPress(w, key, modifiers);
    settle();
    if (QWidget *w = keyboardTarget())
        QTest::keyRelease(w, key, modifiers);
    settle();
}

// The characters of `text` (ASCII), capitals with Shift.
inline void typeText(const QString &text)
{
    for (const QChar c : text) {
        const char ascii = c.toLatin1();
        const Qt::KeyboardModifiers modifiers = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        if (QWidget *w = keyboardTarget())
            QTest::keyPress(w, ascii, modifiers);
        settle();
        if (QWidget *w = keyboardTarget())
            QTest::keyRelease(w, ascii, modifiers);
        settle();
    }
}

} // namespace testsupport
