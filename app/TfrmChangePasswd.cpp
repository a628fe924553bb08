/*
 * Builds the password-change dialog and carries out the change. The old password is verified
 * first, then the new one must be typed the same way twice, and finally the replacement is written
 * and committed, or rolled back when it fails. Return in any field moves the focus on instead of
 * pressing a button, because both buttons have auto-default turned off. The three fields are
 * cleared, and the dialog is accepted, only after a successful commit.
 */
#include "app/TfrmChangePasswd.h"
#include "app/ErrorReporting.h"
#include "app/MessageBoxes.h"
#include "app/UserPassword.h"
#include "database/DbError.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ward {

TfrmChangePasswd::TfrmChangePasswd(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChangePasswd"));
    setWindowTitle(QStringLiteral("修改密码"));

    auto *grid = new QGridLayout;
    // Each field shows dots and sits in its label's row. Each is filtered by this dialog, so
    // Return moves on to the next field (see eventFilter).
    auto addField = [&](int row, const char *label, const char *name) {
        auto *l = new QLabel(QString::fromUtf8(label), this);
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setEchoMode(QLineEdit::Password);
        e->installEventFilter(this);
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row, 1);
        return e;
    };
    edtOldPasswd = addField(0, "旧密码：", "edtOldPasswd");
    edtNewPasswd = addField(1, "新密码：", "edtNewPasswd");
    edtAgainPasswd = addField(2, "再确认：", "edtAgainPasswd");

    btnYes = new QPushButton(QStringLiteral("确定(&Q)"), this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    // Without auto-default, Return in a field is left to eventFilter and does not press this
    // button.
    btnYes->setAutoDefault(false);
    BtnCancel = new QPushButton(QStringLiteral("退出(&X)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnYes);
    buttons->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(btnYes, &QPushButton::clicked, this, &TfrmChangePasswd::btnYesClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    edtOldPasswd->setFocus();
}

bool TfrmChangePasswd::eventFilter(QObject *watched, QEvent *event)
{
    // This filter is installed only on the three fields, so Return in them moves the focus in tab
    // order. Returning true keeps the key from both the line edit and the dialog.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmChangePasswd::btnYesClick()
{
    try {
        // The old password is checked before the two new entries are compared, so a wrong old
        // password is reported first.
        if (!VerifyCurrentUserPassword(edtOldPasswd->text())) {
            ShowError(QStringLiteral("旧密码输入有误，修改失败！"));
            return;
        }
        // Both entries are compared after trimming, so spaces at either end do not count as a
        // difference.
        if (edtNewPasswd->text().trimmed() != edtAgainPasswd->text().trimmed()) {
            ShowError(QStringLiteral("新密码两次输入不一致，修改失败！"));
            return;
        }
        // The old password is checked again by the write itself, so a
        // password changed meanwhile elsewhere is not overwritten blindly.
        if (ReplaceCurrentUserPassword(edtOldPasswd->text(), edtAgainPasswd->text()) < 1) {
            // Fewer than one row replaced means the stored old password no longer matched when
            // written. The transaction is rolled back before the message appears.
            ExecSQLText(QStringLiteral("RollBack"));
            ShowError(QStringLiteral("旧密码输入有误，修改失败！"));
            return;
        }
        ExecSQLText(QStringLiteral("Commit"));
    } catch (const db::DbError &e) {
        // A database error shows its text under the details. A rollback is then tried, and a
        // second failure there is swallowed so only the first message is shown.
        ShowErrorDetail(QStringLiteral("提示"), QStringLiteral("修改密码失败！"), e.text());
        try {
            ExecSQLText(QStringLiteral("RollBack"));
        } catch (const db::DbError &) {
            // The connection is gone; the error above said why.
        }
        return;
    }
    // Reached only after Commit succeeded. The fields are emptied so that no typed password stays
    // in the widgets.
    edtOldPasswd->clear();
    edtNewPasswd->clear();
    edtAgainPasswd->clear();
    ShowInfo(QStringLiteral("密码修改成功！"));
    accept();
}

} // namespace ward
