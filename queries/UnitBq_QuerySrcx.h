#pragma once
// "病区收入统计查询": the ward's income of a period per invoice item and
// month or day (a table or a chart), per charge item, and line by line.
#include "app/BaseForms.h"

#include <memory>

class QChart;
class QChartView;
class QDateEdit;
class QGroupBox;
class QLabel;
class QRadioButton;
class QCheckBox;
class QStackedWidget;
class QTabWidget;
class QToolButton;

namespace ward {

class BoundSelect;
class TDBgridEhAgent;
class TDbGridEhFilter;
class TGridNavigator;
class TQueryTableModel;
class TWardGrid;

// The statistics mode SP_BQ_SRTJ00 is given (Pcxtj00): 0 by month with the
// ward's doctors, 1 by month with every doctor, 2 and 3 the same by day;
// ten more when only items executed by the ward's departments count.
int wardIncomeMode(bool byDay, bool allDoctors, bool executedByWard);

// The 日期 text of a run row: 'YYYYMM' as "YYYY年MM月", 'YYYYMMDD' as
// "YYYY年MM月DD日", the "合计" row as it is.
QString wardIncomeDateText(const QString &czrq, bool byDay);

class TFrmBq_QuerySrcx : public TfrmQueryModel {
    Q_OBJECT
public:
    explicit TFrmBq_QuerySrcx(QWidget *parent = nullptr);
    ~TFrmBq_QuerySrcx() override;

    QToolButton *TbtnQuery = nullptr, *TBtnFilter = nullptr, *TBtnRefresh = nullptr, *TBtOption = nullptr,
                *TBtnPrint = nullptr, *SBtnExit = nullptr, *TBtnHelp = nullptr;
    TGridNavigator *DBNavigator1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr;
    // Page 1
    QRadioButton *RbtnRi = nullptr, *RbtnYue = nullptr, *RbtnBq = nullptr, *RbtnYs = nullptr, *RadioButton1 = nullptr,
                 *RBtnBqzx = nullptr, *RBtnbqkd = nullptr, *RBtnBbqkd = nullptr, *RbtnTx = nullptr, *RbtnBg = nullptr;
    QRadioButton *Rbtnglxmmx = nullptr, *Rbtnmtglxmhz = nullptr, *Rbtnglxmqjhz = nullptr, *Rbtnline = nullptr,
                 *Rbtnbar = nullptr, *Rbtnpie = nullptr;
    QGroupBox *GroupBox5 = nullptr, *GroupBox6 = nullptr;
    QDateEdit *DTPFrom = nullptr, *DTPEnd = nullptr;
    TWardGrid *DBGridEhSrcx = nullptr;
    QChartView *DbChart1 = nullptr;
    QStackedWidget *ResultStack = nullptr;
    // Page 2
    QDateEdit *DTPMXhzFrom = nullptr, *DTPMxhzEnd = nullptr;
    QRadioButton *RBtnRhz = nullptr, *RBtnYhz = nullptr;
    QCheckBox *ChkBoxTjBqkd = nullptr, *ChkBoxTjBqzx = nullptr;
    TWardGrid *DBGridEhMxhz = nullptr;
    QLabel *lblMxhzFooter = nullptr;
    // Page 3
    QDateEdit *DTPZMMXFrom = nullptr, *DTPzmmxend = nullptr;
    QRadioButton *RBtnyp = nullptr, *Rtnjz = nullptr, *RBtnAll = nullptr;
    QCheckBox *ChkBoxMxBqkd = nullptr, *ChkBoxMxBqzx = nullptr;
    TWardGrid *DBGridEhFymx = nullptr;
    QLabel *lblFymxFooter = nullptr;

    void FormShow() override;
    void FormClose() override;
    void TbtnQueryClick();
    void TBtnPrintClick();
    void DrawChart();

    TQueryTableModel *QuerySrcx() const { return m_srcx; }
    TQueryTableModel *QueryMxhz() const { return m_mxhz; }
    TQueryTableModel *QueryFymx() const { return m_fymx; }
    QChart *Chart() const;
    qint64 RunId() const { return m_run; }
    // The header texts of the last print: the centre and the right text.
    const QStringList &LastPrintHeader() const { return m_lastHeader; }

private:
    void buildPage1();
    void buildPage2();
    void buildPage3();
    void queryPage1();
    void queryPage2();
    void queryPage3();
    void applyCategory();
    void showModeChanged();
    void contentChanged();
    void pageChanged();
    QString options(bool bqzx, bool bqkd, QVariantMap &binds) const;
    TWardGrid *currentGrid() const;

    TQueryTableModel *m_srcx = nullptr, *m_mxhz = nullptr, *m_fymxAll = nullptr, *m_fymx = nullptr;
    std::unique_ptr<BoundSelect> m_mxhzSelect, m_fymxSelect;
    TDbGridEhFilter *m_filterMxhz = nullptr, *m_filterFymx = nullptr;
    TDBgridEhAgent *m_agents[3] = {};
    qint64 m_run = 0;
    bool m_byDay = false;
    QStringList m_lastHeader;
};

} // namespace ward
