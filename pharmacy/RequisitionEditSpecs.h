#pragma once
// The data that makes the shared entry and change frame a borrowing or a
// drug-store requisition screen.
#include "pharmacy/RequisitionScreens.h"

namespace ward {

EditSpec BorrowEditSpec(bool entry);
EditSpec StoreEditSpec(bool entry);

} // namespace ward
