#pragma once
// "床位分类维护": the hospital's bed classes (BM_CWDJ00), to which every bed
// belongs and for which the bed prices name their charge items. A class is
// added by name and remark and deleted from the list, both through the
// server procedure SP_BQ_CWDJWH; the list is a read-only row set.
#include "app/BaseForms.h"

class QLineEdit;
class QPushButton;

namespace ward {

class EditRowSet;
class TFormKey;
class TWardGrid;

class TfrmBQ_Cwdjwh : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Cwdjwh(QWidget *parent = nullptr);
    ~TfrmBQ_Cwdjwh() override;

    QLineEdit *EdtCwdjmc = nullptr, *EdtBz = nullptr;
    QPushButton *BtnSave = nullptr, *BtnExit = nullptr;
    TWardGrid *LvCwdj = nullptr;

    void FormShow() override;
    void BtnSaveClick();
    // The Delete key released in the list.
    void DeleteSelected();

    EditRowSet *Classes() const { return m_classes; }
    // The name of the selected class (empty when none).
    QString SelectedName() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadList(int preferRow = -1);

    EditRowSet *m_classes = nullptr;
    TFormKey *m_formKey = nullptr;
    QString m_lastName;
};

} // namespace ward
