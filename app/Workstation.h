#pragma once
#include <QString>
#include <QStringList>

namespace ward {

// The workstation folder: where Login.INI, the embedded database, the help
// file and the files exchanged with other programs live. It is the program's
// own folder unless the command line names another ("--workstation DIR").
QString workstationDir();
void setWorkstationDir(const QString &dir);
// A file in the workstation folder.
QString workstationFile(const QString &fileName);

// Whether this start was asked to make the demo hospital ("--demo"): only
// then does a missing embedded database file become a new demo database.
// Otherwise a configured file that is missing stops the program with an
// error that names it.
bool DemoRequested();
void setDemoRequested(bool requested);

// Reads the program's command line (arguments after the program name are
// taken from args[1] on). Understands "--workstation DIR",
// "--workstation=DIR" and "--demo"; other arguments are left to Qt. Returns
// false with a message in `error` when the option has no folder.
bool ParseCommandLine(const QStringList &args, QString *error = nullptr);

} // namespace ward
