#pragma once
// "床位收费项目过账": posting the bed charge items of the ward's patients up to
// a cut-off day (ChargePosting.h holds the common screen).
#include "charging/ChargePosting.h"

namespace ward {

class TfrmBQ_Cwfygz : public ChargePostingScreen {
    Q_OBJECT
public:
    explicit TfrmBQ_Cwfygz(QWidget *parent = nullptr);
    static ChargePostingKind kind();
};

} // namespace ward
