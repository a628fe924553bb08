#pragma once
// The charge posting screens: the ward's patients with charge items due by
// a cut-off day, the due items of one patient, and the posting of the whole
// ward, one patient or chosen items through the posting procedures. The
// regular, bed and agency screens differ only in the kind of item and a few
// points of layout (ChargePostingKind); each is its own class in its unit.
#include "app/BaseForms.h"
#include "components/WardPatientChooser.h"

#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace ward {

class BoundSelect;
class TExpandComboBox;
class TGridNavigator;
class TQueryTableModel;
class TWardGrid;

// What tells the three screens apart.
struct ChargePostingKind {
    QString itemKind;  // XMLB00: '0' regular, '1' bed, '2' agency
    QString caption;
    QString action;    // the menu command whose right every command needs
    bool chosenItems;  // the "按选中项目" target
    bool agency;       // account list instead of the available amount; account category column
    bool loadOnEnterSingle; // entering the patient grid with one patient loads him
};

// The select of the due items of one patient for a kind, with :ZYID00,
// :GZRQ00 ('YYYYMMDD') and :CLBZ00 to bind.
QString DueItemsSql(const ChargePostingKind &kind);
// The ward's in-hospital patients with items of the kind due, with :bqh000
// and :GZRQ00 to bind.
QString DuePatientsSql(const QString &itemKind);

class TFormKey;

class ChargePostingScreen : public TfrmOperateModel {
    Q_OBJECT
public:
    ChargePostingScreen(const ChargePostingKind &kind, QWidget *parent = nullptr);
    ~ChargePostingScreen() override;

    QToolButton *TBtnCharge = nullptr, *TBtnRefresh = nullptr, *TBtnExit = nullptr, *TBtnHelp = nullptr;
    TGridNavigator *DBN1 = nullptr;
    QRadioButton *RBtnBq = nullptr, *RBtnBr = nullptr, *RBtnXz = nullptr;
    QDateEdit *DTPckJzrq = nullptr;
    QLineEdit *Edtch = nullptr, *EdtZyh = nullptr, *EdtXm = nullptr, *EdtXb = nullptr, *EdtFb = nullptr,
              *EdtKyje = nullptr;
    TExpandComboBox *ECmbClbz = nullptr;
    TExpandComboBox *ECmbKyje = nullptr; // agency: the patient's accounts
    TWardGrid *DBGridEhZybr = nullptr;
    TWardGrid *DBGridEhJzxm = nullptr;
    QLabel *LblZybrFooter = nullptr, *LblJzxmFooter = nullptr;
    TFormKey *FormKey = nullptr; // Enter moves to the next control

    void FormShow() override;
    // The lists again with the cut-off shown.
    void RefreshLists();
    void LoadHeader();
    void LoadItems();
    void EdtchEnter();
    void TBtnChargeClick();

    const ChargePostingKind &Kind() const { return m_kind; }
    WardPatientChooser *Patients() const { return m_patients; }
    TQueryTableModel *ItemModel() const { return m_itemModel.get(); }
    QString CutoffYmd() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void fillAccounts();
    QString termValue() const;
    void showResult(int result);

    ChargePostingKind m_kind;
    WardPatientChooser *m_patients = nullptr;
    std::unique_ptr<TQueryTableModel> m_itemModel;
    std::unique_ptr<BoundSelect> m_itemSelect;
    bool m_refreshing = false;
};

} // namespace ward
