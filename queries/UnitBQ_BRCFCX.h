#pragma once
// "病人处方查询": which drugs a patient of the ward was given: the drug
// requisition lines made from the patient's orders, grouped by entry date
// and requisition state, and the patient's loose prescriptions, grouped by
// entry date.
#include "app/BaseForms.h"
#include "app/UnitBQ_YZPublic.h"
#include "queries/PatientDrugTree.h"

class QLineEdit;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ward {

class WardQueryGrid;
class WardQueryToolBar;

class TfrmBQ_BRCFCX : public TfrmQueryModel {
    Q_OBJECT
public:
    explicit TfrmBQ_BRCFCX(QWidget *parent = nullptr);
    ~TfrmBQ_BRCFCX() override;
    bool StartsMaximised() const override { return true; }

    QTreeWidget *ListViewBRXX = nullptr; // "病人床位姓名(0)"
    QLineEdit *EditCH = nullptr, *EditZYH = nullptr, *EditXM = nullptr, *EditXB = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QTreeWidget *TrVwBRYZCF = nullptr, *TrVwBRLSCF = nullptr;
    QToolButton *BtnQuery = nullptr, *BtnExit = nullptr, *BtnHelp = nullptr;
    WardQueryGrid &OrderLines() const { return *m_orderLines; }
    WardQueryGrid &PrescriptionLines() const { return *m_prescriptionLines; }

    // The patients of the list, in list order.
    const QList<t_BRFYXXRecord> &Patients() const { return m_patients; }
    // The current stay id ("" for none) and its list entry (-1 for none).
    const QString &CurrentStay() const { return m_stay; }
    int CurrentIndex() const { return m_index; }

    void FormShow() override;
    // Chooses the list entry as a click would.
    void ChoosePatient(int index);
    // Enter in 床号 (byBed) or 住院号.
    void Search(bool byBed);
    // 查询: by bed when 床号 holds a text, else by admission number.
    void Query();
    // A double-click on a tree's root node.
    void BuildOrderTree();
    void BuildPrescriptionTree();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadPatients();
    void clearTrees();
    void addRoots(const QString &name, const QString &sex);
    void showOrderLines(QTreeWidgetItem *item);
    void showPrescriptionLines(QTreeWidgetItem *item);
    void moveInGrid(WardQueryGrid *g, bool back);

    WardQueryToolBar *m_tools = nullptr;
    WardQueryGrid *m_orderLines = nullptr, *m_prescriptionLines = nullptr;
    QList<t_BRFYXXRecord> m_patients;
    QString m_stay;
    int m_index = -1;
    bool m_choosing = false;
};

} // namespace ward
