#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;

namespace ward {

// The lock screen: blocks the program until the logged-in user types his
// password again. The password is checked against the one stored for his
// login kind, so a password changed since the login counts at once and the
// typed password never has to be kept in memory.
class TfrmLock : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLock(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Animate1 = nullptr;
    QLineEdit *edtUser = nullptr;
    QLineEdit *edtPasswd = nullptr;

    // Every way out asks for the password: a wrong one keeps the lock.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // True when the typed password is right; otherwise says so and selects it.
    bool passwordAccepted();
    bool m_unlocked = false;
};

} // namespace ward
