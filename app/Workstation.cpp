/*
 * Holds the start-up choices of the command line: the workstation folder, in which workstationFile
 * resolves names, and the demo flag.
 */
#include "app/Workstation.h"

#include <QCoreApplication>
#include <QDir>

namespace ward {

namespace {
QString &dirRef()
{
    // Empty means no folder was set, so the program's own folder is used.
    static QString d;
    return d;
}
bool g_demoRequested = false;
} // namespace

bool DemoRequested() { return g_demoRequested; }
void setDemoRequested(bool requested) { g_demoRequested = requested; }

QString workstationDir()
{
    if (dirRef().isEmpty())
        return QCoreApplication::applicationDirPath();
    return dirRef();
}

void setWorkstationDir(const QString &dir)
{
    // A relative folder is made absolute against the current directory at the moment of the call.
    dirRef() = dir.isEmpty() ? QString() : QDir(dir).absolutePath();
}

QString workstationFile(const QString &fileName)
{
    return QDir(workstationDir()).filePath(fileName);
}

bool ParseCommandLine(const QStringList &args, QString *error)
{
    static const QString option = QStringLiteral("--workstation");
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        QString dir;
        if (a == QLatin1String("--demo")) {
            setDemoRequested(true);
            continue;
        }
        if (a == option) {
            if (i + 1 >= args.size() || args.at(i + 1).isEmpty()) {
                if (error)
                    *error = QStringLiteral("--workstation 后缺少工作站文件夹");
                return false;
            }
            // The next argument is taken as the folder even when it looks like an option.
            dir = args.at(++i);
        } else if (a.startsWith(option + QLatin1Char('='))) {
            dir = a.mid(option.size() + 1);
            if (dir.isEmpty()) {
                if (error)
                    *error = QStringLiteral("--workstation 后缺少工作站文件夹");
                return false;
            }
        } else {
            continue;
        }
        // A later --workstation replaces an earlier one; --demo is never cleared here.
        setWorkstationDir(dir);
    }
    return true;
}

} // namespace ward
