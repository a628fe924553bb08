#pragma once
// "医嘱提取": the ward's patients with drug order lines due by a cut-off
// date, the due lines of the current patient under the filters, and the
// extraction of the ward, the chosen patients or the chosen order groups
// into a batch that the confirmation screen then sends to the pharmacies.
#include "processing/OrderRunScreen.h"

#include <QVariantMap>

class QLabel;
class QRadioButton;
class QToolButton;

namespace ward {

class TExpandComboBox;
class TQueryTableModel;
class TWardGrid;

class TfrmBQ_Yztq : public OrderRunScreen {
    Q_OBJECT
public:
    explicit TfrmBQ_Yztq(QWidget *parent = nullptr);

    QToolButton *TBtnTQ = nullptr; // 提取(&E)
    QToolButton *TBtnSX = nullptr; // 刷新(&R)
    QToolButton *TBtnYC = nullptr; // 异常(Q)
    QToolButton *TBtnTC = nullptr; // 退出(&X)
    QToolButton *TBtnBZ = nullptr; // 帮助(&H)
    TExpandComboBox *CmbKS = nullptr; // 科室
    TExpandComboBox *CmbCQ = nullptr; // 长短类别
    TExpandComboBox *CmbXL = nullptr; // 医嘱细类
    TExpandComboBox *CmbYF = nullptr; // 药品用法
    QRadioButton *RbBQ = nullptr;     // 按 病 区
    QRadioButton *RbBR = nullptr;     // 按 病 人
    QRadioButton *RbYZZ = nullptr;    // 选中医嘱组
    TWardGrid *DBGridYZ = nullptr;
    TQueryTableModel *OrderModel = nullptr;
    QLabel *LblYZS = nullptr;         // 医嘱数：n

    void FormShow() override;
    void TBtnTQClick();
    void TBtnSXClick();
    void TBtnYCClick();
    void LoadPatients() override;
    void RefreshOrders() override;

    // The select of the patient list and of the order list, with their
    // bound values (also for the benchmarks).
    static QString PatientListSql();
    QVariantMap cutoffBinds() const;

protected:
    void clearOrders() override;

private:
    void singleExtraction();
    bool extractSelectedGroups();
    void openConfirmation();
};

} // namespace ward
