#pragma once
// The change of an open borrowing document "借药申请单修改".
#include "pharmacy/RequisitionScreens.h"

namespace ward {

class TfrmBQ_JYSQXG : public TfrmRequisitionEdit {
    Q_OBJECT
public:
    explicit TfrmBQ_JYSQXG(QWidget *parent = nullptr);
};

} // namespace ward
