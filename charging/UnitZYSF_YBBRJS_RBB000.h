#pragma once
// "医保病人结算报表": the settlements of insured inpatients of a period: the
// insurance payments per centre and operator, the settled patients one by
// one, and sums per ward and per disease kind, each on a tab of its own and
// printed from the tab shown.
#include "app/BaseForms.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimeEdit;

namespace ward {

class TFeeReportModel;
class TInputEditBDE;
class TWardGrid;
class TfrmMZSF_PreviewSFRBB;

// The first `bytes` bytes of a text as the server counts them (GBK, a
// Chinese character two bytes), never half a character.
QString leftGbkBytes(const QString &text, int bytes);

class TfrmZYSF_YBBRJS_RBB000 : public TfrmChildModel {
    Q_OBJECT
public:
    explicit TfrmZYSF_YBBRJS_RBB000(QWidget *parent = nullptr);
    ~TfrmZYSF_YBBRJS_RBB000() override;
    bool StartsMaximised() const override { return true; }

    QDateEdit *edFromDate = nullptr, *edToDate = nullptr;
    QTimeEdit *edFromTime = nullptr, *edToTime = nullptr;
    TInputEditBDE *edCZY000 = nullptr;
    QComboBox *edYBZXMC = nullptr, *edZXKSMC = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CkMXSJTJ = nullptr;
    QPushButton *BtnQuery = nullptr, *BtnExit = nullptr, *BtnPrint = nullptr, *BtnTSDY = nullptr;
    QTabWidget *PageControl1 = nullptr;
    TWardGrid *DBGridEh1 = nullptr, *DBGridEh2 = nullptr, *DBGrid2 = nullptr, *DBGridEh3 = nullptr;
    QLabel *lblOperatorTotal = nullptr;

    void FormShow() override;
    void BtnQueryClick();
    void BtnPrintClick();
    void BtnTSDYClick();

    // The tabs' rows: 0 operators, 1 wards, 2 patients, 3 disease kinds.
    TFeeReportModel *Tab(int index) const { return m_tabs[index]; }
    TfrmMZSF_PreviewSFRBB *LastReport() const { return m_report.get(); }

private:
    void readOperators(const QString &ward, const QString &op, const QString &centre);
    void readSums(TFeeReportModel *model, qint64 run, bool byDisease);
    void readDetail(qint64 run);
    void titleSums(TWardGrid *grid, TFeeReportModel *model);
    TWardGrid *shownGrid() const;
    QString periodLine() const;
    QString printTitle() const;
    bool guard() const;

    TFeeReportModel *m_tabs[4] = {};
    std::unique_ptr<TfrmMZSF_PreviewSFRBB> m_report;
};

} // namespace ward
