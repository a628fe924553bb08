/*
 * Opens the same generic requisition edit screen with the store specification in change mode
 * (false).
 */
#include "pharmacy/UnitBQ_LYSQXG.h"

#include "pharmacy/RequisitionEditSpecs.h"

namespace ward {

TfrmBQ_LYSQXG::TfrmBQ_LYSQXG(QWidget *parent) : TfrmRequisitionEdit(StoreEditSpec(false), parent)
{
    setObjectName(QStringLiteral("frmBQ_LYSQXG"));
}

} // namespace ward
