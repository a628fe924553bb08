/*
 * The switch-user dialog: it runs the login dialog's checks and login on the connection that is
 * already open, and changes only the steps where a user switch differs. FormShow skips the
 * connection, version and mode steps, fills in the current badge and sets up typed or card entry.
 * The user-field exit checks the version serial of the system row before the base builds the
 * department list. The card poll reads the login mode again on each tick. The two hooks stamp the
 * previous login's logout before the machine right is checked, and fill the session record after
 * the new login log is written.
 */
#include "app/TfrmLogout.h"
#include "app/DialogHook.h"
#include "app/Globals.h"
#include "app/LoginValues.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "database/Query.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace ward {

// The title-only flags leave the window without a close button. The combo box is editable but
// never inserts, so typed text can only pick one of the listed departments.
TfrmLogout::TfrmLogout(QWidget *parent) : TfrmLogin(parent)
{
    setObjectName(QStringLiteral("frmLogout"));
    setWindowTitle(QStringLiteral("注销"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    btnExit->setText(QStringLiteral("取消(&C)"));
    cmbDept->setEditable(true);
    cmbDept->setInsertPolicy(QComboBox::NoInsert);
}

void TfrmLogout::FormShow()
{
    // Reset so that reject keeps refusing until the new login succeeds.
    LoginSucceeded = false;
    StartCardPoll();
    edtUser->setText(CurrentBadgeNo);
    // The cancel button stays disabled, matching reject: the dialog can only be left by a login or
    // by the program ending.
    btnExit->setEnabled(false);
    edtUser->setReadOnly(false);
    cmbDept->setEnabled(true);
    edtUser->setFocus();
    // In card mode the badge field is emptied and read-only, because the card poll reads a card
    // only while that field is empty.
    if (LoginMode == QLatin1String("IC")) {
        edtUser->clear();
        edtUser->setReadOnly(true);
        QPalette p = edtUser->palette();
        p.setColor(QPalette::Base, palette().color(QPalette::Button));
        edtUser->setPalette(p);
        btnOK->setEnabled(true);
        edtPasswd->setFocus();
    }
    try {
        // Built now, so the department list for the prefilled badge is there before the user acts.
        // A failure is reported and the dialog stays open.
        edtUserExit();
    } catch (...) {
        HandleLoopException(std::current_exception());
    }
}

void TfrmLogout::reject()
{
    // No way out but a successful login or the end of the program.
    if (LoginSucceeded || m_ending)
        QDialog::reject();
}

void TfrmLogout::edtUserExit()
{
    if (edtUser->text().trimmed().isEmpty())
        return;
    try {
        QString version;
        qint64 serial = 0;
        ReadSystemRow(&version, &serial);
        // A serial at or above kRefusedDatabaseSerial shows the warning and ends the program. An
        // empty badge returns earlier without reading the row.
        if (serial >= kRefusedDatabaseSerial) {
            messageBox(DialogRequest::Error, QStringLiteral("警告"),
                       QStringLiteral("该软件版本太低，已不能使用.请更换新版本."), QMessageBox::Ok, QMessageBox::Ok);
            endProgram();
            return;
        }
    } catch (...) {
        HandleLoopException(std::current_exception());
        return;
    }
    TfrmLogin::edtUserExit();
}

QString TfrmLogout::PreferredDepartment() const
{
    return CurrentWardName;
}

void TfrmLogout::TimerCheckICTimer()
{
    if (!edtUser->text().trimmed().isEmpty())
        return;
    try {
        // The card login is decided by the system's setting at each poll.
        const QString mode = ReadSystemLoginMode();
        // Any value other than "1" is stored as the login mode and no card is read on this tick.
        if (mode != QLatin1String("1")) {
            LoginMode = mode;
            return;
        }
        LoginMode = QStringLiteral("IC");
        ReadCardForLogin();
    } catch (...) {
        HandleLoopException(std::current_exception());
    }
}

void TfrmLogout::BeforeMachineRights()
{
    // The previous login ends here, before the new one is logged.
    ward::WriteLogoutLog();
}

void TfrmLogout::AfterLoginLog()
{
    FillSessionRecord();
}

} // namespace ward
