#pragma once
// "出院病人费用流水查询": a stay of the ward found by admission number, also
// after discharge (the chooser TfrmBQ_CYBRFYLSCX_SELECT picks one of
// several stays of the number), with its fee lines, orders, charge items and
// fees summed per item, each printable.
#include "app/BaseForms.h"
#include "queries/FeeFlowParts.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace ward {

class WardQueryGrid;
class TWardGrid;

class TfrmBQ_CYBRFYLSCX : public TfrmQueryModel, public FeeQueryHeader {
    Q_OBJECT
public:
    explicit TfrmBQ_CYBRFYLSCX(QWidget *parent = nullptr);
    ~TfrmBQ_CYBRFYLSCX() override;

    QToolButton *BtnQuery = nullptr, *btnPrint_Ts = nullptr, *BtnExit = nullptr, *BtnHelp = nullptr,
                *BtnStat = nullptr, *BtnSelect = nullptr, *BtnRefresh = nullptr, *BtnPrint = nullptr,
                *BtnPreview = nullptr, *BtnReadCard = nullptr;
    QTabWidget *PageControl1 = nullptr;
    TWardGrid *DBGrid4 = nullptr, *tsGridYZ = nullptr, *DBGrid1 = nullptr, *DBGridEh1 = nullptr;
    WardQueryGrid &QueryBRFYLS() { return *m_fees; }
    WardQueryGrid &QueryBRJZXM() { return *m_items; }
    WardQueryGrid &QueryBQFY() { return *m_totals; }


    // Finds a stay of the ward by admission number; with several, the user
    // chooses one. A search for the number shown reads again, so that
    // another of its stays can be chosen.
    void Search(const QString &number);
    // 特殊打印 of the page shown.
    void PrintSpecial();

    void FormShow() override;

private:
    void showNone();
    void loadStay();
    QString subtitle() const;
    bool allowed() const;

    WardQueryGrid *m_fees = nullptr, *m_items = nullptr, *m_totals = nullptr;
};

// "选择出院病人记录": the stays of one admission number on the ward, the
// latest first and current.
class TfrmBQ_CYBRFYLSCX_SELECT : public QDialog {
    Q_OBJECT
public:
    TfrmBQ_CYBRFYLSCX_SELECT(const QString &number, int ward, QWidget *parent = nullptr);
    ~TfrmBQ_CYBRFYLSCX_SELECT() override;

    TWardGrid *dbgrd1 = nullptr;
    QPushButton *BtnOK = nullptr, *BtnExit = nullptr;
    WardQueryGrid &Stays() { return *m_stays; }
    // The stay of the current row (-1 when none).
    qint64 ChosenStay() const;

private:
    WardQueryGrid *m_stays = nullptr;
};

} // namespace ward
