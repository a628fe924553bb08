#pragma once
// What the data tests read back from a database, as texts that compare
// alike on every back end.
#include "database/Connection.h"
#include "database/StoredProc.h"

#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <utility>

namespace testsupport {

using Binds = std::initializer_list<std::pair<QString, QVariant>>;

// The rows of a select, cells joined by "|"; decimals read alike on every
// back end ("10.0000", "10.0" and 10 read "10").
QStringList rows(db::Connection &c, const QString &sql, Binds binds = {});

// The first value of a select as a whole number (a COUNT(*)).
int count(db::Connection &c, const QString &sql, Binds binds = {});

// Runs a registered procedure with these parameters on the caller's
// transaction; the call, for its out parameters.
db::StoredProc call(db::Connection &c, const QString &name, Binds params);

// The error text of a call, empty when it passed.
QString failure(const std::function<void()> &f);

} // namespace testsupport
