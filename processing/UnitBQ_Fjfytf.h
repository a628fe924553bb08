#pragma once
// "用药附加治疗费": after a successful drug return, the extra fees charged
// with the returned drugs. The nurse ticks the fees to refund; "退费(&T)"
// writes the ticks into BQ_FJF000 and applies for the refund
// (SP_BQ_FJFYTF) in one transaction. A modal dialog made anew for each
// refund, shown only when there is a fee to offer.
#include "app/BaseForms.h"

#include <memory>

class QPushButton;

namespace ward {

class EditRowSet;
class TWardGrid;

// Set by the refund operation before the dialog loads.
inline double RefundStayId = 0;
inline double RefundOrderId = 0;
inline double RefundBatchNo = 0;

class TfrmBQ_Fjfytf : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Fjfytf(QWidget *parent = nullptr);
    ~TfrmBQ_Fjfytf() override;

    TWardGrid *DBGridEh1 = nullptr;
    QPushButton *BtnTf = nullptr, *BtnExit = nullptr;
    EditRowSet *Fees() const { return m_fees.get(); }

    // Reads the fees of the hand-over values and gives each its first
    // mark; false when there is none (or the read failed and was shown).
    bool LoadFees();
    // "退费(&T)".
    void BtnTfClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void markInitial();
    std::unique_ptr<EditRowSet> m_fees;
};

// The refund after a return: the fees of that stay, batch and order group
// (0: the whole requisition) in the dialog, shown modally when there is at
// least one.
void RefundExtraFees(double stayId, double batchNo, double orderId, QWidget *parent = nullptr);

} // namespace ward
