#include "patients/PatientScreens.h"

#include "app/ScreenRegistry.h"
#include "patients/UnitBQ_Brcydj.h"
#include "patients/UnitBQ_Szbr.h"
#include "patients/UnitBQ_Ycyss.h"

namespace ward {

void RegisterPatientScreens()
{
    registerScreen<TfrmBQ_Szbr>(QStringLiteral("TfrmBQ_Szbr"));
    registerScreen<TfrmBQ_Brcydj>(QStringLiteral("TfrmBQ_Brcydj"));
    registerScreen<TfrmBQ_Ycyss>(QStringLiteral("TfrmBQ_Ycyss"));
}

} // namespace ward
