#pragma once
// The loose prescription print "零散处方打印": the prescription handed over
// by the maintenance screen (ScripPrintPatient, ScripPrintSerial) laid out
// on the sheet model when the screen is shown, printed with the printer
// dialog or previewed.
#include "app/BaseForms.h"
#include "components/SheetDocument.h"

class QToolButton;

namespace ward {

class SheetView;

class TfrmBQ_LSCFDY : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmBQ_LSCFDY(QWidget *parent = nullptr);
    ~TfrmBQ_LSCFDY() override;

    QToolButton *TBtnPrint = nullptr;
    QToolButton *TBtnPreview = nullptr;
    QToolButton *TBtnExit = nullptr;
    QToolButton *TBtnHelp = nullptr;
    SheetView *F1Book1 = nullptr;

    void FormShow() override;
    void FormActivate() override;
    void BuildPrescriptionSheet();
    void TBtnPrintClick();
    void TBtnPreviewClick();
    const SheetDocument &Sheet() const { return m_sheet; }

private:
    SheetDocument m_sheet;
    QString m_serial;
    bool m_built = false;
};

} // namespace ward
