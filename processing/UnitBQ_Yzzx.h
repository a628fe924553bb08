#pragma once
// "执行医嘱": the due drug and non-drug orders of the ward's patients up to
// a date, executed for the current or chosen patients, the chosen non-drug
// lines, or, only when "按 病 区" is chosen, the whole ward.
#include "processing/OrderRunScreen.h"

#include <QVariantMap>

class QLabel;
class QRadioButton;
class QToolBar;
class QToolButton;

namespace ward {

class TExpandComboBox;
class TQueryTableModel;
class TWardGrid;

class TfrmBQ_Yzzx : public OrderRunScreen {
    Q_OBJECT
public:
    explicit TfrmBQ_Yzzx(QWidget *parent = nullptr);

    QToolBar *ToolBar1 = nullptr;    // its hint: the non-drug cut-off time
    QToolButton *TBtnZX = nullptr;   // 执行(&E)
    QToolButton *TBtnPSCL = nullptr; // 皮试处理
    QToolButton *TBtnHLYZ = nullptr; // 护理医嘱
    QToolButton *TBtnSX = nullptr;   // 刷新(&R)
    QToolButton *TBtnTC = nullptr;   // 退出(&X)
    TExpandComboBox *CmbYZLB = nullptr; // 医嘱类别
    TExpandComboBox *CmbCQ = nullptr;   // 长短类别
    TExpandComboBox *CmbXL = nullptr;   // 医嘱细类
    TExpandComboBox *CmbYF = nullptr;   // 药品用法
    TExpandComboBox *CmbKS = nullptr;   // 科室
    QRadioButton *RbBR = nullptr;  // 按 病 人
    QRadioButton *RbBQ = nullptr;  // 按 病 区
    QRadioButton *RbYZZ = nullptr; // 选中医嘱组
    TWardGrid *DBGridYP = nullptr;
    TWardGrid *DBGridFY = nullptr;
    TQueryTableModel *DrugModel = nullptr;
    TQueryTableModel *NonDrugModel = nullptr;
    QLabel *LblYPS = nullptr;
    QLabel *LblFYS = nullptr;

    void FormShow() override;
    void TBtnZXClick();
    void TBtnPSCLClick();
    void TBtnHLYZClick();
    void TBtnSXClick();
    void LoadPatients() override;
    void RefreshOrders() override;
    void KindChanged();

    static QString PatientListSql();
    QVariantMap dateBinds() const;

protected:
    void clearOrders() override;

private:
    void runOnce();
};

} // namespace ward
