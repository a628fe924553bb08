/*
 * Grants commands by the main window's menu actions: a right is held when ActionListMenu has the
 * named action and it is enabled. OpenScreen checks the form's rights before the frame opens it.
 */
#include "app/CommandGuard.h"

#include "app/MessageBoxes.h"
#include "app/TfrmMain.h"

#include <QAction>

namespace ward {

QString NoRightText() { return QStringLiteral("您没有使用该功能的权限！"); }

bool HoldsRight(const QString &action)
{
    // Without the main window, or with a blank name, no right is held. The name is trimmed before
    // the look-up.
    TfrmMain *m = frmMain();
    if (!m || action.trimmed().isEmpty())
        return false;
    QAction *a = m->ActionListMenu->action(action.trimmed());
    return a && a->isEnabled();
}

bool CommandAllowed(const QString &action)
{
    if (HoldsRight(action))
        return true;
    ShowError(NoRightText());
    return false;
}

QString MenuActionOfForm(const QString &formName) { return TfrmMain::MenuActionOfForm(formName); }

QWidget *OpenScreen(const QString &formName, const QString &commandAction)
{
    // The form's own menu action decides when it has one. The command action is checked only
    // otherwise, and with neither the screen opens unchecked.
    const QString menuAction = MenuActionOfForm(formName);
    if (!menuAction.isEmpty() && !CommandAllowed(menuAction))
        return nullptr;
    if (menuAction.isEmpty() && !commandAction.isEmpty() && !CommandAllowed(commandAction))
        return nullptr;
    TfrmMain *m = frmMain();
    return m ? m->OpenChildForm(formName) : nullptr;
}

} // namespace ward
