/*
 * Makes each charging screen class reachable by a form name by calling registerScreen once per
 * class, eighteen calls in all. The function keeps no state of its own: every call hands the
 * registry one class as the template argument and one name string as the key it will later be
 * asked for. Nothing here opens a screen; it only fills the registry, so it must run before
 * anything looks a screen up by name.
 */
#include "charging/ChargingScreens.h"

#include "app/ScreenRegistry.h"
#include "charging/UnitBQ_Cwfygz.h"
#include "charging/UnitBQ_Cwxmwh.h"
#include "charging/UnitBQ_Dbfygz.h"
#include "charging/UnitBQ_Dbxmwh.h"
#include "charging/UnitBQ_Dbxmzsg.h"
#include "charging/UnitBQ_Fjxmgzdy.h"
#include "charging/UnitBQ_Jzfygz.h"
#include "charging/UnitBQ_Jzxmwh.h"
#include "charging/UnitBQ_SfxmCx.h"
#include "charging/UnitYJ_Kscysfxm.h"
#include "charging/UnitBQ_Szmrxmwh.h"
#include "charging/UnitBQ_TF.h"
#include "charging/UnitBQ_TFCX.h"
#include "charging/UnitBQ_Yxqfsfxmsz.h"
#include "charging/UnitZYSF_YBBRJS_RBB000.h"
#include "charging/UnitZYSF_YSHSXMSR_BB.h"
#include "charging/UnitZYSF_ZYBRFY_TJ0000.h"
#include "charging/UnitZYSF_ZYRiQingDanCir.h"

namespace ward {

// The order of the calls carries no meaning; each registers one class independently of the others.
void RegisterChargingScreens()
{
    // Each key string is spelt exactly as its class name, so renaming a class without its string
    // leaves the screen under the old key.
    registerScreen<TfrmBQ_Jzxmwh>(QStringLiteral("TfrmBQ_Jzxmwh"));
    registerScreen<TfrmYJ_Kscysfxm>(QStringLiteral("TfrmYJ_Kscysfxm"));
    registerScreen<TfrmBQ_SfxmCx>(QStringLiteral("TfrmBQ_SfxmCx"));
    registerScreen<TfrmBQ_Jzfygz>(QStringLiteral("TfrmBQ_Jzfygz"));
    registerScreen<TfrmBQ_Cwfygz>(QStringLiteral("TfrmBQ_Cwfygz"));
    registerScreen<TfrmBQ_Cwxmwh>(QStringLiteral("TfrmBQ_Cwxmwh"));
    registerScreen<TfrmBQ_Dbfygz>(QStringLiteral("TfrmBQ_Dbfygz"));
    registerScreen<TfrmBQ_Dbxmwh>(QStringLiteral("TfrmBQ_Dbxmwh"));
    registerScreen<TfrmBQ_Dbxmzsg>(QStringLiteral("TfrmBQ_Dbxmzsg"));
    registerScreen<TfrmBQ_Szmrxmwh>(QStringLiteral("TfrmBQ_Szmrxmwh"));
    registerScreen<TfrmBQ_TF>(QStringLiteral("TfrmBQ_TF"));
    registerScreen<TfrmBQ_TFCX>(QStringLiteral("TfrmBQ_TFCX"));
    registerScreen<TfrmBQ_Fjxmgzdy>(QStringLiteral("TfrmBQ_Fjxmgzdy"));
    registerScreen<TfrmBQ_Yxqfsfxmsz>(QStringLiteral("TfrmBQ_Yxqfsfxmsz"));
    registerScreen<TfrmZYSF_ZYRiQingDanCir>(QStringLiteral("TfrmZYSF_ZYRiQingDanCir"));
    registerScreen<TfrmZYSF_ZYBRFY_TJ0000>(QStringLiteral("TfrmZYSF_ZYBRFY_TJ0000"));
    registerScreen<TfrmZYSF_YBBRJS_RBB000>(QStringLiteral("TfrmZYSF_YBBRJS_RBB000"));
    // This class and its key both begin with "TFrm", unlike the "Tfrm" of the rest; the key is
    // written as the class is.
    registerScreen<TFrmZYSF_YSHSXMSR_BB>(QStringLiteral("TFrmZYSF_YSHSXMSR_BB"));
}

} // namespace ward
