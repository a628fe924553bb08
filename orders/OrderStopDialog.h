#pragma once
// The two dialogs that stop a patient's orders in one run: stop-all
// ("医嘱全部停止", TfrmBQ_YZQBTZ, every running order of the patient) and
// pre-stop ("医嘱预停止", TfrmBQ_YZYTZ, the chosen orders marked to stop at
// a later time). Both take the orders from StopOrderRows and the patient
// from StopAllPatient or PreStopPatient when shown, and change every order
// of the run in one transaction.
#include "app/BaseForms.h"
#include "app/UnitBQ_YZPublic.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace ward {

class TInputEditBDE;
class TWardGrid;

class TOrderStopDialog : public TfrmOperateModel {
    Q_OBJECT
public:
    QToolButton *TBtnTZ = nullptr;
    QToolButton *TBtnHelp = nullptr;
    QToolButton *TBtnExit = nullptr;
    TWardGrid *Grid = nullptr; // tsGridYZTZ or tsGridYZYTZ
    QLabel *LabelTZYS = nullptr;
    TInputEditBDE *IEditTZYS = nullptr;
    QLabel *LabelTZSJ = nullptr;
    QLineEdit *MaskEditTZSJ = nullptr;

    void FormShow() override;
    void FormActivate() override;
    void TBtnTZClick();
    void TBtnHelpClick();
    void TBtnExitClick();
    // The orders of the run (a copy of StopOrderRows taken when shown).
    const QList<t_GroupXXRecord> &Orders() const { return m_orders; }

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    // preStop: the pre-stop dialog (mode 5, no operator on non-drug calls).
    TOrderStopDialog(bool preStop, QWidget *parent);

private:
    bool m_preStop;
    QList<t_GroupXXRecord> m_orders;
    t_BRXXRecord m_patient;
};

} // namespace ward
