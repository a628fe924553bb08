#pragma once
// "病人流动统计": for every ward of the hospital, the patients in hospital,
// admitted, discharged, transferred in and out between two moments, counted
// by SP_BQ_BRLDTJ and read through VW_BQ_BRLDTJ.
#include "app/BaseForms.h"

class QLineEdit;
class QTabWidget;
class QToolButton;

namespace ward {

class WardQueryGrid;
class WardQueryToolBar;

class TfrmBq_Brldtj : public TfrmQueryModel {
    Q_OBJECT
public:
    explicit TfrmBq_Brldtj(QWidget *parent = nullptr);
    ~TfrmBq_Brldtj() override;

    QLineEdit *MEdtStart = nullptr; // "查询日期从:", 'yyyy.mm.dd hh:nn'
    QLineEdit *MEdtEnd = nullptr;   // "至"
    QToolButton *TBtnQuery = nullptr, *TBtnPrint = nullptr, *TBtnExit = nullptr, *TBtnHelp = nullptr;
    QTabWidget *PageControl1 = nullptr;
    WardQueryGrid &Counts() const { return *m_counts; }

    void FormShow() override;
    // 查询: checks the period, counts and shows the result.
    void Query();
    // 打印: the grid under the hospital's title and the period counted.
    void Print();

private:
    WardQueryToolBar *m_tools = nullptr;
    WardQueryGrid *m_counts = nullptr;
    QString m_start, m_end; // the period of the result shown
};

} // namespace ward
