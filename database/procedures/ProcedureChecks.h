#pragma once
// Checks that the substitute procedures make of what a caller passes: they
// trust no caller blindly.
#include "database/StoredProc.h"

namespace db {

// The operator of a call (the number in `param`) must be an active member
// of staff; returns the name, else refuses "操作员…不是在职职工！".
QString requireActiveStaff(const ProcCall &call, const QString &param);

// A stay passed together with a ward must be on that ward now; refuses
// "病人（住院序号…）不在本病区！" (or "…不存在！").
void requireStayOnWard(const ProcCall &call, qint64 stay, qint64 ward);
// The same for a procedure whose ward parameter `wardParam` may be left
// out: checked only when the caller gave it.
void requireStayOnGivenWard(const ProcCall &call, qint64 stay, const QString &wardParam);

} // namespace db
