#pragma once
// "开单医生科室记帐(结算)收入报表": the ward's income of a period per ordering
// doctor with the doctor's department, the drug share and one column per
// fee item of the chosen level, by posting or by settlement time.
#include "app/BaseForms.h"

class QDateEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;

namespace ward {

class TDBgridEhAgent;
class TExpandComboBox;
class TFeeReportModel;
class TWardGrid;

// The drug share of a row as the list shows it: the drug part over the
// total rounded to two places, written without trailing zeros and with a
// "0" before a leading point (".35" reads "0.35"); empty for a zero total.
QString drugShareText(qint64 drugCents, qint64 totalCents);

class TFrmZYSF_YSHSXMSR_BB : public TfrmChildModel {
    Q_OBJECT
public:
    explicit TFrmZYSF_YSHSXMSR_BB(QWidget *parent = nullptr);
    ~TFrmZYSF_YSHSXMSR_BB() override;
    bool StartsMaximised() const override { return false; }

    QDateEdit *edFromDate = nullptr, *edToDate = nullptr;
    QTimeEdit *edFromTime = nullptr, *edToTime = nullptr;
    QPushButton *BtnQuery = nullptr, *BtnExit = nullptr, *BtnTSDY = nullptr, *btnShow = nullptr;
    QRadioButton *ckJZSJ = nullptr, *ckCYSJ = nullptr;
    TExpandComboBox *ExpandComboBox1 = nullptr;
    TWardGrid *DBGridEh2 = nullptr;
    TDBgridEhAgent *DBgridEhAgent1 = nullptr;

    void FormShow() override;
    void BtnQueryClick();
    void BtnTSDYClick();
    void btnShowClick();

    TFeeReportModel *List() const { return m_list; }
    qint64 RunId() const { return m_run; }
    const QString &TitleWord() const { return m_titleWord; }

private:
    void readList();
    bool guard() const;

    TFeeReportModel *m_list = nullptr;
    qint64 m_run = 0;
    QString m_titleWord = QStringLiteral("结算");
    QString m_levelCaption;
    int m_level = 0;
};

} // namespace ward
