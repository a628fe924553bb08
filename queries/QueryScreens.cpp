/*
 * Adds each query screen's form class to the screen registry under a key string written exactly
 * like the class name. The only function makes one registerScreen call per class, 34 calls in all,
 * one for each form header included above. Nothing is created here: registerScreen receives the
 * type as a template argument and the key as text. A screen whose call is left out here cannot be
 * opened by name, even when its header is included.
 */
#include "queries/QueryScreens.h"

#include "app/ScreenRegistry.h"
#include "queries/UnitBQ_BRFYCX.h"
#include "queries/UnitBQ_BRFYLSCX.h"
#include "queries/UnitBQ_BRFYXXCX.h"
#include "queries/UnitBQ_CYBRFYLSCX.h"
#include "queries/UnitBQ_BQLYCX.h"
#include "queries/UnitBQ_BRCFCX.h"
#include "queries/UnitBQ_Gmjlcx.h"
#include "queries/UnitBQ_QueryHcBr.h"
#include "queries/UnitBQ_Yyxmcx.h"
#include "queries/UnitBQ_jbzdtj.h"
#include "queries/UnitBq_Brldtj.h"
#include "queries/UnitBq_QueryYpkc.h"
#include "queries/UnitBQ_Bbzdwh.h"
#include "queries/UnitBQ_Cwcx.h"
#include "queries/UnitBQ_Hspbcx.h"
#include "queries/UnitBQ_Hspbgzwh.h"
#include "queries/UnitBQ_Hspbwh.h"
#include "queries/UnitBQ_Kscyzlxm.h"
#include "queries/UnitBQ_KSCYJBWH.h"
#include "queries/UnitBQ_PCWH.h"
#include "queries/UnitBQ_QueryBrzhcx.h"
#include "queries/UnitBQ_QueryTqycjlcx.h"
#include "queries/UnitBQ_Pccx.h"
#include "queries/UnitBQ_QueryTycx.h"
#include "queries/UnitBQ_TFTYCX.h"
#include "queries/UnitBQ_YSCYJBWH.h"
#include "queries/UnitBQ_Ypfycx.h"
#include "queries/UnitBQ_Yjyzzxcx.h"
#include "queries/UnitBQ_Yzzxcx.h"
#include "queries/UnitBq_QueryFyxmtj.h"
#include "queries/UnitBq_QuerySrcx.h"
#include "queries/UnitBQ_Zlxmzh.h"
#include "queries/UnitZS_Yspbgzwh.h"
#include "queries/UnitZS_Yspbwh.h"

namespace ward {

// Only records registrations, so the order of the calls changes nothing the code shows. The
// registry must be reachable when this runs, since each call passes its entry to it straight away.
void RegisterQueryScreens()
{
    // Each key repeats its class name letter for letter, mixed capitals included:
    // TFrmBq_QuerySrcx, TfrmBq_QueryFyxmtj and TFrmBQ_Yyxmcx all differ from their neighbours only
    // in case. When adding a screen, copy the class name as it is declared, not as the
    // neighbouring lines spell it.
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
    registerScreen<TfrmBQ_QueryBrzhcx>(QStringLiteral("TfrmBQ_QueryBrzhcx"));
    registerScreen<TfrmBQ_BRFYLSCX>(QStringLiteral("TfrmBQ_BRFYLSCX"));
    registerScreen<TfrmBQ_BRFYCX>(QStringLiteral("TfrmBQ_BRFYCX"));
    registerScreen<TfrmBQ_BRFYXXCX>(QStringLiteral("TfrmBQ_BRFYXXCX"));
    registerScreen<TfrmBQ_CYBRFYLSCX>(QStringLiteral("TfrmBQ_CYBRFYLSCX"));
    registerScreen<TfrmBQ_Ypfycx>(QStringLiteral("TfrmBQ_Ypfycx"));
    registerScreen<TfrmBQ_QueryTqycjlcx>(QStringLiteral("TfrmBQ_QueryTqycjlcx"));
    registerScreen<TfrmBQ_Yzzxcx>(QStringLiteral("TfrmBQ_Yzzxcx"));
    registerScreen<TfrmBQ_Yjyzzxcx>(QStringLiteral("TfrmBQ_Yjyzzxcx"));
    registerScreen<TFrmBq_QuerySrcx>(QStringLiteral("TFrmBq_QuerySrcx"));
    registerScreen<TfrmBq_QueryFyxmtj>(QStringLiteral("TfrmBq_QueryFyxmtj"));
    registerScreen<TfrmBQ_Kscyzlxm>(QStringLiteral("TfrmBQ_Kscyzlxm"));
    registerScreen<TfrmBQ_Cwcx>(QStringLiteral("TfrmBQ_Cwcx"));
    registerScreen<TfrmBQ_BRCFCX>(QStringLiteral("TfrmBQ_BRCFCX"));
    registerScreen<TfrmBQ_BQLYCX>(QStringLiteral("TfrmBQ_BQLYCX"));
    registerScreen<TfrmBQ_QueryHcBr>(QStringLiteral("TfrmBQ_QueryHcBr"));
    registerScreen<TfrmBq_QueryYpkc>(QStringLiteral("TfrmBq_QueryYpkc"));
    registerScreen<TfrmBQ_Gmjlcx>(QStringLiteral("TfrmBQ_Gmjlcx"));
    registerScreen<TfrmBq_Brldtj>(QStringLiteral("TfrmBq_Brldtj"));
    registerScreen<TfrmBQ_jbzdtj>(QStringLiteral("TfrmBQ_jbzdtj"));
    registerScreen<TFrmBQ_Yyxmcx>(QStringLiteral("TFrmBQ_Yyxmcx"));
}

} // namespace ward
