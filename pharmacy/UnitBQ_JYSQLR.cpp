/*
 * Builds the borrowing entry screen; the shared edit frame does all the work from the data
 * BorrowEditSpec(true) returns.
 */
#include "pharmacy/UnitBQ_JYSQLR.h"

#include "pharmacy/RequisitionEditSpecs.h"

namespace ward {

TfrmBQ_JYSQLR::TfrmBQ_JYSQLR(QWidget *parent) : TfrmRequisitionEdit(BorrowEditSpec(true), parent)
{
    setObjectName(QStringLiteral("frmBQ_JYSQLR"));
}

} // namespace ward
