#pragma once
// "病人转区登记": moves a patient of the ward to another ward and one of its
// departments. Before the move the run walks through the same open items as
// the discharge, on the same pending-items pages, with cut-offs counted
// back from now; then the target dialog (TfrmBQ_zqys) and SP_BQ_BRZKDJ.
// A hospital can require every fee bill of the stay settled first
// (BQ_ZQSFBXJS). Opened by the form name "frmBQ_BRZQ" (menu command
// BQ_L_BRZQ, and the ward browser).
#include "patients/PendingItemsScreen.h"

#include <QPointer>

namespace ward {

class TGridNavigator;
class TWardGrid;

class TfrmBQ_Brzq : public TPendingItemsScreen {
    Q_OBJECT
public:
    explicit TfrmBQ_Brzq(QWidget *parent = nullptr);
    ~TfrmBQ_Brzq() override;

    QToolButton *TBtnZq = nullptr; // 转区(&O)
    TGridNavigator *DBN1 = nullptr;

    void TransferRun();  // 转区(&O)
    // True when the patient was transferred (the screen then shows the
    // ward again).
    bool RegisterTransfer();

protected:
    // Cut-offs counted back from now.
    void ShowCutoffs(const QDate &today) override;

private:
    void buildForm();

    QPointer<TWardGrid> m_navigated;
};

} // namespace ward
