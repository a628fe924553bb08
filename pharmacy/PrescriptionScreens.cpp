/*
 * Hands sixteen screen classes to the screen registry, each keyed by a string that repeats its
 * class name letter for letter, so a screen can be built later from nothing but that name.
 */
#include "pharmacy/PrescriptionScreens.h"

#include "app/ScreenRegistry.h"
#include "pharmacy/UnitBQ_JYSQLR.h"
#include "pharmacy/UnitBQ_JYSQWH.h"
#include "pharmacy/UnitBQ_JYSQXG.h"
#include "pharmacy/UnitBQ_LSCFDY.h"
#include "pharmacy/UnitBQ_LSCFLR.h"
#include "pharmacy/UnitBQ_LSCFWH.h"
#include "pharmacy/UnitBQ_LSCFXG.h"
#include "pharmacy/UnitBQ_LYSQLR.h"
#include "pharmacy/UnitBQ_LYSQWH.h"
#include "pharmacy/UnitBQ_LYSQXG.h"
#include "pharmacy/UnitYF_YPBMCX.h"
#include "pharmacy/UnitBq_Ypjjzdwh.h"
#include "pharmacy/UnitBQ_Ypyfgxdy.h"
#include "pharmacy/UnitGY_WPLYDJ.h"
#include "pharmacy/UnitYF_YPCK.h"
#include "pharmacy/UnitYJ_Ypfwfxdy.h"

namespace ward {

void RegisterPrescriptionScreens()
{
    // The key strings are plain text and are not checked against the template argument, so a
    // misspelt key still compiles. Mixed-case names such as TfrmBq_Ypjjzdwh and TfrmYJ_Ypfwfxdy
    // must match, case included, the names used to open those forms.
    registerScreen<TfrmBQ_LSCFWH>(QStringLiteral("TfrmBQ_LSCFWH"));
    registerScreen<TfrmBQ_LSCFLR>(QStringLiteral("TfrmBQ_LSCFLR"));
    registerScreen<TfrmBQ_LSCFXG>(QStringLiteral("TfrmBQ_LSCFXG"));
    registerScreen<TfrmBQ_LSCFDY>(QStringLiteral("TfrmBQ_LSCFDY"));
    registerScreen<TfrmBQ_JYSQWH>(QStringLiteral("TfrmBQ_JYSQWH"));
    registerScreen<TfrmBQ_JYSQLR>(QStringLiteral("TfrmBQ_JYSQLR"));
    registerScreen<TfrmBQ_JYSQXG>(QStringLiteral("TfrmBQ_JYSQXG"));
    registerScreen<TfrmBQ_LYSQWH>(QStringLiteral("TfrmBQ_LYSQWH"));
    registerScreen<TfrmBQ_LYSQLR>(QStringLiteral("TfrmBQ_LYSQLR"));
    registerScreen<TfrmBQ_LYSQXG>(QStringLiteral("TfrmBQ_LYSQXG"));
    registerScreen<TfrmYF_YPCK>(QStringLiteral("TfrmYF_YPCK"));
    registerScreen<TfrmYF_YPBMCX>(QStringLiteral("TfrmYF_YPBMCX"));
    registerScreen<TfrmYJ_Ypfwfxdy>(QStringLiteral("TfrmYJ_Ypfwfxdy"));
    registerScreen<TfrmBq_Ypjjzdwh>(QStringLiteral("TfrmBq_Ypjjzdwh"));
    registerScreen<TfrmBQ_Ypyfgxdy>(QStringLiteral("TfrmBQ_Ypyfgxdy"));
    registerScreen<TfrmGY_WPLYDJ>(QStringLiteral("TfrmGY_WPLYDJ"));
}

} // namespace ward
