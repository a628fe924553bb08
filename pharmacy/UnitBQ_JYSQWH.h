#pragma once
// The list of the ward's borrowing documents "借药申请维护" with their lines;
// documents are added, changed and deleted from it while open.
#include "pharmacy/RequisitionScreens.h"

namespace ward {

class TfrmBQ_JYSQWH : public TfrmRequisitionList {
    Q_OBJECT
public:
    explicit TfrmBQ_JYSQWH(QWidget *parent = nullptr);
};

} // namespace ward
