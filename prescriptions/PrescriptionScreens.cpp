/*
 * Registers both prescription screens with the screen registry, each under its own class name.
 */
#include "prescriptions/PrescriptionScreens.h"

#include "app/ScreenRegistry.h"
#include "prescriptions/UnitBQ_LSCFLR.h"
#include "prescriptions/UnitBQ_LSCFWH.h"

namespace ward {

void RegisterPrescriptionScreens()
{
    registerScreen<TfrmBQ_LSCFWH>(QStringLiteral("TfrmBQ_LSCFWH"));
    registerScreen<TfrmBQ_LSCFLR>(QStringLiteral("TfrmBQ_LSCFLR"));
}

} // namespace ward
