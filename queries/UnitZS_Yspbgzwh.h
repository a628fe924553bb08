#pragma once
// "医生排班规则表": the weekly duty rules of the doctors of every department,
// narrowed by the filters, and the generation of their duty schedules for a
// period, one call for each listed rule.
#include "queries/DutyEditScreen.h"

namespace ward {

class TfrmZS_Yspbgzwh : public DutyEditScreen {
    Q_OBJECT
public:
    explicit TfrmZS_Yspbgzwh(QWidget *parent = nullptr);
    void TBtnGenPBBClick();
};

} // namespace ward
