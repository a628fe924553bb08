#pragma once
// "药品禁忌字典维护": the drug contraindication groups (BM_YPJJB0) that the
// contraindication check of order and prescription entry works on. An edit
// screen on the common rule (EditScreenController); its save gives each row
// its group number first, from the "同组" marks of the grid.
#include "app/BaseForms.h"
#include "components/EditScreenBase.h"

class QToolButton;

namespace ward {

class CheckedRowSet;
class EditRowSet;
class TDBgridEhAgent;
class TDbGridEhFilter;
class TGridNavigator;
class TInputEditBDE;
class TWardGrid;

class TfrmBq_Ypjjzdwh : public TfrmRootModel, public EditScreenBase {
    Q_OBJECT
public:
    explicit TfrmBq_Ypjjzdwh(QWidget *parent = nullptr);
    ~TfrmBq_Ypjjzdwh() override;

    QToolButton *TBtnInsert = nullptr, *TBtnFilter = nullptr, *TBtnSelect = nullptr, *TBtnPrint = nullptr;
    TGridNavigator *DBNavigator1 = nullptr;
    TWardGrid *DBGridEhYpjj = nullptr;
    TInputEditBDE *InpEdtYp = nullptr;

    void FormShow() override;
    // 增加 appends a row, 插入 puts one before the current row.
    void TBtnAddClick() override { addRow(false); }
    void TBtnInsertClick() { addRow(true); }
    void TBtnEditClick() override;
    void TBtnDeleteClick() override;
    void TBtnRefreshClick() override;
    void TBtnSaveClick() override;
    void TBtnCancelClick() override;
    // Opens the drug look-up over the current row's name cell.
    void ShowPicker(const QString &firstText);
    void PickerExit();

    CheckedRowSet *Rows() const { return m_rows; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addRow(bool insert);
    void openGrid();
    void deriveMarks();
    void moveToNextCell(bool backwards = false);
    void toNextRow();

    CheckedRowSet *m_rows = nullptr;
    TDBgridEhAgent *m_agent = nullptr;
    TDbGridEhFilter *m_filter = nullptr;
};

} // namespace ward
