#pragma once
// "病人流动信息查询": the movements of the ward's patients in a date range:
// bed changes inside the ward, arrivals and departures.
#include "app/BaseForms.h"

class QDateEdit;
class QToolButton;

namespace ward {

class WardQueryGrid;
class WardQueryToolBar;

class TfrmBQ_QueryHcBr : public TfrmQueryModel {
    Q_OBJECT
public:
    explicit TfrmBQ_QueryHcBr(QWidget *parent = nullptr);
    ~TfrmBQ_QueryHcBr() override;
    bool StartsMaximised() const override { return true; }

    QDateEdit *DTPKSRQ = nullptr; // "查询日期从:"
    QDateEdit *DTPJSRQ = nullptr; // "至"
    QToolButton *TBtnQuery = nullptr, *TBtnOption = nullptr, *TBtnFilter = nullptr, *TBtnRefresh = nullptr,
                *TBtnPrint = nullptr, *TBtnExit = nullptr, *TBtnHelp = nullptr;
    WardQueryGrid &Movements() const { return *m_rows; }

    void FormShow() override;
    void FormClose() override;
    void Query();

private:
    WardQueryToolBar *m_tools = nullptr;
    WardQueryGrid *m_rows = nullptr;
};

} // namespace ward
