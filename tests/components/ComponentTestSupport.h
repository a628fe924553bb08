#pragma once
#include "app/DialogHook.h"
#include "database/demo/DemoDictionaries.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>
#include <functional>

namespace componenttest {

// Answers every modal window for the lifetime of the object: message boxes
// are recorded and answered with their default button; dialogs go to
// `onDialog` (which fills and closes them).
class HookGuard {
public:
    explicit HookGuard(std::function<int(QDialog &)> onDialog = {}) : m_onDialog(std::move(onDialog))
    {
        ward::setDialogHook([this](const ward::DialogRequest &r) -> int {
            if (r.kind == ward::DialogRequest::Dialog) {
                ++dialogs;
                return m_onDialog ? m_onDialog(*r.dialog) : int(QDialog::Rejected);
            }
            messages << r.text;
            return QMessageBox::NoButton;
        });
    }
    ~HookGuard() { ward::clearDialogHook(); }
    QStringList messages;
    int dialogs = 0;

private:
    std::function<int(QDialog &)> m_onDialog;
};

// A data test whose database holds the demo dictionaries (committed).
class DictTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        testsupport::DbTest::SetUp();
        if (IsSkipped())
            return;
        db::demo::fillDemoDictionaries(conn());
        conn().commit();
    }
};

// Shows a top-level window and makes it the active one, as a user's screen.
inline bool showActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    return QTest::qWaitForWindowActive(&w);
}

// Types a text as key presses; characters outside ASCII arrive as an input
// method delivers them to a key event (key unknown, the character as text).
inline void typeText(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

template <typename T>
T *findIn(QWidget *root, const char *name)
{
    return root ? root->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}

} // namespace componenttest
