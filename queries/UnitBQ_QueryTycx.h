#pragma once
// "病人退药查询": the ward's order drug lines that were returned in a period,
// and under each the return lines that reversed it. Read only.
#include "app/BaseForms.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

namespace ward {

class BoundSelect;
class TGridNavigator;
class TQueryTableModel;
class TWardGrid;

class TfrmBQ_QueryTycx : public TfrmQueryModel {
    Q_OBJECT
public:
    explicit TfrmBQ_QueryTycx(QWidget *parent = nullptr);
    ~TfrmBQ_QueryTycx() override;

    QToolButton *TBtnQuery = nullptr, *TBtnExit = nullptr, *TBtnHelp = nullptr;
    TGridNavigator *DBNavigator1 = nullptr;
    QDateEdit *DTPKSRQ = nullptr, *DTPJSRQ = nullptr;
    QLineEdit *EdtZyh = nullptr, *EdtCh = nullptr;
    QComboBox *CmbCflx = nullptr; // hidden: the prescription kind
    TWardGrid *DBGridEh1 = nullptr, *DBGridEh2 = nullptr;

    TQueryTableModel *Returned() const { return m_cxjl.get(); }
    TQueryTableModel *Returns() const { return m_bccf.get(); }

    void FormShow() override;
    void Query();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followCursor();

    std::unique_ptr<TQueryTableModel> m_cxjl, m_bccf;
    std::unique_ptr<BoundSelect> m_cxjlSelect, m_bccfSelect;
};

} // namespace ward
