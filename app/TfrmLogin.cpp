#include "app/TfrmLogin.h"
#include "app/Globals.h"
#include "app/LoginIni.h"
#include "app/MessageBoxes.h"
#include "app/ServerTime.h"
#include "app/TfrmDB.h"
#include "app/Workstation.h"

#include <QHBoxLayout>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>

namespace ward {

TfrmLogin::TfrmLogin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("系统友好登陆"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(359, 149);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnExit->setAutoDefault(false);
    buttons->addWidget(btnExit);
    layout->addLayout(buttons);
    connect(btnExit, &QPushButton::clicked, this, &TfrmLogin::btnExitClick);
}

void TfrmLogin::rethrowStartupFailure() const
{
    if (m_startupFailure)
        std::rethrow_exception(m_startupFailure);
}

void TfrmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_showHandlerRan)
        return;
    m_showHandlerRan = true;
    FormShow();
}

void TfrmLogin::FormShow()
{
    StartCardPoll();
    // Bootstrap connection, the account row, the working connection: each
    // failing step has shown its message; the program ends without another.
    if (!frmDB() || !frmDB()->connect(LoginIni.database, workstationDir())) {
        m_connectionFailed = true;
        endProgram();
        return;
    }
    try {
        RegisterSessionConnection();
        SyncLocalClock();
        ReadDbInstance();
        CheckVersion();
        ApplyCardReaderSettings();
        ChooseLoginMode();
    } catch (...) {
        // An exception must not cross the window system's event handling:
        // keep it for the start-up guard and end the dialog.
        m_startupFailure = std::current_exception();
        endProgram();
    }
}

void TfrmLogin::endProgram()
{
    LoginSucceeded = false;
    // Queued: the handler may run while the dialog is still being shown.
    QMetaObject::invokeMethod(this, [this] { done(QDialog::Rejected); }, Qt::QueuedConnection);
}

void TfrmLogin::btnExitClick()
{
    LoginSucceeded = false;
    reject();
}

void TfrmLogin::StartCardPoll() {}

void TfrmLogin::RegisterSessionConnection() {}

void TfrmLogin::SyncLocalClock()
{
    // The server's clock becomes the program's reference (ServerTimeOffset).
    ward::SyncLocalClock();
}

void TfrmLogin::ReadDbInstance()
{
    frmDB()->ReadDbInstance();
}

void TfrmLogin::CheckVersion() {}

void TfrmLogin::ApplyCardReaderSettings() {}

void TfrmLogin::ChooseLoginMode() {}

} // namespace ward
