#pragma once
// "药品费用查询": for each patient of the extraction batch under
// confirmation (ExtractBatchId), the retail value of the drugs the batch
// asks for beside what the patient's default account may still spend and
// its alarm amount; patients who cannot pay are drawn red-brown.
#include "app/BaseForms.h"

class QToolButton;

namespace ward {

class WardQueryGrid;
class TWardGrid;

// True when a row is drawn as unpaid: the available amount (none counts as
// 0) does not exceed the drug total. Amounts in ten-thousandths.
bool BatchRowUnpaid(qint64 available, bool hasAccount, qint64 drugTotal);

class TfrmBQ_Ypfycx : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Ypfycx(QWidget *parent = nullptr);
    ~TfrmBQ_Ypfycx() override;

    QToolButton *TBtnPrint = nullptr, *TBtnExit = nullptr, *TBtnHelp = nullptr;
    TWardGrid *DBGridEhYf = nullptr;
    WardQueryGrid &QueryYf() { return *m_query; }
    // Whether the row is drawn red-brown.
    bool RowMarked(int row) const;

    void FormShow() override;

private:
    WardQueryGrid *m_query = nullptr;
};

} // namespace ward
