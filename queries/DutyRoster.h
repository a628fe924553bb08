#pragma once
// The print of a duty schedule as a head nurse reads it: one line per
// person, one column per day, each cell holding that person's duties of
// the day ("08:00-16:00", one under the other). Long ranges continue on
// further pages, a block of days at a time; long staff lists continue
// down the pages of each block.
#include "components/PageModel.h"

#include <QDate>
#include <QList>
#include <QString>

namespace ward {

struct DutyRosterEntry {
    QString person; // the line it belongs to, as printed
    QDate date;
    QString start, end, note;
};

// Days printed side by side on one page.
constexpr int kRosterDaysPerPage = 16;

// The text of one duty in its cell: the hours without their seconds.
QString dutyCellText(const DutyRosterEntry &e);

// Landscape A4 pages: the title, `headerLine`, a head row "姓名" and each
// day's day of month and weekday, then the people in the order they first
// occur. Entries outside the range are left out. Empty (no page) when no
// entry falls into the range.
PageDocument buildDutyRoster(const QString &title, const QString &headerLine, const QDate &from, const QDate &to,
                             const QList<DutyRosterEntry> &entries);

} // namespace ward
