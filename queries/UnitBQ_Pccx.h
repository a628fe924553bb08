/*
 * Declares the read-only frequency query form: FormShow loads both grids, FormClose clears the
 * filter, and the private followCursor reloads the lower grid from the frequency row under the
 * cursor.
 */
#pragma once
// "频次字典查询": the frequencies, read only, with the administration times
// of the frequency under the cursor.
#include "app/BaseForms.h"

class QToolButton;

namespace ward {

class EditRowSet;
class TDBgridEhAgent;
class TDbGridEhFilter;
class TGridNavigator;
class TWardGrid;

class TfrmBQ_Pccx : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Pccx(QWidget *parent = nullptr);
    ~TfrmBQ_Pccx() override;

    QToolButton *TBtnQuery = nullptr, *TBtnOption = nullptr, *TBtnRefresh = nullptr, *TBtnPrint = nullptr,
                *TBtnExit = nullptr, *TBtnHelp = nullptr;
    TGridNavigator *Navigator = nullptr;
    TWardGrid *DBGridEhPCWH = nullptr;
    TWardGrid *DBGridEhPCMXWH = nullptr;
    // Both accessors dereference without checking; the constructor creates the row sets, so the
    // accessors are usable once construction ends.
    EditRowSet &Frequencies() { return *m_freq; }
    EditRowSet &Times() { return *m_times; }

    void FormShow() override;
    void FormClose() override;

private:
    void followCursor();

    // Created in the constructor with this form as parent.
    EditRowSet *m_freq = nullptr, *m_times = nullptr;
    TDbGridEhFilter *m_filter = nullptr;
    TDBgridEhAgent *m_agent = nullptr;
};

} // namespace ward
