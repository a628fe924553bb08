#pragma once
// "病人床位收费项目维护": the bed charge items of the ward's patients, each
// tied to one of the beds the patient holds. The screen is the regular
// charge items' screen for the bed kind (BedChargeItems): no template
// import, no linking panes, a 床号 column.
#include "charging/UnitBQ_Jzxmwh.h"

namespace ward {

class TfrmBQ_Cwxmwh : public TfrmBQ_Jzxmwh {
public:
    explicit TfrmBQ_Cwxmwh(QWidget *parent = nullptr) : TfrmBQ_Jzxmwh(BedChargeItems(), parent) {}
};

} // namespace ward
