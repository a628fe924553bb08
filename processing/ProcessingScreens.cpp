#include "processing/ProcessingScreens.h"

#include "app/ScreenRegistry.h"
#include "processing/UnitBQ_Hlyzzx.h"
#include "processing/UnitBQ_Pscl.h"
#include "processing/UnitBQ_Xgyf.h"
#include "processing/UnitBQ_YPFJFY.h"
#include "processing/UnitBQ_Yzcd.h"
#include "processing/UnitBQ_Yztq.h"
#include "processing/UnitBQ_Yztqcf.h"
#include "processing/UnitBQ_Yzzx.h"
#include "processing/UnitBQ_ZSDDY.h"

namespace ward {

void RegisterProcessingScreens()
{
    registerScreen<TfrmBQ_YPFJFY>(QStringLiteral("TfrmBQ_YPFJFY"));
    registerScreen<TfrmBQ_Yzcd>(QStringLiteral("TfrmBQ_Yzcd"));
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
}

} // namespace ward
