#pragma once
// "执行护理医嘱": the due nursing orders (non-drug orders of class 1) of the
// current patient or, patient by patient, of the whole ward; a ward run
// collects the failing patients and shows them together at the end.
#include "processing/OrderRunScreen.h"

#include <QStringList>
#include <QVariantMap>

class QLabel;
class QRadioButton;
class QToolButton;

namespace ward {

class TQueryTableModel;
class TWardGrid;

class TfrmBQ_Hlyzzx : public OrderRunScreen {
    Q_OBJECT
public:
    explicit TfrmBQ_Hlyzzx(QWidget *parent = nullptr);

    QToolButton *TBtnZX = nullptr; // 执行(&E)
    QToolButton *TBtnSX = nullptr; // 刷新(&R)
    QToolButton *TBtnTC = nullptr; // 退出(&X)
    QRadioButton *RbBR = nullptr; // 按病人
    QRadioButton *RbBQ = nullptr; // 按病区
    TWardGrid *DBGridHL = nullptr;
    TQueryTableModel *NursingModel = nullptr;
    QLabel *LblHLS = nullptr;
    // The failures of the last ward run, one per patient.
    QStringList ErrorList;

    void FormShow() override;
    void TBtnZXClick();
    void TBtnSXClick();
    void LoadPatients() override;
    void RefreshOrders() override;

    static QString PatientListSql();

protected:
    void clearOrders() override;

private:
    void execute(double stay);
};

} // namespace ward
