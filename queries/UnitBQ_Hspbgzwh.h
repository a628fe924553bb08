#pragma once
// "护士排班规则表": the weekly duty rules of the login ward's nurses, and the
// generation of the ward's nurse duty schedule for a period from them.
#include "queries/DutyEditScreen.h"

namespace ward {

class TfrmBQ_Hspbgzwh : public DutyEditScreen {
    Q_OBJECT
public:
    explicit TfrmBQ_Hspbgzwh(QWidget *parent = nullptr);
    // 生成排班表: asks the period and generates the ward's schedule.
    void TBtnGenPBBClick();
};

} // namespace ward
