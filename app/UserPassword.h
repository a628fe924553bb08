#pragma once
// The logged-in user's own password: the one of his login kind, the card
// password (IC_YHXX00.ICKMM0 of his valid card) after a card login, the login
// password (BM_YGBM00.DLMM00) otherwise. Both are stored as salted hashes and
// checked here, so that the lock screen and the password change agree with
// the login about what the user's password is.
#include <QString>

namespace ward {

// True when `typed` (trimmed) is the logged-in user's password as stored now:
// a password changed since the login counts at once. Database errors raise.
bool VerifyCurrentUserPassword(const QString &typed);

// Replaces the logged-in user's password of his login kind by a hash of
// `newPassword` (trimmed; empty is allowed and stored hashed as well) after
// checking `oldPassword`. Runs on the working connection, leaves the
// transaction open for the caller's commit. Returns the rows written: 0 when
// the old password is wrong. Database errors raise.
int ReplaceCurrentUserPassword(const QString &oldPassword, const QString &newPassword);

} // namespace ward
