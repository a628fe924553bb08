/*
 * Asks for a staff card number and password before orders are checked. btnOKClick looks the card
 * up among working staff and verifies the password against the stored hash with
 * db::verifyPassword. It then refuses the configured super user, and only after that sets the
 * globals CheckVerifyOk, CheckerId and CheckerName and accepts. Every attempt clears CheckVerifyOk
 * and the checker fields first, so a failed or abandoned attempt never leaves an earlier result in
 * place.
 */
#include "orders/UnitBQ_YZHDYZ.h"

#include "app/LoginIni.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/UnitBQ_YZPublic.h"
#include "database/PasswordHash.h"
#include "database/Query.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ward {

TfrmBQ_YZHDYZ::TfrmBQ_YZHDYZ(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_YZHDYZ"));
    setWindowTitle(QStringLiteral("医嘱核对用户验证"));
    auto *prompt = new QLabel(QStringLiteral("请输入有效的用户名与口令"), this);
    edtUser = new QLineEdit(this);
    edtUser->setObjectName(QStringLiteral("edtUser"));
    edtPasswd = new QLineEdit(this);
    edtPasswd->setObjectName(QStringLiteral("edtPasswd"));
    // The password edit hides what is typed.
    edtPasswd->setEchoMode(QLineEdit::Password);
    btnOK = new QPushButton(QStringLiteral("确定(&Y)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    // Enter moves from the password to 确定, and Enter there confirms.
    btnOK->setAutoDefault(true);
    btnExit->setAutoDefault(true);

    auto *grid = new QGridLayout(this);
    grid->addWidget(prompt, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("用户名"), this), 1, 0);
    grid->addWidget(edtUser, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("口  令"), this), 2, 0);
    grid->addWidget(edtPasswd, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    grid->addLayout(buttons, 3, 0, 1, 2);

    // Each button click runs its handler inside RunGuarded.
    auto guardedClick = [this](void (TfrmBQ_YZHDYZ::*handler)()) {
        return [this, handler] { RunGuarded([&] { (this->*handler)(); }); };
    };
    connect(btnOK, &QPushButton::clicked, this, guardedClick(&TfrmBQ_YZHDYZ::btnOKClick));
    connect(btnExit, &QPushButton::clicked, this, guardedClick(&TfrmBQ_YZHDYZ::btnExitClick));
    edtUser->installEventFilter(this);
    edtPasswd->installEventFilter(this);
    // Focus starts in the user-name box.
    edtUser->setFocus();
}

void TfrmBQ_YZHDYZ::btnOKClick()
{
    // This is reset first, so every early return below leaves the verification failed.
    CheckVerifyOk = false;
    if (edtUser->text().trimmed().isEmpty()) {
        ShowError(QStringLiteral("请输入用户名（胸卡号）！"));
        return;
    }
    // The card number is compared in upper case on both sides, so the match ignores letter case.
    CheckVerifyCardNo = edtUser->text().trimmed().toUpper();
    CheckVerifyPassword = edtPasswd->text().trimmed();
    // The checker fields are cleared so that a failed attempt never keeps an earlier checker.
    CheckerId = 0;
    CheckerName.clear();
    // Only staff still at work may check.
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT YGBH00, ZWXM00, DLMM00 FROM BM_YGBM00 "
                                                 "WHERE UPPER(XKH000) = :card AND CZBZ00 = '1'"));
    q.bind(QStringLiteral("card"), CheckVerifyCardNo).exec();
    if (!q.next()) {
        ShowError(QStringLiteral("      无此用户      "));
        edtUser->setFocus();
        edtUser->selectAll();
        return;
    }
    // The stored hash is trimmed before it is compared with the typed password.
    const bool passwordOk = db::verifyPassword(q.text(QStringLiteral("DLMM00")).trimmed(), CheckVerifyPassword);
    CheckVerifyPassword.clear(); // never kept past its check
    if (!passwordOk) {
        ShowError(QStringLiteral("密码错误!"));
        edtPasswd->setFocus();
        return;
    }
    // The super user is refused only after the password has matched; an empty setting refuses
    // nobody.
    const QString superUser = LoginIni.superUser.trimmed().toUpper();
    if (!superUser.isEmpty() && CheckVerifyCardNo == superUser) {
        ShowError(QStringLiteral("医嘱核对不能以\"超级用户\"的身份核对！"));
        return;
    }
    CheckVerifyOk = true;
    // The checker's id and name come from the same row whose password was verified.
    CheckerId = int(q.integer(QStringLiteral("YGBH00")));
    CheckerName = q.text(QStringLiteral("ZWXM00")).trimmed();
    accept();
}

void TfrmBQ_YZHDYZ::btnExitClick() { reject(); }

bool TfrmBQ_YZHDYZ::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == edtUser || watched == edtPasswd)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Keys are consumed only in the two edits: Enter and Down move to the next widget and Up
        // to the previous one. Every other key and widget gets the base class's handling.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            focusNextPrevChild(true);
            return true;
        }
        if (key == Qt::Key_Up) {
            focusNextPrevChild(false);
            return true;
        }
    }
    return TfrmRootModel::eventFilter(watched, event);
}

} // namespace ward
