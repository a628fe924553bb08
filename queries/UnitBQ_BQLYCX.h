#pragma once
// "病区领药查询": which drugs the ward requested from the pharmacies through
// its orders in a period and whether they were collected: a summary per
// drug (or per dispensing batch), the lines behind it, and the lines of
// valuable drugs.
#include "app/BaseForms.h"
#include "queries/DrugCollectionRules.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QTabWidget;
class QToolButton;

namespace ward {

class WardQueryGrid;
class WardQueryToolBar;

class TfrmBQ_BQLYCX : public TfrmQueryModel {
    Q_OBJECT
public:
    explicit TfrmBQ_BQLYCX(QWidget *parent = nullptr);
    ~TfrmBQ_BQLYCX() override;
    bool StartsMaximised() const override { return true; }

    QDateEdit *DTPKSRQ = nullptr;    // "申领日期:从"
    QDateEdit *DTPJSRQ = nullptr;    // "--"
    QComboBox *CmbBoxFYZT = nullptr; // "状态:"
    QComboBox *CmbBoxYplb = nullptr; // "类别:"
    QCheckBox *ChkBoxFYPC = nullptr; // "汇总显示发药批次"
    QTabWidget *PageControl1 = nullptr;
    QToolButton *TBtnQuery = nullptr, *TBtnFilter = nullptr, *TBtnRefresh = nullptr, *TBtnPrint = nullptr,
                *TBtnExit = nullptr, *TBtnHelp = nullptr;
    WardQueryGrid &Summary() const { return *m_summary; }
    WardQueryGrid &Lines() const { return *m_lines; }
    WardQueryGrid &Valuable() const { return *m_valuable; }

    void FormClose() override;
    // 查询: the active page's query with the criteria shown.
    void Query();
    // A double-click on a summary row: its lines on the 药品明细 page.
    void ShowLinesOf(int summaryRow);

    CollectionState state() const;
    CollectionKind kind() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WardQueryGrid *activeGrid() const;
    void querySummary();
    void queryLines(const QString &extra, const QVariantMap &extraBinds);
    void queryValuable();

    WardQueryToolBar *m_tools = nullptr;
    WardQueryGrid *m_summary = nullptr, *m_lines = nullptr, *m_valuable = nullptr;
};

} // namespace ward
