#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ward {

// "修改密码": the logged-in user replaces the password of his login kind
// (the card password after a card login, else the login password). The old
// password is checked against the stored hash; the new one is stored hashed.
class TfrmChangePasswd : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChangePasswd(QWidget *parent = nullptr);

    QLineEdit *edtOldPasswd = nullptr;
    QLineEdit *edtNewPasswd = nullptr;
    QLineEdit *edtAgainPasswd = nullptr;
    QPushButton *btnYes = nullptr;
    QPushButton *BtnCancel = nullptr;

public slots:
    void btnYesClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace ward
