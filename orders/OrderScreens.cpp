#include "orders/OrderScreens.h"

#include "app/ScreenRegistry.h"
#include "orders/UnitBQ_YPFJFY.h"
#include "orders/UnitBQ_YZLL.h"
#include "orders/UnitBQ_Yzcd.h"

namespace ward {

void RegisterOrderScreens()
{
    registerScreen<TfrmBQ_YZLL>(QStringLiteral("TfrmBQ_YZLL"));
    registerScreen<TfrmBQ_YPFJFY>(QStringLiteral("TfrmBQ_YPFJFY"));
    registerScreen<TfrmBQ_Yzcd>(QStringLiteral("TfrmBQ_Yzcd"));
}

} // namespace ward
