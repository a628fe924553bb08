/*
 * Builds the lock dialog and keeps it open until the current user's password is verified. Any
 * close that reaches done() demands a right password until m_unlocked is set. Return in the
 * password field checks the password and then closes the dialog through done() without asking a
 * second time. showEvent fills in the user name each time the dialog appears, so only the password
 * is typed. The typed password is cleared once the lock opens.
 */
#include "app/TfrmLock.h"
#include "app/Startup.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/UserPassword.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

namespace ward {

TfrmLock::TfrmLock(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLock"));
    setWindowTitle(QStringLiteral("锁定系统"));
    // These flags give a title bar, a system menu and a help hint, but no minimize or maximize
    // hint.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowContextHelpButtonHint);

    Label1 = new QLabel(QStringLiteral("当前用户："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("用户口令："), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // The picture of a locked computer in place of the search animation.
    Animate1 = new QLabel(this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));

    edtUser = new QLineEdit(this);
    edtUser->setObjectName(QStringLiteral("edtUser"));
    edtUser->setReadOnly(true);
    // The read-only user field takes the button colour as its background, so it reads as not
    // editable.
    QPalette p = edtUser->palette();
    p.setColor(QPalette::Base, palette().color(QPalette::Button));
    edtUser->setPalette(p);
    edtPasswd = new QLineEdit(this);
    edtPasswd->setObjectName(QStringLiteral("edtPasswd"));
    edtPasswd->setEchoMode(QLineEdit::Password);

    auto *layout = new QGridLayout(this);
    layout->addWidget(Animate1, 0, 0, 2, 1);
    layout->addWidget(Label1, 0, 1);
    layout->addWidget(edtUser, 0, 2);
    layout->addWidget(Label2, 1, 1);
    layout->addWidget(edtPasswd, 1, 2);
    // The minimum width is four times the width of the label text, so it follows the font in use.
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("用户口令：")) * 4;
    setMinimumWidth(width);

    edtUser->installEventFilter(this);
    edtPasswd->installEventFilter(this);
    edtPasswd->setFocus();
}

void TfrmLock::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The name is set on every show, so a lock opened after a different login shows the current
    // user.
    edtUser->setText(CurrentUserName);
    edtPasswd->setFocus();
}

bool TfrmLock::passwordAccepted()
{
    bool right = false;
    try {
        // Any exception while verifying goes to the loop handler and counts as a refusal, so the
        // dialog stays locked.
        right = VerifyCurrentUserPassword(edtPasswd->text());
    } catch (...) {
        // The database cannot say: the lock stays.
        HandleLoopException(std::current_exception());
        return false;
    }
    if (!right) {
        ShowError(QStringLiteral("密码错误！"));
        edtPasswd->setFocus();
        edtPasswd->selectAll();
    }
    return right;
}

void TfrmLock::done(int result)
{
    // After eventFilter has accepted the password, m_unlocked skips a second check. Until then,
    // Escape or a close request with a wrong or empty password leaves the dialog open.
    if (!m_unlocked && !passwordAccepted())
        return;
    m_unlocked = true;
    // Clearing the field keeps the typed password out of the widget once the lock opens.
    edtPasswd->clear();
    QDialog::done(result);
}

bool TfrmLock::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Return in the user field only moves on to the password field.
            if (watched == edtUser) {
                edtPasswd->setFocus();
                return true;
            }
            if (watched == edtPasswd) {
                // On a right password, m_unlocked is set before done(), so done() does not verify
                // again. A wrong one leaves the text selected by passwordAccepted.
                if (passwordAccepted()) {
                    m_unlocked = true;
                    done(QDialog::Accepted);
                }
                return true; // the key is swallowed either way
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmLock::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Shift+Del on the form itself is swallowed.
    if (event->key() == Qt::Key_Delete && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier))
        return;
    QDialog::keyPressEvent(event);
}

} // namespace ward
