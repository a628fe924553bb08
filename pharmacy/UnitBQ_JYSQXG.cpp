/*
 * Builds the borrowing change screen; all of its behaviour comes from the shared edit frame, fed
 * with BorrowEditSpec(false).
 */
#include "pharmacy/UnitBQ_JYSQXG.h"

#include "pharmacy/RequisitionEditSpecs.h"

namespace ward {

TfrmBQ_JYSQXG::TfrmBQ_JYSQXG(QWidget *parent) : TfrmRequisitionEdit(BorrowEditSpec(false), parent)
{
    setObjectName(QStringLiteral("frmBQ_JYSQXG"));
}

} // namespace ward
