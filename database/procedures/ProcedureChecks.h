#pragma once
// Checks that the substitute procedures make of what a caller passes: they
// trust no caller blindly.
#include "database/StoredProc.h"

namespace db {

// The operator of a call (the number in `param`) must be an active member
// of staff; returns the name, else refuses "操作员…不是在职职工！".
QString requireActiveStaff(const ProcCall &call, const QString &param);

} // namespace db
