/*
 * Builds the widgets that screens put in their header rows: a label tied to its field, a line edit
 * whose events the owning screen filters, and a single-column bed/patient tree list. It also
 * builds the text of one entry in that list.
 */
#include "components/ScreenFields.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace ward {

void addLabelledField(QWidget *parent, QBoxLayout *row, const QString &label, QWidget *field)
{
    auto *l = new QLabel(label, parent);
    l->setBuddy(field);
    row->addWidget(l);
    row->addWidget(field);
}

QLineEdit *newWatchedEdit(QWidget *screen, const char *objectName, bool readOnly)
{
    auto *e = new QLineEdit(screen);
    e->setObjectName(QLatin1String(objectName));
    e->setReadOnly(readOnly);
    // The screen becomes the edit's event filter, so the screen's own eventFilter sees every event
    // of this edit before the edit handles it.
    e->installEventFilter(screen);
    return e;
}

QTreeWidget *newBedPatientList(QWidget *parent, const char *objectName)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(objectName));
    list->setHeaderLabels({QStringLiteral("病人床位姓名(0)")});
    list->setRootIsDecorated(false);
    list->setMaximumWidth(200);
    return list;
}

QString bedPatientText(const QString &bed, const QString &name)
{
    // An empty bed gives the name alone. Bed "12" with a name gives "12", then "床", then the name.
    return bed.isEmpty() ? name : bed + QStringLiteral("床") + name;
}

} // namespace ward
