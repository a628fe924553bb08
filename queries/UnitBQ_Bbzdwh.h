#pragma once
// "标本字典维护": the specimens that orders and requests name (BM_BBZD00),
// each with the number the user gives it.
#include "app/BaseForms.h"

class QToolButton;

namespace ward {

class EditRowSet;
class EditScreenController;
class TGridNavigator;
class TWardGrid;

class TfrmBQ_Bbzdwh : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Bbzdwh(QWidget *parent = nullptr);
    ~TfrmBQ_Bbzdwh() override;

    QToolButton *BtnAdd = nullptr, *BtnDelete = nullptr, *BtnEdit = nullptr, *BtnSave = nullptr, *BtnCancel = nullptr,
                *BtnRefresh = nullptr, *BtnExit = nullptr, *BtnHelp = nullptr;
    TGridNavigator *DBNavigator1 = nullptr;
    TWardGrid *DBGrid1 = nullptr;
    EditRowSet &QueryBbzd() { return *m_rows; }
    // "BROWSE", "ADD" or "EDIT".
    QString Mode() const;

    void BtnAddClick();
    void BtnEditClick();
    void BtnDeleteClick();
    void BtnSaveClick();
    void BtnCancelClick();
    void BtnRefreshClick();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void numberTyped(int row);

    EditRowSet *m_rows = nullptr;
    EditScreenController *m_edit = nullptr;
    bool m_clearing = false;
};

} // namespace ward
