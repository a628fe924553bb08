#pragma once
// "病人过敏记录查询": the drug allergy records of the patients now in the
// ward, optionally for one admission number, bed or name.
#include "app/BaseForms.h"

class QLineEdit;
class QToolButton;

namespace ward {

class WardQueryGrid;
class WardQueryToolBar;

class TfrmBQ_Gmjlcx : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Gmjlcx(QWidget *parent = nullptr);
    ~TfrmBQ_Gmjlcx() override;
    // Centred, at its own size.
    bool StartsMaximised() const override { return false; }

    QLineEdit *edtZYH = nullptr; // "住院号："
    QLineEdit *edtCH = nullptr;  // "床号："
    QLineEdit *edtXm = nullptr;  // "姓   名："
    QToolButton *TBtnQuery = nullptr, *TBtnRefresh = nullptr, *TBtnPrint = nullptr, *TBtnExit = nullptr,
                *TBtnHelp = nullptr;
    WardQueryGrid &Records() const { return *m_rows; }

    void Query();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WardQueryToolBar *m_tools = nullptr;
    WardQueryGrid *m_rows = nullptr;
};

} // namespace ward
