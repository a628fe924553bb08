#pragma once
// "病人费用详细查询": the ward's in-hospital patients in a list, and the fees
// of the chosen one in two trees, by invoice item and then by day
// ("收费明细") and by day and then by invoice item ("帐目信息"), with the
// fee lines of the chosen node beside the tree.
#include "app/BaseForms.h"
#include "queries/FeeTreeRules.h"
#include "queries/QueryScreenKit.h"

class QLineEdit;
class QListWidget;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ward {

class WardQueryGrid;
class TWardGrid;

class TfrmBQ_BRFYXXCX : public TfrmQueryModel, public FeeQueryHeader {
    Q_OBJECT
public:
    explicit TfrmBQ_BRFYXXCX(QWidget *parent = nullptr);
    ~TfrmBQ_BRFYXXCX() override;
    bool StartsMaximised() const override { return true; }

    QToolButton *BtnQuery = nullptr, *BtnExit = nullptr, *BtnHelp = nullptr;
    QListWidget *ListViewBRXX = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QTreeWidget *TrVwBRFPRQ = nullptr, *TrVwBRRQFP = nullptr;
    QListWidget *ListViewFYMX = nullptr, *ListViewZMXX = nullptr;
    QStackedWidget *StackFYMX = nullptr, *StackZMXX = nullptr;
    TWardGrid *DBGridEh1 = nullptr, *DBGridEh2 = nullptr;
    WardQueryGrid &QueryBRFPRQ() { return *m_byItem; }
    WardQueryGrid &QueryBRRQFP() { return *m_byDay; }

    int CurrentIndex() const { return m_current; }
    QString CurrentStay() const { return m_stay; }

    // Finds a patient by bed (mode 0) or admission number (mode 1).
    void Search(int mode, const QString &text);
    // As a double-click on the root of the tree: builds it.
    void BuildItemTree();
    void BuildDayTree();

    void FormShow() override;

private:
    void loadPatients();
    void choose(int index);
    void showStay(const QString &name, const QString &sex);
    void clearStay();
    void fillSummaries();
    void fillSummary(bool byItem);
    void nodeChosen(bool byItem, QTreeWidgetItem *node);
    void resetTree(QTreeWidget *tree);
    QString feeSumsSql(const QString &select, const QString &tail) const;
    bool allowed() const;

    WardQueryGrid *m_byItem = nullptr, *m_byDay = nullptr;
    int m_current = -1;
    QString m_stay;
    QString m_name, m_sex;
};

} // namespace ward
