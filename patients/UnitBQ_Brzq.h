#pragma once
// "病人转区登记": moves a patient of the ward to another ward and one of its
// departments. Before the move the run walks through the same open items as
// the discharge, on the same pending-items pages, with cut-offs counted
// back from now; then the target dialog (TfrmBQ_zqys) and SP_BQ_BRZKDJ.
// A hospital can require every fee bill of the stay settled first
// (BQ_ZQSFBXJS). Opened by the form name "frmBQ_BRZQ" (menu command
// BQ_L_BRZQ, and the ward browser).
#include "app/BaseForms.h"
#include "patients/DischargeRules.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QToolButton;

namespace ward {

class TGridNavigator;
class TPendingItemsPages;
class TWardGrid;
class WardPatientChooser;

class TfrmBQ_Brzq : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Brzq(QWidget *parent = nullptr);
    ~TfrmBQ_Brzq() override;

    QToolButton *TBtnZq = nullptr; // 转区(&O)
    QToolButton *TBtnSx = nullptr, *TBtnGz = nullptr, *TBtnTq = nullptr, *TBtnFq = nullptr, *TBtnZx = nullptr,
                *TBtnTz = nullptr, *TBtnYg = nullptr, *TBtnTc = nullptr, *TBtnBz = nullptr;
    TGridNavigator *DBN1 = nullptr;
    QLineEdit *EdtCh = nullptr, *EdtZyh = nullptr, *EdtXm = nullptr, *EdtXb = nullptr, *EdtFb = nullptr,
              *EdtKyje = nullptr;
    TWardGrid *GridBr = nullptr;
    QLabel *LblRs = nullptr;
    TPendingItemsPages *Pages = nullptr;

    void FormShow() override;
    // The show step: day counts, cut-offs from now, the list, the context's
    // patient.
    void ShowStep();
    void ShowPatient();
    void EdtChEnter();
    void Refresh();      // 刷新(&R)
    void TransferRun();  // 转区(&O)
    void RegisterTransfer();

    WardPatientChooser *Patients() const { return m_patients; }
    double StayId() const { return m_stay; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();

    WardPatientChooser *m_patients = nullptr;
    double m_stay = 0;
    CutoffDays m_days;
    QPointer<TWardGrid> m_navigated;
};

} // namespace ward
