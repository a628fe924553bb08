/*
 * Registers each of the eleven patient-flow screen classes in the screen registry through
 * registerScreen<T>, keyed by a string spelling the class's own name. Nothing else happens here,
 * so a screen left off this list cannot be looked up in the registry by name.
 */
#include "patients/PatientScreens.h"

#include "app/ScreenRegistry.h"
#include "patients/UnitBQ_BrQjxz.h"
#include "patients/UnitBQ_Brcydj.h"
#include "patients/UnitBQ_Brll.h"
#include "patients/UnitBQ_Brzk.h"
#include "patients/UnitBQ_Brzq.h"
#include "patients/UnitBQ_Hcbccl.h"
#include "patients/UnitBQ_Cwdjwh.h"
#include "patients/UnitBQ_Cwjmwh.h"
#include "patients/UnitBQ_Cwzdwh.h"
#include "patients/UnitBQ_Szbr.h"
#include "patients/UnitBQ_Ycyss.h"

namespace ward {

void RegisterPatientScreens()
{
    // Each key string is written out separately from its template argument, so renaming a class
    // means changing both.
    registerScreen<TfrmBQ_Szbr>(QStringLiteral("TfrmBQ_Szbr"));
    registerScreen<TfrmBQ_Brcydj>(QStringLiteral("TfrmBQ_Brcydj"));
    registerScreen<TfrmBQ_Ycyss>(QStringLiteral("TfrmBQ_Ycyss"));
    registerScreen<TfrmBQ_Hcbccl>(QStringLiteral("TfrmBQ_Hcbccl"));
    registerScreen<TfrmBQ_BrQjxz>(QStringLiteral("TfrmBQ_BrQjxz"));
    registerScreen<TfrmBQ_Brzk>(QStringLiteral("TfrmBQ_Brzk"));
    registerScreen<TfrmBQ_Brzq>(QStringLiteral("TfrmBQ_Brzq"));
    registerScreen<TfrmBQ_Brll>(QStringLiteral("TfrmBQ_Brll"));
    registerScreen<TfrmBQ_Cwdjwh>(QStringLiteral("TfrmBQ_Cwdjwh"));
    registerScreen<TfrmBQ_Cwzdwh>(QStringLiteral("TfrmBQ_Cwzdwh"));
    registerScreen<TfrmBQ_Cwjmwh>(QStringLiteral("TfrmBQ_Cwjmwh"));
}

} // namespace ward
