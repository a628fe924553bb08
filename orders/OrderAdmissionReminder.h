#pragma once
// The order screen's reminder of newly admitted patients: on a ward named
// in the hospital parameter BQ_TSZZ, every patient of the ward whose
// admission segment is still marked new ("新入") and began 48 hours ago or
// more is named, so that the transfer rules are applied.
#include <QDateTime>
#include <QString>

namespace db {
class Connection;
}

namespace ward {

// Whether `wardName` is one of the names listed in `parameter` (names
// separated by commas, semicolons, enumeration commas or blanks); a name
// that merely contains it, or is contained in a listed one, does not count.
bool WardTakesPartInReminder(const QString &parameter, const QString &wardName);

// The beds and names ("bed name", joined by ",", in bed order) of the ward's
// in-ward patients whose new-admission segment began at or before `now`
// minus 48 hours, on the full date and time. Raises db::DbError.
QString OverdueNewAdmissions(db::Connection &c, const QString &wardId, const QDateTime &now);

// The reminder's text for that list, empty when the list is.
QString AdmissionReminderText(const QString &wardName, const QString &overdue);

// The order screen's property that marks a reminder fallen due while an
// order was being entered or edited: it is shown back in browse, since a box
// in the middle of an order would swallow the keys typed meanwhile.
inline constexpr char kReminderHeld[] = "admissionReminderHeld";

} // namespace ward
