#pragma once
// The checker's verification before orders are checked "医嘱核对用户验证":
// a staff card number and the password, verified against the stored hash.
// On success CheckVerifyOk is set and CheckerId/CheckerName name the
// checker; closing it any other way leaves CheckVerifyOk false.
#include "app/BaseForms.h"

class QLineEdit;
class QPushButton;

namespace ward {

class TfrmBQ_YZHDYZ : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_YZHDYZ(QWidget *parent = nullptr);

    QLineEdit *edtUser = nullptr;
    QLineEdit *edtPasswd = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnExit = nullptr;

    void btnOKClick();
    void btnExitClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace ward
