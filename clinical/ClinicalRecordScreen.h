#pragma once
// The frame of the record screens that keep rows of one stay of a ward
// patient in an editing grid: the diagnoses, the operations with their
// anaesthesia and the newborns of a delivery. The patient is found by his
// admission number on the login ward; the rows are edited in the modes
// "BROWSE", "Add" and "Edit" on the edit-screen controller and saved in one
// transaction after the screen's own row checks; dictionary columns are
// filled from look-up edits laid over the cell.
//
// A screen derives from it, gives its settings (caption, right, select,
// statements, columns, look-ups) in its constructor and its row checks in
// CheckRow/CheckRows.
#include "app/BaseForms.h"
#include "components/EditScreenController.h"
#include "components/TQueryOption.h"

#include <QHash>
#include <QStringList>

class QLineEdit;
namespace db {
class Connection;
}
class QToolButton;

namespace ward {

class EditRowSet;
class TGridNavigator;
class TInputEditBDE;
class TWardGrid;

class ClinicalRecordScreen : public TfrmOperateModel {
    Q_OBJECT
public:
    ~ClinicalRecordScreen() override;

    QLineEdit *EdtZyh = nullptr, *EdtXm = nullptr, *EdtXb = nullptr, *EdtCwh = nullptr;
    QToolButton *TBtnAdd = nullptr, *TBtnDelete = nullptr, *TBtnEdit = nullptr, *TBtnSave = nullptr,
                *TBtnCancel = nullptr, *TBtnRefresh = nullptr, *TBtnExit = nullptr, *TBtnHelp = nullptr,
                *TBtnFind = nullptr;
    TGridNavigator *Navigator = nullptr;
    TWardGrid *DBGridEh1 = nullptr;
    EditRowSet &Rows() { return *m_rows; }
    // "BROWSE", "Add" or "Edit".
    const QString &Mode() const { return m_mode; }
    bool IsBrowsing() const { return m_mode.compare(QLatin1String("BROWSE"), Qt::CaseInsensitive) == 0; }
    // Set when the last save committed.
    bool Saved() const { return m_saved; }
    qint64 PatientZYID() const { return m_zyid; }
    // The look-up edit of a grid column's field (null when it has none).
    TInputEditBDE *LookupOf(const QString &field) const { return m_lookups.value(field.toUpper()); }

    void TBtnAddClick();
    void TBtnEditClick();
    void TBtnDeleteClick();
    bool TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnRefreshClick();
    void TBtnHelpClick();
    // Leaving the admission-number edit.
    void EdtZyhExit();
    // Shows the look-up of the current cell's column over it, with the
    // focus in it and `typed` as its text (the grid's key rule calls it).
    bool ShowLookup(const QString &typed);

    bool FormCloseQuery() override;

protected:
    ClinicalRecordScreen(const QString &caption, const QString &right, const QString &helpTopic,
                         QWidget *parent = nullptr);

    // ---- What a screen gives --------------------------------------------------
    enum class LookupKeys { SpaceOnly, AnyKey };
    struct Settings {
        QString select; // the rows of one stay, ":ZYID00" bound
        QString insertSql, modifySql, deleteSql;
        QString browseDeleteSql; // a delete in "BROWSE", bound with the row's values
        QList<std::pair<QString, QString>> columns;
        QList<int> widths;
        QStringList readOnly;
        QStringList numeric;   // typed values must be numbers
        bool femaleOnly = false;
        bool locateOnCreate = true; // the current patient located when the screen is created
        bool clearSexWhenEmpty = true;
        LookupKeys keys = LookupKeys::SpaceOnly;
    };
    // Called once by the screen's constructor: builds the grid and reads
    // the current patient.
    void setUp(const Settings &settings);
    // A look-up edit over the column of `field`; its chosen row is handed to
    // Picked. `rows` the length of its list.
    TInputEditBDE *addLookup(const QString &field, const char *objectName, const QString &table,
                             const QList<std::tuple<QString, QString, int, bool>> &fields, const QString &code,
                             const QString &name, const QString &pinyin, const QString &wubi, int rows,
                             TSRMValue searchFirst = svBM);

    // A new row's defaults.
    virtual void NewRow(EditRowSet &rows, int row) { Q_UNUSED(rows) Q_UNUSED(row) }
    // A row chosen from the look-up of `field` for `row`.
    virtual void Picked(const QString &field, int row, const QStringList &values) = 0;
    // The row pass of a save, over every row in grid order; `first` for the
    // first row. The screen keeps its carried values between the calls.
    virtual RowCheck CheckRow(EditRowSet &rows, int row, bool first) = 0;
    // After the row pass: the rows as a whole (an empty grid included).
    virtual RowCheck CheckRows(EditRowSet &rows, int &row) = 0;
    // A row that the delete command refuses in "BROWSE" (says why).
    virtual bool RefuseBrowseDelete(int row) { Q_UNUSED(row) return false; }
    // Runs in the transaction of a delete in "BROWSE", after the delete.
    virtual void AfterBrowseDelete(db::Connection &c) { Q_UNUSED(c) }

    // The row's patient values, set when they differ.
    void stampPatient(EditRowSet &rows, int row);
    // Sets a value only when it differs, so that unchanged rows stay so.
    static void setIfDiffers(EditRowSet &rows, int row, const QString &field, const QVariant &value);
    qint64 m_brid = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool locate();
    void openRows();
    void closeRows();
    void setMode(const QString &mode);
    void hideLookups();
    void lookupExit(const QString &field);
    void gridKey(bool back);
    void checkTyped(int row, int column);
    bool guard();

    QString m_caption, m_right, m_topic;
    Settings m_settings;
    EditRowSet *m_rows = nullptr;
    EditScreenController *m_edit = nullptr;
    QHash<QString, TInputEditBDE *> m_lookups; // upper-cased field
    QString m_mode;
    bool m_saved = false;
    bool m_checking = false;
    qint64 m_zyid = 0;
    int m_pickRow = -1;
    QString m_pickField;
};

} // namespace ward
