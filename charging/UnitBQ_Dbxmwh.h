#pragma once
// "病人代办收费项目浏览": a patient's agency items in five lists (new, all,
// in execution, stopped today, stopped earlier); new items are deleted and
// posted ones stopped from here, and "维护" opens the entry screen on the
// patient shown (AgencyHandoverZYID).
#include "app/BaseForms.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class QWidget;

namespace ward {

class EditRowSet;
class TExpandComboBox;
class TWardGrid;
class WardPatientChooser;

class TfrmBQ_Dbxmwh : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Dbxmwh(QWidget *parent = nullptr);
    ~TfrmBQ_Dbxmwh() override;

    QToolButton *TBtnMaintain = nullptr, *TBtnStop = nullptr, *TBtnFilter = nullptr, *TBtnRefresh = nullptr,
                *TBtnExit = nullptr, *TBtnHelp = nullptr;
    QLineEdit *Edtch = nullptr, *EdtZyh = nullptr, *EdtXm = nullptr, *EdtXb = nullptr, *EdtFb = nullptr,
              *EdtKyje = nullptr;
    TExpandComboBox *ECmbKyje = nullptr, *ECmbClbz = nullptr;
    QRadioButton *RBtnAll = nullptr, *RBtnNew = nullptr, *RBtnExecute = nullptr, *RBtnTodayStop = nullptr,
                 *RBtnHistoryStop = nullptr;
    TWardGrid *DBGridEhZybr = nullptr, *DBGridEhSfxm = nullptr;
    QLabel *LblZybrFooter = nullptr, *LblSfxmFooter = nullptr;

    void FormShow() override;
    void FormClose() override;
    void LoadPatientHeader();
    void RBtnClick();
    void TBtnStopClick();
    void TBtnMaintainClick();

    EditRowSet *Items() const { return m_items; }
    WardPatientChooser *Patients() const { return m_patients; }

private:
    QString viewSql() const;
    QList<int> markedRows() const;

    EditRowSet *m_items = nullptr;
    WardPatientChooser *m_patients = nullptr;
    double m_stayId = 0;
    bool m_reloading = false;
};

} // namespace ward
