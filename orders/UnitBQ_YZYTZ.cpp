/*
 * The pre-stop dialog: a TOrderStopDialog built with true, where the stop-all dialog passes false.
 */
#include "orders/UnitBQ_YZYTZ.h"

namespace ward {

TfrmBQ_YZYTZ::TfrmBQ_YZYTZ(QWidget *parent) : TOrderStopDialog(true, parent) {}

} // namespace ward
