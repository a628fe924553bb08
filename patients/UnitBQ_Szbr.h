#pragma once
// "收治病人": the ward's patients waiting for a bed beside the ward's empty
// beds; a nurse picks a patient, presses 收治, completes the admission
// dialog (TfrmBQ_Szys) and SP_BQ_SZBR puts the patient into the bed.
// Opened by the form name "frmBQ_SZBR" (menu command BQ_L_SZBR).
#include "app/BaseForms.h"

#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;

namespace ward {

class BoundSelect;
class TQueryTableModel;
class WardBedList;
class TWardGrid;
class WardPatientChooser;

class TfrmBQ_Szbr : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Szbr(QWidget *parent = nullptr);
    ~TfrmBQ_Szbr() override;

    QToolButton *TBtnSz = nullptr, *TBtnRefresh = nullptr, *TBtnExit = nullptr, *TBtnHelp = nullptr;
    QLineEdit *EdtZyh = nullptr, *EdtXm = nullptr, *EdtXb = nullptr, *EdtRyqk = nullptr, *EdtFb = nullptr,
              *EdtKyje = nullptr;
    QLabel *LblCw = nullptr; // the registered or former bed
    TWardGrid *DBGridEhDdbr = nullptr; // waiting patients
    TWardGrid *DBGridEhKc = nullptr;   // empty beds

    void FormShow() override;
    // Opening and 刷新: both lists again, the first waiting patient shown.
    void RefreshLists();
    // The current waiting patient into the header.
    void ShowPatient();
    // Enter in the admission-number box.
    void EdtZyhEnter();
    // 收治(&S).
    void TBtnSzClick();

    WardPatientChooser *Patients() const { return m_patients; }
    TQueryTableModel *Beds() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();

    WardPatientChooser *m_patients = nullptr;
    std::unique_ptr<WardBedList> m_beds;
};

} // namespace ward
