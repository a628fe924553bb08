/*
 * Turns stored 'yyyyMMdd' texts into the shown date form and builds date boxes displaying that
 * same form.
 */
#include "components/DateEdits.h"

#include <QDate>
#include <QDateEdit>

namespace ward {

QString ShownDate(const QString &stored)
{
    const QString t = stored.trimmed();
    const QDate d = QDate::fromString(t.left(8), QStringLiteral("yyyyMMdd"));
    // A ninth character that is not blank means a longer text, not a date, so it comes back
    // unchanged.
    if (!d.isValid() || (t.size() > 8 && !t.at(8).isSpace()))
        return stored;
    return d.toString(kShownDateFormat) + t.mid(8);
}

QDateEdit *namedDateEdit(QWidget *parent, const char *name)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(kShownDateFormat);
    return d;
}

} // namespace ward
