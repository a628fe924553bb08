/*
 * Runs one public module through the publicdll library. It loads the library for the call,
 * resolves dll_public, and passes the GBK module name, the UTF-8 connection name, the application
 * object and the primary screen.
 */
#include "platform/PublicModules.h"
#include "platform/Gbk.h"

#include <QDir>
#include <QGuiApplication>
#include <QLibrary>
#include <QScreen>

namespace platform {

PublicModuleCall CallPublicModule(const QString &folder, const QString &moduleName, const PublicModuleValues &values,
                                  const QString &connectionName)
{
    using Fn = int (*)(const char *, PublicModuleValues, const char *, void *, void *);
    QLibrary lib(QDir(folder).filePath(QStringLiteral("publicdll")));
    if (!lib.load())
        return PublicModuleCall::NotInstalled;
    auto fn = reinterpret_cast<Fn>(lib.resolve("dll_public"));
    if (!fn) {
        lib.unload();
        return PublicModuleCall::NotInstalled;
    }
    const QByteArray name = toGbk(moduleName);
    const QByteArray connection = connectionName.toUtf8();
    // Without an application object, null is passed in place of the screen.
    void *screen = QGuiApplication::instance() ? static_cast<void *>(QGuiApplication::primaryScreen()) : nullptr;
    int rc = 0;
    try {
        rc = fn(name.constData(), values, connection.constData(), QCoreApplication::instance(), screen);
    } catch (...) {
        // The module raised: a failure of the call like a failing result.
        rc = -1;
    }
    // Unloading comes after the try block, so a module that throws is unloaded too.
    lib.unload();
    return rc == 0 ? PublicModuleCall::Done : PublicModuleCall::Failed;
}

} // namespace platform
