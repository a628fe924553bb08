#pragma once
// "日期对话框": asks for one date under an explanatory text; the discharge
// and transfer runs ask it for every step that brings orders or charges up
// to a date. Shown modally (a screen keeps one for all its questions); only
// 确定 confirms (取消, Escape and the close box are a cancel).
#include "app/BaseForms.h"

#include <QDate>
#include <optional>

class QDateTimeEdit;
class QLabel;
class QPushButton;

namespace ward {

class TfrmBQ_Jzrq : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Jzrq(QWidget *parent = nullptr);

    QLabel *LblInfoTip = nullptr; // the caller's explanation (blue)
    QLabel *LblRqTip = nullptr;   // "请输入日期："
    QDateTimeEdit *DtPckDate = nullptr;
    QPushButton *BtnOk = nullptr, *BtnCancel = nullptr;

    // True only after 确定.
    bool Confirmed() const { return m_confirmed; }

    // The whole use in one call: the date chosen under `info` (the picker
    // preset to `preset`), or nothing when the user cancelled. An empty
    // `prompt` shows no prompt.
    static std::optional<QDate> Ask(const QString &info, const QDate &preset, const QString &prompt = QString(),
                                    QWidget *parent = nullptr);

private:
    bool m_confirmed = false;
};

} // namespace ward
