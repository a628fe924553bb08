#pragma once
// The ward's department requisition to a pharmacy "病区领药申请": one
// document of type '01' at a time, browsed by number, written new (增加),
// changed (修改) and deleted while it is open, with the pharmacy's stock
// test, the unit list and the program-wide F5 unit switch. The document
// is read and written by the shared document piece (RequisitionDocument.h).
#include "app/BaseForms.h"
#include "pharmacy/RequisitionDocument.h"
#include "pharmacy/RequisitionLines.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QToolButton;

namespace ward {

class TDBgridEhAgent;
class TExpandComboBox;
class TInputEditBDE;
class TOrderGridModel;
class TWardGrid;

// Grid columns.
namespace CkCol {
enum { Name, Spec, Unit, Quantity, PurchasePrice, PurchaseAmount, RetailPrice, RetailAmount, Margin,
       WholesalePrice, WholesaleAmount, WholesaleMargin, Count };
}

class TfrmYF_YPCK : public TfrmRequisitionLines {
    Q_OBJECT
public:
    explicit TfrmYF_YPCK(QWidget *parent = nullptr);
    ~TfrmYF_YPCK() override;

    QToolButton *TBtnAdd = nullptr;
    QToolButton *TBtnDelete = nullptr;
    QToolButton *TBtnEdit = nullptr;
    QToolButton *TBtnSelect = nullptr;
    QToolButton *TBtnPrint = nullptr;
    QToolButton *TBtnSave = nullptr;
    QToolButton *TBtnCancel = nullptr;
    QToolButton *ToolButton1 = nullptr;
    QToolButton *TBtnExit = nullptr;
    QLineEdit *UMEdtCKDH = nullptr;
    TInputEditBDE *IEdtLYBM = nullptr;
    QLabel *lblBMMC00 = nullptr;
    QLabel *lblCZYXM0 = nullptr;
    QLabel *LabelFooter = nullptr;
    TInputEditBDE *IEdtYPMC = nullptr;
    TInputEditBDE *IEdtYPMC1 = nullptr;

    void FormShow() override;
    bool FormCloseQuery() override;

    int Mode() const { return m_mode; }
    qint64 Pharmacy() const { return m_pharmacy; }
    QString LoadedNumber() const { return m_loadedNumber; }

    void SetMode(int mode);
    void PharmacyChosen();
    void LoadByNumber();
    void TBtnAddClick();
    void TBtnEditClick();
    void TBtnDeleteClick();
    void TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnPrintClick();
    void QueryClick();
    // Takes a document chosen in the query dialog.
    void TakeQueriedDocument(qint64 pharmacy, const QString &pharmacyName, const QString &number);
    void PickDrug(TInputEditBDE *edit);
    // Ctrl+Delete in the grid while writing or changing: the current line goes.
    void DeleteLine();
    void ShowUnitList();
    void ApplyUnitList();
    void SwitchUnitF5();
    bool CheckLines();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool gridKey(QKeyEvent *key) override;
    void showLine(int row) override;
    void cellChanged(int row, int column) override;
    void unitChosen() override { ApplyUnitList(); }

private:
    void buildForm();
    void openDrugPick(const QString &typed);
    void reloadLines(const QString &number);
    // All lines dropped, the footer with them.
    void emptyLines();
    // Edit and delete act on the document loaded only while the number
    // field still shows it; otherwise the lines go and the screen says so.
    bool loadedDocumentShown();
    void appendEmptyLine();
    void updateFooter();
    bool byBatch() const;

    TDBgridEhAgent *m_agent = nullptr;
    QString m_loadedNumber;
    qint64 m_pharmacy = 0;
    int m_mode = 0;
};

} // namespace ward
