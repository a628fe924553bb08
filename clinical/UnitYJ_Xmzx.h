#pragma once
// "医技项目执行": the examinations and treatments that other wards and the
// outpatient clinic ordered for the ward's departments. The nurse finds the
// patient by card or number, executes one item (or a sub-item) with a
// quantity or several items at once, sees the results of a multiple run,
// and prints drug lists, a per-patient list or application forms.
//
// The frame (this file) holds the controls, the look-ups, the list and the
// detail area; UnitYJ_XmzxExecute.cpp the executions; UnitYJ_XmzxPrints.cpp
// the prints.
#include "clinical/MedTechScreen.h"

#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace ward {

class MedTechListModel;
class PageDocument;
class TWardGrid;

// The outcome of one multiple-execution run, handed to the results dialog:
// the executed documents and, per failed row in list order, its seven texts.
struct ExecutionResults {
    QStringList executed; // YJDJH0
    QStringList names, items, errors, documents, sexes, kinds, numbers;
    int failureCount() const { return int(names.size()); }
    void clear();
};

// The screen's caption, shared by its files.
inline const QString kXmzxCaption = QStringLiteral("医技项目执行");

class TfrmYJ_Xmzx : public MedTechScreen {
    Q_OBJECT
public:
    explicit TfrmYJ_Xmzx(QWidget *parent = nullptr);
    ~TfrmYJ_Xmzx() override;

    // Tool bar
    QToolButton *TBtnDk = nullptr;   // 读卡(&K)
    QToolButton *TBtnZx = nullptr;   // 执行(&E)
    QToolButton *TBtnDxzx = nullptr; // 多项执行
    QToolButton *TBtnYzx = nullptr;  // 已执行项目 (toggle)
    QToolButton *TBtnSx = nullptr;   // 刷新(&R)
    QToolButton *TBtnGl = nullptr;   // 过滤(&F), hidden
    QToolButton *TBtnDy = nullptr;   // 打印(&P)
    QToolButton *TBtnExit = nullptr; // 退出(&X)
    QToolButton *TBtnHelp = nullptr; // 帮助(&H)
    // Header (EdtXb kept hidden)
    QComboBox *CmbYe = nullptr; // 可用金额
    // Filter bar
    QLabel *LblGhh = nullptr, *LblZyh = nullptr;
    QLineEdit *EdtZxsl = nullptr; // 执行数量
    QWidget *PnlBq = nullptr;     // the ward panel
    QComboBox *CmbBq = nullptr;   // 病区:
    QLabel *LblQf = nullptr;
    QComboBox *CmbQf = nullptr;   // 欠费:
    // Lists under the items
    TWardGrid *DBGridMx = nullptr; // sub-items
    TWardGrid *DBGridPs = nullptr; // skin-test drug
    TWardGrid *DBGridYy = nullptr; // drug use
    TWardGrid *DBGridCf = nullptr; // outpatient prescription
    MedTechListModel *QryMx = nullptr, *QryPs = nullptr, *QryYy = nullptr, *QryCf = nullptr;

    ExecutionResults Results;

    void FormShow() override;
    void FormActivate() override;

    // Look-ups and the list.
    void CardLookup(bool fromToolButton);
    // Returns false when it stopped (card holder, error).
    bool TypedLookup();
    void NumberEntered() override;
    void Refresh();
    void ResetPatient();
    void BuildList();
    void ShowDetail();
    void LoadWards();

    // Execution (UnitYJ_XmzxExecute.cpp).
    void TBtnZxClick();
    void TBtnDxzxClick();
    void ExecutedViewToggled();

    // Prints (UnitYJ_XmzxPrints.cpp).
    void TBtnDyClick();
    // The drug list; empty when no row has a drug grid (after the message).
    PageDocument DrugListPages();
    PageDocument PatientListPages();
    void PrintApplicationForms();

    bool CardRead() const { return m_cardRead; }
    bool ExecutionOpen() const { return m_executionOpen; }
    double PatientId() const { return m_patientId; }
    int CurrentRow() const;
    // The rows selected, in list order (source rows).
    QList<int> SelectedRows() const;
    // The value of a field of a list row ("" when none).
    QString Field(int row, const char *field) const;
    // The grid of the detail area now shown.
    TWardGrid *ShownDetailGrid() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void buildFilterBar(QWidget *bar);
    void kindChanged() override;
    void setWardPanel();
    void setButtons();
    void showDetailGrid(TWardGrid *grid);
    void executeDocument(int row, double quantity, const QVariant &subItem);
    void reopenAt(qint64 doc, qint64 next, bool wasLast);
    bool inpatientKind() const;

    QString m_kindText;
    bool m_executionOpen = false, m_lookupCompleted = false;
    double m_quantity = 1;
};

} // namespace ward
