/*
 * Opens the generic requisition edit screen with the store specification in entry mode (true).
 */
#include "pharmacy/UnitBQ_LYSQLR.h"

#include "pharmacy/RequisitionEditSpecs.h"

namespace ward {

TfrmBQ_LYSQLR::TfrmBQ_LYSQLR(QWidget *parent) : TfrmRequisitionEdit(StoreEditSpec(true), parent)
{
    setObjectName(QStringLiteral("frmBQ_LYSQLR"));
}

} // namespace ward
