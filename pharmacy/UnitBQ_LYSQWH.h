#pragma once
// The list of the ward's drug-store requisitions "病区领药申请维护" with
// their lines; requisitions are added, changed and deleted from it while open.
#include "pharmacy/RequisitionScreens.h"

namespace ward {

class TfrmBQ_LYSQWH : public TfrmRequisitionList {
    Q_OBJECT
public:
    explicit TfrmBQ_LYSQWH(QWidget *parent = nullptr);
};

} // namespace ward
