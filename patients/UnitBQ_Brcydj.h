#pragma once
// "病人出院登记": ends a patient's stay on the ward. The ward's in-hospital
// patients on the left; for the chosen one the pending-items pages show
// what is still open. "出院(&O)" walks through the open items up to the
// cut-offs derived from the discharge date (extracting, executing, posting
// and stopping, voiding what will not be collected), asks for the approving
// doctor and registers the discharge; "取消住院(&Q)" cancels an admission
// when nothing is open. Opened by the form name "frmBQ_BRCYDJ" (menu
// command BQ_L_BRCYDJ).
#include "app/BaseForms.h"
#include "patients/DischargeRules.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

namespace ward {

class TPendingItemsPages;
class TWardGrid;
class WardPatientChooser;

class TfrmBQ_Brcydj : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Brcydj(QWidget *parent = nullptr);
    ~TfrmBQ_Brcydj() override;

    QToolButton *TBtnCy = nullptr;   // 出院(&O)
    QToolButton *TBtnQxzy = nullptr; // 取消住院(&Q)
    QToolButton *TBtnSx = nullptr;   // 刷新(&R)
    QToolButton *TBtnGz = nullptr;   // 过账(&G)
    QToolButton *TBtnTq = nullptr;   // 提取(&T)
    QToolButton *TBtnFq = nullptr;   // 废弃(&C)
    QToolButton *TBtnZx = nullptr;   // 执行(&E)
    QToolButton *TBtnTz = nullptr;   // 停止(&S)
    QToolButton *TBtnYg = nullptr;   // 费用预估(&F)
    QToolButton *TBtnTc = nullptr;   // 退出(&X)
    QToolButton *TBtnBz = nullptr;   // 帮助(&H)
    QToolButton *TBtnCyxj = nullptr; // 病人出院小结
    QLineEdit *EdtCh = nullptr, *EdtZyh = nullptr, *EdtXm = nullptr, *EdtXb = nullptr, *EdtFb = nullptr,
              *EdtKyje = nullptr;
    QDateEdit *DtpCyrq = nullptr; // 出院日期
    QSpinBox *SpinHour = nullptr; // 点
    TWardGrid *GridBr = nullptr;
    QLabel *LblRs = nullptr; // 在院人数共: n 人
    TPendingItemsPages *Pages = nullptr;

    void FormShow() override;
    // The show step: day counts, dates, the list, the context's patient.
    void ShowStep();
    // The list's current row becomes the screen's patient.
    void ShowPatient();
    void EdtChEnter();
    void DischargeDateChanged();
    // 刷新(&R): the pages, or the whole screen from the list or bed field.
    void Refresh();
    // 出院(&O): the discharge run.
    void DischargeRun();
    // 取消住院(&Q).
    void CancelAdmissionClick();
    void RegisterDischarge();
    void CancelAdmission();

    WardPatientChooser *Patients() const { return m_patients; }
    double StayId() const { return m_stay; }
    const CutoffDays &Days() const { return m_days; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    bool readDays();
    void register_(bool cancel);
    // The date dialog of a run step: the chosen date, or nothing (Cancel).
    std::optional<QDate> askDate(const QString &info, const QDate &preset);

    WardPatientChooser *m_patients = nullptr;
    double m_stay = 0;
    CutoffDays m_days;
    bool m_showing = false;
};

} // namespace ward
