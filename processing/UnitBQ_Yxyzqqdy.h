#pragma once
// "医嘱打印": the current valid orders of the ward's patients
// (WardPatients; only those of SelectedPatientZYIDs when it names any),
// one block a patient with orders, on one sheet.
#include "app/UnitBQ_YZPublic.h"
#include "processing/OrderSheetScreen.h"

namespace ward {

class TfrmBQ_Yxyzqqdy : public TOrderSheetScreen {
    Q_OBJECT
public:
    explicit TfrmBQ_Yxyzqqdy(QWidget *parent = nullptr);

protected:
    bool Build() override;
    QString Hint() const override;

private:
    t_BRXXRecord m_patient;
};

} // namespace ward
