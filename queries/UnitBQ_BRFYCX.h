#pragma once
// "病人费用查询": a patient now in the ward, found by bed or admission
// number, with the prepayments, the fees summed per item and the fee lines.
#include "app/BaseForms.h"
#include "queries/FeeFlowParts.h"

class QLineEdit;
class QTabWidget;
class QToolButton;

namespace ward {

class WardQueryGrid;
class TWardGrid;

class TfrmBQ_BRFYCX : public TfrmQueryModel, public FeeQueryHeader {
    Q_OBJECT
public:
    explicit TfrmBQ_BRFYCX(QWidget *parent = nullptr);
    ~TfrmBQ_BRFYCX() override;
    bool StartsMaximised() const override { return true; }

    QToolButton *BtnQuery = nullptr, *BtnExit = nullptr, *BtnHelp = nullptr, *BtnRefresh = nullptr;
    QTabWidget *PageControl1 = nullptr;
    TWardGrid *DBGrid1 = nullptr, *DBGridEh1 = nullptr, *DBGrid4 = nullptr;
    WardQueryGrid &QueryBRYJJ() { return *m_deposits; }
    WardQueryGrid &QueryBRFY() { return *m_items; }
    WardQueryGrid &QueryBRFYLS() { return *m_fees; }


    // Finds the patient by bed (mode 0) or admission number (mode 1); the
    // patient already shown is not read again.
    void Search(int mode, const QString &text);

private:
    void loadPages();

    WardQueryGrid *m_deposits = nullptr, *m_items = nullptr, *m_fees = nullptr;
};

} // namespace ward
