#include "patients/PatientScreens.h"

#include "app/ScreenRegistry.h"
#include "patients/UnitBQ_Szbr.h"

namespace ward {

void RegisterPatientScreens()
{
    registerScreen<TfrmBQ_Szbr>(QStringLiteral("TfrmBQ_Szbr"));
}

} // namespace ward
