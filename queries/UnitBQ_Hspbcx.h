#pragma once
// "护士排班表查询": the nurse duty schedule of the login ward, read only, sorted by badge number.
#include "queries/DutyEditScreen.h"

namespace ward {

class TfrmBQ_Hspbcx : public DutyEditScreen {
    Q_OBJECT
public:
    explicit TfrmBQ_Hspbcx(QWidget *parent = nullptr) : DutyEditScreen(Kind::NurseQuery, parent) {}
};

} // namespace ward
