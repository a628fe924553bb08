#pragma once
// "病人常规收费项目维护": the regular charge items of the ward's in-hospital
// patients. A nurse chooses a patient, sees his items in five lists (new,
// all, in execution, stopped today, stopped earlier), adds and changes items
// that were never posted, deletes them, and stops posted ones. Items are
// picked from the hospital's (or the ward's common) charge items; surcharges
// and materials are offered for the main items on the list, and the linking
// panes below the grid list the main items of the stay and the surcharges
// and materials that fit one of them.
//
// The editing follows the common edit-screen rule (EditScreenController);
// the linking panes live in UnitBQ_JzxmwhLinks.cpp.
#include "app/BaseForms.h"
#include "components/WardPatientChooser.h"

#include <QStringList>
#include <memory>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSplitter;
class QToolButton;
class QWidget;

namespace ward {

class EditRowSet;
class EditScreenController;
class TDbGridEhFilter;
class TExpandComboBox;
class TGridNavigator;
class TInputEditBDE;
class TQueryTableModel;
class TWardGrid;
class BoundSelect;

// Ctrl+X on the charge item screen: the picker then offers the surcharges and
// materials of the last main item on the new list. Off when the program
// starts; kept for the whole run, not per screen.
inline bool MaterialPickMode = false;

// The views of the item grid.
enum class ChargeItemView { New, All, Execute, TodayStop, HistoryStop };

// What tells the screens of a patient's charge items of one kind apart: the
// regular items' screen and the bed items' screen work alike and differ
// only in these.
struct ChargeItemScreenKind {
    QString kind;          // XMLB00
    QString caption;       // the screen's caption
    QString formName;      // its form name
    QString action;        // the menu command whose right covers its commands
    bool linking = true;   // template import, linking panes, picker switches
    bool bedColumn = false; // a 床号 column over the patient's beds
    QString patientFooter; // before the patient count
    QString pickerView;    // the item picker's view
    QString defaultTerm;   // CLBZ00 of a saved row left without one
    QString amountText;    // the amount check's warning
    QString deleteFailure; // the failure text of a direct delete
    int stopDays = 0;      // posted up to more than this many days ago: asked again when stopped
    QString afterPick;     // the field the grid goes on with after an item is picked
};
const ChargeItemScreenKind &RegularChargeItems();
const ChargeItemScreenKind &BedChargeItems();

// The select of a view, with :ZYID00, :CLBZ00 (and :TZRQ00, today, for the
// stopped-today view) to bind; the items of the kind given.
QString ChargeItemViewSql(ChargeItemView view, const QString &kind = QStringLiteral("0"));

// What the item picker offers, as a condition on the picker's view with its
// bound values. `newListItems` are the SFXMID of the rows of the new list;
// `mainCodes` and `materials` what ShowItemPicker gathered from the main
// items; `lastMain*` the last main item's code and materials when the
// material mode found one.
struct ItemPickerFilter {
    QString condition;
    QVariantMap binds;
};
ItemPickerFilter BuildItemPickerFilter(QChar linking, const QString &pickSurcharges, const QStringList &mainCodes,
                                       const QStringList &materials, const QString &lastMainCode,
                                       const QString &lastMainMaterials);

class TfrmBQ_Jzxmwh : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Jzxmwh(QWidget *parent = nullptr);
    ~TfrmBQ_Jzxmwh() override;
    const ChargeItemScreenKind &Kind() const { return m_kind; }

    // ---- Controls -----------------------------------------------------------
    QToolButton *TBtnAdd = nullptr, *TBtnDelete = nullptr, *TBtnEdit = nullptr, *TBtnStop = nullptr,
                *TBtnFilter = nullptr, *TBtnRefresh = nullptr, *TBtnImport = nullptr, *TBtnSave = nullptr,
                *TBtnCancel = nullptr, *TBtnExit = nullptr, *TBtnHelp = nullptr;
    TGridNavigator *DBN1 = nullptr;
    QLineEdit *Edtch = nullptr, *EdtZyh = nullptr, *EdtXm = nullptr, *EdtXb = nullptr, *EdtFb = nullptr,
              *EdtKyje = nullptr;
    TExpandComboBox *ECmbClbz = nullptr;
    QRadioButton *RBtnAll = nullptr, *RBtnNew = nullptr, *RBtnExecute = nullptr, *RBtnTodayStop = nullptr,
                 *RBtnHistoryStop = nullptr;
    QWidget *PanelView = nullptr;
    QLabel *LblTip = nullptr, *Label8 = nullptr, *LblZybrFooter = nullptr, *LblSfxmFooter = nullptr;
    TWardGrid *DBGridEhZybr = nullptr;
    TWardGrid *DBGridEhSfxm = nullptr;
    TInputEditBDE *InpEdtSfxm = nullptr;
    TInputEditBDE *InpEdtGJBM = nullptr;
    // The linking panes.
    QWidget *Panel4 = nullptr, *PanelLeft = nullptr, *PanelRight = nullptr;
    QSplitter *Splitter = nullptr;
    QRadioButton *RBtnQB = nullptr, *RBtnYC = nullptr, *RBtnYP = nullptr, *RBtnFY = nullptr, *RBtnYS = nullptr;
    QRadioButton *RBtnClJs = nullptr, *RBtnCl = nullptr, *RBtnJs = nullptr;
    QToolButton *BitBtn3 = nullptr, *BitBtn2 = nullptr;
    TWardGrid *DBGridEhYsfXkd = nullptr;
    TWardGrid *DBGridEhCLJS = nullptr;

    // ---- Form and commands --------------------------------------------------------
    void FormShow() override;
    void FormClose() override;
    bool SetEditState(const QString &state);
    QString EditState() const;
    void TBtnAddClick();
    void TBtnEditClick();
    void TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnDeleteClick();
    void TBtnStopClick();
    void TBtnRefreshClick();
    void TBtnImportClick();
    void EdtchEnter();
    void LoadPatientHeader();
    // Reloads the item grid for the view button selected.
    void RBtnClick();
    ChargeItemView CurrentView() const;
    void ShowItemPicker(const QString &firstText);
    void ItemPickerExit(bool chosen);
    void ShowCodePicker(const QString &firstText);
    void CodePickerExit(bool chosen);
    // Ctrl+Z (picker list) and Ctrl+X (material mode).
    void SwitchPickerList();
    void ToggleMaterialPickMode();

    // ---- The linking panes ---------------------------------------------------------------
    void LoadChargedItems();
    void LoadLinkedItems();
    void LeftPaneClicked(int row);
    void RightPaneDoubleClicked(int row);
    void ItemGridClicked(int row);
    void ApplyLinkingPaneVisibility();

    // ---- State for the tests -----------------------------------------------------------------
    EditRowSet *Items() const { return m_items.get(); }
    WardPatientChooser *Patients() const { return m_patients; }
    const QString &PickerView() const { return m_pickerView; }

protected:
    // The screen of another kind of items.
    TfrmBQ_Jzxmwh(const ChargeItemScreenKind &kind, QWidget *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    const ChargeItemScreenKind &m_kind;
    void fillBedList();
    void rowMoved(int row);
    void buildForm();
    void buildLinkPanes(QWidget *parent);
    void setupPicker();
    void applyPickerFilter(const ItemPickerFilter *extra);
    void placeOverCell(QWidget *editor, int column);
    // A picker shown over the current row's cell of `field` with the text
    // typed; closed, the grid goes on at the quantity of `row`.
    void openPicker(TInputEditBDE *picker, const QString &field, const QString &firstText);
    // Hides the picker and returns to the grid: on the quantity column
    // (the item picker: the column after it) when it was left by Enter or
    // by no key at all, on its own cell when another key left it.
    void closePicker(TInputEditBDE *picker, int row);
    // True when the open picker is being left by a key other than Enter.
    bool pickerLeftByOtherKey() const;
    bool gridKey(QKeyEvent *event);
    void moveToNextCell();
    int currentItemRow() const;
    void updateFooters();
    void clearItemLists();

    std::unique_ptr<EditRowSet> m_items;
    EditScreenController *m_edit = nullptr;
    WardPatientChooser *m_patients = nullptr;
    TDbGridEhFilter *m_itemFilter = nullptr;
    std::unique_ptr<TQueryTableModel> m_leftModel, m_rightModel;
    std::unique_ptr<BoundSelect> m_leftSelect, m_rightSelect;
    double m_stayId = 0;
    PatientHeader m_header;
    QString m_pickerView;
    QString m_linkCode, m_linkMaterials;
    QChar m_linkPane;
    int m_lastPaneClicked = -1; // 1 left, 2 right
    QStringList m_pickerCodes;  // main items' national codes gathered by ShowItemPicker
    int m_pickerRow = -1;
    // The key being pressed in the open picker: the key that leaves it is
    // seen before the picker loses the focus, and forgotten once handled.
    QObject *m_pickerKeyWatch = nullptr;
    int m_pickerKey = 0;
    bool m_reloading = false;
    QStringList m_beds; // the beds the patient holds (bed items)
};

} // namespace ward
