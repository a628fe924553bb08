#pragma once
// "病区普通(医嘱外、非药)费用退费申请": the fee bills of the ward's
// in-hospital patients with their lines and each line's refund state; the
// nurse applies for the refund of lines (SP_BQ_PTFYTF, 1) or withdraws the
// application (0). The refund itself is the accounts office's. Every
// command needs the right of the menu command BQ_J_TFSQ.
#include "charging/RefundBillForm.h"

namespace ward {

class TfrmBQ_TF : public TRefundBillForm {
    Q_OBJECT
public:
    explicit TfrmBQ_TF(QWidget *parent = nullptr);
    ~TfrmBQ_TF() override;

    QToolButton *TBtnSearch = nullptr, *BtnRefresh = nullptr, *TBtnCancel = nullptr;
    TWardGrid *DBGridEhFymx = nullptr; // the lines; LabelFooter: their count and sums

    void FormClose() override;
    // 查询(&Q).
    void Query();
    // 申请退费(&T) (true) and 撤消申请(&C) (false).
    void ApplyOrWithdraw(bool apply);

protected:
    void updateFooter() override;

private:
    void buildForm();
    void loadLines();
    // The lines to act on: the selected rows in list order when two or more
    // are selected, else the current row.
    QList<int> chosenLines(bool *several) const;
};

} // namespace ward
