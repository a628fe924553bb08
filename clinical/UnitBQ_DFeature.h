#pragma once
// "体症类别维护": the dictionary of the kinds of vital signs (BQ_TZLB00):
// number, name and unit, edited in one grid and saved in one transaction.
// The kinds 0 to 4 are the ones the temperature chart draws: they stay,
// and a kind that already has stored values keeps its number, so that no
// value of a patient loses its kind.
#include "app/BaseForms.h"

class QToolButton;

namespace ward {

class EditRowSet;
class EditScreenController;
class TGridNavigator;
class TWardGrid;

class TfrmBQ_DFeature : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_DFeature(QWidget *parent = nullptr);
    ~TfrmBQ_DFeature() override;

    QToolButton *TBtnAdd = nullptr, *TBtnDelete = nullptr, *TBtnEdit = nullptr, *TBtnSave = nullptr,
                *TBtnCancel = nullptr, *TBtnRefresh = nullptr, *TBtnExit = nullptr, *TBtnHelp = nullptr;
    TGridNavigator *Navigator = nullptr;
    TWardGrid *DBGrid1 = nullptr;
    EditRowSet &Rows() { return *m_rows; }
    // "BROWSE" after opening; "ADD", "EDIT" while editing; "SAVE", "CANCEL"
    // after those.
    QString EditState() const;
    bool IsEditing() const;

    void FormShow() override;

    void TBtnAddClick();
    void TBtnEditClick();
    void TBtnDeleteClick();
    bool TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnRefreshClick();
    void TBtnHelpClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openRows();
    void checkTypedNumber(int row);

    EditRowSet *m_rows = nullptr;
    EditScreenController *m_edit = nullptr;
    bool m_checking = false;
};

} // namespace ward
