#pragma once
// "药品医嘱执行记录查询": a drug order of the ward followed through its
// chain: its lines, its extraction and execution records, the pharmacy
// requisition and prescription lines of each extraction, and the fee lines
// of each requisition with their reversals. With 提取日期 ticked, the
// execution records of one extraction date of the ward instead.
#include "app/BaseForms.h"
#include "queries/OrderExecutionParts.h"

class QCheckBox;
class QDateEdit;
class QStackedWidget;
class QTabWidget;
class QToolButton;

namespace ward {

class WardQueryGrid;
class TWardGrid;

class TfrmBQ_Yzzxcx : public TfrmQueryModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Yzzxcx(QWidget *parent = nullptr);
    ~TfrmBQ_Yzzxcx() override;
    bool StartsMaximised() const override { return true; }

    ExecutionCriteria Criteria;
    QCheckBox *ChkBoxCzrq = nullptr;
    QDateEdit *DtpCkCzrq = nullptr;
    QToolButton *TBtnQuery = nullptr, *TBtnPrint = nullptr, *TBtnExit = nullptr, *TBtnHelp = nullptr;
    QStackedWidget *Views = nullptr;
    QWidget *PnlCx = nullptr;
    QTabWidget *PageControl1 = nullptr, *PageControl2 = nullptr;
    TWardGrid *DBGridEhYz = nullptr, *DBGridEhYzzxjl = nullptr, *DBGridEhYzypsq = nullptr, *DBGridEhFy = nullptr;
    TWardGrid *DBGridEh1 = nullptr, *DBGridEh2 = nullptr, *DBGridEh3 = nullptr;
    WardQueryGrid &QueryYz() { return *m_orders; }
    WardQueryGrid &QueryYzzxjl() { return *m_execs; }
    WardQueryGrid &QueryYzypsq() { return *m_reqs; }
    WardQueryGrid &QueryFy() { return *m_fees; }
    WardQueryGrid &QueryYzzxjl2() { return *m_execs2; }
    WardQueryGrid &QueryYzypsq2() { return *m_reqs2; }
    WardQueryGrid &QueryFy2() { return *m_fees2; }

    void Query();
    void FormShow() override;

private:
    void openExecs();
    void openReqs(WardQueryGrid &execs, WardQueryGrid &reqs, WardQueryGrid &fees);
    void openFees(WardQueryGrid &reqs, WardQueryGrid &fees);
    bool allowed() const;

    WardQueryGrid *m_orders = nullptr, *m_execs = nullptr, *m_reqs = nullptr, *m_fees = nullptr, *m_execs2 = nullptr, *m_reqs2 = nullptr, *m_fees2 = nullptr;
};

} // namespace ward
