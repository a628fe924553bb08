#pragma once
// "医嘱打印": a patient's order sheet: the order rows an order screen
// shows for one patient (PrintOrderRows of PrintOrderPatient), as that
// screen shows them, on one sheet of seven columns.
#include "app/UnitBQ_YZPublic.h"
#include "processing/OrderSheetScreen.h"

namespace ward {

class TfrmBQ_YZDY : public TOrderSheetScreen {
    Q_OBJECT
public:
    explicit TfrmBQ_YZDY(QWidget *parent = nullptr);

protected:
    bool Build() override;
    QString Hint() const override;

private:
    t_BRXXRecord m_patient;
};

} // namespace ward
