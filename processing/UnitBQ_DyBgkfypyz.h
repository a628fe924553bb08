#pragma once
// "今日变更的口服药品医嘱打印": the oral-drug orders of the ward's
// patients that changed today (started, stopped or paused on the server's
// date), one block a patient, with "新" or "停" beside each order.
#include "app/UnitBQ_YZPublic.h"
#include "processing/OrderSheetScreen.h"

namespace ward {

class TfrmBQ_DyBgkfypyz : public TOrderSheetScreen {
    Q_OBJECT
public:
    explicit TfrmBQ_DyBgkfypyz(QWidget *parent = nullptr);

protected:
    bool Build() override;
    QString Hint() const override;

private:
    t_BRXXRecord m_patient;
};

} // namespace ward
