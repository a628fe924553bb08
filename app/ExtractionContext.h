#pragma once
// The extraction context: set by whoever made an extraction batch (the
// extraction screen, the discharge and transfer runs and their pending
// pages) before the batch confirmation screen is opened; the confirmation's
// re-extraction reads all of it and replaces the batch id. Kept in the
// shell, so that every business folder reaches it without reaching into
// another folder's screens.
#include <QDate>
#include <QString>

namespace ward {

inline double ExtractBatchId = 0;
inline QDate ExtractCutoffDate;
inline double ExtractPatientZYID = 0;
inline QString ExtractLongShort;
inline QString ExtractDrugClass;
inline QString ExtractKindId;
inline double ExtractDepartmentId = 0;
inline QString ExtractGroupIds = QStringLiteral("0");

} // namespace ward
