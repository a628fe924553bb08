#pragma once
// "药品医嘱执行记录查询": a drug order of the ward followed through its
// chain: its lines, its extraction and execution records, the pharmacy
// requisition and prescription lines of each extraction, and the fee lines
// of each requisition with their reversals. With 提取日期 ticked, the
// execution records of one extraction date of the ward instead.
#include "app/BaseForms.h"
#include "queries/OrderExecutionParts.h"

#include <memory>

class QCheckBox;
class QDateEdit;
class QStackedWidget;
class QTabWidget;
class QToolButton;

namespace ward {

class QueryGrid;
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
    QueryGrid &QueryYz() { return *m_orders; }
    QueryGrid &QueryYzzxjl() { return *m_execs; }
    QueryGrid &QueryYzypsq() { return *m_reqs; }
    QueryGrid &QueryFy() { return *m_fees; }
    QueryGrid &QueryYzzxjl2() { return *m_execs2; }
    QueryGrid &QueryYzypsq2() { return *m_reqs2; }
    QueryGrid &QueryFy2() { return *m_fees2; }

    void Query();
    void FormShow() override;

private:
    void openExecs();
    void openReqs(QueryGrid &execs, QueryGrid &reqs, QueryGrid &fees);
    void openFees(QueryGrid &reqs, QueryGrid &fees);
    bool allowed() const;

    std::unique_ptr<QueryGrid> m_orders, m_execs, m_reqs, m_fees, m_execs2, m_reqs2, m_fees2;
};

} // namespace ward
