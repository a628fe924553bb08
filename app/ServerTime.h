#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

class QDateEdit;

namespace db {
class Connection;
}

namespace ward {

// The server's clock is the reference for every date the client writes;
// workstation clocks are not trusted. All routines read the working
// connection of the data module unless given another.
QDateTime GetServerDateTime();
QDateTime GetServerHourStart();
// The server's date/time as text in an Oracle-style format ("YYYY.MM.DD",
// "YYYYMMDD", "HH24:MI:SS" ...); a blank format means "YYYY.MM.DD".
QString GetServerDateText(const QString &format = QString());
// True when the given 'YYYY.MM.DD HH:MI' lies after the server's present.
bool IsLaterThanServerNow(const QString &text);
// Takes the server's clock as the program's reference: sets
// ServerTimeOffset (the operating system's clock is never changed).
void SyncLocalClock();

// Conversions with the server's date rules (Oracle TO_DATE semantics:
// one-digit months and days are accepted, impossible dates are refused).
QDateTime ServerToDateTime(const QString &dateText, const QString &timeText); // throws db::DbError
bool IsValidDateText(const QString &text);
QString NormalizeDateText(const QString &format, const QString &dateText);

// Local conversions and display texts.
QDateTime CombineDateTime(const QString &timeText, const QDate &date); // throws db::DbError
QString DayOfWeekName(const QDate &date);
QString FormatChineseDate(const QString &yyyymmdd);
QString FormatDateSep(const QString &yyyymmdd, const QString &sep);
QString FormatPickerDate(const QDateEdit *picker);
QString LeftHHMM(const QString &text);

// Oracle-style date format handling used by the routines above.
namespace oradate {
// Formats with YYYY, YY, MM, DD, HH24, HH, MI, SS; other characters literal.
QString format(const QDateTime &dt, const QString &oracleFormat);
// Parses like TO_DATE: numbers may have fewer digits than their field,
// separators must match as characters. Returns an invalid QDateTime and
// sets *error (Oracle-worded) when the text does not convert.
QDateTime parse(const QString &text, const QString &oracleFormat, QString *error = nullptr);
} // namespace oradate

} // namespace ward
