#pragma once
// "收治病人自动产生项目(诊疗和收费)维护": the ward's list of items that every
// patient admitted to it gets (BQ_ZDCSXM): charge items of the hospital's
// charge-item master and treatment items of the treatment dictionary, each
// long-term or sporadic. The admission to a bed turns the list into the new
// patient's items (the admission procedure); this dialog only keeps it,
// on the common edit-screen rule (EditScreenController).
#include "app/BaseForms.h"
#include "components/EditScreenBase.h"


namespace ward {

class EditRowSet;
class TInputEditBDE;
class TWardGrid;

class TfrmBQ_Szmrxmwh : public TfrmRootModel, public EditScreenBase {
    Q_OBJECT
public:
    explicit TfrmBQ_Szmrxmwh(QWidget *parent = nullptr);
    ~TfrmBQ_Szmrxmwh() override;

    TWardGrid *DBGridEhZdcsxm = nullptr;
    TInputEditBDE *InpEdtSfxm = nullptr, *InpEdtZlxm = nullptr;

    void FormShow() override;
    void TBtnRefreshClick() override;
    void TBtnSaveClick() override;
    void TBtnDeleteClick() override;
    // Opens the look-up of the current row's kind over its name cell.
    void ShowPicker(const QString &firstText);
    // The look-up left: with a chosen row, the row takes its item.
    void PickerExit(TInputEditBDE *picker);

    EditRowSet *Items() const { return m_items; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openList();

    EditRowSet *m_items = nullptr;
};

} // namespace ward
