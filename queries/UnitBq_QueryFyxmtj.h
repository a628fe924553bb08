#pragma once
// "非药医嘱项目统计": the medical-technology items of inpatients over a period
// of order dates that the login ward ordered (by executing department and
// in total) and that the ward's departments executed (by ordering ward or
// department and in total); only charged, executed or reported items count.
#include "app/BaseForms.h"

class QDateEdit;
class QTabWidget;
class QToolButton;

namespace ward {

class TDBgridEhAgent;
class TDbGridEhFilter;
class TGridNavigator;
class TQueryTableModel;
class TWardGrid;

class TfrmBq_QueryFyxmtj : public TfrmQueryModel {
    Q_OBJECT
public:
    explicit TfrmBq_QueryFyxmtj(QWidget *parent = nullptr);
    ~TfrmBq_QueryFyxmtj() override;
    bool StartsMaximised() const override { return true; }

    QDateEdit *DTPKSRQ = nullptr, *DTPJSRQ = nullptr;
    QToolButton *TBtnQuery = nullptr, *TBtnFilter = nullptr, *TBtnRefresh = nullptr, *TBtnSelect = nullptr,
                *TBtnPrint = nullptr, *TBtnExit = nullptr, *TBtnHelp = nullptr;
    TGridNavigator *DBNav = nullptr;
    QTabWidget *PageControl1 = nullptr;
    TWardGrid *DBGridEhKdywmx = nullptr, *DbGridEhKdywhz = nullptr, *DBGridEhZxywmx = nullptr,
              *DBGridEhZxywhz = nullptr;

    void FormClose() override;
    void TBtnQueryClick();
    void TBtnPrintClick();

    // The rows of a page's detail (false) or summary (true) grid.
    TQueryTableModel *Rows(int page, bool summary) const { return m_models[page][summary ? 1 : 0]; }
    // The grid the page's print and navigator act on.
    TWardGrid *TargetGrid() const;
    const QString &LastPrintTitle() const { return m_lastTitle; }

private:
    TWardGrid *grid(int page, bool summary) const;

    TQueryTableModel *m_models[2][2] = {};
    TDbGridEhFilter *m_filters[2] = {};
    TDBgridEhAgent *m_agents[2] = {};
    QString m_lastTitle;
};

} // namespace ward
