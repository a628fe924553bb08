#pragma once
// "医保医嘱打印": for one patient, or every patient of the ward found by bed
// or admission number, the orders entered within a time range with their
// price and what the insurance pays, one block a patient, on a sheet that
// shows the page as it prints.
#include "app/BaseForms.h"
#include "components/SheetDocument.h"

#include <QList>
#include <QString>

class QLineEdit;
class QToolButton;

namespace ward {

class SheetView;
class TExpandComboBox;

// One order line of the insurance sheet as the view gives it.
struct InsuranceOrderLine {
    QString kind;    // LB0000: "0" drug, "1" non-drug
    QString lineId;  // YZMXID
    QString name;    // YZNR00
    QString usage;   // YZNR01
    QString price;   // DJ0000 as printed
    QString insurance; // YBXX00
};

// Appends a patient's block after the sheet's last row (its row count; 1
// when the sheet is empty): an empty row between blocks, then the title and
// patient rows (merged over the four columns, centred, bold 11), the
// headings and one row per line. A non-drug line of the same order line as
// the one before it leaves the name empty. Returns the block's last row.
int AppendInsuranceBlock(SheetDocument &sheet, const QString &title, const QString &patientLine,
                         const QList<InsuranceOrderLine> &lines);
// The empty sheet: four columns, one empty row.
void ResetInsuranceSheet(SheetDocument &sheet);

// The text of a typed time 'YYYY-MM-DD HH:MM' as the view compares it
// ('YYYYMMDDHH:MM'); empty when it is no valid date and time.
QString InsuranceTimeKey(const QString &typed);

class TfrmBQ_YZSFYBDY : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmBQ_YZSFYBDY(QWidget *parent = nullptr);

    QLineEdit *EdtCH = nullptr;     // "床号:"
    QLineEdit *EdtZYH = nullptr;    // "住院号:"
    QLineEdit *MaskEditQSSJ = nullptr; // "录入时间：" from
    QLineEdit *MaskEditJSSJ = nullptr; // "至"
    TExpandComboBox *CmbZF = nullptr; // "自付:" 全部 / 自费 / 医保
    TExpandComboBox *CmbCL = nullptr; // "长临:" 全部 / 长期 / 临时
    TExpandComboBox *CmbLB = nullptr; // "类别:" 全部 / 药品 / 非药
    QToolButton *TBtnQuery = nullptr;
    QToolButton *TBtnRefresh = nullptr;
    QToolButton *TBtnPrint = nullptr;
    QToolButton *TBtnHelp = nullptr;
    QToolButton *TBtnExit = nullptr;
    SheetView *F1Book1 = nullptr;

    const SheetDocument &Sheet() const { return m_sheet; }
    QString StatusText() const { return m_status; }

    void FormShow() override;
    void FormActivate() override;
    // Opened again for another patient: bed, number, range and sheet are
    // taken from the new hand-over, as on the first show.
    Q_INVOKABLE void FormReopen();

    // Finds the patients and builds their blocks; typed times are checked
    // first.
    void Search();
    // "打印(&P)": rows 2 to the last through the preview; nothing on an
    // empty sheet.
    void TBtnPrintClick();

private:
    void fillFromHandOver();
    void appendPatientBlock(double stayId, const QString &fromKey, const QString &toKey);
    void setStatus(const QString &text);

    SheetDocument m_sheet;
    QString m_status;
    bool m_filling = false;
};

} // namespace ward
