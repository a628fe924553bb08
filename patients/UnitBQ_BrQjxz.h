#pragma once
// "病人挂床续住处理": an in-ward patient leaves the ward for a while with his
// bed kept (挂床, SP_BQ_BRQJ) and later comes back into a bed (续住,
// SP_BQ_BRXZ through the admission dialog). In the in-ward mode the right
// list shows what of the patient is overdue, and the leave is refused while
// anything is; in the leave mode it shows the ward's empty beds. Opened by
// the form name "frmBQ_BRQJXZ" (menu command BQ_L_QJXZDJ).
#include "app/BaseForms.h"

#include <memory>

class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace ward {

class BoundSelect;
class TGridNavigator;
class TQueryTableModel;
class TWardGrid;
class WardPatientChooser;

class TfrmBQ_BrQjxz : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmBQ_BrQjxz(QWidget *parent = nullptr);
    ~TfrmBQ_BrQjxz() override;

    // The overdue lists of the in-ward mode, in option order.
    enum class Overdue { DrugOrders, NonDrugOrders, ChargeItems };

    QToolButton *TBtnMain = nullptr; // 挂床(&Q) / 续住(&Z)
    QToolButton *TBtnSx = nullptr, *TBtnExit = nullptr, *TBtnHelp = nullptr;
    TGridNavigator *DBN1 = nullptr;
    QRadioButton *RbZybr = nullptr, *RbGcbr = nullptr;                 // 在院病人 / 挂床病人
    QRadioButton *RbYpyz = nullptr, *RbFyyz = nullptr, *RbSfxm = nullptr; // the overdue lists
    QLineEdit *EdtCh = nullptr, *EdtZyh = nullptr, *EdtXm = nullptr, *EdtXb = nullptr, *EdtFb = nullptr,
              *EdtKyje = nullptr;
    QLabel *LblTs = nullptr; // 条 数： n
    TWardGrid *GridBr = nullptr;
    TWardGrid *GridXm = nullptr; // overdue items, or the empty beds

    void FormShow() override;
    // Opening and 刷新: the selected mode loaded again.
    void Reload();
    void LoadInWardMode();
    void LoadLeaveMode();
    void ShowPatient();
    void LoadOverdueLists();
    void ShowOverdue(Overdue list);
    void EdtChEnter();
    void Leave();  // 挂床(&Q)
    void Resume(); // 续住(&Z)

    bool InWardMode() const;
    WardPatientChooser *Patients() const { return m_patients; }
    TQueryTableModel *OverdueModel(Overdue list) const;
    TQueryTableModel *BedModel() const { return m_beds.get(); }
    qint64 StayId() const { return m_stay; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void openPatients(const QString &state);
    void loadEmptyBeds();
    void closeOverdueLists();
    // What still runs for the stay, asked about before a leave; false: No.
    bool askAboutRunning();

    WardPatientChooser *m_patients = nullptr;
    std::unique_ptr<TQueryTableModel> m_overdue[3];
    std::unique_ptr<TQueryTableModel> m_beds;
    qint64 m_stay = 0;
};

} // namespace ward
