#pragma once
// The ward order check "病区医嘱查对": the nurse reviews the orders of the
// ward's patients one patient at a time and marks each order as reviewed
// (SFCDBZ 'Y' on the order's own row: BQ_YPYZ00 for a drug group,
// BQ_YJYZ00 for a non-drug order). From here the fee dialog of an order and
// the patient's order sheet print are opened by name.
#include "app/BaseForms.h"
#include "app/UnitBQ_YZPublic.h"

#include <QColor>
#include <QStringList>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace ward {

class TExpandComboBox;
class TOrderGridModel;
class TWardGrid;
class TWardPatientList;

// The filters of the check list.
struct OrderCheckFilter {
    double stayId = 0;
    int term = 0;                               // 0 all, 1 long-term, 2 short-term
    int stateIndex = 1;                         // 0 all, 1 today's, 2.. the state of stateValue
    QString stateValue = QStringLiteral("-1");  // the state filter's value
    QString categoryValue = QStringLiteral("-1");
    QString categoryClass = QStringLiteral("-1"); // -1 drug/non-drug, "0"/"1" an order category, "2" a usage kind
    bool babyFilter = false;                    // false: "全部"
    QString baby;                               // empty: the mother's own orders
    QString today;                              // the server's date 'YYYYMMDD'
};
// The check list's select with its bound values. A drug order extracted and
// executed on `today` reads state 9.
BoundSql OrderCheckSql(const OrderCheckFilter &filter);

// The review mark's row colour ($FEE4E2) and the unmarked white.
QColor ReviewedRowColor();

class TfrmBQ_Yzcd : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Yzcd(QWidget *parent = nullptr);
    ~TfrmBQ_Yzcd() override;

    QToolButton *TBtnRefresh = nullptr;
    QToolButton *TBtnCancelCheck = nullptr; // "取消查对" with its drop-down
    QMenu *CancelMenu = nullptr;
    QAction *N1 = nullptr; // "取消选中病人"
    QAction *N2 = nullptr; // "取消全区病人"
    QToolButton *TBtnFY = nullptr;
    QToolButton *TBtnPrint = nullptr;
    QToolButton *TBtnExit = nullptr;
    TWardPatientList *ListViewBRXX = nullptr;
    QLineEdit *EditBRCH = nullptr;
    QLineEdit *EditBRXM = nullptr;
    QLineEdit *EditZYH = nullptr;
    TExpandComboBox *EpCmbBoxZDYZ = nullptr;
    QLineEdit *EditYB = nullptr;
    QLineEdit *EditYKZYE = nullptr;
    QLabel *LabelYE = nullptr;
    TExpandComboBox *EdCmbBoxYE = nullptr;
    QLineEdit *EditXB = nullptr;
    QLineEdit *EditFB = nullptr;
    QLineEdit *EditRYRQ = nullptr;
    TExpandComboBox *EpCmbBoxYZZT = nullptr;
    TExpandComboBox *EpCmbBoxYZLB = nullptr;
    TWardGrid *tsGridYZCD = nullptr;
    QList<QLabel *> LegendLabels;
    QLabel *LabelMode = nullptr;

    void FormShow() override;

    void LoadPatientList();
    void ListViewBRXXSelectItem(int index);
    // Enter in the bed (true) or admission-number edit.
    void FindPatient(bool byBed);
    void LoadOrders();
    void ToggleMark();
    void TBtnRefreshClick();
    void N1Click();
    void N2Click();
    void TBtnFYClick();
    void TBtnPrintClick();

    int CurrentPatientIndex() const { return m_current; }
    TOrderGridModel *Model() const;
    // The review mark of each grid row ('Y'/'N'), in grid order.
    const QStringList &Marks() const { return m_marks; }
    OrderCheckFilter Filter() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void buildCategoryList();
    void buildBabyChoice();
    void showHeader();
    void clearHeader(bool byBed);
    void paintMarks();
    bool clearMarks(bool wholeWard);

    int m_current = -1;
    QStringList m_marks;
    QStringList m_categoryClasses;
    bool m_filling = false;
};

} // namespace ward
