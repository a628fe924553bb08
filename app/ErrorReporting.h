#pragma once
#include <QString>

namespace ward {

// Shows the useful part of a database error in the error dialog TfrmMessage
// (full text behind its details button). Quiet: returns 1 for a duplicate key,
// 2 for a missing value, without showing anything, so that the screen can
// use its own words. Returns 0 when the dialog was shown.
int HandleDBError(const QString &caption, const QString &errorText, const QString &detail = QString(),
                  bool quiet = false);
// Shows the error dialog with a short text and expandable details.
int ShowErrorDetail(const QString &caption, const QString &text, const QString &detail = QString());
// The text of an error chain without its "ORA-nnnnn:" prefixes.
QString StripOraPrefixes(const QString &text);

// The caption of HandleDBError/ShowErrorDetail when the caller gives none.
QString applicationTitle();
void setApplicationTitle(const QString &title);

} // namespace ward
