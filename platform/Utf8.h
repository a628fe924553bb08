#pragma once
#include <QString>
#include "platform/Utf8.h"

namespace platform {

// A text from a literal in our sources, which are UTF-8: Chinese captions,
// messages and SQL are written as u("…") where a QStringLiteral would not do
// (a `const char *` from a table, a text joined at run time).
inline QString u(const char *utf8) { return QString::fromUtf8(utf8); }

} // namespace platform
