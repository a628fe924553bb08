#pragma once
// "药品医嘱提取异常记录查询": what the drug order extraction of the login ward
// recorded as anomalies in a date range: drugs a pharmacy lacked (upper
// grid) and patients whose deposit did not cover the drugs (lower grid).
#include "app/BaseForms.h"

class QDateEdit;
class QLineEdit;
class QToolButton;

namespace ward {

class WardQueryGrid;
class TGridNavigator;
class TWardGrid;

class TfrmBQ_QueryTqycjlcx : public TfrmQueryModel {
    Q_OBJECT
public:
    explicit TfrmBQ_QueryTqycjlcx(QWidget *parent = nullptr);
    ~TfrmBQ_QueryTqycjlcx() override;

    QDateEdit *DTPKSRQ = nullptr, *DTPJSRQ = nullptr;
    QLineEdit *EdtZyh = nullptr, *EdtCh = nullptr;
    QToolButton *BtnQuery = nullptr, *BtnExit = nullptr, *BtnHelp = nullptr;
    TGridNavigator *DBNavigator1 = nullptr;
    TWardGrid *DBGridEh1 = nullptr, *DBGridEh2 = nullptr;
    WardQueryGrid &QueryQyjl() { return *m_shortage; }
    WardQueryGrid &QueryQqjl() { return *m_deposit; }

    void Query();
    void FormShow() override;

private:
    WardQueryGrid *m_shortage = nullptr, *m_deposit = nullptr;
    TWardGrid *m_lastGrid = nullptr;
};

} // namespace ward
