#pragma once
// The look-ups the charging screens lay over a grid cell to choose a charge
// item or a treatment item, each listing the columns its screens share.
#include "components/EditScreenParts.h"

namespace ward {

// "InpEdtSfxm" over `view` (a view of the hospital's charge items): the
// item's name and number under the screen's titles and widths, then the
// pinyin and wubi codes and the amount, then the screen's `more` columns.
// Found by number, name or code.
TInputEditBDE *CreateChargeItemLookup(TWardGrid *grid, const QString &view, const QString &nameTitle, int nameWidth,
                                      const QString &numberTitle, int numberWidth, const LookupFields &more);
// "InpEdtZlxm" over the treatment items (VW_BM_ZLZD00): the short name, the
// pinyin and wubi codes, the number and id unshown (the id is value 4).
TInputEditBDE *CreateTreatmentItemLookup(TWardGrid *grid, int nameWidth);

} // namespace ward
