#pragma once
// "选择打印内容": what the execution screen prints. 确定 stores the chosen
// item in SelectedPrintContent; 取消 leaves it at -1, which the caller sets
// before showing the dialog.
#include "app/BaseForms.h"

class QButtonGroup;
class QPushButton;
class QRadioButton;

namespace ward {

// 0 the drug list, 1 the per-patient list, 2 the application forms; -1 none.
inline int SelectedPrintContent = -1;

class TFrmYJ_SelectPrint : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TFrmYJ_SelectPrint(QWidget *parent = nullptr);

    QRadioButton *RbDrugs = nullptr;    // 打印皮试、用药项目
    QRadioButton *RbPatients = nullptr; // 按病人打印
    QRadioButton *RbForms = nullptr;    // 打印申请单
    QPushButton *BtnOk = nullptr;       // 确定(&O)
    QPushButton *BtnCancel = nullptr;   // 取消(&C)

    int ChosenIndex() const;
};

} // namespace ward
