#pragma once
// "病人区内转科和医生变更": moves an in-ward patient to another department of
// the same ward and changes his resident, attending and director doctors
// (SP_BQ_BRQNZK); he keeps his bed. A modal dialog that the main window
// shows for BQ_L_BRZK; it stays open for the next patient.
#include "app/BaseForms.h"

class QLineEdit;
class QPushButton;

namespace ward {

class TExpandComboBox;
class TInputEditBDE;
class TWardGrid;
class WardPatientChooser;

class TfrmBQ_Brzk : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Brzk(QWidget *parent = nullptr);

    QLineEdit *EdtCh = nullptr, *EdtZyh = nullptr, *EdtXm = nullptr, *EdtXb = nullptr, *EdtFb = nullptr,
              *EdtKyje = nullptr;
    TExpandComboBox *ECmbKs = nullptr; // 转向科室
    TInputEditBDE *InpEdtZyys = nullptr, *InpEdtZzys = nullptr, *InpEdtZrys = nullptr;
    QPushButton *BtnOk = nullptr, *BtnExit = nullptr;
    TWardGrid *GridBr = nullptr;

    void FormShow() override;
    // The list's current row into the header, department and doctors.
    void ShowPatient();
    void EdtChEnter();
    // 确定(&Q).
    void BtnOkClick();

    WardPatientChooser *Patients() const { return m_patients; }
    qint64 StayId() const { return m_stay; }

private:
    void openList();
    bool filled(const TInputEditBDE *box) const;

    WardPatientChooser *m_patients = nullptr;
    qint64 m_stay = 0;
    // The header names the remembered patient (false while the bed box is
    // being edited).
    bool m_headerShown = false;
};

} // namespace ward
