#pragma once
// "病人费用流水查询": one patient of the ward found by bed or admission
// number, with the fee lines in booking order, the orders and the charge
// items of the stay.
#include "app/BaseForms.h"
#include "queries/FeeFlowParts.h"

class QLineEdit;
class QTabWidget;
class QToolButton;

namespace ward {

class WardQueryGrid;
class TDbGridEhFilter;
class TWardGrid;

class TfrmBQ_BRFYLSCX : public TfrmQueryModel, public FeeQueryHeader {
    Q_OBJECT
public:
    explicit TfrmBQ_BRFYLSCX(QWidget *parent = nullptr);
    ~TfrmBQ_BRFYLSCX() override;

    QToolButton *BtnQuery = nullptr, *BtnRefresh = nullptr, *BtnPrint = nullptr, *BtnExit = nullptr,
                *BtnHelp = nullptr, *BtnReadCard = nullptr, *BtnStat = nullptr, *BtnSelect = nullptr,
                *BtnPreview = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheetFYLS = nullptr, *TabSheetBRYZ = nullptr, *TabSheetJZXM = nullptr;
    TWardGrid *DBGridEh1 = nullptr, *tsGridYZ = nullptr, *DBGrid1 = nullptr;
    WardQueryGrid &QueryBRFYLS() { return *m_fees; }
    WardQueryGrid &QueryBRJZXM() { return *m_items; }

    // The patient shown: ids "-1" and empty texts when none.

    // Finds the patient by bed (mode 0) or admission number (mode 1). The
    // patient already shown is read again only when `again`.
    void Search(int mode, const QString &text, bool again = false);

    void FormShow() override;
    void FormClose() override;

private:
    void showNone(int mode);
    void loadStay();
    void refresh();
    void pageChanged();

    WardQueryGrid *m_fees = nullptr, *m_items = nullptr;
    TDbGridEhFilter *m_filter = nullptr;
};

} // namespace ward
