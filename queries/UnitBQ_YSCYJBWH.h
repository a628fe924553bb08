#pragma once
// "医生常用疾病维护": the common diseases of the logged-in doctor.
#include "queries/CommonDiseaseScreen.h"

namespace ward {

class TfrmBQ_YSCYJBWH : public CommonDiseaseScreen {
    Q_OBJECT
public:
    explicit TfrmBQ_YSCYJBWH(QWidget *parent = nullptr) : CommonDiseaseScreen(false, parent) {}
};

} // namespace ward
