#pragma once
// "病人出院登记": ends a patient's stay on the ward. The ward's in-hospital
// patients on the left; for the chosen one the pending-items pages show
// what is still open. "出院(&O)" walks through the open items up to the
// cut-offs derived from the discharge date (extracting, executing, posting
// and stopping, voiding what will not be collected), asks for the approving
// doctor and registers the discharge; "取消住院(&Q)" cancels an admission
// when nothing is open. Opened by the form name "frmBQ_BRCYDJ" (menu
// command BQ_L_BRCYDJ).
#include "patients/PendingItemsScreen.h"

class QDateEdit;
class QSpinBox;

namespace ward {

class TfrmBQ_Brcydj : public TPendingItemsScreen {
    Q_OBJECT
public:
    explicit TfrmBQ_Brcydj(QWidget *parent = nullptr);
    ~TfrmBQ_Brcydj() override;

    QToolButton *TBtnCy = nullptr;   // 出院(&O)
    QToolButton *TBtnQxzy = nullptr; // 取消住院(&Q)
    QToolButton *TBtnCyxj = nullptr; // 病人出院小结
    QDateEdit *DtpCyrq = nullptr; // 出院日期
    QSpinBox *SpinHour = nullptr; // 点

    void DischargeDateChanged();
    // 出院(&O): the discharge run.
    void DischargeRun();
    // 取消住院(&Q).
    void CancelAdmissionClick();
    // True when the patient was registered (the screen then shows the
    // ward again).
    bool RegisterDischarge();
    bool CancelAdmission();

    const CutoffDays &Days() const { return m_days; }

protected:
    // The discharge date starts at today; the cut-offs follow it.
    void ShowCutoffs(const QDate &today) override;
    void PatientChosen() override;

private:
    void buildForm();
    bool register_(bool cancel);

    bool m_showing = false;
};

} // namespace ward
