#pragma once
// "住院病人疾病诊断统计": the main diagnoses (kind '3') of every inpatient
// admitted in a date range, with age and home address, printed as a
// statistics table. It lists every ward, as the hospital's statistics do.
#include "app/BaseForms.h"

class QDateEdit;
class QLabel;
class QToolButton;

namespace ward {

class WardQueryGrid;
class WardQueryToolBar;

class TfrmBQ_jbzdtj : public TfrmQueryModel {
    Q_OBJECT
public:
    explicit TfrmBQ_jbzdtj(QWidget *parent = nullptr);
    ~TfrmBQ_jbzdtj() override;
    bool StartsMaximised() const override { return true; }

    QLabel *Label1 = nullptr; // "住院日期："
    QDateEdit *DTPKSRQ = nullptr;
    QDateEdit *DTPJSRQ = nullptr;
    QToolButton *TBtnQuery = nullptr, *TBtnFilter = nullptr, *TBtnRefresh = nullptr, *TBtnOption = nullptr,
                *TBtnPrint = nullptr, *TBtnExit = nullptr;
    WardQueryGrid &Diagnoses() const { return *m_rows; }

    void FormShow() override;
    void FormClose() override;
    void Query();
    void Print();

private:
    WardQueryToolBar *m_tools = nullptr;
    WardQueryGrid *m_rows = nullptr;
};

} // namespace ward
