#pragma once
// "药品禁忌字典维护": the drug contraindication groups (BM_YPJJB0) that the
// contraindication check of order and prescription entry works on. An edit
// screen on the common rule (EditScreenController); its save gives each row
// its group number first, from the "同组" marks of the grid.
#include "app/BaseForms.h"

class QToolButton;

namespace ward {

class CheckedRowSet;
class EditRowSet;
class EditScreenController;
class TDBgridEhAgent;
class TDbGridEhFilter;
class TGridNavigator;
class TInputEditBDE;
class TWardGrid;

class TfrmBq_Ypjjzdwh : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBq_Ypjjzdwh(QWidget *parent = nullptr);
    ~TfrmBq_Ypjjzdwh() override;

    QToolButton *TBtnAdd = nullptr, *TBtnInsert = nullptr, *TBtnDelete = nullptr, *TBtnEdit = nullptr,
                *TBtnFilter = nullptr, *TBtnSelect = nullptr, *TBtnRefresh = nullptr, *TBtnPrint = nullptr,
                *TBtnSave = nullptr, *TBtnCancel = nullptr, *TBtnExit = nullptr, *TBtnHelp = nullptr;
    TGridNavigator *DBNavigator1 = nullptr;
    TWardGrid *DBGridEhYpjj = nullptr;
    TInputEditBDE *InpEdtYp = nullptr;

    void FormShow() override;
    bool SetEditState(const QString &state);
    QString EditState() const;
    void TBtnAddClick(bool insert);
    void TBtnEditClick();
    void TBtnDeleteClick();
    void TBtnRefreshClick();
    void TBtnSaveClick();
    void TBtnCancelClick();
    // Opens the drug look-up over the current row's name cell.
    void ShowPicker(const QString &firstText);
    void PickerExit();

    CheckedRowSet *Rows() const { return m_rows; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openGrid();
    void deriveMarks();
    void moveToNextCell(bool backwards = false);
    void toNextRow();

    CheckedRowSet *m_rows = nullptr;
    EditScreenController *m_edit = nullptr;
    TDBgridEhAgent *m_agent = nullptr;
    TDbGridEhFilter *m_filter = nullptr;
    int m_pickRow = -1;
};

} // namespace ward
