#pragma once
// "病区普通(医嘱外、非药)费用退费申请": the fee bills of the ward's
// in-hospital patients with their lines and each line's refund state; the
// nurse applies for the refund of lines (SP_BQ_PTFYTF, 1) or withdraws the
// application (0). The refund itself is the accounts office's. Every
// command needs the right of the menu command BQ_J_TFSQ.
#include "app/BaseForms.h"
#include "charging/RefundRules.h"

#include <memory>

class QLabel;
class QToolButton;

namespace ward {

class BoundSelect;
class TQueryTableModel;
class TWardGrid;

class TfrmBQ_TF : public TfrmChildModel {
    Q_OBJECT
public:
    explicit TfrmBQ_TF(QWidget *parent = nullptr);
    ~TfrmBQ_TF() override;
    bool StartsMaximised() const override { return true; }

    QToolButton *TBtnSearch = nullptr, *BtnRefresh = nullptr, *TBtnCancel = nullptr, *TBtnExit = nullptr,
                *BtnHelp = nullptr;
    RefundSearchFields Search;
    TWardGrid *DBGridEhFy = nullptr, *DBGridEhFymx = nullptr;
    QLabel *LabelFooter = nullptr; // the line list's footer: count and sums

    TQueryTableModel *Bills() const { return m_bills.get(); }
    TQueryTableModel *Lines() const { return m_lines.get(); }

    void FormShow() override;
    void FormClose() override;
    // 查询(&Q).
    void Query();
    // 申请退费(&T) (true) and 撤消申请(&C) (false).
    void ApplyOrWithdraw(bool apply);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void loadLines();
    void updateFooter();
    // The lines to act on: the selected rows in list order when two or more
    // are selected, else the current row.
    QList<int> chosenLines(bool *several) const;

    std::unique_ptr<TQueryTableModel> m_bills, m_lines;
    std::unique_ptr<BoundSelect> m_billSelect, m_lineSelect;
};

} // namespace ward
