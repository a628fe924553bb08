/*
 * The stop-all dialog: a TOrderStopDialog built with false, where the pre-stop dialog passes true.
 */
#include "orders/UnitBQ_YZQBTZ.h"

namespace ward {

TfrmBQ_YZQBTZ::TfrmBQ_YZQBTZ(QWidget *parent) : TOrderStopDialog(false, parent) {}

} // namespace ward
