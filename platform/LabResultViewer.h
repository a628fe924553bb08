#pragma once
#include <QString>

namespace platform {

// The laboratory system's result viewer: its interface library
// "ZhifangLisIntf" (ZhifangLisIntf.so / libZhifangLisIntf.so) in `folder`,
// entry `QueryJyResult`, C calling convention:
//     extern "C" int QueryJyResult(const char *, const char *, const char *);
// taking three GBK texts; what it shows is the library's own, its result is
// not used. The library is loaded for the call and unloaded after it.
enum class LabViewerCall { Called, NotInstalled };
LabViewerCall QueryJyResult(const QString &folder, const QString &a, const QString &b, const QString &c);

} // namespace platform
