#pragma once
#include <QString>
#include <QtGlobal>

namespace platform {

// The six login values handed to a public module, GBK texts, in the order
// the library reads them.
struct PublicModuleValues {
    const char *userName;
    const char *badgeNo;
    qint32 userId;
    const char *hospitalName;
    const char *wardName;
    qint32 wardId;
};

// The public-module library "publicdll" (publicdll.so / libpublicdll.so) in
// `folder`, entry `dll_public`, C calling convention:
//     extern "C" int dll_public(const char *moduleName, PublicModuleValues values,
//                               const char *connectionName, void *application, void *screen);
// the module's name (GBK), the values passed by value, the name of the
// working database connection (a QSqlDatabase connection of this process),
// the application object and the primary screen. A result other than 0, or
// an exception out of the call, is a failure of the module. The library is loaded for each call and unloaded
// after it, also after a failure.
enum class PublicModuleCall { Done, NotInstalled, Failed };
PublicModuleCall CallPublicModule(const QString &folder, const QString &moduleName, const PublicModuleValues &values,
                                  const QString &connectionName);

} // namespace platform
