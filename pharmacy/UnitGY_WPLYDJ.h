#pragma once
// "物品领用申请": the goods requisitions the user wrote for the ward, states
// '1' and '2', in a date range, with the lines of the current one. New and
// changed requisitions are written in TfrmGY_WPLYMX.
#include "app/BaseForms.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QToolButton;

namespace ward {

class TQueryTableModel;
class TWardGrid;
struct GoodsRequisitionHandOver;

class TfrmGY_WPLYDJ : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmGY_WPLYDJ(QWidget *parent = nullptr);
    ~TfrmGY_WPLYDJ() override;

    QToolButton *TBtnRefresh = nullptr, *TBtnAdd = nullptr, *TBtnDelete = nullptr, *TBtnEdit = nullptr,
                *TBtnExit = nullptr, *TBtnHelp = nullptr;
    QDateEdit *DTPFrom = nullptr, *DTPEnd = nullptr;
    QPushButton *BtnReConfirm = nullptr;
    TWardGrid *DBGridEh1 = nullptr, *DBGridEh2 = nullptr;
    // Under each grid: "合计:" and the number of rows it shows.
    QLabel *LblQldFooter = nullptr, *LblMxFooter = nullptr;

    void FormShow() override;
    void FormActivate() override;
    void Refresh();
    void TBtnAddClick();
    void TBtnEditClick();
    void TBtnDeleteClick();
    void BtnReConfirmClick();

    TQueryTableModel *Requisitions() const { return m_heads; }
    TQueryTableModel *Lines() const { return m_lines; }

private:
    void loadLines();
    void updateFooters();
    void runDialog(const GoodsRequisitionHandOver &h);

    TQueryTableModel *m_heads = nullptr, *m_lines = nullptr;
};

} // namespace ward
