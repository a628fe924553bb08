#pragma once
// "护士排班表维护": the login ward's dated nurse duties, kept by hand after generation.
#include "queries/DutyEditScreen.h"

namespace ward {

class TfrmBQ_Hspbwh : public DutyEditScreen {
    Q_OBJECT
public:
    explicit TfrmBQ_Hspbwh(QWidget *parent = nullptr) : DutyEditScreen(Kind::NurseSchedule, parent) {}
};

} // namespace ward
