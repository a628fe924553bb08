#pragma once
// The entry of a new borrowing document "借药申请录入".
#include "pharmacy/RequisitionScreens.h"

namespace ward {

class TfrmBQ_JYSQLR : public TfrmRequisitionEdit {
    Q_OBJECT
public:
    explicit TfrmBQ_JYSQLR(QWidget *parent = nullptr);
};

} // namespace ward
