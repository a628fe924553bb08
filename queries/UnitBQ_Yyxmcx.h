#pragma once
// "预约治疗项目查询": the medical-technology items the ward requested that
// need an appointment, with their arrangement, so that the nurses can tell
// patients when to go.
#include "app/BaseForms.h"

class QDateEdit;
class QLineEdit;
class QToolButton;

namespace ward {

class WardQueryGrid;
class WardQueryToolBar;
class TExpandComboBox;

class TFrmBQ_Yyxmcx : public TfrmChildModel {
    Q_OBJECT
public:
    explicit TFrmBQ_Yyxmcx(QWidget *parent = nullptr);
    ~TFrmBQ_Yyxmcx() override;
    bool StartsMaximised() const override { return true; }

    QLineEdit *edXM = nullptr;          // "姓名:"
    QLineEdit *edZYH = nullptr;         // "住院号:"
    TExpandComboBox *ECmbKs = nullptr;  // "科室："
    QDateEdit *edFromCZRQ = nullptr;    // "申请日期："
    QDateEdit *edEndCZRQ = nullptr;     // "至"
    TExpandComboBox *ECmbZt = nullptr;  // "状态："
    QToolButton *TBtnQuery = nullptr, *TBtnFilter = nullptr, *TBtnRefresh = nullptr, *TBtnOption = nullptr,
                *TBtnPrint = nullptr, *TBtnExit = nullptr, *TBtnHelp = nullptr;
    WardQueryGrid &Items() const { return *m_rows; }

    void FormShow() override;
    void FormClose() override;
    void Query();

protected:
    // Enter anywhere moves to the next control.
    void keyPressEvent(QKeyEvent *event) override;

private:
    WardQueryToolBar *m_tools = nullptr;
    WardQueryGrid *m_rows = nullptr;
};

} // namespace ward
