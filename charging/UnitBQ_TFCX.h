#pragma once
// "病区非药费用退费查询": the ward's fee bills on which ordinary fees were
// charged, and for the chosen bill the lines whose refund was applied for,
// applied for or already refunded. Read only; opened by the form name
// "frmBQ_TFCX" (no menu command names it), needing the right of the refund
// application's menu command BQ_J_TFSQ.
#include "charging/RefundBillForm.h"

namespace ward {

class TfrmBQ_TFCX : public TRefundBillForm {
    Q_OBJECT
public:
    explicit TfrmBQ_TFCX(QWidget *parent = nullptr);
    ~TfrmBQ_TFCX() override;

    QToolButton *TlBtnSearch = nullptr;
    TWardGrid *DBGridEhYwmx = nullptr; // the lines; LabelFooter: the bills' count and sums

    void FormClose() override;
    void Query();

protected:
    void updateFooter() override;

private:
    void loadLines();

    bool m_following = true;
};

} // namespace ward
