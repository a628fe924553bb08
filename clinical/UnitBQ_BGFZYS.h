#pragma once
// "变更病人的负责医生(三级医生除外)": the periods during which a doctor is
// responsible for the record of an in-ward patient of the ward. Periods the
// system generated stand beside those added here; only a period added by
// hand can be removed, and removing it closes it at the server's present.
#include "app/BaseForms.h"
#include "app/UnitBQ_YZPublic.h"

#include <QList>

class QLineEdit;
class QToolButton;
class QTreeWidget;

namespace ward {

class EditRowSet;
class EditScreenController;
class TShortIme;
class TWardGrid;

class TfrmBQ_BGFZYS : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmBQ_BGFZYS(QWidget *parent = nullptr);
    ~TfrmBQ_BGFZYS() override;

    QTreeWidget *LvBr = nullptr;
    QToolButton *TBtnAdd = nullptr, *TBtnDelete = nullptr, *TBtnEdit = nullptr, *TBtnSave = nullptr,
                *TBtnCancel = nullptr, *TBtnRefresh = nullptr, *TBtnExit = nullptr;
    QLineEdit *EdtZyh = nullptr, *EdtCwh = nullptr, *EdtXm = nullptr, *EdtXb = nullptr, *EdtRyrq = nullptr;
    TWardGrid *DBGridEh1 = nullptr;
    TShortIme *ShortIme = nullptr;
    EditRowSet &Rows() { return *m_rows; }
    // The ward's in-ward patients in list order.
    QList<t_BRXXRecord> RespDoctorPatients;
    // The selected patient's index in RespDoctorPatients, -1 when none.
    int SelectedPatient() const { return m_selected; }
    // "BROWSE", "ADD" or "EDIT".
    const QString &Mode() const { return m_mode; }

    void FormShow() override;
    void FormActivate() override;

    void TBtnAddClick();
    void TBtnEditClick();
    void TBtnDeleteClick();
    bool TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnRefreshClick();
    // Chooses a patient of the list (as a click on its row).
    void ChoosePatient(int index);
    // Enter in "床号" or "住院号".
    void FindPatient(QLineEdit *edit);
    // Opens the short-code pop-up of the current cell for a typed character.
    void OpenIme(const QString &table, QChar typed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadPatients();
    void showPatient(int index);
    void openPeriods();
    void setMode(const QString &mode);
    void imeExit();
    void gridKey(bool back);

    EditRowSet *m_rows = nullptr;
    EditScreenController *m_edit = nullptr;
    QString m_mode;
    int m_selected = -1;
    bool m_listing = false;
    QString m_imeTable;
    int m_imeRow = -1;
};

} // namespace ward
