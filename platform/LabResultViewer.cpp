/*
 * Loads the lab viewer library from the folder for one call, hands it the three texts as GBK and
 * unloads it. A library or entry that cannot be found gives NotInstalled.
 */
#include "platform/LabResultViewer.h"
#include "platform/Gbk.h"

#include <QDir>
#include <QLibrary>

namespace platform {

LabViewerCall QueryJyResult(const QString &folder, const QString &a, const QString &b, const QString &c)
{
    using Fn = int (*)(const char *, const char *, const char *);
    QLibrary lib(QDir(folder).filePath(QStringLiteral("ZhifangLisIntf")));
    if (!lib.load())
        return LabViewerCall::NotInstalled;
    auto fn = reinterpret_cast<Fn>(lib.resolve("QueryJyResult"));
    if (!fn) {
        lib.unload();
        return LabViewerCall::NotInstalled;
    }
    // The byte arrays live until after the call, so the pointers stay valid throughout it.
    const QByteArray ga = toGbk(a), gb = toGbk(b), gc = toGbk(c);
    fn(ga.constData(), gb.constData(), gc.constData());
    lib.unload();
    return LabViewerCall::Called;
}

} // namespace platform
