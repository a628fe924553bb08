#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

// The ids of the running processes (other than this one) whose executable
// file name, or full path, equals `exeName`, compared without regard to
// letter case. Both the executable of the process and the program name it
// was started under count, so "Board.exe" also finds a program run through a
// Windows compatibility layer. "\" and "/" are the same in paths.
QList<qint64> FindProcessesByName(const QString &exeName);

// Ends every such process. Always returns true, as callers expect.
bool KillProcessByName(const QString &exeName);

// Starts a program without waiting for it and without a console or output;
// returns false when it could not be started (callers usually ignore it).
bool StartProgramHidden(const QString &program, const QStringList &arguments = {},
                        const QString &workingDir = QString());

} // namespace platform
