#include "charging/ChargingScreens.h"

#include "app/ScreenRegistry.h"
#include "charging/UnitBQ_Cwfygz.h"
#include "charging/UnitBQ_Dbfygz.h"
#include "charging/UnitBQ_Jzfygz.h"
#include "charging/UnitBQ_Jzxmwh.h"
#include "charging/UnitBQ_Szmrxmwh.h"
#include "charging/UnitBQ_TF.h"
#include "charging/UnitBQ_TFCX.h"
#include "charging/UnitZYSF_ZYRiQingDanCir.h"

namespace ward {

void RegisterChargingScreens()
{
    registerScreen<TfrmBQ_Jzxmwh>(QStringLiteral("TfrmBQ_Jzxmwh"));
    registerScreen<TfrmBQ_Jzfygz>(QStringLiteral("TfrmBQ_Jzfygz"));
    registerScreen<TfrmBQ_Cwfygz>(QStringLiteral("TfrmBQ_Cwfygz"));
    registerScreen<TfrmBQ_Dbfygz>(QStringLiteral("TfrmBQ_Dbfygz"));
    registerScreen<TfrmBQ_Szmrxmwh>(QStringLiteral("TfrmBQ_Szmrxmwh"));
    registerScreen<TfrmBQ_TF>(QStringLiteral("TfrmBQ_TF"));
    registerScreen<TfrmBQ_TFCX>(QStringLiteral("TfrmBQ_TFCX"));
    registerScreen<TfrmZYSF_ZYRiQingDanCir>(QStringLiteral("TfrmZYSF_ZYRiQingDanCir"));
}

} // namespace ward
