#pragma once
// The dictionary look-ups of the patient-flow dialogs, set up once: beds,
// doctors and diseases.
#include <QString>

class QWidget;

namespace ward {

class TInputEditBDE;

// The beds of VW_BM_CWK000: 床号, 房间号, 床位等级, 床位费, 押金; the bed
// number is the code, the name and both initials at once. Callers narrow
// it to a ward's empty beds.
TInputEditBDE *MakeBedLookup(QWidget *parent, const char *objectName);
// Doctors of a view (VW_BQ_ZYYS00, VW_BQ_CFYS00 …): 医生姓名, 胸卡号 (the
// code), 拼音首码, 五笔首码 and the hidden employee number, so that a
// picked row holds the name first and the employee number fifth.
TInputEditBDE *MakeDoctorLookup(QWidget *parent, const char *objectName, const QString &view);
// Diseases of XT_ICD900: 疾病名称 (the name), ICD9码 (the code), 拼音首码,
// 五笔首码.
TInputEditBDE *MakeDiseaseLookup(QWidget *parent, const char *objectName);

} // namespace ward
