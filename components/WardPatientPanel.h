#pragma once
// The ward-patient chooser with widgets of its own, for the screens that lay
// out the standard patient panel: a grid of the ward's patients (bed and
// name; the screen gives the select), read-only header boxes and an
// editable bed box, all driven by the shared WardPatientChooser. Beyond the
// chooser it tells the screen of every change of the current patient (also
// on load and when the screen moves the list), keeps the header of the
// current row filled, takes Enter in the bed box itself and offers the
// selected rows of a multi-patient run.
#include <QList>
#include <initializer_list>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QHBoxLayout;
class QLineEdit;
class QWidget;

namespace ward {

class TQueryTableModel;
class TWardGrid;
class WardPatientChooser;

class WardPatientPanel : public QObject {
    Q_OBJECT
public:
    // Widgets are made with `parent` as their parent; the screen lays them
    // out. `caption` names the screen in error messages.
    WardPatientPanel(QWidget *parent, const QString &caption);

    TWardGrid *Grid = nullptr;          // "DBGridBRXX"
    TQueryTableModel *Model = nullptr;
    QLineEdit *EditCH = nullptr;        // bed, also an input
    QLineEdit *EditXM = nullptr;        // name
    QLineEdit *EditZYH = nullptr;       // admission number
    QLineEdit *EditXB = nullptr;        // sex
    QLineEdit *EditFB = nullptr;        // fee class
    QLineEdit *EditKYJE = nullptr;      // available amount

    WardPatientChooser &chooser() const { return *m_chooser; }
    // Lays the given header boxes out on `row`, each after its caption
    // ("床号", "姓名", …); the boxes not given are hidden.
    void addHeader(QHBoxLayout *row, std::initializer_list<QLineEdit *> shown);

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
    void currentChanged();
    QString field(const char *name) const;
    WardPatientChooser *m_chooser = nullptr;
    bool m_suspended = false;
    bool m_loading = false;
};

} // namespace ward
