#pragma once
// The loose prescription maintenance "零散处方维护": the ward's patients on
// the left, the chosen patient's prescriptions as a tree by state, the
// header and lines of the prescription chosen; from here a prescription is
// deleted, voided, copied, charged, put up for a refund or printed, and the
// entry, change and print screens are opened by form name.
#include "app/BaseForms.h"
#include "app/UnitBQ_YZPublic.h"
#include "pharmacy/PrescriptionRules.h"

class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ward {

class TWardGrid;
class TWardPatientList;

class TfrmBQ_LSCFWH : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmBQ_LSCFWH(QWidget *parent = nullptr);
    ~TfrmBQ_LSCFWH() override;

    QToolButton *TBtnRefresh = nullptr;
    QToolButton *TBtnAdd = nullptr;
    QToolButton *TBtnDelete = nullptr;
    QToolButton *TBtnEdit = nullptr;
    QToolButton *TBtnCopy = nullptr;
    QToolButton *TBtnVoid = nullptr;
    QToolButton *TBtnCharge = nullptr;
    QToolButton *TBtnRefund = nullptr;
    QToolButton *TBtnPrint = nullptr;
    QToolButton *TBtnExit = nullptr;
    QToolButton *TBtnHelp = nullptr;
    TWardPatientList *ListViewBRXX = nullptr;
    QLabel *LblPatients = nullptr; // the list's title with its count
    QTreeWidget *TrVwCFXX = nullptr;
    QLineEdit *EditCH = nullptr;
    QLineEdit *EditZYH = nullptr;
    QLineEdit *EditCFH = nullptr;
    QLineEdit *EditXM = nullptr;
    QLineEdit *EditXB = nullptr;
    QLineEdit *EditYS = nullptr;
    QLineEdit *EditYPLB = nullptr;
    QLineEdit *EditYF = nullptr;
    QLineEdit *EditCFJE = nullptr;
    QLineEdit *EditCZY = nullptr;
    QLineEdit *EditKFRQ = nullptr;
    QLineEdit *EditKFSJ = nullptr;
    QLineEdit *EditZYTS = nullptr;
    QLineEdit *EditZYDJS = nullptr;
    QLineEdit *EditZJYF = nullptr;
    QLineEdit *EditZF = nullptr;
    QLineEdit *EditCFLY = nullptr;
    QLabel *LblKsly = nullptr;
    TWardGrid *tsGridCFMX = nullptr;

    void FormShow() override;
    void FormActivate() override;

    void LoadWardPatientList();
    void SelectPatient(int index);
    // Enter in the bed (true) or admission-number field.
    void FindWardPatient(bool byBed);
    // Enter in the prescription-number field.
    void FindPrescription();
    void LoadPrescriptionTree();
    void SelectTreeNode(QTreeWidgetItem *item);
    void LoadPrescription(const QString &number);
    void ClearPrescriptionHeader();
    void UpdateActionButtons(QTreeWidgetItem *item);

    void TBtnRefreshClick();
    void TBtnAddClick();
    void TBtnEditClick();
    void TBtnDeleteClick();
    void TBtnVoidClick();
    void TBtnChargeClick();
    void TBtnCopyClick();
    void TBtnRefundClick();
    void TBtnPrintClick();

    int SelectedPatient() const { return m_selected; }
    const QString &CurrentNumber() const { return m_number; }
    // The tree node of a prescription number (null when it has none).
    QTreeWidgetItem *NodeOf(const QString &number) const;
    QTreeWidgetItem *StateNode(int index) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void showPatientFields(int index);
    void clearPatientFields();
    ScripActionContext actionContext() const;
    bool checkAction(ScripAction action);
    // Calls a maintenance procedure and commits; on success the tree and the
    // patient's fields are rebuilt and the header emptied. `quietCaption`:
    // the error caption (the delete, void and charge errors show an empty
    // caption after the roll-back, the others before it).
    bool runProcedure(const QString &name, const QList<std::pair<QString, QVariant>> &params, bool errorAfterRollback,
                      const QString &errorCaption);
    void afterSuccess();
    // Delete (mode 1) or void (mode 2) through SP_BQ_ZYCFQT: the right, the
    // action's check, then the question asked once they passed.
    void withdraw(ScripAction action, int mode, const std::function<QString()> &question);
    t_BRXXRecord selectedOrEmpty(bool forEntry) const;

    int m_selected = -1;
    QString m_number, m_state, m_doctor, m_ksly, m_category;
    int m_department = 0; // of the loaded prescription's patient
    bool m_filling = false;
    bool m_shown = false;
};

} // namespace ward
