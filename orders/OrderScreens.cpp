/*
 * Makes six order-library screens openable by form name: each registerScreen call pairs one form
 * class with a name string that spells that class's name exactly.
 */
#include "orders/OrderScreens.h"

#include "app/ScreenRegistry.h"
#include "orders/UnitBQ_AddYzxm.h"
#include "orders/UnitBQ_YZFZ.h"
#include "orders/UnitBQ_YZLL.h"
#include "orders/UnitBQ_YZQBTZ.h"
#include "orders/UnitBQ_YZYTZ.h"
#include "orders/UnitBQ_YJYZJJ.h"

namespace ward {

void RegisterOrderScreens()
{
    registerScreen<TfrmBQ_YZLL>(QStringLiteral("TfrmBQ_YZLL"));
    registerScreen<TfrmBQ_YZQBTZ>(QStringLiteral("TfrmBQ_YZQBTZ"));
    registerScreen<TfrmBQ_YZYTZ>(QStringLiteral("TfrmBQ_YZYTZ"));
    registerScreen<TfrmBQ_YZFZ>(QStringLiteral("TfrmBQ_YZFZ"));
    registerScreen<TFrmBQ_AddYzxm>(QStringLiteral("TFrmBQ_AddYzxm"));
    // Opened by the order screen's fee command for one non-drug order.
    registerScreen<TFrmBQ_YJYZJJ>(QStringLiteral("TFrmBQ_YJYZJJ"));
}

} // namespace ward
