#pragma once
#include "app/TfrmLogin.h"

namespace ward {

// "注销": switch user. The login dialog's twin on the open connection: the
// same checks of name, department, right, card state, password, privileged
// name and three failed attempts (which end the program, as at the login),
// then the new login values, the logout stamp of the previous login and the
// new login log. It cannot be cancelled: it is left by a successful login or
// by the program ending.
class TfrmLogout : public TfrmLogin {
    Q_OBJECT
public:
    explicit TfrmLogout(QWidget *parent = nullptr);

    void TimerCheckICTimer() override;
    void edtUserExit() override;
    void reject() override;

protected:
    void FormShow() override;
    void ReadHospitalValues() override {} // the hospital stays the same
    void BeforeMachineRights() override;
    void AfterLoginLog() override;
    QString PreferredDepartment() const override;
};

} // namespace ward
