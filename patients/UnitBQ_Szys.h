#pragma once
// "填写病人入住病区信息": the admission dialog that puts a patient into a bed
// with his doctors, department, nursing level and admission diagnosis. Its
// callers (the admission screen, and later the bed change and the resumed
// stay) create it for one use, narrow its bed look-up to the ward's empty
// beds, may preset the doctors and the bed, show it modally and, when it
// ended with 确定, read the hand-over values below.
#include "app/BaseForms.h"

class QLineEdit;
class QPushButton;

namespace ward {

class TExpandComboBox;
class TInputEditBDE;

// Hand-over values of the dialog, living for the whole run.
// Set by the admission screen before the dialog is shown: the stay whose
// current department the dialog presets, and the patient's fee class ('3'
// insured), which the diagnosis rule tests.
inline qint64 AdmitStayId = 0;
inline QString AdmitPatientFeeClass;
// Set by 确定: the bed, the doctors (employee numbers, 0 = none; -1 after
// 取消), the nursing level (0 = none), the department and the diagnosis
// (the disease's name, trimmed; may be empty).
inline QString AdmitBed;
inline qint64 AdmitResidentId = 0;
inline qint64 AdmitAttendingId = 0;
inline qint64 AdmitDirectorId = 0;
inline qint64 AdmitNursingLevelId = 0;
inline qint64 AdmitDepartmentId = 0;
inline QString AdmitDiagnosis;

class TfrmBQ_Szys : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Szys(QWidget *parent = nullptr);

    TInputEditBDE *InpEdtCh = nullptr;   // 拟用床号
    TInputEditBDE *InpEdtZyys = nullptr; // 住院医生
    TInputEditBDE *InpEdtZzys = nullptr; // 主治医生
    TInputEditBDE *InpEdtZrys = nullptr; // 正付主任医生
    TExpandComboBox *ECmbSzks = nullptr; // 所在科室
    TExpandComboBox *ECmbHljb = nullptr; // 护理级别
    QLineEdit *EdtRyzd = nullptr;        // 入院诊断 (plain box)
    TInputEditBDE *InpEdtRyzd = nullptr; // its disease look-up, shown while typing
    QPushButton *BtnOk = nullptr, *BtnCancel = nullptr;

    // Step 1 of every caller: the bed look-up lists the ward's empty beds.
    void NarrowBedsToWard(const QString &wardId);
    // Presets: a doctor box with the name and employee number, the bed box
    // with the bed number (an empty name or bed, or id 0, leaves it empty).
    static void PresetDoctor(TInputEditBDE *box, qint64 employeeId, const QString &name);
    void PresetBed(const QString &bed);

    void FormShow() override;
    void BtnOkClick();
    void BtnCancelClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keepInStep(TInputEditBDE *box);
    void showDiagnosisLookup(QKeyEvent *typed);
    void hideDiagnosisLookup();
    bool chosen(const TInputEditBDE *box) const;
    bool diagnosisPicked() const;
    void fillLists();

    QString m_rule;
    bool m_swapping = false;
};

} // namespace ward
