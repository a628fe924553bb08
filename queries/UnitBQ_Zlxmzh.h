#pragma once
// "诊疗项目组合设置": combinations of treatment items of one category
// (XT_ZHZLXM) with their detail items (XT_ZHZLMX). Two grids, one state:
// while one grid adds or edits, the other is off. A combination is valid
// (YXBZ00 'Y') while it holds at least one detail item.
#include "app/BaseForms.h"

class QToolButton;

namespace ward {

class EditRowSet;
class EditScreenController;
class TExpandComboBox;
class TInputEditBDE;
class TWardGrid;

class TfrmBQ_Zlxmzh : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Zlxmzh(QWidget *parent = nullptr);
    ~TfrmBQ_Zlxmzh() override;

    QToolButton *TBtnAdd = nullptr, *TBtnDelete = nullptr, *TBtnEdit = nullptr, *TBtnRefresh = nullptr,
                *TBtnSave = nullptr, *TBtnCancel = nullptr, *TBtnExit = nullptr, *TBtnHelp = nullptr;
    TExpandComboBox *ECmbZlxmlb = nullptr;
    TWardGrid *DBGridEhZhzlxm = nullptr;
    TWardGrid *DBGridEhZhzlmx = nullptr;
    TInputEditBDE *InpEdtMxxm = nullptr;

    EditRowSet &QueryZhzlxm() { return *m_comb; }
    EditRowSet &QueryZhzlmx() { return *m_detail; }
    QString EditState() const { return m_state; }
    // "ZHXM" (combinations) or "MXXM" (details): the grid being edited.
    QString EditingGrid() const { return m_grid; }
    // The grid the buttons act on: the one that last had the focus.
    void setActiveGrid(TWardGrid *grid) { m_active = grid; }

    void FormShow() override;

    void TBtnAddClick();
    void TBtnEditClick();
    void TBtnDeleteClick();
    void TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnRefreshClick();
    // Opens the item look-up over the current name cell of a detail row.
    void PickItem(const QString &typed);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadCombinations();
    void loadDetails();
    void setState(const QString &state);
    void pickerExit();
    void nameTyped(int row);
    bool updateValidity(qint64 combination);
    void gotoCombination(qint64 combination);
    qint64 currentCombination() const;
    void enterInCombinations();

    EditRowSet *m_comb = nullptr, *m_detail = nullptr;
    EditScreenController *m_combEdit = nullptr, *m_detailEdit = nullptr;
    QString m_state, m_grid = QStringLiteral("ZHXM");
    TWardGrid *m_active = nullptr;
    qint64 m_editedCombination = -1;
    int m_pickRow = -1;
    bool m_settingName = false;
};

} // namespace ward
