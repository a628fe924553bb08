#pragma once
// "附加项目规则定义": the hospital's extra-item rules (BQ_DCXMGZ): the charge
// item given in addition whenever a drug is given by a usage or a skin test
// is ordered, and how many times. Kept on the common edit-screen rule; the
// order fees follow the rules kept here when an order is saved.
//
// Two mends over the plain rule: a saved rule whose extra item was emptied
// (by a change of its kind) is not deleted by the save but named, and
// "刷新" with changes pending asks first.
#include "app/BaseForms.h"
#include "components/EditScreenBase.h"


class QLabel;

namespace ward {

class CheckedRowSet;
class TInputEditBDE;
class TWardGrid;

class TfrmBQ_Fjxmgzdy : public TfrmRootModel, public EditScreenBase {
    Q_OBJECT
public:
    explicit TfrmBQ_Fjxmgzdy(QWidget *parent = nullptr);
    ~TfrmBQ_Fjxmgzdy() override;

    TWardGrid *DBGridEhDcxmgz = nullptr;
    QLabel *StatusBar = nullptr;
    TInputEditBDE *InpEdtYpyf = nullptr, *InpEdtps = nullptr, *InpEdtSfxm = nullptr, *InpEdtZlxm = nullptr,
                  *InpEdtGJBM = nullptr;

    void FormShow() override;
    void TBtnRefreshClick() override;
    void TBtnSaveClick() override;
    void TBtnDeleteClick() override;
    // Opens the look-up that belongs to the current cell (none: false).
    bool ShowPicker(const QString &firstText);
    void PickerExit(TInputEditBDE *picker);

    CheckedRowSet *Rules() const { return m_rules; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openList();

    CheckedRowSet *m_rules = nullptr;
};

} // namespace ward
