#include "pharmacy/PrescriptionScreens.h"

#include "app/ScreenRegistry.h"
#include "pharmacy/UnitBQ_LSCFLR.h"
#include "pharmacy/UnitBQ_LSCFWH.h"

namespace ward {

void RegisterPrescriptionScreens()
{
    registerScreen<TfrmBQ_LSCFWH>(QStringLiteral("TfrmBQ_LSCFWH"));
    registerScreen<TfrmBQ_LSCFLR>(QStringLiteral("TfrmBQ_LSCFLR"));
}

} // namespace ward
