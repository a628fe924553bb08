#pragma once
// "医嘱全部停止": every running order of StopAllPatient stopped in one run.
#include "orders/OrderStopDialog.h"

namespace ward {

class TfrmBQ_YZQBTZ : public TOrderStopDialog {
    Q_OBJECT
public:
    explicit TfrmBQ_YZQBTZ(QWidget *parent = nullptr);
};

} // namespace ward
