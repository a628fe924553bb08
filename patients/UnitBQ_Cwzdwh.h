#pragma once
// "床位字典维护": the ward's beds in the bed dictionary (BM_CWK000), kept on
// the common edit-screen rule (EditScreenController). A bed in use (state
// '1' occupied or '2' extra bed held) can be neither changed nor deleted, in
// either mode and also when another workstation takes it meanwhile: the
// statements that write a bed find it only while it is not in use. A bed's
// number may be changed; the update finds the bed by its old number.
#include "app/BaseForms.h"

#include <QStringList>

class QToolButton;

namespace ward {

class CheckedRowSet;
class EditScreenController;
class TInputEditBDE;
class TWardGrid;

class TfrmBQ_Cwzdwh : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Cwzdwh(QWidget *parent = nullptr);
    ~TfrmBQ_Cwzdwh() override;

    QToolButton *TBtnAdd = nullptr, *TBtnDelete = nullptr, *TBtnEdit = nullptr, *TBtnRefresh = nullptr,
                *TBtnSave = nullptr, *TBtnCancel = nullptr, *TBtnExit = nullptr, *TBtnHelp = nullptr;
    TWardGrid *DBGridEhCwk = nullptr;
    TInputEditBDE *InpEdtYg = nullptr;

    void FormShow() override;
    bool SetEditState(const QString &state);
    QString EditState() const;
    void TBtnAddClick();
    void TBtnEditClick();
    void TBtnRefreshClick();
    void TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnDeleteClick();
    // Opens the staff look-up of the current staff column over its cell.
    void ShowPicker(const QString &firstText);
    // The look-up left: with a chosen row, the row takes that member of staff.
    void PickerExit();

    CheckedRowSet *Beds() const { return m_beds; }
    // A bed in use: occupied or held as an extra bed.
    static bool InUse(const QString &state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillChoices();
    void readBeds();
    void moveToNextCell();
    bool currentInUse() const;

    CheckedRowSet *m_beds = nullptr;
    EditScreenController *m_edit = nullptr;
    QStringList m_departments, m_departmentNames;
    int m_pickRow = -1;
    QString m_pickField; // the staff number field the look-up fills
    QString m_pickName;  // the name field it shows
    bool m_enterInPicker = false;
};

} // namespace ward
