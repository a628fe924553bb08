#pragma once
// "病区床位查询": the beds of the login ward with their state, class, fee,
// doctors and occupant.
#include "app/BaseForms.h"

class QToolButton;

namespace ward {

class WardQueryGrid;
class WardQueryToolBar;

class TfrmBQ_Cwcx : public TfrmQueryModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Cwcx(QWidget *parent = nullptr);
    ~TfrmBQ_Cwcx() override;
    bool StartsMaximised() const override { return true; }

    QToolButton *TBtnFilter = nullptr, *TBtnOption = nullptr, *TBtnRefresh = nullptr, *TBtnPrint = nullptr,
                *TBtnExit = nullptr, *TBtnHelp = nullptr;
    WardQueryGrid &Beds() const { return *m_beds; }

    void FormShow() override;
    void FormClose() override;
    // Reads the ward's beds again.
    void Query();

private:
    WardQueryToolBar *m_tools = nullptr;
    WardQueryGrid *m_beds = nullptr;
};

} // namespace ward
