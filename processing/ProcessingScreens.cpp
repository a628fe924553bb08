#include "processing/ProcessingScreens.h"

#include "app/ScreenRegistry.h"
#include "processing/UnitBQ_Hlyzzx.h"
#include "processing/UnitBQ_DyBgkfypyz.h"
#include "processing/UnitBQ_Pscl.h"
#include "processing/UnitBQ_Psypsz.h"
#include "processing/UnitBQ_Xgyf.h"
#include "processing/UnitBQ_YZDY.h"
#include "processing/UnitBQ_YZSFYBDY.h"
#include "processing/UnitBQ_Yxyzqqdy.h"
#include "processing/UnitBQ_YPFJFY.h"
#include "processing/UnitBQ_Yzcd.h"
#include "processing/UnitBQ_Yzcfty.h"
#include "processing/UnitBQ_Yztq.h"
#include "processing/UnitBQ_Yztqcf.h"
#include "processing/UnitBQ_Yzzx.h"
#include "processing/UnitBQ_Yzzxddy.h"
#include "processing/UnitBQ_ZSDDY.h"

namespace ward {

void RegisterProcessingScreens()
{
    registerScreen<TfrmBQ_YPFJFY>(QStringLiteral("TfrmBQ_YPFJFY"));
    registerScreen<TfrmBQ_Yzcd>(QStringLiteral("TfrmBQ_Yzcd"));
    registerScreen<TfrmBQ_Yzcfty>(QStringLiteral("TfrmBQ_Yzcfty"));
    // Opened by the form name "frmBQ_PSCL" from the order and execution
    // screens, and shown modally by the menu command BQ_Z_PSYZCL.
    registerScreen<TfrmBQ_Pscl>(QStringLiteral("TfrmBQ_Pscl"));
    registerScreen<TfrmBQ_Yztq>(QStringLiteral("TfrmBQ_Yztq"));
    registerScreen<TfrmBQ_Yztqcf>(QStringLiteral("TfrmBQ_Yztqcf"));
    registerScreen<TfrmBQ_Xgyf>(QStringLiteral("TfrmBQ_Xgyf"));
    registerScreen<TfrmBQ_Yzzx>(QStringLiteral("TfrmBQ_Yzzx"));
    registerScreen<TfrmBQ_Hlyzzx>(QStringLiteral("TfrmBQ_Hlyzzx"));
    // The text print form, shown by the print options dialog.
    registerScreen<TfrmBQ_ZSDDY>(QStringLiteral("TfrmBQ_ZSDDY"));
    // The order prints: opened by name from the order screen, the print
    // options, the ward order check and the main menu.
    registerScreen<TfrmBQ_YZDY>(QStringLiteral("TfrmBQ_YZDY"));
    registerScreen<TfrmBQ_Yxyzqqdy>(QStringLiteral("TfrmBQ_Yxyzqqdy"));
    registerScreen<TfrmBQ_DyBgkfypyz>(QStringLiteral("TfrmBQ_DyBgkfypyz"));
    registerScreen<TfrmBQ_YZSFYBDY>(QStringLiteral("TfrmBQ_YZSFYBDY"));
    registerScreen<TfrmBQ_Yzzxddy>(QStringLiteral("TfrmBQ_Yzzxddy"));
    // Shown modally by the menu command BQ_S_PSYPSZ.
    registerScreen<TfrmBQ_Psypsz>(QStringLiteral("TfrmBQ_Psypsz"));
}

} // namespace ward
