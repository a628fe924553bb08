#pragma once
// The ward's order screen "病区医嘱维护": the ward's in-ward patients, the
// chosen patient's header and orders, and the working modes in which orders
// are entered, edited, checked, stopped and cancelled.
//
// The frame here keeps the patient list, the header, the baby choice, the
// browse with its filters, the mode state machine with the rule of which
// orders each command may act on, deletion, the keys and the commands that
// hand orders to other screens. The inside of each working mode (the entry
// line, saving, editing, checking, stopping and cancelling, pausing,
// reordering) lives in a class or file of its own and plugs into the
// protected hooks (UnitBQ_YZLLModes.cpp). The frame's own definitions are
// spread over UnitBQ_YZLL.cpp, UnitBQ_YZLLForm.cpp, UnitBQ_YZLLKeys.cpp and
// UnitBQ_YZLLFees.cpp; the rules over the browse are OrderBrowseRules.cpp.
#include "app/BaseForms.h"
#include "app/UnitBQ_YZPublic.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QTabWidget;
class QTimer;
class QToolButton;

namespace db {
class Connection;
}

namespace ward {

class TExpandComboBox;
class TInputEditBDE;
class TOrderCheckMode;
class TOrderEntryPage;
class TOrderGridModel;
class TOrderStopMode;
class TOrderDrugEdit;
class TOrderNonDrugEdit;
class TWardGrid;

// Working modes of the order screen.
enum OrderScreenMode : int {
    ModeBrowse = 0,
    ModeEntry = 1,
    ModeEdit = 2,
    ModeCheck = 4,
    ModeEditFromCheck = 5,
    ModeStop = 6,
    ModeCancel = 7,
};

// Commands of the order screen that act on rows of the browse.
enum class OrderCommand { Delete, Edit, Check, Stop, Cancel, StopAll, PreStop, Pause, Resume, Copy, Fee };

// Every command the user gives the screen (button, drop-down item, key), for
// the guard: each asks the right of its action before anything happens.
enum class OrderScreenCommand {
    Refresh, Add, Delete, Edit, Save, DropWork, Check, Stop, StopAll, PreStop, Cancel,
    Fee, Copy, Pause, Resume, Reorder, Print, Extract, Execute, SkinTest
};
// The action whose right a command needs. Changing orders (adding,
// deleting, editing, saving, copying orders as new ones, moving an order)
// needs the order-editing right "BQ_Z_YZZSG"; the launches of 提取, 执行 and
// 皮试 the right of the menu command that opens their screen; every other
// command the screen's own right "BQ_Z_YZWH" (checking, stopping, fees and
// printing stay with users who may not change orders, and leaving a working
// mode (取消) is never barred).
QString OrderScreenCommandRight(OrderScreenCommand command);

// Which rows a command acts on: their indexes into the browse records, in
// grid order, and the refusal shown (as an error box) when none qualifies;
// an empty refusal with no rows means the command does nothing.
struct OrderCommandRule {
    QList<int> rows;
    QString refusal;
    bool allowed() const { return !rows.isEmpty(); }
};

// The rule of each command over the browse records: `selected` are the
// selected rows (indexes into `records`, any order), `current` the current
// row (-1 for none). States are those of the browse (9 executed today, 8 a
// planned stop). Unsaved orders of the entry list are not records; the
// screen handles them before asking the rule.
OrderCommandRule QualifyOrderRows(OrderCommand command, const QList<t_GroupXXRecord> &records,
                                  const QList<int> &selected, int current);

// The browse's filters.
struct OrderBrowseFilter {
    double stayId = 0;
    int term = 0;                            // 0 all, 1 long-term, 2 short-term
    QString categoryValue = QStringLiteral("-1"); // value of the category item ("-1" all)
    QString categoryKind = QStringLiteral("-1");  // LB0000 of a category of VW_BQ_YZLB00, "-1" for the first three
    int stateIndex = 1;                      // index of the state filter: 0 all, 1 today's, 2.. the states 0..5
    bool babyFilter = false;                 // the baby combo shows a baby or "母亲"
    QString baby;                            // the baby's name; empty for the mother's own orders
    QString today;                           // the server's date 'YYYYMMDD'
};

// The browse select of a filter with its bound values. A drug order
// extracted and executed on `today` reads state 9.
BoundSql OrderBrowseSql(const OrderBrowseFilter &filter);
// Runs it and groups the rows (ReadOrderGroups). Raises db::DbError.
QList<t_GroupXXRecord> LoadOrderBrowse(db::Connection &c, const OrderBrowseFilter &filter);

// The items of the state filter: "全部医嘱", "今日医嘱", then one per state 0..5.
QStringList OrderStateFilterItems();

class TfrmBQ_YZLL : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmBQ_YZLL(QWidget *parent = nullptr);
    ~TfrmBQ_YZLL() override;

    // ---- Parts of the form --------------------------------------------------
    QListWidget *ListViewBRXX = nullptr;
    QLineEdit *EditBRCH = nullptr;
    QLineEdit *EditZYH = nullptr;
    QLineEdit *EditBRXM = nullptr;
    QLineEdit *EditXB = nullptr;
    QLineEdit *EditYKZYE = nullptr;
    QLineEdit *EditRYSJ = nullptr;
    QLineEdit *EditYB = nullptr;
    QLineEdit *EditFB = nullptr;
    TExpandComboBox *EpCmbBoxZDYZ = nullptr;
    TExpandComboBox *EpCmbBoxYZZT = nullptr;
    TExpandComboBox *EpCmbBoxYZLB = nullptr;
    TExpandComboBox *EdCmbBoxYE = nullptr;
    QLabel *LabelYE = nullptr;
    QLabel *LabelZT = nullptr;
    QWidget *PanelFilter = nullptr;
    TWardGrid *tsGridYZLL = nullptr;
    QWidget *PanelYZLR = nullptr;
    QTabWidget *PageControlYZLR = nullptr;
    QWidget *TSXYZCYYZ = nullptr;
    QWidget *TSZCYYZ = nullptr;
    QWidget *TSFYPYZ = nullptr;
    // The grids of the edit, check and stop modes and the stop panel's
    // fields are made when a working mode is first entered; null before.
    QWidget *PanelYPYZXG = nullptr;
    TWardGrid *tsGridYZXG = nullptr;
    QWidget *PanelFYPYZXG = nullptr;
    TWardGrid *tsGridYZHD = nullptr;
    QWidget *PanelYZTZ = nullptr;
    TInputEditBDE *IEditTZYS = nullptr;
    QLabel *LabelTZYS = nullptr;
    QLineEdit *MaskEditTZSJ = nullptr;
    QLabel *LabelTZSJ = nullptr;
    TWardGrid *tsGridYZTZ = nullptr;
    QToolButton *TBtnRefresh = nullptr;
    QToolButton *TBtnAdd = nullptr;
    QToolButton *TBtnDelete = nullptr;
    QToolButton *TBtnEdit = nullptr;
    QToolButton *TBtnSave = nullptr;
    QToolButton *TBtnYZLL = nullptr;
    QToolButton *TBtnCheck = nullptr;
    QToolButton *TBtnCancel = nullptr;
    QToolButton *TBtnStop = nullptr;
    QMenu *StopMenu = nullptr;
    QAction *N1 = nullptr; // "医嘱停止"
    QAction *N2 = nullptr; // "医嘱全部停止"
    QAction *N3 = nullptr; // "医嘱预停止"
    QToolButton *TBtnFY = nullptr;
    QToolButton *TBtnTQ = nullptr;
    QToolButton *TBtnZX = nullptr;
    QToolButton *TBtnPS = nullptr;
    QToolButton *TBtnPrint = nullptr;
    QMenu *PrintMenu = nullptr;
    QAction *PmenuYzdy = nullptr; // "医嘱打印(&V)"
    QAction *PMenuYbyzdy = nullptr;     // "医保医嘱打印(&W)"
    QAction *PmenuBqKfYzdrdy = nullptr; // "执行单打印(&X)"
    QList<QLabel *> LegendLabels;  // "新开" ... "暂停 ", coloured by state
    QTimer *Timer1 = nullptr;

    // ---- Form events --------------------------------------------------------
    void FormShow() override;
    void FormActivate() override;
    void FormDeactivate() override;
    // Work of a mode is settled as when turning to another patient.
    bool FormCloseQuery() override;

    // ---- Commands (also bound to the buttons, menu items and keys) -----------
    void ListViewBRXXSelectItem(int row);
    // Marks a patient in arrears (drawn in red).
    void ListViewBRXXCustomDrawItem(QListWidgetItem *item);
    void EpCmbBoxZDYZChange();
    void EpCmbBoxYZZTChange();
    void EpCmbBoxYZLBChange();
    void EdCmbBoxYEChange();
    void TBtnRefreshClick();
    void TBtnAddClick();
    void TBtnDeleteClick();
    void TBtnEditClick();
    void TBtnSaveClick();
    void TBtnYZLLClick();
    void TBtnCheckClick();
    void TBtnCancelClick();
    void TBtnStopClick();
    void N1Click();
    void N2Click();
    void N3Click();
    void TBtnFYClick();
    void TBtnTQClick();
    void TBtnZXClick();
    void TBtnPSClick();
    void TBtnPrintClick();
    void PMenuYbyzdyClick();
    // The print options of the ward's execution documents, for the
    // patients selected in the list (or the whole ward).
    void PmenuBqKfYzdrdyClick();
    void CopySelectedOrders();   // Ctrl+F
    void PauseSelectedOrders();  // Ctrl+Z
    void ResumeSelectedOrders(); // Ctrl+Q
    // Enter in the bed (true) or admission-number edit.
    void SearchPatient(bool byBed);
    // F2: the next term of the long/short choice (browse and entry), of the
    // edited order (edit modes).
    void StepTerm();
    // The screen's keys; true when the key was taken.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

    // ---- State ----------------------------------------------------------------
    int Mode() const { return m_mode; }
    int CurrentPatientIndex() const { return m_current; }
    // The element of WardPatients shown, or null.
    const t_BRXXRecord *CurrentPatient() const;
    // The long/short filter (0 all, 1 long-term, 2 short-term), the order
    // term of new orders in entry mode (0 long-term, 1 short-term).
    int TermFilter() const { return m_termFilter; }
    int EntryTerm() const { return m_entryTerm; }
    bool HasBabies() const { return m_hasBabies; }
    // The baby of new orders in entry mode (empty for the mother).
    QString EntryBaby() const;
    // Browse rows: the current one and the selected ones, in grid order.
    int CurrentRow() const;
    QList<int> SelectedRows() const;
    TOrderGridModel *BrowseModel() const;
    // The entry panel's lines and the check mode (made when first used).
    TOrderEntryPage *EntryPage();
    TOrderCheckMode *CheckMode();
    TOrderStopMode *StopMode();
    TOrderDrugEdit *DrugEdit();
    TOrderNonDrugEdit *NonDrugEdit();
    // Lines of a drug order edit removed from the grid that were saved
    // before: deleted when the edit is saved.
    QList<double> DeletedEditLineIds;

    // ---- Mode machinery, for the modes' own code ---------------------------------
    // The common mode change and what the mode shows and enables.
    void EnterMode(int mode);
    // Browse mode again: buttons, panels, filters and the baby choice.
    void ReturnToBrowse();
    // Loads the ward's patients and keeps the current one (by stay, else by
    // position); the current patient's header and browse are reloaded.
    void LoadPatientList();
    // Header of the current patient; `reread` reads the patient's row again.
    void ShowPatientHeader(bool reread = false);
    void LoadBrowse();
    void BuildBabyChoice();
    // The filters of the browse as set on the screen.
    OrderBrowseFilter BrowseFilter() const;
    // Whether unsaved orders of the entry list exist; dropping them.
    bool HasUnsavedOrders() const;
    void DropUnsavedOrders();

protected:
    // Hooks of the working modes. The bool ones return true on success (a
    // failure has shown its message and left the data as it was).
    virtual void PrepareEntryMode();
    virtual void AddEntryLine();
    virtual void ResetEntryLineGroup();
    virtual void EntryTermChanged();
    virtual void FocusFirstEntryField();
    virtual bool SaveNewOrders();
    virtual void PrepareEditMode(const t_GroupXXRecord &order);
    virtual void AddEditLine();
    virtual void FocusFirstEditField();
    virtual bool SaveEditedOrder();
    // Builds CheckOrderRows from the qualifying browse records.
    virtual void PrepareCheckMode(const QList<int> &rows);
    virtual bool RunCheck();
    virtual void DeleteInCheck();
    // Reads the extra fees of a CheckOrderRows element again.
    virtual void ReloadCheckOrderFees(int index);
    virtual bool RunStop();
    virtual bool RunCancel();
    virtual void PauseOrders(const QList<int> &rows);
    virtual void ResumeOrders(const QList<int> &rows);
    // Moves a browse row's order up or down among the orders of its day.
    virtual bool MoveOrder(int row, bool up);
    // The new-admission reminder (every two minutes while active).
    virtual void Timer1Timer();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void installKeyPreview();
    void ensureModeWidgets();
    void applyLegend();
    void buildCategoryList();
    void fillTermCombo(bool entry);
    void setSearchControlsEnabled(bool enabled);
    void setListCurrent(int index);
    // Turns to patient `index` (settling the mode for the patient shown
    // first); false when the settling refused and the patient shown stays.
    bool changePatient(int index);
    bool leavePatient();
    void clearPatientShown();
    void showContextPatient();
    void showBrowseRecords(int keepRow);
    // The guard of app/CommandGuard.h for a command: true when the user
    // holds its right; otherwise the refusal has been shown.
    static bool allowed(OrderScreenCommand command);
    // Opens another screen for a command (right of the menu command that
    // opens it, else of `command`).
    static void openScreen(OrderScreenCommand command, const char *formName);
    void deleteBrowseRow();
    void deleteUnsavedRow(int row);
    void deleteEditLine();
    // False: the dialog is not part of this installation (said so).
    bool showFeeDialog();
    void feeDialogForCheckRow();
    void enterBrowseFromWork(bool reloadHeader);
    bool rulePasses(OrderCommand command, OrderCommandRule *rule, bool wholeGrid);
    bool fieldKey(QObject *watched, int key, Qt::KeyboardModifiers modifiers);
    void focusByMode();

    int m_mode = ModeBrowse;
    int m_current = -1;
    int m_previous = -1;
    int m_termFilter = 0;
    int m_stateFilter = 1;
    int m_entryTerm = 0;
    int m_entryPage = 0;
    bool m_editIsDrug = true;
    bool m_hasBabies = false;
    int m_browseBabyIndex = 0;
    int m_entryBabyIndex = 0;
    bool m_filling = false; // programmatic changes of the list and combos
    QStringList m_categoryKinds;
    QList<bool> m_inArrears;
    QPointer<QWidget> m_feeDialog;
    TOrderEntryPage *m_entry = nullptr;
    TOrderCheckMode *m_check = nullptr;
    TOrderStopMode *m_stop = nullptr;
    TOrderDrugEdit *m_drugEdit = nullptr;
    TOrderNonDrugEdit *m_nonDrugEdit = nullptr;
    QWidget *m_checkArea = nullptr; // holds the check grid
    t_BRXXRecord m_lastShown; // the patient whose header is shown
    bool m_shownOnce = false;
    bool m_activateAfterShow = false;
    bool m_seekContextPatient = false; // the first activation after a show
};

} // namespace ward
