#pragma once
// "非药医嘱执行记录查询": a non-drug order of the ward followed through its
// executions, the medical-technology records of the stay's order and their
// fee lines with the bills that reverse them.
#include "app/BaseForms.h"
#include "queries/OrderExecutionParts.h"

#include <memory>

class QTabWidget;
class QToolButton;

namespace ward {

class QueryGrid;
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
    QueryGrid &QueryYz() { return *m_orders; }
    QueryGrid &QueryYzzxjl() { return *m_execs; }
    QueryGrid &QueryYzypsq() { return *m_records; }
    QueryGrid &QueryFy() { return *m_fees; }

    void Query();
    void FormShow() override;

private:
    void openExecs();
    void openRecords();
    void openFees();
    bool allowed() const;

    std::unique_ptr<QueryGrid> m_orders, m_execs, m_records, m_fees;
};

} // namespace ward
