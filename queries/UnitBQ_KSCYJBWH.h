#pragma once
// "科室常用疾病维护": the common diseases of the login ward.
#include "queries/CommonDiseaseScreen.h"

namespace ward {

class TfrmBQ_KSCYJBWH : public CommonDiseaseScreen {
    Q_OBJECT
public:
    explicit TfrmBQ_KSCYJBWH(QWidget *parent = nullptr) : CommonDiseaseScreen(true, parent) {}
};

} // namespace ward
