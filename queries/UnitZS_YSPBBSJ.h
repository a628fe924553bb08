#pragma once
// "生成医生排班表": the period for which the doctors' duty schedules are
// generated; from today to one month after today.
#include "queries/UnitBQ_HSPBBSJ.h"

namespace ward {

class TfrmZS_YSPBBSJ : public TfrmBQ_HSPBBSJ {
    Q_OBJECT
public:
    explicit TfrmZS_YSPBBSJ(QWidget *parent = nullptr);
};

} // namespace ward
