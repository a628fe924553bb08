#pragma once
// Small pieces that several screens build their header rows from.
#include <QString>

class QBoxLayout;
class QLineEdit;
class QTreeWidget;
class QWidget;

namespace ward {

// A field with its label in front (the label's buddy, so that the label's
// key reaches the field), both added to a row.
void addLabelledField(QWidget *parent, QBoxLayout *row, const QString &label, QWidget *field);
// An edit of a screen whose keys the screen itself watches (its event
// filter), as the patient search boxes are.
QLineEdit *newWatchedEdit(QWidget *screen, const char *objectName, bool readOnly);
// The list of a ward's patients by bed and name, titled "病人床位姓名(0)"
// until it is filled, and at most 200 pixels wide.
QTreeWidget *newBedPatientList(QWidget *parent, const char *objectName);
// A patient's line in that list: "<bed>床<name>", the name alone without a bed.
QString bedPatientText(const QString &bed, const QString &name);

} // namespace ward
