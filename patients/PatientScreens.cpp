#include "patients/PatientScreens.h"

#include "app/ScreenRegistry.h"
#include "patients/UnitBQ_BrQjxz.h"
#include "patients/UnitBQ_Brcydj.h"
#include "patients/UnitBQ_Brll.h"
#include "patients/UnitBQ_Brzk.h"
#include "patients/UnitBQ_Brzq.h"
#include "patients/UnitBQ_Hcbccl.h"
#include "patients/UnitBQ_Szbr.h"
#include "patients/UnitBQ_Ycyss.h"

namespace ward {

void RegisterPatientScreens()
{
    registerScreen<TfrmBQ_Szbr>(QStringLiteral("TfrmBQ_Szbr"));
    registerScreen<TfrmBQ_Brcydj>(QStringLiteral("TfrmBQ_Brcydj"));
    registerScreen<TfrmBQ_Ycyss>(QStringLiteral("TfrmBQ_Ycyss"));
    registerScreen<TfrmBQ_Hcbccl>(QStringLiteral("TfrmBQ_Hcbccl"));
    registerScreen<TfrmBQ_BrQjxz>(QStringLiteral("TfrmBQ_BrQjxz"));
    registerScreen<TfrmBQ_Brzk>(QStringLiteral("TfrmBQ_Brzk"));
    registerScreen<TfrmBQ_Brzq>(QStringLiteral("TfrmBQ_Brzq"));
    registerScreen<TfrmBQ_Brll>(QStringLiteral("TfrmBQ_Brll"));
}

} // namespace ward
