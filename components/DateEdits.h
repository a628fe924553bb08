#pragma once
#include <QString>

class QDateEdit;
class QWidget;

namespace ward {

// Screens show dates as "YYYY.MM.DD", whatever the form they are stored in.
// kShownDateFormat is that form for Qt's date boxes; ShownDate makes it of a
// stored 'YYYYMMDD' text (a date with a time keeps its time after a blank)
// and leaves a text that is no such date as it is.
inline const QString kShownDateFormat = QStringLiteral("yyyy.MM.dd");
QString ShownDate(const QString &stored);

// A date box of a search panel: named for the tests and the tab order, with
// its calendar pop-up, showing dates as the program shows them.
QDateEdit *namedDateEdit(QWidget *parent, const char *name);

} // namespace ward
