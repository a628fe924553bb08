#pragma once
// "床位价目维护": for each bed class, the charge items a bed of that class
// costs (BM_CWJM00), kept on the common edit-screen rule, and "调价", which
// brings every occupied bed of the hospital in line with its class's items
// and prices (SP_BQ_CWTJ00). While rows are pending the class list and
// "调价" are disabled, so the pending rows always belong to the class shown.
#include "app/BaseForms.h"
#include "components/EditScreenBase.h"

class QLabel;
class QToolButton;

namespace ward {

class CheckedRowSet;
class EditRowSet;
class TInputEditBDE;
class TWardGrid;

class TfrmBQ_Cwjmwh : public TfrmRootModel, public EditScreenBase {
    Q_OBJECT
public:
    explicit TfrmBQ_Cwjmwh(QWidget *parent = nullptr);
    ~TfrmBQ_Cwjmwh() override;

    QToolButton *TBtnTj = nullptr;
    TWardGrid *LvCwdj = nullptr, *DBGridEhCwjm = nullptr;
    QLabel *LblCwdj = nullptr;
    TInputEditBDE *InpEdtSfxm = nullptr;

    void FormShow() override;
    void TBtnSaveClick() override;
    void TBtnCancelClick() override;
    void TBtnDeleteClick() override;
    void TBtnTjClick();
    // Opens the charge-item look-up over the current row's name cell.
    void ShowPicker(const QString &firstText);
    // The look-up left: with a chosen row, the row takes that item.
    void PickerExit();

    EditRowSet *Classes() const { return m_classes; }
    CheckedRowSet *Items() const { return m_items; }
    qint64 SelectedClass() const { return m_class; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadClasses();
    void classChosen(int sourceRow);
    void readItems();

    EditRowSet *m_classes = nullptr;
    CheckedRowSet *m_items = nullptr;
    qint64 m_class = 0;
};

} // namespace ward
