/*
 * Builds the "选择打印内容" dialog: three radio buttons in one group box, with 申请单 checked from the
 * start, and 确定/取消 buttons. 确定 copies the checked button's index into the shared
 * SelectedPrintContent and then accepts; 取消 only rejects.
 */
#include "clinical/UnitYJ_SelectPrint.h"

#include "components/WidgetHelpers.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ward {

TFrmYJ_SelectPrint::TFrmYJ_SelectPrint(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("FrmYJ_SelectPrint"));
    setWindowTitle(QStringLiteral("选择打印内容"));
    auto *root = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("选择打印内容"), this);
    group->setObjectName(QStringLiteral("RgContent"));
    auto *g = new QVBoxLayout(group);
    RbDrugs = addRadioButton(group, g, "RbDrugs", QStringLiteral("打印皮试、用药项目"));
    RbPatients = addRadioButton(group, g, "RbPatients", QStringLiteral("按病人打印"));
    RbForms = addRadioButton(group, g, "RbForms", QStringLiteral("打印申请单"));
    RbForms->setChecked(true);
    root->addWidget(group);
    addDialogButtons(this, root, &BtnOk, QStringLiteral("确定(&O)"), &BtnCancel, QStringLiteral("取消(&C)"));
    connect(BtnOk, &QPushButton::clicked, this, [this] {
        // The index is stored before accept() so that the caller can read SelectedPrintContent as
        // soon as the dialog returns.
        SelectedPrintContent = ChosenIndex();
        accept();
    });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TFrmYJ_SelectPrint::ChosenIndex() const
{
    // The buttons are checked in order and map to 0, 1 and 2; -1 comes back only when none of them
    // is checked.
    if (RbDrugs->isChecked())
        return 0;
    if (RbPatients->isChecked())
        return 1;
    if (RbForms->isChecked())
        return 2;
    return -1;
}

} // namespace ward
