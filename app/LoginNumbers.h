#pragma once
// The login ward and user are kept as texts (Globals.h); the tables hold
// them as numbers (ward BQH000, staff ids), and binds read them here. Both
// are 0 before a login.
#include "app/Globals.h"

namespace ward {

inline qint64 CurrentWardNumber() { return CurrentWardId.toLongLong(); }
inline qint64 CurrentUserNumber() { return CurrentUserId.toLongLong(); }

} // namespace ward
