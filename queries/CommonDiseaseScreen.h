#pragma once
// The frame of the two lists of common diseases: a department's (the login
// ward's, SFKSCY 'Y') and a doctor's (the logged-in user's, 'N'). Diseases
// are chosen from the ICD-9 dictionary through the look-up edit over the
// name cell; the list is edited in modes 0 browse, 1 adding, 2 editing on
// the edit-screen controller.
#include "app/BaseForms.h"

class QToolButton;

namespace ward {

class EditRowSet;
class EditScreenController;
class TGridNavigator;
class TInputEditBDE;
class TWardGrid;

class CommonDiseaseScreen : public TfrmOperateModel {
    Q_OBJECT
public:
    // `department`: the login ward's list; otherwise the user's.
    CommonDiseaseScreen(bool department, QWidget *parent = nullptr);
    ~CommonDiseaseScreen() override;

    QToolButton *ToolButtonAdd = nullptr, *ToolButtonDelete = nullptr, *ToolButtonUpdate = nullptr,
                *ToolButtonSave = nullptr, *ToolButtonCancel = nullptr, *TBtnHelp = nullptr, *ToolButtonExit = nullptr;
    TGridNavigator *DBNavigator1 = nullptr;
    TWardGrid *DBGridEh1 = nullptr;
    TInputEditBDE *IEditJBMC = nullptr;
    EditRowSet &QueryCYJB() { return *m_rows; }
    int Mode() const { return m_mode; }

    void FormShow() override;

    void ToolButtonAddClick();
    void ToolButtonUpdateClick();
    void ToolButtonCancelClick();
    void ToolButtonDeleteClick();
    void ToolButtonSaveClick();
    // Shows the look-up over the current 疾病名称 cell with the typed text.
    void PickDisease(const QString &typed);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    void setMode(int mode);
    void pickerExit();
    void enterInGrid();
    bool guard() const;

    bool m_department;
    QString m_ownerId, m_ownerName, m_caption, m_right, m_topic;
    EditRowSet *m_rows = nullptr;
    EditScreenController *m_edit = nullptr;
    int m_mode = 0;
    int m_pickRow = -1;
};

} // namespace ward
