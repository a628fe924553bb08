#pragma once
// "收治病人自动产生项目(诊疗和收费)维护": the ward's list of items that every
// patient admitted to it gets (BQ_ZDCSXM): charge items of the hospital's
// charge-item master and treatment items of the treatment dictionary, each
// long-term or sporadic. The admission to a bed turns the list into the new
// patient's items (the admission procedure); this dialog only keeps it,
// on the common edit-screen rule (EditScreenController).
#include "app/BaseForms.h"


class QToolButton;

namespace ward {

class EditRowSet;
class EditScreenController;
class TInputEditBDE;
class TWardGrid;

class TfrmBQ_Szmrxmwh : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Szmrxmwh(QWidget *parent = nullptr);
    ~TfrmBQ_Szmrxmwh() override;

    QToolButton *TBtnAdd = nullptr, *TBtnDelete = nullptr, *TBtnEdit = nullptr, *TBtnRefresh = nullptr,
                *TBtnSave = nullptr, *TBtnCancel = nullptr, *TBtnExit = nullptr, *TBtnHelp = nullptr;
    TWardGrid *DBGridEhZdcsxm = nullptr;
    TInputEditBDE *InpEdtSfxm = nullptr, *InpEdtZlxm = nullptr;

    void FormShow() override;
    bool SetEditState(const QString &state);
    QString EditState() const;
    void TBtnAddClick();
    void TBtnEditClick();
    void TBtnRefreshClick();
    void TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnDeleteClick();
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
    EditScreenController *m_edit = nullptr;
    int m_pickRow = -1;
};

} // namespace ward
