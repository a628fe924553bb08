#pragma once
#include <QDate>
#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextEdit;

namespace ward {

// The notice window "系统消息提示": the notices the hospital's administrators
// published for this system (or for every system), current ones or, with
// "过期消息" ticked, expired ones. Shown after a login when there are
// current notices, and from the help menu's "消息查询".
class TFrmXT_Message : public QDialog {
    Q_OBJECT
public:
    explicit TFrmXT_Message(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;      // "消息"
    QCheckBox *cdSfgq = nullptr;   // "过期消息"
    QPushButton *BtnExit = nullptr; // "关闭(&C)"
    QTextEdit *RichEdit1 = nullptr;

    // Fills RichEdit1 with the notices of `systemCode` and of every system
    // ('-1'): current ones (expiring today or later) or expired ones. A
    // failing query raises.
    void LoadMessages(const QString &systemCode, bool expired);

    void FormShow();
    void cdSfgqClick();
    void BtnExitClick();

protected:
    void showEvent(QShowEvent *event) override;
};

// The notices' reference date: today on the server's clock.
QDate NoticeDate();

// Counts the current notices of the system; when there are any, shows the
// notice window modally. A failing query raises to the caller.
void CheckSystemNotices(const QString &systemCode);

} // namespace ward
