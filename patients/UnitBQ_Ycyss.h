#pragma once
// "病人预出院登记": registers the planned discharge date and time of a
// patient on the ward (written into the stay's discharge-registration date
// and time) and withdraws it. The in-ward patients without a planned date
// on the left, those with one on the right. Opened by the form name
// "frmBQ_YCYSS" (menu command BQ_L_YCYSSDJ).
#include "app/BaseForms.h"

#include <memory>

class QLineEdit;
class QRadioButton;
class QToolButton;

namespace ward {

class BoundSelect;
class TQueryTableModel;
class TWardGrid;
class WardPatientChooser;

class TfrmBQ_Ycyss : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Ycyss(QWidget *parent = nullptr);
    ~TfrmBQ_Ycyss() override;

    QToolButton *TBtnYcy = nullptr;  // 预出院(&O)
    QToolButton *TBtnQxcy = nullptr; // 取消出院
    QToolButton *TBtnSx = nullptr;   // 刷新(&R)
    QToolButton *TBtnTc = nullptr;   // 退出(&X)
    QToolButton *TBtnBz = nullptr;   // 帮助(&H)
    QLineEdit *EdtCh = nullptr, *EdtZyh = nullptr, *EdtXm = nullptr, *EdtXb = nullptr, *EdtFb = nullptr,
              *EdtKyje = nullptr;
    TWardGrid *GridZybr = nullptr; // in the ward, no planned date
    QRadioButton *RbYcybr = nullptr; // 预出院病人
    TWardGrid *GridYcybr = nullptr; // pre-discharged

    void FormShow() override;
    // Opening and 刷新: both lists, the context's patient made current.
    void Reload();
    void ShowPatient();
    void EdtChEnter();
    // 预出院(&O) and 取消出院.
    void PreDischarge();
    void Withdraw();

    WardPatientChooser *Patients() const { return m_patients; }
    TQueryTableModel *PreDischarged() const { return m_rightModel.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void openRight();
    bool writePlan(qint64 stay, const QVariant &date, const QVariant &time);

    WardPatientChooser *m_patients = nullptr;
    std::unique_ptr<TQueryTableModel> m_rightModel;
    std::unique_ptr<BoundSelect> m_rightSelect;
};

} // namespace ward
