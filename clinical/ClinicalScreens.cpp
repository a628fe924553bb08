#include "clinical/ClinicalScreens.h"

#include "app/ScreenRegistry.h"
#include "clinical/UnitBQ_Accouche.h"
#include "clinical/UnitBQ_BGFZYS.h"
#include "clinical/UnitBQ_DFeature.h"
#include "clinical/UnitBQ_Diagnose.h"
#include "clinical/UnitBQ_SsMzXx.h"
#include "clinical/UnitBQ_Sssq.h"
#include "clinical/UnitBQ_Xmcx.h"
#include "clinical/UnitBq_Brtzxx.h"
#include "clinical/UnitYJ_Jgbg.h"
#include "clinical/UnitYJ_Xmjj.h"
#include "clinical/UnitYJ_Xmzx.h"
#include "clinical/UnitYJ_ZlzdCx.h"

namespace ward {

namespace {

// The medical-technology screens (execution, result report, cancellation).
// Each further group of screens of the library gets a function of its own,
// called below.
void registerMedicalTechnologyScreens()
{
    registerScreen<TfrmYJ_Xmzx>(QStringLiteral("TfrmYJ_Xmzx"));
    registerScreen<TfrmYJ_Jgbg>(QStringLiteral("TfrmYJ_Jgbg"));
    registerScreen<TfrmBQ_Xmcx>(QStringLiteral("TfrmBQ_Xmcx"));
    registerScreen<TfrmYJ_ZlzdCx>(QStringLiteral("TfrmYJ_ZlzdCx"));
    registerScreen<TfrmYJ_Xmjj>(QStringLiteral("TfrmYJ_Xmjj"));
}

// The vital signs with their chart, and the dictionary of their kinds.
void registerSignScreens()
{
    registerScreen<TfrmBq_Brtzxx>(QStringLiteral("TfrmBq_Brtzxx"));
    registerScreen<TfrmBQ_DFeature>(QStringLiteral("TfrmBQ_DFeature"));
}

// The records of a stay (diagnoses, operations, deliveries, responsible
// doctors) and the ward's surgery applications.
void registerRecordScreens()
{
    registerScreen<TfrmBQ_Diagnose>(QStringLiteral("TfrmBQ_Diagnose"));
    registerScreen<TfrmBQ_SsMzXx>(QStringLiteral("TfrmBQ_SsMzXx"));
    registerScreen<TfrmBQ_Accouche>(QStringLiteral("TfrmBQ_Accouche"));
    registerScreen<TfrmBQ_BGFZYS>(QStringLiteral("TfrmBQ_BGFZYS"));
    registerScreen<TfrmBQ_Sssq>(QStringLiteral("TfrmBQ_Sssq"));
}

} // namespace

void RegisterClinicalScreens()
{
    registerMedicalTechnologyScreens();
    registerSignScreens();
    registerRecordScreens();
}

} // namespace ward
