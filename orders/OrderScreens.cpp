#include "orders/OrderScreens.h"

#include "app/ScreenRegistry.h"
#include "orders/UnitBQ_AddYzxm.h"
#include "orders/UnitBQ_Hlyzzx.h"
#include "orders/UnitBQ_Pscl.h"
#include "orders/UnitBQ_Xgyf.h"
#include "orders/UnitBQ_YPFJFY.h"
#include "orders/UnitBQ_YZFZ.h"
#include "orders/UnitBQ_YZLL.h"
#include "orders/UnitBQ_YZQBTZ.h"
#include "orders/UnitBQ_YZYTZ.h"
#include "orders/UnitBQ_Yzcd.h"
#include "orders/UnitBQ_Yztq.h"
#include "orders/UnitBQ_Yztqcf.h"
#include "orders/UnitBQ_Yzzx.h"
#include "orders/UnitBQ_YJYZJJ.h"
#include "orders/UnitBQ_ZSDDY.h"

namespace ward {

void RegisterOrderScreens()
{
    registerScreen<TfrmBQ_YZLL>(QStringLiteral("TfrmBQ_YZLL"));
    registerScreen<TfrmBQ_YPFJFY>(QStringLiteral("TfrmBQ_YPFJFY"));
    registerScreen<TfrmBQ_Yzcd>(QStringLiteral("TfrmBQ_Yzcd"));
    // Opened by the form name "frmBQ_PSCL" from the order and execution
    // screens, and shown modally by the menu command BQ_Z_PSYZCL.
    registerScreen<TfrmBQ_Pscl>(QStringLiteral("TfrmBQ_Pscl"));
    registerScreen<TfrmBQ_YZQBTZ>(QStringLiteral("TfrmBQ_YZQBTZ"));
    registerScreen<TfrmBQ_YZYTZ>(QStringLiteral("TfrmBQ_YZYTZ"));
    registerScreen<TfrmBQ_Yztq>(QStringLiteral("TfrmBQ_Yztq"));
    registerScreen<TfrmBQ_Yztqcf>(QStringLiteral("TfrmBQ_Yztqcf"));
    registerScreen<TfrmBQ_Xgyf>(QStringLiteral("TfrmBQ_Xgyf"));
    registerScreen<TfrmBQ_Yzzx>(QStringLiteral("TfrmBQ_Yzzx"));
    registerScreen<TfrmBQ_Hlyzzx>(QStringLiteral("TfrmBQ_Hlyzzx"));
    registerScreen<TfrmBQ_YZFZ>(QStringLiteral("TfrmBQ_YZFZ"));
    registerScreen<TFrmBQ_AddYzxm>(QStringLiteral("TFrmBQ_AddYzxm"));
    // Opened by the order screen's fee command for one non-drug order.
    registerScreen<TFrmBQ_YJYZJJ>(QStringLiteral("TFrmBQ_YJYZJJ"));
    // The text print form, shown by the print options dialog.
    registerScreen<TfrmBQ_ZSDDY>(QStringLiteral("TfrmBQ_ZSDDY"));
}

} // namespace ward
