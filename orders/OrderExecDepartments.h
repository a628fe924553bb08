#pragma once
// The departments that may carry out a treatment item for the ward's
// patient: those the item routing of the ward names, else those that carry
// the item out at all (the ward itself left out), and the patient's own
// department when no department is named or the item is always carried out
// by the patient's department (DLBQZX 'Y').
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace ward {

struct ExecDepartments {
    QStringList names;
    QStringList ids;
    int chosen = -1; // the department offered first
};

// Raises db::DbError.
ExecDepartments LoadExecDepartments(db::Connection &c, double itemId, const QString &wardId, double stayId,
                                    int patientDepartment);

} // namespace ward
