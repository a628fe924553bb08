#pragma once
// "住院病人费用统计": the inpatients' fees of a period summed per patient and
// per fee column, by invoice item or by accounting item, by posting time or
// by time in hospital; a double click opens the fee lines behind a cell,
// and the list prints on the fee-report page or through the grid print.
#include "app/BaseForms.h"

#include <QDate>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTimeEdit;

namespace ward {

class TDbGridEhFilter;
class TFeeReportModel;
class TWardGrid;
class TfrmMZSF_PreviewSFRBB;
class TfrmZYSF_ZYBRFY_TJMX00;

class TfrmZYSF_ZYBRFY_TJ0000 : public TfrmChildModel {
    Q_OBJECT
public:
    explicit TfrmZYSF_ZYBRFY_TJ0000(QWidget *parent = nullptr);
    ~TfrmZYSF_ZYBRFY_TJ0000() override;
    bool StartsMaximised() const override { return false; }

    QLabel *Label1 = nullptr, *Label5 = nullptr, *lblTo = nullptr;
    QDateEdit *edFromDate = nullptr, *edToDate = nullptr;
    QTimeEdit *edFromTime = nullptr, *edToTime = nullptr;
    QRadioButton *rbJZSJ = nullptr, *rbZYSJ = nullptr, *rbKDBQ00 = nullptr, *rbDQBQ00 = nullptr;
    QRadioButton *ckFPXM = nullptr, *ckHSXM = nullptr;
    QLineEdit *edBQMC00 = nullptr, *edZYH000 = nullptr;
    QComboBox *edFBMC00 = nullptr;
    QCheckBox *ckZY = nullptr, *ckCY = nullptr;
    QPushButton *BtnQuery = nullptr, *BtnExit = nullptr, *BtnTSDY = nullptr, *BtnPrint = nullptr;
    TWardGrid *DBGridEh1 = nullptr;
    TDbGridEhFilter *DbGridEhFilter1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;

    void FormShow() override;
    void FormClose() override;
    void BtnQueryClick();
    void BtnPrintClick();
    void BtnTSDYClick();
    // Double click or Enter on the list: the fee lines behind the current cell.
    void OpenDetail();

    // ---- State for the tests ------------------------------------------------------
    TFeeReportModel *List() const { return m_list; }
    qint64 RunId() const { return m_run; }
    const QString &TitleText() const { return m_titleText; }
    // The period condition of the details, with its binds.
    QString DetailCondition(QVariantMap &binds) const;
    // The report page of the last 打印列表.
    TfrmMZSF_PreviewSFRBB *LastReport() const { return m_report.get(); }
    QList<TfrmZYSF_ZYBRFY_TJMX00 *> Details() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void modeChanged();
    void wardModeChanged();
    void readList(bool accounting);
    void titleColumns(bool accounting);
    void updateButtons();
    QString periodLine() const;
    bool guard() const;

    TFeeReportModel *m_list = nullptr;
    qint64 m_run = 0;
    bool m_accounting = false;
    bool m_inHospitalMode = false;
    QString m_titleText;
    QString m_wardNumber;
    // The period of the last run (from date, time, to date, time), which
    // its details follow.
    QStringList m_period;
    QList<QPointer<TfrmZYSF_ZYBRFY_TJMX00>> m_details;
    std::unique_ptr<TfrmMZSF_PreviewSFRBB> m_report;
};

} // namespace ward
