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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clearEntries();

    // The last name whose codes were looked up in this showing, so that leaving
    // the name unchanged keeps codes the user changed. It goes with the
    // entries: a name typed again in a later showing or after a save gets its
    // codes again.
    QString m_lastLookedUpName;
};

} // namespace ward
