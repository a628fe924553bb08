#pragma once
// "设置过账时允许欠费的收费项目": the hospital's list of charge items that
// the posting charges although the patient's account does not cover them
// (BQ_YXQFXM), kept on the common edit-screen rule. The posting procedures
// read the list; this dialog only keeps it.
#include "app/BaseForms.h"

class QToolButton;

namespace ward {

class EditRowSet;
class EditScreenController;
class TInputEditBDE;
class TWardGrid;

class TfrmBQ_Yxqfsfxmsz : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Yxqfsfxmsz(QWidget *parent = nullptr);
    ~TfrmBQ_Yxqfsfxmsz() override;

    QToolButton *TBtnAdd = nullptr, *TBtnDelete = nullptr, *TBtnEdit = nullptr, *TBtnSave = nullptr,
                *TBtnCancel = nullptr, *TBtnExit = nullptr;
    TWardGrid *DBGridEhSfxm = nullptr;
    TInputEditBDE *InpEdtSfxm = nullptr;

    void FormShow() override;
    bool SetEditState(const QString &state);
    QString EditState() const;
    void TBtnAddClick();
    void TBtnEditClick();
    void TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnDeleteClick();
    void ShowPicker(const QString &firstText);
    void PickerExit();

    EditRowSet *Items() const { return m_items; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openList();

    EditRowSet *m_items = nullptr;
    EditScreenController *m_edit = nullptr;
    int m_pickRow = -1;
};

} // namespace ward
