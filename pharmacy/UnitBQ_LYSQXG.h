#pragma once
// The change of an open drug-store requisition "领药申请单修改".
#include "pharmacy/RequisitionScreens.h"

namespace ward {

class TfrmBQ_LYSQXG : public TfrmRequisitionEdit {
    Q_OBJECT
public:
    explicit TfrmBQ_LYSQXG(QWidget *parent = nullptr);
};

} // namespace ward
