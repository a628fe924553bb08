#pragma once
// "非药医嘱执行记录查询": a non-drug order of the ward followed through its
// executions, the medical-technology records of the stay's order and their
// fee lines with the bills that reverse them.
#include "app/BaseForms.h"
#include "queries/OrderExecutionParts.h"

class QTabWidget;
class QToolButton;

namespace ward {

class WardQueryGrid;
class TWardGrid;

class TfrmBQ_Yjyzzxcx : public TfrmQueryModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Yjyzzxcx(QWidget *parent = nullptr);
    ~TfrmBQ_Yjyzzxcx() override;
    bool StartsMaximised() const override { return true; }

    ExecutionCriteria Criteria;
    QToolButton *TBtnQuery = nullptr, *TBtnPrint = nullptr, *TBtnExit = nullptr, *TBtnHelp = nullptr;
    QTabWidget *PageControl1 = nullptr;
    TWardGrid *DBGridEhYz = nullptr, *DBGridEhYzzxjl = nullptr, *DBGridEhYzypsq = nullptr, *DBGridEhFy = nullptr;
    WardQueryGrid &QueryYz() { return *m_orders; }
    WardQueryGrid &QueryYzzxjl() { return *m_execs; }
    WardQueryGrid &QueryYzypsq() { return *m_records; }
    WardQueryGrid &QueryFy() { return *m_fees; }

    void Query();
    void FormShow() override;

private:
    void openExecs();
    void openRecords();
    void openFees();
    bool allowed() const;

    WardQueryGrid *m_orders = nullptr, *m_execs = nullptr, *m_records = nullptr, *m_fees = nullptr;
};

} // namespace ward
