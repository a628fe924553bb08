#pragma once
// "病区非药费用退费查询": the ward's fee bills on which ordinary fees were
// charged, and for the chosen bill the lines whose refund was applied for,
// applied for or already refunded. Read only; opened by the form name
// "frmBQ_TFCX" (no menu command names it), needing the right of the refund
// application's menu command BQ_J_TFSQ.
#include "app/BaseForms.h"
#include "charging/RefundRules.h"

#include <memory>

class QLabel;
class QToolButton;

namespace ward {

class BoundSelect;
class TQueryTableModel;
class TWardGrid;

class TfrmBQ_TFCX : public TfrmChildModel {
    Q_OBJECT
public:
    explicit TfrmBQ_TFCX(QWidget *parent = nullptr);
    ~TfrmBQ_TFCX() override;
    bool StartsMaximised() const override { return true; }

    QToolButton *TlBtnSearch = nullptr, *TBtnExit = nullptr, *BtnHelp = nullptr;
    RefundSearchFields Search;
    TWardGrid *DBGridEhFy = nullptr, *DBGridEhYwmx = nullptr;
    QLabel *LabelFooter = nullptr; // the bill list's footer: count and sums

    TQueryTableModel *Bills() const { return m_bills.get(); }
    TQueryTableModel *Lines() const { return m_lines.get(); }

    void FormShow() override;
    void FormClose() override;
    void Query();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadLines();
    void updateFooter();

    std::unique_ptr<TQueryTableModel> m_bills, m_lines;
    std::unique_ptr<BoundSelect> m_billSelect, m_lineSelect;
    bool m_following = true;
};

} // namespace ward
