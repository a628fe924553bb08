#pragma once
// "日期对话框" with a time: asks for the planned discharge date and time of
// the pre-discharge screen. Created for one use and shown modally; its
// preset is the next whole hour of the server's clock (a time the
// registration accepts), and 取消, Escape and the close box cancel it.
#include "app/BaseForms.h"

#include <QDateTime>
#include <optional>

class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;

namespace ward {

class TfrmBQ_Jzrqsj : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Jzrqsj(QWidget *parent = nullptr);

    QLabel *LblRqTip = nullptr; // "请输入日期："
    QDateEdit *DtPckDate = nullptr;
    QTimeEdit *DtPckTime = nullptr;
    QPushButton *BtnOk = nullptr, *BtnCancel = nullptr;

    // The date of the date picker with the time of day of the time picker.
    QDateTime Value() const;
    bool Confirmed() const { return m_confirmed; }

    // The whole use in one call: the date and time chosen, or nothing when
    // the user cancelled.
    static std::optional<QDateTime> Ask(QWidget *parent = nullptr);

private:
    bool m_confirmed = false;
};

} // namespace ward
