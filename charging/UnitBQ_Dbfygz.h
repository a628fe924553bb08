#pragma once
// "代办项目收费": posting the agency charge items of the ward's patients, each
// to its own account category, up to a cut-off day (ChargePosting.h holds
// the common screen).
#include "charging/ChargePosting.h"

namespace ward {

class TfrmBQ_Dbfygz : public ChargePostingScreen {
    Q_OBJECT
public:
    explicit TfrmBQ_Dbfygz(QWidget *parent = nullptr);
    static ChargePostingKind kind();
};

} // namespace ward
