#pragma once
#include <QString>

namespace db {

// Staff and card passwords (DLMM00, ICKMM0) are stored as salted slow hashes:
// libsodium's crypto_pwhash_str text (interactive limits) of the password's
// UTF-8 bytes.

enum class HashCost {
    Interactive,
    // Only for accounts whose passwords are published anyway (the demo
    // hospital's logins): the hash still verifies like any other.
    Minimal
};

// Throws std::runtime_error when libsodium cannot hash (out of memory).
QString hashPassword(const QString &plain, HashCost cost = HashCost::Interactive);
// True when `plain` matches the stored hash; false for a wrong password and
// for anything that is not such a hash (empty, cut off, another format).
bool verifyPassword(const QString &stored, const QString &plain);

} // namespace db
