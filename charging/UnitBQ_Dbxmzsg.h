#pragma once
// "病人代办项目增删改维护": a patient's new agency items (BQ_JZXM00 kind '2'),
// each charged to one of his accounts, added, changed and deleted on the
// common edit-screen rule. Opened from the menu or from the agency items'
// browse screen, whose patient it then shows (AgencyHandoverZYID).
#include "app/BaseForms.h"
#include "components/EditScreenBase.h"

#include <QList>

class QLineEdit;

namespace ward {

struct AgencyAccount;
class EditRowSet;
class TExpandComboBox;
class TInputEditBDE;
class TWardGrid;
class WardPatientChooser;

class TfrmBQ_Dbxmzsg : public TfrmOperateModel, public EditScreenBase {
    Q_OBJECT
public:
    explicit TfrmBQ_Dbxmzsg(QWidget *parent = nullptr);
    ~TfrmBQ_Dbxmzsg() override;

    QLineEdit *Edtch = nullptr, *EdtZyh = nullptr, *EdtXm = nullptr, *EdtXb = nullptr, *EdtFb = nullptr,
              *EdtKyje = nullptr;
    TExpandComboBox *ECmbKyje = nullptr;
    TWardGrid *DBGridEhZybr = nullptr, *DBGridEhSfxm = nullptr;
    TInputEditBDE *InpEdtSfxm = nullptr;

    void FormShow() override;
    void LoadPatientHeader();
    void TBtnAddClick() override;
    void TBtnEditClick() override;
    void TBtnRefreshClick() override { FormShow(); }
    void TBtnSaveClick() override;
    void TBtnCancelClick() override;
    void TBtnDeleteClick() override;
    void ShowPicker(const QString &firstText);
    void PickerExit();

    EditRowSet *Items() const { return m_items; }
    WardPatientChooser *Patients() const { return m_patients; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openItems();
    bool ready() const;

    EditRowSet *m_items = nullptr;
    WardPatientChooser *m_patients = nullptr;
    QList<qint64> m_accounts;
    double m_stayId = 0;
};

} // namespace ward
