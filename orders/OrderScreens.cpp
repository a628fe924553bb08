#include "orders/OrderScreens.h"

#include "app/ScreenRegistry.h"
#include "orders/UnitBQ_YZLL.h"

namespace ward {

void RegisterOrderScreens()
{
    registerScreen<TfrmBQ_YZLL>(QStringLiteral("TfrmBQ_YZLL"));
}

} // namespace ward
