#pragma once
// "医生排班表": the dated doctor duties of every department.
#include "queries/DutyEditScreen.h"

namespace ward {

class TfrmZS_Yspbwh : public DutyEditScreen {
    Q_OBJECT
public:
    explicit TfrmZS_Yspbwh(QWidget *parent = nullptr) : DutyEditScreen(Kind::DoctorSchedule, parent) {}
};

} // namespace ward
