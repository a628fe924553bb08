#pragma once
// The one guard of screen commands.
//
// Every command of a screen - a tool button, a key, a pop-up or drop-down
// menu item, and the launch of another screen - asks the guard before it
// does anything. A command is allowed when the logged-in user holds the
// right of the command's action, which is the same right as the main menu's
// command of that name: the action of that name in the main window's action
// list is enabled (the menu rights enable the list at login and after a
// switch of user). A refused command says so and does nothing at all.
//
// Use in a screen:
//
//     void TfrmX::TBtnSaveClick()
//     {
//         if (!CommandAllowed(QStringLiteral("BQ_Z_YZZSG")))
//             return;            // the user has been told
//         ...                    // the command proper
//     }
//
//     // another screen, by form name: the right of the main menu's command
//     // that opens it, or the launching command's own right when no menu
//     // command opens that screen.
//     OpenScreen(QStringLiteral("frmBQ_YZTQ"), QStringLiteral("BQ_Z_YZWH"));
//
// A screen keeps one table of its commands and their actions and asks the
// guard with it, so that a button, its key and its menu item can never
// disagree about a right.
#include <QString>

class QWidget;

namespace ward {

// The text a refused command shows.
QString NoRightText();

// Whether the user holds the right of `action` (letter case ignored),
// without a word. Without a main window, or for an action the list does not
// have, nobody holds it.
bool HoldsRight(const QString &action);

// The guard: true when the user holds the right of `action`; otherwise the
// refusal is shown (NoRightText) and the caller does nothing.
bool CommandAllowed(const QString &action);

// The main menu's action that opens a screen of that form name (a child
// window by its form name, a dialog by its class name "T" + form name),
// letter case ignored; empty when no menu command opens it.
QString MenuActionOfForm(const QString &formName);

// Opens another screen by form name, as from a button or key of a screen.
// The right checked first is that of the main menu's command that opens the
// screen, exactly as if it were chosen from the menu; a screen no menu
// command opens needs `commandAction`, the right of the launching command
// (none when empty). Refused: says so and opens nothing. Returns the window,
// or null (refused, or the main window could not open it and said why).
QWidget *OpenScreen(const QString &formName, const QString &commandAction = QString());

} // namespace ward
