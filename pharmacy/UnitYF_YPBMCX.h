#pragma once
// "药品别名查询": every drug alias with the drug it stands for, read only,
// so that a nurse finds a drug known under another name.
#include "app/BaseForms.h"

class QLabel;
class QToolButton;

namespace ward {

class EditRowSet;
class TDBgridEhAgent;
class TDbGridEhFilter;
class TGridNavigator;
class TWardGrid;

class TfrmYF_YPBMCX : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmYF_YPBMCX(QWidget *parent = nullptr);
    ~TfrmYF_YPBMCX() override;

    QToolButton *TBtnLocate = nullptr, *BtnRefresh = nullptr, *BtnSelect = nullptr, *BtnPrint = nullptr,
                *BtnExit = nullptr, *BtnHelp = nullptr;
    TGridNavigator *Navigator = nullptr;
    TWardGrid *DBGridEh1 = nullptr;
    QLabel *LblFooter = nullptr;

    void FormShow() override;
    void FormClose() override;
    // The list read again; the current row kept when it is still there.
    void BtnRefreshClick();
    // The grid's print (nothing when the list is empty); false then.
    bool BtnPrintClick();

    EditRowSet *Aliases() const { return m_rows; }
    TDbGridEhFilter *Filter() const { return m_filter; }

private:
    void updateFooter();

    EditRowSet *m_rows = nullptr;
    TDbGridEhFilter *m_filter = nullptr;
    TDBgridEhAgent *m_agent = nullptr;
};

} // namespace ward
