#pragma once
#include <QIcon>
#include <QList>
#include <QListWidget>
#include <QString>

namespace ward {

// One patient as the ward-patient chooser shows him.
struct WardPatientEntry {
    QString bed;
    QString name;
    QString sex;
    QString admissionNo;
    bool warn = false; // drawn in red (a patient in arrears)
};

// The ward-patient chooser's list, shared by the ward screens that work one
// patient at a time: one picture item per patient, in the order given,
// captioned with the trimmed bed number, a blank and the trimmed name (the
// name alone without a bed), pictured as a man for "男" and as a woman
// otherwise. The screen keeps its patient records in the same order and
// finds a patient by the bed or admission number typed in its header.
class TWardPatientList : public QListWidget {
    Q_OBJECT
public:
    explicit TWardPatientList(QWidget *parent = nullptr);

    // Replaces the items, leaving none current; emits no change of the
    // current row.
    void setPatients(const QList<WardPatientEntry> &patients);
    const QList<WardPatientEntry> &patients() const { return m_patients; }
    // The first patient whose trimmed bed (admission number) equals the
    // trimmed text; -1 when none.
    int indexOfBed(const QString &bed) const;
    int indexOfAdmissionNo(const QString &admissionNo) const;
    // Makes the patient current and visible; -1 leaves none current.
    // `notify` false keeps the current-row signal quiet.
    void setCurrentPatient(int index, bool notify = true);

    static QString caption(const WardPatientEntry &patient);
    static QIcon patientIcon(bool male);

private:
    QList<WardPatientEntry> m_patients;
};

} // namespace ward
