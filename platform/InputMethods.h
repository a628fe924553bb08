#pragma once
#include <QString>
#include <QStringList>

namespace platform {

// The name that stands for the desktop's own input method: always offered,
// since on this platform the desktop, not the program, switches methods.
QString DesktopInputMethodName();

// The Chinese input methods installed on the workstation: the desktop's own
// method first, then the engines that the input-method frameworks (IBus,
// Fcitx 5, Fcitx) describe in their data folders, by their shown names.
QStringList InstalledInputMethods();

// Tests and special deployments: the folders searched in place of the
// system's (empty list: the system's again).
void setInputMethodFolders(const QStringList &folders);

} // namespace platform
