#pragma once
#include "app/BaseForms.h"

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace ward {

class TExpandComboBox;

// "添加医嘱字典": adds descriptive order items (orders written as free text
// rather than priced items) to the treatment item dictionary under one of
// its descriptive or nursing groups. The name's pinyin and wubi codes are
// proposed when the name is left; several items can be added in one showing.
class TFrmBQ_AddYzxm : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TFrmBQ_AddYzxm(QWidget *parent = nullptr);

    TExpandComboBox *ECmbBoxLBBZ = nullptr;
    QLineEdit *EdtZlxmjc = nullptr;
    QLineEdit *EdtPYM = nullptr;
    QLineEdit *EdtWbm = nullptr;
    QLineEdit *Edtbz = nullptr;
    QDateEdit *DTPckQyrq = nullptr;
    QPushButton *BtnConfirm = nullptr;
    QPushButton *BtnCancel = nullptr;

    void FormCreate();
    void BtnConfirmClick();
    void EdtZlxmjcExit();

    // The last name whose codes were looked up, for the whole run of the program.
    static QString &lastLookedUpName();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clearEntries();
};

} // namespace ward
