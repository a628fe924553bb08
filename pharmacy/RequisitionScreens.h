#pragma once
// The list, entry and change screens of the ward's borrowing (借药申请) and
// drug-store requisition (领药申请) documents. Both kinds are built the same
// way; each screen class of a kind only hands its data (ListSpec, EditSpec)
// to one of the two frames here, which do the work with the shared document
// piece (RequisitionDocument.h).
#include "app/BaseForms.h"
#include "pharmacy/RequisitionDocument.h"
#include "pharmacy/RequisitionLines.h"

#include <QStringList>

class QCheckBox;
class QDateEdit;
class QKeyEvent;
class QLineEdit;
class QToolButton;

namespace ward {

class TDbGridEhFilter;
class TExpandComboBox;
class TInputEditBDE;
class TOrderGridModel;
class TQueryTableModel;
class TWardGrid;

// The document number the list hands to the change screen.
inline QString BorrowDocNoToEdit;
inline QString RequisitionDocNoToEdit;

struct ListSpec {
    const DocKind *kind = nullptr;
    QString caption, right, helpTopic;
    QString listSql;          // the columns shown, from the list view
    QStringList titles;       // of the shown columns, in order
    QString requestDate;      // SRRQ00 / QLRQ00
    QString docPanel, linePanel;
    QString lineSql;          // the lines of :N
    QStringList lineTitles;
    QString hint;             // written on activation; empty: none
    QString entryForm, changeForm;
    QString *handOver = nullptr;
};

class TfrmRequisitionList : public TfrmOperateModel {
    Q_OBJECT
public:
    TfrmRequisitionList(const ListSpec &spec, QWidget *parent = nullptr);
    ~TfrmRequisitionList() override;

    QCheckBox *CheckBoxSQRQ = nullptr;
    QDateEdit *DTPSQRQ1 = nullptr;
    QDateEdit *DTPSQRQ2 = nullptr;
    QCheckBox *CheckBoxQRRQ = nullptr;
    QDateEdit *DTPQRRQ1 = nullptr;
    QDateEdit *DTPQRRQ2 = nullptr;
    QToolButton *TBtnRefresh = nullptr;
    QToolButton *TBtnFilter = nullptr;
    QToolButton *TBtnAdd = nullptr;
    QToolButton *TBtnDelete = nullptr;
    QToolButton *TBtnEdit = nullptr;
    QToolButton *TBtnHelp = nullptr;
    QToolButton *TBtnExit = nullptr;
    TWardGrid *DBGridEh1 = nullptr;
    TWardGrid *DBGridEh2 = nullptr;

    void FormShow() override;
    void FormActivate() override;
    void FormClose() override;

    void LoadDocList();
    void LoadLines();
    void TBtnAddClick();
    void TBtnEditClick();
    void TBtnDeleteClick();
    TQueryTableModel *Documents() const { return m_docs; }
    TQueryTableModel *Lines() const { return m_lines; }

private:
    QString currentValue(const QString &field) const;
    ListSpec m_spec;
    TQueryTableModel *m_docs = nullptr;
    TQueryTableModel *m_lines = nullptr;
    TDbGridEhFilter *m_filter = nullptr;
};

struct EditSpec {
    const DocKind *kind = nullptr;
    bool entry = true;
    QString caption, right, helpTopic, hint;
    QString heading, numberLabel, supplierLabel, supplierBox; // supplierBox: the combo's objectName
    QString supplierSql, defaultSupplier;
    bool trimSupplierNames = true;
    QString lookupTable, lookupStockField, lookupStockTitle; // the drug list and its stock text
    QString notFound;       // with %1 for the number
    QString saveQuestion, saveTitle; // empty: none
    bool unitCycle = false; // F12
    bool refresh = false;   // 刷新 and Enter in the number edit reload
    bool quantityFromOne = false;
    bool deleteKeyIgnored = true;
    QString *handOver = nullptr;
};

// Grid columns of the entry and change screens.
namespace ReqCol {
enum { Name, Spec, Quantity, Unit, Remark, Factor, Retail, Count };
}

class TfrmRequisitionEdit : public TfrmRequisitionLines {
    Q_OBJECT
public:
    TfrmRequisitionEdit(const EditSpec &spec, QWidget *parent = nullptr);
    ~TfrmRequisitionEdit() override;

    QLineEdit *EditSQDH = nullptr;
    TExpandComboBox *SupplierBox = nullptr;
    TInputEditBDE *IEditYPMC = nullptr;
    QToolButton *TBtnAdd = nullptr;
    QToolButton *TBtnDelete = nullptr;
    QToolButton *TBtnSave = nullptr;
    QToolButton *TBtnRefresh = nullptr;
    QToolButton *TBtnHelp = nullptr;
    QToolButton *TBtnExit = nullptr;

    void FormShow() override;
    void FormActivate() override;

    void LoadSuppliers();
    void SupplierChanged();
    void LoadDocToChange();
    void AddLine();
    void DeleteLine();
    void PickDrug();
    // Space in the unit column.
    void ShowUnitCombo();
    void ApplyUnitCombo();
    // F12 in the unit column.
    void CycleLineUnit();
    void TBtnSaveClick();
    bool ValidateLines();

    const QList<qint64> &RemovedKeys() const { return m_removed; }
    qint64 Supplier() const { return m_supplier; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool gridKey(QKeyEvent *key) override;
    void showLine(int row) override;
    void cellChanged(int row, int column) override;
    void unitChosen() override { ApplyUnitCombo(); }

private:
    void buildForm();
    bool numberTaken(db::Connection &c, const DocKind &k) const;
    ReqDocument document() const;

    EditSpec m_spec;
    QString m_number;
    qint64 m_supplier = 0;
    int m_supplierIndex = -1;
    bool m_loaded = false;
    // The change screen's document as loaded, to tell unsaved edits.
    QList<ReqLine> m_loadedLines;
    qint64 m_loadedSupplier = 0;
    bool hasUnsavedChanges() const;
};

} // namespace ward
