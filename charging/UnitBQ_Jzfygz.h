#pragma once
// "常规收费项目过账": posting the regular charge items of the ward's patients up
// to a cut-off day (ChargePosting.h holds the common screen).
#include "charging/ChargePosting.h"

namespace ward {

class TfrmBQ_Jzfygz : public ChargePostingScreen {
    Q_OBJECT
public:
    explicit TfrmBQ_Jzfygz(QWidget *parent = nullptr);
    static ChargePostingKind kind();
};

} // namespace ward
