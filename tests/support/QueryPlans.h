#pragma once
// How SQLite plans the statements a screen or a procedure sent, for the
// tests that hold a statement about one patient to the patient's index.
#include "database/Connection.h"

#include <QStringList>

namespace testsupport {

struct WardSearches {
    // Statements about one stay of a ward (they bind both :z and :w).
    int examined = 0;
    // Each step that searched a table through a ward's index, with the
    // start of its statement.
    QStringList steps;
};

// Plans every distinct SELECT of `sent` (as a connection's trace saw it)
// that binds the stay as :z and the ward as :w, other values as 0; SQLite
// only.
WardSearches searchesByWard(db::Connection &c, const QStringList &sent, qint64 stay, qint64 ward);

} // namespace testsupport
