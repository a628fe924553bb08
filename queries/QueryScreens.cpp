#include "queries/QueryScreens.h"

#include "app/ScreenRegistry.h"
#include "queries/UnitBQ_Hspbcx.h"
#include "queries/UnitBQ_Hspbgzwh.h"
#include "queries/UnitBQ_Hspbwh.h"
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
}

} // namespace ward
