#pragma once

class QDateEdit;
class QString;
class QWidget;

namespace ward {

// A date box of a search panel: named for the tests and the tab order, with
// its calendar pop-up, showing dates in `format`.
QDateEdit *namedDateEdit(QWidget *parent, const char *name, const QString &format);

} // namespace ward
