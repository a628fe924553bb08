#pragma once
// The entry of a new drug-store requisition "药品领药申请录入".
#include "pharmacy/RequisitionScreens.h"

namespace ward {

class TfrmBQ_LYSQLR : public TfrmRequisitionEdit {
    Q_OBJECT
public:
    explicit TfrmBQ_LYSQLR(QWidget *parent = nullptr);
};

} // namespace ward
