#pragma once
// "住院日清单查询": the ward's daily bills (one patient's fee lines of one bill
// day), their lines, and their print: the bills of the last query in the
// layout that the bill kind and the continuous paper choose, or one
// patient's summary over the chosen days. The bills belong to the billing
// side; the screen only reads them.
#include "app/BaseForms.h"
#include "charging/DailyBillData.h"
#include "charging/RefundRules.h"

#include <memory>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ward {

class TExpandComboBox;
class TQueryTableModel;
class TWardGrid;

// The search fields are those of the refund screens (清单号 for their bill
// number); the screen derives from them so that they are its own members.
class TfrmZYSF_ZYRiQingDanCir : public TfrmChildModel, public RefundSearchFields {
    Q_OBJECT
public:
    explicit TfrmZYSF_ZYRiQingDanCir(QWidget *parent = nullptr);
    ~TfrmZYSF_ZYRiQingDanCir() override;
    bool StartsMaximised() const override { return true; }

    QPushButton *BtnQuery = nullptr, *BtnExit = nullptr, *BtnHZDY = nullptr, *BtnPreview = nullptr,
                *btnPrintZYRQD = nullptr;
    QCheckBox *ChkBXsmxxx = nullptr;
    TWardGrid *DBGrid2 = nullptr, *DBGrid1 = nullptr, *DBGrid3 = nullptr;
    QTabWidget *PageControl1 = nullptr;

    void FormShow() override;
    void BtnQueryClick();
    // 预览 and 打印: the bills of the last query in the chosen layout.
    void PrintBills(bool preview);
    void BtnHZDYClick();
    void ChkBXsmxxxClick();

    // ---- State for the tests ----------------------------------------------------------
    const QString &BillKind() const { return m_kind; }
    TQueryTableModel *Bills() const { return m_bills.get(); }
    TQueryTableModel *Lines() const { return m_lines.get(); }
    TQueryTableModel *Origins() const { return m_origins.get(); }
    // The pages of the last print run and the layout that made them.
    const PageDocument &LastPages() const { return m_lastPages; }
    const DailyBillRun &LastRun() const { return m_lastRun; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void readGeometry();
    void readKind();
    void billMoved();
    void loadDetails();
    void setPrintButtons();
    void output(const DailyBillRun &run, bool preview);

    std::unique_ptr<TQueryTableModel> m_bills, m_lines, m_origins;
    QString m_kind = QStringLiteral("N");
    BillPageGeometry m_geometry;
    DailyBillFilter m_filter;
    PageDocument m_lastPages;
    DailyBillRun m_lastRun;
};

} // namespace ward
