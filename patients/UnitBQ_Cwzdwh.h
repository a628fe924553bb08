#pragma once
// "床位字典维护": the ward's beds in the bed dictionary (BM_CWK000), kept on
// the common edit-screen rule (EditScreenController). A bed in use (state
// '1' occupied or '2' extra bed held) can be neither changed nor deleted, in
// either mode and also when another workstation takes it meanwhile: the
// statements that write a bed find it only while it is not in use. A bed's
// number may be changed; the update finds the bed by its old number.
#include "app/BaseForms.h"
#include "components/EditScreenBase.h"

#include <QStringList>


namespace ward {

class CheckedRowSet;
class TInputEditBDE;
class TWardGrid;

class TfrmBQ_Cwzdwh : public TfrmRootModel, public EditScreenBase {
    Q_OBJECT
public:
    explicit TfrmBQ_Cwzdwh(QWidget *parent = nullptr);
    ~TfrmBQ_Cwzdwh() override;

    TWardGrid *DBGridEhCwk = nullptr;
    TInputEditBDE *InpEdtYg = nullptr;

    void FormShow() override;
    void TBtnEditClick() override;
    void TBtnRefreshClick() override;
    void TBtnSaveClick() override;
    void TBtnDeleteClick() override;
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
    bool currentInUse() const;

    CheckedRowSet *m_beds = nullptr;
    QStringList m_departments, m_departmentNames;
    QString m_pickField; // the staff number field the look-up fills
    QString m_pickName;  // the name field it shows
};

} // namespace ward
