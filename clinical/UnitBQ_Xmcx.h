#pragma once
// "医技项目冲销": the medical-technology items the ward's departments
// ordered. A charged, executed or reported item is reversed (冲销), an item
// not yet charged is voided with its group (作废), and in the "已冲销" view
// a reversal is undone (撤消). The lower grid shows the current item's
// sub-items.
#include "clinical/MedTechScreen.h"

class QLineEdit;
class QToolButton;

namespace ward {

class MedTechListModel;
class TWardGrid;

class TfrmBQ_Xmcx : public MedTechScreen {
    Q_OBJECT
public:
    explicit TfrmBQ_Xmcx(QWidget *parent = nullptr);
    ~TfrmBQ_Xmcx() override;

    QToolButton *TBtnCx = nullptr;   // 冲销(&A)
    QToolButton *TBtnZf = nullptr;   // 作废(&Z)
    QToolButton *TBtnSx = nullptr;   // 刷新(&R)
    QToolButton *TBtnYcx = nullptr;  // 已冲销 (toggle)
    QToolButton *TBtnYzf = nullptr;  // 已作废 (toggle)
    QToolButton *TBtnCxcx = nullptr; // 撤消(&C)
    QToolButton *TBtnExit = nullptr; // 退出(&X)
    QToolButton *TBtnHelp = nullptr; // 帮助(&H)
    QLineEdit *EdtZyh = nullptr;     // 住院号： (with 床号：, 姓名：, 性别：)
    TWardGrid *DBGridMx = nullptr;   // the current item's sub-items
    MedTechListModel *QryMx = nullptr;

    void FormShow() override;
    void FormActivate() override;

    // Enter in the number field, 刷新, a toggle, activation.
    void LookupAndList();
    void BedLookup();
    void TBtnCxClick();
    void TBtnZfClick();
    void TBtnCxcxClick();
    void ToggleView(QToolButton *pressed);

    CancelView View() const;
    // The document of the current row, 0 when none.
    qint64 CurrentDocument() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void openList();
    void rowChanged();
    void setButtons();
    // Rebuilds the list and goes to `doc`, or to the last row when 0.
    void reopenAt(qint64 doc);
    qint64 nextDocument() const;

};

} // namespace ward
