#pragma once
// "设置过账时允许欠费的收费项目": the hospital's list of charge items that
// the posting charges although the patient's account does not cover them
// (BQ_YXQFXM), kept on the common edit-screen rule. The posting procedures
// read the list; this dialog only keeps it.
#include "app/BaseForms.h"
#include "components/EditScreenBase.h"

namespace ward {

class EditRowSet;
class TInputEditBDE;
class TWardGrid;

class TfrmBQ_Yxqfsfxmsz : public TfrmRootModel, public EditScreenBase {
    Q_OBJECT
public:
    explicit TfrmBQ_Yxqfsfxmsz(QWidget *parent = nullptr);
    ~TfrmBQ_Yxqfsfxmsz() override;

    TWardGrid *DBGridEhSfxm = nullptr;
    TInputEditBDE *InpEdtSfxm = nullptr;

    void FormShow() override;
    void TBtnSaveClick() override;
    void TBtnDeleteClick() override;
    void ShowPicker(const QString &firstText);
    void PickerExit();

    EditRowSet *Items() const { return m_items; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openList();

    EditRowSet *m_items = nullptr;
};

} // namespace ward
