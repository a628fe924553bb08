#pragma once
// "医嘱预停止": the chosen orders of PreStopPatient marked to stop at a
// later time, in one run.
#include "orders/OrderStopDialog.h"

namespace ward {

class TfrmBQ_YZYTZ : public TOrderStopDialog {
    Q_OBJECT
public:
    explicit TfrmBQ_YZYTZ(QWidget *parent = nullptr);
};

} // namespace ward
