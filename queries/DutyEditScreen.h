#pragma once
// The frame shared by the duty screens: the weekly duty rules of nurses and
// doctors, their dated schedules, and the nurses' duty query. All five are
// one table in a grid on the edit-screen controller, a filter panel above
// it and one toolbar; they differ in table, columns, filters and the
// defaults and checks of their save, which the kind of screen decides.
#include "app/BaseForms.h"

#include <QStringList>
#include <QVariantMap>

class QComboBox;
class QDateEdit;
class QFrame;
class QHBoxLayout;
class QLineEdit;
class QToolButton;

namespace ward {

class EditRowSet;
class EditScreenController;
class TDBgridEhAgent;
class TDbGridEhFilter;
class TExpandComboBox;
class TShortIme;
class TWardGrid;

class DutyEditScreen : public TfrmOperateModel {
    Q_OBJECT
public:
    enum class Kind { NurseRules, DoctorRules, NurseSchedule, NurseQuery, DoctorSchedule };

    DutyEditScreen(Kind kind, QWidget *parent = nullptr);
    ~DutyEditScreen() override;

    Kind kind() const { return m_kind; }
    bool isDoctor() const { return m_kind == Kind::DoctorRules || m_kind == Kind::DoctorSchedule; }
    bool isRules() const { return m_kind == Kind::NurseRules || m_kind == Kind::DoctorRules; }
    bool isQuery() const { return m_kind == Kind::NurseQuery; }

    // ---- Toolbar (absent buttons stay null) -----------------------------------------
    QToolButton *TBtnAdd = nullptr, *TBtnDelete = nullptr, *TBtnEdit = nullptr, *TBtnRefresh = nullptr,
                *TBtnSave = nullptr, *TBtnCancel = nullptr, *TBtnGenPBB = nullptr, *TBtnFilter = nullptr,
                *TBtnOption = nullptr, *TBtnPrint = nullptr, *TBtnExit = nullptr;
    // ---- Filter panel -------------------------------------------------------------------
    QFrame *Panel1 = nullptr;
    TExpandComboBox *ECmbRQ = nullptr;   // rules: 全部, 星期日 .. 星期六
    TExpandComboBox *EcmbHs = nullptr;   // nurse screens: the ward's nurses
    QDateEdit *DtpQsrq = nullptr, *DtpJsrq = nullptr; // schedules
    QLineEdit *edtYSXM00 = nullptr, *edtBMMC00 = nullptr; // doctor screens
    TShortIme *ImeList = nullptr;
    TWardGrid *DBGridEh1 = nullptr;

    EditRowSet &Rows() { return *m_rows; }
    QString EditState() const;

    void FormShow() override;

    // ---- Commands -------------------------------------------------------------------------
    // Reads the rows again with the filters shown (刷新 and the filter changes).
    void LoadRows();
    void TBtnAddClick();
    void TBtnEditClick();
    void TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnDeleteClick();
    void TBtnRefreshClick();
    void TBtnPrintClick();
    // Opens the short-code pop-up over a doctor filter field with the typed
    // character (any but '.').
    void OpenIme(QLineEdit *field, QChar typed);
    // What a choice in the pop-up leaves in the doctor filters.
    void ChooseDoctor(const QString &employee, const QString &badge, const QString &name);
    void ChooseDepartment(const QString &department, const QString &name);

    // The caption, the table and the print title of the screen.
    QString caption() const;
    QString printTitle() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    // The right of the menu command that opens the screen.
    QString right() const;
    EditScreenController *controller() const { return m_edit; }

private:
    void buildToolbar(QHBoxLayout *tools);
    void buildFilters();
    void setupRows();
    void fillLists();
    void imeExit();
    void badgeTyped(int row);
    void moveInGrid(int key, bool back);
    QString selectSql(QVariantMap &binds) const;

    Kind m_kind;
    EditRowSet *m_rows = nullptr;
    EditScreenController *m_edit = nullptr;
    TDbGridEhFilter *m_filter = nullptr;
    TDBgridEhAgent *m_agent = nullptr;
    QString m_doctorId, m_departmentId;
    QLineEdit *m_imeField = nullptr;
    bool m_settingBadge = false;
};

// Returns `text` when it is not blank after trimming, else `fallback`.
QString DefaultIfBlank(const QString &text, const QString &fallback);

} // namespace ward
