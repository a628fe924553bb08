#pragma once
// Non-drug order edit of the order screen (modes 2 and 5): the panel of a
// saved new non-drug order (category, start, doctor, item, frequency,
// quantity, days, handling kind, remark, executing department, term), its
// look-ups cleared on every load, the check and the save of the edit.
#include "app/UnitBQ_YZPublic.h"

#include <QObject>

class QComboBox;
class QLabel;
class QLineEdit;

namespace ward {

class TExpandComboBox;
class TInputEditBDE;
class TfrmBQ_YZLL;
struct NonDrugEditSave;

class TOrderNonDrugEdit : public QObject {
    Q_OBJECT
public:
    explicit TOrderNonDrugEdit(TfrmBQ_YZLL &screen);

    TExpandComboBox *EdCmbBoxYZLBFXG = nullptr;
    QLineEdit *MaskEditFXG = nullptr;
    TInputEditBDE *IEditKZYSFXG = nullptr;
    TInputEditBDE *IEditZLXMMCFXG = nullptr;
    TInputEditBDE *IEditPCFXG = nullptr;
    QLineEdit *UMEditMCSLFXG = nullptr;
    QLabel *LabelMCSLFXG = nullptr;
    QLabel *LabelDWFXG = nullptr;
    QLineEdit *UMEditTSFXG = nullptr;
    QLabel *LabelZQDWFXG = nullptr;
    TExpandComboBox *EdCmbBoxCLLBFXG = nullptr;
    QLineEdit *EditBZFXG = nullptr;
    TExpandComboBox *EdCmbBoxZXKSFXG = nullptr;
    QComboBox *CmbBoxZDYJYZXG = nullptr;

    // The edited order's line id and what it was loaded with.
    double EditNonDrugLineId = 0;

    bool LoadNonDrugOrderForEdit(const QString &lineId);
    void ApplyNonDrugEditTerm(int index);
    void StepTerm();
    void SetNonDrugItemFilter();
    void FillExecDepartments(double itemId);
    bool ValidateNonDrugOrderEdit();
    bool SaveNonDrugOrderEdit();
    NonDrugEditSave SaveValues() const;
    void FocusFirstField();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takeItem();
    void takeFrequency();

    TfrmBQ_YZLL &m_screen;
    bool m_filling = false;
    QList<QWidget *> m_fieldOrder;
};

} // namespace ward
