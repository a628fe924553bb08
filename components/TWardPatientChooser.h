#pragma once
// The ward-patient chooser that the ward screens share: a grid of the
// ward's patients (bed and name; the screen gives the select), read-only
// header boxes filled from the current row and from the patient-header
// procedure, and an editable bed box. Enter in the bed box finds the typed
// bed in the list (exact match) and shows that patient, or warns "床号不正确"
// and selects the text; editing the box empties the header boxes. When the
// list is loaded, the patient of the ward context (CurrentPatientZYID) is
// made current when he is in it.
#include <QObject>
#include <QList>
#include <QString>
#include <QVariantMap>

class QLineEdit;
class QWidget;

namespace ward {

class TQueryTableModel;
class TWardGrid;

class TWardPatientChooser : public QObject {
    Q_OBJECT
public:
    // Widgets are made with `parent` as their parent; the screen lays them
    // out. `caption` names the screen in error messages.
    TWardPatientChooser(QWidget *parent, const QString &caption);

    TWardGrid *Grid = nullptr;          // "DBGridBRXX"
    TQueryTableModel *Model = nullptr;
    QLineEdit *EditCH = nullptr;        // bed, also an input
    QLineEdit *EditXM = nullptr;        // name
    QLineEdit *EditZYH = nullptr;       // admission number
    QLineEdit *EditXB = nullptr;        // sex
    QLineEdit *EditFB = nullptr;        // fee class
    QLineEdit *EditKYJE = nullptr;      // available amount

    // Loads the list (columns RYCWH0, XM0000, ZYH000, ZYID00 at least) and
    // makes the context's patient current when present, else the first row.
    // A failing select raises db::DbError.
    void load(const QString &sql, const QVariantMap &binds);
    bool isOpen() const;
    int rowCount() const;
    int currentRow() const; // a row of the list, -1 when none
    void setCurrentRow(int row);
    double currentStay() const; // 0 when none
    QString currentBed() const;
    QString currentName() const;
    QString currentNumber() const;
    double stayAt(int row) const;
    // The selected rows in list order (the rows as shown).
    QList<int> selectedRows() const;

    // While suspended, moving in the list neither refreshes the header nor
    // tells the screen.
    void setRefreshSuspended(bool suspended) { m_suspended = suspended; }
    // Fills the header for the current row (list values, then the
    // patient-header procedure; its failure is shown and leaves its boxes).
    void refreshHeader();
    // Enter in the bed box.
    void findTypedBed();

signals:
    // The current patient changed (also on load); the header is filled.
    void patientChanged();
    // The bed box was edited: the header is empty, the screen empties what
    // depends on the patient.
    void bedEdited();

private:
    void clearHeader(bool withBed);
    QString m_caption;
    bool m_suspended = false;
    bool m_loading = false;
};

} // namespace ward
