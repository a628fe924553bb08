#include "queries/QueryScreens.h"

#include "app/ScreenRegistry.h"
#include "queries/UnitBQ_Bbzdwh.h"
#include "queries/UnitBQ_Hspbcx.h"
#include "queries/UnitBQ_Hspbgzwh.h"
#include "queries/UnitBQ_Hspbwh.h"
#include "queries/UnitBQ_KSCYJBWH.h"
#include "queries/UnitBQ_PCWH.h"
#include "queries/UnitBQ_Pccx.h"
#include "queries/UnitBQ_QueryTycx.h"
#include "queries/UnitBQ_TFTYCX.h"
#include "queries/UnitBQ_YSCYJBWH.h"
#include "queries/UnitBQ_Zlxmzh.h"
#include "queries/UnitZS_Yspbgzwh.h"
#include "queries/UnitZS_Yspbwh.h"

namespace ward {

void RegisterQueryScreens()
{
    registerScreen<TfrmBQ_Hspbgzwh>(QStringLiteral("TfrmBQ_Hspbgzwh"));
    registerScreen<TfrmZS_Yspbgzwh>(QStringLiteral("TfrmZS_Yspbgzwh"));
    registerScreen<TfrmBQ_Hspbwh>(QStringLiteral("TfrmBQ_Hspbwh"));
    registerScreen<TfrmBQ_Hspbcx>(QStringLiteral("TfrmBQ_Hspbcx"));
    registerScreen<TfrmZS_Yspbwh>(QStringLiteral("TfrmZS_Yspbwh"));
    registerScreen<TfrmBQ_PCWH>(QStringLiteral("TfrmBQ_PCWH"));
    registerScreen<TfrmBQ_Pccx>(QStringLiteral("TfrmBQ_Pccx"));
    registerScreen<TfrmBQ_QueryTycx>(QStringLiteral("TfrmBQ_QueryTycx"));
    registerScreen<TfrmBQ_TFTYCX>(QStringLiteral("TfrmBQ_TFTYCX"));
    registerScreen<TfrmBQ_Bbzdwh>(QStringLiteral("TfrmBQ_Bbzdwh"));
    registerScreen<TfrmBQ_KSCYJBWH>(QStringLiteral("TfrmBQ_KSCYJBWH"));
    registerScreen<TfrmBQ_YSCYJBWH>(QStringLiteral("TfrmBQ_YSCYJBWH"));
    registerScreen<TfrmBQ_Zlxmzh>(QStringLiteral("TfrmBQ_Zlxmzh"));
}

} // namespace ward
