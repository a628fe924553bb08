#pragma once
#include <QDate>
#include <QString>

struct sqlite3;

namespace db {

// Functions the hospital's SQL calls inside statements (SF_...). PostgreSQL
// gets them as SQL functions from database/schema/postgresql/; SQLite gets
// the same logic registered from C++ on every connection it opens.
void registerSqliteFunctions(sqlite3 *handle);

// The age text of a birth date 'YYYYMMDD' on a given day: whole years
// ("45岁"), under a year whole months ("7月"), under a month days ("12天");
// empty for a missing date and for a text whose first eight characters are
// not the digits of a calendar day (a leading blank included). The logic of
// SF_BQ_CSRQTONL on both back ends.
QString ageText(const QString &birthYmd, const QDate &today);

// The whole years of a birth date 'YYYYMMDD' on a given day (a birthday
// counts from its day on); -1 for a future date and for a text that is no
// date as ageText reads it. The logic of SF_BQ_CSRQTONL_YEAR.
int ageYears(const QString &birthYmd, const QDate &today);

// The order of two dates 'YYYYMMDD' (only their first eight characters
// count): -1 when the first is earlier, 0 on the same day, 1 when later.
// The logic of SF_BQ_COMPARE.
int compareDays(const QString &first, const QString &second);

} // namespace db
