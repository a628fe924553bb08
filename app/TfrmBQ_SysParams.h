#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace ward {

// "系统参数设置": the logged-in user's input settings for the dictionary
// look-up edits (input method, code kind, match direction, row count), kept
// per user in XT_YHCS00 through SP_BQ_YHCS00.
class TfrmBQ_SysParams : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBQ_SysParams(QWidget *parent = nullptr);

    QComboBox *edInputMethod = nullptr;
    QComboBox *edInputMethodType = nullptr;
    QComboBox *edPPFX00 = nullptr;
    QLineEdit *edJLS000 = nullptr;
    QSpinBox *UpDown1 = nullptr;
    QPushButton *BtnConfirm = nullptr;
    QPushButton *BtnCancel = nullptr;

public slots:
    void BtnConfirmClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool checkInput();
    void syncUpDown(const QString &text);
};

} // namespace ward
