#pragma once
// "病人出院小结": views and saves the discharge summary of the ward
// context's current patient (CurrentPatientZYID). A plain form, created for
// one use and shown modally; it returns nothing.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace ward {

class Tfrm_cyxj : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_cyxj(QWidget *parent = nullptr);

    QPlainTextEdit *MemoCyxj = nullptr;
    QPushButton *BtnOk = nullptr;     // "确定"
    QPushButton *BtnCancel = nullptr; // "放弃"

    // Reads the stored summary into the box.
    void FormShow();
    // Saves the text as typed when it is not blank, then closes.
    void BtnOkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};

} // namespace ward
