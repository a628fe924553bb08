#pragma once
// The ward-patient chooser of the ward screens: the patient grid (bed, name,
// admission number), the bed box in which a nurse types a bed and presses
// Enter, and the header edits that the patient-header procedure fills.
// Every screen that works on one patient of a list at a time chooses him
// through this one piece (the charge screens, the admission screen with its
// waiting patients chosen by admission number), rather than a copy of it.
//
// The screen makes the widgets (with its own objectNames and layout) and
// hands them over; the chooser owns the grid's model and query. The list's
// SQL is the screen's own (each screen lists the patients it needs), read
// with bound values and kept for reloading; it must select RYCWH0, ZYH000,
// XM0000 and ZYID00.
#include "components/GridSort.h"
#include "components/TQueryTableModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <memory>

class QLineEdit;

namespace db {
class Connection;
}

namespace ward {

class TWardGrid;

// What the patient-header procedure tells of the current patient.
struct PatientHeader {
    QString number, name, sex, feeClass, insuranceKind, insuranceClass;
    double available = 0;
};

class WardPatientChooser : public QObject {
    Q_OBJECT
public:
    // The header edits the chooser fills; null ones are left out.
    struct HeaderEdits {
        QLineEdit *number = nullptr;    // 住院号
        QLineEdit *name = nullptr;      // 姓名
        QLineEdit *sex = nullptr;       // 性别
        QLineEdit *feeClass = nullptr;  // 费别
        QLineEdit *available = nullptr; // 可用金额
    };

    WardPatientChooser(QObject *parent, const QString &caption, db::Connection &connection, TWardGrid *grid,
                       QLineEdit *bedEdit, HeaderEdits header);

    TQueryTableModel *model() const { return m_model.get(); }
    BoundSelect &select() { return *m_select; }

    // Reads the list (a failure throws db::DbError) and makes the row of
    // CurrentPatientZYID current when it is listed, else the first.
    void open(const QString &sql, const QVariantMap &binds);
    void reload();
    bool isEmpty() const;
    int count() const;
    // The current row's values (empty without one).
    int currentRow() const;
    QVariant value(const QString &field) const;
    double stayId() const;

    // The column that the bed box finds and shows, and the warning for a
    // text that is not listed: the bed and "床号不正确" unless a screen
    // chooses its patients by another number (the admission screen by the
    // admission number: ZYH000, "住院号不正确").
    void setFindColumn(const QString &field, const QString &notFound);

    // Enter in the bed box: the row whose bed is the trimmed text becomes
    // current (true), else "床号不正确" as a warning with the text
    // selected (false). A blank text or an empty list does nothing (false).
    bool findBed();
    // The header of the current row through SP_BQ_GETBRXX (admission number,
    // inpatient): the edits filled; a failure shown through HandleDBError
    // under the screen's caption (false, the header left empty).
    bool loadHeader(PatientHeader *out = nullptr);
    void clearHeader();
    // The bed box takes the current row's bed (the find column's value).
    void showBed();

signals:
    // The nurse moved to another row while the grid has the focus.
    void rowChosen(int row);
    // The text of the bed box was changed by typing.
    void bedEdited();

private:
    // Ends a transaction the header read opened itself (wasOpen false).
    void endOwnRead(bool wasOpen);
    QString m_caption;
    db::Connection &m_conn;
    QPointer<TWardGrid> m_grid;
    QPointer<QLineEdit> m_bed;
    HeaderEdits m_header;
    std::unique_ptr<TQueryTableModel> m_model;
    std::unique_ptr<BoundSelect> m_select;
    bool m_filling = false;
    QString m_findColumn = QStringLiteral("RYCWH0");
    QString m_notFound = QStringLiteral("床号不正确");
};

} // namespace ward
