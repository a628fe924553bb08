#include "components/DateEdits.h"

#include <QDateEdit>

namespace ward {

QDateEdit *namedDateEdit(QWidget *parent, const char *name, const QString &format)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(format);
    return d;
}

} // namespace ward
