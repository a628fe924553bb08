#pragma once
// "皮试医嘱处理": the skin tests that drug order lines of the login ward
// require. Page "等待处理" lists the tests not given or awaiting their
// result, page "既往报告" the results; "执行" records that a test was given
// (SP_BQ_PSYZCL), "阳性"/"阴性" record its result (SP_BQ_PSJGCL). Every
// command needs the right of the menu command BQ_Z_PSYZCL.
//
// The menu command shows it modally; the order screen's "皮试(&O)" and the
// execution screen's "皮试处理" open it by the form name "frmBQ_PSCL"
// (OpenScreen("frmBQ_PSCL", "BQ_Z_PSYZCL")), which shows it without waiting.
// Nothing is handed over: it always shows the whole ward.
#include "app/BaseForms.h"

#include <memory>

class QTabWidget;
class QToolButton;

namespace ward {

class BoundSelect;
class TGridNavigator;
class TQueryTableModel;
class TWardGrid;

class TfrmBQ_Pscl : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Pscl(QWidget *parent = nullptr);
    ~TfrmBQ_Pscl() override;

    QToolButton *TBtnZx = nullptr, *TBtnYx = nullptr, *TBtnYix = nullptr, *TBtnRefresh = nullptr,
                *TBtnPrint = nullptr, *TBtnExit = nullptr, *TBtnHelp = nullptr;
    TGridNavigator *DBN1 = nullptr;
    QTabWidget *PageControl1 = nullptr; // 0 "等待处理(&W)", 1 "既往报告(&O)"
    TWardGrid *DBGridEhWait = nullptr, *DBGridEhReport = nullptr;

    void FormShow() override;
    // "执行(&E)": the waiting list's current or selected lines.
    void TBtnZxClick();
    // "阳性(&+)" / "阴性(&-)": the lines of the page shown.
    void RecordResult(const QString &result);
    // Reloads the list of the page shown.
    void RefreshPage();

    TQueryTableModel *Waiting() const { return m_wait.get(); }
    TQueryTableModel *Reports() const { return m_report.get(); }

private:
    void buildForm();
    void loadWaiting();
    void loadReports();
    void load(BoundSelect &select, const QString &sql, TWardGrid *grid, const TQueryTableModel &model);
    TWardGrid *shownGrid() const;
    // The lines to act on: the selected rows in list order when two or more
    // are selected, else the current row (empty when the list has none).
    QList<qint64> linesOf(TWardGrid *grid, const TQueryTableModel &model, bool *several) const;
    // One call per line; a single line's failure is shown and stops (false),
    // several lines' failures are counted into `failed`.
    bool callForLines(const QString &procedure, const QList<qint64> &lines, bool several, const QString &result,
                      int *failed);

    std::unique_ptr<TQueryTableModel> m_wait, m_report;
    std::unique_ptr<BoundSelect> m_waitSelect, m_reportSelect;
};

} // namespace ward
